// Page arithmetic of printed text files, apart from any device context.
#pragma once

#include <cstdio>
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

// A text file read line by line, as bytes without their line ends (LF,
// CR LF or a lone CR; a last line without one counts when it holds
// anything): a print holds one line at a time, whatever the file's size.
class TextLineReader {
public:
    TextLineReader() = default;
    ~TextLineReader() { Close(); }
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // False (errno set) when the file cannot be opened.
    bool Open(const std::string& path);
    // The next line; false at the end.
    bool Next(std::string& line);
    void Close();

private:
    bool Fill();

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t at_ = 0;
    std::size_t length_ = 0;
};

// The number of lines the reader gives for the file; -1 (errno set) when
// it cannot be opened.
long long CountTextFileLines(const std::string& path);

// The lines of a text file as the reader gives them; false when the file
// cannot be opened.
bool ReadTextFileLines(const std::string& path, std::vector<std::string>& lines);
