// The cell of a model imported from SIESTA in fixed orientation (the flag
// siesta_fixed_orientation is in symmetry/crystal_system.h).
#pragma once

// 3 x 3 by the order of the file ("SIE2" to "SIE5" of the data file).
extern double siesta_cell_vectors[9];
extern double siesta_cell_inverse[9];
