// Cartesian symmetry files: the reader with its limits and messages, and
// every file of the SYM folder checked against its group and character table.
#include "engine/symmetry_coordinates.h"
#include "support/symmetry_test_groups.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include "base/app_globals.h"
#include "base/utilities.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits the species names in the ir and raman columns of kShipped.
std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A file body: m copies of the identity (or given matrices), the pairs and
// the species records given as text.
std::string Matrices(int m) {
    std::string s;
    for (int i = 0; i < m; ++i) s += " 1 0 0 0 1 0 0 0 1\n";
    return s;
}
// Three infrared pairs on the first line and six Raman pairs on the second, each a species and a
// component code. All of them belong to species 1.
const char* kPairs = " 1 1 1 2 1 3\n 1 1 1 2 1 3 1 4 1 5 1 6\n";
// One species record in three lines: the name, degeneracy, number of functions, number of terms
// and six more numbers; then three exponents for each term; then one coefficient for each function
// and term.
const char* kSpeciesX = "A 1 1 1  1 1 1 1 1 1\n 1 0 0\n 1\n";

class SymFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeepSymmetry(saved_);
        saved_.Keep(program_folder);
        ResetSymmetryState();
        jsymop = 3;
        // The species counts start from zero, so counts found after a successful read were set by
        // that read.
        species_count = 0;
        species_per_pass = 0;
    }
    // Writes the text to a file in the test's own folder and reads it back. The path stays in
    // path_, because the expected messages name it.
    int Read(const std::string& text) {
        path_ = dir_.Write("test.sym", text);
        symmetry_file_name = path_;
        // With 57 the reader takes symmetry_file_name as a path as it stands.
        // BareNamesAreLookedForInTheSymFolder shows the difference from 56.
        point_group_choice = 57;
        return ReadSymFile();
    }
    // A group and its counts that a refused read must leave as they are.
    static void SetKnownGroup() {
        // The values are chosen to show a partial store. A successful read sets point_group_number
        // to 1, for example, so a 7 afterwards means it was not touched.
        symop_count = 5;
        parsed_symop_count = 5;
        species_count = 3;
        species_per_pass = 3;
        acentric_group = 1;
        point_group_number = 7;
    }
    // The counterpart of SetKnownGroup: the numbers in the two must be changed together.
    static void ExpectKnownGroup() {
        EXPECT_EQ(symop_count, 5);
        EXPECT_EQ(parsed_symop_count, 5);
        EXPECT_EQ(species_count, 3);
        EXPECT_EQ(species_per_pass, 3);
        EXPECT_EQ(acentric_group, 1);
        EXPECT_EQ(point_group_number, 7);
    }
    TempDir dir_;
    std::string path_;
    SavedGlobals saved_;
};

