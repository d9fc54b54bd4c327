// Reads the PostScript that the program writes: while a PostScriptCapture
// lives, every line that psopt writes lands here instead of in a file.
#pragma once

#include "output/postscript.h"

#include <algorithm>
#include <string>
#include <vector>

class PostScriptCapture {
public:
    PostScriptCapture()
    {
        postscript_sink = [this](const std::string& line) {
            raw_ += line;
            const bool ended = line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0;
            lines_.push_back(ended ? line.substr(0, line.size() - 2) : line + "<no CR LF>");
        };
    }
    ~PostScriptCapture() { postscript_sink = nullptr; }
    PostScriptCapture(const PostScriptCapture&) = delete;
    PostScriptCapture& operator=(const PostScriptCapture&) = delete;

    // The lines without their CR LF, and everything as written.
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::string& Raw() const { return raw_; }
    void Clear()
    {
        lines_.clear();
        raw_.clear();
    }
    // Index of the first line equal to line at or after from; -1 when none.
    int Find(const std::string& line, int from = 0) const
    {
        for (int i = std::max(0, from); i < static_cast<int>(lines_.size()); ++i)
            if (lines_[static_cast<size_t>(i)] == line)
                return i;
        return -1;
    }
    // The lines from index first on, count of them (fewer at the end).
    std::vector<std::string> Slice(int first, int count) const
    {
        std::vector<std::string> slice;
        for (int i = std::max(0, first); i < first + count && i < static_cast<int>(lines_.size()); ++i)
            slice.push_back(lines_[static_cast<size_t>(i)]);
        return slice;
    }
    int Count(const std::string& line) const
    {
        return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
    }

private:
    std::vector<std::string> lines_;
    std::string raw_;
};
