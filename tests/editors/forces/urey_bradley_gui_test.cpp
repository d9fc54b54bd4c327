// The Urey-Bradley editors driven under the X server as a user works them:
// "Urey-Bradley Data" with its lists, settings and list actions, and the two
// record editors opened from it, stepping through their tables.
#include "editors/forces/urey_bradley_dialog.h"

#include "base/app_globals.h"
#include "base/growable_table.h"
#include "base/utilities_gui.h"
#include "base/validators_gui.h"
#include "editors/forces/urey_bradley_records.h"
#include "model/force_constant_vector.h"
#include "model/force_file.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "support/box_answers.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/table_records.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/textentry.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Works the Urey-Bradley data window and its two record editors through their controls and
// compares the global tables, the lists and the saved force file. Steps are registered by window
// title in a ModalScript; RunData then opens the data window, and a click on Add or Revise there
// runs the editor's steps to their end before the next line of the data steps. An Add appends its
// record before the editor opens, so counts already include it inside the editor. OK in the data
// window keeps the tables as they stand, while Cancel puts them back.
const std::string kData = "Urey-Bradley Data";
const std::string kBondEditor = "Urey-Bradley Ligand-Ligand Bond Specifications";
const std::string kPolyEditor = "Urey-Bradley Polyhedron Specifications";
// The bond editor asks in these words for both directions; the polyhedron editor words Last and
// Next differently.
const std::string kSaveBond = "Save changes to current Urey-Bradley ligand-ligand bond ?";

// Both record editors share these step controls, so the parameterized tests can use one set of IDs
// for either.
constexpr int kLast = RecordStepperDialog::ID_LAST;
constexpr int kNext = RecordStepperDialog::ID_NEXT;
constexpr int kTitleLine = RecordStepperDialog::ID_TITLE_LINE;

// The tables, settings, selections and injected failures are all global, so they are reset around
// each test.
class UreyBradleyEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeForceConstantSpecs();
        list_font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
        // With nature 1 the second force f' is a value of its own with its own force-constant
        // number, which the list rows expected below rely on.
        ub_fprime_model = 1;
        ub_print_derived = 0;
        ub_polyhedron_selection = 0;
        ub_bond_selection = 0;
        // -1 leaves table growth alone; 0 makes the next growth fail, once.
        InjectGrowArrayFailure(-1);
    }
    void TearDown() override
    {
        InjectGrowArrayFailure(-1);
        // Disarmed here too, in case a test ended before its injected failure was used up.
        Validialog::InjectCreateFailure(false);
        FreeForceConstantSpecs();
        ub_fprime_model = 0;
        ub_print_derived = 0;
        list_font = wxNullFont;
    }

    // Runs the data dialog; the steps for it and the editors it opens are
    // in a ModalScript made before.
    static bool RunData()
    {
        // A new window for each run, so what carries over from one run to the next is in the
        // globals.
        Cub dialog;
        return dialog.Run(nullptr);
    }

    ReportRecorder rec_;
};

std::string Text(wxWindow& d, int id) { return ControlText(&d, id); }
// A missing box reads as not ticked.
bool Ticked(wxWindow& d, int id)
{
    auto* box = wxDynamicCast(d.FindWindow(id), wxCheckBox);
    return box && box->GetValue();
}
Lines Bonds(wxWindow& d) { return ListRows(&d, Cub::ID_BOND_LIST); }
Lines Polyhedra(wxWindow& d) { return ListRows(&d, Cub::ID_POLYHEDRON_LIST); }

// Selects the row and then sends the double-click event by hand. ProcessEvent is synchronous, so
// the call returns after the editor it opens has closed.
void DoubleClickRow(wxWindow& d, int id, int row)
{
    SelectListItem(&d, id, row);
    wxWindow* list = d.FindWindow(id);
    wxCommandEvent ev(wxEVT_LISTBOX_DCLICK, id);
    // The event names its list and row as a real double click would.
    ev.SetEventObject(list);
    ev.SetInt(row);
    list->GetEventHandler()->ProcessEvent(ev);
}

// Presses a list button of the data dialog, then OK: what the record editor
// that the button opens stores stays (Cancel would put the tables back).
DialogAction PressThenOk(int button)
{
    // The button is captured by value because the returned action runs after this function has
    // ended.
    return [button](wxDialog& d) {
        ClickButton(&d, button);
        ClickButton(&d, wxID_OK);
    };
}

UbBond& AddBond(int type1, int type2, double f)
{
    UbBond& b = NewRecord(ub_bonds);
    b.type1 = type1;
    b.type2 = type2;
    b.f = f;
    // 1 means fixed, so both refinement boxes of such a bond are clear.
    b.f_lsq_fixed = b.fprime_lsq_fixed = 1;
    // Exponent 9 and d0 3 are also what the editor shows for a bond made with Add.
    b.distance_exponent = 9;
    b.distance_d0 = 3.0;
    return b;
}

// Sets no ligand types and no kappa; tests that need them fill them in on the returned record.
UbPolyhedron& AddPolyhedron(int centre, int coordination, double max_distance)
{
    UbPolyhedron& p = NewRecord(ub_polyhedra);
    p.centre_type = centre;
    p.coordination_number = coordination;
    p.max_distance = max_distance;
    p.kappa_lsq_fixed = 1;
    return p;
}

// ---- the bond editor ----------------------------------------------------------------

TEST_F(UreyBradleyEditors, AddedBondStartsWithDefaultsAndCancelTakesItBack)
{
    AddBond(8, 8, 0.5);
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) {
        ClickButton(&d, Cub::ID_ADD_BOND);
        // The click has run the bond editor through to its Cancel, so the new record is already
        // gone again.
        EXPECT_EQ(ub_bond_count, 1);
        EXPECT_EQ(Bonds(d).size(), 1u);
        ClickButton(&d, wxID_CANCEL);
    });
    script.On(kBondEditor, [&](wxDialog& d) {
        // The bond made above plus the one Add has just appended.
        EXPECT_EQ(ub_bond_count, 2);
        EXPECT_EQ(Text(d, kTitleLine), "Add Urey-Bradley ligand-ligand bond number 2");
        // On the last record the Next button reads "New", since pressing it appends another one.
        EXPECT_EQ(Text(d, kNext), "New");
        const struct {
            int id;
            const char* text;
        } fields[] = {{kUbType1Id, "0"},    {kUbType2Id, "0"},         {kUbMinimumId, "0"}, {kUbMaximumId, "0"},
                      {kUbForceId, "0"},    {kUbSecondaryForceId, "0"}, {kUbExponentId, "9"}, {kUbD0Id, "3"}};
        for (const auto& f : fields)
            EXPECT_EQ(Text(d, f.id), f.text) << f.id;
        // The labels the fields go by (and the messages name them by).
        EXPECT_EQ(FieldName(d.FindWindow(kUbForceId)), "Force constant f (md-A)");
        EXPECT_EQ(FieldName(d.FindWindow(kUbSecondaryForceId)), "Secondary force f'");
        EXPECT_FALSE(Ticked(d, kUbForceRefinedId));
        EXPECT_FALSE(Ticked(d, kUbSecondaryRefinedId));
        EXPECT_EQ(ControlSelection(&d, kUbDistanceModeId), 0);
        ClickButton(&d, wxID_CANCEL);
    });
    RunData();
    ASSERT_EQ(ub_bond_count, 1);
    EXPECT_EQ(ub_bonds[0].type1, 8);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

