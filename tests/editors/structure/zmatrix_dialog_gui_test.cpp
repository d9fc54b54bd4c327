// The Z-matrix builder driven as a user drives it: the orientation fields
// and their checks, typing rows into the grid, the reference fields each
// model row shows, scrolling, the row commands with their questions, the
// .zmt files through the chooser, and Show with its listing window.
#include "editors/structure/zmatrix_dialog.h"

#include "zmatrix_rows.h"

#include "base/app_globals.h"
#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "editors/structure/input_atoms_dialog.h"
#include "editors/structure/zmatrix.h"
#include "model/tables.h"
#include "support/file_dialog_answer.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/scoped_run_folder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/spinbutt.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Col = Czmatrix::Column;

// The eight cells of a grid row as text, so that a test can type something that is no number. An
// empty string stands for an empty cell.
struct TypedRow {
    std::string label, type, bond_ref, distance, angle_ref, angle, dihedral_ref, dihedral;
};

// Overwrites the whole grid row, blanks included, so a caller must repeat the cells it wants to
// keep. The row counts from 0 at the top of the grid, not of the model, and the model sees nothing
// of it until a command transfers the grid.
void Type(Czmatrix& d, int grid_row, const TypedRow& r)
{
    // The order must follow Czmatrix::Column, because the loop uses the same index for the text
    // and for the column of the field.
    const std::string* texts[] = {&r.label,     &r.type,  &r.bond_ref,     &r.distance,
                                  &r.angle_ref, &r.angle, &r.dihedral_ref, &r.dihedral};
    for (int c = 0; c < Czmatrix::kColumnCount; ++c)
        d.field_[c][grid_row]->SetValue(wxString::FromUTF8(*texts[c]));
}

// Takes the column before the row, the other way round from what Type might suggest. The row is
// again a grid row.
std::string Shown(Czmatrix& d, int column, int grid_row) { return d.field_[column][grid_row]->GetValue().utf8_string(); }

// The nine fields have consecutive ids: 0 to 2 are the position, 3 to 5 the vector, 6 to 8 the
// normal. A field that is not found gives "?", which fails the comparison instead of crashing the
// test.
std::string OrientationField(Czmatrix& d, int index)
{
    auto* field = wxDynamicCast(d.FindWindow(Czmatrix::ID_ORIENTATION_FIRST + index), wxTextCtrl);
    return field ? field->GetValue().utf8_string() : "?";
}

// Takes text, not a number, so that a test can also type an entry the transfer must refuse. The
// index runs as in OrientationField.
void SetOrientationField(Czmatrix& d, int index, const char* text)
{
    wxDynamicCast(d.FindWindow(Czmatrix::ID_ORIENTATION_FIRST + index), wxTextCtrl)->SetValue(text);
}

// Stands in for a click on the arrows. Down moves the grid towards later rows, which raises
// first_visible_ by one until the last row is on top.
void Spin(Czmatrix& d, bool down)
{
    wxWindow* spin = d.FindWindow(Czmatrix::ID_SPIN);
    wxSpinEvent event(down ? wxEVT_SPIN_DOWN : wxEVT_SPIN_UP, Czmatrix::ID_SPIN);
    event.SetEventObject(spin);
    // The handler runs inside this call, so the caller can read the scrolled fields on its next
    // line.
    spin->GetEventHandler()->ProcessEvent(event);
}

// Ticks the box of a grid row as a click would. In a scrolled grid the model row is first_visible_
// further down.
void Select(Czmatrix& d, int grid_row)
{
    wxCheckBox* box = d.row_check_[grid_row];
    // SetValue changes the box without sending an event, so the builder would not learn of the
    // selection without the event made below.
    box->SetValue(true);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    // A checkbox event carries its new state in this number; 1 means ticked.
    event.SetInt(1);
    box->GetEventHandler()->ProcessEvent(event);
}

// Rows with these labels, row i bonded to row i - 1 at 1 + i.
void SetModelRows(const std::vector<std::string>& labels)
{
    // References count from 1 and 0 means none. For A, B, C the references are therefore 0, 1, 2
    // and the distances 1, 2, 3.
    std::vector<ZMatrixRow> rows;
    for (size_t i = 0; i < labels.size(); ++i)
        rows.push_back(Row(labels[i].c_str(), 0, static_cast<int>(i), 1.0 + static_cast<double>(i)));
    SetRows(rows);
}

// Tests compare the whole list, so one comparison covers the number of rows, their order and their
// labels.
std::vector<std::string> ModelLabels()
{
    std::vector<std::string> labels;
    // The range ends at the row count: what is left in the table's room behind it does not show up
    // here.
    for (const ZMatrixRow& r : zmatrix_rows)
        labels.push_back(r.label);
    return labels;
}

// Three rows, O, H1 and H2, with H1 at 0.96 from O and an angle of 104.5 at H2. They are complete,
// so a transfer of the untouched grid succeeds.
void SetWater() { SetRows(Water()); }

// The builder works on global tables, orientation and folders, so the fixture gives each test an
// empty model and folders of its own. A test fills the model, drives the builder with RunDriven,
// and then looks at the globals and at what recorder_ collected.
class ZmatrixBuilder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables are global and would otherwise still hold the rows and atoms of whatever ran
        // before in this process.
        zmatrix_rows.Free();
        zmatrix_atoms.Free();
        // Puts the builder back to the state before its first showing; a run of the builder lowers
        // the flag again.
        zmatrix_needs_defaults = true;
        SetDefaultZmatrixOrientation(zmatrix_orientation);
        // Must come before the next line, which replaces the value that TearDown has to put back.
        saved_program_folder_ = program_folder;
        program_folder = dir_.path();
        data_folder = dir_.path();
        data_folder_string = dir_.path();
        // Kept for TearDown, since a file chooser can leave the process in another folder.
        ASSERT_TRUE(getcwd(start_folder_, sizeof start_folder_));
    }
    // Runs before the members are destroyed, so the temporary folder still exists while the
    // process steps out of it.
    void TearDown() override
    {
        program_folder = saved_program_folder_;
        zmatrix_rows.Free();
        zmatrix_atoms.Free();
        // The file chooser enters the data folder, which goes with dir_.
        if (chdir(start_folder_) != 0)
            ADD_FAILURE() << "cannot return to " << start_folder_;
    }

    // Runs the builder, driving it from inside its modal loop; true when it
    // ended with OK.
    template <class Dialog = Czmatrix, class Drive>
    bool RunDriven(Drive drive)
    {
        // The dialog has the type the test names, so drive can reach the members of a subclass, as
        // the Committing test does.
        Dialog dialog;
        // Has to be in place before Run, which does not return until the modal loop ends.
        ModalScript script(&recorder_);
        // The step is matched by the window title. Many drives return with the builder still open,
        // so the tests count on the script to end it.
        script.On("Construct Molecule from Z-matrix", [&](wxDialog&) { drive(dialog); });
        return dialog.Run(nullptr);
    }

    // Serves as both the program folder and the data folder. Tests also look here to see that the
    // listing did not land in it.
    TempDir dir_;
    // The listing goes to the run's folder, apart from the program folder.
    ScopedRunFolder run_;
    // Collects the messages and questions and gives the queued answers in order, so a test must
    // queue its answers before the click that asks.
    ReportRecorder recorder_;
    std::string saved_program_folder_;
    // Room for a path of 4095 characters and its ending zero; getcwd fails on a longer one, and
    // SetUp then fails the test.
    char start_folder_[4096] = {};
};

