// A Cartesian symmetry file cut short in its species records: the species
// kept are whole records of both parity passes, never records that were not
// read; a file left with no species is not used.
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include "support/recorder.h"
#include "support/test_paths.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* kHeaderPairs = " 1 0 0 0 1 0 0 0 1\n 1 1 1 2 1 3\n 1 1 1 2 1 3 1 4 1 5 1 6\n";

std::string Record(const char* name, int ex) {
    return std::string(name) + " 1 1 1 0 0 0 0 0 0\n " + std::to_string(ex) + " 0 1\n 1\n";
}

class SymFileTruncatedTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeepSymmetry(saved_);
        ResetSymmetryState();
        jsymop = 3;
        // The model's symmetry before the read.
        parsed_symop_count = symop_count = 5;
        acentric_group = 1;
        species_per_pass = species_count = 3;
        species_table[1].name = "Old";
        species_table[1].degeneracy = 1;
    }
    int Read(const std::string& text) {
        symmetry_file_name = dir_.Write("cut.sym", text);
        point_group_choice = 57;
        return ReadSymFile();
    }
    TempDir dir_;
    SavedGlobals saved_;
};

TEST_F(SymFileTruncatedTest, KeptSpeciesAreWholeRecordsOfBothPasses) {
    struct Case {
        const char* what;
        int per_pass;
        std::vector<const char*> records;   // complete records before the cut
        int kept;                           // species per pass kept; 0: file not used
        std::vector<const char*> names;     // species 1 .. 2 x kept
    } cases[] = {
        {"two of four", 2, {"Ag", "Bg"}, 0, {}},
        {"three of four", 2, {"Ag", "Bg", "Au"}, 1, {"Ag", "Au"}},
        {"four of six", 3, {"Ag", "Bg", "Cg", "Au"}, 1, {"Ag", "Au"}},
        {"five of six", 3, {"Ag", "Bg", "Cg", "Au", "Bu"}, 2, {"Ag", "Bg", "Au", "Bu"}},
        {"one of six", 3, {"Ag"}, 0, {}},
        {"none of two", 1, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ReportRecorder rec;
        std::string text = "Cut 0 1 " + std::to_string(c.per_pass) + "\n" + kHeaderPairs;
        for (const char* name : c.records) text += Record(name, 1);
        text += "Broken 1 1\n";
        const int result = Read(text);
        EXPECT_TRUE(rec.Saw("Invalid species data in .sym file")) << rec.All();
        if (c.kept == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(rec.entries.size(), 1u) << rec.All();   // the reason, told once
            EXPECT_EQ(species_per_pass, 3);
            EXPECT_EQ(species_count, 3);
            EXPECT_EQ(symop_count, 5);
            EXPECT_EQ(species_table[1].name, "Old");
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(species_per_pass, c.kept);
        EXPECT_EQ(species_count, 2 * c.kept);
        ASSERT_EQ(static_cast<int>(c.names.size()), 2 * c.kept);
        for (int k = 1; k <= species_count; ++k) {
            EXPECT_EQ(species_table[k].name, c.names[k - 1]) << k;
            EXPECT_EQ(species_table[k].degeneracy, 1) << k;
            EXPECT_EQ(species_table[k].function_count, 1) << k;
        }
    }
}

TEST_F(SymFileTruncatedTest, AcentricFileKeepsTheRecordsRead) {
    ReportRecorder rec;
    const std::string text = std::string("Cut 1 1 3\n") + kHeaderPairs + Record("A", 1) + Record("B", 1) + "Broken 1\n";
    ASSERT_EQ(Read(text), 1);
    EXPECT_TRUE(rec.Saw("Invalid species data in .sym file"));
    EXPECT_EQ(species_per_pass, 2);
    EXPECT_EQ(species_count, 2);
    EXPECT_EQ(species_table[2].name, "B");
}

}  // namespace
