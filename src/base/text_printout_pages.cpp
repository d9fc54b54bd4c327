#include "base/text_printout_pages.h"

#include <cmath>
#include <fstream>
#include <iterator>

int RoundPoints(double value) { return static_cast<int>(std::lround(value)); }

int TextLinesPerPage(int page_height_points, double top_margin_inches, double bottom_margin_inches,
                     int line_height)
{
    if (line_height < 1)
        line_height = 1;
    int margins = RoundPoints(72.0 * (top_margin_inches + bottom_margin_inches));
    int lines = (page_height_points - margins - 3 * line_height) / line_height;
    return lines < 1 ? 1 : lines;
}

int TextPageCount(int line_total, int lines_per_page)
{
    if (lines_per_page < 1)
        lines_per_page = 1;
    if (line_total < 1)
        line_total = 1;
    return (line_total - 1) / lines_per_page + 1;
}

int PaperHeightPoints(int height_tenths_mm) { return static_cast<int>(height_tenths_mm * 0.2834646); }

bool ReadTextFileLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return true;
}
