// The reader of Protein Data Bank coordinate files: the atoms become a
// molecule in Cartesian coordinates, or, when the file's SCALE records
// describe a crystal and the user asks for it, a crystal in fractional
// coordinates with the cell and group of the file.
#pragma once

#include <string>

// Reads import_file (format 15) into the model; false on Cancel or failure.
bool ImportPdbFile();

// The element symbol of an ATOM or HETATM record (the line without its line
// end): columns 77-78 when they hold an element of the element table,
// otherwise the one the atom name in columns 13-16 implies.
std::string PdbElementLabel(const std::string& record);
