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