// Add appends the record its editor opens on; an editor that cannot open
// takes it back, so no empty record stays counted or gets force constants.
TEST_F(UreyBradleyEditors, AnAddWhoseEditorCannotOpenLeavesNoRecord)
{
    AddPolyhedron(8, 2, 2.0);
    AddBond(1, 1, 0.5);
    // Built before the loop to have a number of constants to compare with; a leftover record could
    // raise it.
    BuildForceConstantVector();
    const int constants = fcon_count;
    const struct {
        const char* what;
        int button;
    } adds[] = {{"polyhedron", Cub::ID_ADD_POLYHEDRON}, {"bond", Cub::ID_ADD_BOND}};
    for (const auto& add : adds) {
        SCOPED_TRACE(add.what);
        ModalScript script(&rec_);
        script.On(kData, [&](wxDialog& d) {
            // No steps are registered for the editors, because the next window is meant to fail to
            // open.
            Validialog::InjectCreateFailure();
            ClickButton(&d, add.button);
            EXPECT_EQ(ub_polyhedron_count, 1);
            EXPECT_EQ(ub_bond_count, 1);
            EXPECT_EQ(Polyhedra(d).size(), 1u);
            EXPECT_EQ(Bonds(d).size(), 1u);
            // Ends with OK on purpose: Cancel would restore the tables and hide a record left
            // behind.
            ClickButton(&d, wxID_OK);
        });
        EXPECT_TRUE(RunData());
        EXPECT_EQ(ub_polyhedron_count, 1);
        EXPECT_EQ(ub_bond_count, 1);
        BuildForceConstantVector();
        EXPECT_EQ(fcon_count, constants);
    }
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

// An editor in add mode on an appended record the table has no room for:
// when the table cannot grow, the record is uncounted again after the
// allocation message.
TEST_F(UreyBradleyEditors, AnAddedRecordWithoutRoomIsUncounted)
{
    // The table must have no room, or no growth would be needed and the injected failure would not
    // be met.
    ASSERT_EQ(ub_bonds.capacity(), 0);
    ub_bonds.count = 1;   // appended by a caller that made no room
    InjectGrowArrayFailure(0);
    // Run directly without the data window, so taking the record back is shown to be the editor's
    // own work.
    Cubco editor;
    EXPECT_FALSE(editor.Run(1, 1, nullptr));
    EXPECT_EQ(ub_bond_count, 0);
    EXPECT_FALSE(rec_.entries.empty());   // the table's allocation message
}

TEST_F(UreyBradleyEditors, LastOnTheFirstRecordDoesNothing)
{
    ModalScript script(&rec_);
    script.On(kData, PressThenOk(Cub::ID_ADD_BOND));
    script.On(kBondEditor, [&](wxDialog& d) {
        SetFieldText(&d, kUbType1Id, "7");
        // There is nothing before record 1, so Last neither asks nor clears what was typed.
        ClickButton(&d, kLast);
        EXPECT_EQ(Text(d, kTitleLine), "Add Urey-Bradley ligand-ligand bond number 1");
        EXPECT_EQ(Text(d, kUbType1Id), "7");
        ClickButton(&d, wxID_OK);
    });
    RunData();
    ASSERT_EQ(ub_bond_count, 1);
    EXPECT_EQ(ub_bonds[0].type1, 7);
    // Fields left alone are stored with the defaults of a new bond.
    EXPECT_EQ(ub_bonds[0].distance_exponent, 9);
    EXPECT_EQ(ub_bonds[0].distance_d0, 3.0);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

// An exponent outside 1..12 is refused by Next as by OK; what the store
// rules clamp is d0.
TEST_F(UreyBradleyEditors, TheExponentIsRefusedWhenSteppingAndOnOk)
{
    AddBond(8, 8, 0.5);
    AddBond(8, 9, 0.5);
    // One Yes is enough: the refused steps stop before the save question, so it appears once, when
    // 12 is accepted.
    rec_.Answer(wxYES);
    {
        ModalScript script(&rec_);
        script.On(kData, [&](wxDialog& d) {
            SelectListItem(&d, Cub::ID_BOND_LIST, 0);
            ClickButton(&d, Cub::ID_REVISE_BOND);
            ClickButton(&d, wxID_OK);
        });
        script.On(kBondEditor, [&](wxDialog& d) {
            EXPECT_EQ(Text(d, kTitleLine), "Revise Urey-Bradley ligand-ligand bond number 1");
            EXPECT_EQ(Text(d, kNext), "Next");
            SetFieldText(&d, kUbExponentId, "15");
            // 15 is above the limit of 12, so Next stops with the message and the table still
            // holds 9.
            ClickButton(&d, kNext);
            EXPECT_EQ(Text(d, kTitleLine), "Revise Urey-Bradley ligand-ligand bond number 1");
            EXPECT_EQ(ub_bonds[0].distance_exponent, 9);
            // 12 is the limit itself and is accepted.
            SetFieldText(&d, kUbExponentId, "12");
            ClickButton(&d, kNext);
            EXPECT_EQ(ub_bonds[0].distance_exponent, 12);
            EXPECT_EQ(Text(d, kTitleLine), "Revise Urey-Bradley ligand-ligand bond number 2");
            EXPECT_EQ(Text(d, kNext), "New");

            SetFieldText(&d, kUbExponentId, "15");
            ClickButton(&d, wxID_OK);
            // OK was refused as well, so the editor is still open for the correction.
            EXPECT_TRUE(d.IsShown());
            SetFieldText(&d, kUbExponentId, "4");
            // Unlike the exponent, d0 is adjusted without a message: 0.1 is below the lower bound
            // and is stored as 0.5.
            SetFieldText(&d, kUbD0Id, "0.1");
            ClickButton(&d, wxID_OK);
        });
        RunData();
    }
    const std::string refused = "[Error retrieving integer from input box] Value of 15 is higher than limit of 12: Exponent n takes a number of 12 or less";
    // The order matters: the refusal at Next, the question for exponent 12, then the refusal at
    // OK.
    EXPECT_EQ(rec_.Shown(), (Lines{refused, "[] " + kSaveBond, refused}));
    EXPECT_EQ(ub_bonds[1].distance_exponent, 4);
    EXPECT_EQ(ub_bonds[1].distance_d0, 0.5);
    EXPECT_EQ(ub_bond_count, 2);

    // A d0 beyond 5 is stored as 5.
    {
        ModalScript again(&rec_);
        again.On(kData, [&](wxDialog& d) {
            DoubleClickRow(d, Cub::ID_BOND_LIST, 0);
            ClickButton(&d, wxID_OK);
        });
        again.On(kBondEditor, [&](wxDialog& d) {
            // The upper bound of d0 is 5, so 7.5 is stored as 5.
            SetFieldText(&d, kUbD0Id, "7.5");
            ClickButton(&d, wxID_OK);
        });
        RunData();
    }
    EXPECT_EQ(ub_bonds[0].distance_d0, 5.0);
}

TEST_F(UreyBradleyEditors, OnlyChangesBeyondTheToleranceAsk)
{
    AddBond(8, 8, 0.5);
    AddBond(8, 9, 0.5);
    AddBond(9, 9, 0.5);
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) { DoubleClickRow(d, Cub::ID_BOND_LIST, 0); });
    script.On(kBondEditor, [&](wxDialog& d) {
        // 0.500004 differs from 0.5 by 0.000004, which is too little to count as a change.
        SetFieldText(&d, kUbForceId, "0.500004");
        ClickButton(&d, kNext);
        EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
        EXPECT_EQ(Text(d, kTitleLine), "Revise Urey-Bradley ligand-ligand bond number 2");

        rec_.Answer(wxNO);
        // A difference of 0.00001 does count, so the question comes; No leaves 0.5 in the table.
        SetFieldText(&d, kUbForceId, "0.50001");
        ClickButton(&d, kNext);
        EXPECT_EQ(rec_.Shown(), (Lines{"[] " + kSaveBond}));
        EXPECT_EQ(ub_bonds[1].f, 0.5);

        rec_.Clear();
        rec_.Answer(wxNO);
        // For d0 a difference of 0.0000001 is already a change, far less than what f lets pass.
        SetFieldText(&d, kUbD0Id, "3.0000001");
        // The editor is on the third and last bond by now, so the step goes back to the second.
        ClickButton(&d, kLast);
        EXPECT_EQ(rec_.Shown(), (Lines{"[] " + kSaveBond}));
        EXPECT_EQ(ub_bonds[2].distance_d0, 3.0);
        ClickButton(&d, wxID_CANCEL);
    });
    RunData();
    EXPECT_EQ(ub_bond_count, 3);
    EXPECT_EQ(ub_bonds[0].f, 0.5);
}