// Reading the fields and typing into them share one showing; the model is compared after the
// builder has closed, when anything stored by mistake would be visible.
TEST_F(ZmatrixBuilder, FirstShowHasTheDefaultOrientationAndDoneStoresNothing)
{
    SetWater();
    std::vector<std::string> orientation;
    std::string title, help;
    EXPECT_FALSE(RunDriven([&](Czmatrix& d) {
        title = d.GetTitle().utf8_string();
        help = d.HelpPage();
        for (int i = 0; i < 9; ++i)
            orientation.push_back(OrientationField(d, i));
        // Grid rows count from 0, so the third atom is in row 2 and row 3 is the first blank one.
        // Numbers from the model appear with six decimals.
        EXPECT_EQ(Shown(d, Col::kLabelColumn, 2), "H2");
        EXPECT_EQ(Shown(d, Col::kAngleColumn, 2), "104.500000");
        EXPECT_EQ(Shown(d, Col::kLabelColumn, 3), "");
        SaveScreenshotAtOrigin(&d, "zmatrix_builder");
        // Typing, then Done: nothing of it is stored.
        Type(d, 1, {"Cl", "17", "1", "2.5", "", "", "", ""});
        // A complete and valid fourth row, so that its absence from the model is due to Done and
        // not to a refused cell.
        Type(d, 3, {"N", "7", "3", "1.1", "1", "90", "2", "0"});
        SetOrientationField(d, 0, "9");
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(title, "Construct Molecule from Z-matrix");
    EXPECT_EQ(help, "zmatrix.htm");
    // Position 0 0 0, vector 1 0 0, normal 0 0 -1, in the order of the fields.
    EXPECT_EQ(orientation, (std::vector<std::string>{"0", "0", "0", "1", "0", "0", "0", "0", "-1"}));
    // The first showing lowers the flag even though it ended without OK, so the next showing
    // leaves the orientation alone.
    EXPECT_FALSE(zmatrix_needs_defaults);
    EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"O", "H1", "H2"}));
    // H1 keeps its distance from the model although 2.5 was typed over it.
    EXPECT_EQ(zmatrix_rows[1].bond_length, 0.96);
    EXPECT_EQ(zmatrix_orientation[kZmatrixPosition][0], 0.0);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();

    // Later shows show the stored orientation.
    zmatrix_orientation[kZmatrixPosition][2] = 2.5;
    std::string z;
    // The flag is down by now. If this showing filled in the defaults again, the field would read
    // 0 instead of 2.5.
    RunDriven([&](Czmatrix& d) { z = OrientationField(d, 2); });
    EXPECT_EQ(z, "2.5");
}

// A normal along the vector, in either direction, defines no plane: it is replaced by 0 0 1 with a
// warning. That replacement is not the normal of the default orientation, which is 0 0 -1. The
// last case is accepted, and its vector 2 0 0 is stored with length 1.
TEST_F(ZmatrixBuilder, TheOrientationIsCheckedAndNormalisedWhenTakenOver)
{
    const struct {
        const char* vector[3];
        const char* normal[3];
        double stored_vector[3];
        double stored_normal[3];
        bool warned;
    } cases[] = {
        {{"1", "0", "0"}, {"1", "0", "0"}, {1, 0, 0}, {0, 0, 1}, true},
        {{"1", "0", "0"}, {"-1", "0", "0"}, {1, 0, 0}, {0, 0, 1}, true},
        {{"0", "1", "0"}, {"0", "1", "0"}, {0, 1, 0}, {0, 0, 1}, true},
        {{"2", "0", "0"}, {"0", "0", "-1"}, {1, 0, 0}, {0, 0, -1}, false},
    };
    SetWater();
    for (const auto& c : cases) {
        recorder_.Clear();
        std::vector<std::string> shown;
        RunDriven([&](Czmatrix& d) {
            // The vector starts at field 3 and the normal at field 6; the position fields stay
            // untouched.
            for (int i = 0; i < 3; ++i) {
                SetOrientationField(d, 3 + i, c.vector[i]);
                SetOrientationField(d, 6 + i, c.normal[i]);
            }
            // Write takes the fields over before it asks for the file.
            wxTEST_DIALOG(ClickButton(&d, Czmatrix::ID_WRITE), FileDialogAnswer("", {}, wxID_CANCEL));
            // Reads fields 3 to 8 into shown, so shown[0] is the x of the vector, and shown[3] and
            // shown[5] are the x and z of the normal.
            for (int i = 3; i < 9; ++i)
                shown.push_back(OrientationField(d, i));
        });
        // Exact comparison works because the vectors lie along an axis: 2 divided by its length 2
        // is exactly 1.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(zmatrix_orientation[kZmatrixVector][i], c.stored_vector[i]) << c.vector[0] << c.normal[0];
            EXPECT_EQ(zmatrix_orientation[kZmatrixNormal][i], c.stored_normal[i]) << c.vector[0] << c.normal[0];
        }
        if (c.warned) {
            ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
            EXPECT_EQ(recorder_.entries[0].text, "Vector and plane not parallel - plane will be reset to default");
            EXPECT_EQ(recorder_.entries[0].caption, "Warning");
            // The replaced normal must also reach the fields, or the next transfer would take the
            // refused one again.
            EXPECT_EQ(shown[3], "0");
            EXPECT_EQ(shown[5], "1");
        } else {
            EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
            EXPECT_EQ(shown[0], "1");   // the fields show what is stored
        }
    }
    // Cancelling the chooser wrote nothing.
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir_.File("untitled.zmt"))));

    // Defaults puts the default orientation into the fields; the model takes
    // it at the next transfer.
    std::vector<std::string> shown;
    // Read straight after the click, with no transfer in between, so this looks at the fields
    // alone.
    RunDriven([&](Czmatrix& d) {
        ClickButton(&d, Czmatrix::ID_DEFAULTS);
        for (int i = 0; i < 9; ++i)
            shown.push_back(OrientationField(d, i));
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "0", "0", "1", "0", "0", "0", "0", "-1"}));

    // A field that is not a number stops the transfer with a message.
    recorder_.Clear();
    recorder_.SetDefaultAnswer(wxOK);
    RunDriven([&](Czmatrix& d) {
        // The first position field. The checks of the orientation come before anything is stored
        // from the grid.
        SetOrientationField(d, 0, "abc");
        Type(d, 3, {"N", "", "", "", "", "", "", ""});
        ClickButton(&d, Czmatrix::ID_INSERT);
    });
    EXPECT_TRUE(recorder_.Saw("'abc' is invalid")) << recorder_.All();
    // Still water's three rows: neither the typed fourth row nor the inserted one has reached the
    // model.
    EXPECT_EQ(zmatrix_row_count, 3);
}

