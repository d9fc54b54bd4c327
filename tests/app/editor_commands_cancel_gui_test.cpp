// The editor commands of the main window on the water sample, from the
// user's side: a dialog left by Cancel, Esc or its close box leaves the
// model as it was and unmarked, so that Exit asks no "Save changes"; a
// dialog that changed the model marks it.
#include "main_panel_fixture.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "editors/forces/urey_bradley_dialog.h"
#include "editors/forces/urey_bradley_records.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/run_settings.h"
#include "support/model_dump.h"
#include "support/table_records.h"
#include "support/wait_for.h"

#include <wx/checkbox.h>

#include <ostream>
#include <utility>
#include <string>
#include <vector>

namespace {

// The ways a user leaves a dialog: without OK, or by OK.
enum class WayOut { Cancel, Esc, CloseBox, Ok };

const char* Name(WayOut way)
{
    switch (way) {
    case WayOut::Cancel: return "Cancel";
    case WayOut::Esc: return "Esc";
    case WayOut::CloseBox: return "CloseBox";
    case WayOut::Ok: return "Ok";
    }
    return "";
}

// Leaves the dialog as way says, and checks that it was that which ended
// it (the script would cancel a dialog left open).
DialogAction LeaveBy(WayOut way)
{
    return [way](wxDialog& d) {
        switch (way) {
        case WayOut::Cancel: ClickButton(&d, wxID_CANCEL); break;
        case WayOut::Esc: {
            // Esc as the dialog takes it from the keyboard (its key hook),
            // not through the display's keyboard, which the tests beside
            // this one share.
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(&d);
            d.GetEventHandler()->ProcessEvent(key);
            WaitFor([&d] { return !d.IsModal(); }, 5000, PumpEvents);
            break;
        }
        case WayOut::CloseBox: d.Close(); break;
        case WayOut::Ok: ClickButton(&d, wxID_OK); break;
        }
        EXPECT_FALSE(d.IsModal());
        EXPECT_EQ(d.GetReturnCode(), way == WayOut::Ok ? wxID_OK : wxID_CANCEL);
    };
}

// A command as the user gives it, and the dialog it opens.
struct EditorCommandCase {
    const char* name;
    int id;
    bool button;                 // a Control-window button, else a menu item
    const char* title;           // the dialog left
    bool asks_to_add = false;    // "There are no ... - do you want to add some? " first
    bool needs_results = false;  // opens only after a calculation
};

const EditorCommandCase kCommands[] = {
    {"Bonds", ID_BONDS, false, "Bond Specifications"},
    {"Angles", ID_ANGLES, false, "Angle Specifications"},
    {"TauAngles", ID_TAU_ANGLES, false, "Tau Angle Specifications", true},
    {"PsiAngles", ID_PSI_ANGLES, false, "Psi Angle Specifications", true},
    {"ManualBonds", ID_MANUAL_BONDS, false, "Manual Bond Specifications", true},
    {"ManualAngles", ID_MANUAL_ANGLES, false, "Manual Angle Specifications", true},
    {"ManualTauAngles", ID_MANUAL_TAU_ANGLES, false, "Manual Tau (Dihedral) Angle Specifications", true},
    {"ManualPsiAngles", ID_MANUAL_PSI_ANGLES, false, "Manual Psi Angle Specifications", true},
    {"UreyBradley", ID_UREY_BRADLEY, false, "Urey-Bradley Data", true},
    {"AutomaticInteractions", ID_AUTOMATIC_INTERACTIONS, false, "Automatic Interaction Specifications", true},
    {"ManualInteractions", ID_MANUAL_INTERACTIONS, false, "Manual Interaction Specifications", true},
    {"CartesianForces", ID_CARTESIAN_FORCES, false, "Cartesian Atomic Forces from File"},
    {"CartesianSettings", ID_PANEL_CARTESIAN, true, "Cartesian Atomic Forces from File"},
    {"ForceList", ID_PANEL_FORCE_LIST, true, "Overall Forces List"},
    {"TitleAxes", ID_TITLE_AXES, false, "Title/Axes"},
    {"Symmetry", ID_SYMMETRY, false, "Symmetry - Point Group from Table"},
    {"Rotations", ID_ROTATIONS, false, "Pre-Calculation Rotations"},
    {"InputAtoms", ID_INPUT_ATOMS, false, "Input Atoms"},
    {"AtomTypes", ID_ATOM_TYPES, false, "Atom Types"},
    {"Isotopes", ID_ISOTOPES, false, "Isotopes - Multiple Spectra"},
    {"IsotopesButton", ID_PANEL_ISOTOPES, true, "Isotopes - Multiple Spectra"},
    {"Species", ID_SPECIES, false, "Species Data", false, true},
    {"Observed", ID_OBSERVED, false, "Observed Wavenumbers", false, true},
    {"ModeSettings", ID_MODE_SETTINGS, false, "Select Mode for Atoms Display", false, true},
    {"AtomPlotButton", ID_PANEL_ATOM_PLOT, true, "Atom Plot Parameters"},
    {"SpectraPlotButton", ID_PANEL_SPECTRA_PLOT, true, "Spectra Plotting Parameters"},
};

struct LeaveCase {
    EditorCommandCase command;
    WayOut way;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.command.name << Name(c.way); }

// The water sample, and what a save of its model writes.
class SavedSample : public OpenSample {
protected:
    // What a save of the model writes now.
    std::string Saved(const std::string& name)
    {
        const double version = data_file_version;
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteDataFile(path)) << recorder_.All();
        data_file_version = version;
        return ReadWholeFile(path);
    }
};

