// The plain calculation driver: the order of its steps, symmetry-only and
// frequencies-only runs, and the modes file it leaves behind.
#include "support/calc_fixture.h"

#include "calc/plain_calculation.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "engine/species_blocks.h"
#include "model/model_settings.h"
#include "spectra/settings/spectra_params.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the whole calculation on a two-atom carbon monoxide model and checks what it leaves in the
// listing, the result arrays and the modes and motion files. The fixture builds the model and
// hooks the start of each mode, which adds an entry to this shared list. Run then starts the
// calculation and returns the listing text for the tests to search. Run options are globals, so a
// test that sets symmetry_only or frequencies_only puts it back to 0 itself.
std::vector<std::string> steps;

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the bytes unchanged, which the modes file needs because it is read at
    // fixed offsets.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlainCalculationTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        steps.clear();
        SetCell(1, 1, 1, 90, 90, 90);
        SetMolecule(true);
        InstallCalculationStages(LocateInternalCoordinates);
        mode_watch.begin_mode = [] { steps.push_back("mode"); };
        displacement_scale = 1.0;
        // Carbon monoxide: one bond of 19.02 mdyn/A.
        AddType(6, 12.000);
        AddType(8, 15.995);
        AddAtom("C1", 6, 0.0, 0.0, 0.0);
        AddAtom("O1", 8, 0.0, 0.0, 1.128);
        GrowArray(bond_specs, 1);
        bond_specs.count = 1;
        GrowArray(bond_specs[0].pairs, 1);
        bond_specs[0].pairs.count = 1;
        bond_specs[0].pairs[0] = {6, 8};
        bond_specs[0].force = 19.02;
        // The range 0.5 to 1.5 takes in the C-O distance of 1.128 set above.
        bond_specs[0].d_min = 0.5;
        bond_specs[0].d_max = 1.5;
        bond_specs[0].distance_exponent = 9;
        bond_specs[0].distance_d0 = 1.5;
    }
    std::string Run(bool expect_ok = true)
    {
        std::string listing_path;
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_EQ(RunCalculation(listing_path), expect_ok) << recorder.All();
        return ReadAll(listing_path);
    }
};

TEST_F(PlainCalculationTest, OneSolutionThenTheListings)
{
    const std::string listing = Run();
    ASSERT_EQ(mode_counts[0], 1);
    // 1302.8 x sqrt(19.02 / mu) with mu = 12.000 x 15.995 / 27.995 = 6.8562 gives 2169.90.
    EXPECT_NEAR(mode_frequencies[0][0], 2169.90, 0.01);
    EXPECT_EQ(steps, (std::vector<std::string>{"mode"}));
    // The ranked contributions, then the list of frequencies.
    const size_t ranked = listing.find(" Ranked contribution of force constants to modes (up to 12 modes)\n");
    const size_t list = listing.find("     List of Frequencies\n");
    // npos is the largest size_t, so without these two checks a missing heading would pass the
    // order comparisons below.
    ASSERT_NE(ranked, std::string::npos) << listing;
    ASSERT_NE(list, std::string::npos);
    EXPECT_LT(listing.find("\n####   1"), ranked);
    EXPECT_LT(ranked, list);
    EXPECT_NE(listing.find(" Symmetry Analysis\n"), std::string::npos);
    EXPECT_NE(listing.find("  Atomic Displacement Parameters\n"), std::string::npos);
    EXPECT_NE(listing.find("\n####   1  2169.9 (   0.0)  IR-INT:"), std::string::npos) << listing;
    EXPECT_EQ(results_valid, 1);
}

TEST_F(PlainCalculationTest, SymmetryOnlyStopsAfterTheAnalysis)
{
    symmetry_only = 1;
    const std::string listing = Run();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(mode_counts[0], 0);
    EXPECT_EQ(listing.find("####"), std::string::npos);
    EXPECT_NE(listing.find("  *** Species"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Atomic Displacement Parameters"), std::string::npos);
    symmetry_only = 0;
}

TEST_F(PlainCalculationTest, ModesFileHoldsTheHeaderAndOneRecordPerMode)
{
    model_title = "CO";
    write_modes_text = 1;
    Run();
    FreeCalculationResults();
    const std::string b = ReadAll(dir.File("model.mds"));
    // Header: 80-byte title, N, S, M, iprim, offsets; then 48 + 32N bytes
    // per record.
    ASSERT_GE(b.size(), 92u);
    std::int32_t n, s, m;
    std::memcpy(&n, b.data() + 80, 4);
    std::memcpy(&s, b.data() + 84, 4);
    std::memcpy(&m, b.data() + 88, 4);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(m, 1);
    // 92 is the title and three 4-byte integers; then come 4 bytes for each of S and 8-byte
    // offsets, three per atom. With N = 2 and S = 1 the first record starts at 92 + 4 + 48 = 144.
    const size_t first = 92 + 4 * static_cast<size_t>(s) + 24 * static_cast<size_t>(n);
    // The exact size also keeps the fixed-offset reads below inside the buffer.
    ASSERT_EQ(b.size(), first + 48 + 32 * 2);
    std::int64_t offset;
    std::memcpy(&offset, b.data() + 92 + 4 * static_cast<size_t>(s), 8);
    EXPECT_EQ(static_cast<size_t>(offset), first);
    double w;
    std::memcpy(&w, b.data() + first + 8, 8);
    EXPECT_NEAR(w, 2169.90, 0.01);
    // Momentum: the two atoms move against each other along the bond.
    double zc, zo;
    // After the 48-byte record head each atom takes 32 bytes; z is the third double, 16 bytes in.
    std::memcpy(&zc, b.data() + first + 48 + 16, 8);
    std::memcpy(&zo, b.data() + first + 48 + 32 + 16, 8);
    EXPECT_NEAR(12.000 * zc + 15.995 * zo, 0.0, 1e-12);
    // Rules out two zero motions, which would also satisfy the momentum sum.
    EXPECT_LT(zc * zo, 0.0);
    // The motion file lists the mode on the crystal axes; without charges
    // or polarisabilities it has no tensor and no depolarisation ratio.
    const std::string motion = ReadAll(dir.File("model.mot"));
    EXPECT_NE(motion.find("\n   1  A    1  2.16990E+03  0.00000E+00  0.00000E+00  0.00000E+00\n"), std::string::npos) << motion;
}

TEST_F(PlainCalculationTest, FrequenciesOnlySkipsTheMotions)
{
    frequencies_only = 1;
    const std::string listing = Run();
    // Reset before the ASSERT below, which could otherwise leave the test with the global still
    // set.
    frequencies_only = 0;
    ASSERT_EQ(mode_counts[0], 1);
    EXPECT_NEAR(mode_frequencies[0][0], 2169.90, 0.01);
    EXPECT_EQ(listing.find("####"), std::string::npos);
    for (double x : mode_displacements) EXPECT_EQ(x, 0.0);
}

}  // namespace
