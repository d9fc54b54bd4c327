// The document commands: New, Open, Open Recent File, Import, and the
// rebuild of the main window.
#include "app/document_commands.h"

#include "app/app_gui_globals_gui.h"
#include "app/calculate_command.h"
#include "app/init_frame.h"
#include "app/main_frame.h"
#include "app/main_panel.h"
#include "base/app_globals.h"
#include "base/control_layout_gui.h"
#include "base/file_chooser.h"
#include "base/file_names.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "calc/calculation_driver.h"
#include "document/model_reset.h"
#include "editors/structure/title_axes_dialog.h"
#include "editors/structure/atom_types_dialog.h"
#include "editors/structure/input_atoms_dialog.h"
#include "editors/forces/force_list_editors_dialog.h"
#include "editors/forces/urey_bradley_dialog.h"
#include "editors/forces/tau_psi_interaction_editors_dialog.h"
#include "import/import_dispatch.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "platform/run_folder.h"
#include "run/calc_settings.h"
#include "run/results.h"
#include "symmetry/crystal_system.h"
#include "symmetry/operators.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

int last_import_format_requested = -1;

// The editors of the walk-through that the program has.
NewDataSetEditors new_data_set_editors = [] {
    NewDataSetEditors editors;
    editors.input_atoms = &RunInputAtomsEditor;
    editors.atom_types = &RunAtomTypesEditor;
    editors.bonds = &RunBondsEditor;
    editors.angles = &RunAnglesEditor;
    editors.urey_bradley = &RunUreyBradleyEditor;
    editors.tau_angles = &RunTauAnglesEditor;
    editors.psi_angles = &RunPsiAnglesEditor;
    editors.automatic_interactions = &RunAutomaticInteractionsEditor;
    editors.manual_interactions = &RunManualInteractionsEditor;
    return editors;
}();

namespace {

void Run(const std::function<void(wxWindow*)>& editor)
{
    if (editor)
        editor(init_frame);
}

// The dialogs the program has, for the steps nobody filled in.
void RegisterBuiltInNewDataSetEditors()
{
    if (!new_data_set_editors.title_axes)
        new_data_set_editors.title_axes = &RunTitleAxesDialog;
}

// The folder of a new document's results: the run's private folder (the
// data folder may be the program's own samples, which an installed program
// cannot write); without one, the data folder, else the program folder.
std::string NewDocumentFolder()
{
    if (!RunFolder().empty())
        return RunFolder();
    if (!data_folder_string.empty())
        return data_folder_string;
    return program_folder;
}
} // namespace

bool UnsavedChangesOpen() { return main_frame && data_modified; }

bool AskSaveChangesBeforeModelCloses()
{
    if (!UnsavedChangesOpen())
        return true;
    int answer = AskSaveChanges(current_file_name, wxYES_NO | wxCANCEL);
    if (answer == wxCANCEL)
        return false;
    if (answer == wxYES)
        return main_frame->SaveDataFile();
    return true;
}

bool ChooseAndReadDataFile()
{
    std::string path;
    if (!ChooseFile(kChooseRead, "Open a " + product_name + " Data File", "qnr", product_name + " data files", path))
        return false;
    return ReadModelFile(path);
}

void OpenDataFile()
{
    if (!AskSaveChangesBeforeModelCloses())
        return;
    if (!ChooseAndReadDataFile())
        return;
    ShowOpenedDataFile();
}

void ShowOpenedDataFile()
{
    file_history.AddFileToHistory(FromPath(current_file_path));
    data_state = 1;
    calc_type = 0;
    RebuildMainWindow();
}

void OpenRecentFile(int id)
{
    if (!AskSaveChangesBeforeModelCloses())
        return;
    int i = id - ID_RECENT_FILE_FIRST;
    if (i < 0 || i >= static_cast<int>(file_history.GetCount()))
        return;
    std::string path = ToPath(file_history.GetHistoryFile(i));
    if (path.empty())
        return;
    FileIdentity read;
    if (!OpenDataFileByName(path, &read))
        return;   // the reader has reported; the entry stays in the list
    SetCurrentDocument(path, read);
    data_modified = true;
    results_valid = 0;
    data_state = 1;
    RebuildMainWindow();
}

void ImportFileOfFormat(int format_id)
{
    last_import_format_requested = format_id;
    if (!AskSaveChangesBeforeModelCloses())
        return;
    // A cancelled or failed import leaves everything as it was, the results
    // and their windows too.
    if (!ImportKeepingModel([format_id] { return ImportStructureFile(format_id); }))
        return;
    AdoptImportedModel(false);
    file_history.AddFileToHistory(FromPath(current_file_path));
    data_state = 1;
    RebuildMainWindow();
}