// A grid row counts as filled when it has a label, a type or a bond reference. Three showings
// build on each other's model: one with rows to ignore, one that appends a row, and one that
// leaves a gap.
TEST_F(ZmatrixBuilder, GridRowsAreStoredFromLabelTypeOrBondReference)
{
    SetModelRows({"A", "B"});
    RunDriven([&](Czmatrix& d) {
        Type(d, 0, {"Abcdefgh", "6", "", "", "", "", "", ""});   // cut to six
        Type(d, 2, {"", "", "", "1.5", "", "", "", ""});         // only a distance: not stored
        Type(d, 3, {"", "", "", "2.5", "", "", "", ""});
        // Write transfers the grid before it opens the chooser, so a cancelled Write is the plain
        // way to store the grid without making a file.
        wxTEST_DIALOG(ClickButton(&d, Czmatrix::ID_WRITE), FileDialogAnswer("", {}, wxID_CANCEL));
    });
    EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"Abcdef", "B"}));
    EXPECT_EQ(zmatrix_rows[0].atom_type, 6);

    RunDriven([&](Czmatrix& d) {
        // The blanks around the label and the distance are cut off. Being the third row, it needs
        // a distance and an angle but no dihedral.
        Type(d, 2, {" C3 ", "", "2", " 1.25 ", "1", "90", "", ""});
        wxTEST_DIALOG(ClickButton(&d, Czmatrix::ID_WRITE), FileDialogAnswer("", {}, wxID_CANCEL));
    });
    // Stops the test here if the row is missing, because the lines below read it.
    ASSERT_EQ(zmatrix_row_count, 3);
    EXPECT_EQ(zmatrix_rows[2].label, "C3");
    EXPECT_EQ(zmatrix_rows[2].atom_type, 0);   // no type: 0
    EXPECT_EQ(zmatrix_rows[2].bond_ref, 2);
    EXPECT_EQ(zmatrix_rows[2].bond_length, 1.25);
    EXPECT_EQ(zmatrix_rows[2].angle_ref, 1);
    EXPECT_EQ(zmatrix_rows[2].bond_angle, 90.0);

    // A row further down counts the blank rows between as empty rows.
    zmatrix_rows[4].label = "stale";   // left behind beyond the count
    // A marker: row 4 has to be emptied when the count grows over it, or this 9 would come back as
    // a distance.
    zmatrix_rows[4].bond_length = 9;
    RunDriven([&](Czmatrix& d) {
        Type(d, 5, {"F", "9", "1", "1.5", "2", "90", "3", "180"});
        wxTEST_DIALOG(ClickButton(&d, Czmatrix::ID_WRITE), FileDialogAnswer("", {}, wxID_CANCEL));
    });
    // Grid row 5 is the sixth row, so the count goes from 3 to 6 with rows 3 and 4 empty between.
    ASSERT_EQ(zmatrix_row_count, 6);
    EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"Abcdef", "B", "C3", "", "", "F"}));
    EXPECT_EQ(zmatrix_rows[4].bond_length, 0.0);
    EXPECT_EQ(zmatrix_rows[5].dihedral_ref, 3);
    EXPECT_EQ(zmatrix_rows[5].dihedral_angle, 180.0);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// A cell that is not one number, or that is empty where its row needs a
// number, is refused with a message naming the model row and the column;
// nothing of the grid is stored.
struct BadCell {
    // Becomes part of the test's name, so it has letters only, whereas column_name may hold a
    // blank.
    const char* name;
    Col column;
    // Each text is tried alone, in a row that is otherwise good.
    std::vector<std::string> texts;
    // The column as the message names it.
    std::string column_name;
    // Chooses the ending of the expected message, "takes a whole number" or "takes one number".
    bool whole_number;
};

// Adds the parameter to the fixture, so each case gets the same fresh model and folders as the
// other tests.
class ZmatrixBadCell : public ZmatrixBuilder, public ::testing::WithParamInterface<BadCell> {};

void PrintTo(const BadCell& c, std::ostream* os) { *os << c.name; }

// Each text is tried in the unscrolled grid and again one row down. Both times the bad cell is in
// model row 4, and the message has to name that row and not the row of the grid.
TEST_P(ZmatrixBadCell, IsRefusedNamingItsRowAndColumn)
{
    const BadCell& c = GetParam();
    // Set once for the whole loop: a refused grid must leave the water as it is, so each round
    // starts from the same model.
    SetWater();
    recorder_.SetDefaultAnswer(wxOK);
    for (bool scrolled : {false, true}) {
        for (const std::string& text : c.texts) {
            SCOPED_TRACE("'" + text + "'" + (scrolled ? ", scrolled" : ""));
            recorder_.Clear();
            RunDriven([&](Czmatrix& d) {
                if (scrolled)
                    Spin(d, true);   // model row 4 in grid row 2
                const int grid_row = scrolled ? 2 : 3;
                // Grid row 0 is O at first and H1 when scrolled. It is valid and comes before the
                // bad row, so a transfer that stored row by row would leave its Q in the model.
                Type(d, 0, {"Q", "8", "1", "0.5", "", "", "", ""});   // a good row above
                // Fills the row with good values first; the next line then spoils one cell, so no
                // other column can cause the message.
                Type(d, grid_row, {"N", "7", "1", "1.1", "2", "104.5", "3", "120"});
                d.field_[c.column][grid_row]->SetValue(wxString::FromUTF8(text));
                ClickButton(&d, Czmatrix::ID_SHOW);
            });
            // One message for one bad cell, and none from a conversion, which must not be reached.
            ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
            EXPECT_EQ(recorder_.entries[0].text, "Z-matrix row 4: '" + text + "' is invalid: " + c.column_name +
                                                     (c.whole_number ? " takes a whole number" : " takes one number"));
            EXPECT_EQ(recorder_.entries[0].caption, "Error");
            EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"O", "H1", "H2"}));
            EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir_.File("ZMAT.PXD"))));
        }
    }
}

