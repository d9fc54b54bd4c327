// The element table and the default atom types.
//
// ELEMENTS.DAT (program folder): one element per line, nine blank-separated
// fields: atomic number (0 ends the table), symbol, radius (Angstrom), red,
// green, blue (0-255), grey shade (0-15), mass, charge.
#pragma once

#include <string>

constexpr int kElementCapacity = 150;

// Entries 1..element_count (index 0 unused).
extern int element_count;
extern int element_capacity;                          // 150 once loaded
extern int element_numbers[kElementCapacity + 1];
// Two characters, upper case; a one-letter symbol is a blank and the letter.
extern std::string element_symbols[kElementCapacity + 1];
extern double element_radii[kElementCapacity + 1];

// Built-in atomic weights (one decimal) and default charges, by atomic
// number 1-102 (index 0 unused).
extern const double builtin_element_masses[103];
extern const double builtin_element_charges[103];

// Rebuilds atom types 1-102 (type number = atomic number) from the built-in
// masses and charges, then applies ELEMENTS.DAT; atom_type_count becomes 102.
void ReadElementsFile();

// ReadElementsFile without a word of a file that cannot be read (the
// start-up has told of it): the default types as the program started.
void RenewElementTypes();

// Reads the element table from ELEMENTS.DAT; false after a reported failure.
bool LoadElementTable();

// The atomic number for the first two characters of an atom label.
int LookupElement(const std::string& label);

// Sets the type of input atom atom (1-based) to LookupElement of its label
// (from_label) or to 1.
void SetInputAtomElement(int atom, bool from_label);

// Removes input atoms within 2e-7 in x, y and z of an earlier atom that was
// kept; the first removal shows a warning. The atoms are not compared pair
// by pair, so large imports stay quick.
void RemoveDuplicateAtoms();
