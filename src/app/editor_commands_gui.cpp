// The editor and settings commands of the main window, and their table.
#include "app/basic_parameters.h"
#include "app/calculate_command.h"
#include "app/document_commands.h"
#include "app/editor_commands.h"
#include "app/main_frame.h"
#include "app/main_panel.h"
#include "base/app_globals.h"
#include "base/file_names.h"
#include "base/report.h"
#include "base/text_frame.h"
#include "calc/calculation_driver.h"
#include "calc/cartesian_conversion.h"
#include "calc/cartesian_force_dialog.h"
#include "calc/isotope_dialog.h"
#include "calc/listing_options_dialog.h"
#include "document/data_file.h"
#include "document/defaults.h"
#include "editors/forces/overall_force_list_dialog.h"
#include "editors/manual/manual_editors_dialog.h"
#include "editors/structure/atom_types_dialog.h"
#include "editors/structure/observed_wavenumbers_dialog.h"
#include "editors/structure/rotations_dialog.h"
#include "editors/structure/species_dialog.h"
#include "editors/structure/title_axes_dialog.h"
#include "import/siesta_export_dialog.h"
#include "import/vibrator_files.h"
#include "model/force_constant_vector.h"
#include "model/force_file.h"
#include "model/force_specs.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/run_settings.h"
#include "spectra/nrvs_parameters_dialog.h"
#include "spectra/read_observed_dialog.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectra_parameters_dialog.h"
#include "spectra/spectra_plot.h"
#include "symmetry/crystal_system.h"
#include "view/atom_plot_params_dialog.h"
#include "view/mode_selection_dialog.h"
#include "view/structure_view.h"
#include "view/window/atoms_frame.h"


namespace {

// The flags are single bits joined with OR: kForceEdit is 4 + 1 + 2 = 7 and kModelEdit is 1 + 2 =
// 3. The rebuild belongs to the rows whose tables feed the force-constant vector.
constexpr unsigned kForceEdit = kRebuildVector | kMarkModified | kSupercellStale;
constexpr unsigned kModelEdit = kMarkModified | kSupercellStale;

}  // namespace