class EditorCommandLeft : public SavedSample, public ::testing::WithParamInterface<LeaveCase> {
protected:
    void Give(const EditorCommandCase& c)
    {
        if (c.button)
            Button(c.id);
        else
            Menu(c.id);
    }
};

TEST_P(EditorCommandLeft, LeavesTheModelAsItWasAndUnmarked)
{
    const EditorCommandCase& c = GetParam().command;
    if (c.asks_to_add)
        FreeForceConstantSpecs();
    if (c.needs_results) {
        play_sound_file = [](const std::string&) { return true; };
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
        ASSERT_EQ(results_valid, 1) << recorder_.All();
    }
    const std::string before = Saved("before.qnr");
    data_modified = false;
    supercell_force_file_valid = 1;
    recorder_.Clear();
    if (c.asks_to_add)
        recorder_.Answer(wxYES);
    {
        ModalScript script(&recorder_);
        script.On(c.title, LeaveBy(GetParam().way));
        Give(c);
        EXPECT_EQ(script.Dialogs(), (Lines{c.title})) << recorder_.All();
    }
    EXPECT_FALSE(data_modified);
    EXPECT_EQ(supercell_force_file_valid, 1);
    EXPECT_EQ(Saved("after.qnr"), before);
}

std::vector<LeaveCase> LeaveCases()
{
    std::vector<LeaveCase> cases;
    for (const EditorCommandCase& c : kCommands)
        for (WayOut way : {WayOut::Cancel, WayOut::Esc, WayOut::CloseBox})
            cases.push_back({c, way});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, EditorCommandLeft, ::testing::ValuesIn(LeaveCases()),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                             return std::string(info.param.command.name) + Name(info.param.way);
                         });

using EditorCommandOk = OpenSample;

