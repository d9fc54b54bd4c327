// The SHELX commands that the SHELX reader skips: a table the user extends
// during a read, kept with the preferences.
#pragma once

// Slots of up to four characters.
constexpr int kShelxKeywordSlots = 100;
constexpr int kShelxKeywordLength = 4;
constexpr int kDefaultShelxKeywordCount = 67;
// The start-up table.
extern const char default_shelx_keywords[kDefaultShelxKeywordCount][kShelxKeywordLength + 1];
extern char shelx_keywords[kShelxKeywordSlots][kShelxKeywordLength + 1];
extern int shelx_keyword_count;

#include <string>

// True when text begins with one of the first shelx_keyword_count entries,
// compared without regard to case. An entry shorter than four characters
// (trailing blanks do not count) is a whole command word: "REM" matches
// "REM" and "REM text", "$H" matches "$H" but not "$HX".
bool IsShelxKeyword(const std::string& text);
// The same for the start-up table alone: the commands SHELX itself defines.
bool IsDefaultShelxKeyword(const std::string& text);

// Stores the first four characters of word in the next free slot; false
// when the table is full.
bool AddShelxKeyword(const std::string& word);