TEST_F(SymFileTest, CentrosymmetricFileAddsInvertedCopies) {
    ReportRecorder rec;
    // The header holds the name, the inversion flag and the counts of matrices and species. With
    // the flag at 0 both counts are for half of the group: 24 matrices give 48 operators, and one
    // counted species needs two records.
    std::string text = "Test 0 24 1\n";
    // 24 distinct matrices: the rotations of the cube.
    const auto ops = CloseGroup(PointGroupGenerators(31));
    // The header above promises 24 matrices, so another number would make the file malformed and
    // the rest of the test pointless.
    ASSERT_EQ(ops.size(), 24u);
    for (const auto& m : ops) {
        // The rotations of the cube hold only -1, 0 and 1, so the cast to int loses nothing and
        // the file gets whole numbers.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) text += " " + std::to_string(static_cast<int>(m[r][c]));
        text += "\n";
    }
    // Species 2 gets the codes 1, 2 and 3, which are x, y and z. Species 1 gets code 9 six times.
    text += " 2 1 2 2 2 3\n 1 9 1 9 1 9 1 9 1 9 1 9\n";
    text += "Ag 1 1 1  0 0 0 0 0 0\n 2 0 0\n 1\n";
    text += "Au 1 1 1  0 0 0 0 0 0\n 2 0 0\n 1\n";
    // Leftovers of a space group, set so that the checks after the read can show them being
    // cleared.
    std::strcpy(space_group_hm, "P_1");
    symop_text_count = 3;
    space_group_number = 14;
    ASSERT_EQ(Read(text), 1);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_STREQ(point_group_schoenflies, "Test");
    // parsed_symop_count holds the matrices given in the file; symop_count includes the inverted
    // copies as well.
    EXPECT_EQ(parsed_symop_count, 24);
    EXPECT_EQ(symop_count, 48);
    for (int i = 0; i < 24; ++i)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Operator i + 24 is the negative of operator i. The second half is checked in
                // symop_rotation too, since the reader has to fill both tables.
                EXPECT_EQ(cartesian_symop_matrices[i][r][c], ops[i][r][c]);
                EXPECT_EQ(cartesian_symop_matrices[i + 24][r][c], -ops[i][r][c]);
                EXPECT_EQ(symop_rotation[i + 24].m[r][c], -ops[i][r][c]);
            }
    // A point group read from a file has no translations, so each of the 48 columns has to be
    // zero. The first index is the axis.
    for (int i = 0; i < 48; ++i)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(symop_translation[a][i], 0.0);
    EXPECT_EQ(point_group_number, 1);
    EXPECT_STREQ(space_group_hm, "");
    EXPECT_STREQ(space_group_hall, "");
    EXPECT_STREQ(space_group_number_text, "");
    EXPECT_EQ(space_group_number, 0);
    EXPECT_EQ(symop_text_count, 0);
    EXPECT_EQ(species_count, 2);
    // The species of the second pass follow those of the first. With one species per pass, the u
    // species is number 2.
    EXPECT_EQ(species_table[2].name, "Au");
    std::string ir, raman;
    GetSpeciesActivity(ir, raman, 2);
    EXPECT_EQ(ir, "x, y, z");
    GetSpeciesActivity(ir, raman, 1);
    // Repeated pairs are not merged: six pairs with the same code give the same text six times.
    EXPECT_EQ(raman, "xx+yy+zz, xx+yy+zz, xx+yy+zz, xx+yy+zz, xx+yy+zz, xx+yy+zz");
}

// Something that escapes the read half way (here memory that runs out
// where the species records turn out short) is told once, with the file,
// and the group and counts stay as they were.
TEST_F(SymFileTest, WhatEscapesTheReadIsToldAndLeavesTheModelAlone) {
    // Flag 0 and a count of 2 call for four species records, but only three follow, so the reader
    // gets as far as its message about the species data.
    const std::string text = std::string("Cut 0 1 2\n") + Matrices(1) + kPairs +
                             "Ag 1 1 1 0 0 0 0 0 0\n 2 0 0\n 1\n"
                             "Bg 1 1 1 0 0 0 0 0 0\n 1 1 0\n 1\n"
                             "Au 1 1 1 0 0 0 0 0 0\n 1 0 0\n 1\n";
    OutOfMemoryAtMessage rec("Invalid species data");
    SetKnownGroup();
    // The file's first record is named "Ag". If records went into species_table as they were read,
    // this name would be gone after the failure.
    species_table[1].name = "A'";
    EXPECT_EQ(Read(text), 0);
    // The message about the short record is not part of the expected text: memory runs out at that
    // point, and only the report of that failure remains.
    EXPECT_EQ(rec.All(), "[Error] Reading " + path_ + " failed: not enough memory\n");
    ExpectKnownGroup();
    EXPECT_EQ(species_table[1].name, "A'");
}

