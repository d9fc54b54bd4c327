// The reader of the crystal description in the input file of XAFS
// programs: title, space-group symbol and cell as keyword lines ("space",
// "a =", "alpha =", ...), then the atom list after the "atom" line (element,
// x, y, z, tag).
#pragma once

// Reads import_file (format 20) into the model; false when the model could
// not take the atoms.
bool ImportXafsInpFile();
