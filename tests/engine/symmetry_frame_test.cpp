// A molecule is calculated in the symmetry of its model, whose operators and
// species functions are fixed to the x, y and z axes. A pre-calculation
// rotation that keeps the symmetry elements on the axes calculates as
// before; one that turns them away leaves symmetry coordinates that are no
// symmetry coordinates, and the run must stop with a message instead of
// listing wrong species and wavenumbers.
#include "calculation_stages_fixture.h"
#include "secular_test_support.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "support/water_symmetry_file.h"

#include <filesystem>
#include <map>

namespace {

// The same with species B1 leaving out its rigid rotation Ry.
std::string WithoutRotationY()
{
    std::string block = kWaterC2vFileBlock;
    const std::string b1 = " B1 1 1 1\n 1 0 0 0 1 0\n";
    block.replace(block.find(b1), b1.size(), " B1 1 1 1\n 1 0 0 0 0 0\n");
    return block;
}

class SymmetryFrameTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        InstallCalculationStages(LocateInternalCoordinates);
        for (int s = 0; s <= kMaxSpecies; ++s) species_table[s] = SpeciesRecord();
    }
    // Reads the water sample, in its own C2v or (from_file) in C2v read from
    // a symmetry file, turns it by the angles (degrees, about x, y and z)
    // and calculates it; returns whether the run succeeded and the listing.
    bool CalculateWater(const double angles[3], std::string& listing, bool from_file = false,
                        const std::string& file_block = kWaterC2vFileBlock)
    {
        std::string text = hand::ReadText(SourcePath("data/samples/water.qnr"));
        if (from_file) text.insert(text.find("ATFT"), file_block);
        const std::string path = dir.Write("water.qnr", text);
        ClearModelForLoad();
        recorder.Clear();
        EXPECT_TRUE(ReadDataFile(path)) << recorder.All();
        for (int axis = 0; axis < 3; ++axis) pre_rotation_angles[axis] = angles[axis];
        if (every_file_) write_modes_text = write_spectrum_plot = 1;
        current_file_path = path;
        program_folder = dir.path();
        std::string listing_path;
        const bool ok = RunCalculation(listing_path);
        listing = hand::ReadText(listing_path);
        return ok;
    }
    // The runs write the motion file and the spectrum plot, and the modes
    // file beside the data file.
    bool every_file_ = false;
};

struct Turn {
    double angles[3];
    const char* what;
    bool from_file;
};

// 180 degrees about an axis maps every axis onto itself: C2v keeps its
// species, and water its closed-form wavenumbers.
TEST_F(SymmetryFrameTest, TurnsThatKeepTheAxesCalculateAsBefore)
{
    const Turn turns[] = {{{0, 0, 0}, "unturned", false},
                          {{0, 0, 180}, "180 about z", false},
                          {{180, 0, 0}, "180 about x", false},
                          {{0, 0, 0}, "symmetry file, unturned", true},
                          {{0, 0, 180}, "symmetry file, 180 about z", true}};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.what);
        std::string listing;
        ASSERT_TRUE(CalculateWater(turn.angles, listing, turn.from_file)) << recorder.All();
        EXPECT_EQ(jsymop, turn.from_file ? 3 : 2);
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

// 17 degrees about x tilts the C2 axis and both mirror planes, and 1 degree
// about x leaves the C2 operator mapping z onto a mix of y and z: the
// species functions are carried over axis by axis, and the run is refused
// before it starts, writing nothing. The operators of a symmetry file do
// not turn with the cell at all: turned, the cell no longer has them, which
// the run finds out once it has the atoms; refused then, it writes nothing
// either.
TEST_F(SymmetryFrameTest, TurnsAwayFromTheAxesStopTheRunWithAMessage)
{
    struct Case {
        Turn turn;
        const char* detail;
        bool before_the_run;
    };
    const Case cases[] = {
        {{{17, 0, 0}, "17 about x", false},
         "symmetry operator 2 does not map each of the axes x, y and z onto one axis", true},
        {{{1, 0, 0}, "1 about x", false},
         "symmetry operator 2 does not map each of the axes x, y and z onto one axis", true},
        {{{17, 0, 0}, "symmetry file, 17 about x", true},
         "symmetry operator 2 of the symmetry file does not fit the cell axes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn.what);
        std::string listing;
        EXPECT_FALSE(CalculateWater(c.turn.angles, listing, c.turn.from_file));
        if (!c.before_the_run) {
            EXPECT_EQ(results_valid, 0);
        }
        const std::string text = std::string("Symmetry coordinates do not fit the structure (") + c.detail +
                                 ") - check the symmetry and the pre-calculation rotations";
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        EXPECT_EQ(recorder.entries[0].text, text);
        EXPECT_EQ(recorder.entries[0].caption, "Error");
        // Before or after it started, the refused run leaves no listing of
        // its own, and no modes.
        EXPECT_TRUE(listing.empty()) << listing;
    }
}

// A symmetry file whose species B1 leaves out its rigid rotation Ry: the
// rotation would be listed as a mode of water, which has three. The species
// must share out exactly the vibrations of the structure.
TEST_F(SymmetryFrameTest, SpeciesThatKeepARigidMotionStopTheRun)
{
    const double unturned[3] = {0, 0, 0};
    std::string listing;
    EXPECT_FALSE(CalculateWater(unturned, listing, true, WithoutRotationY()));
    const std::string text = "Symmetry coordinates do not fit the structure (4 found for 3 vibrations) - check the "
                             "symmetry and the pre-calculation rotations";
    EXPECT_EQ(recorder.All(), "[Error] " + text + "\n");
    EXPECT_TRUE(listing.empty()) << listing;
    EXPECT_EQ(results_valid, 0);
}

// Refused once it has started (for the species above), a run leaves the
// listing, the modes file, the motion file and the spectrum plot of the
// last run as they were, and no file of its own beside them.
TEST_F(SymmetryFrameTest, ARunRefusedOnceStartedLeavesTheFilesOfTheLastRun)
{
    every_file_ = true;
    const double unturned[3] = {0, 0, 0};
    std::string listing;
    ASSERT_TRUE(CalculateWater(unturned, listing)) << recorder.All();
    const auto folder = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            files[entry.path().filename().string()] = hand::ReadText(entry.path().string());
        return files;
    };
    const std::map<std::string, std::string> before = folder();
    for (const char* name : {"water.qnd", "water.mds", "water.mot", "water.spc"}) {
        ASSERT_EQ(before.count(name), 1u) << name;
        EXPECT_FALSE(before.at(name).empty()) << name;
    }

    EXPECT_FALSE(CalculateWater(unturned, listing, true, WithoutRotationY()));
    EXPECT_EQ(recorder.All(), "[Error] Symmetry coordinates do not fit the structure (4 found for 3 vibrations) - "
                              "check the symmetry and the pre-calculation rotations\n");
    FreeCalculationResults();
    // The data file was written anew with its symmetry file: the same
    // folder otherwise, byte for byte.
    std::map<std::string, std::string> after = folder();
    after.erase("water.qnr");
    std::map<std::string, std::string> expected = before;
    expected.erase("water.qnr");
    expected.erase("QLTSCR");
    after.erase("QLTSCR");
    EXPECT_EQ(after, expected);
}

}  // namespace
