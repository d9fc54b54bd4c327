// The reader of WIEN2k structure files (.struct): title, lattice type,
// space group, the cell in bohr (rhombohedral lattices given on hexagonal
// axes become the rhombohedral cell), the inequivalent atoms with their
// atomic numbers, and the symmetry operations as integer matrices.
#pragma once

// Reads import_file (format 21) into the model; false when a record is
// missing (the model is kept) or the model could not take the atoms.
bool ImportWien2kFile();
