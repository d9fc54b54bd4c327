/*
 * Defines the global settings and work values of the spectra with their start-up values, and
 * derives the IXS line width from the stored settings. IxsLineWidth interpolates between two
 * widths, and IxsWidthAt1000 falls back on IxsWidthAt0 when no separate width is set.
 */
#include "spectra/settings/spectra_params.h"

SpectraPlotSettings SpectraPlotParams;
// Each row starts with one number, the curve's own; the zeros after it lie beyond the count in
// ped_curve_fcon_counts.
int ped_curve_fcons[kPedCurves][kMaxPedFcons] = {{1}, {2}, {3}, {4}};
int ped_curve_fcon_counts[kPedCurves] = {1, 1, 1, 1};
int ped_fcons_changed = 1;
int show_ped_curves = 0;

int ir_curve = 1, raman_curve = 1, nrvs_curve = 0, nrvs_curve_index = 0;
int ir_curve_component = 1, raman_curve_component = 1;
int ir_curve_species = 0, raman_curve_species = 0;
int saved_spectra_word = 0;
double saved_spectra_value = 20.0;
int print_range = 1;
int spectra_redraw = 0;
double displacement_scale = 0.1;

NrvsSettings NrvsParameters;
int saved_nrvs_word = 2;
double saved_nrvs_value = 1.0;
double nrvs_normalization_factor = 1.0;
int nrvs_data_flag = 0;
int nrvs_enabled = 0;
double nrvs_low_frequency = 0.0;
double nrvs_high_frequency = 500.0;
double saved_orientation_angles[2] = {0.0, 0.0};
int observed_read_orientation = 1;
int nrvs_data_scaled = 0;
int nrvs_nonstandard_orientation = 0;
NrvsOrientation nrvs_orientations[3][4];

IxsSettings IxsParameters;
int ixs_enabled = 0;
int ixs_calculated = 0;

namespace {
constexpr double kDefaultIxsWidth = 20.0;
// A width at 1000 cm-1 up to this is none of its own.
constexpr double kNoOwnWidthAt1000 = 1.0;
}  // namespace

double IxsWidthAt0(const IxsSettings& x) { return x.width_at_0 == 0.0 ? kDefaultIxsWidth : x.width_at_0; }

double IxsWidthAt1000(const IxsSettings& x)
{
    return x.width_at_1000 > kNoOwnWidthAt1000 ? x.width_at_1000 : IxsWidthAt0(x);
}

double IxsLineWidth(const IxsSettings& x, double f)
{
    const double w0 = IxsWidthAt0(x);
    // With widths 6 and 10, f = 500 gives 8 and f = 2000 gives 14: the line continues past 1000.
    return w0 + f / 1000.0 * (IxsWidthAt1000(x) - w0);
}

ObservedReadOptions ObservedReadSettings;
SpectralTextOptions SpectralTextSettings;

void ClearPedCurves()
{
    // Only the counts are cleared; the old numbers stay in ped_curve_fcons, uncounted.
    for (int& count : ped_curve_fcon_counts)
        count = 0;
    show_ped_curves = 0;
    ped_fcons_changed = 1;
}
