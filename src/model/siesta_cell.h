// The cell of a model imported from SIESTA in fixed orientation: model
// state that the import sets and the atom generation reads (the flag
// siesta_fixed_orientation is in symmetry/crystal_system.h).
#pragma once

// The cell vectors as rows and their inverse ("SIE2" to "SIE5" of the data
// file hold the nine elements of each in storage order).
extern double siesta_cell_vectors[3][3];
extern double siesta_cell_inverse[3][3];