TEST_F(UreyBradleyEditors, AStoredNewRecordStaysAndTheOneAfterItGoesOnCancel)
{
    rec_.Answer(wxYES);
    ModalScript script(&rec_);
    script.On(kData, PressThenOk(Cub::ID_ADD_BOND));
    script.On(kBondEditor, [&](wxDialog& d) {
        SetFieldText(&d, kUbType1Id, "8");
        SetFieldText(&d, kUbForceId, "0.25");
        TickBox(&d, kUbForceRefinedId, true);
        // Yes stores record 1, and because it was the last one a second record is appended and
        // shown.
        ClickButton(&d, kNext);
        EXPECT_EQ(ub_bond_count, 2);
        EXPECT_EQ(Text(d, kTitleLine), "Add Urey-Bradley ligand-ligand bond number 2");
        EXPECT_EQ(Text(d, kUbType1Id), "0");
        // Takes back record 2, the one being added; record 1 was stored by the step and stays.
        ClickButton(&d, wxID_CANCEL);
    });
    RunData();
    EXPECT_EQ(rec_.Shown(), (Lines{"[] " + kSaveBond}));
    ASSERT_EQ(ub_bond_count, 1);
    EXPECT_EQ(ub_bonds[0].type1, 8);
    EXPECT_EQ(ub_bonds[0].f, 0.25);
    // The ticked box stores 0 for f, while the untouched box for f' keeps the default 1.
    EXPECT_EQ(ub_bonds[0].f_lsq_fixed, 0);
    EXPECT_EQ(ub_bonds[0].fprime_lsq_fixed, 1);
}

TEST_F(UreyBradleyEditors, ADeclinedNewRecordIsTakenOut)
{
    // Add, a type typed, Next, No, OK: one new record, the one shown at OK.
    rec_.Answer(wxNO);
    {
        ModalScript script(&rec_);
        script.On(kData, [&](wxDialog& d) {
            ClickButton(&d, Cub::ID_ADD_BOND);
            EXPECT_EQ(Bonds(d).size(), 1u);
            ClickButton(&d, wxID_OK);
        });
        script.On(kBondEditor, [&](wxDialog& d) {
            SetFieldText(&d, kUbType1Id, "3");
            // No removes the declined record and New appends a fresh one, so the count stays 1 and
            // the title again says number 1.
            ClickButton(&d, kNext);
            EXPECT_EQ(ub_bond_count, 1);
            EXPECT_EQ(Text(d, kTitleLine), "Add Urey-Bradley ligand-ligand bond number 1");
            EXPECT_EQ(Text(d, kNext), "New");
            SetFieldText(&d, kUbType1Id, "5");
            ClickButton(&d, wxID_OK);
        });
        RunData();
    }
    EXPECT_EQ(rec_.Shown(), (Lines{"[] " + kSaveBond}));
    ASSERT_EQ(ub_bond_count, 1);
    // The 5 was typed into the fresh record; the declined 3 has left no trace.
    EXPECT_EQ(ub_bonds[0].type1, 5);

    // Behind an existing record: Last with No takes the new one out and
    // shows the one before it for revision; Cancel then drops nothing.
    rec_.Clear();
    rec_.Answer(wxNO);
    {
        ModalScript last(&rec_);
        last.On(kData, Press(Cub::ID_ADD_BOND));
        last.On(kBondEditor, [&](wxDialog& d) {
            // The bond stored in the first half of the test plus the one just appended.
            EXPECT_EQ(ub_bond_count, 2);
            SetFieldText(&d, kUbType1Id, "3");
            ClickButton(&d, kLast);
            // Last appends nothing, so after the declined record is gone just the earlier bond is
            // left.
            EXPECT_EQ(ub_bond_count, 1);
            EXPECT_EQ(Text(d, kTitleLine), "Revise Urey-Bradley ligand-ligand bond number 1");
            EXPECT_EQ(Text(d, kUbType1Id), "5");
            ClickButton(&d, wxID_CANCEL);
        });
        RunData();
    }
    EXPECT_EQ(rec_.Shown(), (Lines{"[] " + kSaveBond}));
    EXPECT_EQ(ub_bond_count, 1);
    EXPECT_EQ(ub_bonds[0].type1, 5);
}

TEST_F(UreyBradleyEditors, OkOnAnUnchangedRecordKeepsEveryValue)
{
    UbBond& b = AddBond(8, 8, 0.123456789);
    // Neither -1/3 nor the square root of 8 survives being printed and read back, so the exact
    // comparisons fail if OK re-reads unedited fields.
    b.fprime = -1.0 / 3.0;
    b.d_max = std::sqrt(8.0);
    // A box has two states and cannot express 2; an untouched box must leave the stored flag
    // alone.
    b.f_lsq_fixed = 2;
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) {
        DoubleClickRow(d, Cub::ID_BOND_LIST, 0);
        ClickButton(&d, wxID_OK);
    });
    script.On(kBondEditor, Press(wxID_OK));
    RunData();
    EXPECT_EQ(ub_bonds[0].f, 0.123456789);
    EXPECT_EQ(ub_bonds[0].fprime, -1.0 / 3.0);
    EXPECT_EQ(ub_bonds[0].d_max, std::sqrt(8.0));
    EXPECT_EQ(ub_bonds[0].f_lsq_fixed, 2);
}

// ---- the polyhedron editor ----------------------------------------------------------

TEST_F(UreyBradleyEditors, PolyhedronEditorCountsLigandTypesAndStepsWithItsOwnQuestions)
{
    AddPolyhedron(4, 4, 2.25);
    AddPolyhedron(6, 6, 3.5);
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) {
        DoubleClickRow(d, Cub::ID_POLYHEDRON_LIST, 0);
        ClickButton(&d, wxID_OK);
    });
    script.On(kPolyEditor, [&](wxDialog& d) {
        EXPECT_EQ(Text(d, kTitleLine), "Revise Urey-Bradley polyhedron number 1");
        EXPECT_EQ(Text(d, kUbMaxDistanceId), "2.25");
        ClickButton(&d, kNext);
        EXPECT_EQ(Text(d, kUbMaxDistanceId), "3.5");
        EXPECT_EQ(Text(d, kUbCentreTypeId), "6");
        EXPECT_EQ(Text(d, kNext), "New");
        ClickButton(&d, kLast);
        EXPECT_EQ(Text(d, kUbMaxDistanceId), "2.25");
        // Stepping both ways through unedited records raises no question.
        EXPECT_TRUE(rec_.entries.empty()) << rec_.All();

        // The 0 in third place ends the count of ligand types, so it becomes 2, yet the 5 behind
        // it is still stored in its own slot.
        const char* types[] = {"3", "4", "0", "5"};
        for (int i = 0; i < 4; ++i)
            SetFieldText(&d, kUbFirstLigandId + i, types[i]);
        rec_.Answer(wxYES);
        ClickButton(&d, kNext);
        EXPECT_EQ(ub_polyhedra[0].ligand_type_count, 2);
        EXPECT_EQ(ub_polyhedra[0].ligand_types[3], 5);

        SetFieldText(&d, kUbKappaId, "0.3");
        rec_.Answer(wxNO);
        // No steps back without storing, so kappa of the second polyhedron keeps its 0.
        ClickButton(&d, kLast);
        EXPECT_EQ(ub_polyhedra[1].kappa, 0.0);

        // The editor is back on polyhedron 1, so this tick belongs to that record and not to the
        // second.
        TickBox(&d, kUbKappaRefinedId, true);
        ClickButton(&d, wxID_OK);
    });
    RunData();
    // Next asks about the "current" polyhedron and Last leaves the word out.
    EXPECT_EQ(rec_.Shown(), (Lines{"[] Save changes to current Urey-Bradley polyhedron ?",
                                   "[] Save changes to Urey-Bradley polyhedron ?"}));
    EXPECT_EQ(ub_polyhedra[0].kappa_lsq_fixed, 0);
    EXPECT_EQ(ub_polyhedra[1].kappa_lsq_fixed, 1);
    EXPECT_EQ(ub_polyhedron_count, 2);
    // The selection follows the record shown last, here index 0.
    EXPECT_EQ(ub_polyhedron_selection, 0);
}

