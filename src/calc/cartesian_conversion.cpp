// The Cartesian-to-internal conversion command, without its windows.
#include "calc/cartesian_conversion.h"

#include "base/report.h"
#include "calc/calculation_driver.h"
#include "engine/internal_constant_fit.h"
#include "engine/internal_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "run/calc_settings.h"
#include "run/result_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

bool ConvertCartesianToInternal(std::string& listing_path)
{
    if (IsCalculationRunning()) return false;
    if (ValenceSpecCount() == 0) {
        ShowMessage("No primary forces (bonds and angles) - cannot do conversion", "Warning");
        return false;
    }
    if (cartesian_force_file.empty()) {
        ShowMessage("No Cartesian force file listed - cannot do conversion\nBrowse for file with Set File button",
                    "Warning");
        return false;
    }
    // The run frees the results of the last one and writes over its
    // listing: a file that cannot be read must stop the command before it.
    if (FILE* file = std::fopen(cartesian_force_file.c_str(), "rb")) {
        std::fclose(file);
    } else {
        ShowMessage("Cartesian force file " + cartesian_force_file + " cannot be opened (" + std::strerror(errno) +
                        ") - cannot do conversion\nBrowse for file with Set File button",
                    "Warning");
        return false;
    }

    const int saved_modes_text = write_modes_text, saved_spectrum_plot = write_spectrum_plot;
    const int saved_atoms_plot = atoms_plot_enabled, saved_spectra_plot = spectra_plot_enabled;
    const int saved_calc_type = calc_type, saved_symmetry_only = symmetry_only;
    write_modes_text = write_spectrum_plot = atoms_plot_enabled = spectra_plot_enabled = 0;
    calc_type = symmetry_only = 0;
    conversion_mode = 1;
    const int saved_mode = cartesian_force_mode;
    cartesian_force_mode = 0;
    // Counted again when the run builds the force-constant vector.
    ub_bond_fcon_count = 0;
    listing_file = nullptr;

    // The run ends in the fit (which reports how it went); it never returns
    // results.
    RunCalculation(listing_path);

    conversion_mode = 0;
    const bool copied = cartesian_force_mode == kDerivedValuesCopied;
    cartesian_force_mode = copied ? 0 : saved_mode;
    // The vector follows the specifications that took the derived values.
    if (copied) BuildForceConstantVector();
    std::vector<ConversionTerm>().swap(conversion_design_matrix);
    conversion_storage_failed = false;

    write_modes_text = saved_modes_text;
    write_spectrum_plot = saved_spectrum_plot;
    atoms_plot_enabled = saved_atoms_plot;
    spectra_plot_enabled = saved_spectra_plot;
    calc_type = saved_calc_type;
    symmetry_only = saved_symmetry_only;
    return true;
}
