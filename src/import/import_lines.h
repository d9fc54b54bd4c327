// The file an import reader (or a reader of an outside program's output)
// reads, and its line readers.
#pragma once

#include <cstdio>
#include <string>

// The open file of the current reader; null when none is open.
extern FILE* import_file;

// Reads lines of import_file until one is neither empty nor only a line
// end, and gives it in line (whole, with its line end). False at the end of
// the file (or without an open file).
bool ReadNextNonBlankLine(std::string& line);