TEST_F(UreyBradleyEditors, AddOnEmptyTablesOpensThePolyhedronEditorOnRecordOne)
{
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) {
        EXPECT_TRUE(Polyhedra(d).empty());
        EXPECT_TRUE(Bonds(d).empty());
        ClickButton(&d, Cub::ID_ADD_POLYHEDRON);
        // Read after the editor has closed with OK, so the row already shows the ligand types
        // typed there. The number column is 0 because this polyhedron gets no force constant for
        // kappa.
        EXPECT_EQ(Polyhedra(d), (Lines{"   1    0     4     3      8   8   8   0   0   0   0   0"}));
        ClickButton(&d, wxID_OK);
    });
    script.On(kPolyEditor, [&](wxDialog& d) {
        EXPECT_EQ(Text(d, kTitleLine), "Add Urey-Bradley polyhedron number 1");
        EXPECT_FALSE(Ticked(d, kUbKappaRefinedId));
        SetFieldText(&d, kUbCentreTypeId, "4");
        SetFieldText(&d, kUbCoordinationId, "3");
        // The ligand type fields have consecutive IDs, so an index is enough to reach them.
        for (int i = 0; i < 3; ++i)
            SetFieldText(&d, kUbFirstLigandId + i, "8");
        ClickButton(&d, wxID_OK);
    });
    RunData();
    ASSERT_EQ(ub_polyhedron_count, 1);
    // The count is worked out when the record is stored; nothing in the editor was typed for it.
    EXPECT_EQ(ub_polyhedra[0].ligand_type_count, 3);
    EXPECT_EQ(ub_polyhedra[0].kappa_lsq_fixed, 1);
}

TEST_F(UreyBradleyEditors, WithoutRoomNoRecordIsAddedAndNoEditorOpens)
{
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) {
        // Armed again before each Add because a failure is used up by the first growth it stops.
        InjectGrowArrayFailure(0);
        ClickButton(&d, Cub::ID_ADD_POLYHEDRON);
        InjectGrowArrayFailure(0);
        ClickButton(&d, Cub::ID_ADD_BOND);
        EXPECT_TRUE(Polyhedra(d).empty());
        EXPECT_TRUE(Bonds(d).empty());
        ClickButton(&d, wxID_CANCEL);
    });
    RunData();
    // One message for each table, and no editor steps are registered since neither editor is meant
    // to open.
    EXPECT_EQ(rec_.Shown(), (Lines{"[Error] New allocation for U-B polyhedra failed",
                                   "[Error] New allocation for U-B bonds failed"}));
    EXPECT_EQ(ub_polyhedron_count, 0);
    EXPECT_EQ(ub_bond_count, 0);
}

TEST_F(UreyBradleyEditors, NewOnAFullTableWithoutRoomStaysOnTheLastRecord)
{
    for (int i = 0; i < 20; ++i)
        AddBond(i + 1, 1, 0.5);
    // Twenty records must fill the table exactly; with spare room New would not have to grow it
    // and the failure would not occur.
    ASSERT_EQ(ub_bonds.capacity(), 20);
    // Selections count from 0, so 19 opens the editor on bond 20.
    ub_bond_selection = 19;
    ModalScript script(&rec_);
    script.On(kData, Press(Cub::ID_REVISE_BOND));
    script.On(kBondEditor, [&](wxDialog& d) {
        InjectGrowArrayFailure(0);
        // Growth fails: the message comes and the editor stays on bond 20 in revise mode.
        ClickButton(&d, kNext);
        EXPECT_EQ(Text(d, kTitleLine), "Revise Urey-Bradley ligand-ligand bond number 20");
        EXPECT_EQ(Text(d, kUbType1Id), "20");
        EXPECT_EQ(ub_bond_count, 20);
        // The failure was used up by the first try, so the same button now succeeds.
        ClickButton(&d, kNext);
        EXPECT_EQ(Text(d, kTitleLine), "Add Urey-Bradley ligand-ligand bond number 21");
        EXPECT_EQ(ub_bond_count, 21);
        // Drops bond 21, which was appended but not stored, and leaves the twenty.
        ClickButton(&d, wxID_CANCEL);
    });
    RunData();
    EXPECT_EQ(rec_.Shown(), (Lines{"[Error] New allocation for U-B bonds failed"}));
    EXPECT_EQ(ub_bond_count, 20);
}

// ---- the data dialog --------------------------------------------------------------

// Ten valence specifications, two bonds, three polyhedra.
void NumberedSample()
{
    // These take force constants 1 to 10, so the Urey-Bradley terms start at 11.
    for (int i = 0; i < 10; ++i)
        NewRecord(bond_specs);
    AddBond(8, 8, 0.1).d_max = std::sqrt(8.0);
    ub_bonds[0].fprime = -0.1;
    AddBond(8, 9, 0.5).fprime = 0.2;
    // Coordination numbers 4, 3 and 6: the first and third get a kappa constant, the second does
    // not.
    AddPolyhedron(4, 4, 0);
    AddPolyhedron(6, 3, 0);
    AddPolyhedron(7, 6, 0);
    BuildForceConstantVector();
}

TEST_F(UreyBradleyEditors, ListsShowTheForceConstantNumbersOfTheVector)
{
    NumberedSample();
    Lines bonds;
    Lines polyhedra;
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) {
        bonds = Bonds(d);
        polyhedra = Polyhedra(d);
        EXPECT_EQ(Text(d, Cub::ID_BOND_HEADER), " No. Fcons(f,f')  Types(2)    Min.   Max.    Forces(f,f')");
        EXPECT_EQ(Text(d, Cub::ID_POLYHEDRON_HEADER), "  No. Fcon  Cent.  C.N.    Ligand types");
        EXPECT_EQ(ControlSelection(&d, Cub::ID_FPRIME_MODEL), 1);
        EXPECT_FALSE(Ticked(d, Cub::ID_PRINT_DERIVED));
        ClickButton(&d, wxID_OK);
    });
    RunData();
    // The f terms of all bonds are numbered before the f' terms: 11 and 12, then 13 and 14. The
    // square root of 8 shows as 2.828.
    EXPECT_EQ(bonds, (Lines{"   1   11  13      8   8     0.000  2.828    0.10 -0.10",
                            "   2   12  14      8   9     0.000  0.000    0.50  0.20"}));
    ASSERT_EQ(polyhedra.size(), 3u);
    // The kappas continue at 15. The polyhedron with coordination number 3 shows 0 and uses up no
    // number, so the third one gets 16.
    EXPECT_EQ(polyhedra[0].substr(0, 10), "   1   15 ");
    EXPECT_EQ(polyhedra[1].substr(0, 10), "   2    0 ");
    EXPECT_EQ(polyhedra[2].substr(0, 10), "   3   16 ");
    // The vector, built again, numbers the terms as the lists showed.
    BuildForceConstantVector();
    // Ties the numbers shown to the vector itself: 11 is f of the first bond, 14 is f' of the
    // second and 16 is kappa of the third polyhedron.
    EXPECT_EQ(fcon_descriptors[11].name, "U-B Bond f     8   8   0   0");
    EXPECT_EQ(fcon_descriptors[14].name, "U-B Bond f'    8   9   0   0");
    EXPECT_EQ(fcon_descriptors[16].name, "U-B kappa      3   6   7   0");
}

