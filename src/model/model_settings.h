// Settings of the model that belong to no table: its title and the words
// the data file keeps for its layout.
#pragma once

#include <string>

extern std::string model_title;       // the first line of the data file
extern int saved_symmetry_word;       // kept for the file layout ("SYM1")
extern int charged_type_count;        // atom types whose charge is used ("FLG2")
