// The files of the Z-matrix builder: the .zmt file of rows and orientation,
// and the listing ZMAT.PXD of the rows and their converted atoms.
//
// A .zmt file holds one row per line, " %-6s %d %10.5f %d %10.5f %d %10.5f
// %d": label, bond reference, distance, angle reference, angle, dihedral
// reference, dihedral angle and atom type (words may also be separated by
// tabs, commas or semicolons; missing words are 0, a word that holds no
// number of its kind refuses the file). A line beginning
// "ORIENTATION DATA" is followed by the atom 1 position, the atoms 1-2
// vector and the atoms 1-2-3 plane normal, three numbers each, and ends
// the file.
#pragma once

#include <string>

// The listing's name in the run's private folder, and the title of its window.
constexpr const char* kZmatrixListingName = "ZMAT.PXD";
constexpr const char* kZmatrixListingTitle = "Z-matrix and Converted Atoms (File: ZMAT.pxd)";

// Reads a .zmt file into the model. The rows are replaced by the file's
// rows, in a model of capacity lines + 2, at least 10 and at least
// min_capacity; each complete orientation vector of the file replaces its
// vector. False after "File open failed", a failed allocation or a field
// that holds no number of its kind (one message naming the line and the
// field), with the model unchanged.
bool ReadZmatrixFile(const std::string& path, int min_capacity = 0);

// Writes the rows and the orientation as a .zmt file; false after a
// reported failure, also when a number is one the reader would refuse (the
// file is then not written).
bool WriteZmatrixFile(const std::string& path);

// Writes the listing of the rows and of zmatrix_atoms (convert first);
// false after "Error opening ZMAT.PXD file" or a reported write failure.
bool WriteZmatrixListing(const std::string& path);