// clang-format off
const EditorCommand editor_commands[] = {
    // Forces: asked first when the table is empty.
    {ID_BONDS, Editor::Bonds, true, kForceEdit, &bond_spec_count,
     "There are no bonds present - do you want to add some? "},
    {ID_ANGLES, Editor::Angles, true, kForceEdit, &angle_spec_count,
     "There are no angles present - do you want to add some? "},
    {ID_TAU_ANGLES, Editor::TauAngles, true, kForceEdit, &tau_spec_count,
     "There are no tau angles present - do you want to add some? "},
    {ID_PSI_ANGLES, Editor::PsiAngles, true, kForceEdit, &psi_spec_count,
     "There are no psi angles present - do you want to add some? "},
    {ID_MANUAL_BONDS, Editor::ManualBonds, true, kForceEdit, &manual_bond_spec_count,
     "There are no manual bonds present - do you want to add some? "},
    {ID_MANUAL_ANGLES, Editor::ManualAngles, true, kForceEdit, &manual_angle_spec_count,
     "There are no manual angles present - do you want to add some? "},
    {ID_MANUAL_TAU_ANGLES, Editor::ManualTauAngles, true, kForceEdit, &manual_tau_spec_count,
     "There are no manual tau angles present - do you want to add some? "},
    {ID_MANUAL_PSI_ANGLES, Editor::ManualPsiAngles, true, kForceEdit, &manual_psi_spec_count,
     "There are no manual psi angles present - do you want to add some? "},
    {ID_UREY_BRADLEY, Editor::UreyBradley, true, kForceEdit, &ub_bond_fcon_count,
     "There are no Urey-Bradley forces present - do you want to add some? "},
    {ID_AUTOMATIC_INTERACTIONS, Editor::AutomaticInteractions, true, kForceEdit, &interaction_spec_count,
     "There are no automatic interactions present - do you want to add some? "},
    {ID_MANUAL_INTERACTIONS, Editor::ManualInteractions, true, kForceEdit, &manual_interaction_spec_count,
     "There are no manual interactions present - do you want to add some? "},
    // Force files and Cartesian forces.
    {ID_WRITE_FORCE_FILE, Editor::WriteForceFile, true, kAfterNothing, nullptr, nullptr},
    {ID_READ_FORCE_FILE, Editor::ReadForceFile, true, kModelEdit, nullptr, nullptr},
    {ID_CARTESIAN_FORCES, Editor::CartesianForces, true, kMarkModified, nullptr, nullptr},
    {ID_PANEL_CARTESIAN, Editor::CartesianForces, true, kCartesianLabel | kMarkModified, nullptr, nullptr},
    {ID_CONVERT_CARTESIAN, Editor::ConvertCartesianToInternal, true, kCartesianLabel, nullptr, nullptr},
    {ID_PANEL_FORCE_LIST, Editor::ForceList, true, kModelEdit, nullptr, nullptr},
    // Input.
    {ID_TITLE_AXES, Editor::TitleAxes, true, kModelEdit, nullptr, nullptr},
    {ID_SYMMETRY, Editor::Symmetry, true, kModelEdit, nullptr, nullptr},
    {ID_ROTATIONS, Editor::Rotations, true, kModelEdit, nullptr, nullptr},
    {ID_INPUT_ATOMS, Editor::InputAtoms, true, kMarkModified | kRaiseCoordination, nullptr, nullptr},
    {ID_ATOM_TYPES, Editor::AtomTypes, true, kMarkModified, nullptr, nullptr},
    {ID_ISOTOPES, Editor::Isotopes, true, kMarkModified, nullptr, nullptr},
    {ID_PANEL_ISOTOPES, Editor::Isotopes, true, kMarkModified, nullptr, nullptr},
    {ID_SPECIES, Editor::Species, true, kMarkModified, nullptr, nullptr},
    {ID_OBSERVED, Editor::Observed, true, kMarkModified, nullptr, nullptr},
    // Settings: the menu items run without a parent, the Control window's
    // buttons with the main window.
    {ID_BASIC_PARAMETERS, Editor::BasicParameters, false, kAfterNothing, nullptr, nullptr},
    {ID_LISTING_SETTINGS, Editor::Listings, false, kAfterNothing, nullptr, nullptr},
    {ID_PANEL_LISTINGS, Editor::Listings, true, kAfterNothing, nullptr, nullptr},
    {ID_MODE_SETTINGS, Editor::ModeSettings, true, kMarkModified, nullptr, nullptr},
    {ID_ATOM_PLOT_PARAMETERS, Editor::AtomPlotParameters, false, kAfterNothing, nullptr, nullptr},
    {ID_PANEL_ATOM_PLOT, Editor::AtomPlotParameters, true, kMarkModified, nullptr, nullptr},
    // The spectra window shows these settings: it plots anew after them.
    {ID_SPECTRA_PARAMETERS, Editor::SpectraParameters, false, kRedrawSpectra, nullptr, nullptr},
    {ID_PANEL_SPECTRA_PLOT, Editor::SpectraParameters, true, kMarkModified | kRedrawSpectra, nullptr, nullptr},
    {ID_NRVS_PARAMETERS, Editor::NrvsParameters, false, kRedrawSpectra, nullptr, nullptr},
    {ID_PANEL_NRVS_PARAMETERS, Editor::NrvsParameters, true, kRedrawSpectra, nullptr, nullptr},
    {ID_READ_OBSERVED_SPECTRA, Editor::ReadObservedSpectra, true, kRedrawSpectra, nullptr, nullptr},
    {0, Editor::Count, false, kAfterNothing, nullptr, nullptr},
};
// clang-format on

const EditorCommand* FindEditorCommand(int id)
{
    // The scan relies on the closing row with id 0 and has no other bound, so that row must stay
    // last. An id of 0 therefore finds nothing and gives null.
    for (const EditorCommand* c = editor_commands; c->id != 0; ++c)
        if (c->id == id)
            return c;
    return nullptr;
}

