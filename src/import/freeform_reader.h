// The reader of free-format structure files (.inp): a few keyword lines
// (coordinate factor, title, cell, space-group symbol or operators,
// lattice), then one line per atom whose columns FIELDS lines declare and
// whose values DEFAULT lines may supply. Everything is read in upper case.
#pragma once

// Reads import_file (format 0) into the model; false when the model could
// not take the atoms.
bool ImportFreeFormFile();