TEST_F(UreyBradleyEditors, SettingsReachTheModelOnlyWithOkAndSurviveListActions)
{
    NumberedSample();
    // Cancel: the settings stay, and so do the tables, a deletion made on
    // the way undone.
    rec_.Answer(wxYES);
    {
        ModalScript cancelled(&rec_);
        cancelled.On(kData, [&](wxDialog& d) {
            SelectRadioItem(&d, Cub::ID_FPRIME_MODEL, 2);
            TickBox(&d, Cub::ID_PRINT_DERIVED, true);
            SelectListItem(&d, Cub::ID_BOND_LIST, 1);
            ClickButton(&d, Cub::ID_DELETE_BOND);
            // The deletion shows in the list at once, although Cancel will undo it.
            EXPECT_EQ(Bonds(d).size(), 1u);
            ClickButton(&d, wxID_CANCEL);
        });
        EXPECT_FALSE(RunData());
    }
    EXPECT_EQ(rec_.Shown(), (Lines{"[] Delete Urey-Bradley ligand-ligand bond number 2 ?"}));
    EXPECT_EQ(ub_bond_count, 2);
    // The radio choice and the box went no further than the window.
    EXPECT_EQ(ub_fprime_model, 1);
    EXPECT_EQ(ub_print_derived, 0);

    // Choices made before Add, Revise, Delete and Derive stay on screen and
    // reach the model with OK.
    rec_.Clear();
    rec_.Answer(wxNO);       // delete polyhedron 1? no
    rec_.Answer(wxCANCEL);   // derive? cancel
    {
        ModalScript kept(&rec_);
        kept.On(kData, [&](wxDialog& d) {
            SelectRadioItem(&d, Cub::ID_FPRIME_MODEL, 0);
            TickBox(&d, Cub::ID_PRINT_DERIVED, true);
            // Both editors are cancelled below, so these two clicks change no table but do make
            // the data window refresh around its unsaved settings.
            ClickButton(&d, Cub::ID_ADD_POLYHEDRON);
            ClickButton(&d, Cub::ID_REVISE_BOND);
            SelectListItem(&d, Cub::ID_POLYHEDRON_LIST, 0);
            ClickButton(&d, Cub::ID_DELETE_POLYHEDRON);
            ClickButton(&d, Cub::ID_DERIVE);
            EXPECT_EQ(ControlSelection(&d, Cub::ID_FPRIME_MODEL), 0);
            EXPECT_TRUE(Ticked(d, Cub::ID_PRINT_DERIVED));
            // The lists follow the nature chosen: no f' of its own.
            EXPECT_EQ(Bonds(d)[0].substr(0, 14), "   1   11   0 ");
            ClickButton(&d, wxID_OK);
        });
        kept.On(kPolyEditor, Press(wxID_CANCEL));
        kept.On(kBondEditor, Press(wxID_CANCEL));
        EXPECT_TRUE(RunData());
    }
    EXPECT_EQ(rec_.Shown(), (Lines{"[] Delete Urey-Bradley polyhedron number 1 ?",
                                   "[] Derive ligand-ligand bonds from angles? This will destroy all current entries"}));
    // The cancelled Add, the refused deletion and the cancelled derivation have all left the
    // sample as it was.
    EXPECT_EQ(ub_polyhedron_count, 3);
    EXPECT_EQ(ub_bond_count, 2);
    EXPECT_EQ(ub_fprime_model, 0);
    EXPECT_EQ(ub_print_derived, 1);
}

// The bond list shows f' and its force-constant number as the nature
// chosen in the dialog gives them, at once; Cancel gives the model its own
// nature back.
TEST_F(UreyBradleyEditors, TheBondListFollowsTheNatureOfFprimeAtOnce)
{
    NumberedSample();
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) {
        const std::string given = "   1   11  13      8   8     0.000  2.828    0.10 -0.10";
        EXPECT_EQ(Bonds(d)[0], given);
        // With f = 0.10 this gives 0.10 * -0.1 = -0.01, and f' loses its own number.
        SelectRadioItem(&d, Cub::ID_FPRIME_MODEL, 2);   // f' = -0.1 f
        EXPECT_EQ(Bonds(d)[0], "   1   11   0      8   8     0.000  2.828    0.10 -0.01");
        SelectRadioItem(&d, Cub::ID_FPRIME_MODEL, 0);   // derived from kappa
        EXPECT_EQ(Bonds(d)[0], "   1   11   0      8   8     0.000  2.828    0.10  0.00");
        // Going back to nature 1 shows the -0.10 again, so the other natures changed the display
        // and not the stored f'.
        SelectRadioItem(&d, Cub::ID_FPRIME_MODEL, 1);
        EXPECT_EQ(Bonds(d)[0], given);
        // The window is left on a different nature so that the check after Cancel has something to
        // show.
        SelectRadioItem(&d, Cub::ID_FPRIME_MODEL, 2);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(RunData());
    EXPECT_EQ(ub_fprime_model, 1);
}

TEST_F(UreyBradleyEditors, SelectionsFollowTheRecordsShownAndDeletions)
{
    NumberedSample();
    // A third bond, so that the editor can step on from the second and end on the last row.
    AddBond(9, 9, 0.3);
    // Set before the window opens, to see that the list starts on the remembered row and not on
    // the first.
    ub_polyhedron_selection = 2;
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, Cub::ID_POLYHEDRON_LIST), 2);
        SelectListItem(&d, Cub::ID_BOND_LIST, 1);
        ClickButton(&d, Cub::ID_REVISE_BOND);
        // The editor was opened on bond 2 and stepped to bond 3, and the list follows to index 2
        // even though the editor was cancelled. The polyhedron list is not affected.
        EXPECT_EQ(ControlSelection(&d, Cub::ID_BOND_LIST), 2);
        EXPECT_EQ(ControlSelection(&d, Cub::ID_POLYHEDRON_LIST), 2);

        // Deleting the last row: the next fill selects row 0.
        rec_.Answer(wxYES);
        // Deletes bond 3, the row that the editor left selected.
        ClickButton(&d, Cub::ID_DELETE_BOND);
        EXPECT_EQ(Bonds(d).size(), 2u);
        EXPECT_EQ(ControlSelection(&d, Cub::ID_BOND_LIST), 0);
        EXPECT_EQ(ub_bond_selection, 0);
        ClickButton(&d, wxID_OK);
    });
    script.On(kBondEditor, [&](wxDialog& d) {
        EXPECT_EQ(Text(d, kTitleLine), "Revise Urey-Bradley ligand-ligand bond number 2");
        ClickButton(&d, kNext);
        EXPECT_EQ(Text(d, kTitleLine), "Revise Urey-Bradley ligand-ligand bond number 3");
        ClickButton(&d, wxID_CANCEL);
    });
    RunData();
    EXPECT_EQ(rec_.Shown(), (Lines{"[] Delete Urey-Bradley ligand-ligand bond number 3 ?"}));
    EXPECT_EQ(ub_bond_count, 2);
}

TEST_F(UreyBradleyEditors, DeriveReplacesTheBondsAfterTheQuestion)
{
    NumberedSample();
    AngleSpec& a = NewRecord(angle_specs);
    a.d_max1 = a.d_max2 = 2.0;
    a.angle_max = 90.0;
    // The first triple has centre 4, which the sample has as a polyhedron. The second has centre
    // 5, which it has not, and no 1-1 bond appears in the result.
    SetTuples(a.triples, {{4, 8, 8}, {5, 1, 1}});
    rec_.Answer(wxCANCEL);
    rec_.Answer(wxOK);
    {
        ModalScript script(&rec_);
        script.On(kData, [&](wxDialog& d) {
            const Lines before = Bonds(d);
            ClickButton(&d, Cub::ID_DERIVE);
            // Cancel of the question leaves the old bonds in place.
            EXPECT_EQ(Bonds(d), before);
            EXPECT_EQ(ub_bond_count, 2);
            ClickButton(&d, Cub::ID_DERIVE);
            // Eleven valence specifications now: the f number is 12.
            EXPECT_EQ(Bonds(d), (Lines{"   1   12  13      8   8     0.000  2.828    0.10 -0.10"}));
            ClickButton(&d, wxID_OK);
        });
        RunData();
    }
    const std::string question = "[] Derive ligand-ligand bonds from angles? This will destroy all current entries";
    EXPECT_EQ(rec_.Shown(), (Lines{question, question}));
    // The question offers OK and Cancel, not Yes and No.
    EXPECT_EQ(rec_.entries[0].style, wxOK | wxCANCEL);
    ASSERT_EQ(ub_bond_count, 1);

    // The derived bond in the bond editor: both boxes clear.
    {
        ModalScript editor(&rec_);
        editor.On(kData, [&](wxDialog& d) { DoubleClickRow(d, Cub::ID_BOND_LIST, 0); });
        editor.On(kBondEditor, [&](wxDialog& d) {
            EXPECT_FALSE(Ticked(d, kUbForceRefinedId));
            EXPECT_FALSE(Ticked(d, kUbSecondaryRefinedId));
            // A derived bond gets exponent 6, where one made with Add starts with 9.
            EXPECT_EQ(Text(d, kUbExponentId), "6");
            ClickButton(&d, wxID_CANCEL);
        });
        RunData();
    }
}

// ---- roads out of a record, and Cancel of the data dialog ------------------------------

