// The space-group dialog: the settings list of HALL.DAT and its selection,
// the three ways of naming the group, Reset list, the table convention, and
// HALL.DAT missing.
#include "symmetry_fixture.h"

#include "symmetry/hall_dat.h"
#include "symmetry/space_group_dialog.h"
#include "support/saved_globals.h"
#include "symmetry_snapshot.h"

#include <wx/listbox.h>
#include <wx/radiobut.h>

#include <cmath>
#include <vector>

namespace {

// The title is both the key by which script.On finds the dialog and the entry that script.Trail()
// lists for it, so a trail shows whether a report came before or after the dialog opened.
const char* const kTitle = "Space-Group Symmetry";

int ListCount(wxWindow* d) { return static_cast<int>(wxDynamicCast(d->FindWindow(ID_SPACE_LIST), wxListBox)->GetCount()); }
std::string ListLine(wxWindow* d, int i)
{
    return ShownBytes(wxDynamicCast(d->FindWindow(ID_SPACE_LIST), wxListBox)->GetString(i));
}
bool KindSelected(wxWindow* d, int id) { return wxDynamicCast(d->FindWindow(id), wxRadioButton)->GetValue(); }

// Reads HALL.DAT afresh and gives a line index that the tests compare directly with the selection
// of the list box, so no row number is written into a test.
int LineOf(const std::string& number_text)
{
    std::vector<std::string> lines;
    // An ASSERT macro returns void and would not compile in a function returning int; after a
    // failed read the search still runs on whatever lines holds.
    EXPECT_TRUE(ReadHallDat(lines));
    return FindHallDatLine(lines, number_text);
}

class SpaceGroupDialog : public SymmetryDialogTest {
protected:
    // Each run makes a new Csymsp, so what one opening passes to the next goes through the global
    // symmetry variables. The result tells OK from Cancel, not success: OK on a refused symbol
    // still returns true.
    bool Run()
    {
        Csymsp dialog;
        return dialog.Run(nullptr);
    }
};

} // namespace

TEST_F(SpaceGroupDialog, OpensAtTheLineOfTheNumberAndSelectCopiesItsColumns)
{
    SetText(space_group_number_text, sizeof space_group_number_text, "14:b1");
    space_group_symbol_kind = 2;
    ModalScript script(&rec_);
    std::string page;
    // The handler runs inside dialog.Run, so it has to be registered first and must end by
    // pressing a button that closes the dialog. Anything read from the dialog for later checks is
    // copied out here.
    script.On(kTitle, [&](wxDialog& d) {
        page = static_cast<Csymsp&>(d).HelpPage();
        EXPECT_EQ(ControlText(&d, ID_SPACE_LIST_HEADING), " Number   Hermann-Mauguin     Hall");
        EXPECT_EQ(ListCount(&d), 530);
        const int line = LineOf("14:b1");
        EXPECT_EQ(ControlSelection(&d, ID_SPACE_LIST), line);
        // Only the number column is compared: three blanks and the five characters of 14:b1 make
        // the eight taken by substr.
        EXPECT_EQ(ListLine(&d, line).substr(0, 8), "   14:b1");
        EXPECT_TRUE(KindSelected(&d, ID_SPACE_NUMBER_KIND));
        // The item index runs opposite to volume_i_convention: item 0, Vol I, is stored as 1 and
        // item 1, Vol A, as 0.
        EXPECT_EQ(ControlSelection(&d, ID_SPACE_VOLUME), 1);  // convention "A": Vol A
        Shoot(d, "space_group_dialog");

        // Select copies the columns of a line and keeps the radio choice.
        const int pnma = LineOf("62");
        SelectListItem(&d, ID_SPACE_LIST, pnma);
        ClickButton(&d, ID_SPACE_SELECT);
        EXPECT_EQ(ControlText(&d, ID_SPACE_NUMBER), "62");
        EXPECT_EQ(ControlText(&d, ID_SPACE_HM), "P n m a");
        EXPECT_EQ(ControlText(&d, ID_SPACE_HALL), "-P 2ac 2n");
        EXPECT_TRUE(KindSelected(&d, ID_SPACE_NUMBER_KIND));
        // The line is stored as soon as Select is pressed, before the dialog is closed.
        EXPECT_EQ(symmetry_list_line, pnma);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(page, "hidd_input1_symspace.htm");
    // Select filled the fields with group 62, but Cancel leaves the option and the stored number
    // text alone.
    EXPECT_EQ(jsymop, 0);
    EXPECT_STREQ(space_group_number_text, "14:b1");
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();

    // With an empty number text the first line is selected.
    space_group_number_text[0] = '\0';
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, ID_SPACE_LIST), 0);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Run());
}