// A refused file is told in one message, its reason, and leaves the group
// in use as it was.
TEST_F(SymFileTest, BrokenFilesAreReportedOnceAndLeaveTheModelAlone) {
    struct Case {
        const char* what;
        std::string text;
        // "@" marks the place of the file's path, which is known only after Read has written the
        // file.
        const char* message;
    } cases[] = {
        {"short header", "Name 1 4\n",
         "Error reading Cartesian symmetry file - line 1 of @: the header holds the group, the inversion flag (0 or 1) "
         "and two counts"},
        {"header count of two points", "Name 1 1.2.3 1\n",
         "Error reading Cartesian symmetry file - line 1 of @: field 3 \"1.2.3\" is not a whole number"},
        {"bad matrix", "Bad 1 2 1\n 1 0 0 0 1 0 0 0 1\n 1 0 x 0 1 0 0 0 1\n" + std::string(kPairs) + kSpeciesX,
         "Error reading Cartesian symmetry file - line 3 of @: field 3 \"x\" is not a number"},
        {"hexadecimal in a matrix", "Bad 1 1 1\n 1 0 0 0 0x10 0 0 0 1\n" + std::string(kPairs) + kSpeciesX,
         "Error reading Cartesian symmetry file - line 2 of @: field 5 \"0x10\" is not a number"},
        {"comma in a pair", "Bad 1 1 1\n" + Matrices(1) + " 1 1 1,5 2 1 3\n 1 1 1 2 1 3 1 4 1 5 1 6\n" + kSpeciesX,
         "Error reading Cartesian symmetry file - line 3 of @: field 3 \"1,5\" is not a whole number"},
        {"two points in a coefficient", "Bad 1 1 1\n" + Matrices(1) + kPairs + "A 1 1 1  1 1 1 1 1 1\n 1 0 0\n 1.2.3\n",
         "Error reading Cartesian symmetry file - line 7 of @: field 1 \"1.2.3\" is not a number"},
        {"control character in a species name", "Bad 1 1 1\n" + Matrices(1) + kPairs + "A\a 1 1 1  1 1 1 1 1 1\n 1 0 0\n 1\n",
         "Error reading Cartesian symmetry file - line 5 of @: field 1 \"A<BEL>\" holds a control character"},
        {"short pairs", "Bad 1 1 1\n" + Matrices(1) + " 1 1 1 2 1\n",
         "Error reading Cartesian symmetry file - line 3 of @: the file ends inside the block"},
        // A count lower than the species records that follow.
        {"more species than counted", "Few 1 1 1\n" + Matrices(1) + kPairs + kSpeciesX + kSpeciesX,
         "Invalid species data in .sym file - line 8 of @: more species records follow than the 1 counted"},
        {"centric with 97 matrices", "Big 0 97 1\n" + Matrices(97) + kPairs + kSpeciesX + kSpeciesX,
         "Too many symmetry matrices (97) in .sym file for a centrosymmetric group - at most 96"},
        {"17 species", "Many 1 1 17\n" + Matrices(1) + kPairs, "Invalid number of species (17) in .sym file - at most 16 in all"},
        {"9 species twice", "Many 0 1 9\n" + Matrices(1) + kPairs, "Invalid number of species (9) in .sym file - at most 16 in all"},
        // Counts whose doubling would overflow an int.
        {"absurd species count", "T 0 1 1500000000\n" + Matrices(1) + kPairs + kSpeciesX,
         "Invalid number of species (1500000000) in .sym file - at most 16 in all"},
        // More matrices than the tables hold: the first of them would be no group.
        {"200 matrices", "Big 1 200 1\n" + Matrices(200) + kPairs + kSpeciesX,
         "Invalid number of symmetry matrices (200) in .sym file - from 1 to 192"},
        {"largest matrix count", "T 1 2147483647 1\n" + Matrices(193) + kPairs + kSpeciesX,
         "Invalid number of symmetry matrices (2147483647) in .sym file - from 1 to 192"},
        {"no matrices", "None 1 0 1\n" + std::string(kPairs) + kSpeciesX,
         "Invalid number of symmetry matrices (0) in .sym file - from 1 to 192"},
        {"no species", "None 1 1 0\n" + Matrices(1) + kPairs, "Invalid number of species (0) in .sym file - at least 1"},
        // A species count larger than the records that follow.
        {"no species record whole", "Cut 1 1 1\n" + Matrices(1) + kPairs + "Broken 1\n",
         "Invalid species data in .sym file - line 5 of @: species record 1 of 1: the file ends inside the record"},
        {"the last of four species cut", std::string("Cut 0 1 2\n") + Matrices(1) + kPairs +
                                             "Ag 1 1 1 0 0 0 0 0 0\n 2 0 0\n 1\n"
                                             "Bg 1 1 1 0 0 0 0 0 0\n 1 1 0\n 1\n"
                                             "Au 1 1 1 0 0 0 0 0 0\n 1 0 0\n 1\n",
         "Invalid species data in .sym file - line 13 of @: species record 4 of 4: the file ends inside the record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A recorder for each case, so that rec.All() holds the messages of this case alone.
        ReportRecorder rec;
        // Set again for each case, so one that changed the group cannot affect the cases after it.
        SetKnownGroup();
        EXPECT_EQ(Read(c.text), 0);
        std::string message = c.message;
        // Replaces a single "@". Messages about a count outside its limits name no line and no
        // path, and pass through unchanged.
        if (message.find('@') != std::string::npos) message.replace(message.find('@'), 1, path_);
        // The whole text is compared, so a second message or a different reason fails the case.
        EXPECT_EQ(rec.All(), "[Error] " + message + "\n");
        ExpectKnownGroup();
    }
}

// A species record outside the limits of the record refuses the file,
// naming the record, its line and the limit; the group in use stays.
TEST_F(SymFileTest, SpeciesOutsideTheRecordLimitsAreRefused) {
    // Each bad record is the second of two.
    const struct {
        // Exponents are limited singly and in total. "11 0 0" exceeds 10, "0 0 0" has a total of
        // 0, and "-1 2 0" is refused for its negative entry although its total of 1 would do.
        const char* record;
        int line;
        const char* why;
    } bad[] = {
        {"B 1 1 1 0 0 0 0 0 0\n 11 0 0\n 1\n", 9, "term 1 has the exponents 11 0 0 (each 0 to 10, together 1 to 10)"},
        {"B 1 1 1 0 0 0 0 0 0\n 0 0 0\n 1\n", 9, "term 1 has the exponents 0 0 0 (each 0 to 10, together 1 to 10)"},
        {"B 1 1 1 0 0 0 0 0 0\n -1 2 0\n 1\n", 9, "term 1 has the exponents -1 2 0 (each 0 to 10, together 1 to 10)"},
        {"B 1 6 6 0 0 0 0 0 0\n 1 0 0 0 1 0 0 0 1 2 0 0 0 2 0 0 0 2\n 1 1 1 1 1 1\n 1 1 1 1 1 1\n 1 1 1 1 1 1\n"
         " 1 1 1 1 1 1\n 1 1 1 1 1 1\n 1 1 1 1 1 1\n",
         8, "the number of functions 6 is outside 1 to 5"},
        {"B 1 1 7 0 0 0 0 0 0\n 1 0 0 0 1 0 0 0 1 2 0 0 0 2 0 0 0 2 1 1 0\n 1 1 1 1 1 1 1\n", 8,
         "the number of terms 7 is outside 1 to 6"},
        {"Toolong8 1 1 1 0 0 0 0 0 0\n 1 0 0\n 1\n", 8, "the name \"Toolong8\" is longer than 7 characters"},
        {"B 1 2 1 0 0 0 0 0 0\n 1 0 0\n 1\n 1\n", 8, "the number of functions 2 is more than the number of terms 1"},
        {"B 6 1 1 0 0 0 0 0 0\n 1 0 0\n 1\n", 8, "the degeneracy 6 is outside 1 to 5"},
        {"B 2000000000 1 1 0 0 0 0 0 0\n 1 0 0\n 1\n", 8, "the degeneracy 2000000000 is outside 1 to 5"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.record);
        ReportRecorder rec;
        SetKnownGroup();
        // The header counts two species and sets the flag to 1, so there is no second pass and the
        // bad record is number 2 of 2.
        EXPECT_EQ(Read(std::string("Lim 1 1 2\n") + Matrices(1) + kPairs + kSpeciesX + b.record), 0);
        EXPECT_EQ(rec.All(), "[Error] Invalid species data in .sym file - line " + std::to_string(b.line) + " of " +
                                 path_ + ": species record 2 of 2: " + b.why + "\n");
        // A valid record has already been read by now, yet none of the counts may have changed.
        ExpectKnownGroup();
    }
}

TEST_F(SymFileTest, MissingFileAsksToBrowse) {
    ReportRecorder rec;
    // The answer has to be in place before the read, because the question is asked and answered
    // inside ReadSymFile.
    rec.Answer(wxCANCEL);
    // File only gives the path inside the test folder. Nothing is written there, so opening it has
    // to fail.
    symmetry_file_name = dir_.File("nothing.sym");
    point_group_choice = 57;
    EXPECT_EQ(ReadSymFile(), 0);
    // A fatal check, since entries[0] is read next.
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].text, "Error opening Cartesian symmetry file " + dir_.File("nothing.sym") +
                                       " - browse to find file?");
    EXPECT_EQ(rec.entries[0].caption, "");
    EXPECT_EQ(rec.entries[0].style, wxOK | wxCANCEL);

    // OK without a chooser (or with no choice) ends too.
    rec.Clear();
    rec.Answer(wxOK);
    // No browser has been set at this point in the test, so agreeing to browse yields no file and
    // the read fails as it does after Cancel.
    EXPECT_EQ(ReadSymFile(), 0);

    // A chosen file is read.
    static std::string chosen;
    chosen = dir_.Write("found.sym", std::string("Fnd 1 1 1\n") + Matrices(1) + kPairs + kSpeciesX);
    // The lambda can use chosen without a capture because the variable is static.
    SetSymFileBrowser([] { return chosen; });
    rec.Clear();
    rec.Answer(wxOK);
    EXPECT_EQ(ReadSymFile(), 1);
    EXPECT_STREQ(point_group_schoenflies, "Fnd");
    EXPECT_EQ(symmetry_file_name, dir_.File("nothing.sym"));   // not stored
    // The browser is not among the variables kept by the fixture, so it is taken out by hand.
    // Otherwise later tests could be handed this file.
    SetSymFileBrowser(nullptr);
}

