// The reader of RIETAN input files (.xyz): title, atoms, cell (given with
// the cosines of its angles) and the symmetry operators as rows of axis
// codes and translations.
#pragma once

// Reads import_file (format 11) into the model; false on failure.
bool ImportRietanFile();
