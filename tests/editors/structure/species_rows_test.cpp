// The modes column and the header of the species dialog.
#include "editors/structure/species_rows.h"

#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// One row of the table below. Each row becomes its own test: SpeciesModes puts the three numbers
// into a SpeciesRecord and compares the resulting text as a whole.
struct ModesCase {
    const char* name;
    int degeneracy;
    int second_degeneracy;   // 0: as the table
    int modes;
    const char* text;
};

// googletest finds this by the type of its argument and prints the case's name on failure instead
// of its raw bytes.
void PrintTo(const ModesCase& c, std::ostream* os) { *os << c.name; }

class SpeciesModes : public ::testing::TestWithParam<ModesCase> {};

TEST_P(SpeciesModes, Text)
{
    const ModesCase& c = GetParam();
    SpeciesRecord species;
    species.degeneracy = c.degeneracy;
    species.second_degeneracy = c.second_degeneracy;
    species.mode_count = c.modes;
    EXPECT_EQ(SpeciesModesText(species), c.text);
}

// A degeneracy of 1 shows no bracket. With degeneracy 1 and second degeneracy 2, 8 modes read as 4
// pairs; 7 give 3, as the division drops the remainder.
INSTANTIATE_TEST_SUITE_P(
    Species, SpeciesModes,
    ::testing::Values(ModesCase{"triply_degenerate", 3, 0, 9, "9 (3)"},
                      ModesCase{"single", 1, 0, 4, "4"},
                      ModesCase{"same_second_degeneracy", 2, 2, 6, "6 (2)"},
                      ModesCase{"listed_as_pairs", 1, 2, 8, "4 (2)"},
                      ModesCase{"pairs_of_an_odd_count", 1, 2, 7, "3 (2)"},
                      ModesCase{"no_modes_yet", 3, 0, 0, "0 (3)"}),
    [](const ::testing::TestParamInfo<ModesCase>& info) { return std::string(info.param.name); });

TEST(PointGroupHeader, NamesBothSymbols)
{
    std::snprintf(point_group_schoenflies, sizeof point_group_schoenflies, "%s", "D6h");
    std::snprintf(point_group_hm, sizeof point_group_hm, "%s", "6/mmm");
    EXPECT_EQ(PointGroupHeader(), "Point/factor group: D6h - 6/mmm");
}

}  // namespace