TEST_F(SymFileTest, PathBeyondTheLimitIsRefusedAndBrowsingOffered) {
    ReportRecorder rec;
    // Answers the question to browse that the refused path leads to further down. The first read
    // must succeed without any question.
    rec.Answer(wxCANCEL);
    point_group_choice = 57;
    // A long path is read; one beyond the limit is refused unopened.
    std::string path = dir_.path();
    while (path.size() < 1000) path += "/long folder name";
    // Each step adds 17 characters, so a test folder shorter than 1000 gives a path of 1000 to
    // 1016. The length comes from nesting, which keeps the single folder names short.
    std::filesystem::create_directories(path);
    symmetry_file_name = path + "/c2v.sym";
    // Write takes a name relative to the test folder, so the folder and the slash after it are cut
    // off, hence the + 1.
    dir_.Write(symmetry_file_name.substr(dir_.path().size() + 1),
               std::string("Lng 1 1 1\n") + Matrices(1) + kPairs + kSpeciesX);
    EXPECT_EQ(ReadSymFile(), 1) << rec.All();
    EXPECT_TRUE(rec.entries.empty()) << rec.All();

    // The file name alone is longer than kMaxPathLength, so the path is over the limit wherever
    // the test folder lies.
    symmetry_file_name = dir_.File(std::string(kMaxPathLength, 'x') + ".sym");
    EXPECT_EQ(ReadSymFile(), 0);
    // Two messages are expected in this order: the refusal of the path and then the usual question
    // to browse.
    ASSERT_EQ(rec.entries.size(), 2u) << rec.All();
    // rfind with position 0 tests how the text begins. What follows the bracket is left open, as
    // it depends on the path.
    EXPECT_EQ(rec.entries[0].text.rfind("Cartesian symmetry file: the path is too long (", 0), 0u) << rec.All();
    EXPECT_EQ(rec.entries[1].text, "Error opening Cartesian symmetry file " + symmetry_file_name + " - browse to find file?");
}

