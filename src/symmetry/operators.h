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

// Whether one of the operator texts is an inversion, through the origin or
// any other point.
bool OperatorTextsHoldInversion();

// Whether the operator texts hold an inversion and none through the origin.
bool OperatorTextsCentreOffOrigin();

// Whether the operator texts are a centrosymmetric group's whole list, its
// improper operators among them: a file's list (its centre at the origin or
// away from it), or the program's own with the centre away from the origin.
// Decided by the texts alone (they hold an inversion), whatever the flags
// say: the program's own list of a group centred at the origin holds none.
bool OperatorListWhole();

// Whether the inverted copies of the operators are added when they are
// parsed (and the inversion through the origin when the group is derived):
// a centrosymmetric group whose list is not whole.
bool InvertedCopiesAdded();

// The operators whose inverted partners follow them, operator n's at
// n + ProperOperatorCount(), in a centrosymmetric group; every operator in
// use in another. The parsed list of a whole list is in that layout too.
int ProperOperatorCount();

// Parses every operator text into symop_rotation / symop_translation (the
// texts stay as they are; their ";" read as blanks), takes out an operator
// the list repeats, takes the lattice the model's centring and the pure
// translations of the list make together (a list that writes its centring
// out is the crystal of that centring), adds the inverted copies of a group
// whose list is not whole, puts the proper operators of a whole list first
// and each one's inverted partner as many places after it, and sets
// symop_count and symops_parsed. A text that does not parse is reported
// ("Failed to parse symmetry operator number %d") and left out. Returns
// false when the tables cannot hold the operators (nothing is then in use),
// or, with a message naming the operator by its line, when an operator of a
// whole list has no inverted partner in it, exact or off by a centring
// vector of the model (the list is in use as given, for the atoms; no
// symmetry coordinates can be built from it).
bool ParseSymmetryOperators();

// The line (1-based) of the operator text that parsed operator n (0-based,
// in the order of the matrices) comes from, an inverted copy's that of its
// operator: how the user's list numbers the operator.
int OperatorTextLine(int n);

// Parses text index (0-based) into operator number parsed_symop_count
// (1-based, that is slot parsed_symop_count - 1). False when the text does
// not parse; nothing is stored then.
bool ParseOperatorLine(int index);

// Derives number, symbols, centrosymmetry and the lattice of the group from
// the operator texts; asks whether to rewrite the texts when the
// centrosymmetry changed (rewritten, they are marked unparsed; kept, they
// may write out centring translations, which the lattice then holds too).
bool DeriveSpaceGroupFromOperators();

// By the first character: P 1, A 2, B 3, C 4, F 5, I 6, R 7, otherwise 1.
int LatticeCodeFromLetter(const char* text);

// The lattice letter of a Hall symbol, upper case: the first letter after
// the blanks and the sign of a centric group (" F 4d 2 3 -1d", "-I 4bd 2c 3",
// "- p 2"). '\0' when there is none.
char HallLatticeLetter(const char* hall);
