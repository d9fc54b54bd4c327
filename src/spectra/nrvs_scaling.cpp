/*
 * Turns the NRVS factors of each mode into a calculated spectrum and compares it with the observed
 * curves. The line norm makes a factor into a peak height, BroadenNrvsSpectrum spreads these
 * heights over the observed frequencies into nrvs_scratch and derives the computed scales, and
 * AccumulateNrvsResidual sums the deviations of those rows. UpdateNrvsLineNorm therefore has to
 * run before the broadening, and the broadening before the residual, which reads both the rows and
 * the scales it left behind. The state passes between these steps in globals, so a change of
 * settings or configuration takes effect only once the steps are repeated.
 */
#include "spectra/nrvs_scaling.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/observed_spectra.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "spectra/line_shapes.h"
#include "spectra/settings/spectra_params.h"

#include <algorithm>
#include <cmath>

double nrvs_factor_sums[4] = {0.0, 0.0, 0.0, 0.0};
double nrvs_sq_deviation_total = 0.0;
int nrvs_observation_count = 0;
double nrvs_sq_deviation_by_component[3][4] = {};
int nrvs_observation_count_by_component[3][4] = {};
double nrvs_line_norm = 0.0;
bool nrvs_no_active_atom_reported = false;
std::vector<NrvsScratchRow> nrvs_scratch;
int nrvs_scratch_count = 0;

namespace {

constexpr int kNrvs = 2;
// Observed maxima and areas at or below this get the scale 1.
constexpr double kSmallestObserved = 0.001;

int Config()
{
    // Clamped because the result indexes the per-configuration arrays directly.
    return std::clamp(current_isotope_config, 0, kSpectrumConfigs - 1);
}

// The observed value of orientation k at frequency index i of configuration
// c (0 where the curve has no such point).
double ObservedPoint(int c, int k, int i)
{
    const std::vector<double>& y = observed_ordinates[c][kNrvs][k];
    // Both limits are needed: DeleteObservedCurve sets the count to 0 but keeps the ordinates, so
    // the vector's size alone would let deleted values through.
    if (i < 0 || i >= observed_ordinate_counts[c][kNrvs][k] || i >= static_cast<int>(y.size()))
        return 0.0;
    return y[static_cast<std::size_t>(i)];
}

// Heights of the four orientations of mode j (0-based) of configuration c:
// factor times the norm, negatives 0. False when the mode has no factors.
bool ModeHeights(int c, int j, double h[4])
{
    const std::vector<double>& factors = nrvs_factors[c];
    // The factors lie four to a mode, in orientation order: mode j = 2 owns elements 8 to 11, so
    // the vector must hold at least 12.
    const std::size_t at = 4 * static_cast<std::size_t>(j);
    if (at + 4 > factors.size())
        return false;
    for (int k = 0; k < 4; ++k)
        h[k] = std::max(0.0, factors[at + static_cast<std::size_t>(k)] * nrvs_line_norm);
    return true;
}

} // namespace

void UpdateOrientationFactors()
{
    static const double axes[4][2] = {{0.0, 0.0}, {90.0, 0.0}, {90.0, 90.0}, {0.0, 90.0}};
    const int config = Config();
    // Cleared first, so that one deviating row is enough to set it and a corrected one clears it
    // on the next call. Row 0, the average, has no direction and is left out of the loop.
    nrvs_nonstandard_orientation = 0;
    for (int row = 1; row < 4; ++row) {
        NrvsOrientation& o = nrvs_orientations[config][row];
        if (std::fabs(o.theta - axes[row][0]) > 0.002 || std::fabs(o.phi - axes[row][1]) > 0.002)
            nrvs_nonstandard_orientation = 1;
        const double s_theta = std::sin(o.theta * deg_to_rad), c_theta = std::cos(o.theta * deg_to_rad);
        const double s_phi = std::sin(o.phi * deg_to_rad), c_phi = std::cos(o.phi * deg_to_rad);
        o.sin2_theta = s_theta * s_theta;
        o.cos2_theta = c_theta * c_theta;
        o.sin2_phi = s_phi * s_phi;
        o.cos2_phi = c_phi * c_phi;
    }
}

void UpdateNrvsLineNorm()
{
    const NrvsSettings& p = NrvsParameters;
    if (p.line_shape < kGaussianLine || p.line_shape > kVoigtLine)
        return;
    // With a line area of 10 and 2 active atoms the norm is 1 / 10 / 2 = 0.05; a factor of 0.4
    // then gives a height of 0.02 and an area of 0.2, which is 0.4 per atom.
    const double area = LineArea(p.line_shape, p.width, p.gaussian_fraction);
    if (nrvs_active_atom_count > 0) {
        nrvs_no_active_atom_reported = false;
        // A line without area (width 0) has no finite height either.
        nrvs_line_norm = area > 0.0 ? 1.0 / area / nrvs_active_atom_count : 0.0;
        return;
    }
    // No atom of the active type: no NRVS spectrum rather than a division
    // by zero.
    nrvs_line_norm = 0.0;
    // The flag stays unset while NRVS is off, so the warning still comes at the first call after
    // NRVS has been switched on.
    if (nrvs_enabled && !nrvs_no_active_atom_reported) {
        nrvs_no_active_atom_reported = true;
        ShowWarning(FormatString("No atom of the NRVS-active atom type %d - the NRVS spectrum is empty",
                                 p.active_atom_type));
    }
}

