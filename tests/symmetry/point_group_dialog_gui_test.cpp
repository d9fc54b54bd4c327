// The point-group dialog over all its buttons: the button it opens at, the
// crystallographic groups with their representative space groups, the
// groups read from SYM/, a .sym file read by its path, and Browse.
#include "symmetry_fixture.h"

#include "support/foreign_folders.h"
#include "symmetry/operators.h"
#include "symmetry/point_group_dialog.h"
#include "symmetry/species.h"
#include "symmetry_snapshot.h"

#include <wx/filedlg.h>
#include <wx/radiobut.h>

#include <cmath>

namespace {

const char* const kTitle = "Symmetry - Point Group from Table";

// The program's numbering of the point groups.
const char* const kGroupNames[33] = {"",    "C1",  "Ci",  "Cs",  "C2",  "C3",  "C4",  "C6",  "D2",  "D3",  "D4",
                                     "D6",  "C2v", "C3v", "C4v", "C6v", "C2h", "C3h", "C4h", "C6h", "D2h", "D3h",
                                     "D4h", "D6h", "D2d", "D3d", "S4",  "S6",  "T",   "Th",  "Td",  "O",   "Oh"};

int GroupNumber(const std::string& label)
{
    for (int n = 1; n <= 32; ++n)
        if (label == kGroupNames[n])
            return n;
    return 0;
}

// The button that is selected (-1 when none).
int SelectedChoice(wxWindow* d)
{
    int selected = -1;
    for (int c = 0; c < kPointGroupButtonCount; ++c)
        if (wxDynamicCast(d->FindWindow(ID_POINT_FIRST_BUTTON + c), wxRadioButton)->GetValue()) {
            EXPECT_EQ(selected, -1) << "two buttons selected";
            selected = c;
        }
    return selected;
}

class PointGroupDialog : public SymmetryDialogTest {
protected:
    bool Run()
    {
        Csympt dialog;
        return dialog.Run(nullptr);
    }
    // OK on the button of choice.
    bool Choose(int choice)
    {
        ModalScript script(&rec_);
        script.On(kTitle, [choice](wxDialog& d) {
            ClickRadioButton(&d, ID_POINT_FIRST_BUTTON + choice);
            EXPECT_EQ(SelectedChoice(&d), choice);
            ClickButton(&d, wxID_OK);
        });
        return Run();
    }
};

} // namespace

