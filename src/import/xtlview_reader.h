// The XTLVIEW reader: one data set of a free-format XTLVIEW structure file
// (title, space-group line, cell with its symmetry code, operators or a
// setting, atoms).
#pragma once

// True when a data set was read and the import finished.
bool ImportXtlviewFile();