namespace {

// New's list of editors, for the ones it walks through.
EditorRunner NewDataSetEditor(Editor editor)
{
    // Gives an empty runner for an editor that New does not walk through, which RunEditor takes to
    // mean that no such editor exists.
    const NewDataSetEditors& e = new_data_set_editors;
    switch (editor) {
    case Editor::TitleAxes: return e.title_axes;
    case Editor::Symmetry:
        // A lambda is never empty once stored in a runner, so the list's entry is tested before it
        // is wrapped. Without the test RunEditor would report an absent editor as present. The
        // lambda reads the list again when it runs, so it uses the entry as it is then.
        if (e.symmetry)
            return [](wxWindow* parent) { new_data_set_editors.symmetry(parent); };
        return {};
    case Editor::AtomTypes: return e.atom_types;
    case Editor::Bonds: return e.bonds;
    case Editor::Angles: return e.angles;
    case Editor::TauAngles: return e.tau_angles;
    case Editor::PsiAngles: return e.psi_angles;
    case Editor::UreyBradley: return e.urey_bradley;
    case Editor::AutomaticInteractions: return e.automatic_interactions;
    case Editor::ManualInteractions: return e.manual_interactions;
    case Editor::InputAtoms:
        // Wrapped under the same test as the symmetry entry, for the same reason.
        if (e.input_atoms)
            return [](wxWindow* parent) { new_data_set_editors.input_atoms(parent); };
        return {};
    default: return {};
    }
}


// Use Cartesian Forces and the Control window's Cartesian settings: the
// dialog's Scale button runs the Calculate command of the main window.
void RunCartesianForcesCommand(wxWindow* parent)
{
    // The callback tests main_frame when it is called, not when the dialog is opened, and does
    // nothing if there is no main window.
    RunCartesianForceDialog(parent, [] {
        if (main_frame)
            RunCalculateCommand(*main_frame);
    });
}

// Convert Cartesian to Internal: the conversion run, then its listing in the
// output window and the end-of-job sound.
void RunConversionCommand(wxWindow*)
{
    // The conversion writes the listing anew: typing in the output window
    // is asked about first.
    if (main_frame && !SettleTextWindow(main_frame->output_window, main_frame->output_window_open))
        return;
    std::string listing_path;
    // A conversion that fails ends here, before the result windows are closed and the model is
    // marked modified. The runner returns nothing, so RunTableCommand does not learn of it and
    // still passes on the Cartesian label flag.
    if (!ConvertCartesianToInternal(listing_path))
        return;
    // The old result windows are closed first, then the new listing is shown, so that the closing
    // cannot affect the window just opened.
    CloseResultWindows();
    if (main_frame && ShowsNewListing(*main_frame, listing_path))
        ShowListingWindow(*main_frame, listing_path);
    // Set here because the table row of this command carries the label flag alone: RunTableCommand
    // would not mark the model modified for it.
    data_modified = true;
    if (sound_enabled)
        PlayEndOfJobSound();
}

// Mode...: the mode chosen is drawn at once.
void RunModeCommand(wxWindow* parent)
{
    // The dialog's outcome is not looked at: the atoms window is plotted again after Cancel too.
    RunModeSelectionDialog(parent);
    ReplotAtomsWindow();
}

// The dialogs the program already has, for the entries nobody filled in.
void RegisterBuiltInEditors()
{
    // Called at the start of both RunEditor and RunEditorCommand, so it must be harmless to
    // repeat. It fills empty entries and leaves the others, which means a runner installed by
    // another part of the program wins over the one listed here, whether it was set before the
    // first call or replaces an entry later.
    const std::pair<Editor, void (*)()> built_in[] = {
        {Editor::WriteForceFile, &WriteForceFile},
        {Editor::ReadForceFile, &ReadForceFile},
        {Editor::BasicParameters, &ShowBasicParametersDialog},
    };
    // These functions take no parent, so each is wrapped in a lambda that ignores the one given.
    // The capture is written show = show because C++17 does not let a lambda capture a structured
    // binding by its plain name.
    for (const auto& [editor, show] : built_in) {
        EditorRunner& runner = editor_runners[static_cast<int>(editor)];
        if (!runner)
            runner = [show = show](wxWindow*) { show(); };
    }
    // Functions that already take the parent are stored as they are. The unary plus turns a lambda
    // without captures into the plain function pointer that the pair holds, so a lambda added here
    // must not capture anything.
    const std::pair<Editor, void (*)(wxWindow*)> with_parent[] = {
        {Editor::TitleAxes, &RunTitleAxesDialog},
        {Editor::Rotations, &RunRotationsDialog},
        {Editor::Species, &RunSpeciesDialog},
        {Editor::AtomTypes, &RunAtomTypesEditor},
        {Editor::Isotopes, &RunIsotopeDialog},
        {Editor::Listings, &ShowListingOptionsDialog},
        {Editor::CartesianForces, &RunCartesianForcesCommand},
        {Editor::ConvertCartesianToInternal, &RunConversionCommand},
        {Editor::AtomPlotParameters, &RunAtomPlotParametersDialog},
        {Editor::ModeSettings, &RunModeCommand},
        {Editor::ReadObservedSpectra, &RunReadObservedDialog},
        {Editor::ForceList, &RunOverallForceList},
        {Editor::Observed, &RunObservedWavenumbers},
        {Editor::SpectraParameters, +[](wxWindow* parent) { RunSpectraParametersDialog(parent); }},
        {Editor::NrvsParameters, &RunNrvsParametersDialog},
        {Editor::ManualBonds, +[](wxWindow* parent) { RunManualEditor(ManualKind::Bond, parent); }},
        {Editor::ManualAngles, +[](wxWindow* parent) { RunManualEditor(ManualKind::Angle, parent); }},
        {Editor::ManualTauAngles, +[](wxWindow* parent) { RunManualEditor(ManualKind::Tau, parent); }},
        {Editor::ManualPsiAngles, +[](wxWindow* parent) { RunManualEditor(ManualKind::Psi, parent); }},
    };
    for (const auto& [editor, run] : with_parent) {
        EditorRunner& runner = editor_runners[static_cast<int>(editor)];
        if (!runner)
            runner = run;
    }
    // The export services follow the same rule as the editors: each is set on its own and only
    // while empty, so a caller may replace one and keep the others.
    if (!export_services.export_dialog)
        export_services.export_dialog = [](wxWindow* parent, int mode) {
            // The dialog takes a bool where the service takes a mode: 0 becomes false for SIESTA,
            // 1 becomes true for the phonon program.
            CSiestaexport dialog;
            return dialog.Run(parent, mode != 0);
        };
    if (!export_services.write_siesta_fdf)
        export_services.write_siesta_fdf = [](int mode) { WriteSiestaFdf(mode); };
    if (!export_services.write_supercell_force_file)
        export_services.write_supercell_force_file = [](std::string& listing_path, int mode) {
            // The end-of-job sound is handed over as a callback, and sound_enabled is read when
            // the callback runs, so a setting changed in the meantime counts.
            WriteSupercellForceFile(listing_path, mode, [] {
                if (sound_enabled)
                    PlayEndOfJobSound();
            });
        };
}

// The single-cell export: mode 0 goes to both the dialog and the writer. A missing dialog counts
// as Cancel, and nothing is set or written.
void ExportSiesta(MainFrame& frame)
{
    if (!export_services.export_dialog || !export_services.export_dialog(&frame, 0))
        return;
    // Both values are set after OK and before the writer is called, so a cancelled dialog leaves
    // them alone and the writer finds them in place.
    supercell_export_mode = 0;
    unit_cell_atom_count = primary_atom_count;
    if (export_services.write_siesta_fdf)
        export_services.write_siesta_fdf(0);
}

// The export that also runs a calculation, so it takes the precautions of a run: text typed in the
// output window is settled and the Control window's settings are stored before the first writer
// starts. Cancel at the dialog or at the text question ends it with no file written.
void ExportPhononFiles(MainFrame& frame)
{
    if (!export_services.export_dialog || !export_services.export_dialog(&frame, 1))
        return;
    if (!SettleTextWindow(frame.output_window, frame.output_window_open))
        return;
    if (frame.control_panel)
        frame.control_panel->StoreSettings();
    // The force-file writer fills in the path through its reference. If that service is absent the
    // path stays empty, and ShowsNewListing decides whether there is a listing to open.
    std::string listing_path;
    if (export_services.write_supercell_force_file)
        export_services.write_supercell_force_file(listing_path, 1);
    // Written after the supercell force file, with the same mode 1. The two steps are tested
    // separately, so one can run without the other.
    if (export_services.write_siesta_fdf)
        export_services.write_siesta_fdf(1);
    CloseResultWindows();
    if (ShowsNewListing(frame, listing_path))
        ShowListingWindow(frame, listing_path);
}

}  // namespace