TEST_F(PointGroupDialog, OpensAtTheStoredChoice)
{
    symmetry_file_name = "/data/groups/my.sym";
    const struct {
        int stored;
        int selected;
    } cases[] = {{12, 12}, {57, 57}, {-1, 0}, {58, 0}, {34, 34}};
    for (const auto& c : cases) {
        point_group_choice = c.stored;
        ModalScript script(&rec_);
        std::string page;
        script.On(kTitle, [&](wxDialog& d) {
            page = static_cast<Csympt&>(d).HelpPage();
            EXPECT_EQ(SelectedChoice(&d), c.selected) << c.stored;
            EXPECT_EQ(ControlText(&d, ID_POINT_FILE), "/data/groups/my.sym");
            if (c.stored == 12) {
                EXPECT_EQ(ControlText(&d, ID_POINT_FIRST_BUTTON + 12), "D3");
                Shoot(d, "point_group_dialog");
            }
            ClickButton(&d, wxID_CANCEL);
        });
        EXPECT_FALSE(Run());
        EXPECT_EQ(page, "hidd_input1_sympoints.htm");
        EXPECT_EQ(point_group_choice, c.stored) << "Cancel stores nothing";
        EXPECT_EQ(jsymop, 0);
    }
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(PointGroupDialog, CrystallographicGroupsBuildTheirRepresentativeSpaceGroup)
{
    // The representative space group of each point group.
    const struct {
        const char* group;
        int space_group;
        const char* stored_as;
    } representatives[] = {
        {"C1", 1, "C1"},     {"Ci", 2, "Ci"},     {"C2", 3, "C2"},     {"Cs", 6, "Cs"},     {"C2h", 10, "C2h"},
        {"C2v", 25, "C2v"},  {"D2", 16, "D2"},    {"D2h", 47, "D2h"},  {"C3", 143, "C3"},   {"S6", 147, "C3I"},
        {"D3", 149, "D3"},   {"C3v", 157, "C3v"}, {"D3d", 162, "D3d"}, {"C4", 75, "C4"},    {"S4", 81, "S4"},
        {"C4h", 83, "C4h"},  {"D4", 89, "D4"},    {"C4v", 99, "C4v"},  {"D2d", 111, "D2d"}, {"D4h", 123, "D4h"},
        {"C6", 168, "C6"},   {"C3h", 174, "C3h"}, {"C6h", 175, "C6h"}, {"D6", 177, "D6"},   {"C6v", 183, "C6v"},
        {"D3h", 187, "D3h"}, {"D6h", 191, "D6h"}, {"T", 195, "T"},     {"Th", 200, "Th"},   {"O", 207, "O"},
        {"Td", 215, "Td"},   {"Oh", 221, "Oh"},
    };
    int seen = 0;
    for (int choice = 0; choice < kPointGroupButtonCount; ++choice) {
        const std::string label = PointGroupButtonLabel(choice);
        const int group = GroupNumber(label);
        if (group == 0)
            continue;
        SCOPED_TRACE(label);
        ++seen;
        jsymop = 0;
        point_group_number = 0;
        ASSERT_TRUE(Choose(choice));
        EXPECT_EQ(jsymop, 2);
        EXPECT_EQ(shown_symmetry_option, 2);
        EXPECT_EQ(point_group_choice, choice);
        // The point group of the group actually built.
        EXPECT_EQ(point_group_number, group);
        for (const auto& r : representatives)
            if (label == r.group) {
                EXPECT_EQ(space_group_number, r.space_group);
                EXPECT_STREQ(point_group_schoenflies, r.stored_as);
            }
        EXPECT_EQ(symops_parsed, 0);
        if (label == "C2") {
            EXPECT_STREQ(space_group_hall, " P 2");  // built from "3:c"
        }
    }
    EXPECT_EQ(seen, 32);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(PointGroupDialog, OtherGroupsReadTheirFileFromTheSymFolder)
{
    int seen = 0;
    for (int choice = 0; choice < kReadSymFileChoice; ++choice) {
        const std::string label = PointGroupButtonLabel(choice);
        if (GroupNumber(label) != 0)
            continue;
        SCOPED_TRACE(label);
        ++seen;
        jsymop = 1;
        species_per_pass = 0;
        ASSERT_TRUE(Choose(choice));
        const std::string file = label == "Non-centric" ? "Civ.sym" : label == "Centric" ? "Dih.sym" : label + ".sym";
        EXPECT_EQ(symmetry_file_name, file);
        EXPECT_EQ(jsymop, 3);
        EXPECT_EQ(shown_symmetry_option, 3);
        EXPECT_EQ(point_group_choice, choice);
        EXPECT_EQ(point_group_number, 1);
        EXPECT_GT(species_per_pass, 0) << "the file was read";
    }
    EXPECT_EQ(seen, 25);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

// No file read: the option and the choice stay those of the group in use.
TEST_F(PointGroupDialog, ReadSymFileWithAnEmptyFieldOffersToBrowse)
{
    jsymop = 2;
    point_group_choice = 4;
    rec_.Answer(wxCANCEL);
    EXPECT_FALSE(Choose(kReadSymFileChoice));
    EXPECT_EQ(rec_.All(), "[] Error opening Cartesian symmetry file - browse to find file?\n");
    EXPECT_EQ(jsymop, 2);
    EXPECT_EQ(point_group_choice, 4);
}

// A .sym file that is refused, typed or browsed to, leaves the group in use
// and the dialog's choice as they were, with its one message; Cancel and OK
// after it keep that group.
TEST_F(PointGroupDialog, ARefusedSymFileChangesNothing)
{
    TempDir dir;
    const std::string refused =
        dir.Write("refused.sym", "T 0 1 1500000000\n 1 0 0 0 1 0 0 0 1\n 1 1 1 2 1 3\n 1 1 1 2 1 3 1 4 1 5 1 6\n");
    const std::string message = "[Error] Invalid number of species (1500000000) in .sym file - at most 16 in all\n";
    // The group in use: C2v from the table.
    ASSERT_TRUE(Choose(4));
    ASSERT_EQ(jsymop, 2);
    const int operators = symop_count, species = species_count;
    const std::string file = symmetry_file_name = "/data/groups/good.sym";
    const auto expect_c2v_kept = [&] {
        EXPECT_EQ(jsymop, 2);
        EXPECT_EQ(point_group_choice, 4);
        EXPECT_EQ(point_group_number, 12);
        EXPECT_EQ(symmetry_file_name, file);
        EXPECT_EQ(symop_count, operators);
        EXPECT_EQ(species_count, species);
    };

    // Typed, then OK.
    rec_.Clear();
    {
        ModalScript script(&rec_);
        script.On(kTitle, [&](wxDialog& d) {
            SetFieldText(&d, ID_POINT_FILE, refused);
            ClickRadioButton(&d, ID_POINT_FIRST_BUTTON + kReadSymFileChoice);
            ClickButton(&d, wxID_OK);
        });
        EXPECT_FALSE(Run());
    }
    EXPECT_EQ(rec_.All(), message);
    expect_c2v_kept();

    // Browsed to, then Cancel or OK.
    for (const int end : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(end);
        rec_.Clear();
        ModalScript script(&rec_);
        script.On(kTitle, [&](wxDialog& d) {
            ClickButton(&d, ID_POINT_BROWSE);
            EXPECT_EQ(SelectedChoice(&d), 4);
            EXPECT_EQ(ControlText(&d, ID_POINT_FILE), file);
            ClickButton(&d, end);
        });
        script.Answer("Read a Symmetry File", wxID_OK, GivePath(refused));
        EXPECT_EQ(Run(), end == wxID_OK);
        EXPECT_EQ(rec_.All(), message);
        expect_c2v_kept();
    }
}

TEST_F(PointGroupDialog, BrowseReadsTheChosenFileByItsPathAtOnce)
{
    TempDir dir;
    const std::string path = dir.Write("my group.sym", ReadWholeFile(ProgramDir() + "/SYM/C5v.sym"));
    // With the file button, a group of SYM/ (C5) or a crystallographic one
    // (C2v) selected: the chosen file is read by its path.
    for (int selected : {kReadSymFileChoice, 22, 4}) {
        SCOPED_TRACE(selected);
        jsymop = 1;
        point_group_choice = selected;
        symmetry_file_name.clear();
        species_per_pass = 0;
        point_group_schoenflies[0] = '\0';
        ModalScript script(&rec_);
        script.On(kTitle, [&](wxDialog& d) {
            ClickButton(&d, ID_POINT_BROWSE);
            // Read before the dialog closes.
            EXPECT_GT(species_per_pass, 0);
            EXPECT_STREQ(point_group_schoenflies, "C5v");
            EXPECT_EQ(SelectedChoice(&d), kReadSymFileChoice);
            EXPECT_EQ(ControlText(&d, ID_POINT_FILE), path);
            ClickButton(&d, wxID_CANCEL);
        });
        script.Answer("Read a Symmetry File", wxID_OK, [&](wxDialog& d) {
            auto* chooser = wxDynamicCast(&d, wxFileDialog);
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->GetWildcard(), "Symmetry Files (*.sym)|*.sym;*.SYM|All files (*.*)|*");
            GivePath(path)(d);
        });
        EXPECT_FALSE(Run());
        // Cancel keeps the file read and the option as it was.
        EXPECT_EQ(jsymop, 1);
        EXPECT_EQ(symmetry_file_name, path);
        EXPECT_EQ(point_group_choice, kReadSymFileChoice);
        EXPECT_GT(species_per_pass, 0);
        EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    }

    // Browse, then Cancel in the file dialog: nothing happens.
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        ClickButton(&d, ID_POINT_BROWSE);
        EXPECT_EQ(SelectedChoice(&d), 4);
        ClickButton(&d, wxID_CANCEL);
    });
    script.Answer("Read a Symmetry File", wxID_CANCEL);
    point_group_choice = 4;
    EXPECT_FALSE(Run());
    EXPECT_EQ(point_group_choice, 4);
}

