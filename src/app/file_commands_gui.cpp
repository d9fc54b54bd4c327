// The main window's file, listing and settings-file commands.
#include "app/app_gui_globals_gui.h"
#include "app/calculate_command.h"
#include "app/document_commands.h"
#include "app/file_commands.h"
#include "app/init_frame.h"
#include "app/main_frame.h"
#include "app/main_panel.h"
#include "base/app_globals.h"
#include "base/file_chooser.h"
#include "base/file_names.h"
#include "base/help_client.h"
#include "base/help_dialog.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/text_frame.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "calc/mean_square_dialog.h"
#include "document/data_file.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"

#include <wx/filedlg.h>

namespace {

wxString MainTitle() { return FromBytes(product_name) + " [" + FromPath(current_file_name) + "]"; }

// Asks through the confirmation dialog with the help page of the settings
// files; true on OK.
bool ConfirmSettingsFileCommand(const char* question)
{
    Chelpdialog dialog;
    return dialog.Run(nullptr, question, "STR_SETTINGSFILES");
}
} // namespace

// ---------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------

bool MainFrame::SaveDataFile()
{
    if (current_file_path.empty() || document_untitled)
        return SaveDataFileAs();
    // Another program may have put another file there, or written over the
    // one read: it is not written over unseen. A new mode or another name
    // of the file read leaves its bytes, and it is saved. The chooser offers
    // the name again, with its own question before it replaces the file.
    if (OtherFileAt(current_file_path, current_file_identity)) {
        ShowError("The file " + current_file_path +
                  " is not the one the model was read from or saved to: the model is not saved over it - "
                  "choose where to save it");
        return SaveDataFileAs(FolderPart(current_file_path));
    }
    if (control_panel)
        control_panel->StoreSettings();
    FileIdentity written;
    if (!WriteDataFile(current_file_path, &written))
        return false;   // the writer has reported; the model still counts as unsaved
    current_file_identity = written;
    data_modified = false;
    last_saved_folder = FolderPart(current_file_path);
    return true;
}

bool MainFrame::SaveDataFileAs() { return SaveDataFileAs(data_folder_string); }

bool MainFrame::SaveDataFileAs(const std::string& start_folder)
{
    if (control_panel)
        control_panel->StoreSettings();
    wxString chosen = wxFileSelector("Save a " + FromBytes(product_name) + " Data File", FromPath(start_folder),
                                     FromPath(current_file_name), "qnr",
                                     FromBytes(ChooserWildcard(kChooseWrite, "qnr", product_name + " data files")),
                                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (chosen.empty())
        return false;
    std::string path = ToPath(chosen);
    if (!CheckPathLength(path, "Save a " + product_name + " Data File"))
        return false;
    // The document takes the new name only once it is written there.
    FileIdentity written;
    if (!WriteDataFile(path, &written))
        return false;
    SetCurrentDocument(path, written);
    if (wxWindow* label = control_panel ? control_panel->FindWindow(ID_PANEL_FILE_NAME) : nullptr)
        label->SetLabel(FromPath(current_file_path));
    SetTitle(MainTitle());
    data_modified = false;
    last_saved_folder = data_folder;
    file_history.AddFileToHistory(FromPath(current_file_path));
    return true;
}

void MainFrame::OnSave(wxCommandEvent&) { SaveDataFile(); }
void MainFrame::OnSaveAs(wxCommandEvent&) { SaveDataFileAs(); }

// ---------------------------------------------------------------------------
// New, Open, Close, Exit
// ---------------------------------------------------------------------------

void MainFrame::OnNew(wxCommandEvent&)
{
    NewDataSet();
    if (main_frame && main_frame->control_panel)
        main_frame->control_panel->LoadSettings();
}

void MainFrame::OnOpen(wxCommandEvent&) { OpenDataFile(); }

void MainFrame::OnCloseFile(wxCommandEvent&)
{
    if (control_panel)
        control_panel->StoreSettings();
    // The window's close asks about unsaved changes, once; Cancel, or a
    // save that did not happen, keeps the model open.
    Close(false);
}

void MainFrame::OnExit(wxCommandEvent&)
{
    // Typing in the text windows first, then unsaved changes as Close asks
    // (Yes saves, No drops them, Cancel keeps the program); an unmodified
    // model gets the plain question.
    if (!SettleTextWindows(nullptr))
        return;
    if (UnsavedChangesOpen()) {
        if (!AskSaveChangesBeforeModelCloses())
            return;
    } else if (AskQuestion("Are you sure you want to quit " + product_name + "? ", "", wxYES_NO) != wxYES) {
        return;
    }
    QuitProgram();
}

// ---------------------------------------------------------------------------
// Cartesian force file, mean squares, help
// ---------------------------------------------------------------------------

void MainFrame::OnWriteCartesianFile(wxCommandEvent&)
{
    // Nothing to write: say so before asking for a file.
    if (!HasCartesianForceMatrix()) {
        WriteCartesianForceFile(std::string());
        return;
    }
    std::string path;
    if (!ChooseFile(kChooseWrite, "Write a Cartesian Force File", "car", "Cartesian Force Files", path))
        return;
    WriteCartesianForceFile(path);
}

void MainFrame::OnMeanSquares(wxCommandEvent&) { ListMeanSquares(); }

void MainFrame::ListMeanSquares()
{
    if (results_valid == 0) {
        ShowError("No modes file - you must calculate");
        return;
    }
    if (!RunMeanSquareDialog(this))
        return;
    bool changed = false;
    if (displacement_display != 0 || displacement_scale != 1.0) {
        if (AskQuestion("Motion scaling factor must be 1.0 and actual atomic motions must be used.  Reset the values?",
                        "Query", wxOK | wxCANCEL) != wxOK)
            return;
        displacement_display = 0;
        displacement_scale = 1.0;
        changed = true;
    }
    changed = changed || energy_per_cell != 1;
    energy_per_cell = 1;
    // The modes file holds the displacements as the last run scaled them:
    // with other settings the amplitudes would be wrong.
    if (changed) {
        ShowMessage("The modes were calculated with other motion settings - calculate again, then list the mean "
                    "squares",
                    "Message");
        return;
    }
    // The listing is written anew: typing in its window is asked about
    // first (Cancel: nothing is listed).
    if (!SettleTextWindow(mean_square_window, mean_square_window_open))
        return;
    std::string path = MeanSquareListingPath();
    if (!WriteMeanSquareListing(path))
        return;
    ShowTextWindow(mean_square_window, mean_square_window_open, mean_square_window_geometry, path, this,
                   "Mean-square Calculations (File: MNSQ.qnd)");
}

void MainFrame::OnHelpContents(wxCommandEvent&) { ShowHelpPage("hidd_formvw.htm"); }

// ---------------------------------------------------------------------------
// Settings files
// ---------------------------------------------------------------------------

void MainFrame::OnReadDefaults(wxCommandEvent&)
{
    if (ConfirmSettingsFileCommand("Read default display parameters?"))
        ReadDefaultSettings();
}

void MainFrame::OnSaveDefaults(wxCommandEvent&)
{
    if (ConfirmSettingsFileCommand("Save current display parameters as defaults?"))
        SaveDefaultSettings();
}

void MainFrame::OnSaveArchive(wxCommandEvent&)
{
    if (ConfirmSettingsFileCommand("Write archive values to SCRPTR and DEFAULTS files?"))
        SaveSettingsArchive();
}

void MainFrame::OnReadArchive(wxCommandEvent&)
{
    if (ConfirmSettingsFileCommand("Read archive values from SCRPTR and DEFAULTS files?"))
        ReadSettingsArchive();
}
