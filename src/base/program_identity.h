// The program's identity strings: its name, help book, file extensions,
// version and release date (set by start-up, InitProgramIdentity).
#pragma once

#include <string>

extern std::string product_name;            // "QUELTAN"
extern std::string help_project_name;       // "Queltan.hhp"
extern std::string data_file_extension;     // ".QNR"
extern std::string listing_file_extension;  // ".QND"
extern std::string version_text;            // "QUELTAN V0.905 " (trailing blank kept)
extern std::string release_date_text;       // "(12/12/2026)"

// "QUELTAN", usable before the identity strings are set.
std::string GetProgramName();