class SymFileNames : public PointGroupDialog, public ::testing::WithParamInterface<ForeignFolder> {};

// The file's name is the system's: the field shows the stored name as the
// file system names it, and OK on the file button reads the file of a name
// typed there.
TEST_P(SymFileNames, TheFieldShowsTheStoredNameAndOkReadsATypedOne)
{
    TempDir dir;
    const std::string folder = MakeFolder(dir.path(), GetParam().folder);
    symmetry_file_name = folder + "/stored.sym";
    const std::string typed =
        dir.Write(std::string(GetParam().folder) + "/typed.sym", ReadWholeFile(ProgramDir() + "/SYM/C5v.sym"));
    point_group_schoenflies[0] = '\0';
    species_per_pass = 0;
    std::string shown;
    ModalScript script(&rec_);
    script.On(kTitle, [&](wxDialog& d) {
        shown = ShownFileName(&d, ID_POINT_FILE);
        TypeFileName(&d, ID_POINT_FILE, typed);
        ClickRadioButton(&d, ID_POINT_FIRST_BUTTON + kReadSymFileChoice);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(shown, folder + "/stored.sym");
    EXPECT_EQ(symmetry_file_name, typed);
    EXPECT_STREQ(point_group_schoenflies, "C5v");
    EXPECT_GT(species_per_pass, 0);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

INSTANTIATE_TEST_SUITE_P(Names, SymFileNames, ::testing::ValuesIn(kForeignFolders), ForeignFolderCaseName);

// A crystallographic group whose representative space group would close
// no cell is refused: the group in use stays whole, with its option and
// button.
TEST_F(PointGroupDialog, AGroupThatWouldMakeNoCellLeavesTheGroupInUse)
{
    SavedGlobals saved;
    ASSERT_TRUE(UseRockSaltGroup(saved)) << rec_.All();
    shown_symmetry_option = 2;
    const double degree = std::acos(-1.0) / 180.0;
    point_group_choice = 0;
    // C2h is built as 10:c (c unique), which takes beta 150 onto gamma.
    cell_alpha = 70 * degree;
    cell_beta = 150 * degree;
    crystal_system = 1;
    ASSERT_TRUE(ParseSymmetryOperators()) << rec_.All();
    const std::string before = SymmetrySnapshot();
    rec_.Clear();
    int c2h = -1;
    for (int c = 0; c < kPointGroupButtonCount; ++c)
        if (std::string(PointGroupButtonLabel(c)) == "C2h")
            c2h = c;
    ASSERT_GE(c2h, 0);
    EXPECT_FALSE(Choose(c2h));
    EXPECT_EQ(rec_.All(), "[Error] Cell angles alpha = 70, beta = 150, gamma = 90 give no real cell in space group "
                          "10:c, which needs alpha = beta = 90 and gamma = 150\n"
                          "[Error] Point-group assignment failed\n");
    // The texts are parsed again before their next use, as after any choice.
    EXPECT_EQ(symops_parsed, 0);
    symops_parsed = 1;
    EXPECT_EQ(SymmetrySnapshot(), before);
    EXPECT_EQ(point_group_choice, 0);
    EXPECT_EQ(shown_symmetry_option, 2);
}
