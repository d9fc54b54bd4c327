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

// The title as the one line the data file holds: control characters go
// (the data file's reader drops them, and a NUL would end the line where
// the writer prints it), line ends become blanks, blanks at both ends go
// and at most limit characters stay. Such a title reads back from a saved
// file unchanged.
std::string OneLineTitle(const std::string& text, std::size_t limit = kModelTitleLength);
