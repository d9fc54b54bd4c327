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

// A value read strictly as the number of field: a decimal number, with or
// without its standard uncertainty in parentheses after it ("1.234(5)");
// what is wrong with any other text ("x "1.2.3" is not a number"), empty
// when it is such a number (then stored in value). With kept (a value the
// model keeps: a coordinate, a cell value) a number larger in size than a
// data file holds is told too.
std::string CifNumberProblem(const std::string& text, const std::string& field, double& value, bool kept = false);
// The same for an integer field.
std::string CifIntegerProblem(const std::string& text, const std::string& field, int& value);
