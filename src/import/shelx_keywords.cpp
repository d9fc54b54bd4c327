/*
 * Matches the start of a line against tables of command words, one fixed and one that grows at run
 * time. Both lookups share a single matcher and differ only in the table and count they pass.
 * Adding a word fills the slot at the current count and then raises the count, so later lookups
 * see it.
 */
#include "import/shelx_keywords.h"

const char default_shelx_keywords[kDefaultShelxKeywordCount][kShelxKeywordLength + 1] = {
    "ZERR", "SFAC", "DISP", "UNIT", "L.S.", "ACTA", "OMIT", "ANIS", "WGHT", "DFIX", "EXTI", "CONF",
    "FMAP", "PLAN", "HFIX", "EQIV", "RTAB", "MPLA", "FVAR", "LAUE", "REM",  "MORE", "TIME", "EADP",
    "RESI", "MOVE", "AFIX", "LIST", "SIZE", "TEMP", "WPDB", "BOND", "SPEC", "DELU", "CHIV", "SAME",
    "SAMU", "BIND", "FREE", "PART", "SUMP", "SWAT", "BASF", "FRAG", "FEND", "GRID", "MOLE", "TWIN",
    "MERG", "SHEL", "CGLS", "DAMP", "SLIM", "FLAT", "BLOC", "SIMU", "ISOR", "SADI", "CONN", "BUMP",
    "DEFS", "FACE", "EMPI", "HOPE", "DMAT", "SKIP", "$H"};
char shelx_keywords[kShelxKeywordSlots][kShelxKeywordLength + 1] = {};
int shelx_keyword_count = 0;

#include <cctype>
#include <cstring>

namespace {

// The casts matter because toupper is undefined for negative char values other than EOF.
bool SameLetter(char a, char b)
{
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

} // namespace

namespace {

// Whether text begins with one of the first count entries.
bool BeginsWithEntry(const std::string& text, const char (*entries)[kShelxKeywordLength + 1], int count)
{
    for (int k = 0; k < count; ++k) {
        const char* entry = entries[k];
        std::size_t length = strnlen(entry, kShelxKeywordLength);
        // A blank-padded "REM " is thus compared as three characters.
        while (length > 0 && entry[length - 1] == ' ')
            --length;
        // Without the zero test, a blank entry would match empty text or text starting with a
        // blank.
        if (length == 0 || text.size() < length)
            continue;
        bool same = true;
        for (std::size_t i = 0; i < length && same; ++i)
            same = SameLetter(entry[i], text[i]);
        if (!same)
            continue;
        // A four-character entry matches as a prefix: "DFIX" accepts "DFIX_2".
        if (length == static_cast<std::size_t>(kShelxKeywordLength) || text.size() == length ||
            static_cast<unsigned char>(text[length]) <= ' ')
            return true;
    }
    return false;
}

} // namespace

bool IsShelxKeyword(const std::string& text)
{
    // The count is a writable global; capping it keeps the loop inside the table.
    const int count = shelx_keyword_count < kShelxKeywordSlots ? shelx_keyword_count : kShelxKeywordSlots;
    return BeginsWithEntry(text, shelx_keywords, count);
}

bool IsDefaultShelxKeyword(const std::string& text)
{
    return BeginsWithEntry(text, default_shelx_keywords, kDefaultShelxKeywordCount);
}

bool AddShelxKeyword(const std::string& word)
{
    if (shelx_keyword_count < 0 || shelx_keyword_count >= kShelxKeywordSlots)
        return false;
    char* slot = shelx_keywords[shelx_keyword_count];
    // Clearing all five bytes keeps the entry terminated: "ANSC1" is stored as "ANSC" plus a zero.
    std::memset(slot, 0, kShelxKeywordLength + 1);
    std::memcpy(slot, word.data(), word.size() < kShelxKeywordLength ? word.size() : kShelxKeywordLength);
    ++shelx_keyword_count;
    return true;
}