// The Type list has no empty text because an empty type is allowed and reads as 0. Decimal commas,
// units stuck to a number and half-written numbers are refused, and 7.0 or 3e0 is refused where a
// whole number is wanted.
const BadCell kBadCells[] = {
    {"Type", Col::kTypeColumn, {"7,0", "7abc", "7.0", "+7", "N", "7\u2014"}, "Type", true},
    {"BondConnect", Col::kBondRefColumn, {"1,0", "1abc", "1.0", "one", ""}, "Bond Connect", true},
    {"BondDistance", Col::kDistanceColumn, {"0,96", "0.96abc", "abc", "1 2", "", "0.96\u212b"},
     "Bond Distance", false},
    {"AngleConnect", Col::kAngleRefColumn, {"2,0", "2x", "2.5", ""}, "Angle Connect", true},
    {"Angle", Col::kAngleColumn, {"104,5", "104.5deg", "1e", ""}, "Angle", false},
    {"DihedralConnect", Col::kDihedralRefColumn, {"3,0", "3-", "3e0", ""}, "Dihedral Connect", true},
    {"DihedralAngle", Col::kDihedralColumn, {"120,0", "120.0abc", "-", ""}, "Dihedral Angle", false},
};

// Without this function googletest would number the cases; with it a failure names its column.
INSTANTIATE_TEST_SUITE_P(Columns, ZmatrixBadCell, ::testing::ValuesIn(kBadCells),
                         [](const ::testing::TestParamInfo<BadCell>& info) { return std::string(info.param.name); });

// Only the numbers a row uses must be there: row 1 none, row 2 its
// distance, row 3 no dihedral, a straight angle no dihedral either, and
// never the type (0 takes the element from the label).
TEST_F(ZmatrixBuilder, EmptyCellsThatTheRowDoesNotNeedReadZero)
{
    RunDriven([&](Czmatrix& d) {
        Type(d, 0, {"C1", "", "", "", "", "", "", ""});
        // The second atom can only be bonded to the first, so its reference may be left out. It is
        // stored as 0, not filled in as 1.
        Type(d, 1, {"C2", "", "", "1.2", "", "", "", ""});
        // At 180 degrees the atom lies on the line through its two references, where turning about
        // that line changes nothing.
        Type(d, 2, {"H3", "", "2", "1.1", "1", "180", "", ""});
        Type(d, 3, {"H4", "", "1", "1.1", "2", "180", "", ""});
        ClickButton(&d, Czmatrix::ID_SHOW);
    });
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    ASSERT_EQ(zmatrix_row_count, 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(zmatrix_rows[r].atom_type, 0) << r;
        EXPECT_EQ(zmatrix_rows[r].dihedral_ref, 0) << r;
        EXPECT_EQ(zmatrix_rows[r].dihedral_angle, 0.0) << r;
    }
    EXPECT_EQ(zmatrix_rows[1].bond_ref, 0);
    // Acetylene's line: H3 beyond C2, H4 beyond C1.
    ASSERT_EQ(zmatrix_atoms.count, 4);
    // C1 is at 0 and C2 at 1.2 along the default vector x. H3 lies 1.1 beyond C2, at 2.3, and H4
    // lies 1.1 on the other side of C1, at -1.1.
    EXPECT_NEAR(zmatrix_atoms[2].position[0], 2.3, 1e-9);
    EXPECT_NEAR(zmatrix_atoms[3].position[0], -1.1, 1e-9);
}

// Tries a blank, a tab, a comma and a semicolon inside the label. The row after it is good, but as
// nothing is stored the model keeps its two rows.
TEST_F(ZmatrixBuilder, ALabelOfMoreThanOneWordIsRefused)
{
    SetModelRows({"A", "B"});
    for (const char* label : {"H 1", "H\t1", "H,1", "H;1"}) {
        recorder_.Clear();
        RunDriven([&](Czmatrix& d) {
            Type(d, 1, {label, "1", "1", "1.0", "", "", "", ""});
            Type(d, 2, {"C", "6", "1", "1.0", "2", "90", "", ""});
            ClickButton(&d, Czmatrix::ID_SHOW);
        });
        ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
        // The message counts rows from 1, so grid row 1 is row 2.
        EXPECT_EQ(recorder_.entries[0].text, "The label \"" + std::string(label) +
                                                 "\" of row 2 holds a blank, tab, comma or semicolon - a label must "
                                                 "be one word");
        EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"A", "B"}));
    }
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(run_.File("ZMAT.PXD"))));
}

// A label with a character no file holds (as a paste from any document
// brings) is refused naming it, the label as typed; nothing of the grid is
// stored.
TEST_F(ZmatrixBuilder, ALabelWithACharacterNoFileHoldsIsRefusedNamingIt)
{
    SetModelRows({"A", "B"});
    // The first label holds two such characters, and the message names the first of them.
    for (const auto& [label, named] : {std::pair{"Cl\u03b1\u03b2", "\u03b1"}, std::pair{"Na\u20ac1", "\u20ac"}}) {
        SCOPED_TRACE(label);
        recorder_.Clear();
        std::string shown;
        RunDriven([&](Czmatrix& d) {
            Type(d, 1, {label, "1", "1", "1.0", "", "", "", ""});
            Type(d, 2, {"C", "6", "1", "1.0", "2", "90", "", ""});
            ClickButton(&d, Czmatrix::ID_SHOW);
            // Read while the builder is still open: the refusal must leave the typed label in its
            // field for mending.
            shown = Shown(d, Col::kLabelColumn, 1);
        });
        EXPECT_EQ(recorder_.Shown(), (std::vector<std::string>{"[Error] Z-matrix row 2: Label holds \"" +
                                                                std::string(named) +
                                                                "\", which a QUELTAN file cannot hold"}));
        EXPECT_EQ(shown, label);
        EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"A", "B"}));
    }
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(run_.File("ZMAT.PXD"))));
}

