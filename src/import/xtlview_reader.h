// The XTLVIEW reader: one data set of a free-format XTLVIEW structure file
// (title, space-group line, cell with its symmetry code, operators or a
// setting, atoms).
#pragma once

#include <string>

// True when a data set was read and the import finished.
bool ImportXtlviewFile();

// The symbol of a space-group line: the rest of the line behind "SPACE
// GROUP" (in any case), upper-cased, without blanks, ':', '=', '(' and
// ')'; "not found" without those words.
std::string XtlviewSymbol(const std::string& line);

// The setting suffix (":cab", ":bca", ":a-cb", ":ba-c", ":-cba") of an axis
// matrix given by rows; empty for any other matrix.
std::string AxisTranspositionSuffix(const double m[3][3]);
