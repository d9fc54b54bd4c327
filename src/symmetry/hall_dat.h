// HALL.DAT, the list of the standard space-group settings in the program
// folder as the space-group dialog shows it: one setting per line, number
// and setting code in columns 3-10, H-M symbol in 14-26 and Hall symbol in
// 28-45 (counted from 0).
#pragma once

#include <string>
#include <vector>

// Reads every line of HALL.DAT without its line end. False, after "Unable
// to find or open HALL.DAT file" with its path, when the file cannot be
// opened.
bool ReadHallDat(std::vector<std::string>& lines);

// Index of the first line whose number column (after its blanks) begins
// with number_text; -1 when none or number_text is empty.
int FindHallDatLine(const std::vector<std::string>& lines, const std::string& number_text);

// The three columns of a line, each without outer blanks; a short line
// reads as blanks where it ends.
struct HallDatFields {
    std::string number;
    std::string hm;
    std::string hall;
};
HallDatFields SplitHallDatLine(const std::string& line);
