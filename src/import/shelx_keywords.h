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