// Looks for a runner in three places: an entry set by another part of the program, then the
// built-in dialog, then New's list. Editor::Bonds, for example, has no built-in dialog here, so an
// empty entry for it leads to New's list, while Editor::TitleAxes is always found before that.
bool RunEditor(Editor editor, wxWindow* parent)
{
    // Also reached from other windows (the pick queries of the atoms window).
    RegisterBuiltInEditors();
    // Runs from a copy, so an entry replaced while the modal editor is open does not destroy the
    // function being executed.
    EditorRunner runner = editor_runners[static_cast<int>(editor)];
    if (!runner)
        runner = NewDataSetEditor(editor);
    if (!runner)
        return false;
    runner(parent);
    return true;
}

// Traced for the bonds row with flags 7: after Cancel the vector is rebuilt, neither flag is set
// and the result is 0. For ID_PANEL_CARTESIAN with flags 8 + 1 = 9, a changed model is marked
// modified and 8 is returned for the window to handle.
int RunTableCommand(const EditorCommand& command, wxWindow* main_window)
{
    // Rows without a question have a null empty_count, which must be tested before it is read. The
    // count is read at call time through the pointer, so the table needs no update when a force
    // list grows.
    if (command.empty_count && *command.empty_count < 1 &&
        AskQuestion(command.empty_question, "", wxYES_NO) != wxYES)
        return -1;
    // Only a dialog that changed the model marks it: one left by Cancel, Esc
    // or its close box, or by OK on what it showed, leaves what a save
    // would write as it was.
    const std::string before = DataFileImage();
    // An editor the program does not have yet: the command ends at its call.
    if (!RunEditor(command.editor, command.with_parent ? main_window : nullptr))
        return -1;
    // The comparison sees just what DataFileImage contains. A setting that is not part of that
    // image does not count as a change, whatever flags the row has.
    const bool changed = DataFileImage() != before;
    // The editors restore their tables on Cancel; the vector is rebuilt
    // either way.
    if (command.after & kRebuildVector)
        BuildForceConstantVector();
    // The flags are raised here and not lowered, so an unchanged dialog keeps an earlier unsaved
    // state.
    if (changed && (command.after & kMarkModified))
        data_modified = true;
    if (changed && (command.after & kSupercellStale))
        supercell_force_file_valid = 0;
    // Masks out what was handled above. A result of 0 means the editor ran and nothing is left to
    // do, which callers must keep apart from the negative result of a stopped command.
    return static_cast<int>(command.after & (kCartesianLabel | kRaiseCoordination | kRedrawSpectra));
}

