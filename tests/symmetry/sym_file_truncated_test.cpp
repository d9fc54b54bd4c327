// A Cartesian symmetry file cut short in its species records is refused,
// naming the record where it ends: the group in use stays, with its
// species and counts, whatever part of the records was read.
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

TEST_F(SymFileTruncatedTest, AFileCutInItsSpeciesIsRefused) {
    struct Case {
        const char* what;
        int acentric;
        int per_pass;
        std::vector<const char*> records;   // complete records before the cut
    } cases[] = {
        {"two of four", 0, 2, {"Ag", "Bg"}},
        {"three of four", 0, 2, {"Ag", "Bg", "Au"}},
        {"four of six", 0, 3, {"Ag", "Bg", "Cg", "Au"}},
        {"five of six", 0, 3, {"Ag", "Bg", "Cg", "Au", "Bu"}},
        {"one of six", 0, 3, {"Ag"}},
        {"none of two", 0, 1, {}},
        {"two of three, acentric", 1, 3, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ReportRecorder rec;
        std::string text = "Cut " + std::to_string(c.acentric) + " 1 " + std::to_string(c.per_pass) + "\n" + kHeaderPairs;
        for (const char* name : c.records) text += Record(name, 1);
        text += "Broken 1 1\n";
        // The header, a matrix, two lines of pairs, three lines a record, the broken record.
        const int line = 4 + 3 * static_cast<int>(c.records.size()) + 1;
        EXPECT_EQ(Read(text), 0);
        EXPECT_EQ(rec.All(), "[Error] Invalid species data in .sym file - line " + std::to_string(line) + " of " +
                                 symmetry_file_name + ": species record " + std::to_string(c.records.size() + 1) +
                                 " of " + std::to_string((2 - c.acentric) * c.per_pass) +
                                 ": the file ends inside the record\n");
        EXPECT_EQ(species_per_pass, 3);
        EXPECT_EQ(species_count, 3);
        EXPECT_EQ(symop_count, 5);
        EXPECT_EQ(parsed_symop_count, 5);
        EXPECT_EQ(acentric_group, 1);
        EXPECT_EQ(species_table[1].name, "Old");
    }
}

}  // namespace
