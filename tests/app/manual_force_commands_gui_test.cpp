// Forces > Manual Forces on the water sample: the question of an empty
// table, the editor, the force-constant vector and the flags afterwards; a
// group ticked for least squares is refined; edited groups survive the data
// file; atom numbers that name no atom reach the calculation, which skips
// them.
#include "main_panel_fixture.h"

#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "calc/calculation_driver.h"
#include "document/data_file.h"
#include "editors/manual/manual_kinds.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "support/modal_script.h"
#include "support/table_records.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

struct ManualCommand {
    int id;
    ManualKind kind;
    const char* title;
    const char* question;
    const char* new_row;
    std::vector<int> atom_ids;   // the atom fields of the selected entry
};

const ManualCommand kCommands[] = {
    {ID_MANUAL_BONDS, ManualKind::Bond, "Manual Bond Specifications",
     "There are no manual bonds present - do you want to add some? ", "  1   1.0000  1.0000     1     Y    Y",
     {8753, 8754}},
    {ID_MANUAL_ANGLES, ManualKind::Angle, "Manual Angle Specifications",
     "There are no manual angles present - do you want to add some? ", "  1    1   1.0000  in plane     1    Y",
     {8933, 8934, 8935}},
    {ID_MANUAL_TAU_ANGLES, ManualKind::Tau, "Manual Tau (Dihedral) Angle Specifications",
     "There are no manual tau angles present - do you want to add some? ", "  1    1   1.0000    1   Y",
     {8753, 8754, 8944, 8945}},
    {ID_MANUAL_PSI_ANGLES, ManualKind::Psi, "Manual Psi Angle Specifications",
     "There are no manual psi angles present - do you want to add some? ", "  1    1   1.0000      N     1    Y",
     {8753, 8754, 8944, 8945}},
};

// Atoms 1, 2, ... into the atom fields of the selected entry (OK takes no
// atom 0).
void TypeAtoms(wxDialog& d, const std::vector<int>& ids)
{
    for (std::size_t a = 0; a < ids.size(); ++a)
        SetFieldText(&d, ids[a], std::to_string(a + 1));
}

int Groups(ManualKind kind) { return MakeManualTable(kind)->Count(); }

// Every group of every manual table as the editors list it, with the
// fields the rows leave out.
std::vector<std::string> ManualTablesAsListed()
{
    std::vector<std::string> lines;
    for (ManualKind kind : {ManualKind::Bond, ManualKind::Angle, ManualKind::Tau, ManualKind::Psi}) {
        const auto table = MakeManualTable(kind);
        lines.push_back(std::to_string(table->Count()) + " groups");
        for (int i = 0; i < table->Count(); ++i) {
            lines.push_back(table->Row(i));
            for (int k = 0; k < table->TupleCount(i); ++k)
                lines.push_back(table->TupleRow(i, k));
        }
    }
    for (const ManualBondSpec& s : manual_bond_specs)
        lines.push_back("mode " + std::to_string(s.distance_mode) + " exponent " +
                        std::to_string(s.distance_exponent) + " d0 " + std::to_string(s.distance_d0));
    for (const ManualAngleSpec& s : manual_angle_specs)
        lines.push_back("type " + std::to_string(s.angle_type));
    return lines;
}

using ManualForceCommands = OpenSample;

