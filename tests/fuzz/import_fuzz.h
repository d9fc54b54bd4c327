// The shared part of the import fuzz targets: one input is the user's
// answers and an import file.
//
// The input's first line holds the answers, one character each: the
// options dialog, the file chooser, the data set, then the questions in
// turn. An even character ("0") is OK / Yes, an odd one ("1") Cancel / No;
// the data set is a digit ("2" chooses data set 2, "0" cancels; another
// character chooses its byte value modulo 10). The rest of the input is the
// file.
#pragma once

#include <cstddef>
#include <cstdint>

// Imports the input's file as format through the frame (options and file
// asked, then the reader of the format's slot). With serve_parts the file
// is cut at lines "%%%%": the first piece is the import file, the others
// are written beside it as part1.ins, part2.ins, ... (the files it
// includes).
void FuzzImportInput(int format, const std::uint8_t* data, std::size_t size, bool serve_parts = false);