// Which references a row shows depends on its place in the model: the first atom has none, the
// second a bond, the third also an angle, and later ones a dihedral too. Scrolling must therefore
// show and hide fields anew.
TEST_F(ZmatrixBuilder, ReferenceFieldsShowByModelRowAndScrollingStopsAtTheLastRow)
{
    SetModelRows({"A", "B", "C", "D", "E"});
    struct Visible {
        bool bond, angle, dihedral;
    };
    // A reference and its value belong together, so a group counts as visible when both of its
    // fields are shown.
    const auto visible = [](Czmatrix& d, int i) {
        return Visible{d.field_[Col::kBondRefColumn][i]->IsShown() && d.field_[Col::kDistanceColumn][i]->IsShown(),
                       d.field_[Col::kAngleRefColumn][i]->IsShown() && d.field_[Col::kAngleColumn][i]->IsShown(),
                       d.field_[Col::kDihedralRefColumn][i]->IsShown() && d.field_[Col::kDihedralColumn][i]->IsShown()};
    };
    std::vector<Visible> top, scrolled;
    std::vector<int> firsts;
    std::string top_label, top_number;
    RunDriven([&](Czmatrix& d) {
        for (int i = 0; i < 4; ++i)
            top.push_back(visible(d, i));
        Spin(d, true);
        // One row down, grid rows 0 to 2 are model rows 2 to 4.
        for (int i = 0; i < 3; ++i)
            scrolled.push_back(visible(d, i));
        top_label = Shown(d, Col::kLabelColumn, 0);
        // The checkbox carries the number of the model row, so it changes with scrolling.
        top_number = d.row_check_[0]->GetLabel().utf8_string();
        d.Move(0, 0);
        SaveScreenshot(&d, "zmatrix_builder_scrolled");
        // Starts with first_visible_ at 1. The steps give 2, 3, 4 and then stay at 4; the single
        // step up after the loop gives 3.
        for (int k = 0; k < 10; ++k) {
            Spin(d, true);
            firsts.push_back(d.first_visible_);
        }
        Spin(d, false);
        firsts.push_back(d.first_visible_);
    });
    // Checked first, because the lines below index into the vector.
    ASSERT_EQ(top.size(), 4u);
    EXPECT_FALSE(top[0].bond || top[0].angle || top[0].dihedral);
    EXPECT_TRUE(top[1].bond && !top[1].angle && !top[1].dihedral);
    EXPECT_TRUE(top[2].bond && top[2].angle && !top[2].dihedral);
    EXPECT_TRUE(top[3].bond && top[3].angle && top[3].dihedral);
    EXPECT_TRUE(scrolled[0].bond && !scrolled[0].angle && !scrolled[0].dihedral);
    EXPECT_TRUE(scrolled[1].bond && scrolled[1].angle && !scrolled[1].dihedral);
    EXPECT_TRUE(scrolled[2].bond && scrolled[2].angle && scrolled[2].dihedral);
    EXPECT_EQ(top_label, "B");
    EXPECT_EQ(top_number, "2");
    // Five rows: the grid stops with row 5 (from 0: 4) on top.
    EXPECT_EQ(firsts, (std::vector<int>{2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 3}));
}

// Each showing works on the rows the one before it left, so the order of the blocks matters.
TEST_F(ZmatrixBuilder, InsertDeleteAndMoveWorkOnTheSelectedRow)
{
    SetModelRows({"R1", "R2", "R3"});
    RunDriven([&](Czmatrix& d) {
        Select(d, 1);
        EXPECT_EQ(d.selected_, 1);
        EXPECT_TRUE(d.row_check_[1]->GetValue());
        // Only one row can be selected, so the other box must stay clear.
        EXPECT_FALSE(d.row_check_[0]->GetValue());
        ClickButton(&d, Czmatrix::ID_INSERT);
    });
    // The new row takes the place of the selected one, and R2 and R3 move down by one.
    EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"R1", "XX", "R2", "R3"}));
    EXPECT_EQ(zmatrix_rows[1].bond_length, 0.0);

    // The answers are used in the order of the two clicks on Delete below.
    recorder_.Answer(wxCANCEL).Answer(wxOK);
    RunDriven([&](Czmatrix& d) {
        Select(d, 1);
        ClickButton(&d, Czmatrix::ID_DELETE);   // Cancel
        ClickButton(&d, Czmatrix::ID_DELETE);   // OK
    });
    ASSERT_EQ(recorder_.entries.size(), 2u);
    // Grid row 1 is atom number 2.
    EXPECT_EQ(recorder_.entries[0].text, "Delete atom number 2?");
    EXPECT_EQ(recorder_.entries[0].caption, "");
    // The mask looks at the two buttons and leaves out other bits of the style, such as an icon.
    EXPECT_EQ(recorder_.entries[0].style & (wxOK | wxCANCEL), wxOK | wxCANCEL);
    EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"R1", "R2", "R3"}));

    int selected_after_up = -1;
    RunDriven([&](Czmatrix& d) {
        Select(d, 2);
        // The selection goes with the row. R3 moves up to row 1, then back down to row 2, so the
        // second Move Down already finds it last. If the selection had stayed behind, the result
        // would be R1, R3, R2.
        ClickButton(&d, Czmatrix::ID_MOVE_UP);
        selected_after_up = d.selected_;
        ClickButton(&d, Czmatrix::ID_MOVE_DOWN);
        ClickButton(&d, Czmatrix::ID_MOVE_DOWN);   // the last row: nothing
    });
    EXPECT_EQ(selected_after_up, 1);
    EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"R1", "R2", "R3"}));
    RunDriven([&](Czmatrix& d) {
        Select(d, 0);
        ClickButton(&d, Czmatrix::ID_MOVE_DOWN);
    });
    EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"R2", "R1", "R3"}));

    // A selection beyond the last row (after deleting the last row) deletes
    // and moves nothing, and asks nothing.
    recorder_.Clear();
    // A single answer for the single question expected.
    recorder_.Answer(wxOK);
    RunDriven([&](Czmatrix& d) {
        Select(d, 2);
        ClickButton(&d, Czmatrix::ID_DELETE);
        // After the delete the model has rows 0 and 1, and the selection still points at row 2,
        // which is now blank.
        EXPECT_EQ(d.selected_, 2);
        ClickButton(&d, Czmatrix::ID_DELETE);
        ClickButton(&d, Czmatrix::ID_MOVE_UP);
    });
    EXPECT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(ModelLabels(), (std::vector<std::string>{"R2", "R1"}));

    // Clicking a box below the last row selects the last row.
    int selected = -1;
    RunDriven([&](Czmatrix& d) {
        // With two rows left, a click on row 7 ends at row 1.
        Select(d, 7);
        selected = d.selected_;
    });
    EXPECT_EQ(selected, 1);
}

