// The include graph of the source tree, by floor: every file belongs to the
// floor of its folder, in the core or the GUI half by the ending of its
// name, and each #include "..." is an edge to the floor of the file it
// names. The rules: every core half sits below every GUI half, and within
// each half the floors follow the declared order.
#pragma once

#include <string>
#include <vector>

struct FloorRules {
    std::vector<std::string> floors;        // folders under src/, lowest first
    std::vector<std::string> gui_suffixes;  // "_dialog", "_gui" ...
};

// One #include "..." line of a source file.
struct IncludeLine {
    int line = 0;
    std::string target;   // as written between the quotes
};

// One file of the tree: its path under src/ ("engine/intensities.cpp") and
// its includes.
struct SourceFile {
    std::string path;
    std::vector<IncludeLine> includes;
};

// The #include "..." lines of a file's text (angle-bracket includes are
// outside the tree and are left out).
std::vector<IncludeLine> ReadIncludes(const std::string& text);

// Every .h and .cpp file under root, with its includes.
std::vector<SourceFile> ReadSourceTree(const std::string& root);

// Every breach of the rules, one line each naming the file, the line and the
// include; then every cycle of the floor graph. Empty when the tree keeps
// the rules. An include of a file that is not in files (a system header
// written with quotes) is no edge.
std::vector<std::string> CheckFloors(const FloorRules& rules, const std::vector<SourceFile>& files);
