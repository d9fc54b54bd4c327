// A molecule is calculated in the symmetry of its model, whose operators and
// species functions are fixed to the x, y and z axes. A pre-calculation
// rotation that keeps the symmetry elements on the axes calculates as
// before; one that turns them away leaves symmetry coordinates that are no
// symmetry coordinates, and the run must stop with a message instead of
// listing wrong species and wavenumbers.
#include "calculation_stages_fixture.h"
#include "secular_test_support.h"

#include "model/data_file.h"

namespace {

class SymmetryFrameTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        InstallCalculationStages(LocateInternalCoordinates, false);
        for (int s = 0; s <= kMaxSpecies; ++s) species_table[s] = SpeciesRecord();
    }
    // Reads the water sample, turns it by the angles (degrees, about x, y
    // and z) and calculates it; returns whether the run succeeded and the
    // listing.
    bool CalculateWater(const double angles[3], std::string& listing)
    {
        const std::string path = dir.Write("water.qnr", hand::ReadText(SourcePath("data/samples/water.qnr")));
        ClearModelForLoad();
        EXPECT_TRUE(ReadDataFile(path)) << recorder.All();
        for (int axis = 0; axis < 3; ++axis) pre_rotation_angles[axis] = angles[axis];
        current_file_path = path;
        program_folder = dir.path();
        std::string listing_path;
        const bool ok = RunCalculation(listing_path);
        listing = hand::ReadText(listing_path);
        return ok;
    }
};

struct Turn {
    double angles[3];
    const char* what;
};

// 180 degrees about an axis maps every axis onto itself: C2v keeps its
// species, and water its closed-form wavenumbers.
TEST_F(SymmetryFrameTest, TurnsThatKeepTheAxesCalculateAsBefore)
{
    const Turn turns[] = {{{0, 0, 0}, "unturned"}, {{0, 0, 180}, "180 about z"}, {{180, 0, 0}, "180 about x"}};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.what);
        recorder.Clear();
        std::string listing;
        ASSERT_TRUE(CalculateWater(turn.angles, listing)) << recorder.All();
        EXPECT_EQ(results_valid, 1);
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
        EXPECT_EQ(listing.find("do not fit"), std::string::npos);
        EXPECT_EQ(listing.find("BAD TERM"), std::string::npos);
        const std::vector<double> a1 = hand::SpeciesWavenumbers("A1");
        const std::vector<double> b2 = hand::SpeciesWavenumbers("B2");
        ASSERT_EQ(a1.size(), 2u) << listing;
        ASSERT_EQ(b2.size(), 1u);
        EXPECT_NEAR(a1[0], 3850.22, 0.01);
        EXPECT_NEAR(a1[1], 1732.36, 0.01);
        EXPECT_NEAR(b2[0], 3906.23, 0.01);
        EXPECT_TRUE(hand::SpeciesWavenumbers("A2").empty());
        EXPECT_TRUE(hand::SpeciesWavenumbers("B1").empty());
    }
}

// 17 degrees about x tilts the C2 axis and both mirror planes: the species
// would get 11 coordinates out of 9 Cartesian ones. 1 degree about x leaves
// the count within 9, but the C2 operator no longer maps z onto -z.
TEST_F(SymmetryFrameTest, TurnsAwayFromTheAxesStopTheRunWithAMessage)
{
    struct Case {
        Turn turn;
        const char* detail;
    };
    const Case cases[] = {
        {{{17, 0, 0}, "17 about x"}, "11 found for 9 Cartesian coordinates"},
        {{{1, 0, 0}, "1 about x"}, "symmetry operator 2 does not map the functions of species A1 onto each other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn.what);
        recorder.Clear();
        std::string listing;
        EXPECT_FALSE(CalculateWater(c.turn.angles, listing));
        EXPECT_EQ(results_valid, 0);
        const std::string text = std::string("Symmetry coordinates do not fit the structure (") + c.detail +
                                 ") - check the symmetry and the pre-calculation rotations";
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        EXPECT_EQ(recorder.entries[0].text, text);
        EXPECT_EQ(recorder.entries[0].caption, "Error");
        EXPECT_NE(listing.find("\n ** " + text + "\n"), std::string::npos) << listing;
        // No modes were calculated from those coordinates.
        EXPECT_EQ(listing.find("####"), std::string::npos);
    }
}

}  // namespace