// A tetrahedral molecule's Urey-Bradley forces (methane: carbon type 6 with
// four hydrogens of type 1): the polyhedron, its ligand-ligand bond and the
// H-C-H angle that the bonds are derived from, with a second polyhedron and
// bond so that each list has a record after the first.
void TetrahedralSample()
{
    AngleSpec& a = NewRecord(angle_specs);
    a.force = 0.5;
    a.d_max1 = a.d_max2 = 1.2;
    a.angle_max = 109.47;
    SetTuples(a.triples, {{6, 1, 1}});
    UbPolyhedron& p = AddPolyhedron(6, 4, 1.2);
    p.kappa = 0.05;
    // The ligand types and their count are set together by hand here, because the record does not
    // pass through the editor that would count them.
    p.ligand_types[0] = p.ligand_types[1] = p.ligand_types[2] = p.ligand_types[3] = 1;
    p.ligand_type_count = 4;
    AddPolyhedron(7, 3, 1.3).kappa = 0.02;
    UbBond& b = AddBond(1, 1, 0.1);
    b.d_min = 1.7;
    b.d_max = 1.9;
    b.fprime = -0.1;
    AddBond(1, 6, 0.2).d_max = 2.2;
    // Leaves the vector in step with the new tables before a test saves or opens anything.
    BuildForceConstantVector();
}

// The force block as a saved model holds it (the version the writer sets
// is put back).
std::string SavedForces(const std::string& path)
{
    // Writing changes this global; without putting it back, saving in the middle of a test would
    // itself alter the model's state.
    const double version = data_file_version;
    EXPECT_TRUE(WriteForceFileNamed(path));
    data_file_version = version;
    // The whole file comes back as one string, so comparing two results compares every byte. Each
    // call overwrites the file at the same path.
    return ReadWholeFile(path);
}

// One record editor as the roads test opens it (the title, and the list
// whose row opens it), with a field and what OK refuses in it.
struct StepperCase {
    const char* name;
    std::string title;
    // Also tells the test which of the two selection globals belongs to this editor.
    int list;
    int field;
    std::string text;
    std::string message;
};

// A way out of the record shown: the button and the record (1-based) the
// editor shows when it is pressed.
struct StepRoad {
    const char* name;
    int id;
    // "New" is the Next button pressed on the last record, so the record number is what sets it
    // apart from "Next".
    int record;
};

struct StepRoadCase {
    StepperCase editor;
    StepRoad road;
};

// Without this, a failing case would print the parameter as raw bytes.
void PrintTo(const StepRoadCase& c, std::ostream* os) { *os << c.editor.name << c.road.name; }

class LeavingAUreyBradleyRecord : public UreyBradleyEditors, public ::testing::WithParamInterface<StepRoadCase> {};

// What OK refuses (a value typed as "4,5", a "4" on the way, or a number
// outside the field's limits) stops Last, Next, New and OK with OK's
// message; nothing is asked, stored or stepped.
TEST_P(LeavingAUreyBradleyRecord, StopsAtWhatOkRefuses)
{
    const StepperCase& e = GetParam().editor;
    const StepRoad& road = GetParam().road;
    TetrahedralSample();
    // The sample has two records of each kind. The third gives record 2 a neighbour on both sides
    // and makes record 3 the last, where Next means New.
    AddBond(6, 6, 0.3);
    AddPolyhedron(8, 6, 1.4);
    TempDir dir;
    const std::string path = dir.File("ub_roads.frc");
    const std::string before = SavedForces(path);
    std::string title;
    int selection = -1;
    {
        ModalScript script(&rec_);
        // Roads count records from 1, list rows from 0.
        script.On(kData, [&](wxDialog& d) { DoubleClickRow(d, e.list, road.record - 1); });
        script.On(e.title, [&](wxDialog& d) {
            title = Text(d, kTitleLine);
            selection = e.list == Cub::ID_BOND_LIST ? ub_bond_selection : ub_polyhedron_selection;
            // Emptied first, so that the field holds just the text typed next.
            SetFieldText(&d, e.field, "");
            TypeText(&d, e.field, e.text);
            ClickButton(&d, road.id);
            // Matters most for OK, which would have ended the modal loop if it had accepted the
            // text.
            EXPECT_TRUE(d.IsModal());
            EXPECT_EQ(Text(d, kTitleLine), title);
            EXPECT_EQ(Text(d, e.field), e.text);
            EXPECT_EQ(e.list == Cub::ID_BOND_LIST ? ub_bond_selection : ub_polyhedron_selection, selection);
            // Saved while the editor is still open, so a value stored too early would be caught
            // before Cancel could undo it.
            EXPECT_EQ(SavedForces(path), before);
            ClickButton(&d, wxID_CANCEL);
        });
        RunData();
    }
    // A single entry: the refusal itself, with no save question before or after it.
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, e.message);
    EXPECT_EQ(SavedForces(path), before);
}

// Pairs five refused inputs with four ways out, which makes twenty cases.
std::vector<StepRoadCase> StepRoadCases()
{
    const StepperCase editors[] = {
        {"BondUnreadable", kBondEditor, Cub::ID_BOND_LIST, kUbForceId, "4,5",
         "'4,5' is invalid: Force constant f (md-A) takes one number"},
        {"BondExponentAbove", kBondEditor, Cub::ID_BOND_LIST, kUbExponentId, "13",
         "Value of 13 is higher than limit of 12: Exponent n takes a number of 12 or less"},
        {"PolyhedronUnreadable", kPolyEditor, Cub::ID_POLYHEDRON_LIST, kUbKappaId, "4,5",
         "'4,5' is invalid: Kappa takes one number"},
        {"PolyhedronCoordinationBelow", kPolyEditor, Cub::ID_POLYHEDRON_LIST, kUbCoordinationId, "-4",
         "Value of -4 is lower than limit of 1: Coordination number takes a number of 1 or more"},
        {"PolyhedronCoordinationAbove", kPolyEditor, Cub::ID_POLYHEDRON_LIST, kUbCoordinationId, "9",
         "Value of 9 is higher than limit of 8: Coordination number takes a number of 8 or less"},
    };
    // Last, Next and OK start from record 2, which has neighbours both ways; New needs the last
    // record, 3.
    const StepRoad roads[] = {{"Last", kLast, 2}, {"Next", kNext, 2}, {"New", kNext, 3}, {"Ok", wxID_OK, 2}};
    std::vector<StepRoadCase> cases;
    for (const StepperCase& e : editors)
        for (const StepRoad& r : roads)
            cases.push_back({e, r});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Roads, LeavingAUreyBradleyRecord, ::testing::ValuesIn(StepRoadCases()),
                         [](const ::testing::TestParamInfo<StepRoadCase>& info) {
                             // Gives names such as BondUnreadableLast; gtest needs them unique and
                             // without spaces.
                             return std::string(info.param.editor.name) + info.param.road.name;
                         });

// A list action of the data dialog, with the record editor it opens (if
// any) and what that editor does.
struct ListAction {
    const char* name;
    int button;
    // Answers for the questions the action raises, in the order they come up.
    std::vector<int> answers;
    std::string editor;
    DialogAction in_editor;
};

void PrintTo(const ListAction& a, std::ostream* os) { *os << a.name; }

class CancelOfTheData : public UreyBradleyEditors, public ::testing::WithParamInterface<ListAction> {};

