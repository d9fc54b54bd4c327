// The Calculate command: the checks before a least-squares run, the run
// kinds that switch settings off for the time of a run, and the result
// windows that follow it. The command itself (with the progress window and
// the result windows) is RunCalculateCommand in calculate_command_gui.cpp.
#pragma once

#include "model/force_constant_vector.h"   // refined_fcon_count
#include "spectra/settings/spectra_params.h"   // spectra_redraw

#include <functional>
#include <string>

class MainFrame;
class wxFrame;
class wxString;
class wxWindow;
struct WindowRect;

// refined_fcon_count (model/force_constant_vector.h) holds the force
// constants selected for least squares by the last check.
// The text of the Cartesian-forces label of the Control window:
// "Not using Cartesian forces", "Cartesian forces with bonds" or
// "Cartesian forces, no bonds".
const char* CartesianForceLabel(int mode);

// Steps before a run, on the settings the Control window stored: the
// least-squares preconditions and the NRVS target. Shows the reason and
// returns false when the run must not start (lsq_refine_target may have
// been changed on the way, as the user is told).
bool CheckLeastSquaresRun();

// Before anything runs: the folder of the data file (current_file_path)
// takes the run's result files (the listing, and the spectrum, motion and
// modes files the settings ask for). When the folder cannot be written or
// is the program's samples folder (the program writes nothing into its own
// folder), a warning names the file and the folder and offers the way out,
// Save As into a folder of one's own: SaveFirst when the user takes it
// (Yes), Refused otherwise (No, Esc, the close box).
enum class ResultFolder { Usable, SaveFirst, Refused };
ResultFolder CheckResultFolder();

// The folder of the data file the user last saved (Save or Save As) in this
// run; empty before.
extern std::string last_saved_folder;
// Where the Save As that the result-folder warning offers starts: the
// folder the user last saved in while it can be written and is not the
// program's samples folder, else the home folder.
std::string OwnDataFolder();

// The settings that a run kind switches off for the time of one run, and
// puts back afterwards.
struct RunKindSettings {
    int symmetry_only = 0;
    int write_modes_text = 0;
    int write_spectrum_plot = 0;
    int atoms_plot_enabled = 0;
    int spectra_plot_enabled = 0;
    int calc_type = 0;
};

// Remembers the settings, then: without any bond, angle, tau or psi force
// constant (and no Cartesian force matrix) warns "No primary forces
// (bonds and angles) - will do symmetry only" and sets symmetry_only; with
// "Frequencies only" or "Symmetry only" the output files, the spectra window
// and least squares are switched off.
RunKindSettings PrepareRunKind();
// After the run: the five output settings come back after a "Frequencies
// only" run, symmetry_only always.
void RestoreRunKind(const RunKindSettings& saved);

// The result windows of other parts of the program: each makes its window
// (not yet shown) with the main window as parent, the title and the
// rectangle given. Unset while that window does not exist in the program.
struct ResultWindowMakers {
    std::function<wxFrame*(wxWindow* parent, const wxString& title, const WindowRect& rect)> atoms;
    std::function<wxFrame*(wxWindow* parent, const wxString& title, const WindowRect& rect)> spectra;
};
extern ResultWindowMakers result_window_makers;

// The end-of-job sound: plays the file, false when it cannot, also when
// there is no sound device to play it on (the caller then beeps).
// Replaceable for tests.
extern std::function<bool(const std::string& path)> play_sound_file;

// ---- the commands (GUI) --------------------------------------------------------
// Calculate (button 8885): settings stored, checks, the run under the
// progress window, the result windows and the listing, the sound.
void RunCalculateCommand(MainFrame& frame);
// Closes the atoms and spectra windows.
void CloseResultWindows();
// The end-of-job sound (sound_file, named from the program folder); a beep
// when it cannot be played.
void PlayEndOfJobSound();
// Make and show the atoms window (row 0 of window_geometry) and the spectra
// window (row 2), when the program has them.
void OpenAtomsWindow(MainFrame& frame);
void OpenSpectraWindow(MainFrame& frame);
// The spectra window, when open, plots anew at its next paint, which is
// asked for now.
void RedrawSpectraWindow();
// Shows the listing in the output window: reloads it when open, else opens
// "Queltan Output" at row 1 of window_geometry.
void ShowListingWindow(MainFrame& frame, const std::string& listing_path);
// Whether a run's new listing at listing_path goes to the output window:
// with "Window" chosen, or when the window is open (it never keeps the old
// listing).
bool ShowsNewListing(const MainFrame& frame, const std::string& listing_path);
// The IXS commands (ids 18856 and 8900).
void RunIxsParametersCommand(MainFrame& frame);
void RunIxsCommand(MainFrame& frame);
// The IXS parameters dialog and its calculation, when the program has them:
// the dialog returns 0 Cancel, 1 OK, 2 Calculate.
extern std::function<int(wxWindow* parent)> ixs_parameters_dialog;
extern std::function<void()> ixs_calculation;
