// Symmetry operators of the model as text and as matrices, and the space
// group derived from a list of operator texts.
//
// Text format written by the program: three components separated by ","
// without blanks; each component is the translation (a reduced fraction of
// twelfths, left out when zero) followed by the terms of X, Y and Z, for
// example "-X,1/2+Y,1/2-Z". The builders append "; ".
#pragma once

#include "symmetry/spacegroup_kit.h"

#include <string>

// The program's text of one operator (without the "; ").
std::string FormatSymmetryOperator(const SeitzMx& op);

// Whether the inverted copies of the operators are added when they are
// parsed (and the inversion through the origin when the group is derived):
// a centrosymmetric group whose centre is at the origin, its list holding
// the operators without the inversion.
bool InvertedCopiesAdded();

// Whether one of the operator texts is an inversion, through the origin or
// any other point.
bool OperatorTextsHoldInversion();

// Parses every operator text into symop_rotation / symop_translation, adds
// the inverted copies of a group with its centre at the origin, and sets
// symop_count and symops_parsed. A text that does not parse is reported
// ("Failed to parse symmetry operator number %d") and left out. Returns false
// when the tables cannot hold the operators (nothing is then in use).
bool ParseSymmetryOperators();

// Parses text index (0-based) into operator number parsed_symop_count
// (1-based, that is slot parsed_symop_count - 1). False when the text does
// not parse; nothing is stored then.
bool ParseOperatorLine(int index);

// Derives number, symbols and centrosymmetry from the operator texts.
bool DeriveSpaceGroupFromOperators();

// By the first character: P 1, A 2, B 3, C 4, F 5, I 6, R 7, otherwise 1.
int LatticeCodeFromLetter(const char* text);

// The lattice letter of a Hall symbol, upper case: the first letter after
// the blanks and the sign of a centric group (" F 4d 2 3 -1d", "-I 4bd 2c 3",
// "- p 2"). '\0' when there is none.
char HallLatticeLetter(const char* hall);
