/*
 * Works out how many lines and pages a printed text takes, and reads text files line by line
 * through one 64 KB buffer. Next takes bytes from the buffer, Fill loads the next block once it is
 * used up, and both file functions loop over Next until it returns false.
 */
#include "base/text_printout_pages.h"

#include <cmath>

int RoundPoints(double value) { return static_cast<int>(std::lround(value)); }

int TextLinesPerPage(int page_height_points, double top_margin_inches, double bottom_margin_inches,
                     int line_height)
{
    if (line_height < 1)
        line_height = 1;
    int margins = RoundPoints(72.0 * (top_margin_inches + bottom_margin_inches));
    // A page of 842 points with half-inch margins and a line height of 12 gives (842 - 72 - 36) /
    // 12, that is 61 lines.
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

// The cast drops the fraction: 2970 tenths give 841.89 and so 841 points.
int PaperHeightPoints(int height_tenths_mm) { return static_cast<int>(height_tenths_mm * 0.2834646); }

bool TextLineReader::Open(const std::string& path)
{
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    buffer_.resize(64 * 1024);
    return file_ != nullptr;
}

void TextLineReader::Close()
{
    if (file_)
        std::fclose(file_);
    // Cleared so that the destructor's Close after an explicit one doesn't close the file twice.
    file_ = nullptr;
    at_ = length_ = 0;
}

bool TextLineReader::Fill()
{
    if (at_ < length_)
        return true;
    at_ = 0;
    length_ = file_ ? std::fread(buffer_.data(), 1, buffer_.size(), file_) : 0;
    return length_ > 0;
}

bool TextLineReader::Next(std::string& line)
{
    line.clear();
    while (Fill()) {
        const char* start = buffer_.data() + at_;
        const char* end = buffer_.data() + length_;
        const char* p = start;
        while (p < end && *p != '\n' && *p != '\r')
            ++p;
        line.append(start, p);
        at_ += static_cast<std::size_t>(p - start);
        // The line goes on in the next block, whose part is appended to this one.
        if (p == end)
            continue;
        // *p is tested before Fill, since Fill may load a new block over the byte p points to.
        ++at_;
        // CR LF is one line end.
        if (*p == '\r' && Fill() && buffer_[at_] == '\n')
            ++at_;
        return true;
    }
    return !line.empty();
}

long long CountTextFileLines(const std::string& path)
{
    TextLineReader reader;
    if (!reader.Open(path))
        return -1;
    long long count = 0;
    std::string line;
    while (reader.Next(line))
        ++count;
    return count;
}

bool ReadTextFileLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    TextLineReader reader;
    if (!reader.Open(path))
        return false;
    std::string line;
    while (reader.Next(line))
        lines.push_back(line);
    return true;
}
