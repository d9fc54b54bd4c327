// What the symmetry dialogs share without a display: the buttons of the
// point-group table, the representative space group of each
// crystallographic point group (its point group checked with spglib), the
// no-symmetry state and the settings list of HALL.DAT.
#include "no_symmetry_expect.h"

#include "base/app_globals.h"
#include "base/help_client.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "symmetry/hall_dat.h"
#include "symmetry/spacegroup_table.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <string>
#include <vector>

#ifdef QUELTAN_HAVE_SPGLIB
#include <spglib.h>
#endif

namespace {

// The program's numbering of the point groups.
const char* const kPointGroupNames[33] = {"",    "C1",  "Ci",  "Cs",  "C2",  "C3",  "C4",  "C6",  "D2",  "D3",  "D4",
                                          "D6",  "C2v", "C3v", "C4v", "C6v", "C2h", "C3h", "C4h", "C6h", "D2h", "D3h",
                                          "D4h", "D6h", "D2d", "D3d", "S4",  "S6",  "T",   "Th",  "Td",  "O",   "Oh"};

struct SymmetryOptions : ::testing::Test {
    void SetUp() override
    {
        KeepSymmetry(saved_);
        saved_.Keep(no_translation_a, no_translation_b, no_translation_c, program_folder);
        ResetSymmetryState();
        // A molecule: no cell to check the group against.
        no_translation_a = no_translation_b = no_translation_c = 1;
        program_folder = ProgramDir();
    }
    SavedGlobals saved_;
};

} // namespace

TEST_F(SymmetryOptions, ButtonsNameTheCrystallographicGroupsByNumberAndTheOthersByFile)
{
    // Column by column as the dialog shows them, with the point-group number
    // of the 32 crystallographic groups.
    const struct {
        const char* label;
        int group;
    } buttons[kPointGroupButtonCount] = {
        {"C1", 1},  {"Ci", 2},  {"Cs", 3},  {"C2", 4},  {"C2v", 12}, {"C2h", 16}, {"D2", 8},  {"D2h", 20},
        {"D2d", 24}, {"C3", 5},  {"C3v", 13}, {"C3h", 17}, {"D3", 9},  {"D3h", 21}, {"D3d", 25}, {"C4", 6},
        {"C4v", 14}, {"C4h", 18}, {"D4", 10}, {"D4h", 22}, {"D4d", 0}, {"S4", 26}, {"C5", 0},   {"C5v", 0},
        {"C5h", 0}, {"D5", 0},  {"D5h", 0}, {"D5d", 0}, {"C6", 7},  {"C6v", 15}, {"C6h", 19}, {"D6", 11},
        {"D6h", 23}, {"D6d", 0}, {"S6", 27}, {"C7", 0},  {"C7v", 0}, {"C7h", 0},  {"D7", 0},  {"D7h", 0},
        {"D7d", 0}, {"C8", 0},  {"C8v", 0}, {"C8h", 0}, {"D8", 0},  {"D8h", 0},  {"D8d", 0}, {"S8", 0},
        {"T", 28},  {"Th", 29}, {"Td", 30}, {"O", 31},  {"Oh", 32}, {"I", 0},    {"Ih", 0},  {"Non-centric", 0},
        {"Centric", 0}, {"Read .sym file :  ", 0},
    };
    int crystallographic = 0;
    for (int choice = 0; choice < kPointGroupButtonCount; ++choice) {
        SCOPED_TRACE(buttons[choice].label);
        EXPECT_STREQ(PointGroupButtonLabel(choice), buttons[choice].label);
        EXPECT_EQ(PointGroupOfChoice(choice), buttons[choice].group);
        const std::string file = SymFileOfChoice(choice);
        if (buttons[choice].group > 0 || choice == kReadSymFileChoice) {
            EXPECT_EQ(file, "");
            crystallographic += buttons[choice].group > 0;
            continue;
        }
        std::string expected = choice == 55 ? "Civ.sym" : choice == 56 ? "Dih.sym" : buttons[choice].label + std::string(".sym");
        EXPECT_EQ(file, expected);
        EXPECT_TRUE(wxFileName::FileExists(ProgramDir() + "/SYM/" + file)) << file;
    }
    EXPECT_EQ(crystallographic, 32);
    EXPECT_STREQ(PointGroupButtonLabel(-1), "");
    EXPECT_EQ(PointGroupOfChoice(58), 0);
}