// Twelve rows do not fit the grid, whose bottom row has index 9. A move across that edge scrolls
// the grid by one instead of shifting the selection to the next grid row.
TEST_F(ZmatrixBuilder, MovingPastTheEdgeOfTheGridScrollsIt)
{
    std::vector<std::string> labels;
    for (int i = 1; i <= 12; ++i)
        labels.push_back("R" + std::to_string(i));
    SetModelRows(labels);
    int first = -1, selected = -1;
    RunDriven([&](Czmatrix& d) {
        Select(d, 9);
        ClickButton(&d, Czmatrix::ID_MOVE_DOWN);   // R10 goes down past the bottom row
        first = d.first_visible_;
        selected = d.selected_;
        ClickButton(&d, Czmatrix::ID_MOVE_UP);
    });
    // The selected model row is first_visible_ plus selected_: 1 + 8 is index 9, the place R10 has
    // just left.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(selected, 8);   // still model row 10, now holding R11
    // Move Up then took R11 up past R9.
    EXPECT_EQ(zmatrix_rows[8].label, "R11");
    // Move Up exchanged indices 9 and 8, so R9 came down to 9, while R10 stays at 10 where Move
    // Down put it.
    EXPECT_EQ(zmatrix_rows[9].label, "R9");
    EXPECT_EQ(zmatrix_rows[10].label, "R10");
}

// Clear needs two confirmations, and a Cancel at either one keeps the rows.
TEST_F(ZmatrixBuilder, ClearAsksTwiceAndKeepsTheRowsOnCancel)
{
    SetModelRows({"A", "B", "C"});
    // The first click takes one answer, Cancel. The second takes OK and Cancel, the third OK and
    // OK, which makes five questions in all.
    recorder_.Answer(wxCANCEL).Answer(wxOK).Answer(wxCANCEL).Answer(wxOK).Answer(wxOK);
    std::vector<size_t> counts;
    RunDriven([&](Czmatrix& d) {
        for (int k = 0; k < 3; ++k) {
            ClickButton(&d, Czmatrix::ID_CLEAR);
            counts.push_back(static_cast<size_t>(zmatrix_row_count));
        }
        EXPECT_EQ(Shown(d, Col::kLabelColumn, 0), "");
    });
    EXPECT_EQ(counts, (std::vector<size_t>{3, 3, 0}));
    ASSERT_EQ(recorder_.entries.size(), 5u);
    EXPECT_EQ(recorder_.entries[0].text, "Delete ALL Z-matrix elements?");
    // Entry 0 belongs to the first click and entry 1 to the second, so entry 2 is the first time
    // the second question comes up.
    EXPECT_EQ(recorder_.entries[2].text, "Are you absolutely sure you want to delete ALL Z-matrix elements?");
}

// In Czmatrix itself both buttons leave the builder open and the model unchanged. A subclass gives
// them a meaning by overriding AddAtoms and ReplaceAtoms.
TEST_F(ZmatrixBuilder, AddAndReplaceDoNothingHereButReachASubclass)
{
    SetWater();
    EXPECT_FALSE(RunDriven([&](Czmatrix& d) {
        ClickButton(&d, Czmatrix::ID_ADD);
        ClickButton(&d, Czmatrix::ID_REPLACE);
        EXPECT_TRUE(d.IsModal());
    }));
    EXPECT_EQ(zmatrix_row_count, 3);
    EXPECT_EQ(zmatrix_atoms.count, 0);

    // Follows the steps a committing subclass needs: take over the grid, convert, and end with OK
    // if both worked.
    struct Committing : Czmatrix {
        void AddAtoms() override { Commit("add"); }
        void ReplaceAtoms() override { Commit("replace"); }
        void Commit(const char* what)
        {
            // The order matters, since the conversion reads the stored rows and not the fields. If
            // the transfer refuses a cell, the conversion is not started.
            if (TransferFromGrid() && ConvertToCartesian()) {
                done = what;
                EndModal(wxID_OK);
            }
        }
        std::string done;
    };
    for (int id : {Czmatrix::ID_ADD, Czmatrix::ID_REPLACE}) {
        std::string done;
        EXPECT_TRUE(RunDriven<Committing>([&](Committing& d) {
            ClickButton(&d, id);
            // Copied out here because the dialog is gone once RunDriven returns.
            done = d.done;
        }));
        EXPECT_EQ(done, id == Czmatrix::ID_ADD ? "add" : "replace");
        // Three atoms after the second round too: a conversion replaces the atoms of the one
        // before it.
        EXPECT_EQ(zmatrix_atoms.count, 3);
    }
}

// The second Show follows a change in the grid, so the same window has to come back with new text.
TEST_F(ZmatrixBuilder, ShowListsTheConvertedAtomsInOneWindow)
{
    SetWater();
    std::string title, first_text, second_text;
    bool second_is_same_window = false;
    RunDriven([&](Czmatrix& d) {
        ClickButton(&d, Czmatrix::ID_SHOW);
        // Ends the drive if no listing came up; the pointer below is used straight away.
        ASSERT_TRUE(zmatrix_listing_open);
        TextFrame* window = zmatrix_listing_window;
        title = window->GetTitle().utf8_string();
        first_text = window->TextField()->GetValue().utf8_string();
        SaveScreenshotAtOrigin(window, "zmatrix_listing");
        // Grid row 1 is H1, so its distance goes from 0.96 to 1.5.
        Type(d, 1, {"H1", "1", "1", "1.5", "", "", "", ""});
        ClickButton(&d, Czmatrix::ID_SHOW);
        second_is_same_window = zmatrix_listing_window == window;
        second_text = window->TextField()->GetValue().utf8_string();
    });
    EXPECT_EQ(title, "Z-matrix and Converted Atoms (File: ZMAT.pxd)");
    // H2 is 0.96 from O at 104.5 degrees: x is 0.96 times the cosine, -0.24036, and y is 0.96
    // times the sine, 0.92942.
    EXPECT_NE(first_text.find(" H2       -0.24036    0.92942    0.00000  1"), std::string::npos) << first_text;
    EXPECT_TRUE(second_is_same_window);
    // H1 lies on the default vector x, so its distance appears as its x coordinate.
    EXPECT_NE(second_text.find(" H1        1.50000    0.00000    0.00000  1"), std::string::npos) << second_text;
    EXPECT_EQ(ReadWholeFile(run_.File("ZMAT.PXD")).substr(0, 10), "Z-matrix:\n");
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir_.File("ZMAT.PXD"))));
    // The window goes with the builder.
    EXPECT_FALSE(zmatrix_listing_open);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// The listing window goes with the builder: typing in it is asked about