// OK marks the model only when the dialog changed it.
TEST_F(EditorCommandOk, MarksTheModelOnlyForAChange)
{
    const struct {
        const char* name;
        int id;
        const char* title;
        DialogAction act;
        bool marks;
    } cases[] = {
        {"TitleAxesUnchanged", ID_TITLE_AXES, "Title/Axes", Press(wxID_OK), false},
        {"TitleAxesRetitled", ID_TITLE_AXES, "Title/Axes",
         [](wxDialog& d) {
             SetFieldText(&d, 8121, "Typed Title");
             ClickButton(&d, wxID_OK);
         },
         true},
        {"BondsUnchanged", ID_BONDS, "Bond Specifications", Press(wxID_OK), false},
        {"BondsTicked", ID_BONDS, "Bond Specifications",
         [](wxDialog& d) {
             auto* refined = wxDynamicCast(d.FindWindow(8747), wxCheckBox);
             ASSERT_NE(refined, nullptr);
             TickBox(&d, 8747, !refined->GetValue());
             ClickButton(&d, wxID_OK);
         },
         true},
        {"IsotopesUnchanged", ID_ISOTOPES, "Isotopes - Multiple Spectra", Press(wxID_OK), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data_modified = false;
        supercell_force_file_valid = 1;
        ModalScript script(&recorder_);
        script.On(c.title, c.act);
        Menu(c.id);
        EXPECT_EQ(data_modified, c.marks);
        EXPECT_EQ(supercell_force_file_valid, c.marks ? 0 : 1);
    }
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// A list editor with New, on the water sample: its command and dialog, the
// ids of its New and its list, and a number field with the name that its
// message gives. fill gives the table one record when water has none;
// moves: the editor has Move Up and Move Down.
struct NewRecordEditor {
    const char* name;
    int id;
    const char* title;
    int field;
    const char* field_name;
    void (*fill)();
    bool moves = false;
};

constexpr int kNew = 8728;
constexpr int kList = 8725;
constexpr int kForce = 8749;
constexpr int kMoveUp = 8242;
constexpr int kMoveDown = 8987;

const NewRecordEditor kNewRecordEditors[] = {
    {"Bonds", ID_BONDS, "Bond Specifications", kForce, "Force", nullptr, true},
    {"Angles", ID_ANGLES, "Angle Specifications", kForce, "Force", nullptr, true},
    {"TauAngles", ID_TAU_ANGLES, "Tau Angle Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(tau_specs).quads, {{8, 1, 1, 8}}); }},
    {"PsiAngles", ID_PSI_ANGLES, "Psi Angle Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(psi_specs).quads, {{1, 8, 1, 1}}); }},
    {"ManualBonds", ID_MANUAL_BONDS, "Manual Bond Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(manual_bond_specs).pairs, {{1, 2}}); }, true},
    {"ManualAngles", ID_MANUAL_ANGLES, "Manual Angle Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(manual_angle_specs).triples, {{1, 2, 3}}); }, true},
    {"ManualTauAngles", ID_MANUAL_TAU_ANGLES, "Manual Tau (Dihedral) Angle Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(manual_tau_specs).quads, {{1, 2, 3, 4}}); }},
    {"ManualPsiAngles", ID_MANUAL_PSI_ANGLES, "Manual Psi Angle Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(manual_psi_specs).quads, {{1, 2, 3, 4}}); }},
    {"AutomaticInteractions", ID_AUTOMATIC_INTERACTIONS, "Automatic Interaction Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(interaction_specs).entries, {{0, 1, 2, 8, 1}}); }},
    {"ManualInteractions", ID_MANUAL_INTERACTIONS, "Manual Interaction Specifications", kForce, "Force",
     [] {
         ManualInteractionSpec& s = NewRecord(manual_interaction_specs);
         s.pairs[0] = {1, 2};
         s.pair_count = 1;
     }},
    {"InputAtoms", ID_INPUT_ATOMS, "Input Atoms", 8716, "x", nullptr},
    {"AtomTypes", ID_ATOM_TYPES, "Atom Types", 8733, "Mass", [] { AddAtomType(8, 15.995, -0.5, 0); }},
};

// The records of the table a list editor's command edits.
int TableCount(int id)
{
    switch (id) {
    case ID_BONDS: return bond_spec_count;
    case ID_ANGLES: return angle_spec_count;
    case ID_TAU_ANGLES: return tau_spec_count;
    case ID_PSI_ANGLES: return psi_spec_count;
    case ID_MANUAL_BONDS: return manual_bond_spec_count;
    case ID_MANUAL_ANGLES: return manual_angle_spec_count;
    case ID_MANUAL_TAU_ANGLES: return manual_tau_spec_count;
    case ID_MANUAL_PSI_ANGLES: return manual_psi_spec_count;
    case ID_AUTOMATIC_INTERACTIONS: return interaction_spec_count;
    case ID_MANUAL_INTERACTIONS: return manual_interaction_spec_count;
    case ID_INPUT_ATOMS: return input_atom_count;
    case ID_ATOM_TYPES: return atom_type_count;
    default: return -1;
    }
}

// The ways out of a record: another row, OK, Esc, New; or Move Up (then
// Move Down) of the record and then OK, where the editor has them.
enum class Leave { OtherRow, Ok, Esc, New, MoveUp, MoveUpThenDown };

const char* Name(Leave way)
{
    switch (way) {
    case Leave::OtherRow: return "OtherRow";
    case Leave::Ok: return "Ok";
    case Leave::Esc: return "Esc";
    case Leave::New: return "New";
    case Leave::MoveUp: return "MoveUp";
    case Leave::MoveUpThenDown: return "MoveUpThenDown";
    }
    return "";
}

struct NewRecordCase {
    NewRecordEditor editor;
    Leave way;
};

void PrintTo(const NewRecordCase& c, std::ostream* os) { *os << c.editor.name << Name(c.way); }

class NewRecordLeft : public SavedSample, public ::testing::WithParamInterface<NewRecordCase> {
protected:
    // The editor's table with a record to go to, the model as saved then
    // and unmarked.
    std::string Prepare(const NewRecordEditor& e)
    {
        if (e.fill && TableCount(e.id) == 0)
            e.fill();
        EXPECT_GT(TableCount(e.id), 0);
        BuildForceConstantVector();
        const std::string before = Saved("before.qnr");
        data_modified = false;
        recorder_.Clear();
        return before;
    }
};

// New, then away from the new record untouched: no word, the record gone,
// the model as it was and unmarked.
TEST_P(NewRecordLeft, AnUntouchedNewRecordGoesWithoutAWord)
{
    const NewRecordEditor& e = GetParam().editor;
    const Leave way = GetParam().way;
    const std::string before = Prepare(e);
    {
        ModalScript script(&recorder_);
        script.On(e.title, [&](wxDialog& d) {
            const Lines rows = ListRows(&d, kList);
            ASSERT_FALSE(rows.empty());
            ClickButton(&d, kNew);
            ASSERT_EQ(ListRows(&d, kList).size(), rows.size() + 1);
            switch (way) {
            case Leave::OtherRow:
                SelectListItem(&d, kList, 0);
                EXPECT_EQ(ListRows(&d, kList), rows);
                EXPECT_EQ(ControlSelection(&d, kList), 0);
                ClickButton(&d, wxID_OK);
                break;
            case Leave::New:
                ClickButton(&d, kNew);
                EXPECT_EQ(ListRows(&d, kList).size(), rows.size() + 1);
                ClickButton(&d, wxID_OK);
                break;
            case Leave::Ok: ClickButton(&d, wxID_OK); break;
            case Leave::Esc: LeaveBy(WayOut::Esc)(d); break;
            case Leave::MoveUp:
            case Leave::MoveUpThenDown:
                // Moved, the record is still the new one, untouched.
                ClickButton(&d, kMoveUp);
                EXPECT_EQ(ControlSelection(&d, kList), static_cast<int>(rows.size()) - 1);
                if (way == Leave::MoveUpThenDown) {
                    ClickButton(&d, kMoveDown);
                    EXPECT_EQ(ControlSelection(&d, kList), static_cast<int>(rows.size()));
                }
                ClickButton(&d, wxID_OK);
                break;
            }
            EXPECT_FALSE(d.IsModal());
        });
        Menu(e.id);
    }
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    EXPECT_FALSE(data_modified);
    EXPECT_EQ(Saved("after.qnr"), before);
}

// New, a number field typed wrong, then away: the field's own message, and
// the editor stays on the new record.
TEST_P(NewRecordLeft, ATouchedNewRecordThatOkRefusesStays)
{
    const NewRecordEditor& e = GetParam().editor;
    const Leave way = GetParam().way;
    Prepare(e);
    {
        ModalScript script(&recorder_);
        script.On(e.title, [&](wxDialog& d) {
            const Lines rows = ListRows(&d, kList);
            ClickButton(&d, kNew);
            SetFieldText(&d, e.field, "abc");
            switch (way) {
            case Leave::OtherRow: SelectListItem(&d, kList, 0); break;
            case Leave::New: ClickButton(&d, kNew); break;
            case Leave::MoveUp:
            case Leave::MoveUpThenDown: ClickButton(&d, kMoveUp); break;
            default: ClickButton(&d, wxID_OK); break;
            }
            EXPECT_TRUE(d.IsModal());
            EXPECT_EQ(ListRows(&d, kList).size(), rows.size() + 1);
            EXPECT_EQ(ControlSelection(&d, kList), static_cast<int>(rows.size()));
            EXPECT_EQ(ControlText(&d, e.field), "abc");
            ClickButton(&d, wxID_CANCEL);
        });
        Menu(e.id);
    }
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_NE(recorder_.entries[0].text.find("'abc' is invalid: " + std::string(e.field_name) + " "),
              std::string::npos)
        << recorder_.entries[0].text;
}

std::vector<NewRecordCase> NewRecordCases()
{
    std::vector<NewRecordCase> cases;
    for (const NewRecordEditor& e : kNewRecordEditors) {
        for (Leave way : {Leave::OtherRow, Leave::Ok, Leave::Esc, Leave::New})
            cases.push_back({e, way});
        if (e.moves)
            for (Leave way : {Leave::MoveUp, Leave::MoveUpThenDown})
                cases.push_back({e, way});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryListEditor, NewRecordLeft, ::testing::ValuesIn(NewRecordCases()),
                         [](const ::testing::TestParamInfo<NewRecordCase>& info) {
                             return std::string(info.param.editor.name) + Name(info.param.way);
                         });

// The record a list editor makes as it opens on an empty table, after
// "There are no ... - do you want to add some? " Yes (the atoms and types
// ask nothing): left untouched it goes again without a word, whichever way
// the user leaves, and the table stays empty as it was.
struct OpeningRecordCase {
    NewRecordEditor editor;
    WayOut way;
};

void PrintTo(const OpeningRecordCase& c, std::ostream* os) { *os << c.editor.name << Name(c.way); }
void PrintTo(WayOut way, std::ostream* os) { *os << Name(way); }

class OpeningRecord : public SavedSample, public ::testing::WithParamInterface<OpeningRecordCase> {
protected:
    // The editor's table emptied; the model as saved then and unmarked; Yes
    // to the command's question.
    std::string EmptyTable(const NewRecordEditor& e)
    {
        // A save asks about types no atom uses: without atoms, no types.
        if (e.id == ID_INPUT_ATOMS) {
            input_atoms.Free();
            atom_types.Free();
        } else if (e.id == ID_ATOM_TYPES)
            atom_types.Free();
        else
            FreeForceConstantSpecs();
        BuildForceConstantVector();
        EXPECT_EQ(TableCount(e.id), 0);
        const std::string before = Saved("before.qnr");
        data_modified = false;
        recorder_.Clear();
        if (Asks(e))
            recorder_.Answer(wxYES);
        return before;
    }
    static bool Asks(const NewRecordEditor& e) { return e.id != ID_INPUT_ATOMS && e.id != ID_ATOM_TYPES; }
    // What the user saw: the command's question and nothing else.
    void ExpectOnlyTheQuestion(const NewRecordEditor& e)
    {
        const Lines shown = recorder_.Shown();
        ASSERT_EQ(shown.size(), Asks(e) ? 1u : 0u) << recorder_.All();
        if (Asks(e)) {
            EXPECT_EQ(shown[0].rfind("[] There are no ", 0), 0u) << shown[0];
        }
    }
};

TEST_P(OpeningRecord, UntouchedGoesWithoutAWordAndTheTableStaysEmpty)
{
    const NewRecordEditor& e = GetParam().editor;
    const WayOut way = GetParam().way;
    const std::string before = EmptyTable(e);
    {
        ModalScript script(&recorder_);
        script.On(e.title, [&](wxDialog& d) {
            ASSERT_EQ(ListRows(&d, kList).size(), 1u);
            LeaveBy(way)(d);
        });
        Menu(e.id);
        EXPECT_EQ(script.Dialogs(), (Lines{e.title}));
    }
    ExpectOnlyTheQuestion(e);
    EXPECT_EQ(TableCount(e.id), 0);
    EXPECT_FALSE(data_modified);
    EXPECT_EQ(Saved("after.qnr"), before);
}

// Once typed in, the record is checked as any other: OK names the field
// and stays on it, the typing kept.
using OpeningRecordTouched = OpeningRecord;

TEST_P(OpeningRecordTouched, IsCheckedOnOk)
{
    const NewRecordEditor& e = GetParam().editor;
    EmptyTable(e);
    {
        ModalScript script(&recorder_);
        script.On(e.title, [&](wxDialog& d) {
            SetFieldText(&d, e.field, "abc");
            ClickButton(&d, wxID_OK);
            EXPECT_TRUE(d.IsModal());
            EXPECT_EQ(ListRows(&d, kList).size(), 1u);
            EXPECT_EQ(ControlText(&d, e.field), "abc");
            ClickButton(&d, wxID_CANCEL);
        });
        Menu(e.id);
    }
    const Lines shown = recorder_.Shown();
    ASSERT_EQ(shown.size(), Asks(e) ? 2u : 1u) << recorder_.All();
    EXPECT_NE(shown.back().find("'abc' is invalid: " + std::string(e.field_name) + " "), std::string::npos)
        << shown.back();
    EXPECT_EQ(TableCount(e.id), 0);
}

std::vector<OpeningRecordCase> OpeningRecordCases(std::vector<WayOut> ways)
{
    std::vector<OpeningRecordCase> cases;
    for (const NewRecordEditor& e : kNewRecordEditors)
        for (WayOut way : ways)
            cases.push_back({e, way});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryListEditor, OpeningRecord,
                         ::testing::ValuesIn(OpeningRecordCases({WayOut::Ok, WayOut::Esc, WayOut::CloseBox})),
                         [](const ::testing::TestParamInfo<OpeningRecordCase>& info) {
                             return std::string(info.param.editor.name) + Name(info.param.way);
                         });

INSTANTIATE_TEST_SUITE_P(EveryListEditor, OpeningRecordTouched, ::testing::ValuesIn(OpeningRecordCases({WayOut::Ok})),
                         [](const ::testing::TestParamInfo<OpeningRecordCase>& info) {
                             return std::string(info.param.editor.name);
                         });

// File > New, stepping through the force dialogs with Yes to every "add
// some?": each editor left untouched (OK, Esc or its close box) leaves its
// table empty without a word, and the walk goes on to the next question.
// The atom and type editors, confirmed untouched on empty tables, leave no
// atom or type either. What a save writes is what the same walk writes with
// No to every question.
class OpeningRecordInTheNewWalk : public SavedSample, public ::testing::WithParamInterface<WayOut> {
protected:
    // The walk, the force editors left as leave says (none shown when
    // add is false); returns the trail of dialogs and questions.
    Lines Walk(bool add, const DialogAction& leave)
    {
        recorder_.Clear();
        recorder_.Answer(wxNO);  // keep no symmetry
        if (bond_spec_count > 0)
            recorder_.Answer(wxOK);  // delete the sample's forces
        recorder_.Answer(wxYES);     // step through the force dialogs
        for (int i = 0; i < 7; ++i)
            recorder_.Answer(add ? wxYES : wxNO);
        data_modified = false;
        ModalScript script(&recorder_);
        script.Answer("Title/Axes", wxID_CANCEL);
        script.On("Symmetry Option", ChooseNoSymmetry);
        script.On("Input Atoms", Press(wxID_OK));
        script.On("Atom Types", Press(wxID_OK));
        if (add)
            for (const char* title : kForceDialogs)
                script.On(title, leave);
        Menu(ID_MAIN_NEW);
        PumpEvents();
        EXPECT_TRUE(script.Done());
        return script.Trail();
    }

    static constexpr const char* kForceDialogs[] = {
        "Bond Specifications", "Angle Specifications", "Tau Angle Specifications", "Psi Angle Specifications",
        "Urey-Bradley Data", "Automatic Interaction Specifications", "Manual Interaction Specifications"};
};

TEST_P(OpeningRecordInTheNewWalk, UntouchedRecordsLeaveTheWalksTablesEmpty)
{
    atom_types.Free();
    const Lines trail = Walk(true, LeaveBy(GetParam()));
    EXPECT_EQ(trail, (Lines{"Title/Axes",
                            "Symmetry Option",
                            "[] Current option is to use no symmetry - do you want to change ?",
                            "Input Atoms",
                            "Atom Types",
                            "[] Do you want to delete existing forces?",
                            "[] Do you want to step through the force dialogs?",
                            "[] There are no bonds present - do you want to add some? ",
                            "Bond Specifications",
                            "[] There are no angles present - do you want to add some? ",
                            "Angle Specifications",
                            "[] There are no Tau angles present - do you want to add some? ",
                            "Tau Angle Specifications",
                            "[] There are no Psi angles present - do you want to add some? ",
                            "Psi Angle Specifications",
                            "[] There are no Urey-Bradley forces present - do you want to add some? ",
                            "Urey-Bradley Data",
                            "[] There are no automatic interactions present - do you want to add some? ",
                            "Automatic Interaction Specifications",
                            "[] There are no manual interactions present - do you want to add some? ",
                            "Manual Interaction Specifications"}));
    EXPECT_EQ(input_atom_count, 0);
    EXPECT_EQ(atom_type_count, 0);
    for (int count : {bond_spec_count, angle_spec_count, tau_spec_count, psi_spec_count, ub_polyhedron_count,
                      ub_bond_count, interaction_spec_count, manual_interaction_spec_count, fcon_count})
        EXPECT_EQ(count, 0);
    const std::string walked = Saved("walked.qnr");
    Walk(false, {});
    EXPECT_EQ(Saved("declined.qnr"), walked);
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, OpeningRecordInTheNewWalk,
                         ::testing::Values(WayOut::Ok, WayOut::Esc, WayOut::CloseBox),
                         [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(Name(info.param)); });

// The Urey-Bradley record editors, opened by Add of "Urey-Bradley Data":
// a record made new (by Add, or by New on the last record) and left
// untouched, by any way, goes again without a word, as in the list editors.
struct StepperEditor {
    const char* name;
    int add;
    const char* title;
    std::vector<std::pair<int, const char*>> record;  // what the user types into record 1
    const char* next_question;
    int field;
    const char* field_name;
    int* count;
};

const StepperEditor kStepperEditors[] = {
    {"Polyhedron", Cub::ID_ADD_POLYHEDRON, "Urey-Bradley Polyhedron Specifications",
     {{kUbCentreTypeId, "8"}, {kUbCoordinationId, "4"}, {kUbKappaId, "0.25"}},
     "Save changes to current Urey-Bradley polyhedron ?", kUbKappaId, "Kappa", &ub_polyhedron_count},
    {"Bond", Cub::ID_ADD_BOND, "Urey-Bradley Ligand-Ligand Bond Specifications",
     {{kUbType1Id, "2"}, {kUbType2Id, "3"}, {kUbForceId, "0.125"}},
     "Save changes to current Urey-Bradley ligand-ligand bond ?", kUbForceId, "Force constant f (md-A)",
     &ub_bond_count},
};

// How the new record is made, and left: Add, then OK or New at once; or
// record 1 typed, New, Yes to storing it, and then record 2 left by OK,
// Last, New, Cancel or the close box (New, Last and OK end with OK).
enum class StepperRoad { AddThenOk, AddThenNew, NewThenOk, NewThenLast, NewThenNew, NewThenCancel, NewThenCloseBox };

const char* Name(StepperRoad road)
{
    switch (road) {
    case StepperRoad::AddThenOk: return "AddThenOk";
    case StepperRoad::AddThenNew: return "AddThenNew";
    case StepperRoad::NewThenOk: return "NewThenOk";
    case StepperRoad::NewThenLast: return "NewThenLast";
    case StepperRoad::NewThenNew: return "NewThenNew";
    case StepperRoad::NewThenCancel: return "NewThenCancel";
    case StepperRoad::NewThenCloseBox: return "NewThenCloseBox";
    }
    return "";
}

struct StepperCase {
    StepperEditor editor;
    StepperRoad road;
};

void PrintTo(const StepperCase& c, std::ostream* os) { *os << c.editor.name << Name(c.road); }

class StepperNewRecord : public SavedSample, public ::testing::WithParamInterface<StepperCase> {
protected:
    void SetUp() override
    {
        SavedSample::SetUp();
        FreeForceConstantSpecs();
        BuildForceConstantVector();
    }

    // Forces > Urey-Bradley on the empty tables, Yes, Add; in the record
    // editor, record 1 typed (when type_first) and then step; OK of the
    // data dialog.
    void Run(const StepperEditor& e, bool type_first, const DialogAction& step)
    {
        recorder_.Answer(wxYES);
        ModalScript script(&recorder_);
        script.On("Urey-Bradley Data", [&e](wxDialog& d) {
            ClickButton(&d, e.add);
            ClickButton(&d, wxID_OK);
        });
        script.On(e.title, [&](wxDialog& d) {
            if (type_first)
                for (const auto& [id, text] : e.record)
                    SetFieldText(&d, id, text);
            step(d);
        });
        Menu(ID_UREY_BRADLEY);
        EXPECT_TRUE(script.Done());
    }

    // New on record 1, Yes to storing it: record 2, new, is shown.
    static void NewRecord(const StepperEditor& e, wxDialog& d)
    {
        ClickButton(&d, RecordStepperDialog::ID_NEXT);
        EXPECT_EQ(*e.count, 2);
    }

    // Record 1 is typed and stored before the new record is made.
    static bool RecordOneFirst(StepperRoad road)
    {
        return road != StepperRoad::AddThenOk && road != StepperRoad::AddThenNew;
    }
};

using StepperUntouchedRecord = StepperNewRecord;

// No question about the untouched record (a question the test did not
// expect would be answered Yes, storing it): the model is saved as with
// record 1 alone (else with no record at all).
TEST_P(StepperUntouchedRecord, GoesWithoutAWord)
{
    const StepperEditor& e = GetParam().editor;
    const StepperRoad road = GetParam().road;
    const bool via_new = RecordOneFirst(road);
    if (via_new) {
        Run(e, true, Press(wxID_OK));
        ASSERT_EQ(*e.count, 1) << recorder_.All();
    }
    const std::string expected = Saved("expected.qnr");
    FreeForceConstantSpecs();
    BuildForceConstantVector();
    const std::string before = Saved("before.qnr");
    recorder_.Clear();
    data_modified = false;
    if (via_new)
        recorder_.Answer(wxYES);  // store record 1
    recorder_.SetDefaultAnswer(wxYES);
    Run(e, via_new, [&](wxDialog& d) {
        if (via_new)
            NewRecord(e, d);
        const int count = *e.count;
        switch (road) {
        case StepperRoad::NewThenLast:
            ClickButton(&d, RecordStepperDialog::ID_LAST);
            EXPECT_EQ(*e.count, count - 1);
            ClickButton(&d, wxID_OK);
            break;
        case StepperRoad::AddThenNew:
        case StepperRoad::NewThenNew:
            ClickButton(&d, RecordStepperDialog::ID_NEXT);
            EXPECT_EQ(*e.count, count);
            EXPECT_EQ(ControlText(&d, RecordStepperDialog::ID_NEXT), "New");
            ClickButton(&d, wxID_OK);
            break;
        case StepperRoad::NewThenCancel: LeaveBy(WayOut::Cancel)(d); break;
        case StepperRoad::NewThenCloseBox: LeaveBy(WayOut::CloseBox)(d); break;
        default: ClickButton(&d, wxID_OK); break;
        }
        EXPECT_FALSE(d.IsModal());
    });
    Lines questions{"[] There are no Urey-Bradley forces present - do you want to add some? "};
    if (via_new)
        questions.push_back(std::string("[] ") + e.next_question);
    EXPECT_EQ(recorder_.Shown(), questions);
    EXPECT_EQ(*e.count, via_new ? 1 : 0);
    EXPECT_EQ(data_modified, via_new);
    EXPECT_EQ(Saved("after.qnr"), via_new ? expected : before);
}

// Once typed in, the new record is checked as any other: OK names the field
// and stays on it.
TEST_P(StepperNewRecord, TouchedIsCheckedOnOk)
{
    const StepperEditor& e = GetParam().editor;
    const bool via_new = RecordOneFirst(GetParam().road);
    if (via_new)
        recorder_.Answer(wxYES);  // store record 1
    Run(e, via_new, [&](wxDialog& d) {
        if (via_new)
            NewRecord(e, d);
        SetFieldText(&d, e.field, "abc");
        ClickButton(&d, wxID_OK);
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(ControlText(&d, e.field), "abc");
        ClickButton(&d, wxID_CANCEL);
    });
    const Lines shown = recorder_.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("'abc' is invalid: " + std::string(e.field_name) + " "), std::string::npos)
        << recorder_.All();
}

std::vector<StepperCase> StepperCases(std::vector<StepperRoad> roads)
{
    std::vector<StepperCase> cases;
    for (const StepperEditor& e : kStepperEditors)
        for (StepperRoad road : roads)
            cases.push_back({e, road});
    return cases;
}

std::string StepperCaseName(const ::testing::TestParamInfo<StepperCase>& info)
{
    return std::string(info.param.editor.name) + Name(info.param.road);
}

INSTANTIATE_TEST_SUITE_P(BothRecordEditors, StepperUntouchedRecord,
                         ::testing::ValuesIn(StepperCases({StepperRoad::AddThenOk, StepperRoad::AddThenNew,
                                                           StepperRoad::NewThenOk, StepperRoad::NewThenLast,
                                                           StepperRoad::NewThenNew, StepperRoad::NewThenCancel,
                                                           StepperRoad::NewThenCloseBox})),
                         StepperCaseName);
INSTANTIATE_TEST_SUITE_P(BothRecordEditors, StepperNewRecord,
                         ::testing::ValuesIn(StepperCases({StepperRoad::AddThenOk, StepperRoad::NewThenOk})),
                         StepperCaseName);

// A ligand-ligand bond is given before any polyhedron: OK marks the model,
// and the saved file opens again as the same model, the bond in it.
TEST_F(EditorCommandOk, AUreyBradleyBondWithoutPolyhedraIsSavedAndOpensAgain)
{
    FreeForceConstantSpecs();
    ASSERT_EQ(ub_polyhedron_count, 0);
    data_modified = false;
    recorder_.Answer(wxYES);
    {
        ModalScript script(&recorder_);
        script.On("Urey-Bradley Data", [](wxDialog& d) {
            ClickButton(&d, Cub::ID_ADD_BOND);
            ClickButton(&d, wxID_OK);
        });
        script.On("Urey-Bradley Ligand-Ligand Bond Specifications", [](wxDialog& d) {
            SetFieldText(&d, kUbType1Id, "2");
            SetFieldText(&d, kUbType2Id, "3");
            SetFieldText(&d, kUbMaximumId, "2.75");
            SetFieldText(&d, kUbForceId, "0.125");
            ClickButton(&d, wxID_OK);
        });
        Menu(ID_UREY_BRADLEY);
    }
    ASSERT_EQ(ub_bond_count, 1) << recorder_.All();
    EXPECT_TRUE(data_modified);
    const std::string path = dir_.File("bond_only.qnr");
    ASSERT_TRUE(WriteDataFile(path)) << recorder_.All();
    const auto saved = DumpModel();
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(path)) << recorder_.All();
    EXPECT_EQ(ModelDifferences(saved, DumpModel()), std::vector<std::string>{}) << ReadWholeFile(path);
    ASSERT_EQ(ub_bond_count, 1);
    EXPECT_EQ(ub_bonds[0].type1, 2);
    EXPECT_EQ(ub_bonds[0].type2, 3);
    EXPECT_EQ(ub_bonds[0].d_max, 2.75);
    EXPECT_EQ(ub_bonds[0].f, 0.125);
}

} // namespace
