// Settings of the model that belong to no table: its title and the words
// the data file keeps for its layout.
#pragma once

#include <cstddef>
#include <string>

extern std::string model_title;       // the first line of the data file
extern int saved_symmetry_word;       // kept for the file layout ("SYM1")
extern int charged_type_count;        // atom types whose charge is used ("FLG2")

// The most characters of the title line that the data file keeps.
constexpr std::size_t kModelTitleLength = 252;

// The title as the one line the data file holds: line ends and page breaks
// (form feeds, vertical tabs) become blanks, as they separate words
// elsewhere; other control characters go (the data file's reader drops
// them, and a NUL would end the line where the writer prints it: whoever
// takes a title from the user or a file refuses one first, TitleProblem);
// blanks at both ends go and at most limit characters stay. Such a title
// reads back from a saved file unchanged.
std::string OneLineTitle(const std::string& text, std::size_t limit = kModelTitleLength);

// What keeps text from being a title: "title "Wa<NUL>ter" holds a control
// character" for a control character other than a line end, a tab or a
// page break, which OneLineTitle would drop; empty when there is none.
std::string TitleProblem(const std::string& text);