TEST_F(SymFileTest, BareNamesAreLookedForInTheSymFolder) {
    ReportRecorder rec;
    const std::string saved = program_folder;
    // The program folder is pointed at the source tree's data folder, where the bare name has to
    // be found.
    program_folder = SourcePath("data");
    // A name without a folder. Whether it is found depends on point_group_choice alone: 56 finds
    // it, and 57 below takes the same text as a path and fails.
    symmetry_file_name = "C5v.sym";
    point_group_choice = 56;
    EXPECT_EQ(ReadSymFile(), 1);
    EXPECT_STREQ(point_group_schoenflies, "C5v");
    // The same text as a path is not found from here.
    point_group_choice = 57;
    rec.Answer(wxCANCEL);
    EXPECT_EQ(ReadSymFile(), 0);
    EXPECT_TRUE(rec.Saw("Error opening Cartesian symmetry file"));
    program_folder = saved;
}

// ---------------------------------------------------------------------------
// The files of the SYM folder
// ---------------------------------------------------------------------------

struct ShippedGroup {
    // Used twice: with ".sym" added it is the file to read, and as it stands it is the group name
    // the file must give.
    const char* file;
    // The number of operators with inverted copies included, compared with symop_count and with
    // the sum over the species.
    int order;
    const char* ir;      // IR-active species (independent character tables)
    const char* raman;   // Raman-active species
};

