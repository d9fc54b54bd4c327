// Intensities that symmetry forbids: the rock salt and iron complex samples
// calculated whole, every mode of a species that is inactive in the
// infrared (the Raman) spectrum by the character table of its point group
// has infrared (Raman) intensity 0, with dipole components (tensor) 0 and
// no depolarisation ratio, in the results and in the listing's mode lines;
// the active species keep theirs. The activities are the textbook ones of
// Oh and Td: infrared active the species of x, y, z, Raman active those of
// the quadratic functions. In the active species, what symmetry makes zero
// is zero, not rounding noise.
#include "calculation_stages_fixture.h"
#include "secular_test_support.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A shipped sample calculated whole; the listing's path.
class SampleCalculation : public WholeCalculationTest {
protected:
    void Calculate(const char* file, std::string& listing_path)
    {
        const std::string path = dir.Write(file, hand::ReadText(SourcePath(std::string("data/samples/") + file)));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
        current_file_path = path;
        program_folder = dir.path();
        ASSERT_TRUE(RunCalculation(listing_path)) << recorder.All();
    }
};

class ForbiddenIntensities : public SampleCalculation, public ::testing::WithParamInterface<Sample> {};

TEST_P(ForbiddenIntensities, AreZeroForTheSpeciesTheCharacterTableMakesInactive)
{
    const Sample& s = GetParam();
    std::string listing_path;
    ASSERT_NO_FATAL_FAILURE(Calculate(s.file, listing_path));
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
            EXPECT_EQ(depolarization_ratios[0][m], 0.0) << "no tensor, no ratio";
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
        double ir = -1.0, raman = -1.0, dp = -1.0;
        ASSERT_EQ(std::sscanf(line.c_str() + line.find("IR-INT:"), "IR-INT:%lf R-INT:%lf DP:%lf", &ir, &raman, &dp), 3)
            << line;
        if (!s.ir_active.count(species)) {
            EXPECT_EQ(ir, 0.0) << species << ": " << line;
        }
        if (!s.raman_active.count(species)) {
            EXPECT_EQ(raman, 0.0) << species << ": " << line;
            EXPECT_EQ(dp, 0.0) << species << ": " << line;
        }
    }
    EXPECT_GE(mode_lines, mode_counts[0]);
}

INSTANTIATE_TEST_SUITE_P(Samples, ForbiddenIntensities, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The components of mode m's tensor (xx, xy, yy, xz, yz, zz) and dipole.
const double* Tensor(std::size_t m) { return &raman_tensors[0][6 * m]; }
const double* Dipole(std::size_t m) { return &dipole_derivatives[0][3 * m]; }

// The value after "key" in the first line of text that holds it.
double ListedValue(const std::string& line, const char* key)
{
    const std::size_t at = line.find(key);
    return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + std::strlen(key));
}

}  // namespace

// FeCl4- (Td) in closed form. A1 transforms as x^2 + y^2 + z^2: an isotropic
// tensor, depolarisation 0. E as (2z^2 - x^2 - y^2, x^2 - y^2): a diagonal,
// traceless tensor. T2 as (x, y, z) and (yz, xz, xy) together: the partner
// whose dipole lies along one axis has its tensor in the other two axes'
// off-diagonal element alone. Every species but A1 depolarises 3/4.
TEST_F(SampleCalculation, TetrahedralModesAreExactWhereSymmetrySpeaks)
{
    std::string listing_path;
    ASSERT_NO_FATAL_FAILURE(Calculate("iron_tetrachloride.qnr", listing_path));
    ASSERT_STREQ(point_group_schoenflies, "Td");
    std::vector<std::string> species_of_line;
    int t2_modes = 0;
    for (int mi = 0; mi < mode_counts[0]; ++mi) {
        const std::size_t m = static_cast<std::size_t>(mi);
        const std::string species = Name(species_table[mode_species[m]].name);
        species_of_line.push_back(species);
        SCOPED_TRACE("mode " + std::to_string(mi + 1) + " " + species);
        const double* t = Tensor(m);
        const double* d = Dipole(m);
        const double largest = std::max({std::fabs(t[0]), std::fabs(t[2]), std::fabs(t[5])});
        if (species == "A1") {
            for (int k : {1, 3, 4}) EXPECT_EQ(t[k], 0.0) << "component " << k;
            EXPECT_NEAR(t[0], t[2], 1e-6 * largest);
            EXPECT_NEAR(t[0], t[5], 1e-6 * largest);
            EXPECT_GT(largest, 0.0);
            EXPECT_EQ(depolarization_ratios[0][m], 0.0);
        } else if (species == "E") {
            for (int k : {1, 3, 4}) EXPECT_EQ(t[k], 0.0) << "component " << k;
            EXPECT_NEAR(t[0] + t[2] + t[5], 0.0, 1e-6 * largest);
            EXPECT_GT(largest, 0.0);
            EXPECT_NEAR(depolarization_ratios[0][m], 0.75, 1e-12);
        } else if (species == "T2") {
            ++t2_modes;
            int along = -1, zeros = 0;
            for (int u = 0; u < 3; ++u) {
                if (d[u] == 0.0)
                    ++zeros;
                else
                    along = u;
            }
            ASSERT_EQ(zeros, 2) << d[0] << " " << d[1] << " " << d[2];
            EXPECT_NEAR(d[along], ir_intensities[0][m], 1e-12 * ir_intensities[0][m]);
            // x goes with yz (4), y with xz (3), z with xy (1).
            const int partner = along == 0 ? 4 : along == 1 ? 3 : 1;
            for (int k = 0; k < 6; ++k) {
                if (k == partner)
                    EXPECT_NE(t[k], 0.0);
                else
                    EXPECT_EQ(t[k], 0.0) << "component " << k;
            }
            EXPECT_NEAR(depolarization_ratios[0][m], 0.75, 1e-12);
        }
    }
    EXPECT_EQ(t2_modes, 2);

    // The listing shows the same zeros: DP of A1, the tensor and dipole lines.
    std::istringstream listing(hand::ReadText(listing_path));
    int mode = -1;
    for (std::string line; std::getline(listing, line);) {
        if (line.rfind("#### ", 0) == 0) {
            mode = std::atoi(line.c_str() + 5) - 1;
            ASSERT_GE(mode, 0);
            ASSERT_LT(mode, mode_counts[0]);
            if (species_of_line[static_cast<std::size_t>(mode)] == "A1") {
                EXPECT_EQ(ListedValue(line, "DP:"), 0.0) << line;
            }
            continue;
        }
        if (mode < 0)
            continue;
        const std::string& species = species_of_line[static_cast<std::size_t>(mode)];
        if (line.rfind(" Dipole Comps:", 0) == 0 && species == "T2") {
            std::istringstream values(line.substr(14));
            int zeros = 0;
            for (double v; values >> v;)
                zeros += v == 0.0;
            EXPECT_EQ(zeros, 2) << line;
        }
        if (line.rfind(" Pol. Tensor:", 0) == 0 && species != "E") {
            std::istringstream values(line.substr(14));
            int zeros = 0;
            for (double v; values >> v;)
                zeros += v == 0.0;
            EXPECT_EQ(zeros, species == "A1" ? 3 : 5) << line;
        }
    }
}