#ifdef QUELTAN_HAVE_SPGLIB
// Each of the 32 rows builds its representative space group, whose point
// group (as spglib classifies the Hall symbol that was built) is the row's.
TEST_F(SymmetryOptions, EveryRepresentativeGroupIsBuiltWithThePointGroupOfItsRow)
{
    const struct {
        const char* schoenflies;  // the row as stored
        int space_group;
    } rows[33] = {{"", 0},       {"C1", 1},     {"Ci", 2},     {"C2", 3},     {"Cs", 6},     {"C2h", 10},
                  {"C2v", 25},   {"D2", 16},    {"D2h", 47},   {"C3", 143},   {"C3I", 147},  {"D3", 149},
                  {"C3v", 157},  {"D3d", 162},  {"C4", 75},    {"S4", 81},    {"C4h", 83},   {"D4", 89},
                  {"C4v", 99},   {"D2d", 111},  {"D4h", 123},  {"C6", 168},   {"C3h", 174},  {"C6h", 175},
                  {"D6", 177},   {"C6v", 183},  {"D3h", 187},  {"D6h", 191},  {"T", 195},    {"Th", 200},
                  {"O", 207},    {"Td", 215},   {"Oh", 221}};
    for (int row = 1; row <= 32; ++row) {
        SCOPED_TRACE(rows[row].schoenflies);
        ReportRecorder rec;
        selected_point_group = row;
        symops_parsed = 1;
        AssignPointGroupFromTable();
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        EXPECT_STREQ(point_group_schoenflies, rows[row].schoenflies);
        EXPECT_EQ(space_group_number, rows[row].space_group);
        EXPECT_EQ(symops_parsed, 0);
        ASSERT_GE(point_group_number, 1);
        EXPECT_EQ(RepresentativeRow(point_group_number), row);
        std::string theirs;
        std::string hall = StateText(space_group_hall, sizeof space_group_hall);
        hall.erase(0, hall.find_first_not_of(' '));
        for (int h = 1; h <= kSpaceGroupSettingCount; ++h) {
            SpglibSpacegroupType type = spg_get_spacegroup_type(h);
            if (hall == type.hall_symbol) theirs = type.pointgroup_schoenflies;
        }
        std::string ours = kPointGroupNames[point_group_number];
        EXPECT_EQ(ours == "S6" ? "C3i" : ours, theirs) << hall;
    }
}
#endif