// The species names must be spelled exactly as in the files, since whole names are compared. Civ
// and Dih have finite orders here, 16 and 32, the same as C8v and D8h.
const ShippedGroup kShipped[] = {
    {"D4d", 16, "B2 E1", "A1 E2 E3"},
    {"C5", 5, "A E1", "A E1 E2"},
    {"C5v", 10, "A1 E1", "A1 E1 E2"},
    {"C5h", 10, "A\" E1'", "A' E1\" E2'"},
    {"D5", 10, "A2 E1", "A1 E1 E2"},
    {"D5h", 20, "A2\" E1'", "A1' E1\" E2'"},
    {"D5d", 20, "A2u E1u", "A1g E1g E2g"},
    {"D6d", 24, "B2 E1", "A1 E2 E5"},
    {"C7", 7, "A E1", "A E1 E2"},
    {"C7v", 14, "A1 E1", "A1 E1 E2"},
    {"C7h", 14, "A\" E1'", "A' E1\" E2'"},
    {"D7", 14, "A2 E1", "A1 E1 E2"},
    {"D7h", 28, "A2\" E1'", "A1' E1\" E2'"},
    {"D7d", 28, "A2u E1u", "A1g E1g E2g"},
    {"C8", 8, "A E1", "A E1 E2"},
    {"C8v", 16, "A1 E1", "A1 E1 E2"},
    {"C8h", 16, "Au E1u", "Ag E1g E2g"},
    {"D8", 16, "A2 E1", "A1 E1 E2"},
    {"D8h", 32, "A2u E1u", "A1g E1g E2g"},
    {"D8d", 32, "B2 E1", "A1 E2 E7"},
    {"S8", 8, "B E1", "A E2 E3"},
    {"I", 60, "T1", "A H"},
    {"Ih", 120, "T1u", "Ag Hg"},
    {"Civ", 16, "Sig+ Pi", "Sig+ Pi Delta"},
    {"Dih", 32, "Sig+u Pi_u", "Sig+g Pi_g Delta_g"},
};