double GetNrvsIntensity(int orientation, int mode, double& frequency, int& skip)
{
    // Set before the checks, so that each early return below tells the caller to pass over the
    // mode.
    skip = 1;
    if (!nrvs_enabled)
        return 0.0;
    const int c = Config();
    double h[4];
    // The order of the tests matters: mode < 1 must be ruled out before ModeHeights converts mode
    // - 1 to an unsigned index.
    if (orientation < 0 || orientation > 3 || mode < 1 || !ModeHeights(c, mode - 1, h) ||
        mode > static_cast<int>(mode_frequencies[c].size()))
        return 0.0;
    frequency = mode_frequencies[c][static_cast<std::size_t>(mode - 1)];
    skip = frequency <= 1.0 ? 1 : 0;
    return h[orientation];
}

void BroadenNrvsSpectrum()
{
    const NrvsSettings& p = NrvsParameters;
    const int c = Config();
    nrvs_scratch_count = 0;
    // A Voigt line is taken as a weighted sum of both shapes: a Gaussian fraction of 0.3 gives 0.3
    // of the Gaussian and 0.7 of the Lorentzian. A pure shape has weight 1.
    const bool gaussian = p.line_shape == kGaussianLine || p.line_shape == kVoigtLine;
    const bool lorentzian = p.line_shape == kLorentzianLine || p.line_shape == kVoigtLine;
    const double gaussian_weight = p.line_shape == kVoigtLine ? p.gaussian_fraction : 1.0;
    const double lorentzian_weight = p.line_shape == kVoigtLine ? 1.0 - p.gaussian_fraction : 1.0;

    // The rows: observed frequencies inside the window, in stored order.
    const std::vector<double>& x = observed_abscissae[c][kNrvs];
    const int points = std::min(observed_abscissa_counts[c][kNrvs], static_cast<int>(x.size()));
    for (int i = 0; i < points; ++i) {
        const double abscissa = x[static_cast<std::size_t>(i)];
        if (abscissa < nrvs_low_frequency)
            continue;
        if (abscissa > nrvs_high_frequency)
            break;
        // Growing may move the rows, so the reference below is taken after it and the plain
        // pointer only once the scan is over.
        if (nrvs_scratch_count >= static_cast<int>(nrvs_scratch.size()))
            nrvs_scratch.resize(static_cast<std::size_t>(nrvs_scratch_count) + 20);
        NrvsScratchRow& row = nrvs_scratch[static_cast<std::size_t>(nrvs_scratch_count++)];
        // Rows are reused from the previous call and calculated is summed into, so old values must
        // go first.
        row = NrvsScratchRow{};
        row.abscissa = abscissa;
        // The row number and the point index differ as soon as points below the window were passed
        // over; the residual needs the index to test the curve's own count.
        row.point = i;
        for (int k = 0; k < 4; ++k)
            row.observed[k] = ObservedPoint(c, k, i);
    }
    NrvsScratchRow* rows = nrvs_scratch.data();
    const int n = nrvs_scratch_count;

    // Mode by mode, so that each Gaussian is added only inside its 5 sigma
    // (the rows of a rising grid are found by bisection); every row sums
    // the modes in the same order either way.
    bool rising = true;
    // Bisection needs sorted rows; if any frequency falls back, the Gaussian is evaluated at every
    // row instead.
    for (int r = 1; r < n && rising; ++r)
        rising = rows[r].abscissa >= rows[r - 1].abscissa;
    // Widened by a trace so that rounding in the limits cannot drop a row at the very edge.
    const double reach = GaussianReach(p.width) * (1.0 + 1e-9) + 1e-12;
    const auto by_abscissa = [](const NrvsScratchRow& row, double value) { return row.abscissa < value; };
    const int modes = std::min(mode_counts[c], static_cast<int>(mode_frequencies[c].size()));
    for (int j = 0; j < modes && (gaussian || lorentzian); ++j) {
        double h[4];
        if (!ModeHeights(c, j, h) || (h[0] == 0.0 && h[1] == 0.0 && h[2] == 0.0 && h[3] == 0.0))
            continue;
        const double f = mode_frequencies[c][static_cast<std::size_t>(j)];
        // The rows inside the Gaussian's reach; a Lorentzian reaches all.
        int g_first = 0, g_last = n;
        if (gaussian && rising && std::isfinite(reach)) {
            g_first = static_cast<int>(std::lower_bound(rows, rows + n, f - reach, by_abscissa) - rows);
            // lower_bound stops at the first row not below its value, so the limit is moved up one
            // representable step to keep a row lying exactly on it. For rows at 100, 110, 120 and
            // 130, a mode at 115 and a reach of 6, the range is rows 1 and 2.
            g_last = static_cast<int>(
                std::lower_bound(rows + g_first, rows + n, std::nextafter(f + reach, HUGE_VAL), by_abscissa) - rows);
        }
        const int first = lorentzian ? 0 : g_first, last = lorentzian ? n : g_last;
        for (int r = first; r < last; ++r) {
            const double a = rows[r].abscissa;
            const double g = gaussian && r >= g_first && r < g_last ? GaussianLine(a, f, p.width) : 0.0;
            double value = 0.0;
            if (gaussian && lorentzian)
                value = gaussian_weight * g + lorentzian_weight * LorentzianLine(a, f, p.width);
            else if (gaussian)
                value = gaussian_weight * g;
            else
                value = lorentzian_weight * LorentzianLine(a, f, p.width);
            if (value == 0.0)
                continue;
            for (int k = 0; k < 4; ++k)
                rows[r].calculated[k] += h[k] * value;
        }
    }

    // Under any other normalisation the rows are complete here and computed_scale keeps its former
    // value.
    if (p.normalization != 0 && p.normalization != 1)
        return;
    double calculated_max[4] = {}, observed_max[4] = {};
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < 4; ++k) {
            calculated_max[k] = std::max(calculated_max[k], rows[r].calculated[k]);
            observed_max[k] = std::max(observed_max[k], rows[r].observed[k]);
        }
    for (int k = 0; k < 4; ++k) {
        NrvsOrientation& o = nrvs_orientations[c][k];
        if (p.normalization == 0) {
            // A calculated maximum of 0.02 over an observed one of 4 gives 0.005, which puts the
            // observed peak at the calculated height. The maxima start at 0, so a curve without
            // positive points gets the scale 1.
            o.computed_scale = observed_max[k] > kSmallestObserved ? calculated_max[k] / observed_max[k] : 1.0;
        } else {
            // The observed area of the configuration whose spectrum this is.
            const double area = observed_nrvs_areas[c][k];
            o.computed_scale = area > kSmallestObserved ? nrvs_factor_sums[k] / area : 1.0;
        }
    }
}