TEST_F(SpaceGroupDialog, NumberAndOkBuildTheGroupWithItsPointGroup)
{
    // A build that succeeds sets jsymop to 1 and symops_parsed to 0, so both start at other values
    // to make the change visible.
    jsymop = 5;
    symops_parsed = 1;
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        ClickRadioButton(&d, ID_SPACE_NUMBER_KIND);
        // The blanks around the number are dropped: the stored text is compared with plain 62
        // below.
        SetFieldText(&d, ID_SPACE_NUMBER, " 62 ");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(space_group_number, 62);
    EXPECT_EQ(space_group_symbol_kind, 2);
    EXPECT_EQ(jsymop, 1);
    EXPECT_EQ(shown_symmetry_option, 1);
    EXPECT_EQ(symops_parsed, 0);
    EXPECT_STREQ(space_group_number_text, "62");
    EXPECT_STREQ(space_group_hall, "-P 2ac 2n");
    EXPECT_STREQ(point_group_schoenflies, "D2h");
    EXPECT_STREQ(point_group_hm, "mmm");
    // Point group mmm has eight operations; for a centric group with its inversion at the origin
    // only half are listed, the other four following by inversion.
    EXPECT_EQ(symop_text_count, 4);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(SpaceGroupDialog, TheTableConventionCountsFromOkOn)
{
    volume_i_convention = 0;
    jsymop = 5;
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        // This changes the radio box alone. volume_i_convention stays 0 until OK, so the same
        // typed 14 gives 14:b1 through Reset list and 14:c3 through OK.
        SelectRadioItem(&d, ID_SPACE_VOLUME, 0);  // "Vol I (mono - c assumed)"
        ClickRadioButton(&d, ID_SPACE_NUMBER_KIND);
        SetFieldText(&d, ID_SPACE_NUMBER, "14");
        ClickButton(&d, ID_SPACE_RESET_LIST);
        // Built under the stored convention "A": 14:b1, and its line selected.
        EXPECT_STREQ(space_group_number_text, "14:b1");
        EXPECT_EQ(ControlText(&d, ID_SPACE_NUMBER), "14:b1");
        EXPECT_EQ(ControlText(&d, ID_SPACE_HALL), "-P 2ybc");
        EXPECT_EQ(ControlSelection(&d, ID_SPACE_LIST), LineOf("14:b1"));
        // Rebuilding the list does not put the radio box back to the stored convention; the choice
        // waits for OK.
        EXPECT_EQ(ControlSelection(&d, ID_SPACE_VOLUME), 0);
        // Reset list has replaced the typed 14 by 14:b1, which already names its setting, so the
        // bare number is typed again to let the convention decide.
        SetFieldText(&d, ID_SPACE_NUMBER, "14");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    EXPECT_STREQ(space_group_number_text, "14:c3");
    EXPECT_EQ(volume_i_convention, 1);
    EXPECT_EQ(jsymop, 1);

    // Reset list, then Cancel: the group of Reset list stays, the option too.
    jsymop = 5;
    script.On(kTitle, [](wxDialog& d) {
        ClickRadioButton(&d, ID_SPACE_HM_KIND);
        SetFieldText(&d, ID_SPACE_HM, "Cmca");
        ClickButton(&d, ID_SPACE_RESET_LIST);
        EXPECT_EQ(ControlText(&d, ID_SPACE_NUMBER), "64");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Run());
    // Reset list writes the group and the symbol kind straight into the global state, and Cancel
    // does not take them back. Only the option is left to OK, which is why jsymop is still 5.
    EXPECT_EQ(space_group_number, 64);
    EXPECT_STREQ(space_group_hm, "Cmca");  // as typed
    EXPECT_STREQ(space_group_hall, "-C 2bc 2");
    EXPECT_EQ(space_group_symbol_kind, 0);
    EXPECT_EQ(jsymop, 5);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(SpaceGroupDialog, WithoutHallDatTypedSymbolsStillBuild)
{
    TempDir empty;
    // The folder exists but holds no file, so the list stays empty while typed symbols are still
    // resolved, without the file.
    program_folder = empty.path();
    jsymop = 5;
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(ListCount(&d), 0);
        ClickButton(&d, ID_SPACE_SELECT);  // nothing to select: nothing happens
        EXPECT_EQ(ControlText(&d, ID_SPACE_HM), "");
        ClickRadioButton(&d, ID_SPACE_HM_KIND);
        SetFieldText(&d, ID_SPACE_HM, "P 1 21/c 1");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    // The error stands before the title because the file is looked for before the dialog is shown,
    // and it is told once only, though Select and OK follow.
    EXPECT_EQ(script.Trail(), (Lines{"[Error] Unable to find or open HALL.DAT file " + empty.File("HALL.DAT"), kTitle}));
    EXPECT_EQ(space_group_number, 14);
    EXPECT_EQ(jsymop, 1);
}

TEST_F(SpaceGroupDialog, ASymbolThatCannotBeBuiltLeavesTheOption)
{
    jsymop = 5;
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        ClickRadioButton(&d, ID_SPACE_HM_KIND);
        SetFieldText(&d, ID_SPACE_HM, "Xyz");
        ClickButton(&d, ID_SPACE_RESET_LIST);
        EXPECT_TRUE(d.IsModal()) << "Reset list keeps the dialog open";
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    // Two identical errors are expected after the title, one from the build of Reset list and one
    // from that of OK.
    EXPECT_EQ(script.Trail(), (Lines{kTitle, "[Error] Space-group symbol not found in Int. Tables list",
                                     "[Error] Space-group symbol not found in Int. Tables list"}));
    EXPECT_EQ(jsymop, 5);
    EXPECT_EQ(space_group_number, 0);
}

TEST_F(SpaceGroupDialog, TypedSymbolsAreBoundedByTheirFields)
{
    // Sixty characters exceed each limit, 39 for the two symbols and 31 for the number, and a row
    // of sevens names no group.
    const std::string long_text(60, '7');
    ModalScript script(&rec_);
    script.On(kTitle, [&](wxDialog& d) {
        TypeText(&d, ID_SPACE_HM, long_text);
        TypeText(&d, ID_SPACE_HALL, long_text);
        TypeText(&d, ID_SPACE_NUMBER, long_text);
        EXPECT_EQ(ControlText(&d, ID_SPACE_HM), long_text.substr(0, 39));
        EXPECT_EQ(ControlText(&d, ID_SPACE_HALL), long_text.substr(0, 39));
        EXPECT_EQ(ControlText(&d, ID_SPACE_NUMBER), long_text.substr(0, 31));
        ClickRadioButton(&d, ID_SPACE_NUMBER_KIND);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    EXPECT_STREQ(space_group_number_text, "");  // refused: the number text stays
    EXPECT_EQ(jsymop, 0);  // no such group
    EXPECT_EQ(rec_.All(), "[Error] Space-group symbol not found in Int. Tables list\n");
}

// A group whose unique axis would take an angle that closes no cell is
// refused with the cell check's reason alone: the cell and the group in
// use stay.
TEST_F(SpaceGroupDialog, AGroupThatWouldMakeNoCellIsRefused)
{
    SavedGlobals saved;
    // The values are kept before the lines below overwrite them.
    saved.Keep(cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, volume_i_convention);
    no_translation_a = no_translation_b = no_translation_c = 0;
    cell_a = cell_b = cell_c = 1.0;
    const double degree = std::acos(-1.0) / 180.0;
    // As typed, the angles close a cell: 70 + 90 + 150 = 310, below 360, and no angle exceeds the
    // sum of the other two. With b unique, the 150 of gamma moves onto beta, and 70 + 150 + 150 =
    // 370 is too much.
    cell_alpha = 70 * degree;
    cell_beta = 90 * degree;
    cell_gamma = 150 * degree;
    jsymop = 1;
    volume_i_convention = 0;   // Vol A: b unique
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        ClickRadioButton(&d, ID_SPACE_NUMBER_KIND);
        SetFieldText(&d, ID_SPACE_NUMBER, "14");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    // The whole record is compared, so a further warning about the axis type or about several
    // non-right angles would fail the test too.
    EXPECT_EQ(rec_.All(), "[Error] Cell angles alpha = 70, beta = 90, gamma = 150 give no real cell in space group "
                          "14:b1, which needs alpha = gamma = 90 and beta = 150\n");
    EXPECT_DOUBLE_EQ(cell_alpha, 70 * degree);
    EXPECT_DOUBLE_EQ(cell_beta, 90 * degree);
    EXPECT_DOUBLE_EQ(cell_gamma, 150 * degree);
    EXPECT_EQ(space_group_number, 0);   // the empty state of the fixture
    EXPECT_EQ(symop_text_count, 0);
    EXPECT_EQ(jsymop, 1);
}

namespace {

// One way of asking for P 1 21/c 1 in the dialog.
struct Road {
    const char* name;
    int kind_id;           // the radio button of the symbol kind
    int field_id;          // the field typed into; 0 for a pick from the list
    // What is typed into the field, or, for a pick from the list, the number text by which LineOf
    // finds the row.
    const char* text;
    bool reset_list;       // Reset list before the end
    int end;               // wxID_OK or wxID_CANCEL
};
// GoogleTest finds this overload through the namespace of Road, so it must stay beside the type;
// failures then show the name rather than raw bytes.
void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

// Each row must lead to 14:b1 under Vol A, since one refusal text serves them all. A row with
// field_id 0 must not set reset_list, because the test reads that field back after Reset list.
const Road kRoads[] = {
    {"number_ok", ID_SPACE_NUMBER_KIND, ID_SPACE_NUMBER, "14", false, wxID_OK},
    {"hm_symbol_ok", ID_SPACE_HM_KIND, ID_SPACE_HM, "P 1 21/c 1", false, wxID_OK},
    {"hall_symbol_ok", ID_SPACE_HALL_KIND, ID_SPACE_HALL, "-P 2ybc", false, wxID_OK},
    {"list_pick_by_number_ok", ID_SPACE_NUMBER_KIND, 0, "14:b1", false, wxID_OK},
    {"list_pick_by_hm_symbol_ok", ID_SPACE_HM_KIND, 0, "14:b1", false, wxID_OK},
    {"reset_list_then_cancel", ID_SPACE_NUMBER_KIND, ID_SPACE_NUMBER, "14", true, wxID_CANCEL},
    {"reset_list_then_ok", ID_SPACE_HM_KIND, ID_SPACE_HM, "P 1 21/c 1", true, wxID_OK},
};

class RefusedSpaceGroup : public SpaceGroupDialog, public ::testing::WithParamInterface<Road> {};

}  // namespace

// Rock salt's group with cell angles 70, 90, 150: P 1 21/c 1 (b unique)
// would close no cell. However it is asked for, the refusal leaves every
// symmetry variable as it was, and Reset list keeps the fields as typed.
TEST_P(RefusedSpaceGroup, LeavesEverySymmetryVariableAsItWas)
{
    const Road& road = GetParam();
    SavedGlobals saved;
    ASSERT_TRUE(UseRockSaltGroup(saved)) << rec_.All();   // Vol A: b unique
    ASSERT_STREQ(point_group_schoenflies, "Oh");
    symops_parsed = 1;
    const double degree = std::acos(-1.0) / 180.0;
    cell_alpha = 70 * degree;
    cell_gamma = 150 * degree;
    crystal_system = 1;
    // Taken after the last change to the setup and before the dialog opens, so that any difference
    // later comes from the dialog.
    const std::string before = SymmetrySnapshot();
    // Drops whatever was reported while the rock salt group was set up, as the exact comparison
    // below counts each message.
    rec_.Clear();

    std::string shown_after_reset;
    ModalScript script(&rec_);
    script.On(kTitle, [&](wxDialog& d) {
        // The radio button decides which field OK builds from. Select fills all three fields but
        // leaves this choice, so one picked line can be tested both by number and by H-M symbol.
        ClickRadioButton(&d, road.kind_id);
        if (road.field_id != 0) {
            SetFieldText(&d, road.field_id, road.text);
        } else {
            SelectListItem(&d, ID_SPACE_LIST, LineOf(road.text));
            ClickButton(&d, ID_SPACE_SELECT);
        }
        if (road.reset_list) {
            ClickButton(&d, ID_SPACE_RESET_LIST);
            shown_after_reset = ControlText(&d, road.field_id);
        }
        ClickButton(&d, road.end);
    });
    EXPECT_EQ(Run(), road.end == wxID_OK);
    const std::string refusal = "[Error] Cell angles alpha = 70, beta = 90, gamma = 150 give no real cell in space "
                                "group 14:b1, which needs alpha = gamma = 90 and beta = 150\n";
    // Every build attempt reports once: Reset list followed by OK makes two, while Reset list with
    // Cancel, or OK alone, makes one.
    EXPECT_EQ(rec_.All(), road.reset_list && road.end == wxID_OK ? refusal + refusal : refusal);
    EXPECT_EQ(SymmetrySnapshot(), before);
    if (road.reset_list) {
        // A successful Reset list would have turned 14 into 14:b1; after a refusal the field still
        // reads 14.
        EXPECT_EQ(shown_after_reset, road.text) << "the typed text stays to be mended";
    }

    // Opened again, the dialog shows the group in use.
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, ID_SPACE_NUMBER), "225");
        EXPECT_EQ(ControlText(&d, ID_SPACE_HALL), "-F 4 2 3");
        EXPECT_EQ(ControlSelection(&d, ID_SPACE_LIST), LineOf("225"));
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Run());
}

// The names become part of the test names, so each must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Roads, RefusedSpaceGroup, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });
