// The reader of structure pages of the zeolite framework database: the
// title and material name, "Crystal data:" with the space group and the
// cell, and the atom list after "Atomic coordinates".
#pragma once

// Reads import_file (format 22) into the model; false when the model could
// not take the atoms.
bool ImportIzaFile();
