// The Calculate command and the result windows of a run.
#include "app/calculate_command.h"
#include "app/main_frame.h"
#include "app/main_panel.h"
#include "base/app_globals.h"
#include "base/control_layout_gui.h"
#include "base/exception_report.h"
#include "base/file_names.h"
#include "base/report.h"
#include "base/text_frame.h"
#include "calc/calc_progress_dialog.h"
#include "calc/calculation_driver.h"
#include "document/defaults.h"
#include "run/calc_settings.h"
#include "run/result_files.h"
#include "spectra/ixs.h"
#include "spectra/ixs_dialog.h"
#include "spectra/ixs_run_gui.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/window/spectra_frame.h"
#include "view/window/atoms_frame.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sound.h>

// The sound device that wxSound plays through on this platform (its OSS
// back end; it is built without SDL).
const char* const kSoundDevice = "/dev/dsp";

std::function<bool(const std::string& path)> play_sound_file = [](const std::string& path) {
    // Without the device wxSound falls back to a back end that plays
    // nothing and still reports success: the bell must ring instead.
    if (!wxFileName::IsFileWritable(kSoundDevice))
        return false;
    wxLogNull quiet;
    return wxSound::Play(FromPath(path), wxSOUND_ASYNC);
};

namespace {

bool FileExists(const std::string& path)
{
    return !path.empty() && wxFileName::FileExists(FromPath(path));
}

void OpenResultWindow(MainFrame& frame, const decltype(ResultWindowMakers::atoms)& maker, const char* title,
                      int geometry_row, wxFrame*& pointer)
{
    if (!maker)
        return;
    wxFrame* window = maker(&frame, title, ClampWindowGeometry(window_geometry[geometry_row]));
    if (!window)
        return;
    pointer = window;
    PlaceStoredWindowInSight(window, window_geometry[geometry_row]);
    window->Show();
    window->Raise();
}

}  // namespace

void PlayEndOfJobSound()
{
    // The sound file is named relative to the program folder.
    std::string path = sound_file;
    if (!path.empty() && path[0] != '/')
        path = program_folder + "/" + path;
    if (!play_sound_file || !play_sound_file(path))
        ReportBell();
}

void OpenAtomsWindow(MainFrame& frame)
{
    OpenResultWindow(frame, result_window_makers.atoms, "Queltan Atoms Window", 0, atoms_frame);
}

void OpenSpectraWindow(MainFrame& frame)
{
    // The program's own window, where nothing else was put.
    if (!result_window_makers.spectra)
        result_window_makers.spectra = [](wxWindow* parent, const wxString& title, const WindowRect& rect) {
            SpecFrame* window = MakeSpectraWindow(parent, title, rect);
            window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
                if (event.GetEventObject() == window && spec_frame == window)
                    spec_frame = nullptr;
                event.Skip();
            });
            return static_cast<wxFrame*>(window);
        };
    OpenResultWindow(frame, result_window_makers.spectra, "Queltan Spectra Window", 2, spec_frame);
}

void CloseResultWindows()
{
    if (atoms_frame) {
        atoms_frame->Destroy();
        atoms_frame = nullptr;
    }
    if (spec_frame) {
        spec_frame->Destroy();
        spec_frame = nullptr;
    }
}

bool ShowsNewListing(const MainFrame& frame, const std::string& listing_path)
{
    // An output window left open shows the new listing even when the run
    // writes it to the file only: kept on the old one, its Save would write
    // the old text over the new.
    return FileExists(listing_path) && (show_output_window == 1 || (frame.output_window_open && frame.output_window));
}

void ShowListingWindow(MainFrame& frame, const std::string& listing_path)
{
    ShowTextWindow(frame.output_window, frame.output_window_open, window_geometry[1], listing_path, &frame,
                   "Queltan Output");
}

void RunCalculateCommand(MainFrame& frame)
{
    // The run yields to the event loop: a second one would free the arrays
    // in use.
    if (IsCalculationRunning())
        return;
    // Nothing runs, and the results and windows of the last run stay, while
    // the results would have nowhere to go; saved into a folder of the
    // user's own, the model calculates there.
    for (;;) {
        const ResultFolder folder = CheckResultFolder();
        if (folder == ResultFolder::Usable)
            break;
        if (folder == ResultFolder::Refused || !frame.SaveDataFileAs(OwnDataFolder()))
            return;
    }
    if (!refine_scale_factor && frame.control_panel)
        frame.control_panel->StoreSettings();
    if (!CheckLeastSquaresRun())
        return;
    // The run writes the listing anew and shows it in the output window:
    // typing there is asked about now, while the old listing is still
    // there to take it (Cancel: no run, the typing stays).
    if (!SettleTextWindow(frame.output_window, frame.output_window_open))
        return;
    const RunKindSettings saved = PrepareRunKind();

    std::string listing_path;
    // A run that failed once started leaves results_valid 0 and no results to
    // show; one refused, before it started or once started, leaves the last
    // results.
    const bool ok = RunCalculationWithProgress(&frame, listing_path);

    if (frame.control_panel)
        frame.control_panel->ShowRefinedSettings();
    // A refused run leaves the last results valid, and their windows open:
    // drawn again from the results put back.
    if (ok || !results_valid)
        CloseResultWindows();
    else {
        ReplotAtomsWindow();
        RedrawSpectraWindow();
    }
    if (ok && results_valid) {
        // IXS intensities belong to the modes they were computed from; with
        // the IXS spectrum switched on, those of the new modes are drawn.
        ixs_intensities.clear();
        ixs_mode_frequencies.clear();
        ixs_calculated = 0;
        if (ixs_enabled && modes_file_open)
            ComputeIxsFromModes();
        if (atoms_plot_enabled)
            OpenAtomsWindow(frame);
        if (spectra_plot_enabled)
            OpenSpectraWindow(frame);
    }
    if (ShowsNewListing(frame, listing_path))
        ShowListingWindow(frame, listing_path);
    data_modified = true;
    RestoreRunKind(saved);
    if (sound_enabled)
        PlayEndOfJobSound();
}

void RunIxsParametersCommand(MainFrame& frame)
{
    if (frame.control_panel)
        frame.control_panel->StoreSettings();
    RunIxsCommand(frame);
}

void RunIxsCommand(MainFrame& frame)
{
    // The program's own dialog and run, where nothing else was put.
    if (!ixs_parameters_dialog)
        ixs_parameters_dialog = &RunIxsParametersDialog;
    if (!ixs_calculation)
        ixs_calculation = [] {
            RunIxsCalculation([] {
                if (sound_enabled)
                    PlayEndOfJobSound();
            });
        };
    if (IsCalculationRunning())
        return;
    const int answer = ixs_parameters_dialog(&frame);
    if (answer == 0)
        return;
    if (frame.control_panel) {
        frame.control_panel->LoadSettings();
        frame.control_panel->TransferDataToWindow();
    }
    if (answer != 2)
        return;
    spectra_plot_enabled = 1;
    // The run reads the outside program's vectors whole before it changes
    // the modes: what escapes it is told, and the command goes on as after
    // any failed run.
    if (ixs_calculation)
        RunReportingExceptions("The IXS calculation failed", [] {
            ixs_calculation();
            return true;
        });
    if (spec_frame)
        RedrawSpectraWindow();
    else
        OpenSpectraWindow(frame);
}

void RedrawSpectraWindow()
{
    if (!spec_frame)
        return;
    spectra_redraw = 1;
    spec_frame->Refresh(true);
}
