// Cartesian symmetry files (.sym): a point group given by its Cartesian
// operation matrices, the IR and Raman activity of its species, and each
// species' degeneracy, rigid motions and polynomial basis functions.
// The same body follows the "CFTT" record of the data file.
#pragma once

#include <cstdio>
#include <string>

class FileWords;

// The file chosen in the point-group dialog: a bare name inside the SYM
// folder of the program folder, or (point_group_choice >= 57) a full path.
extern std::string symmetry_file_name;
extern int point_group_choice;

// Cartesian matrix of every operator: [op][r-1][c-1] is m(r, c), the
// nine numbers of a .sym matrix in the order read (row by row). Filled by
// ReadSymFile for Cartesian symmetry and by the atom generation otherwise.
extern double cartesian_symop_matrices[192][3][3];

// Highest total degree of a basis term that the expansion handles.
constexpr int kMaxBasisDegree = 10;

// Lets the user browse for a .sym file after the named one could not be
// opened; returns the chosen path, empty when none. The GUI installs the
// file chooser; without one nothing is chosen.
using SymFileBrowser = std::string (*)();
void SetSymFileBrowser(SymFileBrowser browser);

// Reads the file named by symmetry_file_name. Returns 1 when the file was
// read and its group is in use, 0 when none was read (nothing changed, and
// the reason told in one message).
int ReadSymFile();

// Why counts of a Cartesian group cannot be taken (matrices, before the
// inverted copies of a centrosymmetric group; species per parity pass),
// naming `where` (".sym file", "CFTT record"); empty when they fit.
std::string CartesianCountsRefusal(int matrices, bool acentric, int per_pass, const std::string& where);

// Reads the body (matrices, activity pairs, species) from the words of the
// file at path, which stand after the header or the "CFTT" counts; needs
// parsed_symop_count, species_per_pass and acentric_group. Every number is
// one word of its kind. Returns false when the counts do not fit, an item
// cannot be read (the file ends, or a word is no number), a species record
// is cut short or outside the limits of the record, or a further whole
// species record follows those counted: nothing changed, and one message
// told why (a count by a message naming `where`, a species by "Invalid
// species data in " `where` " - line N of PATH: " and the reason, an item
// that cannot be read by `unreadable` followed by "- line N of PATH: " and
// the field). The words then stand after the body. True when the body was
// read whole.
bool ParseSymFileBody(FileWords& words, const std::string& path, const std::string& where,
                      const std::string& unreadable);