double NrvsObservedScale(int orientation)
{
    const NrvsOrientation& o = nrvs_orientations[Config()][std::clamp(orientation, 0, 3)];
    return NrvsParameters.normalization == 2 ? o.fixed_scale : o.computed_scale;
}

void AccumulateNrvsResidual()
{
    const int c = Config();
    bool taken[4] = {true, false, false, false};
    if (lsq_refine_target != 0)
        for (int k = 0; k < 4; ++k)
            taken[k] = nrvs_orientations[c][k].refine != 0;
    const int n = std::min(nrvs_scratch_count, static_cast<int>(nrvs_scratch.size()));
    for (int r = 0; r < n; ++r) {
        const NrvsScratchRow& row = nrvs_scratch[static_cast<std::size_t>(r)];
        for (int k = 0; k < 4; ++k) {
            // Only points that the curve has observed.
            if (!taken[k] || row.point >= observed_ordinate_counts[c][kNrvs][k])
                continue;
            // The observed value is brought to the calculated one, not the reverse. The weight is
            // applied before squaring and so counts squared: 0.02 calculated, 3 observed and a
            // scale of 0.005 differ by 0.005, and a weight of 2 makes the term 0.0001 instead of
            // 0.000025, before the deviation factor.
            const double d = (row.calculated[k] - row.observed[k] * NrvsObservedScale(k)) * nrvs_point_weight;
            const double e = d * d * lsq_nrvs_deviation_factor;
            nrvs_sq_deviation_total += e;
            nrvs_sq_deviation_by_component[c][k] += e;
            ++nrvs_observation_count;
            ++nrvs_observation_count_by_component[c][k];
        }
    }
}

void AllocNrvsScratch()
{
    const int n = std::max(0, observed_abscissa_counts[Config()][kNrvs]);
    nrvs_scratch.assign(static_cast<std::size_t>(n) + 20, NrvsScratchRow{});
    nrvs_scratch_count = 0;
}

void FreeNrvsScratch()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<NrvsScratchRow>().swap(nrvs_scratch);
    nrvs_scratch_count = 0;
}

// The index counts the stored observed points, not the rows of nrvs_scratch, and the result is on
// the scale of the calculated spectrum.
double GetScaledObservedNrvs(int point)
{
    const int c = Config();
    const int shown = std::clamp(nrvs_curve_index, 0, 3);
    const std::vector<double>& y = observed_ordinates[c][kNrvs][shown];
    if (point < 0 || point >= static_cast<int>(y.size()))
        return 0.0;
    return y[static_cast<std::size_t>(point)] * NrvsObservedScale(shown);
}

// If either argument is NaN the comparison fails and b is returned.
double MaxDouble(double a, double b) { return a > b ? a : b; }
