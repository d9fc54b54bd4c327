// Input atoms from free-format text files: one atom per line, its words
// described by a field string. Field names (any letter case): "lab..." a
// label (six characters kept), "coo..." three coordinates x, y and z, "typ"
// (exactly) a type number, "dum..." or any other name one word skipped. The
// first line whose first word is "fields" gives the field names of the lines
// after it; lines before it, or in a file without one, use the caller's
// field string. A coordinate is one number, which may carry its uncertainty
// in parentheses ("0.1234(5)" reads 0.1234); a type is a whole number.
// Without a "typ" field the
// types come from the labels through the element table.
#pragma once

#include <string>

// The file last named for an atom list (the atom-list dialog keeps it).
extern std::string atom_file_name;

// Reads the atom list at path, with field_string for the lines before a
// fields line, into a new list, and replaces the input atoms with it when
// the file has been read. Blank lines are skipped; a line with fewer words
// than its fields need is skipped and reported; at most the first 20 words
// of a line count. False, with the input atoms as they were, after "File
// open failed", after "File read error: " with the start of a line, its
// number, the path and the word that is no number of its field (or a
// coordinate the data file cannot keep), "No FIELDS line detected, either in the dialog or the file -
// reading aborted" or a failed allocation, and after anything else that
// escaped the read ("Reading <path> failed: <reason>").
bool ReadAtomListFile(const std::string& path, const std::string& field_string);