// Whatever the list actions did, Cancel or the close box of the data dialog
// leave the saved force block byte for byte as it was.
TEST_P(CancelOfTheData, LeavesTheSavedModelAsItWas)
{
    const ListAction& action = GetParam();
    TetrahedralSample();
    TempDir dir;
    const std::string path = dir.File("ub_cancel.frc");
    const std::string before = SavedForces(path);
    // Both ways out run on the same model, so the second pass also relies on the first having
    // restored it.
    for (const bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "Cancel");
        // Queued again for each pass, since the first pass uses its answers up.
        for (int answer : action.answers)
            rec_.Answer(answer);
        ModalScript script(&rec_);
        script.On(kData, [&](wxDialog& d) {
            ClickButton(&d, action.button);
            // Makes sure the action really changed what would be saved; otherwise the comparison
            // after Cancel would prove nothing.
            EXPECT_NE(SavedForces(path), before);
            if (close_box)
                d.Close();
            else
                ClickButton(&d, wxID_CANCEL);
        });
        if (!action.editor.empty())
            script.On(action.editor, action.in_editor);
        EXPECT_FALSE(RunData());
        EXPECT_EQ(SavedForces(path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, CancelOfTheData,
    ::testing::Values(ListAction{"DeleteBond", Cub::ID_DELETE_BOND, {wxYES}, "", {}},
                      ListAction{"DeletePolyhedron", Cub::ID_DELETE_POLYHEDRON, {wxYES}, "", {}},
                      ListAction{"AddBond", Cub::ID_ADD_BOND, {}, kBondEditor,
                                 [](wxDialog& d) {
                                     SetFieldText(&d, kUbType1Id, "6");
                                     ClickButton(&d, wxID_OK);
                                 }},
                      ListAction{"AddPolyhedron", Cub::ID_ADD_POLYHEDRON, {}, kPolyEditor,
                                 [](wxDialog& d) {
                                     SetFieldText(&d, kUbCentreTypeId, "14");
                                     SetFieldText(&d, kUbCoordinationId, "4");
                                     ClickButton(&d, wxID_OK);
                                 }},
                      ListAction{"ReviseBond", Cub::ID_REVISE_BOND, {wxYES}, kBondEditor,
                                 [](wxDialog& d) {
                                     SetFieldText(&d, kUbForceId, "0.7");
                                     // Yes stores 0.7 in the first bond and steps to the second,
                                     // where OK stores 0.8, so Cancel of the data window has two
                                     // changed records to put back.
                                     ClickButton(&d, kNext);
                                     SetFieldText(&d, kUbForceId, "0.8");
                                     ClickButton(&d, wxID_OK);
                                 }},
                      ListAction{"DeriveFromAngles", Cub::ID_DERIVE, {wxOK}, "", {}}),
    [](const ::testing::TestParamInfo<ListAction>& info) { return std::string(info.param.name); });

TEST_F(UreyBradleyEditors, HelpPagesAndPictures)
{
    NumberedSample();
    std::vector<std::string> pages;
    std::vector<std::string> shots;
    const auto picture = [&](wxDialog& d, const std::string& name) {
        // The cast holds because the data window and both editors are dialogs of this base type.
        pages.push_back(static_cast<Validialog&>(d).HelpPage());
        d.Move(0, 0);
        // The picture is taken after the window has really appeared and has had its events and
        // repaints handled.
        WaitFor([&d] { return d.IsShownOnScreen(); }, 2000, PumpEvents);
        d.Raise();
        d.Update();
        PumpEvents();
        shots.push_back(SaveScreenshot(&d, name));
    };
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) {
        picture(d, "urey_bradley_data");
        // Each double click runs one editor to its Cancel, so the help pages are collected in the
        // order data, bond, polyhedron.
        DoubleClickRow(d, Cub::ID_BOND_LIST, 0);
        DoubleClickRow(d, Cub::ID_POLYHEDRON_LIST, 0);
        ClickButton(&d, wxID_CANCEL);
    });
    script.On(kBondEditor, [&](wxDialog& d) {
        picture(d, "urey_bradley_bond");
        ClickButton(&d, wxID_CANCEL);
    });
    script.On(kPolyEditor, [&](wxDialog& d) {
        picture(d, "urey_bradley_polyhedron");
        ClickButton(&d, wxID_CANCEL);
    });
    RunData();
    EXPECT_EQ(pages, (std::vector<std::string>{"hidd_ub.htm", "hidd_ubbond.htm", "hidd_ubpoly.htm"}));
    for (const std::string& shot : shots)
        EXPECT_FALSE(shot.empty());
}

// ---- new and untouched records, and the save question -------------------------------

// One record editor with a field a user types into, a value for it that
// its limits take, and the polyhedron's or bond's table.
struct RecordEditor {
    const char* name;
    std::string title;
    int add_button;
    int revise_button;
    int limited_field;        // a field with limits
    std::string first_value;  // what a new record shows in it
    int typed_field;
    std::string typed;
    // Kept separately for Last and Next because the polyhedron editor words them differently; for
    // the bond editor both hold the same text.
    std::string last_question;
    std::string next_question;
    int first_field;          // the first field a record is typed in
};

// The value 2.5 fits the typed field of either editor: kappa for polyhedra, f for bonds.
const RecordEditor kRecordEditors[] = {
    {"Polyhedron", kPolyEditor, Cub::ID_ADD_POLYHEDRON, Cub::ID_REVISE_POLYHEDRON, kUbCoordinationId, "1",
     kUbKappaId, "2.5", "Save changes to Urey-Bradley polyhedron ?",
     "Save changes to current Urey-Bradley polyhedron ?", kUbCentreTypeId},
    {"Bond", kBondEditor, Cub::ID_ADD_BOND, Cub::ID_REVISE_BOND, kUbExponentId, "9", kUbForceId, "2.5", kSaveBond,
     kSaveBond, kUbType1Id},
};

void PrintTo(const RecordEditor& e, std::ostream* os) { *os << e.name; }

// The title tells the two editors apart here and in the tests below.
int RecordCount(const RecordEditor& e) { return e.title == kPolyEditor ? ub_polyhedron_count : ub_bond_count; }

class EveryRecordEditor : public UreyBradleyEditors, public ::testing::WithParamInterface<RecordEditor> {};

// Add, fill record 1, New, Yes: record 2 starts from values its limits
// take, and Last or Next leave it at once (untouched, it goes without a
// question, as Delete would take it).
TEST_P(EveryRecordEditor, ANewRecordPassesItsOwnLimitsAndCanBeLeft)
{
    const RecordEditor& e = GetParam();
    // One Yes for the one question expected; the later steps must ask nothing.
    rec_.Answer(wxYES);
    ModalScript script(&rec_);
    script.On(kData, PressThenOk(e.add_button));
    script.On(e.title, [&](wxDialog& d) {
        EXPECT_EQ(Text(d, e.limited_field), e.first_value);
        // 4 lies within both limits, 1 to 8 for the coordination number and 1 to 12 for the
        // exponent.
        SetFieldText(&d, e.limited_field, "4");
        SetFieldText(&d, e.typed_field, e.typed);
        ClickButton(&d, kNext);
        // Record 1 has been stored and record 2 appended.
        EXPECT_EQ(RecordCount(e), 2);
        EXPECT_EQ(Text(d, e.limited_field), e.first_value);
        ClickButton(&d, kLast);
        // The untouched record 2 was dropped by the step back, with no question.
        EXPECT_EQ(RecordCount(e), 1);
        EXPECT_EQ(Text(d, e.limited_field), "4");
        // New again (record 1 as stored asks nothing), and OK on the new
        // record as it came: it goes again, record 1 stays.
        ClickButton(&d, kNext);
        EXPECT_EQ(RecordCount(e), 2);
        ClickButton(&d, wxID_OK);
        // OK does not stop at an untouched new record; the editor closes and the record is
        // dropped.
        EXPECT_FALSE(d.IsModal());
    });
    RunData();
    EXPECT_EQ(rec_.Shown(), (Lines{"[] " + e.next_question})) << rec_.All();
    EXPECT_EQ(RecordCount(e), 1);
}

// New (Next on the last record) shows the new record with the focus in its
// first field and the text there selected: what the user types replaces it,
// and Enter (the default button) stores it.
TEST_P(EveryRecordEditor, NewTakesTheTypingIntoTheFirstFieldOfTheNewRecord)
{
    const RecordEditor& e = GetParam();
    const bool poly = e.title == kPolyEditor;
    if (poly)
        AddPolyhedron(8, 4, 1.4);
    else
        AddBond(1, 1, 0.5);
    std::string focused, shown;
    ModalScript script(&rec_);
    script.On(kData, [&](wxDialog& d) {
        DoubleClickRow(d, poly ? Cub::ID_POLYHEDRON_LIST : Cub::ID_BOND_LIST, 0);
        ClickButton(&d, wxID_OK);
    });
    script.On(e.title, [&](wxDialog& d) {
        // The user clicks New: the button takes the focus first.
        wxWindow* next = d.FindWindow(kNext);
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(Text(d, kNext), "New");
        // Moves the focus away from the fields, so finding it in the first field later must be the
        // work of New.
        next->SetFocus();
        ClickButton(&d, kNext);
        ASSERT_EQ(RecordCount(e), 2);
        wxWindow* focus = wxWindow::FindFocus();
        ASSERT_NE(focus, nullptr);
        focused = std::to_string(focus->GetId());
        // A text entry is an interface beside the window class and not derived from it, so a
        // dynamic cast is needed to get from one to the other.
        auto* entry = dynamic_cast<wxTextEntry*>(focus);
        ASSERT_NE(entry, nullptr) << "the focus is on " << focused;
        // A key replaces the selection, or goes in at the caret.
        entry->WriteText("7");
        shown = entry->GetValue().utf8_string();
        wxWindow* enter = d.GetDefaultItem();
        ASSERT_NE(enter, nullptr);
        // Presses whatever button is the default, as Enter would.
        ClickButton(&d, enter->GetId());
        EXPECT_FALSE(d.IsModal());
    });
    RunData();
    EXPECT_EQ(focused, std::to_string(e.first_field));
    EXPECT_EQ(shown, "7");
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    ASSERT_EQ(RecordCount(e), 2);
    // Record 2 holds the 7 in its first field, so the default button stored the record and kept
    // it.
    EXPECT_EQ(poly ? ub_polyhedra[1].centre_type : ub_bonds[1].type1, 7);
}

