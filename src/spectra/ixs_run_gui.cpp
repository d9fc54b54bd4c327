#include "spectra/ixs_run_gui.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "calc/calculation_driver.h"
#include "import/vibrator_files.h"
#include "platform/child_process.h"
#include "platform/run_folder.h"
#include "run/generated_atoms.h"
#include "run/run_settings.h"
#include "spectra/ixs.h"
#include "spectra/settings/spectra_params.h"

#include <wx/utils.h>

#include <cerrno>
#include <string>
#include <vector>

std::function<bool()> ixs_keep_waiting = [] { return !wxGetKeyState(WXK_ESCAPE); };

namespace {

// The outside program gives three rigid translations first.
constexpr int kTranslationModes = 3;

bool RunVibrator()
{
    ChildProcessRequest request;
    request.arguments = {"vibra"};
    request.working_folder = RunFolder();
    request.input_path = RunFilePath(kIxsFdfName);
    request.output_path = RunFilePath(kIxsOutputName);
    // What it reads must be its own: an old result must not pass for a new one.
    std::remove(RunFilePath(kIxsVectorsName).c_str());
    ChildProcessResult result;
    {
        // The model stays as it is while the program works on it.
        CalculationBusyScope busy;
        wxBusyCursor waiting;
        result = RunChildProcess(request, ixs_keep_waiting);
    }
    if (Succeeded(result)) return true;
    // Its input was written just before: a start that found no file found
    // no program.
    if (result.outcome == ChildProcessResult::Outcome::StartFailed && result.error == ENOENT)
        ShowMessage("Execution of VIBRATOR failed - the command vibra was not found on the search path (PATH)",
                    "Message");
    else
        ShowMessage("Execution of VIBRATOR failed", "Message");
    return false;
}

}  // namespace

bool RunIxsCalculation(const std::function<void()>& end_of_job_sound)
{
    if (IsCalculationRunning()) return false;
    if (!ReadScatteringFactors()) return false;
    supercell_added_a = supercell_added_b = supercell_added_c = 1;
    double spacing = 0.0;
    if (!ComputeIxsSpacing(spacing)) return false;

    if (supercell_force_file_valid) {
        if (!WriteSiestaFdf(kFdfIxsValid)) return false;
    } else {
        std::string listing_path;
        if (!WriteSupercellForceFile(listing_path, kFdfIxsFresh, end_of_job_sound)) return false;
        if (!WriteSiestaFdf(kFdfIxsFresh)) return false;
    }

    const int n = unit_cell_atom_count;
    if (n < 1 || n > genat.count) {
        ShowMessage("No unit-cell atoms for the IXS calculation - calculate the model first", "Error");
        return false;
    }
    IxsQ q;
    if (!ComputeIxsScattering(spacing, n, q)) return false;
    if (!RunVibrator()) return false;

    // The whole file is read before anything of the model changes.
    const int modes = 3 * n;
    std::vector<double> frequencies, intensities;
    frequencies.reserve(static_cast<std::size_t>(modes));
    intensities.reserve(static_cast<std::size_t>(modes));
    const bool read = ReadVibratorVectors(
        RunFilePath(kIxsVectorsName), n, modes, IxsParameters.k_vector,
        [&](int mode, const IxsOutsideMode& values) {
            if (mode <= kTranslationModes) return;
            frequencies.push_back(values.frequency);
            intensities.push_back(OutsideModeIntensity(values, n, q));
        });
    if (!read) return false;
    StoreOutsideModes(frequencies, intensities);
    return true;
}