TEST_F(SymmetryOptions, MonoclinicRowsBuildFromNumberTextsAndS6IsStoredAsC3I)
{
    ReportRecorder rec;
    selected_point_group = 3;  // C2: the twofold axis along c
    AssignPointGroupFromTable();
    EXPECT_STREQ(space_group_number_text, "3:c");
    EXPECT_STREQ(space_group_hall, " P 2");
    selected_point_group = 4;  // Cs: the default setting of 6 under convention "I"
    AssignPointGroupFromTable();
    EXPECT_STREQ(space_group_number_text, "6:c");
    EXPECT_STREQ(point_group_hm, "m");
    selected_point_group = 10;
    AssignPointGroupFromTable();
    EXPECT_STREQ(point_group_schoenflies, "C3I");
    EXPECT_STREQ(point_group_hm, "B3");
    EXPECT_EQ(space_group_number, 147);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

TEST_F(SymmetryOptions, NoSymmetryIsP1AndKeepsTheSpaceGroupNumberAndHallSymbol)
{
    space_group_number = 14;
    std::snprintf(space_group_number_text, sizeof space_group_number_text, "14:b1");
    std::snprintf(space_group_hall, sizeof space_group_hall, "-P 2ybc");
    std::snprintf(space_group_hm, sizeof space_group_hm, "P_1_21/c_1");
    lattice_centring = 4;
    acentric_group = 0;
    symop_text_count = 4;
    symops_parsed = 1;
    point_group_number = 16;
    ApplyNoSymmetryState();
    ExpectNoSymmetryOverP21c();
    EXPECT_EQ(shown_symmetry_option, 5);
}

TEST_F(SymmetryOptions, HallDatListsEverySettingAndSplitsItsColumns)
{
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadHallDat(lines));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kSpaceGroupSettingCount));
    EXPECT_EQ(FindHallDatLine(lines, "14:b1"), FindHallDatLine(lines, "14"));
    const int line = FindHallDatLine(lines, "14:b1");
    ASSERT_GE(line, 0);
    HallDatFields fields = SplitHallDatLine(lines[line]);
    EXPECT_EQ(fields.number, "14:b1");
    EXPECT_EQ(fields.hm, "P 1 21/c 1");
    EXPECT_EQ(fields.hall, "-P 2ybc");
    EXPECT_EQ(FindHallDatLine(lines, ""), -1);
    EXPECT_EQ(FindHallDatLine(lines, "231"), -1);
    // Every line names its own setting.
    for (int i = 0; i < kSpaceGroupSettingCount; ++i) {
        const SpaceGroupSetting& e = kSpaceGroupSettings[i];
        fields = SplitHallDatLine(lines[i]);
        EXPECT_EQ(fields.number, std::to_string(e.number) + (e.code[0] ? std::string(":") + e.code : ""));
        std::string hall = e.hall;
        EXPECT_EQ(fields.hall, hall.substr(hall.find_first_not_of(' ')));
    }

    // Short lines read as blanks.
    fields = SplitHallDatLine("   7:b1       P 1 c");
    EXPECT_EQ(fields.number, "7:b1");
    EXPECT_EQ(fields.hm, "P 1 c");
    EXPECT_EQ(fields.hall, "");
    fields = SplitHallDatLine("  ");
    EXPECT_EQ(fields.number + fields.hm + fields.hall, "");
}

TEST_F(SymmetryOptions, MissingHallDatIsReported)
{
    TempDir empty;
    program_folder = empty.path();
    ReportRecorder rec;
    std::vector<std::string> lines = {"stale"};
    EXPECT_FALSE(ReadHallDat(lines));
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].text, "Unable to find or open HALL.DAT file " + empty.File("HALL.DAT"));
    EXPECT_EQ(rec.entries[0].caption, "Error");
}

// A line is read whole, however long: what stands past its columns is no
// line of its own.
TEST_F(SymmetryOptions, HallDatLinesAreReadWhole)
{
    TempDir folder;
    program_folder = folder.path();
    folder.Write("HALL.DAT", "   1          P 1            P 1" + std::string(200, ' ') + "   2 remark\n"
                             "   2          P -1          -P 1\n");
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadHallDat(lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(FindHallDatLine(lines, "2"), 1);
    EXPECT_EQ(SplitHallDatLine(lines[0]).hall, "P 1");
}

// The help pages of the four dialogs are in the help book beside the program.
TEST(SymmetryHelpPages, EveryDialogPageIsInTheBook)
{
    const std::string book = ReadWholeFile(ProgramDir() + "/html/Queltan.hhp");
    const std::string contents = ReadWholeFile(ProgramDir() + "/html/Queltan.hhc");
    for (const char* key : {"HIDD_INPUT1_SYMMETRY", "HIDD_INPUT1_SYMSPACE", "HIDD_INPUT1_SYMPOINTS",
                            "HIDD_INPUT1_SYMCUSTOM"}) {
        const std::string page = HelpPageFromKey(key);
        EXPECT_TRUE(wxFileName::FileExists(ProgramDir() + "/html/" + page)) << page;
        EXPECT_NE(book.find("\n" + page + "\n"), std::string::npos) << page;
        EXPECT_NE(contents.find("\"" + page + "\""), std::string::npos) << page;
    }
}
