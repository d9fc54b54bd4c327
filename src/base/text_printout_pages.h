// Page arithmetic of printed text files, apart from any device context.
#pragma once

#include <string>
#include <vector>

// Rounds to the nearest integer, halves away from zero.
int RoundPoints(double value);

// Lines per printed page: (page height - round(72 x (top + bottom margin))
// - 3 x line height) / line height, in points and integers. At least 1, so
// a page too small for even one line still prints one line per page.
int TextLinesPerPage(int page_height_points, double top_margin_inches, double bottom_margin_inches,
                     int line_height);

// Pages for a file of line_total - 1 lines: (line_total - 1) / lines per
// page + 1. An empty file gives one page.
int TextPageCount(int line_total, int lines_per_page);

// Page height in points of a paper height in tenths of millimetres.
int PaperHeightPoints(int height_tenths_mm);

// The lines of a text file as bytes, without their line ends (LF, CR LF or
// a lone CR); false when the file cannot be opened.
bool ReadTextFileLines(const std::string& path, std::vector<std::string>& lines);