// Handles the commands with checks of their own first. A case that breaks has passed its check and
// goes on to the table; a case that returns is finished or refused.
void RunEditorCommand(MainFrame& frame, int id)
{
    // The run yields to the event loop; an editor would change the model
    // under it.
    if (IsCalculationRunning())
        return;
    // Needed here although RunEditor does it too: the export commands use export_services without
    // passing through RunEditor.
    RegisterBuiltInEditors();
    switch (id) {
    case ID_REMOVE_SYMMETRY: RemoveSymmetry(); return;
    case ID_EXPORT_SIESTA: ExportSiesta(frame); return;
    case ID_EXPORT_PHONON: ExportPhononFiles(frame); return;
    case ID_ROTATIONS:
        if (siesta_fixed_orientation) {
            ShowMessage("Rotations are not applied in the fixed orientation mode - remove this mode in Title/Axes",
                        "Message");
            return;
        }
        break;
    case ID_NRVS_PARAMETERS:
    case ID_PANEL_NRVS_PARAMETERS:
        // The menu command can come while the Control window holds settings not yet stored. They
        // are stored first, so that the test of nrvs_enabled below sees the box as the user left
        // it.
        if (id == ID_NRVS_PARAMETERS && frame.control_panel)
            frame.control_panel->StoreSettings();
        if (!nrvs_enabled) {
            ShowWarning("To change NRVS parameters, check the NRVS box in the Control Window");
            return;
        }
        break;
    default: break;
    }
    // An id that is neither handled above nor in the table is ignored without a message.
    const EditorCommand* command = FindEditorCommand(id);
    if (!command)
        return;
    const int left = RunTableCommand(*command, &frame);
    // A stopped command leaves the windows alone. This also skips the reload at the end.
    if (left < 0)
        return;
    if ((left & kCartesianLabel) && frame.control_panel)
        frame.control_panel->ShowCartesianLabel();
    // The open flag and the pointer are both required before the window is touched.
    if ((left & kRaiseCoordination) && frame.coordination_window_open && frame.coordination_window)
        frame.coordination_window->Raise();
    if (left & kRedrawSpectra)
        RedrawSpectraWindow();
    // Brings the Control window in line after the menu command, even if the dialog was cancelled.
    // The settings are loaded into the panel first, because TransferDataToWindow then copies the
    // panel's values to its controls.
    if (id == ID_NRVS_PARAMETERS && frame.control_panel) {
        frame.control_panel->LoadSettings();
        frame.control_panel->TransferDataToWindow();
    }
}
