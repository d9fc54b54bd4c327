// Damaged copies of a text file for reader tests: each blank-separated field
// replaced in turn by each hostile value, and each line cut before each of
// its fields.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

// With keep_keyword, the first field of a line that starts in column 1 (a
// record's keyword) is left alone so that the damaged record still reaches
// its reader.
inline std::vector<std::string> DamagedVariants(const std::string& text, std::initializer_list<const char*> hostile,
                                                bool keep_keyword)
{
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
    }
    auto join = [](const std::vector<std::string>& ls) {
        std::string t;
        for (const std::string& l : ls) t += l + "\n";
        return t;
    };
    std::vector<std::string> variants;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        bool skip = keep_keyword && !line.empty() && line[0] != ' ';
        std::size_t p = 0;
        while (p < line.size()) {
            while (p < line.size() && line[p] == ' ') ++p;
            if (p >= line.size()) break;
            std::size_t e = p;
            while (e < line.size() && line[e] != ' ') ++e;
            if (!skip) {
                for (const char* value : hostile) {
                    std::vector<std::string> copy = lines;
                    copy[i].replace(p, e - p, value);
                    variants.push_back(join(copy));
                }
                std::vector<std::string> cut = lines;
                cut[i] = line.substr(0, p);
                variants.push_back(join(cut));
            }
            skip = false;
            p = e;
        }
    }
    return variants;
}
