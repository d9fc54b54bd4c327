/*
 * Decides whether a run may start and which settings hold while it lasts. RunCalculateCommand
 * first repeats CheckResultFolder until the folder is usable, with OwnDataFolder as the starting
 * place for saving elsewhere, then calls CheckLeastSquaresRun and PrepareRunKind, and after the
 * run RestoreRunKind. These steps share global settings and change some of them, so their order
 * matters: the checks see the user's choices before PrepareRunKind switches any off.
 */
#include "app/calculate_command.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "engine/species_blocks.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/observed_spectra.h"
#include "model/tables.h"
#include "platform/system_reason.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

// These start empty. OpenSpectraWindow and RunIxsCommand put in the program's own functions when
// they find none, so one assigned earlier wins; with no atoms maker, no atoms window opens.
ResultWindowMakers result_window_makers;
std::function<int(wxWindow* parent)> ixs_parameters_dialog;
std::function<void()> ixs_calculation;

namespace {

// Second index into the observed-spectrum tables, selecting the NRVS data.
constexpr int kNrvsKind = 2;

int CountRefinedForceConstants()
{
    // The descriptors carry refinement indices after a Gauss-Newton run;
    // rebuilding brings back the least-squares words of the force-constant records.
    BuildForceConstantVector();
    // A refine word of 0 marks a selected constant. Counting starts at 1, so entry 0 is skipped,
    // and stops at the shorter of the two limits: with fcon_count 5 and four descriptors, entries
    // 1 to 3 are examined.
    int count = 0;
    for (int i = 1; i <= fcon_count && i < static_cast<int>(fcon_descriptors.size()); ++i)
        if (fcon_descriptors[i].refine == 0) ++count;
    return count;
}

int NrvsCurvePoints(int config, int curve)
{
    return observed_spectrum_tables.ordinate_counts[config][kNrvsKind][curve];
}

// The path with every link and "." or ".." resolved; the path itself when
// it does not exist.
std::string ResolvedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

const char kWayOut[] = "Save the model with Save As into a folder of your own now? The calculation runs after the "
                       "save.";

// Both sides are resolved, so a link to the samples folder is recognised too. An empty
// program_folder must give false, or the comparison would be with "/samples" at the file system's
// root.
bool IsSamplesFolder(const std::string& folder)
{
    return !program_folder.empty() && ResolvedPath(folder) == ResolvedPath(program_folder + "/samples");
}

// Creating a file in a directory takes search permission as well as write permission, hence both
// bits.
bool Writable(const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

// Any answer but Yes counts as a refusal.
ResultFolder OfferSaveAs(const std::string& warning)
{
    const int answer = AskQuestion(warning + " " + kWayOut, "Warning", wxYES_NO | wxICON_WARNING);
    return answer == wxYES ? ResultFolder::SaveFirst : ResultFolder::Refused;
}

}  // namespace

std::string last_saved_folder;

ResultFolder CheckResultFolder()
{
    // Without a data file there is no folder to test.
    if (current_file_path.empty())
        return ResultFolder::Usable;
    // A bare file name has no folder part and means the current directory.
    std::string folder = FolderPart(current_file_path);
    if (folder.empty())
        folder = ".";
    // Tested before write permission, so the samples folder is turned down even when the user
    // could write there.
    if (IsSamplesFolder(folder))
        return OfferSaveAs("A run writes its results beside the data file " + current_file_path +
                           ", one of the program's samples: the program writes nothing into its own folder.");
    if (!Writable(folder)) {
        // Saved at once, because building the message may call functions that overwrite errno.
        const int error = errno;
        return OfferSaveAs("A run writes its results beside the data file " + current_file_path +
                           ", and its folder " + WithSystemReason(folder + " cannot be written", error) + ".");
    }
    return ResultFolder::Usable;
}

std::string OwnDataFolder()
{
    // Tested anew at each call, since the folder's permissions may have changed after the save.
    if (!last_saved_folder.empty() && !IsSamplesFolder(last_saved_folder) && Writable(last_saved_folder))
        return last_saved_folder;
    // HOME may be unset, and a std::string must not be built from a null pointer.
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

const char* CartesianForceLabel(int mode)
{
    if (mode == 0) return "Not using Cartesian forces";
    if (mode == 1) return "Cartesian forces with bonds";
    return "Cartesian forces, no bonds";
}

// With calc_type 0 every check is passed over and the run may start. Otherwise the first failed
// check shows its message and ends the function.
bool CheckLeastSquaresRun()
{
    if (calc_type > 0) {
        refined_fcon_count = CountRefinedForceConstants();
        // With Cartesian forces, refining the scale factor is enough, even if no force constant is
        // selected. The count matters only in the other branch.
        if (cartesian_force_mode != 0) {
            if (!refine_scale_factor) {
                ShowWarning("Cannot do least-squares on Cartesian forces. Go to Settings in Cartesian forces group "
                            "to change settings or refine scale factor.");
                return false;
            }
        } else if (refined_fcon_count < 1) {
            ShowWarning("No force constants selected for least squares - click Force List to select");
            return false;
        }
    }
    if ((calc_type == 1 || calc_type == 2) && observed_frequency_count == 0) {
        ShowWarning("No observed frequencies - cannot do least-squares");
        return false;
    }
    if (calc_type == 3) {
        if (!nrvs_enabled) {
            ShowWarning("To refine on NRVS spectra, check the NRVS box in the Control Window");
            return false;
        }
        if (observed_spectrum_tables.abscissa_counts[0][kNrvsKind] == 0) {
            ShowWarning("No NRVS observed - cannot do least-squares");
            return false;
        }
        // An index outside the tables falls back to configuration 0, which keeps the lookup below
        // in range.
        const int config = current_isotope_config >= 0 && current_isotope_config < kSpectrumConfigs
                               ? current_isotope_config
                               : 0;
        // Curve 0 holds the data for the averaged orientation.
        const bool average_observed = NrvsCurvePoints(config, 0) > 0;
        if (lsq_refine_target == 1) {
            bool found = false;
            // A curve counts only if it is both flagged for refinement and has observed points;
            // the search ends at the first such curve.
            for (int curve = 0; curve < kSpectrumCurves && !found; ++curve)
                found = nrvs_orientations[0][curve].refine > 0 && NrvsCurvePoints(0, curve) > 0;
            if (!found) {
                if (!average_observed) {
                    ShowMessage("No observed values found for the selected orientations - aborting the calculation.  "
                                "Check the lsq flags and nobs in the NRVS parameters dialog",
                                "Message");
                    return false;
                }
                ShowMessage("No observed values found for the selected orientations - the refinement will be done on "
                            "data for averaged orientation",
                            "Message");
                lsq_refine_target = 0;
            }
        } else if (!average_observed) {
            // The opposite switch: without averaged points, the refinement turns to the single
            // orientations.
            lsq_refine_target = 1;
        }
    }
    return true;
}

RunKindSettings PrepareRunKind()
{
    RunKindSettings saved;
    // Saved before the test below can force it to 1, so that RestoreRunKind brings back the user's
    // own choice.
    saved.symmetry_only = symmetry_only;
    const bool no_primary_forces = bond_spec_count < 1 && manual_bond_spec_count < 1 && angle_spec_count < 1 &&
                                   manual_angle_spec_count < 1 && tau_spec_count < 1 && manual_tau_spec_count < 1 &&
                                   psi_spec_count < 1 && manual_psi_spec_count < 1;
    if (cartesian_force_mode == 0 && no_primary_forces) {
        ShowWarning("No primary forces (bonds and angles) - will do symmetry only");
        symmetry_only = 1;
    }
    saved.write_modes_text = write_modes_text;
    saved.write_spectrum_plot = write_spectrum_plot;
    saved.atoms_plot_enabled = atoms_plot_enabled;
    saved.spectra_plot_enabled = spectra_plot_enabled;
    saved.calc_type = calc_type;
    // Reads symmetry_only after it may have been set above, so a model without primary forces also
    // loses its output files and least squares: a calc_type of 2 is 0 during the run.
    if (frequencies_only || symmetry_only) {
        write_modes_text = 0;
        write_spectrum_plot = 0;
        spectra_plot_enabled = 0;
        calc_type = 0;
    }
    return saved;
}

void RestoreRunKind(const RunKindSettings& saved)
{
    // frequencies_only is read again here, not taken from the saved settings, so it must still
    // have the value PrepareRunKind saw.
    if (frequencies_only) {
        write_modes_text = saved.write_modes_text;
        write_spectrum_plot = saved.write_spectrum_plot;
        atoms_plot_enabled = saved.atoms_plot_enabled;
        spectra_plot_enabled = saved.spectra_plot_enabled;
        calc_type = saved.calc_type;
    }
    symmetry_only = saved.symmetry_only;
}
