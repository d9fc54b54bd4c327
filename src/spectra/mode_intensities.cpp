/*
 * Looks up one mode's infrared, Raman or PED value in the result tables of the current isotope
 * configuration, following the curve selections held in globals. Each getter sets skip to 1 first,
 * so an early return means a skipped mode whose other outputs were not written; SetFrequency comes
 * last and alone can clear the skip. GetPedIntensity calls the other getters for its weight and
 * changes their selections to do so.
 */
#include "spectra/mode_intensities.h"

#include "base/report.h"
#include "run/calc_settings.h"
#include "run/results.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

bool compr_nrvs_reported = false;

// Clamped so that it can index the tables per configuration whatever the selection holds.
int Config() { return std::clamp(current_isotope_config, 0, kMaxIsotopeConfigs - 1); }

// Entry k of mode (1-based) in a table of width values per mode; false when
// the table has no such entry.
bool ModeEntry(const std::vector<double>& table, int mode, int width, int k, double& value)
{
    if (mode < 1 || k < 0 || k >= width)
        return false;
    // The values of one mode lie side by side: entry 2 of mode 3 in a table of width 6 is at 6 * 2
    // + 2 = 14, so the table needs at least 15 values.
    const std::size_t at = static_cast<std::size_t>(width) * static_cast<std::size_t>(mode - 1) + static_cast<std::size_t>(k);
    if (at >= table.size())
        return false;
    value = table[at];
    return true;
}

bool ModeSpecies(int mode, int& species)
{
    if (mode < 1 || static_cast<std::size_t>(mode) > mode_species.size())
        return false;
    species = mode_species[static_cast<std::size_t>(mode - 1)];
    return true;
}

// The frequency of mode and the skip of a mode at 1 cm-1 or below (or
// without a frequency).
void SetFrequency(int mode, double& frequency, int& skip)
{
    double f = 0.0;
    if (!ModeEntry(mode_frequencies[Config()], mode, 1, 0, f)) {
        skip = 1;
        return;
    }
    frequency = f;
    skip = f <= 1.0 ? 1 : 0;
}

} // namespace

void ResetIntensityMessages() { compr_nrvs_reported = false; }

void GetIrIntensity(int mode, double& intensity, double& frequency, int& skip)
{
    skip = 1;
    const int c = Config();
    if (ir_curve == 0)
        return;
    double value = 0.0;
    if (ir_curve == 1) {
        if (!ModeEntry(ir_intensities[c], mode, 1, 0, value))
            return;
    } else {
        int species = 0;
        if (!ModeSpecies(mode, species) || species != ir_curve_species)
            return;
        // The component counts from 1 and the table from 0; a component of 0 becomes entry -1,
        // which ModeEntry refuses.
        if (!ModeEntry(dipole_derivatives[c], mode, 3, ir_curve_component - 1, value))
            return;
    }
    intensity = value;
    SetFrequency(mode, frequency, skip);
}

void compr(int mode, double& intensity, double& frequency, int& skip)
{
    skip = 1;
    const int c = Config();
    if (raman_curve == 0)
        return;
    double value = 0.0;
    if (raman_curve == 1) {
        if (!ModeEntry(raman_intensities[c], mode, 1, 0, value))
            return;
    } else {
        const int code = raman_curve_component;
        int species = 0;
        // The NRVS code passes for any species, but the mode must still have a species entry.
        if (!ModeSpecies(mode, species) || (species != raman_curve_species && code != kRamanNrvsComponent))
            return;
        double t[6];
        for (int k = 0; k < 6; ++k)
            if (!ModeEntry(raman_tensors[c], mode, 6, k, t[k]))
                return;
        if (code >= 1 && code <= 6) {
            value = t[code - 1] * t[code - 1];
        } else if (code == 7) {
            value = t[0] * t[0] + t[1] * t[1];
        } else if (code == 8) {
            value = t[0] * t[0] - t[1] * t[1];
        } else if (code == 9) {
            value = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
        } else if (code == 10) {
            value = 2.0 * t[2] * t[2] - t[0] * t[0] - t[1] * t[1];
        } else if (code == kRamanNrvsComponent) {
            // Once per plot, not once per mode.
            if (!compr_nrvs_reported) {
                compr_nrvs_reported = true;
                ShowMessage("Calling compr for NRVS?", "Message");
            }
            value = 0.0;
        } else {
            return;   // no such component (a damaged data file)
        }
        // Only the differences of codes 8 and 10 can fall below 0: xx = 1 and yy = 2 give 1 - 4 =
        // -3 under code 8, stored as 0.
        value = std::max(0.0, value);
    }
    intensity = value;
    SetFrequency(mode, frequency, skip);
}

void GetPedIntensity(int mode, double& energy, double& frequency, int group, int& skip)
{
    skip = 1;
    double e = 0.0;
    if (!ModeEntry(ped_group_energies[Config()], mode, kPedCurves, group, e))
        return;
    double weight = 0.0, f = 0.0;
    // Stays 1 when ped_mode names no weighting, so the energy is then left as it is.
    int weight_skip = 1;
    switch (SpectraPlotParams.ped_mode) {
    case 1:
        // Set before the call because GetIrIntensity takes its selection from this global.
        ir_curve = 1;
        GetIrIntensity(mode, weight, f, weight_skip);
        break;
    case 2:
        raman_curve = 1;
        compr(mode, weight, f, weight_skip);
        break;
    case 3: weight = GetNrvsIntensity(nrvs_curve_index, mode, f, weight_skip); break;
    default: break;
    }
    if (!weight_skip)
        e *= weight;
    energy = e;
    // Decides the skip afresh from the frequency, so a weighting that skipped the mode does not
    // hide its energy.
    SetFrequency(mode, frequency, skip);
}
