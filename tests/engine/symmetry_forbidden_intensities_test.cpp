// Intensities that symmetry forbids: the rock salt and iron complex samples
// calculated whole, every mode of a species that is inactive in the
// infrared (the Raman) spectrum by the character table of its point group
// has infrared (Raman) intensity 0, with dipole components (tensor) 0, in
// the results and in the listing's mode lines; the active species keep
// theirs. The activities are the textbook ones of Oh and Td: infrared
// active the species of x, y, z, Raman active those of the quadratic
// functions.
#include "calculation_stages_fixture.h"
#include "secular_test_support.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace {

struct Sample {
    const char* file;
    const char* name;
    const char* point_group;
    std::set<std::string> ir_active, raman_active;
    int inactive_ir, inactive_raman;   // modes listed of inactive species
};
void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

const Sample kSamples[] = {
    {"rock_salt.qnr", "rock_salt", "Oh", {"T1u"}, {"A1g", "Eg", "T2g"}, 0, 1},
    {"iron_tetrachloride.qnr", "iron_tetrachloride", "Td", {"T2"}, {"A1", "E", "T2"}, 2, 0},
};

// A species' name without blanks (the table's "T1" with its parity "u").
std::string Name(const std::string& text)
{
    std::string name;
    for (char c : text)
        if (c != ' ')
            name += c;
    return name;
}

class ForbiddenIntensities : public WholeCalculationTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(ForbiddenIntensities, AreZeroForTheSpeciesTheCharacterTableMakesInactive)
{
    const Sample& s = GetParam();
    const std::string path = dir.Write(s.file, hand::ReadText(SourcePath(std::string("data/samples/") + s.file)));
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
    current_file_path = path;
    program_folder = dir.path();
    std::string listing_path;
    ASSERT_TRUE(RunCalculation(listing_path)) << recorder.All();
    ASSERT_STREQ(point_group_schoenflies, s.point_group);

    int inactive_ir = 0, inactive_raman = 0;
    double active_ir = 0.0;
    for (int mi = 0; mi < mode_counts[0]; ++mi) {
        const std::size_t m = static_cast<std::size_t>(mi);
        const std::string species = Name(species_table[mode_species[m]].name);
        SCOPED_TRACE("mode " + std::to_string(mi + 1) + " " + species);
        if (!s.ir_active.count(species)) {
            ++inactive_ir;
            EXPECT_EQ(ir_intensities[0][m], 0.0);
            for (int u = 0; u < 3; ++u)
                EXPECT_EQ(dipole_derivatives[0][3 * m + static_cast<std::size_t>(u)], 0.0);
        } else {
            active_ir += ir_intensities[0][m];
        }
        if (!s.raman_active.count(species)) {
            ++inactive_raman;
            EXPECT_EQ(raman_intensities[0][m], 0.0);
            EXPECT_EQ(depolarization_ratios[0][m], 0.75);
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(raman_tensors[0][6 * m + static_cast<std::size_t>(k)], 0.0);
        }
    }
    // Rock salt's only species (T1u) is Raman inactive, the iron complex's
    // A1 and E are infrared inactive; the active modes absorb.
    EXPECT_EQ(inactive_ir, s.inactive_ir);
    EXPECT_EQ(inactive_raman, s.inactive_raman);
    EXPECT_GT(active_ir, 1e-6);

    // The listing's mode lines under each species heading.
    std::istringstream listing(hand::ReadText(listing_path));
    std::string species;
    int mode_lines = 0;
    for (std::string line; std::getline(listing, line);) {
        const std::size_t heading = line.find("*** Species ");
        if (heading != std::string::npos) {
            const std::size_t end = line.find(" --", heading);
            species = Name(line.substr(heading + 12, end - heading - 12));
            continue;
        }
        if (line.rfind("#### ", 0) != 0)
            continue;
        ++mode_lines;
        double ir = -1.0, raman = -1.0;
        ASSERT_EQ(std::sscanf(line.c_str() + line.find("IR-INT:"), "IR-INT:%lf R-INT:%lf", &ir, &raman), 2) << line;
        if (!s.ir_active.count(species)) {
            EXPECT_EQ(ir, 0.0) << species << ": " << line;
        }
        if (!s.raman_active.count(species)) {
            EXPECT_EQ(raman, 0.0) << species << ": " << line;
        }
    }
    EXPECT_GE(mode_lines, mode_counts[0]);
}

INSTANTIATE_TEST_SUITE_P(Samples, ForbiddenIntensities, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) { return std::string(info.param.name); });

}  // namespace
