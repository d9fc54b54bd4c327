// The reader of crystallographic information files, small-molecule and
// macromolecular (atom sites in Cartesian coordinates): each data block is
// a data set, and the chosen block's cell, space-group symbols, operators
// and atom sites become the model.
#pragma once

#include <string>

// Reads import_file (format 3) into the model; false on Cancel or failure.
bool ImportCifFile();

// A value as a number: the text up to its first "(" (a standard
// uncertainty follows there), read as a decimal number; 0 when it holds
// none.
double CifNumber(const std::string& text);
// The same, read as an integer.
int CifInteger(const std::string& text);