// Each file passes through three stages: its matrices must form a group, its species must fit the
// order and the character table, and the coordinates built from both must add up for a real model.
// The later stages rest on the earlier ones, so a failed read or a wrong order ends the test.
TEST_F(SymFileTest, ShippedFilesDescribeTheirGroups) {
    const std::string saved = program_folder;
    program_folder = SourcePath("data");
    for (const ShippedGroup& g : kShipped) {
        SCOPED_TRACE(g.file);
        ReportRecorder rec;
        symmetry_file_name = std::string(g.file) + ".sym";
        // 30, like 56, has the bare name looked up in the SYM folder.
        point_group_choice = 30;
        ASSERT_EQ(ReadSymFile(), 1);
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        EXPECT_STREQ(point_group_schoenflies, g.file);
        ASSERT_EQ(symop_count, g.order);

        // Orthogonal, distinct and closed under products.
        std::vector<Mat3> ops(symop_count);
        for (int i = 0; i < symop_count; ++i)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) ops[i][r][c] = cartesian_symop_matrices[i][r][c];
        // Returns the index of the first operator whose nine entries differ from m by less than
        // 1e-9 in total, or -1 if there is none. The tolerance allows for rounding in the
        // products.
        auto find = [&](const Mat3& m) {
            for (int i = 0; i < symop_count; ++i) {
                double d = 0;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) d += std::fabs(ops[i][r][c] - m[r][c]);
                if (d < 1e-9) return i;
            }
            return -1;
        };
        for (int i = 0; i < symop_count; ++i) {
            Mat3 t{};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) t[r][c] = ops[i][c][r];
            // A matrix times its transpose is the identity exactly when the matrix is orthogonal.
            const Mat3 p = gen::Mul(ops[i], t);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[r][c], r == c ? 1.0 : 0.0, 1e-12);
            // The search returns the first match, so a result other than i means that an earlier
            // operator is the same matrix.
            EXPECT_EQ(find(ops[i]), i);
            // All ordered pairs are tried, 14400 of them for Ih. A finite set of invertible
            // matrices closed under products is a group, so the identity and the inverses need no
            // checks of their own.
            for (int j = 0; j < symop_count; ++j) ASSERT_GE(find(gen::Mul(ops[i], ops[j])), 0);
        }

        // Sum of squared dimensions: a species of degeneracy 1 with two
        // functions is a pair of complex conjugate species.
        int sum = 0;
        for (int k = 1; k <= species_count; ++k) {
            const SpeciesRecord& s = species_table[k];
            // The pair counts as 1 + 1, not as 2 squared. C5 has A and two such pairs: 1 + 2 + 2 =
            // 5.
            sum += (s.degeneracy == 1 && s.function_count == 2) ? 2 : s.degeneracy * s.degeneracy;
        }
        EXPECT_EQ(sum, g.order);

        // Activities against the character table.
        const auto ir = Words(g.ir), raman = Words(g.raman);
        for (int k = 1; k <= species_count; ++k) {
            // Names from a file are compared without trimming, whereas those of the built-in table
            // carry padding.
            const std::string& name = species_table[k].name;
            std::string ir_text, raman_text;
            GetSpeciesActivity(ir_text, raman_text, k);
            EXPECT_EQ(!ir_text.empty(), std::count(ir.begin(), ir.end(), name) > 0) << name;
            EXPECT_EQ(!raman_text.empty(), std::count(raman.begin(), raman.end(), name) > 0) << name;
        }

        // A molecule of two general orbits and a centre atom: all species
        // together hold its 3N - 6 internal motions.
        std::vector<Mat3> half(ops.begin(), ops.begin() + parsed_symop_count);
        std::vector<Mat3> keep(ops);   // PlaceModel rewrites the matrices it is given
        // Only the matrices given in the file are passed, with a flag that tells whether inversion
        // has to be added. The atom at the origin stays single, and each of the other two becomes
        // a general orbit.
        PlaceModel(half, acentric_group == 0, {{0, 0, 0}, {0.71, 0.33, 0.52}, {-0.2, 0.9, 0.41}});
        // One atom for each operator in both orbits, and the centre: 21 atoms for C5v, 241 for Ih.
        ASSERT_EQ(primary_atom_count, 2 * g.order + 1);
        hexagonal_point_group = 1;

        // Representations multiply like the group (the icosahedral T2 and G
        // give only their first partner in full: their first column counts).
        parity_pass = 0;
        for (int k = 1; k <= species_per_pass; ++k) {
            // RepresentationDefect takes no arguments, so the species is chosen through these
            // globals. In the first pass the two indices are equal.
            current_species = k;
            species_loop_index = k;
            const std::string& name = species_table[k].name;
            if (std::string(g.file)[0] == 'I' && (name[0] == 'G' || name.rfind("T2", 0) == 0)) continue;
            EXPECT_LT(RepresentationDefect(), 2e-4) << name;
        }

        int total = 0;
        // One pass for an acentric group and two for a centric one. This covers the u species,
        // which the loop above leaves out.
        for (int pass = 0; pass <= (acentric_group ? 0 : 1); ++pass) {
            parity_pass = pass;
            for (int k = 1; k <= species_per_pass; ++k) {
                // current_species counts through both passes, while species_loop_index starts
                // again in each. With five species per pass, k = 2 of the second pass gives 7 and
                // 2.
                current_species = pass * species_per_pass + k;
                species_loop_index = k;
                BuildSymmetryCoordinates();
                // A coordinate of a species stands for as many motions as the species is
                // degenerate, so the number is weighted before it is added.
                total += species_coordinate_count * species_table[current_species].degeneracy;
            }
        }
        // C5v has 21 atoms and so 3 x 21 - 6 = 57 motions. Its species A1, A2, E1 and E2 give 6 +
        // 5 + 2 x 11 + 2 x 12 = 57.
        EXPECT_EQ(total, 3 * primary_atom_count - 6);
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
    }
    program_folder = saved;
}

}  // namespace
