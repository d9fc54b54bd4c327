// The editor and settings commands of the main window on the water sample:
// the question of every empty force table, the rebuilt force-constant
// vector and the flags afterwards, the parents of menu items and Control
// window buttons, the guarded commands and Remove Symmetry after a run.
#include "main_panel_fixture.h"

#include "base/utilities.h"

#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "spectra/settings/spectra_params.h"
#include "support/modal_script.h"
#include "support/wait_for.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <algorithm>
#include <array>

namespace {

// What a fake editor saw of its last call. The parent starts as address 1, which no window has, so
// a call that passed nullptr can be told from no call at all; the pointer is only compared, never
// followed.
struct EditorCall {
    int runs = 0;
    wxWindow* parent = reinterpret_cast<wxWindow*>(1);
};
// One slot per enumerator, indexed by its value, so Count has to stay the last one. The array
// outlives a single test; a slot starts afresh only when InstallEditor is called for it.
std::array<EditorCall, static_cast<int>(Editor::Count)> calls;

// Puts a fake in place of the real editor and restarts its record, so the runs count from the
// latest install. The effect stands for what the user changes in the dialog; leave it out for an
// editor that is closed with nothing changed.
void InstallEditor(Editor editor, std::function<void()> effect = {})
{
    calls[static_cast<int>(editor)] = EditorCall();
    // Editor and effect are captured by value because the runner is called long after this
    // function has returned. The call is recorded before the effect runs.
    editor_runners[static_cast<int>(editor)] = [editor, effect](wxWindow* parent) {
        ++calls[static_cast<int>(editor)].runs;
        calls[static_cast<int>(editor)].parent = parent;
        if (effect)
            effect();
    };
}
const EditorCall& Call(Editor editor) { return calls[static_cast<int>(editor)]; }

using EditorCommands = OpenSample;

// Each row pairs a command with its editor and the exact question, trailing blank included. A row
// runs twice, first answered with No and then with Yes, so both branches start from the same empty
// tables.
TEST_F(EditorCommands, EveryEmptyForceTableAsksBeforeItsEditor)
{
    const struct {
        int id;
        Editor editor;
        const char* question;
    } commands[] = {
        {ID_BONDS, Editor::Bonds, "There are no bonds present - do you want to add some? "},
        {ID_ANGLES, Editor::Angles, "There are no angles present - do you want to add some? "},
        {ID_TAU_ANGLES, Editor::TauAngles, "There are no tau angles present - do you want to add some? "},
        {ID_PSI_ANGLES, Editor::PsiAngles, "There are no psi angles present - do you want to add some? "},
        {ID_MANUAL_BONDS, Editor::ManualBonds, "There are no manual bonds present - do you want to add some? "},
        {ID_MANUAL_ANGLES, Editor::ManualAngles, "There are no manual angles present - do you want to add some? "},
        {ID_MANUAL_TAU_ANGLES, Editor::ManualTauAngles,
         "There are no manual tau angles present - do you want to add some? "},
        {ID_MANUAL_PSI_ANGLES, Editor::ManualPsiAngles,
         "There are no manual psi angles present - do you want to add some? "},
        {ID_UREY_BRADLEY, Editor::UreyBradley, "There are no Urey-Bradley forces present - do you want to add some? "},
        {ID_AUTOMATIC_INTERACTIONS, Editor::AutomaticInteractions,
         "There are no automatic interactions present - do you want to add some? "},
        {ID_MANUAL_INTERACTIONS, Editor::ManualInteractions,
         "There are no manual interactions present - do you want to add some? "},
    };
    // The sample comes with force constants of its own. The tables are emptied for the questions
    // to appear, and the vector is rebuilt so that it agrees with them.
    FreeForceConstantSpecs();
    BuildForceConstantVector();
    const std::string title = model_title;
    for (const auto& c : commands) {
        // The editor changes the model: the command marks it.
        InstallEditor(c.editor, [] { model_title += "+"; });
        // Both flags start at the opposite of what a changed model leaves, so the checks after Yes
        // cannot pass on old values.
        data_modified = false;
        supercell_force_file_valid = 1;

        // No: nothing happens.
        recorder_.Clear();
        // The answer has to be ready before Menu, because the question is asked and answered
        // inside that call.
        recorder_.Answer(wxNO);
        Menu(c.id);
        // An ASSERT, since the lines below read entries[0], which does not exist when no question
        // was asked.
        ASSERT_EQ(recorder_.entries.size(), 1u) << c.question << "\n" << recorder_.All();
        EXPECT_EQ(recorder_.entries[0].text, c.question);
        EXPECT_EQ(recorder_.entries[0].caption, "");
        EXPECT_EQ(recorder_.entries[0].style, wxYES_NO);
        EXPECT_EQ(Call(c.editor).runs, 0) << c.question;
        EXPECT_FALSE(data_modified) << c.question;
        EXPECT_EQ(supercell_force_file_valid, 1);

        // Yes: the editor with the main window as parent, then the vector
        // rebuilt (even when the editor changed nothing) and the flags.
        fcon_count = -7;
        recorder_.Clear();
        recorder_.Answer(wxYES);
        Menu(c.id);
        EXPECT_EQ(Call(c.editor).runs, 1) << c.question;
        EXPECT_EQ(Call(c.editor).parent, main_frame) << c.question;
        // The count was set to -7, which no rebuild can give. The fake editor adds no force
        // constant, so 0 shows that the vector was built again after it.
        EXPECT_EQ(fcon_count, 0) << c.question;
        EXPECT_TRUE(data_modified) << c.question;
        EXPECT_EQ(supercell_force_file_valid, 0) << c.question;
    }
    // The title is global and has grown by one plus sign for each Yes, eleven in all; it goes back
    // to its old text for the tests that follow.
    model_title = title;
}

// Two ends of the same command: with a filled table the editor opens without a question, and with
// an empty table but no editor the command stops after the question.
TEST_F(EditorCommands, ForcesPresentOpenTheEditorAtOnceAndTheVectorFollowsIt)
{
    // Without a bond in the sample the command would ask first, and the fake editor below would
    // have no bond_specs[0] to copy.
    ASSERT_GT(bond_spec_count, 0);
    const int before = fcon_count;
    // The array grows before the copy, since growing may move the storage, and the count goes up
    // last, when the new element is filled. The copy is a specification in its own right, so the
    // vector gains exactly one constant.
    InstallEditor(Editor::Bonds, [] {
        ASSERT_TRUE(GrowArray(bond_specs, bond_spec_count + 1));
        bond_specs[bond_spec_count] = bond_specs[0];
        ++bond_spec_count;
    });
    Menu(ID_BONDS);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    EXPECT_EQ(Call(Editor::Bonds).runs, 1);
    EXPECT_EQ(fcon_count, before + 1);

    // Without an editor in the program the command ends at its call.
    FreeForceConstantSpecs();
    data_modified = false;
    recorder_.Answer(wxYES);
    // The entry is set to null just for this one command and put back straight after it, before
    // the check, because the table of editors is global. The Yes gets the command past its
    // question to the point where the editor would be called.
    const EditorRunner tau_editor = new_data_set_editors.tau_angles;
    new_data_set_editors.tau_angles = nullptr;
    Menu(ID_TAU_ANGLES);
    new_data_set_editors.tau_angles = tau_editor;
    EXPECT_FALSE(data_modified);
}

// No fakes are installed here: the real dialogs open, and ModalScript works them by their titles.
// Three steps follow one another on the same tables: No, Yes with Cancel, and Yes with OK.
TEST_F(EditorCommands, BondsAndAnglesOpenTheirEditors)
{
    FreeForceConstantSpecs();
    BuildForceConstantVector();

    // No to the question: no dialog, nothing changes.
    {
        // A script without handlers just listens, so its empty list of dialogs shows that none was
        // opened.
        ModalScript none(&recorder_);
        recorder_.Answer(wxNO);
        data_modified = false;
        Menu(ID_BONDS);
        EXPECT_TRUE(none.Dialogs().empty());
        EXPECT_EQ(bond_spec_count, 0);
        EXPECT_FALSE(data_modified);
    }

    // Yes: one new specification; Cancel empties the table again, and the
    // vector is rebuilt all the same, the model left unmarked.
    {
        // Each step keeps its script in a block of its own, so one script is gone before the next
        // is made.
        ModalScript script(&recorder_);
        wxWindow* parent = nullptr;
        // The handler runs inside Menu while the dialog is open, so capturing locals by reference
        // is fine. The button click at its end closes the dialog and lets the command go on.
        script.On("Bond Specifications", [&](wxDialog& d) {
            parent = d.GetParent();
            EXPECT_EQ(ControlText(&d, 8722), "Bond force constants - 1 total");
            EXPECT_EQ(ListRows(&d, 8725), (Lines{"  1   1.0000  1.0000       0    0      1    Y    Y"}));
            EXPECT_EQ(ListRows(&d, 8757), (Lines{"   1     0     0"}));
            ClickButton(&d, wxID_CANCEL);
        });
        recorder_.Clear();
        recorder_.Answer(wxYES);
        fcon_count = -7;
        supercell_force_file_valid = 1;
        Menu(ID_BONDS);
        // The trail holds messages and dialogs in the order they came. A message is written as its
        // caption in brackets and then its text, hence the empty brackets for a question without
        // caption.
        EXPECT_EQ(script.Trail(),
                  (Lines{"[] There are no bonds present - do you want to add some? ", "Bond Specifications"}));
        EXPECT_EQ(parent, main_frame);
        EXPECT_EQ(bond_spec_count, 0);
        EXPECT_EQ(fcon_count, 0);
        // The specification was added and taken out again, so the model is as before. Marking
        // depends on a change, not on the editor having run; the rebuild of the vector does not.
        EXPECT_FALSE(data_modified);
        EXPECT_EQ(supercell_force_file_valid, 1);
    }

    // Angles with a force typed and OK: the new specification is numbered
    // in the vector.
    {
        ModalScript script(&recorder_);
        script.On("Angle Specifications", [](wxDialog& d) {
            SetFieldText(&d, 8749, "0.5");
            ClickButton(&d, wxID_OK);
        });
        recorder_.Answer(wxYES);
        Menu(ID_ANGLES);
        EXPECT_EQ(script.Dialogs(), (Lines{"Angle Specifications"}));
        ASSERT_EQ(angle_spec_count, 1);
        // Force constants are numbered from 1. The vector was empty after the Cancel above, so the
        // only specification gets number 1 and the count becomes 1.
        EXPECT_EQ(angle_specs[0].fcon, 1);
        EXPECT_EQ(fcon_count, 1);
    }
}

// The real dialogs of four more tables, each cancelled first and then confirmed. A row holds a
// pointer to the count of its table, so the checks read the value as it is after the dialog.
TEST_F(EditorCommands, TauPsiAndInteractionsOpenTheirEditors)
{
    FreeForceConstantSpecs();
    BuildForceConstantVector();
    const struct {
        int id;
        const char* title;
        const char* header;
        int* count;
        std::vector<int> counting_ids;   // fields that OK refuses as 0
    } commands[] = {
        {ID_TAU_ANGLES, "Tau Angle Specifications", "Tau angle force constants - 1 total", &tau_spec_count, {}},
        {ID_PSI_ANGLES, "Psi Angle Specifications", "Psi angle force constants - 1 total", &psi_spec_count, {}},
        {ID_AUTOMATIC_INTERACTIONS, "Automatic Interaction Specifications", "Automatic interactions - 1 total",
         &interaction_spec_count, {}},
        {ID_MANUAL_INTERACTIONS, "Manual Interaction Specifications", "Manual interaction force constants - 1 total",
         &manual_interaction_spec_count, {8956, 8957}},
    };
    // The confirmed specification of a row stays for the next ones, so the vector grows from row
    // to row: 0 to 1 for tau angles, 1 to 2 for psi angles, then 3 and 4. That is why the checks
    // compare with the count before the command and not with a fixed number.
    for (const auto& c : commands) {
        // Cancel: the table empty again, the vector rebuilt all the same,
        // the model unmarked.
        {
            ModalScript script(&recorder_);
            wxWindow* parent = nullptr;
            script.On(c.title, [&](wxDialog& d) {
                parent = d.GetParent();
                EXPECT_EQ(ControlText(&d, 8722), c.header);
                ClickButton(&d, wxID_CANCEL);
            });
            recorder_.Clear();
            recorder_.Answer(wxYES);
            data_modified = false;
            // Taken before the count is overwritten with -7. After Cancel the rebuild has to bring
            // back this very number, including the constants left by earlier rows.
            const int before = fcon_count;
            fcon_count = -7;
            Menu(c.id);
            EXPECT_EQ(script.Dialogs(), (Lines{c.title}));
            EXPECT_EQ(parent, main_frame) << c.title;
            EXPECT_EQ(*c.count, 0) << c.title;
            EXPECT_EQ(fcon_count, before) << c.title;
            EXPECT_FALSE(data_modified) << c.title;
        }
        // A force typed and OK: the new specification is in the vector.
        {
            ModalScript script(&recorder_);
            script.On(c.title, [&c](wxDialog& d) {
                SetFieldText(&d, 8749, "0.5");
                // The list is empty for all but the manual interactions, where OK would refuse the
                // dialog with these fields at 0.
                for (int id : c.counting_ids)
                    SetFieldText(&d, id, "1");
                ClickButton(&d, wxID_OK);
            });
            recorder_.Answer(wxYES);
            const int before = fcon_count;
            Menu(c.id);
            EXPECT_EQ(*c.count, 1) << c.title;
            EXPECT_EQ(fcon_count, before + 1) << c.title;
        }
    }
}

// The bond is entered in a second dialog opened from the first one. The test follows its number
// from the list in the dialog into the rebuilt vector.
TEST_F(EditorCommands, UreyBradleyOpensItsDataDialogAndTheVectorNumbersWhatItListed)
{
    ub_bonds.Free();
    ub_polyhedra.Free();
    BuildForceConstantVector();
    // The other force tables keep the sample's specifications, and their constants come first in
    // the vector. The Urey-Bradley bond therefore gets the number after them, valence + 1.
    const int valence = ValenceSpecCount();
    recorder_.Answer(wxYES);
    ModalScript script(&recorder_);
    wxWindow* parent = nullptr;
    Lines rows;
    // The click on 8961 opens the second dialog, whose handler runs to its end inside that click.
    // The rows are read after it, so the new bond is already listed, and before OK, while the list
    // still exists.
    script.On("Urey-Bradley Data", [&](wxDialog& d) {
        parent = d.GetParent();
        ClickButton(&d, 8961);
        rows = ListRows(&d, 8959);
        ClickButton(&d, wxID_OK);
    });
    script.On("Urey-Bradley Ligand-Ligand Bond Specifications", [](wxDialog& d) {
        SetFieldText(&d, 8527, "8");
        SetFieldText(&d, 8528, "1");
        SetFieldText(&d, 8964, "0.4");
        ClickButton(&d, wxID_OK);
    });
    data_modified = false;
    Menu(ID_UREY_BRADLEY);
    EXPECT_EQ(script.Trail(), (Lines{"[] There are no Urey-Bradley forces present - do you want to add some? ",
                                     "Urey-Bradley Data", "Urey-Bradley Ligand-Ligand Bond Specifications"}));
    EXPECT_EQ(parent, main_frame);
    ASSERT_EQ(rows.size(), 1u);
    const int f = valence + 1;
    // The first nine characters are the row number in four places, two blanks and the constant's
    // number in three: with f = 4 they read "   1    4".
    EXPECT_EQ(rows[0].substr(0, 9), FormatString("   1  %3d", f));
    // The descriptors are indexed by the constant's number itself, without subtracting 1. The name
    // carries the 8 and the 1 typed in the second dialog.
    EXPECT_EQ(fcon_descriptors[f].name, "U-B Bond f     8   1   0   0");
    EXPECT_EQ(ForceConstantValue(f), 0.4);
    EXPECT_EQ(ub_bond_fcon_count, 1);
    // A bond alone is saved with the model too: the model is marked.
    EXPECT_TRUE(data_modified);
}

TEST_F(EditorCommands, ABondTickedForLeastSquaresIsRefined)
{
    // Every force constant of the sample held fixed.
    for (BondSpec& s : bond_specs)
        s.lsq_fixed = 1;
    for (AngleSpec& s : angle_specs)
        s.lsq_fixed = 1;
    // With all bonds and angles fixed above, the one bond ticked here is the only constant that
    // can be refined, so the final count must be exactly 1.
    ModalScript script(&recorder_);
    script.On("Bond Specifications", [](wxDialog& d) {
        // The box shows the reverse of the stored flag: lsq_fixed = 1 gives an empty box, and
        // ticking it stores 0.
        EXPECT_FALSE(wxDynamicCast(d.FindWindow(8747), wxCheckBox)->GetValue());
        TickBox(&d, 8747, true);
        // A row ends in two Y or N columns with four blanks between them, "Y    Y". The sixth
        // character from the end is thus the first of the two.
        EXPECT_EQ(ListRows(&d, 8725)[0].substr(ListRows(&d, 8725)[0].size() - 6, 1), "Y");
        ClickButton(&d, wxID_OK);
    });
    Menu(ID_BONDS);
    // In both fields 0 means that the constant is refined, even in the one named refine. The first
    // bond has constant number 1, hence descriptor 1.
    EXPECT_EQ(bond_specs[0].lsq_fixed, 0);
    EXPECT_EQ(fcon_descriptors[1].refine, 0);   // ticked in the overall list

    // The calculation type is global, so it is changed only around the direct call of the check,
    // which counts the refined constants without a run.
    const int saved_kind = calc_type;
    calc_type = 1;
    CheckLeastSquaresRun();
    calc_type = saved_kind;
    EXPECT_EQ(refined_fcon_count, 1);
    EXPECT_FALSE(recorder_.Saw("No force constants selected for least squares")) << recorder_.All();
}

// The same editor can be reached from the menu and from a button, with a different parent and a
// different effect on the modified flag. The table fixes both for each command; isotopes and mode
// settings get the main window from either side.
TEST_F(EditorCommands, MenuItemsRunWithoutParentButtonsWithTheMainWindow)
{
    const struct {
        int id;
        Editor editor;
        bool main_parent;
        bool modifies;
    } commands[] = {
        {ID_ATOM_PLOT_PARAMETERS, Editor::AtomPlotParameters, false, false},
        {ID_PANEL_ATOM_PLOT, Editor::AtomPlotParameters, true, true},
        {ID_SPECTRA_PARAMETERS, Editor::SpectraParameters, false, false},
        {ID_PANEL_SPECTRA_PLOT, Editor::SpectraParameters, true, true},
        {ID_LISTING_SETTINGS, Editor::Listings, false, false},
        {ID_PANEL_LISTINGS, Editor::Listings, true, false},
        {ID_BASIC_PARAMETERS, Editor::BasicParameters, false, false},
        {ID_ISOTOPES, Editor::Isotopes, true, true},
        {ID_PANEL_ISOTOPES, Editor::Isotopes, true, true},
        {ID_MODE_SETTINGS, Editor::ModeSettings, true, true},
        {ID_READ_OBSERVED_SPECTRA, Editor::ReadObservedSpectra, true, false},
    };
    const std::string title = model_title;
    for (const auto& c : commands) {
        // The dialog changes the model: the commands that mark it do.
        InstallEditor(c.editor, [] { model_title += "+"; });
        data_modified = false;
        // Ids above 10000 are sent as menu commands and the others as button clicks, so one table
        // can hold both kinds.
        if (c.id > 10000)
            Menu(c.id);
        else
            Button(c.id);
        // Editors such as the atom plot parameters occur in more than one row. The install at the
        // top of the loop restarts the count, so 1 is right for each row.
        EXPECT_EQ(Call(c.editor).runs, 1) << c.id;
        EXPECT_EQ(Call(c.editor).parent, c.main_parent ? static_cast<wxWindow*>(main_frame) : nullptr) << c.id;
        // The fake changes the title every time. A row that expects false thus shows a command
        // that leaves the model unmarked although it did change.
        EXPECT_EQ(data_modified, c.modifies) << c.id;
    }
    model_title = title;
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// The settings the spectra window shows: after their dialogs the window
// plots anew at once, whichever window the command came from.
TEST_F(EditorCommands, SpectraSettingsRedrawTheSpectraWindow)
{
    // A plain frame takes the place of the spectra window and counts its paint events, so the test
    // needs no spectra to plot.
    auto* frame = new wxFrame(main_frame, wxID_ANY, "Spectra stand-in", wxPoint(40, 40), wxSize(300, 200));
    int paints = 0;
    frame->Bind(wxEVT_PAINT, [&paints, frame](wxPaintEvent&) {
        // A paint handler has to create a wxPaintDC even when it draws nothing; otherwise the area
        // stays invalid on some platforms and paint events keep coming.
        wxPaintDC dc(frame);
        ++paints;
    });
    frame->Show();
    spec_frame = frame;
    // The first paint comes from showing the frame. It has to be over before the loop, or it could
    // be taken for the redraw of the first command.
    WaitFor([&] { return paints > 0; }, 2000, PumpEvents);
    const int saved_units = SpectraPlotParams.horizontal_units, saved_nrvs = nrvs_enabled;
    // With NRVS off its parameter command would be refused with a warning instead of opening the
    // editor.
    nrvs_enabled = 1;
    const struct {
        int id;
        Editor editor;
    } commands[] = {
        {ID_SPECTRA_PARAMETERS, Editor::SpectraParameters},
        {ID_PANEL_SPECTRA_PLOT, Editor::SpectraParameters},
        {ID_PANEL_NRVS_PARAMETERS, Editor::NrvsParameters},
        {ID_READ_OBSERVED_SPECTRA, Editor::ReadObservedSpectra},
    };
    for (const auto& c : commands) {
        // Switches the units between 0 and 1, so each of the four commands finds a real change,
        // whichever value the row before left.
        InstallEditor(c.editor, [] { SpectraPlotParams.horizontal_units = 1 - SpectraPlotParams.horizontal_units; });
        spectra_redraw = 0;
        paints = 0;
        if (c.id > 10000)
            Menu(c.id);
        else
            Button(c.id);
        EXPECT_EQ(Call(c.editor).runs, 1) << c.id;
        EXPECT_EQ(spectra_redraw, 1) << c.id;
        EXPECT_TRUE(WaitFor([&] { return paints > 0; }, 2000, PumpEvents)) << c.id;
    }
    // The pointer is cleared first, so nothing can ask a dying window to redraw. Destroy on a
    // frame is delayed until events are handled; pumping them here removes it while the local
    // counter its paint handler refers to still exists.
    spec_frame = nullptr;
    frame->Destroy();
    PumpEvents();
    nrvs_enabled = saved_nrvs;
    SpectraPlotParams.horizontal_units = saved_units;
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

TEST_F(EditorCommands, GuardsOfRotationsAndNrvsParameters)
{
    // Installed without an effect, so the run further down can show that an unchanged model keeps
    // its supercell file.
    InstallEditor(Editor::Rotations);
    siesta_fixed_orientation = 1;
    Menu(ID_ROTATIONS);
    ASSERT_EQ(recorder_.entries.size(), 1u);
    EXPECT_EQ(recorder_.entries[0].text,
              "Rotations are not applied in the fixed orientation mode - remove this mode in Title/Axes");
    EXPECT_EQ(recorder_.entries[0].caption, "Message");
    EXPECT_EQ(Call(Editor::Rotations).runs, 0);
    siesta_fixed_orientation = 0;
    supercell_force_file_valid = 1;
    Menu(ID_ROTATIONS);
    EXPECT_EQ(Call(Editor::Rotations).runs, 1);
    // The editor changed nothing: the supercell file stays valid.
    EXPECT_EQ(supercell_force_file_valid, 1);

    // NRVS Parameters with NRVS off: the Control window is stored first.
    InstallEditor(Editor::NrvsParameters, [] { nrvs_low_frequency = 123.0; });
    recorder_.Clear();
    auto* frequencies = wxDynamicCast(Panel()->FindWindow(ID_PANEL_FREQUENCIES_ONLY), wxCheckBox);
    ASSERT_NE(frequencies, nullptr);
    // SetValue sends no event, so the variable keeps its 0 until the command itself stores the
    // panel. The 1 found afterwards proves that this happened, even though the command is then
    // refused.
    frequencies->SetValue(true);
    frequencies_only = 0;
    Menu(ID_NRVS_PARAMETERS);
    EXPECT_EQ(frequencies_only, 1);
    ASSERT_EQ(recorder_.entries.size(), 1u);
    EXPECT_EQ(recorder_.entries[0].text, "To change NRVS parameters, check the NRVS box in the Control Window");
    EXPECT_EQ(recorder_.entries[0].caption, "Warning");
    EXPECT_EQ(Call(Editor::NrvsParameters).runs, 0);

    // With the NRVS box checked it runs without parent and the panel shows
    // its values.
    wxDynamicCast(Panel()->FindWindow(ID_PANEL_NRVS_CHECK), wxCheckBox)->SetValue(true);
    Menu(ID_NRVS_PARAMETERS);
    // The box was only ticked on the panel. The command has to store it before it tests the
    // setting, or it would refuse again.
    EXPECT_EQ(nrvs_enabled, 1);
    EXPECT_EQ(Call(Editor::NrvsParameters).runs, 1);
    EXPECT_EQ(Call(Editor::NrvsParameters).parent, nullptr);
    EXPECT_EQ(Panel()->nrvs_low_frequency_, 123.0);
    // The button passes the main window.
    main_frame->ReplaceControlPanel(600);
    Button(ID_PANEL_NRVS_PARAMETERS);
    // The menu call left nullptr in the record, so finding the main window here also shows that
    // the button ran the editor once more.
    EXPECT_EQ(Call(Editor::NrvsParameters).parent, main_frame);
}

TEST_F(EditorCommands, CartesianSettingsButtonRefreshesTheLabel)
{
    InstallEditor(Editor::CartesianForces, [] { cartesian_force_mode = 1; });
    // Looks the control up on every call instead of keeping a pointer, so it reads the label of
    // the panel that is there at that moment.
    auto label = [this] {
        return wxDynamicCast(Panel()->FindWindow(ID_PANEL_CARTESIAN_LABEL), wxStaticText)->GetLabel();
    };
    Menu(ID_CARTESIAN_FORCES);   // the menu item leaves the label
    // The mode is already 1, but the label still has its old text. The button below must therefore
    // be what updates it, this time to the text for mode 2.
    EXPECT_EQ(label(), "Not using Cartesian forces");
    InstallEditor(Editor::CartesianForces, [] { cartesian_force_mode = 2; });
    data_modified = false;
    Button(ID_PANEL_CARTESIAN);
    EXPECT_EQ(label(), "Cartesian forces, no bonds");
    EXPECT_TRUE(data_modified);
    cartesian_force_mode = 0;
}

// Covers the command without atoms and then after a real calculation, where the generated atoms
// become the input and the space group becomes P1.
TEST_F(EditorCommands, RemoveSymmetryAfterARunGivesThePrimaryAtomsInP1)
{
    primary_atom_count = 0;
    Menu(ID_REMOVE_SYMMETRY);
    ASSERT_EQ(recorder_.entries.size(), 1u);
    EXPECT_EQ(recorder_.entries[0].text, "No generated atoms - must Calculate");

    // Replaces the sound output, so that the calculation plays nothing and is told that the sound
    // succeeded.
    play_sound_file = [](const std::string&) { return true; };
    Button(ID_PANEL_CALCULATE);
    PumpEvents();
    ASSERT_EQ(results_valid, 1) << recorder_.All();
    ASSERT_EQ(primary_atom_count, 3);
    // A copy taken before the symmetry is removed, to show at the end that the command left the
    // generated atoms exactly as they were.
    std::vector<std::array<double, 3>> generated;
    for (int i = 0; i < primary_atom_count; ++i)
        generated.push_back({genat[i].coordinates[0], genat[i].coordinates[1], genat[i].coordinates[2]});

    recorder_.Clear();
    recorder_.Answer(wxOK);
    data_modified = false;
    Menu(ID_REMOVE_SYMMETRY);
    ASSERT_EQ(input_atom_count, 3) << recorder_.All();
    // Unit cell edges of 1 A at right angles: the fractional coordinates are
    // the sample's positions and their mirror image through y = 0.
    std::vector<std::array<double, 3>> got;
    for (int i = 0; i < 3; ++i)
        got.push_back({input_atoms[i].x, input_atoms[i].y, input_atoms[i].z});
    // The order of the new input atoms is not part of the check. All x are 0, so sorting goes by
    // y: -0.756950, 0, 0.756950, the order of the expected list.
    std::sort(got.begin(), got.end());
    const std::array<double, 3> expected[3] = {
        {0, -0.756950, -0.585882}, {0, 0, 0}, {0, 0.756950, -0.585882}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(got[i][j], expected[i][j], 1e-9) << i << " " << j;
    // P1 has the identity as its only operator. Every atom is now listed in the input, so any
    // further operator would generate it twice.
    EXPECT_STREQ(space_group_hm, "P1");
    EXPECT_EQ(symop_text_count, 1);
    EXPECT_STREQ(symop_text[0].text, "X,Y,Z;");
    EXPECT_TRUE(data_modified);
    // The results keep their Cartesian atoms.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(genat[i].coordinates[j], generated[i][j]);
}

}  // namespace
