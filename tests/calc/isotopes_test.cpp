// The counts of the isotope configurations that the isotope dialog stores:
// substitutions up to the first empty type number, unknown types warned
// about but counted, and the configurations a calculation solves.
#include "calc/isotopes.h"

#include "model/tables.h"
#include "run/calc_settings.h"
#include "support/recorder.h"
#include "support/table_records.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Each table row is written into the global isotope arrays, counted once by
// CountIsotopeSubstitutions, and compared with the expected counts and warnings. Row index r
// stands for configuration r + 2 and is stored at index r + 1. The fixture fills the atom type
// list before each case and resets the shared globals afterwards, so the cases don't depend on
// their order.
struct CountCase {
    const char* name;
    std::array<int, 2> calculate;                  // configurations 2 and 3
    std::array<std::array<int, 4>, 2> types;
    std::array<int, 2> counts;
    // 1 plus the configurations with at least one substitution, whether or not they are
    // calculated: counts {1, 1} with flags {0, 1} still give 3.
    int defined;
    // Follows the calculate flags, not the substitutions. Flags {0, 1} give 1, because
    // configuration 3 is not reached when 2 is off; flags {1, 0} give 2 even with no substitution
    // counted.
    int solved;
    std::vector<std::string> warnings;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class IsotopeCounts : public ::testing::TestWithParam<CountCase> {
protected:
    void SetUp() override
    {
        atom_types.Free();
        // Types 2, 3 and 9 are left out on purpose: the warning cases use them as unknown numbers.
        for (int number : {1, 5, 7, 8})
            AddAtomType(number, 2.0 * number, 0.0, 0);
    }
    void TearDown() override
    {
        atom_types.Free();
        ResetSubstitutedIsotopeConfigurations();
        isotope_config_count = isotope_configs_defined = 1;
    }
};

TEST_P(IsotopeCounts, CountsSubstitutionsAndConfigurations)
{
    const CountCase& c = GetParam();
    for (int r = 0; r < 2; ++r) {
        isotope_calculate[r + 1] = c.calculate[r];
        // No case expects a negative count, so a count left unwritten fails the comparison.
        isotope_substitution_count[r + 1] = -5;   // overwritten
        for (int k = 0; k < 4; ++k)
            isotope_types[r + 1][k] = c.types[r][k];
    }
    ReportRecorder rec;
    CountIsotopeSubstitutions();
    EXPECT_EQ(isotope_substitution_count[1], c.counts[0]);
    EXPECT_EQ(isotope_substitution_count[2], c.counts[1]);
    EXPECT_EQ(isotope_configs_defined, c.defined);
    EXPECT_EQ(isotope_config_count, c.solved);
    // Must stop the test on a mismatch, since the loop below indexes the recorded entries by the
    // expected number.
    ASSERT_EQ(rec.entries.size(), c.warnings.size()) << rec.All();
    for (size_t i = 0; i < c.warnings.size(); ++i) {
        EXPECT_EQ(rec.entries[i].text, c.warnings[i]);
        EXPECT_EQ(rec.entries[i].caption, "Warning");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsotopeCounts,
    ::testing::Values(
        CountCase{"NothingSubstituted", {0, 0}, {{{0, 0, 0, 0}, {0, 0, 0, 0}}}, {0, 0}, 1, 1, {}},
        CountCase{"OnlyConfigurationThreeCalculated", {0, 1}, {{{1, 0, 0, 0}, {8, 0, 0, 0}}}, {1, 1}, 3, 1, {}},
        CountCase{"ConfigurationTwoCalculated", {1, 0}, {{{1, 8, 0, 0}, {0, 0, 0, 0}}}, {2, 0}, 2, 2, {}},
        CountCase{"BothCalculated", {1, 1}, {{{1, 5, 7, 8}, {5, 0, 0, 0}}}, {4, 1}, 3, 3, {}},
        CountCase{"EntryAfterAnEmptyOneIgnored", {1, 0}, {{{5, 0, 7, 0}, {0, 0, 0, 0}}}, {1, 0}, 2, 2, {}},
        CountCase{"NegativeTypeEndsTheList", {1, 0}, {{{-3, 5, 0, 0}, {0, 0, 0, 0}}}, {0, 0}, 1, 2, {}},
        CountCase{"UnknownTypeWarnedAndCounted",
                  {1, 1},
                  {{{1, 0, 0, 0}, {5, 9, 0, 0}}},
                  {1, 2},
                  3,
                  3,
                  {"Type 9 in item 2 Isotope Configuration 3 not found in type list"}},
        CountCase{"UnknownTypesOfBothConfigurations",
                  {0, 0},
                  {{{2, 0, 0, 0}, {1, 5, 7, 3}}},
                  {1, 4},
                  3,
                  1,
                  {"Type 2 in item 1 Isotope Configuration 2 not found in type list",
                   "Type 3 in item 4 Isotope Configuration 3 not found in type list"}}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

} // namespace