// A record the user has not touched is left as it came, whatever its
// limits say of what a file put there; once touched, it is checked.
TEST_P(EveryRecordEditor, AnUntouchedRecordIsLeftWithoutItsLimits)
{
    const RecordEditor& e = GetParam();
    if (e.title == kPolyEditor) {
        // Coordination numbers 0 and 9 are both outside 1 to 8.
        AddPolyhedron(8, 0, 1.4);
        AddPolyhedron(6, 9, 1.5);
    } else {
        // Exponents 15 and 0 are both outside 1 to 12.
        AddBond(1, 1, 0.5).distance_exponent = 15;
        AddBond(2, 2, 0.6).distance_exponent = 0;
    }
    ModalScript script(&rec_);
    script.On(kData, PressThenOk(e.revise_button));
    script.On(e.title, [&](wxDialog& d) {
        ClickButton(&d, kNext);
        EXPECT_EQ(Text(d, kTitleLine).substr(0, 6), "Revise");
        // The title ends with the record number, so its last character tells which record is
        // shown.
        EXPECT_EQ(Text(d, kTitleLine).back(), '2');
        ClickButton(&d, kLast);
        EXPECT_EQ(Text(d, kTitleLine).back(), '1');
        EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
        // The value typed is itself fine, but it makes the record a touched one, so the bad number
        // that came with it is now checked and stops the step.
        SetFieldText(&d, e.typed_field, e.typed);
        ClickButton(&d, kNext);
        EXPECT_EQ(Text(d, kTitleLine).back(), '1');
        ClickButton(&d, wxID_CANCEL);
    });
    RunData();
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    // The message is about the limit, so the step was stopped before any save question.
    EXPECT_EQ(rec_.entries[0].text.substr(0, 9), "Value of ");
    EXPECT_EQ(RecordCount(e), 2);
}

INSTANTIATE_TEST_SUITE_P(Editors, EveryRecordEditor, ::testing::ValuesIn(kRecordEditors),
                         [](const ::testing::TestParamInfo<RecordEditor>& info) { return info.param.name; });

struct SaveQuestionCase {
    RecordEditor editor;
    const char* road_name;
    // Together with new_record this decides where the editor starts: Last on record 2, Next on
    // record 1, New on a third, added record.
    int road;          // kLast, kNext (on record 1 of 2) or New (kNext on a new record)
    bool new_record;
    const char* answer_name;
    BoxWay answer;
};

void PrintTo(const SaveQuestionCase& c, std::ostream* os)
{
    *os << c.editor.name << c.road_name << c.answer_name;
}

class SaveQuestion : public UreyBradleyEditors, public ::testing::WithParamInterface<SaveQuestionCase> {};

// Yes stores the record typed and steps; No steps without it (a new one
// goes); Cancel, Esc and the close box stay on the record with the typing
// kept, and store nothing.
TEST_P(SaveQuestion, CancelEscAndTheCloseBoxKeepTheTyping)
{
    const SaveQuestionCase& c = GetParam();
    const RecordEditor& e = c.editor;
    const bool poly = e.title == kPolyEditor;
    for (int i = 0; i < 2; ++i) {
        if (poly)
            AddPolyhedron(8, 4, 1.4);
        else
            AddBond(1, 1, 0.5);
    }
    // The value before typing, to compare with when the answer should store nothing.
    const double kept = poly ? ub_polyhedra[0].kappa : ub_bonds[0].f;
    // Takes the place of the usual recorder as the script's source of answers, because Esc and the
    // close box are ways of leaving a box and not button results.
    BoxAnswers answers(c.answer);
    std::string title_before, title_after, typed_after;
    int count_after = 0;
    {
        ModalScript script(&answers);
        if (c.new_record) {
            script.On(kData, PressThenOk(e.add_button));
        } else {
            script.On(kData, [&](wxDialog& d) {
                // Last needs a record before it and Next one after it, so they start on rows 1 and
                // 0.
                DoubleClickRow(d, poly ? Cub::ID_POLYHEDRON_LIST : Cub::ID_BOND_LIST, c.road == kLast ? 1 : 0);
                ClickButton(&d, wxID_OK);
            });
        }
        script.On(e.title, [&](wxDialog& d) {
            title_before = Text(d, kTitleLine);
            SetFieldText(&d, e.typed_field, "");
            TypeText(&d, e.typed_field, e.typed);
            ClickButton(&d, c.road);
            // Read before the Cancel below, which would take back a new record and close the
            // editor.
            title_after = Text(d, kTitleLine);
            typed_after = Text(d, e.typed_field);
            count_after = RecordCount(e);
            ClickButton(&d, wxID_CANCEL);
        });
        RunData();
    }
    const std::string question = c.road == kLast ? e.last_question : e.next_question;
    // The typing raises exactly one question; the Cancel that ends the editor adds none.
    ASSERT_EQ(answers.entries.size(), 1u) << answers.All();
    EXPECT_EQ(answers.entries[0].text, question);
    EXPECT_EQ(answers.entries[0].style, wxYES_NO | wxCANCEL);
    const int shown = c.new_record ? 2 : c.road == kLast ? 1 : 0;   // 0-based record typed into
    // Reads kappa or f from the table, whichever the typed field stands for.
    const auto value = [&](int i) { return poly ? ub_polyhedra[i].kappa : ub_bonds[i].f; };
    switch (c.answer) {
    case BoxWay::Yes:
        // The next record shows (a declined new one gives its number to
        // the record after it).
        EXPECT_NE(title_after, title_before);
        EXPECT_NE(typed_after, e.typed);
        // The stored record survives the editor's Cancel, which drops just the record appended
        // after it.
        EXPECT_EQ(value(shown), 2.5);
        break;
    case BoxWay::No:
        EXPECT_NE(typed_after, e.typed);
        // A declined new record is replaced by another with the same number 3, so its title does
        // not change and there is no old value to compare.
        if (!c.new_record) {
            EXPECT_NE(title_after, title_before);
            EXPECT_EQ(value(shown), kept);
        }
        break;
    default:
        EXPECT_EQ(title_after, title_before);
        EXPECT_EQ(typed_after, e.typed);
        // Nothing appended for the step, nothing stored.
        EXPECT_EQ(count_after, c.new_record ? 3 : 2);
        // A new record is gone once the editor has been cancelled, so index 2 would no longer be a
        // record of the table.
        if (!c.new_record) {
            EXPECT_EQ(value(shown), kept);
        }
        break;
    }
}

// Two editors, three ways to step and five answers make thirty cases.
std::vector<SaveQuestionCase> SaveQuestionCases()
{
    const struct {
        const char* name;
        int id;
        // The third way uses the Next button as well; the flag is what makes it "New".
        bool new_record;
    } roads[] = {{"Last", kLast, false}, {"Next", kNext, false}, {"New", kNext, true}};
    const struct {
        const char* name;
        BoxWay answer;
    } answers[] = {{"Yes", BoxWay::Yes},
                   {"No", BoxWay::No},
                   {"Cancel", BoxWay::Cancel},
                   {"Esc", BoxWay::Esc},
                   {"CloseBox", BoxWay::CloseBox}};
    std::vector<SaveQuestionCase> cases;
    for (const RecordEditor& e : kRecordEditors)
        for (const auto& r : roads)
            for (const auto& a : answers)
                cases.push_back({e, r.name, r.id, r.new_record, a.name, a.answer});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion, ::testing::ValuesIn(SaveQuestionCases()),
                         [](const ::testing::TestParamInfo<SaveQuestionCase>& info) {
                             // Gives names such as BondNewEsc, made of the same three parts that
                             // PrintTo writes.
                             return std::string(info.param.editor.name) + info.param.road_name +
                                    info.param.answer_name;
                         });

} // namespace
