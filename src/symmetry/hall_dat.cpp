/*
 * Loads HALL.DAT into a list of text lines, finds the line of a given number and cuts a line into
 * its three trimmed columns; the caller keeps the list between the calls.
 */
#include "symmetry/hall_dat.h"

#include "base/report.h"
#include "base/utilities.h"

#include <cstdio>

namespace {

// Columns first..last of line, blanks where the line is short, trimmed.
std::string Column(const std::string& line, std::size_t first, std::size_t last)
{
    // The test comes first because substr throws when it starts past the end; a last column past
    // the end is just clipped.
    std::string text = first < line.size() ? line.substr(first, last - first + 1) : std::string();
    TrimBlanks(text, true, true);
    return text;
}

} // namespace

bool ReadHallDat(std::vector<std::string>& lines)
{
    lines.clear();
    const std::string path = ProgramFilePath("HALL.DAT");
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowMessage("Unable to find or open HALL.DAT file " + path, "Error");
        return false;
    }
    FileCloser closer(file);
    std::string line;
    // Whole lines: a long one is one group, never cut into a line of its
    // own.
    while (ReadTextLine(line, file)) {
        // The file is opened as binary, so a line may end in CR LF, and both are removed.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

int FindHallDatLine(const std::vector<std::string>& lines, const std::string& number_text)
{
    if (number_text.empty())
        return -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::size_t start = line.find_first_not_of(' ', 3);
        // Compares only the leading characters: "1" also fits "10", so the earlier line wins.
        if (start != std::string::npos && line.compare(start, number_text.size(), number_text) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

HallDatFields SplitHallDatLine(const std::string& line)
{
    return {Column(line, 3, 10), Column(line, 14, 26), Column(line, 28, 45)};
}
