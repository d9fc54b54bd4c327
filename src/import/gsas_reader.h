// The reader of GSAS experiment files (.exp): the crystal structure of one
// phase (its name as title, cell, space-group symbol and atoms) from the
// fixed-column CRSn records; a file with several phases offers them as data
// sets.
#pragma once

// Reads import_file (format 12) into the model; false on Cancel or failure.
bool ImportGsasFile();
