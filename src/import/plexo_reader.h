// The PLEXO reader: the structure (title, cell, symmetry, atoms) of a PLEXO
// structure file in the fixed V3.0 layout or the keyword layout.
#pragma once

#include <cstdio>

struct ImportHeader;

// True when the file was read and the import finished.
bool ImportPlexoFile();

// The keyword layout of file (its first line read): fills header and adds
// the atoms; false after "File read error: ".
bool ReadPlexoKeywordFile(FILE* file, ImportHeader& header);