TEST_F(ManualForceCommands, EachCommandAsksThenRunsItsEditorAndTheVectorFollows)
{
    FreeForceConstantSpecs();
    BuildForceConstantVector();
    for (const ManualCommand& c : kCommands) {
        SCOPED_TRACE(c.title);
        // No: no dialog, nothing changes.
        {
            ModalScript none(&recorder_);
            recorder_.Clear();
            recorder_.Answer(wxNO);
            data_modified = false;
            Menu(c.id);
            EXPECT_EQ(none.Trail(), (Lines{std::string("[] ") + c.question}));
            EXPECT_EQ(recorder_.entries[0].style, wxYES_NO);
            EXPECT_EQ(Groups(c.kind), 0);
            EXPECT_FALSE(data_modified);
        }
        // Yes, then Cancel: the new group goes again, and the vector and
        // the flags follow all the same.
        {
            ModalScript script(&recorder_);
            wxWindow* parent = nullptr;
            script.On(c.title, [&](wxDialog& d) {
                parent = d.GetParent();
                EXPECT_EQ(ListRows(&d, 8725), (Lines{c.new_row}));
                ClickButton(&d, wxID_CANCEL);
            });
            recorder_.Clear();
            recorder_.Answer(wxYES);
            fcon_count = -7;
            supercell_force_file_valid = 1;
            Menu(c.id);
            EXPECT_EQ(script.Trail(), (Lines{std::string("[] ") + c.question, c.title}));
            EXPECT_EQ(parent, main_frame);
            EXPECT_EQ(Groups(c.kind), 0);
            EXPECT_EQ(fcon_count, 0);
            // Cancel changed nothing: the model stays unmarked.
            EXPECT_FALSE(data_modified);
            EXPECT_EQ(supercell_force_file_valid, 1);
        }
    }
    // Yes and OK, kind after kind: each new group is numbered in the vector
    // after the ones before it.
    for (const ManualCommand& c : kCommands) {
        ModalScript script(&recorder_);
        script.On(c.title, [&c](wxDialog& d) {
            TypeAtoms(d, c.atom_ids);
            ClickButton(&d, wxID_OK);
        });
        recorder_.Answer(wxYES);
        Menu(c.id);
        EXPECT_EQ(Groups(c.kind), 1) << c.title;
    }
    EXPECT_EQ(fcon_count, 4);
    EXPECT_EQ(manual_bond_specs[0].fcon, 1);
    EXPECT_EQ(manual_angle_specs[0].fcon, 2);
    EXPECT_EQ(manual_tau_specs[0].fcon, 3);
    EXPECT_EQ(manual_psi_specs[0].fcon, 4);

    // With groups present the editor opens at once.
    ModalScript script(&recorder_);
    script.On("Manual Bond Specifications", Press(wxID_CANCEL));
    recorder_.Clear();
    Menu(ID_MANUAL_BONDS);
    EXPECT_EQ(script.Trail(), (Lines{"Manual Bond Specifications"}));
}

TEST_F(ManualForceCommands, AGroupTickedForLeastSquaresIsRefined)
{
    for (BondSpec& s : bond_specs)
        s.lsq_fixed = 1;
    for (AngleSpec& s : angle_specs)
        s.lsq_fixed = 1;
    ManualBondSpec& s = NewRecord(manual_bond_specs);
    SetTuples(s.pairs, {{1, 2}});
    s.force = 7.0;
    s.lsq_fixed = 1;
    ModalScript script(&recorder_);
    script.On("Manual Bond Specifications", [](wxDialog& d) {
        EXPECT_FALSE(wxDynamicCast(d.FindWindow(8747), wxCheckBox)->GetValue());
        EXPECT_EQ(ListRows(&d, 8725), (Lines{"  1   7.0000  0.0000     1     N    Y"}));
        TickBox(&d, 8747, true);
        EXPECT_EQ(ListRows(&d, 8725), (Lines{"  1   7.0000  0.0000     1     Y    Y"}));
        ClickButton(&d, wxID_OK);
    });
    Menu(ID_MANUAL_BONDS);
    EXPECT_EQ(manual_bond_specs[0].lsq_fixed, 0);
    const int number = ForceConstantNumber(FconKind::ManualBond, 0);
    EXPECT_EQ(manual_bond_specs[0].fcon, number);
    EXPECT_EQ(fcon_descriptors[number].refine, 0);   // ticked in the overall list

    const int saved_kind = calc_type;
    calc_type = 1;
    CheckLeastSquaresRun();
    calc_type = saved_kind;
    EXPECT_EQ(refined_fcon_count, 1);
    EXPECT_FALSE(recorder_.Saw("No force constants selected for least squares")) << recorder_.All();
}

