// The CCDC FDAT reader: one entry of a file of fixed-column entries
// (reference code, cell, space group, operators as matrices, atoms).
#pragma once

// Reads the entry the user chooses (the only one when the file holds one)
// through the FORMAT record unit; true when it finished the import.
bool ImportCcdcFdatFile();
