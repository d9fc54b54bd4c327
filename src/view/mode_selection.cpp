/*
 * Turns the calculated modes into lines of text and loads the displacements of a chosen one. Modes
 * count from 1, while rows and result arrays count from 0, so the functions shift by one between
 * them. The texts are built from the results at each call; only SelectModeRow changes shared
 * state.
 */
#include "view/mode_selection.h"

#include "base/report.h"
#include "base/utilities.h"
#include "engine/internal_coordinates.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "view/structure_plot.h"

namespace {

// An array shorter than the mode list yields 0.0, so the line keeps its columns.
double ValueOf(const std::vector<double>& values, std::size_t index)
{
    return index < values.size() ? values[index] : 0.0;
}

// depol_gap: the blanks before the depolarisation ratio.
std::string ModeLine(int mode, const char* depol_gap)
{
    // For mode 0 the index wraps to the largest size_t, which ValueOf answers with 0.0.
    const std::size_t mi = static_cast<std::size_t>(mode - 1);
    std::string line = FormatString(" %3d %4s %6.1f   %9.3E   %9.3E%s%5.2f", mode, ModeSpeciesText(mode).c_str(),
                                    ValueOf(mode_frequencies[0], mi), ValueOf(ir_intensities[0], mi),
                                    ValueOf(raman_intensities[0], mi), depol_gap,
                                    ValueOf(depolarization_ratios[0], mi));
    // The factors are stored with a stride of four per mode: mode 3 reads element 8.
    if (nrvs_enabled)
        line += FormatString("   %6.4f", ValueOf(nrvs_factors[0], 4 * mi));
    return line;
}

} // namespace

bool ModeListAvailable() { return modes_file_open && mode_counts[0] > 0; }

std::string ModeListRow(int mode) { return ModeLine(mode, "  "); }

std::string SelectedModeLine(int mode) { return ModeLine(mode, "   "); }

std::vector<std::string> ModeListRows()
{
    std::vector<std::string> rows;
    if (!ModeListAvailable())
        return rows;
    for (int m = 1; m <= mode_counts[0]; ++m)
        rows.push_back(ModeListRow(m));
    return rows;
}

int SelectedModeRow(int row_count)
{
    if (row_count < 1)
        return -1;
    return selected_mode >= 1 && selected_mode <= row_count ? selected_mode - 1 : 0;
}

std::string PrimaryAtomsText() { return FormatString("Primary atoms: %d", primary_atom_count); }

std::string SecondaryAtomsText() { return FormatString("Secondary atoms: %d", secondary_atom_count); }

bool SelectModeRow(int row)
{
    if (!modes_file_open) {
        ShowError("No modes file loaded");
        return false;
    }
    // A list without a selection passes -1, which ends here without a message.
    if (row < 0 || row >= mode_counts[0])
        return false;
    // A failed read leaves the vectors as they were; the mode shown must
    // then stay the one they belong to.
    if (LoadModeVectors(row) != ModeLoad::kLoaded) {
        ShowError("Mode selection failed");
        return false;
    }
    selected_mode = row + 1;
    return true;
}
