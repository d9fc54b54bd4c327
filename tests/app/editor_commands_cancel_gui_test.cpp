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
#include <string>
#include <vector>

namespace {

// The ways a user leaves a dialog without OK.
enum class WayOut { Cancel, Esc, CloseBox };

const char* Name(WayOut way)
{
    switch (way) {
    case WayOut::Cancel: return "Cancel";
    case WayOut::Esc: return "Esc";
    case WayOut::CloseBox: return "CloseBox";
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
        }
        EXPECT_FALSE(d.IsModal());
        EXPECT_EQ(d.GetReturnCode(), wxID_CANCEL);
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
// message gives. fill gives the table one record when water has none.
struct NewRecordEditor {
    const char* name;
    int id;
    const char* title;
    int field;
    const char* field_name;
    void (*fill)();
};

constexpr int kNew = 8728;
constexpr int kList = 8725;
constexpr int kForce = 8749;

const NewRecordEditor kNewRecordEditors[] = {
    {"Bonds", ID_BONDS, "Bond Specifications", kForce, "Force", nullptr},
    {"Angles", ID_ANGLES, "Angle Specifications", kForce, "Force", nullptr},
    {"TauAngles", ID_TAU_ANGLES, "Tau Angle Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(tau_specs).quads, {{8, 1, 1, 8}}); }},
    {"PsiAngles", ID_PSI_ANGLES, "Psi Angle Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(psi_specs).quads, {{1, 8, 1, 1}}); }},
    {"ManualBonds", ID_MANUAL_BONDS, "Manual Bond Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(manual_bond_specs).pairs, {{1, 2}}); }},
    {"ManualAngles", ID_MANUAL_ANGLES, "Manual Angle Specifications", kForce, "Force",
     [] { SetTuples(NewRecord(manual_angle_specs).triples, {{1, 2, 3}}); }},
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

// The ways out of a record: another row, OK, Esc, New.
enum class Leave { OtherRow, Ok, Esc, New };

const char* Name(Leave way)
{
    switch (way) {
    case Leave::OtherRow: return "OtherRow";
    case Leave::Ok: return "Ok";
    case Leave::Esc: return "Esc";
    case Leave::New: return "New";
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

    static int TableCount(int id)
    {
        switch (id) {
        case ID_TAU_ANGLES: return tau_spec_count;
        case ID_PSI_ANGLES: return psi_spec_count;
        case ID_MANUAL_BONDS: return manual_bond_spec_count;
        case ID_MANUAL_ANGLES: return manual_angle_spec_count;
        case ID_MANUAL_TAU_ANGLES: return manual_tau_spec_count;
        case ID_MANUAL_PSI_ANGLES: return manual_psi_spec_count;
        case ID_AUTOMATIC_INTERACTIONS: return interaction_spec_count;
        case ID_MANUAL_INTERACTIONS: return manual_interaction_spec_count;
        case ID_ATOM_TYPES: return atom_type_count;
        default: return 1;
        }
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
    for (const NewRecordEditor& e : kNewRecordEditors)
        for (Leave way : {Leave::OtherRow, Leave::Ok, Leave::Esc, Leave::New})
            cases.push_back({e, way});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryListEditor, NewRecordLeft, ::testing::ValuesIn(NewRecordCases()),
                         [](const ::testing::TestParamInfo<NewRecordCase>& info) {
                             return std::string(info.param.editor.name) + Name(info.param.way);
                         });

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