// before the builder ends, by Done, its close box, or putting the atoms in
// the atom editor, while the listing is still there. Cancel keeps the
// builder and the typing (and puts no atoms); Yes saves the typing, No
// drops it, and the builder ends. Typing in the listing before the next
// Show is asked about before the listing is written anew.
TEST_F(ZmatrixBuilder, TypingInTheListingIsAskedForBeforeItGoes)
{
    // The ways by which the typed text could get lost.
    enum class Road { Done, CloseBox, Add, ShowAgain };
    struct Case {
        const char* name;
        Road road;
        int answer;
    };
    // The order counts for ShowAgain: Cancel must run before Yes, because it checks that kept.txt
    // does not exist and Yes creates it.
    const Case cases[] = {
        {"Done_Cancel", Road::Done, wxCANCEL},         {"Done_Yes", Road::Done, wxYES},
        {"Done_No", Road::Done, wxNO},                 {"CloseBox_Cancel", Road::CloseBox, wxCANCEL},
        {"CloseBox_Yes", Road::CloseBox, wxYES},       {"Add_Cancel", Road::Add, wxCANCEL},
        {"Add_No", Road::Add, wxNO},                   {"ShowAgain_Cancel", Road::ShowAgain, wxCANCEL},
        {"ShowAgain_Yes", Road::ShowAgain, wxYES},
    };
    const auto saved_atoms = input_atoms;
    input_atom_count = 0;
    // Yes before the listing is written anew saves the typing under a name
    // chosen as Save As chooses it.
    const std::string kept = dir_.File("kept.txt");
    // Answers the Save As chooser with a fixed path, so no window opens for it.
    SetTextSaveSelector([&kept](const SaveFileRequest&, wxWindow*) { return wxString::FromUTF8(kept); });
    // Takes the selector back however the test ends, also when an ASSERT leaves early. It is
    // declared after kept, so it goes first and the selector never outlives the string it refers
    // to.
    struct SelectorBack {
        ~SelectorBack() { SetTextSaveSelector(nullptr); }
    } selector_back;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWater();
        std::string path, shown_after;
        bool builder_open_after = false, listing_open_after = false, modified_after = false;
        std::vector<bool> listing_there;
        // Takes the base class by reference, so the same steps serve Czmatrix and Czzmatrix.
        auto drive = [&](Czmatrix& d) {
            ClickButton(&d, Czmatrix::ID_SHOW);
            ASSERT_TRUE(zmatrix_listing_open);
            TextFrame* window = zmatrix_listing_window;
            path = window->Path();
            window->TextField()->SetInsertionPointEnd();
            window->TextField()->WriteText("typed\n");
            // Marks the field as changed outright, so the question does not depend on whether
            // WriteText counts as an edit.
            window->TextField()->MarkDirty();
            recorder_.Answer(c.answer);
            // Show may already have added entries; one beyond this number comes from the step
            // under test.
            const std::size_t before = recorder_.entries.size();
            switch (c.road) {
            case Road::Done: ClickButton(&d, wxID_CANCEL); break;
            case Road::CloseBox: d.Close(); break;
            case Road::Add: ClickButton(&d, Czmatrix::ID_ADD); break;
            case Road::ShowAgain: ClickButton(&d, Czmatrix::ID_SHOW); break;
            }
            // Lets events still waiting be handled before the state is read.
            PumpEvents();
            listing_there.push_back(recorder_.entries.size() > before);
            // The drive runs inside the modal loop, so the dialog object still exists after it was
            // ended and can be asked.
            builder_open_after = d.IsModal();
            listing_open_after = zmatrix_listing_open;
            if (listing_open_after) {
                // Read before the edits are discarded below, which clears this flag.
                modified_after = window->TextField()->IsModified();
                shown_after = window->TextField()->GetValue().utf8_string();
                // The script still has to end a builder that stayed open, and without this that
                // would ask about the typing a second time.
                window->TextField()->DiscardEdits();
            }
        };
        recorder_.Clear();
        if (c.road == Road::Add)
            RunDriven<Czzmatrix>([&](Czzmatrix& d) { drive(d); });
        else
            RunDriven(drive);
        // (Putting the atoms reads the element table, which is not here.)
        ASSERT_GE(recorder_.entries.size(), 1u) << recorder_.All();
        // Counts the two questions together and not the number of entries, as Add brings a further
        // message of its own.
        EXPECT_EQ(recorder_.Count("Save changes to file:") + recorder_.Count("is about to be written anew"), 1)
            << recorder_.All();
        EXPECT_EQ(recorder_.entries[0].text,
                  c.road == Road::ShowAgain
                      ? path + " is about to be written anew.\nSave the changes typed into it under another name?"
                      : "Save changes to file: " + path + "?");
        EXPECT_TRUE(recorder_.entries[0].style & wxCANCEL);
        // One true value: the drive ran once, and its step brought up a message.
        EXPECT_EQ(listing_there, std::vector<bool>{true});
        const bool goes_on = c.answer != wxCANCEL;
        const std::string listing = ReadWholeFile(path);
        // The typed line was added at the very end, so the last six characters tell whether the
        // file has it. After Show again the listing is new, and the typing is in kept.txt instead.
        EXPECT_EQ(listing.size() >= 6 && listing.compare(listing.size() - 6, 6, "typed\n") == 0,
                  c.answer == wxYES && c.road != Road::ShowAgain)
            << listing;
        if (c.road == Road::ShowAgain) {
            EXPECT_EQ(wxFileExists(wxString::FromUTF8(kept)), c.answer == wxYES);
            if (c.answer == wxYES) {
                const std::string saved = ReadWholeFile(kept);
                EXPECT_EQ(saved.substr(saved.size() - 6), "typed\n");
            }
            // The builder stays; the listing is written anew, or kept with
            // the typing.
            EXPECT_TRUE(builder_open_after);
            EXPECT_TRUE(listing_open_after);
            // Cancel keeps the old text with its edits; any other answer here lets the new listing
            // replace it.
            EXPECT_EQ(modified_after, !goes_on);
            EXPECT_EQ(shown_after.find("typed") != std::string::npos, !goes_on) << shown_after;
            continue;
        }
        EXPECT_EQ(builder_open_after, !goes_on);
        // Noted from inside the modal loop, while the check after it looks once the builder is
        // gone.
        EXPECT_TRUE(listing_open_after) << "asked while the listing is there";
        EXPECT_FALSE(zmatrix_listing_open) << "the listing goes with the builder";
        if (!goes_on) {
            EXPECT_TRUE(modified_after);
            EXPECT_EQ(input_atom_count, 0) << "no atoms are put";
        }
        if (c.road == Road::Add && goes_on) {
            // The three atoms of the water.
            EXPECT_EQ(input_atom_count, 3);
        }
        // Empties the atom editor's list so the next case counts from 0 again.
        input_atom_count = 0;
        recorder_.Clear();
    }
    input_atoms = saved_atoms;
    EXPECT_FALSE(zmatrix_listing_open);
}