TEST_F(ManualForceCommands, EditedGroupsSurviveTheDataFile)
{
    recorder_.SetDefaultAnswer(wxYES);
    ModalScript script(&recorder_);
    script.On("Manual Bond Specifications", [](wxDialog& d) {
        SetFieldText(&d, 8749, "5.125");
        SetFieldText(&d, 8750, "0.75");
        TickBox(&d, 8748, false);
        TickBox(&d, 8947, true);
        SetFieldText(&d, 8753, "1");
        SetFieldText(&d, 8754, "2");
        ClickButton(&d, 8759);
        SetFieldText(&d, 8753, "1");
        SetFieldText(&d, 8754, "3");
        ClickButton(&d, 8728);
        TickBox(&d, 8747, false);
        TypeAtoms(d, {8753, 8754});
        ClickButton(&d, wxID_OK);
    });
    script.On("Manual Angle Specifications", [](wxDialog& d) {
        SetFieldText(&d, 8749, "0.625");
        SelectChoiceItem(&d, 8937, 2);
        for (int id : {8933, 8934, 8935})
            SetFieldText(&d, id, std::to_string(id - 8932));
        ClickButton(&d, wxID_OK);
    });
    script.On("Manual Tau (Dihedral) Angle Specifications", [](wxDialog& d) {
        SetFieldText(&d, 8749, "0.0625");
        TypeAtoms(d, {8753, 8754, 8944});
        SetFieldText(&d, 8945, "3");
        ClickButton(&d, wxID_OK);
    });
    script.On("Manual Psi Angle Specifications", [](wxDialog& d) {
        SetFieldText(&d, 8753, "2");
        ClickButton(&d, 8728);
        SetFieldText(&d, 8749, "0.5");
        TypeAtoms(d, {8753, 8754, 8944, 8945});
        ClickButton(&d, wxID_OK);
    });
    for (const ManualCommand& c : kCommands)
        Menu(c.id);
    ASSERT_TRUE(script.Done());
    const std::vector<std::string> edited = ManualTablesAsListed();
    ASSERT_EQ(edited[0], "2 groups");

    const std::string path = dir_.File("edited.qnr");
    ASSERT_TRUE(WriteDataFile(path)) << recorder_.All();
    FreeForceConstantSpecs();
    data_modified = false;
    ASSERT_TRUE(OpenDataFileByName(path)) << recorder_.All();
    BuildForceConstantVector();
    EXPECT_EQ(ManualTablesAsListed(), edited);
}

std::string OutputText()
{
    if (!main_frame || !main_frame->output_window_open || !main_frame->output_window)
        return "<no output window>";
    return main_frame->output_window->TextField()->GetValue().ToStdString();
}

// The editors refuse atom numbers below 1 but cannot know the last atom:
// the generated atoms are those of the next calculation. The calculation
// skips the entries whose atoms do not exist (beyond the atoms, or 0 read
// from a data file), says so in the listing and once in a message.
TEST_F(ManualForceCommands, AtomsThatDoNotExistAreSkippedByTheCalculation)
{
    program_folder = dir_.path();
    const auto saved_sound = play_sound_file;
    play_sound_file = [](const std::string&) { return false; };
    ModalScript script(&recorder_);
    script.On("Manual Bond Specifications", [](wxDialog& d) {
        SetFieldText(&d, 8753, "1");
        SetFieldText(&d, 8754, "999");
        ClickButton(&d, 8759);
        SetFieldText(&d, 8753, "1");
        SetFieldText(&d, 8754, "3");
        ClickButton(&d, wxID_OK);
    });
    recorder_.Answer(wxYES);
    Menu(ID_MANUAL_BONDS);
    ASSERT_EQ(manual_bond_specs[0].pairs.count, 2);
    EXPECT_EQ(manual_bond_specs[0].pairs[0], (AtomPair{1, 999}));
    SetTuples(manual_bond_specs[0].pairs, {{1, 999}, {0, 2}, {1, 3}});

    recorder_.Clear();
    Button(ID_PANEL_CALCULATE);
    PumpEvents();
    play_sound_file = saved_sound;
    const std::string text = OutputText();
    EXPECT_NE(text.find("atom number 999 is not a generated atom - entry skipped"), std::string::npos) << text;
    EXPECT_NE(text.find("atom number 0 is not a primary atom - entry skipped"), std::string::npos) << text;
    EXPECT_EQ(recorder_.Count("Some manual force constants name atoms that do not exist - see output"), 1)
        << recorder_.All();
}

} // namespace