void NewDataSet()
{
    if (!AskSaveChangesBeforeModelCloses())
        return;
    RegisterBuiltInNewDataSetEditors();
    // A new model needs a symmetry option: cancelling its chooser cancels
    // New, and the model that was open stays as it was.
    const bool walked = NewKeepingModel([] {
        ResetModelForNew();
        Run(new_data_set_editors.title_axes);
        return !new_data_set_editors.symmetry || new_data_set_editors.symmetry(init_frame);
    });
    if (!walked)
        return;
    DetermineCrystalSystem();
    SuggestSettingRotation();
    for (SpeciesRecord& species : species_table)
        species.skip = 0;
    FreeObservedData();
    // The atom editor comes back until the user confirms it. One that could
    // not be shown has said why, and showing it again would not mend that:
    // the walk's dialogs and questions end there.
    InputAtomsEnd atoms = InputAtomsEnd::Confirmed;
    if (new_data_set_editors.input_atoms)
        do
            atoms = new_data_set_editors.input_atoms(init_frame);
        while (atoms == InputAtomsEnd::Cancelled);
    const bool walk_on = atoms == InputAtomsEnd::Confirmed;
    if (walk_on)
        Run(new_data_set_editors.atom_types);

    if (walk_on && (bond_spec_count >= 1 || angle_spec_count >= 1 || tau_spec_count >= 1 || psi_spec_count >= 1 ||
                    ub_bond_count >= 1 || ub_polyhedron_count >= 1 || interaction_spec_count >= 1 ||
                    manual_interaction_spec_count >= 1)) {
        if (AskQuestion("Do you want to delete existing forces?", "", wxOK | wxCANCEL) == wxOK)
            FreeForceConstantSpecs();
    }
    if (walk_on && AskQuestion("Do you want to step through the force dialogs?", "", wxYES_NO) == wxYES) {
        auto offer = [](int count, const char* question, const std::function<void(wxWindow*)>& editor) {
            if (count < 1 && AskQuestion(question, "", wxYES_NO) == wxYES)
                Run(editor);
        };
        offer(bond_spec_count, "There are no bonds present - do you want to add some? ", new_data_set_editors.bonds);
        offer(angle_spec_count, "There are no angles present - do you want to add some? ",
              new_data_set_editors.angles);
        offer(tau_spec_count, "There are no Tau angles present - do you want to add some? ",
              new_data_set_editors.tau_angles);
        offer(psi_spec_count, "There are no Psi angles present - do you want to add some? ",
              new_data_set_editors.psi_angles);
        offer(ub_bond_fcon_count, "There are no Urey-Bradley forces present - do you want to add some? ",
              new_data_set_editors.urey_bradley);
        CountForceConstants();
        offer(interaction_spec_count, "There are no automatic interactions present - do you want to add some? ",
              new_data_set_editors.automatic_interactions);
        offer(manual_interaction_spec_count, "There are no manual interactions present - do you want to add some? ",
              new_data_set_editors.manual_interactions);
        fcon_count = valence_fcon_count + interaction_spec_count + manual_interaction_spec_count;
    }
    FreeCalculationResults();
    results_valid = 0;
    // The new model has no file yet: results are named after "dummy.qnr" in
    // this run's folder, and Save asks where to write it.
    current_file_name = "dummy.qnr";
    current_file_path = NewDocumentFolder() + "/" + current_file_name;
    document_untitled = true;
    data_modified = true;
    data_state = 1;
    RebuildMainWindow();
}

void RebuildMainWindow()
{
    wxString title = FromBytes(product_name) + " [" + FromPath(current_file_name) + "]";
    if (main_frame) {
        CloseResultWindows();
        main_frame->SetTitle(title);
        main_frame->ReplaceControlPanel(1000);
    } else {
        WindowRect r = ClampWindowGeometry(main_window_geometry);
        main_frame = new MainFrame(init_frame, title, wxPoint(r.x, r.y), wxSize(r.width, r.height));
        PlaceStoredWindowInSight(main_frame, main_window_geometry);
    }
    // The file-name field of the Control window (the toolkit's search from
    // the start window stops at the main window, so it starts there).
    wxWindow* label = main_frame->FindWindow(ID_PANEL_FILE_NAME);
    if (label)
        label->SetLabel(FromPath(current_file_path));
    main_frame->FitControlPanel();
    main_frame->Show();
}