TEST_F(ZmatrixBuilder, ShowWithABadReferenceConvertsAndListsNothing)
{
    SetWater();
    // The third row now refers to itself. As a whole number the 3 passes the checks of the grid,
    // and the conversion is what refuses it.
    zmatrix_rows[2].angle_ref = 3;
    RunDriven([&](Czmatrix& d) { ClickButton(&d, Czmatrix::ID_SHOW); });
    ASSERT_EQ(recorder_.entries.size(), 1u);
    EXPECT_EQ(recorder_.entries[0].text,
              "Z-matrix row 3: its angle reference 3 is not an earlier row (1 to 2) - no atoms converted");
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(run_.File("ZMAT.PXD"))));
    EXPECT_FALSE(zmatrix_listing_open);
    // Nothing is converted, not even the first two rows, whose references are good.
    EXPECT_EQ(zmatrix_atoms.count, 0);
}

// Writes the water, replaces the model by fourteen other rows, and reads the file back while the
// grid stands below the end of the rows it brings.
TEST_F(ZmatrixBuilder, ReadAndWriteGoThroughTheChooser)
{
    SetWater();
    const std::string path = dir_.File("water.zmt");
    wxString write_title, write_wildcard, read_title;
    RunDriven([&](Czmatrix& d) {
        wxTEST_DIALOG(ClickButton(&d, Czmatrix::ID_WRITE),
                      FileDialogAnswer(wxString::FromUTF8(path), [&](wxFileDialog* f) {
                          // Runs while the chooser is up, which is the time its title and filter
                          // can be read.
                          write_title = f->GetMessage();
                          write_wildcard = f->GetWildcard();
                      }));
    });
    EXPECT_EQ(write_title, "Write a Z-Matrix File");
    EXPECT_EQ(write_wildcard, "Z-Matrix files (*.zmt)|*.zmt;*.ZMT");
    ASSERT_TRUE(wxFileExists(wxString::FromUTF8(path)));

    // Read while scrolled: the rows come in, the grid stays where it was,
    // and every row it shows has room.
    std::vector<std::string> labels;
    for (int i = 0; i < 14; ++i)
        labels.push_back("S" + std::to_string(i));
    SetModelRows(labels);
    SetDefaultZmatrixOrientation(zmatrix_orientation);
    // Differs from the 0 in the file, so the field shows whether the orientation was read too.
    zmatrix_orientation[kZmatrixPosition][0] = 4.0;
    std::string top_label, position;
    int first = -1;
    RunDriven([&](Czmatrix& d) {
        // Twelve of the fourteen rows scroll away, which leaves model row 12 on top.
        for (int k = 0; k < 12; ++k)
            Spin(d, true);
        first = d.first_visible_;
        wxTEST_DIALOG(ClickButton(&d, Czmatrix::ID_READ),
                      FileDialogAnswer(wxString::FromUTF8(path), [&](wxFileDialog* f) { read_title = f->GetMessage(); }));
        // The file has three rows, so the grid, still at row 12, shows a blank one.
        top_label = Shown(d, Col::kLabelColumn, 0);
        position = OrientationField(d, 0);
        // Typing into the bottom grid row stores a row there.
        Type(d, 9, {"Z", "", "1", "1.0", "2", "90", "3", "0"});
        // Takes the typed row into the model; the cancelled chooser writes no file.
        wxTEST_DIALOG(ClickButton(&d, Czmatrix::ID_WRITE), FileDialogAnswer("", {}, wxID_CANCEL));
    });
    EXPECT_EQ(read_title, "Read a Z-Matrix File");
    EXPECT_EQ(first, 12);
    EXPECT_EQ(top_label, "");
    EXPECT_EQ(position, "0");   // the file's orientation
    EXPECT_GE(ZmatrixCapacity(), 22);
    // Grid row 9 below first row 12 is index 21, so the model has 22 rows, with empty ones between
    // H2 and Z.
    ASSERT_EQ(zmatrix_row_count, 22);
    EXPECT_EQ(zmatrix_rows[2].label, "H2");
    EXPECT_EQ(zmatrix_rows[21].label, "Z");

    // A file that cannot be read: a message, the rows as they were.
    recorder_.Clear();
    // Taken before the failed read, to compare with the count after it.
    const int rows = zmatrix_row_count;
    RunDriven([&](Czmatrix& d) {
        wxTEST_DIALOG(ClickButton(&d, Czmatrix::ID_READ),
                      FileDialogAnswer(wxString::FromUTF8(dir_.File("missing.zmt"))));
    });
    EXPECT_TRUE(recorder_.Saw("File open failed")) << recorder_.All();
    EXPECT_EQ(zmatrix_row_count, rows);
}

// Looks for each page in three places: as a file, in the project file and in the contents file.
TEST_F(ZmatrixBuilder, ItsHelpPagesAreInTheBook)
{
    std::string page;
    RunDriven([&](Czmatrix& d) { page = d.HelpPage(); });
    EXPECT_EQ(page, "zmatrix.htm");
    const std::string book = ReadWholeFile(ProgramDir() + "/html/Queltan.hhp");
    const std::string contents = ReadWholeFile(ProgramDir() + "/html/Queltan.hhc");
    // The page comes from the dialog itself, so a changed help page is checked without touching
    // this list; atomlist.htm is named here by hand.
    for (const std::string& shown : {page, std::string("atomlist.htm")}) {
        EXPECT_TRUE(wxFileExists(wxString::FromUTF8(ProgramDir() + "/html/" + shown))) << shown;
        // The line breaks on both sides ask for a line of its own, so a longer name that merely
        // ends in zmatrix.htm does not count. The quotes do the same for the contents.
        EXPECT_NE(book.find("\n" + shown + "\n"), std::string::npos) << shown << " is not in the book";
        EXPECT_NE(contents.find("\"" + shown + "\""), std::string::npos) << shown << " is not in the contents";
    }
}

} // namespace
