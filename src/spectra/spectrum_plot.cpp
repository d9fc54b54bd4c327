/*
 * Turns computed mode intensities into the device geometry of a stacked spectrum picture: panels,
 * curves, sticks, dashes, axis ticks and fitted texts. LayOutSpectrumPlot fills in zero settings,
 * picks the panels and sets text size and horizontal scale. ComputeSpectrumPlot builds on it,
 * choosing a grid, broadening the modes' lines into curves and finding the maxima. The remaining
 * functions read that SpectrumPlot together with the shared settings and selection variables, so
 * both must still agree when they are called. FitHeader and FitLegend move the panels' top and
 * base lines, so points taken from a plot before them no longer match it.
 */
#include "spectra/spectrum_plot.h"

#include "spectra/ixs.h"

#include "base/physical_constants.h"
#include "base/utilities.h"
#include "model/model_settings.h"
#include "model/observed_spectra.h"
#include "run/calc_settings.h"
#include "run/results.h"
#include "spectra/line_shapes.h"
#include "spectra/mode_intensities.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/observed_reader.h"
#include "spectra/settings/spectra_params.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// ComputeSpectrumPlot sets this and the maxima below on each call, so they describe the plot
// computed last and not a particular SpectrumPlot object.
int spectra_plot_left = 0;
double spectra_curve_maxima[kSpectrumPanels] = {};
// Held as pointers so that the tables can be exchanged; Entry reads a null table as zeros, and
// LegendTexts then reports that there are no intensities.
IxsPlotTables ixs_plot_tables{&ixs_intensities, &ixs_mode_frequencies};

namespace {

// A grid finer than this many intervals gets a coarser step (a range of
// millions of cm-1 read from a file would not fit in memory).
constexpr int kMaxGridIntervals = 1 << 20;
// A line is sampled at least every this many of its half widths: its peak
// then lies within a tenth of the half width of a grid point, where a
// Lorentzian keeps 99 % of its height and a Gaussian more, so that a band's
// drawn height and the legend's maximum do not depend on where the band
// falls between grid points.
constexpr double kGridStepPerHalfWidth = 0.2;
// Curves whose maximum lies below these are empty.
constexpr double kEmptyRamanCurve = 1e-13;
constexpr double kEmptyCurve = 1e-7;
// Ticks of the second axis unit: every 10 meV, numbered 0, 10, 20 ...
constexpr double kSecondUnitTick = 10.0 * kCmPerMev;
// Device coordinates stay within what a device context draws safely.
constexpr double kDeviceLimit = 1 << 24;
// More dashes than this on one curve are drawn as one line.
constexpr double kMaxDashes = 1e7;

const char* const kIrComponentLabels[] = {"x", "y", "z"};
const char* const kRamanComponentLabels[] = {"xx", "yy", "zz", "xy", "xz", "yz", "xx+yy", "xx-yy", "xx+yy+zz",
                                             "2zz-xx-yy"};

// The clamp keeps an out-of-range configuration number from indexing outside the per-configuration
// tables.
int Config() { return std::clamp(current_isotope_config, 0, kMaxIsotopeConfigs - 1); }

// The clamp comes before the rounding, so a far-off value such as 1e12 becomes 16777216 instead of
// overflowing an int.
int Dots(double value) { return RoundHalfAway(std::clamp(value, -kDeviceLimit, kDeviceLimit)); }

// trunc for layout sizes, held within what a device draws.
int Trunc(double value)
{
    // Only NaN differs from itself. It would pass through the clamp unchanged, and converting it
    // to int is undefined, so it becomes 0 here.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, -kDeviceLimit, kDeviceLimit));
}

// Replaces zeros in the shared settings themselves, not in a copy, so whoever reads the settings
// afterwards sees the filled-in values. It runs at the start of the layout because the widths, the
// range and the transmission are used as divisors or scales later. Only an exact 0 counts as
// unset; a negative width is kept, and the Gaussian reach and the grid choice take its absolute
// value.
void ApplyZeroDefaults()
{
    SpectraPlotSettings& s = SpectraPlotParams;
    if (s.max_wavenumber == 0.0)
        s.max_wavenumber = 1300.0;
    if (s.ir_min_transmission == 0.0)
        s.ir_min_transmission = 0.99;
    if (s.ir_line_width == 0.0)
        s.ir_line_width = 30.0;
    if (s.raman_line_width == 0.0)
        s.raman_line_width = 20.0;
    if (NrvsParameters.width == 0.0)
        NrvsParameters.width = 20.0;
    // The IXS widths as every use reads them, the width at 1000 cm-1 from
    // the width at 0 cm-1 it may stand for.
    IxsParameters.width_at_1000 = IxsWidthAt1000(IxsParameters);
    IxsParameters.width_at_0 = IxsWidthAt0(IxsParameters);
    // Negative point sizes are accepted, as the layout uses the absolute value; 200 and -200 still
    // pass, while 201 becomes 10.
    if (std::abs(s.font.point_size) > 200)
        s.font.point_size = 10;
}

// The wavenumber grid: point i (0 to K) at minimum + i * step.
struct Grid {
    double minimum = 0.0;
    double step = 1.0;
    // One more than the number of intervals, since both ends are grid points: 500 intervals give
    // 501 points, with indices 0 to 500.
    int points = 0;
    double At(int i) const { return minimum + i * step; }
};

// Calls add(i, g) for the grid points within reach of a Gaussian of half
// width w at f, g being the Gaussian's value there (0 beyond its cut-off).
template <typename Add>
void ForGaussianReach(const Grid& grid, double f, double w, Add add)
{
    if (!std::isfinite(f) || w == 0.0 || grid.points <= 0)
        return;
    const double reach = GaussianReach(std::fabs(w));
    if (!std::isfinite(reach))
        return;
    // The window is widened by one point on both sides so that rounding cannot lose an edge point.
    // With minimum 0, step 1, f 100 and reach 40 it runs from 59 to 141. The limits are clamped as
    // doubles before the cast, because a distant line would overflow an int. A line wholly left of
    // the grid gives hi = -1 and one wholly right gives lo = points, so the loop does not run.
    const double first = std::floor((f - reach - grid.minimum) / grid.step) - 1.0;
    const double last = std::ceil((f + reach - grid.minimum) / grid.step) + 1.0;
    const int lo = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(grid.points)));
    const int hi = static_cast<int>(std::clamp(last, -1.0, static_cast<double>(grid.points - 1)));
    for (int i = lo; i <= hi; ++i) {
        const double g = GaussianLine(grid.At(i), f, w);
        if (g != 0.0)
            add(i, g);
    }
}

// Adds height times a line of shape (0 Gaussian, 1 Lorentzian, 2 Voigt with
// the Gaussian fraction) and half width w at f to curve.
void AddLine(std::vector<double>& curve, const Grid& grid, int shape, double fraction, double f, double w,
             double height)
{
    if (height == 0.0 || w == 0.0 || !std::isfinite(f))
        return;
    // A Voigt line is made as a weighted sum of the two shapes with the same half width: a
    // fraction of 0.3 gives 0.3 of the Gaussian plus 0.7 of the Lorentzian, times height. An
    // unknown shape leaves the curve untouched.
    double gaussian = 0.0, lorentzian = 0.0;
    switch (shape) {
    case kGaussianLine: gaussian = 1.0; break;
    case kLorentzianLine: lorentzian = 1.0; break;
    case kVoigtLine:
        gaussian = fraction;
        lorentzian = 1.0 - fraction;
        break;
    default: return;
    }
    if (gaussian != 0.0)
        ForGaussianReach(grid, f, w, [&](int i, double g) { curve[static_cast<std::size_t>(i)] += height * gaussian * g; });
    // A Lorentzian falls off too slowly to be cut, so it is added at all grid points. With a fine
    // grid and many modes this is the costly branch, unlike the Gaussian one, which visits just
    // the points in reach.
    if (lorentzian != 0.0)
        for (int i = 0; i < grid.points; ++i)
            curve[static_cast<std::size_t>(i)] += height * lorentzian * LorentzianLine(grid.At(i), f, w);
}

// Reads a missing table, a negative index or an index past the end as 0, so tables that are
// shorter than the mode count cost nothing but empty lines.
double Entry(const std::vector<double>* table, int index)
{
    if (!table || index < 0 || static_cast<std::size_t>(index) >= table->size())
        return 0.0;
    return (*table)[static_cast<std::size_t>(index)];
}

// Starts from 0, so an empty or wholly negative curve gives 0. A NaN value is passed over, because
// comparing with it is false and std::max then keeps the first argument.
double Largest(const std::vector<double>& curve)
{
    double largest = 0.0;
    for (double v : curve)
        largest = std::max(largest, v);
    return largest;
}

// The half width of the PED lines.
double PedLineWidth()
{
    const SpectraPlotSettings& s = SpectraPlotParams;
    // In modes 1 to 3 the energy distribution takes the width of the infrared, Raman or NRVS
    // lines, so that its bands are as broad as those of the spectrum named in its legend.
    switch (s.ped_mode) {
    case 1: return s.ir_line_width;
    case 2: return s.raman_line_width;
    case 3: return NrvsParameters.width;
    default: return s.ped_line_width;
    }
}

// The smallest half width of the lines of the computed panels; 0 when no
// panel draws a line.
double NarrowestLine(const SpectrumPlot& p)
{
    const SpectraPlotSettings& s = SpectraPlotParams;
    // 0 stands for no line seen yet. take therefore ignores zero and non-finite widths, which
    // would otherwise be mistaken for that mark or spoil the grid step.
    double narrowest = 0.0;
    const auto take = [&narrowest](double w) {
        w = std::fabs(w);
        if (w > 0.0 && std::isfinite(w) && (narrowest == 0.0 || w < narrowest))
            narrowest = w;
    };
    if (p.computed[kIrPanel])
        take(s.ir_line_width);
    if (p.computed[kRamanPanel])
        take(s.raman_line_width);
    if (p.computed[kNrvsPanel])
        take(NrvsParameters.width);
    if (p.computed[kPedPanel] && !ped_fcons_changed)
        take(PedLineWidth());
    if (p.computed[kIxsPanel]) {
        // The IXS width varies with frequency, so the modes have to be visited one by one. The
        // count is held to the size of mode_order, and the test against base repeats the one in
        // BroadenCurves; the two must stay alike, or the grid is chosen for lines that are not
        // drawn.
        const int count = std::min(std::max(0, mode_counts[0]), static_cast<int>(mode_order[0].size()));
        for (int j = 1; j <= count; ++j) {
            const double f = Entry(ixs_plot_tables.mode_frequencies, mode_order[0][static_cast<std::size_t>(j - 1)]);
            if (f > IxsParameters.base)
                take(IxsLineWidth(IxsParameters, f));
        }
    }
    return narrowest;
}

// The modes' lines and curves of every computed panel.
void BroadenCurves(SpectrumPlot& p)
{
    const SpectraPlotSettings& s = SpectraPlotParams;
    const int c = Config();
    const int modes = std::max(0, mode_counts[c]);
    Grid grid;
    grid.minimum = p.minimum;
    grid.step = p.step;
    // The curves are sized by this count, and the indices handed out by ForGaussianReach and
    // AddLine stay below it, which is what makes the unchecked element access in the lambdas
    // valid.
    grid.points = p.intervals + 1;
    const std::size_t points = static_cast<std::size_t>(grid.points);

    // The energy distribution first: weighting it by infrared or Raman
    // intensity makes that selection Average, which the other curves then
    // follow.
    if (p.computed[kPedPanel] && !ped_fcons_changed) {
        const double ped_width = PedLineWidth();
        bool used[kPedCurves];
        for (int g = 0; g < kPedCurves; ++g) {
            // A group without force constants keeps its curve vector empty, and FindMaxima then
            // has nothing to read from it.
            used[g] = ped_curve_fcon_counts[g] > 0;
            if (used[g])
                p.curves[kPedCurve0 + g].assign(points, 0.0);
        }
        for (int j = 1; j <= modes; ++j) {
            double energy[kPedCurves] = {};
            double f = 0.0;
            bool any = false;
            for (int g = 0; g < kPedCurves; ++g) {
                // Starts as 1 so that a group that is not asked for counts as skipped and its
                // energy stays 0.
                int skip = 1;
                if (used[g])
                    GetPedIntensity(j, energy[g], f, g, skip);
                if (skip)
                    energy[g] = 0.0;
                any = any || energy[g] != 0.0;
            }
            if (!any)
                continue;
            // The Gaussian is evaluated once per grid point and shared by all groups, since they
            // have the same frequency and width and differ just in energy. Energies may be
            // negative, which is why FindMaxima also tracks a minimum for this panel.
            ForGaussianReach(grid, f, ped_width, [&](int i, double g) {
                for (int k = 0; k < kPedCurves; ++k)
                    if (energy[k] != 0.0)
                        p.curves[kPedCurve0 + k][static_cast<std::size_t>(i)] += energy[k] * g;
            });
        }
    }

    // Besides the curve, the unbroadened frequency and intensity are kept in lines, from which
    // PanelSticks later draws. The PED block above keeps no such list, so that panel has no
    // sticks.
    if (p.computed[kIrPanel]) {
        std::vector<double>& curve = p.curves[kIrCurve];
        curve.assign(points, 0.0);
        for (int j = 1; j <= modes; ++j) {
            double intensity = 0.0, f = 0.0;
            int skip = 1;
            GetIrIntensity(j, intensity, f, skip);
            if (skip)
                continue;
            p.lines[kIrPanel].push_back({f, intensity});
            AddLine(curve, grid, kGaussianLine, 1.0, f, s.ir_line_width, intensity);
        }
    }

    if (p.computed[kIxsPanel]) {
        const IxsSettings& x = IxsParameters;
        std::vector<double>& curve = p.curves[kIxsCurve];
        curve.assign(points, 0.0);
        // The IXS results belong to configuration 0.
        const int count = std::min(std::max(0, mode_counts[0]), static_cast<int>(mode_order[0].size()));
        for (int j = 1; j <= count; ++j) {
            // mode_order turns the position j into the mode number m. The frequency table is
            // indexed by m but the intensity table by j, so the two lookups must not be made to
            // use the same index.
            const int m = mode_order[0][static_cast<std::size_t>(j - 1)];
            const double f = Entry(ixs_plot_tables.mode_frequencies, m);
            if (!(f > x.base))
                continue;
            // Positions count from 1, so entry 0 of the intensity table is not read here.
            const double intensity = Entry(ixs_plot_tables.intensities, j);
            p.lines[kIxsPanel].push_back({f, intensity});
            AddLine(curve, grid, x.line_shape, x.gaussian_fraction, f, IxsLineWidth(x, f), intensity);
        }
    }

    if (p.computed[kRamanPanel]) {
        std::vector<double>& curve = p.curves[kRamanCurve];
        std::vector<double>& depolarized = p.curves[kDepolarizedRamanCurve];
        curve.assign(points, 0.0);
        depolarized.assign(points, 0.0);
        // With the NRVS component selected there is no depolarization to apply; the second curve
        // then stays all zeros but keeps its full length.
        const bool weighted = raman_curve_species != kRamanNrvsComponent;
        for (int j = 1; j <= modes; ++j) {
            double intensity = 0.0, f = 0.0;
            int skip = 1;
            compr(j, intensity, f, skip);
            if (skip)
                continue;
            p.lines[kRamanPanel].push_back({f, intensity});
            // The ratios are stored from 0 while modes count from 1, hence j - 1. A mode without a
            // stored ratio adds nothing to the depolarized curve but still counts in the full one.
            const double ratio = weighted ? Entry(&depolarization_ratios[c], j - 1) : 0.0;
            ForGaussianReach(grid, f, s.raman_line_width, [&](int i, double g) {
                curve[static_cast<std::size_t>(i)] += intensity * g;
                if (weighted)
                    depolarized[static_cast<std::size_t>(i)] += intensity * ratio * g;
            });
        }
    }

    if (p.computed[kNrvsPanel]) {
        const NrvsSettings& n = NrvsParameters;
        std::vector<double>& curve = p.curves[kNrvsCurve];
        curve.assign(points, 0.0);
        for (int j = 1; j <= modes; ++j) {
            double f = 0.0;
            int skip = 1;
            // The height comes from the orientation chosen in the layout, and skip starts as 1, so
            // a mode is used only when the call clears it.
            const double height = GetNrvsIntensity(p.nrvs_orientation, j, f, skip);
            if (skip)
                continue;
            p.lines[kNrvsPanel].push_back({f, height});
            AddLine(curve, grid, n.line_shape, n.gaussian_fraction, f, n.width, height);
        }
    }
}

// The order matters here. The curve maxima are found first and copied to spectra_curve_maxima,
// then bars may replace the NRVS value, then the panels are judged empty, and last the user's
// fixed maxima are put in. The shared copy thus holds what the curves reach, while p.maxima holds
// what the drawing is scaled to.
void FindMaxima(SpectrumPlot& p)
{
    const SpectraPlotSettings& s = SpectraPlotParams;
    double* m = p.maxima;
    m[kIrPanel] = Largest(p.curves[kIrCurve]);
    m[kRamanPanel] = Largest(p.curves[kRamanCurve]);
    m[kNrvsPanel] = Largest(p.curves[kNrvsCurve]);
    m[kIxsPanel] = Largest(p.curves[kIxsCurve]);
    m[kPedPanel] = 0.0;
    // Starting from 0 keeps the minimum at or below 0, so the zero level is always within the
    // drawn PED range, even when all energies are positive.
    p.ped_minimum = 0.0;
    for (int g = 0; g < kPedCurves; ++g)
        for (double v : p.curves[kPedCurve0 + g]) {
            m[kPedPanel] = std::max(m[kPedPanel], v);
            p.ped_minimum = std::min(p.ped_minimum, v);
        }
    for (int k = 0; k < kSpectrumPanels; ++k)
        spectra_curve_maxima[k] = m[k];

    // As bars the NRVS panel is scaled to its tallest line.
    if (p.bars_only && p.computed[kNrvsPanel]) {
        m[kNrvsPanel] = 0.0;
        for (const ModeLine& line : p.lines[kNrvsPanel])
            m[kNrvsPanel] = std::max(m[kNrvsPanel], line.height);
    }
    p.empty[kIrPanel] = !(m[kIrPanel] >= kEmptyCurve);
    p.empty[kRamanPanel] = !(m[kRamanPanel] >= kEmptyRamanCurve);
    p.empty[kNrvsPanel] = !(m[kNrvsPanel] >= kEmptyCurve);
    p.empty[kIxsPanel] = !(m[kIxsPanel] >= kEmptyCurve);
    // Energies can have either sign, so this panel is empty only when its highest and lowest
    // values both lie within 1e-7 of zero.
    p.empty[kPedPanel] = m[kPedPanel] < kEmptyCurve && p.ped_minimum > -kEmptyCurve;
    // Applied after the empty tests, so a fixed maximum cannot make a curve of rounding noise
    // count as drawable. A value of 0 means scaling to the curve's own maximum.
    if (s.ir_max_intensity != 0.0)
        m[kIrPanel] = s.ir_max_intensity;
    if (s.raman_max_intensity != 0.0)
        m[kRamanPanel] = s.raman_max_intensity;
}

// The NRVS scale of the shown orientation against its observed curve.
void ScaleObservedNrvs(const SpectrumPlot& p)
{
    if (!p.computed[kNrvsPanel] || !p.nrvs_observed)
        return;
    if (!p.bars_only) {
        // The broadening works in scratch storage, so the allocation must come before it and the
        // release after it.
        AllocNrvsScratch();
        BroadenNrvsSpectrum();
        FreeNrvsScratch();
        return;
    }
    const int c = Config();
    const std::vector<double>& y = observed_ordinates[c][kObservedNrvs][p.nrvs_orientation];
    // The stored count is held to the vector's real size, so a count that has run ahead of the
    // data cannot read past its end.
    const int n = std::min(observed_ordinate_counts[c][kObservedNrvs][p.nrvs_orientation], static_cast<int>(y.size()));
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, y[static_cast<std::size_t>(i)]);
    // A curve without a positive value keeps the scale 1.
    nrvs_orientations[c][p.nrvs_orientation].computed_scale = largest > 0.0 ? 1.0 / largest : 1.0;
}

// The panels between top and bottom: their height, the amplitude and the
// base lines.
void LayOutPanels(SpectrumPlot& p)
{
    // Divides the height equally among the panels that take up room and stacks them in the order
    // infrared, Raman, NRVS, IXS, PED. It depends on top and bottom, so whoever changes either
    // must call it again. Without any panel the divisor is 1 instead of 0.
    int panels = 0;
    for (bool counted : p.counted)
        panels += counted ? 1 : 0;
    p.panel_height = static_cast<double>(p.bottom - p.top) / std::max(1, panels);
    // The tenth that is left over keeps the highest peak clear of the panel above.
    p.amplitude = 0.9 * p.panel_height;
    const int step = Dots(p.panel_height);
    const int ir = p.counted[kIrPanel] ? 1 : 0, raman = p.counted[kRamanPanel] ? 1 : 0,
              nrvs = p.counted[kNrvsPanel] ? 1 : 0;
    // Transmission hangs down from the top of the panel, while with resonance up the base line
    // lies nine tenths down. For top 100, bottom 700 and the first three panels the height is 200:
    // the infrared base is 280 with resonance up and 100 otherwise, the Raman base 500 and the
    // NRVS base 700. A panel that takes no room gets the bottom as its base.
    p.base[kIrPanel] = SpectraPlotParams.ir_resonance_up ? p.top + Dots(0.9 * p.panel_height) : p.top;
    p.base[kRamanPanel] = raman ? p.top + step * (1 + ir) : p.bottom;
    p.base[kNrvsPanel] = nrvs ? p.top + step * (1 + ir + raman) : p.bottom;
    p.base[kIxsPanel] = p.counted[kIxsPanel] ? p.top + step * (1 + ir + raman + nrvs) : p.bottom;
    p.base[kPedPanel] = p.bottom;
}

// Where a header line may be broken: before the blanks that precede each of
// its fields after the first. A field is known by its name.
std::vector<std::size_t> FieldBreaks(const std::string& text)
{
    static const char* const kFieldNames[] = {"Species:", "Component:", "Width:", "Max-int:", "Min-trans:",
                                              "Gaussian fraction:", "Scale factor"};
    std::vector<std::size_t> breaks;
    for (const char* name : kFieldNames) {
        // The search includes a leading blank, so a name at the very start of the text gives no
        // break. Only the first occurrence of a name is taken.
        std::size_t at = text.find(std::string(" ") + name);
        if (at == std::string::npos)
            continue;
        // Moves back over the blanks so that they belong to the following piece. FillLines drops
        // them when that piece starts a line and keeps them as spacing when it does not.
        while (at > 0 && text[at - 1] == ' ')
            --at;
        if (at > 0)
            breaks.push_back(at);
    }
    // The names are searched in list order, not in text order. FillLines ignores a break that does
    // not lie beyond the one before, so unsorted breaks would be lost.
    std::sort(breaks.begin(), breaks.end());
    return breaks;
}

// Every run of blanks inside text, and every character: the finer places
// to break a piece that does not fit by itself.
std::vector<std::size_t> WordBreaks(const std::string& text)
{
    std::vector<std::size_t> breaks;
    // Only the first blank of a run counts: "ab  cd" can be broken at index 2 but not at 3.
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == ' ' && text[i - 1] != ' ')
            breaks.push_back(i);
    return breaks;
}
std::vector<std::size_t> CharacterBreaks(const std::string& text)
{
    std::vector<std::size_t> breaks;
    for (std::size_t i = 1; i < text.size(); ++i)
        breaks.push_back(i);
    return breaks;
}

std::string WithoutLeadingBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Fills lines with text broken at breaks (level 0), then, for a piece too
// wide by itself, at its blanks (1) and between its characters (2). A
// character wider than room stands alone.
void FillLines(const std::string& text, const std::vector<std::size_t>& breaks, int level, int room,
               const TextWidth& width, std::vector<std::string>& lines)
{
    // First cuts the text at the breaks; the pieces joined together give the text again. A break
    // at or before the previous one, or at or past the end, is ignored, so no piece is empty
    // unless the text is.
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at : breaks) {
        if (at <= from || at >= text.size())
            continue;
        pieces.push_back(text.substr(from, at - from));
        from = at;
    }
    pieces.push_back(text.substr(from));
    std::string current;
    for (const std::string& piece : pieces) {
        // Greedy filling: a piece joins the current line while the joined text still fits, and is
        // measured together with its leading blanks. With one unit per character and room 10,
        // "aaaa bbbb cccc" broken at its blanks gives "aaaa bbbb" (9 wide) and then "cccc", as all
        // three would need 14.
        if (!current.empty() && width(current + piece) <= room) {
            current += piece;
            continue;
        }
        if (!current.empty())
            lines.push_back(current);
        current = WithoutLeadingBlanks(piece);
        if (current.empty() || width(current) <= room || level == 2)
            continue;
        // A piece too wide by itself is split by the same function one level finer; level 2 does
        // not recurse, which ends the descent. The last of the finer lines is kept open as the
        // current line so that the next piece may still join it. Taking back() is valid because
        // the function leaves at least one line, even for empty text.
        std::vector<std::string> finer;
        FillLines(current, level == 0 ? WordBreaks(current) : CharacterBreaks(current), level + 1, room, width, finer);
        current = finer.back();
        finer.pop_back();
        lines.insert(lines.end(), finer.begin(), finer.end());
    }
    if (!current.empty() || lines.empty())
        lines.push_back(current);
}

std::string SpeciesText(const std::function<std::string(int)>& species_label, int species)
{
    std::string label = species_label ? species_label(species) : std::string();
    // The cut to four characters comes before the trim, so leading blanks count towards the four.
    if (label.size() > 4)
        label.resize(4);
    TrimBlanks(label, true, true);
    return label;
}

std::string ComponentText(const char* const* labels, int count, int component)
{
    // Components count from 1: with the infrared labels, 3 gives "z". A number without a label is
    // shown as a number, so a legend can always be written.
    if (component >= 1 && component <= count)
        return labels[component - 1];
    if (component == kRamanNrvsComponent)
        return "NRVS";
    return FormatString("%d", component);
}

} // namespace

// Derives all vertical measures from the text size, in points already converted to device units.
// It needs tick, offset, height and the counted panels to be set. Because top is computed afresh,
// the extra header lines added by an earlier FitLegend are forgotten. At 300 dots per inch a 10
// point text gives font height 41, line spacing 61 and half spacing 30; with tick 60 and offset 0
// the panels start at 120, or at 181 with a title.
void SetTextSize(SpectrumPlot& p, double size)
{
    const SpectraPlotSettings& s = SpectraPlotParams;
    p.text_size = size;
    p.font_height = Trunc(size);
    SpectraPlotParams.font.device_height = p.font_height;
    p.line_spacing = 6 * p.font_height / 4;
    p.half_spacing = p.line_spacing / 2;
    const int ls = p.line_spacing, half = p.half_spacing;
    p.top = 2 * half + p.tick + p.offset;
    if (s.print_title)
        p.top += ls;
    // Reserves one line of header per panel. PED is left out because its texts stand inside its
    // own panel, where PlacePedTexts puts them.
    if (s.print_species)
        for (int k : {kIrPanel, kRamanPanel, kNrvsPanel, kIxsPanel})
            if (p.counted[k])
                p.top += ls;
    // From the lower edge up, this leaves the margin under the axis numbers, one and a half font
    // heights for the numbers and the length of the ticks. AxisLabelY uses the same half spacing
    // plus 10, so the two must change together.
    p.bottom = p.height + p.offset - (half + 10) - p.font_height - p.font_height / 2 - p.tick;
    LayOutPanels(p);
}

// The frame reaches one tick length beyond the panels above and below, so this is bottom - top + 2
// * tick.
int PanelBoxHeight(const SpectrumPlot& p) { return (p.bottom + p.tick) - (p.top - p.tick); }

SpectrumPlot LayOutSpectrumPlot(int device, int width, int height, double dots_per_inch, int offset)
{
    SpectrumPlot p;
    p.device = device;
    p.width = width;
    p.height = height;
    p.offset = offset;
    p.dots_per_inch = dots_per_inch;
    ApplyZeroDefaults();
    const SpectraPlotSettings& s = SpectraPlotParams;
    const int c = Config();

    // Selections.
    nrvs_curve_index = nrvs_curve - 1;
    const bool nrvs_shown = nrvs_enabled != 0 && nrvs_curve != 0;
    // Only selections 1 to 4 name an orientation, stored from 0. Any other nonzero selection still
    // gets its panel but keeps the default orientation and no observed curve.
    if (nrvs_shown && nrvs_curve >= 1 && nrvs_curve <= 4) {
        p.nrvs_orientation = nrvs_curve - 1;
        p.nrvs_observed = observed_ordinate_counts[c][kObservedNrvs][p.nrvs_orientation] > 0 &&
                          observed_abscissa_counts[c][kObservedNrvs] > 0;
    }
    p.bars_only = NrvsParameters.bars_only != 0;
    // counted decides which panels get room on the picture, computed which curves are worked out.
    // They differ for infrared and Raman: unless print_range is 1, both are computed even when
    // switched off, and then have a curve but no room of their own.
    p.counted[kIrPanel] = ir_curve != 0;
    p.counted[kRamanPanel] = raman_curve != 0;
    p.counted[kNrvsPanel] = nrvs_shown;
    p.counted[kIxsPanel] = ixs_enabled != 0;
    p.counted[kPedPanel] = show_ped_curves != 0;
    p.computed[kIrPanel] = !(print_range == 1 && ir_curve == 0);
    p.computed[kRamanPanel] = !(print_range == 1 && raman_curve == 0);
    p.computed[kNrvsPanel] = nrvs_shown;
    p.computed[kIxsPanel] = ixs_enabled != 0;
    p.computed[kPedPanel] = show_ped_curves != 0;

    // Text and vertical layout.
    p.tick = Trunc(0.2 * dots_per_inch + 0.4999);
    p.minor_tick = Trunc(0.1 * dots_per_inch + 0.4999);
    // Must follow the selections and the ticks, since the text layout counts the panels and leaves
    // room for the ticks. A point is 1/72 inch, so 12 points at 300 dots per inch are 50 device
    // units.
    SetTextSize(p, std::abs(s.font.point_size) * dots_per_inch / 72.0);

    // Horizontal layout.
    p.left = Trunc(0.3 * dots_per_inch + 0.4999) + 10;
    p.minimum = s.min_wavenumber;
    p.maximum = s.max_wavenumber;
    const double range = p.maximum - p.minimum;
    // Without a range, or without room between the margins, only the
    // frame, the title and the legends are drawn.
    p.has_range = range > 0.0 && std::isfinite(range) && width - 2 * p.left > 0;
    // Device units per cm-1 between the two side margins: with width 3200, left 100 and a range of
    // 1500 cm-1 it is 2.
    if (p.has_range)
        p.scale = (width - 2 * p.left) / range;
    return p;
}

SpectrumPlot ComputeSpectrumPlot(int device, int width, int height, double dots_per_inch, int offset)
{
    SpectrumPlot p = LayOutSpectrumPlot(device, width, height, dots_per_inch, offset);
    ResetIntensityMessages();
    UpdateNrvsLineNorm();
    SpectraPlotSettings& s = SpectraPlotParams;

    // The grid.
    if (p.has_range) {
        const double range = p.maximum - p.minimum;
        p.step = range > 2000.0 ? 4.0 : range > 1000.0 ? 2.0 : 1.0;
        const double narrowest = NarrowestLine(p);
        // Halves the step until the narrowest line is sampled finely enough, or until another
        // halving would pass the interval limit. For a range of 1300 and a half width of 2 the
        // target is 0.4, so the step goes from 2 through 1 and 0.5 to 0.25, giving 5200 intervals.
        while (p.step > kGridStepPerHalfWidth * narrowest && range / (p.step / 2.0) + 0.4999 <= kMaxGridIntervals)
            p.step /= 2.0;
        // Very long ranges go the other way: 10,000,000 cm-1 starts at step 4, and steps 4 and 8
        // still give 2.5 and 1.25 million intervals, so the step becomes 16.
        while (range / p.step + 0.4999 > kMaxGridIntervals)
            p.step *= 2.0;
        // The count is rounded to a whole number, so the last grid point may miss the maximum by
        // up to half a step.
        p.intervals = static_cast<int>(range / p.step + 0.4999);
    }
    // ObservedCurve receives no SpectrumPlot and takes its scale from here, so it must be called
    // after this function has run for the same picture.
    s.horizontal_scale = p.scale;
    spectra_plot_left = p.left;

    bool any_fcon = false;
    for (int count : ped_curve_fcon_counts)
        any_fcon = any_fcon || count > 0;
    // Without a single force constant the PED curves have nothing to show. Setting the flag before
    // BroadenCurves makes it pass over the panel, and PanelDrawn then refuses it as well.
    if (!any_fcon)
        ped_fcons_changed = 1;

    ScaleObservedNrvs(p);
    // Cleared even when there is no range, so that the maxima of an earlier plot do not linger.
    for (double& m : spectra_curve_maxima)
        m = 0.0;
    if (p.has_range) {
        BroadenCurves(p);
        FindMaxima(p);
    }
    return p;
}

// Converts a wavenumber to a horizontal device position, the plot's minimum falling on the left
// margin. Values outside the range are not cut off at the margins; callers must filter them.
int PlotX(const SpectrumPlot& p, double wavenumber) { return Dots((wavenumber - p.minimum) * p.scale) + p.left; }

// The same position as PlotX for minimum + i * step, apart from rounding; intervals is the last
// valid grid index.
int GridX(const SpectrumPlot& p, int i) { return Dots(i * p.step * p.scale) + p.left; }

// The common gate of curves, sticks and PED legends. It holds off panels whose maximum is
// practically 0, so the divisions by the maximum that follow it have a usable divisor.
bool PanelDrawn(const SpectrumPlot& p, int panel)
{
    if (panel < 0 || panel >= kSpectrumPanels || !p.has_range || !p.computed[panel] || p.empty[panel])
        return false;
    return panel != kPedPanel || !ped_fcons_changed;
}

std::vector<DevicePoint> CurvePolyline(const SpectrumPlot& p, int curve)
{
    std::vector<DevicePoint> points;
    if (curve < 0 || curve >= kPlotCurveCount)
        return points;
    // The depolarized curve belongs to the Raman panel and is scaled by the maximum of the full
    // Raman curve, so the two can be compared by eye.
    const int panel = curve == kIrCurve                                       ? kIrPanel
                      : curve == kRamanCurve || curve == kDepolarizedRamanCurve ? kRamanPanel
                      : curve == kNrvsCurve                                     ? kNrvsPanel
                      : curve == kIxsCurve                                      ? kIxsPanel
                                                                                : kPedPanel;
    const std::vector<double>& values = p.curves[curve];
    if (!PanelDrawn(p, panel) || values.empty())
        return points;
    if (p.bars_only && (panel == kNrvsPanel || panel == kIxsPanel))
        return points;
    const double a = p.amplitude, m = p.maxima[panel];
    const int base = p.base[panel];
    const SpectraPlotSettings& s = SpectraPlotParams;
    const double t = s.ir_min_transmission;
    // Transmission: the largest value reaches the full amplitude at
    // transmission t; linear with resonance up or t = 1.
    const bool linear = s.ir_resonance_up || t == 1.0 || !(t > 0.0);
    // Chosen so that 10 to the power -k * m equals t. With t = 0.1 and m = 2, k is 0.5: the value
    // 2 gives (1 - 0.1) / 0.9, the full amplitude, and the value 1 gives (1 - 0.316) / 0.9, about
    // 0.76 of it. The linear case is split off because t = 1 would make 1 - t a zero divisor and
    // the logarithm needs t > 0.
    const double k = linear ? 0.0 : -std::log10(t) / m;
    points.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        int y = base;
        if (panel == kIrPanel) {
            const int depth = linear ? Dots(v * a / m) : Dots((1.0 - std::pow(10.0, -k * v)) * a / (1.0 - t));
            y = s.ir_resonance_up ? base - depth : base + depth;
        } else if (panel == kPedPanel) {
            // The lowest value, not zero, lies on the base line. With a minimum of -1 and a
            // maximum of 3, zero is drawn a quarter of the amplitude above it. The divisor is
            // positive because PanelDrawn has already refused a panel whose extremes are both near
            // 0.
            y = base - Dots((v - p.ped_minimum) * a / (m - p.ped_minimum));
        } else {
            y = base - Dots(v * a / m);
        }
        points.push_back({GridX(p, static_cast<int>(i)), y});
    }
    return points;
}

std::vector<DeviceLine> PanelSticks(const SpectrumPlot& p, int panel)
{
    std::vector<DeviceLine> sticks;
    if (!PanelDrawn(p, panel) || panel == kPedPanel)
        return sticks;
    const double a = p.amplitude, m = p.maxima[panel];
    const int base = p.base[panel];
    // The bar scale applies just to the NRVS and IXS panels in bar mode; sticks elsewhere share
    // the scale of their curve's maximum.
    const double bar = p.bars_only && (panel == kNrvsPanel || panel == kIxsPanel) ? NrvsParameters.bar_scale : 1.0;
    const bool down = panel == kIrPanel && !SpectraPlotParams.ir_resonance_up;
    for (const ModeLine& line : p.lines[panel]) {
        if (line.frequency < p.minimum || line.frequency > p.maximum)
            continue;
        const int x = PlotX(p, line.frequency);
        // The length is proportional to the intensity in the infrared panel too, also where the
        // curve itself follows the transmission law.
        const int length = Dots(line.height * bar / m * a);
        sticks.push_back({{x, base}, {x, down ? base + length : base - length}});
    }
    return sticks;
}

// Returns unrounded offsets, not positions: x counts from the minimum wavenumber without the left
// margin, y from the panel's base line with negative values upwards. With a maximum of 5, an
// ordinate of 2.5 and an amplitude of 180, dy is -90 with resonance up and 90 in transmission.
std::vector<ExactPoint> ObservedCurve(int kind, double amplitude, double nrvs_maximum)
{
    std::vector<ExactPoint> points;
    if (kind < kObservedInfrared || kind > kObservedIxs)
        return points;
    const SpectraPlotSettings& s = SpectraPlotParams;
    const int c = kind == kObservedIxs ? 0 : Config();
    int curve = 0;
    if (kind == kObservedNrvs) {
        // NRVS points are divided by the maximum passed in, so that observed and computed curves
        // share one scale; a zero or non-finite maximum gives no curve. The other kinds are
        // divided by their own observed maximum.
        if (nrvs_curve_index < 0 || nrvs_curve_index > 3 || !(nrvs_maximum != 0.0 && std::isfinite(nrvs_maximum)))
            return points;
        curve = nrvs_curve_index;
    }
    const std::vector<double>& x = observed_abscissae[c][kind];
    const std::vector<double>& y = observed_ordinates[c][kind][curve];
    // The smallest of the two counts and the two vector sizes is used, so abscissae and ordinates
    // of different length are read just as far as both exist.
    const int n = std::min({observed_abscissa_counts[c][kind], observed_ordinate_counts[c][kind][curve],
                            static_cast<int>(x.size()), static_cast<int>(y.size())});
    const double maximum = observed_maxima[c][kind][curve];
    if (kind != kObservedNrvs && !(maximum > 0.0))
        return points;
    const double sign = kind == kObservedInfrared && !s.ir_resonance_up ? 1.0 : -1.0;
    for (int i = 0; i < n; ++i) {
        const double f = x[static_cast<std::size_t>(i)];
        // Written so that a NaN abscissa fails the test and is dropped along with the points
        // outside the range.
        if (!(f >= s.min_wavenumber && f <= s.max_wavenumber))
            continue;
        const double v = kind == kObservedNrvs ? GetScaledObservedNrvs(i) / nrvs_maximum
                                                    : y[static_cast<std::size_t>(i)] / maximum;
        const double dx = (f - s.min_wavenumber) * s.horizontal_scale;
        const double dy = sign * v * amplitude;
        points.push_back({std::clamp(dx, -kDeviceLimit, kDeviceLimit), std::clamp(dy, -kDeviceLimit, kDeviceLimit)});
    }
    return points;
}

bool HasObservedCurve(const SpectrumPlot& p, int panel)
{
    const int c = Config();
    switch (panel) {
    case kIrPanel: return observed_abscissa_counts[c][kObservedInfrared] > 0;
    case kRamanPanel: return observed_abscissa_counts[c][kObservedRaman] > 0;
    case kNrvsPanel: return p.nrvs_observed;
    case kIxsPanel: return observed_abscissa_counts[0][kObservedIxs] > 0;
    default: return false;
    }
}

// Cuts a polyline into dashes by arc length, carrying the pattern on across its corners. A
// straight line of length 10 with on 3 and off 2 gives dashes from 0 to 3 and from 5 to 8. Fewer
// than two points or a dash length that is not positive gives nothing.
std::vector<std::vector<ExactPoint>> SplitIntoDashes(const std::vector<ExactPoint>& curve, double on, double off)
{
    std::vector<std::vector<ExactPoint>> dashes;
    if (curve.size() < 2)
        return dashes;
    if (!(on > 0.0))
        return dashes;
    double length = 0.0;
    for (std::size_t i = 1; i < curve.size(); ++i)
        length += std::hypot(curve[i].x - curve[i - 1].x, curve[i].y - curve[i - 1].y);
    // No gaps, or too small a period to see: one line.
    if (!(off > 0.0) || !(on + off >= 1.0) || length / (on + off) > kMaxDashes) {
        dashes.push_back(curve);
        return dashes;
    }
    bool drawing = true;
    double remaining = on;
    std::vector<ExactPoint> dash{curve[0]};
    ExactPoint previous = curve[0];
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const ExactPoint next = curve[i];
        double d = std::hypot(next.x - previous.x, next.y - previous.y);
        // The dash or gap ends on this segment, perhaps several times.
        while (remaining <= d) {
            // remaining is above 0 whenever the loop is entered, because on and off both are, so d
            // cannot be 0 here. As each period is at least one unit long, the loop ends after a
            // bounded number of turns.
            const double t = remaining / d;
            const ExactPoint at{previous.x + (next.x - previous.x) * t, previous.y + (next.y - previous.y) * t};
            if (drawing) {
                dash.push_back(at);
                dashes.push_back(std::move(dash));
                dash.clear();
                remaining = off;
            } else {
                dash.assign(1, at);
                remaining = on;
            }
            drawing = !drawing;
            d -= std::hypot(at.x - previous.x, at.y - previous.y);
            previous = at;
        }
        remaining -= d;
        // While drawing, the dash holds at least its starting point, so back() is valid. The
        // comparison avoids a doubled point when a dash begins exactly at a corner.
        if (drawing && (next.x != dash.back().x || next.y != dash.back().y))
            dash.push_back(next);
        previous = next;
    }
    // An unfinished last dash is kept only if it has some length; a dash that would start at the
    // very end of the curve is dropped.
    if (drawing && dash.size() >= 2)
        dashes.push_back(std::move(dash));
    return dashes;
}

std::vector<AxisTick> AxisTicks(const SpectrumPlot& p)
{
    std::vector<AxisTick> ticks;
    if (!p.has_range)
        return ticks;
    const bool second_unit = SpectraPlotParams.horizontal_units == 1;
    // Ticks reach up to 990 meV in the second unit and up to 3900 cm-1 otherwise; a longer axis
    // has no ticks beyond that.
    const int count = second_unit ? 100 : 40;
    for (int t = 1; t <= count; ++t) {
        const double v = second_unit ? (t - 1) * kSecondUnitTick : (t - 1) * 100.0;
        if (v < p.minimum)
            continue;
        // The small allowance keeps a tick that rounding puts just beyond the maximum.
        if (v > p.maximum + 0.1)
            break;
        // The number stored counts steps from wavenumber 0, not from the first visible tick.
        // Choosing labels by its multiples therefore gives round values: every fifth tick means
        // 500, 1000 and so on, wherever the axis begins.
        ticks.push_back({PlotX(p, v), t - 1, FormatString("%d", (t - 1) * (second_unit ? 10 : 100))});
    }
    return ticks;
}

AxisLabelSpan LabelSpan(const AxisTick& tick, int width)
{
    // Half the width is rounded up so that the span is not narrower than the text: a width of 7
    // takes 4 units on either side.
    const int half = (std::max(0, width) + 1) / 2;
    return {tick.number, tick.x - half, tick.x + half};
}

// Finds the smallest stride at which neighbouring labels keep the gap. The spans must come in
// order from left to right. For labels 40 wide on ticks 30 apart and a gap of 10, stride 1
// overlaps, while stride 2 leaves 60 - 40 = 20 and is taken. Without spans the answer is 1.
int AxisLabelStride(const std::vector<AxisLabelSpan>& spans, int gap)
{
    int largest = 0;
    for (const AxisLabelSpan& span : spans)
        largest = std::max(largest, std::abs(span.number));
    // 1, 2, 5, 10, 20, 50 ...: past the largest number at most one label
    // is left, which always reads.
    for (int decade = 1;; decade *= 10) {
        for (int k : {decade, 2 * decade, 5 * decade}) {
            const AxisLabelSpan* previous = nullptr;
            bool apart = true;
            for (const AxisLabelSpan& span : spans) {
                if (span.number % k != 0)
                    continue;
                if (previous && span.left - previous->right < gap) {
                    apart = false;
                    break;
                }
                previous = &span;
            }
            if (apart || k > largest)
                return k;
        }
    }
}

std::vector<bool> LabelledAxisTicks(const SpectrumPlot& p, const std::vector<AxisTick>& ticks,
                                    const std::vector<int>& widths, int reserved)
{
    std::vector<bool> labelled(ticks.size(), false);
    std::vector<AxisLabelSpan> inside;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const AxisLabelSpan span = LabelSpan(ticks[i], i < widths.size() ? widths[i] : 0);
        // Labels that would run off the picture or into the reserved strip on the right are
        // removed before the stride is chosen, so they cannot force a wider stride on those that
        // remain.
        if (span.left >= 0 && span.right <= p.width - std::max(0, reserved)) {
            inside.push_back(span);
            at.push_back(i);
        }
    }
    const int k = AxisLabelStride(inside, std::max(1, p.font_height));
    // at leads from the position among the kept labels back to the tick's own index, as the result
    // must line up with ticks.
    for (std::size_t j = 0; j < inside.size(); ++j)
        if (inside[j].number % k == 0)
            labelled[at[j]] = true;
    return labelled;
}

std::string AxisUnit() { return SpectraPlotParams.horizontal_units == 1 ? "meV" : "cm-1"; }

AxisLabelSpan AxisUnitSpan(const SpectrumPlot& p, int width)
{
    // As far from the edge as the axis's first tick is from the left edge,
    // where the picture is wide enough, else at the edge itself.
    const int right = std::max(p.width - p.left / 2, std::max(0, width));
    return {0, right - std::max(0, width), right};
}

int AxisLength(const SpectrumPlot& p)
{
    if (!p.has_range)
        return std::max(0, p.width - 2 * p.left);
    // Measured from the rounded number of intervals rather than from the range, so the axis ends
    // where the curves end; the added 1 covers the last dot.
    return Dots(p.intervals * p.step * p.scale + 1.0);
}

int AxisLabelY(const SpectrumPlot& p) { return p.height + p.offset - (p.half_spacing + 10); }

namespace {

// The PED panel's lines as the panel lists them, each at the place the
// plot gives it: the message at the panel's second line, or the maximum at
// its first and a line per group in the group's colour under it.
std::vector<PlotText> PedLines(const SpectrumPlot& p)
{
    std::vector<PlotText> texts;
    if (!p.computed[kPedPanel])
        return texts;
    const int ls = p.line_spacing;
    // One line spacing below the top of the lowest panel, the panel's height being counted up from
    // the bottom.
    const int y0 = p.bottom + ls - Dots(p.panel_height);
    bool any_fcon = false;
    for (int count : ped_curve_fcon_counts)
        any_fcon = any_fcon || count > 0;
    // This must be tested before the changed flag: ComputeSpectrumPlot also sets that flag when no
    // group has force constants, and the user would then be told to calculate again instead of to
    // select some.
    if (!any_fcon) {
        texts.push_back({"No FCONs selected - set in Parameters dialog", y0 + ls, -1, {}});
        return texts;
    }
    if (ped_fcons_changed) {
        texts.push_back({"FCONs changed - must Calculate again", y0 + ls, -1, {}});
        return texts;
    }
    if (!PanelDrawn(p, kPedPanel))
        return texts;
    const char* format = "Raw-Max=%g";
    switch (SpectraPlotParams.ped_mode) {
    case 1: format = "IR-Max=%g"; break;
    case 2: format = "Raman-Max=%g"; break;
    case 3: format = "NRVS-Max=%g"; break;
    default: break;
    }
    texts.push_back({FormatString(format, p.maxima[kPedPanel]), y0, -1, {}});
    int y = y0;
    for (int g = 0; g < kPedCurves; ++g) {
        const int count = std::min(ped_curve_fcon_counts[g], kMaxPedFcons);
        if (count <= 0)
            continue;
        // Lists the group's force constants as, for example, "(3+7+12)". A group without any is
        // passed over without leaving an empty line, and the colour is the group's own index,
        // while -1 marks a text that belongs to no group.
        std::string text = "(";
        for (int k = 0; k < count; ++k)
            text += FormatString(k == 0 ? "%d" : "+%d", ped_curve_fcons[g][k]);
        text += ")";
        y += ls;
        texts.push_back({text, y, g, {}});
    }
    return texts;
}

// The PED panel's room for its lines, in device units: from below the line
// above it (the base line of the panel above, or the upper axis line and
// its ticks) to its own base line, where its curves are 0, above the lower
// axis line, its ticks and its numbers.
int PedPanelTop(const SpectrumPlot& p)
{
    // Panel heights are rounded when they are stacked, so the base line above may lie a little
    // lower than the computed panel top; the larger of the two is taken. Panels without room have
    // their base at the bottom and do not count.
    int top = std::max(p.top, p.bottom - Dots(p.panel_height));
    for (int k : {kIrPanel, kRamanPanel, kNrvsPanel, kIxsPanel})
        if (p.counted[k] && p.base[k] < p.bottom)
            top = std::max(top, p.base[k]);
    return top + 1;
}

// The PED lines laid out in rows: each line broken to the room (a group's
// list of force constants between its numbers) and, packed, the lines side
// by side as far as the room goes, half an em apart.
std::vector<std::vector<PlotText>> PedRows(const SpectrumPlot& p, const std::vector<PlotText>& lines,
                                           const TextWidth& width, bool packed)
{
    std::vector<std::vector<PlotText>> rows;
    const int room = TextRoom(p), gap = std::max(1, p.font_height / 2);
    // The width already used in the last row, the only row a packed line may still join.
    int x = 0;
    for (const PlotText& line : lines) {
        const std::vector<std::string> pieces = BreakTextLine(line.text, {}, room, width);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const int w = width ? width(pieces[k]) : 0;
            // Only the first piece of a line may join the row before it; continuation pieces start
            // rows of their own. With room 100, gap 5 and widths 40, 30 and 50, the second text
            // stands at 45 and ends at 75, and the third would end at 130, so it opens a new row.
            if (packed && k == 0 && !rows.empty() && x + gap + w <= room) {
                rows.back().push_back({pieces[k], 0, line.colour, {}, x + gap});
                x += gap + w;
                continue;
            }
            rows.push_back({{pieces[k], 0, line.colour, {}, 0}});
            x = w;
        }
    }
    return rows;
}

// The PED lines placed inside the panel: where the plot gives them when
// they fit there; else from the panel's top; else side by side from there;
// else as many rows as fit (whole is then cleared). A line takes the line
// spacing from its top (device 0) or from a font height above its base
// line (PostScript) down.
std::vector<PlotText> PlacePedTexts(const SpectrumPlot& p, const TextWidth& width, bool& whole)
{
    whole = true;
    const std::vector<PlotText> lines = PedLines(p);
    if (lines.empty())
        return lines;
    const int ls = std::max(1, p.line_spacing);
    // On device 2 a text is placed by its base line, so it reaches a font height above its
    // position, and both the top limit and the row ends are shifted by that much.
    const int above = p.device == 2 ? p.font_height : 0;
    const int top = PedPanelTop(p) + above;
    const auto place = [&](const std::vector<std::vector<PlotText>>& rows, int first, std::size_t count) {
        std::vector<PlotText> placed;
        for (std::size_t r = 0; r < count; ++r)
            for (PlotText text : rows[r]) {
                text.y = first + static_cast<int>(r) * ls;
                placed.push_back(text);
            }
        return placed;
    };
    // The rows from first that end above the base line.
    const auto fitting = [&](const std::vector<std::vector<PlotText>>& rows, int first) {
        // Counts rows while their lower edges stay within the panel. From 100 with spacing 20 and
        // bottom 165 the rows end at 120, 140 and 160, so three fit and a fourth does not.
        std::size_t count = 0;
        while (count < rows.size() && first - above + static_cast<int>(count + 1) * ls <= p.bottom)
            ++count;
        return count;
    };
    const std::vector<std::vector<PlotText>> one_each = PedRows(p, lines, width, false);
    const int given = lines.front().y;
    // The place the plot gives is preferred, but only if it is not above the panel's top and all
    // rows fit from there; otherwise the layouts are tried in order of growing density.
    if (given >= top && fitting(one_each, given) == one_each.size())
        return place(one_each, given, one_each.size());
    if (fitting(one_each, top) == one_each.size())
        return place(one_each, top, one_each.size());
    // Packing needs measured widths. Without a width function the unpacked rows are used again,
    // and those that do not fit are dropped.
    const std::vector<std::vector<PlotText>> packed = width ? PedRows(p, lines, width, true) : one_each;
    const std::size_t count = fitting(packed, top);
    whole = count == packed.size();
    return place(packed, top, count);
}

} // namespace

std::vector<PlotText> PedTexts(const SpectrumPlot& p, const TextWidth& width)
{
    bool whole = true;
    return PlacePedTexts(p, width, whole);
}

bool PedTextsFit(const SpectrumPlot& p, const TextWidth& width)
{
    bool whole = true;
    // Runs the full placement and keeps just the flag, so the answer cannot differ from what
    // PedTexts would draw.
    PlacePedTexts(p, width, whole);
    return whole;
}

namespace {

// The maximum a legend states: 0 for a curve too small to draw, whose
// maximum is rounding noise.
double ShownMaximum(const SpectrumPlot& p, int panel) { return p.empty[panel] ? 0.0 : p.maxima[panel]; }

} // namespace

std::vector<PlotText> LegendTexts(const SpectrumPlot& p, const std::function<std::string(int)>& species_label)
{
    std::vector<PlotText> texts;
    const SpectraPlotSettings& s = SpectraPlotParams;
    int y = p.offset + p.half_spacing + (p.device == 2 ? p.line_spacing / 2 : 0);
    // Each text added moves down by one line spacing, and SetTextSize has reserved the same number
    // of lines above the panels. A new legend line therefore needs its room added there too.
    auto add = [&](const std::string& text) {
        texts.push_back({text, y, -1, FieldBreaks(text)});
        y += p.line_spacing;
    };
    if (s.print_title)
        add(model_title);
    if (!s.print_species)
        return texts;
    if (ir_curve != 0) {
        std::string species = "AV.", component = "AV.";
        if (ir_curve != 1) {
            component = ComponentText(kIrComponentLabels, 3, ir_curve_component);
            species = SpeciesText(species_label, ir_curve_species);
        }
        if (!p.computed[kIrPanel])
            species = component = "NONE";
        add(FormatString("IR: Species: %s  Component: %s  Width: %5.1f Max-int: %10.4e Min-trans: %6.3f",
                         species.c_str(), component.c_str(), s.ir_line_width, ShownMaximum(p, kIrPanel),
                         s.ir_min_transmission));
    }
    if (raman_curve != 0) {
        std::string species = "AV.", component = "AV.";
        if (raman_curve != 1) {
            component = ComponentText(kRamanComponentLabels, 10, raman_curve_component);
            species = SpeciesText(species_label, raman_curve_species);
            if (raman_curve_species == kRamanNrvsComponent)
                species = component = "NRVS";
        }
        if (!p.computed[kRamanPanel])
            species = component = "NONE";
        add(FormatString("Raman: Species: %s  Component: %s Width: %5.1f Max-int: %10.4e ", species.c_str(),
                         component.c_str(), s.raman_line_width, ShownMaximum(p, kRamanPanel)));
    }
    if (p.counted[kNrvsPanel]) {
        const NrvsSettings& n = NrvsParameters;
        // The clamp keeps the index valid for a selection outside 1 to 4; such a legend quotes the
        // scale of the nearest orientation.
        const NrvsOrientation& o = nrvs_orientations[Config()][std::clamp(nrvs_curve - 1, 0, 3)];
        std::string scale;
        switch (n.normalization) {
        case 0: scale = FormatString("Scale factor (Max to full): %f", o.computed_scale); break;
        case 1: scale = FormatString("Scale factor (Integ. Inten.): %f", o.computed_scale); break;
        case 2: scale = FormatString("Scale factor (Fixed): %f", o.fixed_scale); break;
        default: scale = FormatString("Scale factor: %f", o.computed_scale); break;
        }
        switch (n.line_shape) {
        case 0: add(FormatString("NRVS: Gaussian line width: %g    %s", n.width, scale.c_str())); break;
        case 1: add(FormatString("NRVS: Lorentzian line width: %g    %s", n.width, scale.c_str())); break;
        case 2:
            add(FormatString("NRVS: Voigt line width: %g  Gaussian fraction: %g  %s", n.width, n.gaussian_fraction,
                             scale.c_str()));
            break;
        default: add(FormatString("NRVS: line width: %g    %s", n.width, scale.c_str())); break;
        }
    }
    if (p.counted[kIxsPanel]) {
        const IxsSettings& x = IxsParameters;
        const char* const shapes[] = {"Gaussian", "Lorentzian", "Voigt"};
        const std::string shape = x.line_shape >= 0 && x.line_shape <= 2 ? shapes[x.line_shape] : "";
        // A single width is shown when it is the same at 0 and at 1000 cm-1; otherwise the second
        // is added in brackets.
        std::string width = FormatString("%g", IxsWidthAt0(x));
        if (IxsWidthAt1000(x) != IxsWidthAt0(x))
            width += FormatString(" (%g at 1000 cm-1)", IxsWidthAt1000(x));
        const double two_theta = x.use_indices ? x.computed_two_theta : x.two_theta;
        if (ixs_plot_tables.intensities && ixs_plot_tables.intensities->size() > 1)
            add(FormatString("IXS: %s line width: %s  Q (h k l): %.4g %.4g %.4g  2-theta: %.2f  Max-int: %10.4e",
                             shape.empty() ? "" : shape.c_str(), width.c_str(), x.index_h, x.index_k, x.index_l,
                             two_theta, p.maxima[kIxsPanel]));
        else
            add("IXS: no intensities - Calculate with the IXS spectrum switched on");
    }
    return texts;
}

std::vector<std::string> BreakTextLine(const std::string& text, const std::vector<std::size_t>& breaks, int room,
                                       const TextWidth& width)
{
    // Without a way to measure, or without room, the text stays in one piece. The result is never
    // empty, so FitTexts keeps at least one line for each text.
    if (!width || room <= 0 || width(text) <= room)
        return {text};
    std::vector<std::string> lines;
    FillLines(text, breaks, 0, room, width, lines);
    return lines;
}

int TextRoom(const SpectrumPlot& p) { return p.width - 2 * p.left; }

std::vector<PlotText> FitTexts(const SpectrumPlot& p, const std::vector<PlotText>& texts, const TextWidth& width)
{
    std::vector<PlotText> fitted;
    // Extra lines push all later texts down as well. With a spacing of 61, a second text broken in
    // two has its second half 61 lower, and a third text also moves by 61.
    int shift = 0;
    for (const PlotText& text : texts) {
        const std::vector<std::string> lines = BreakTextLine(text.text, text.breaks, TextRoom(p), width);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            fitted.push_back({lines[k], text.y + shift, text.colour, {}, text.x});
            if (k + 1 < lines.size())
                shift += p.line_spacing;
        }
    }
    return fitted;
}

std::vector<PlotText> FitHeader(SpectrumPlot& p, const std::function<std::string(int)>& species_label,
                                const std::function<TextWidth(double size)>& width_at)
{
    // The smallest text the picture gets, in points.
    constexpr double kSmallestPoints = 4.0;
    constexpr double kStep = 0.9;
    // The lower limit is 4 points, about 16.7 device units at 300 dots per inch. Taking the
    // smaller value means that a text already below the limit is not enlarged.
    const double smallest = std::min(p.text_size, kSmallestPoints * std::max(1.0, p.dots_per_inch) / 72.0);
    double size = p.text_size;
    for (;;) {
        // Each trial starts from a fresh layout, since FitLegend raises p.top by the broken lines;
        // without this reset the lines of earlier trials would add up. The fit comes before the
        // height test because that test must see the raised top.
        SetTextSize(p, size);
        const TextWidth width = width_at ? width_at(size) : TextWidth();
        std::vector<PlotText> fitted = FitLegend(p, species_label, width);
        // Small pictures get a smaller text: the texts above and below
        // leave at least half the height to the panels, no field of the
        // header breaks and the PED texts fit their panel.
        if (size <= smallest || !width_at)
            return fitted;
        if (2 * PanelBoxHeight(p) >= p.height && HeaderFieldsFit(p, LegendTexts(p, species_label), width) &&
            PedTextsFit(p, width))
            return fitted;
        // Shrinks by a tenth per trial, for example 41.7, 37.5, 33.8, and lands exactly on the
        // smallest size, where the loop returns whatever it has. This is what makes the search
        // end.
        size = std::max(smallest, size * kStep);
    }
}

std::vector<PlotText> FitLegend(SpectrumPlot& p, const std::function<std::string(int)>& species_label,
                                const TextWidth& width)
{
    const std::vector<PlotText> legend = LegendTexts(p, species_label);
    std::vector<PlotText> fitted = FitTexts(p, legend, width);
    // The layout reserved one line per legend text, so just the lines gained by breaking are added
    // to the top. Call this once after SetTextSize; a second call would add them again.
    const int more = static_cast<int>(fitted.size()) - static_cast<int>(legend.size());
    if (more > 0) {
        p.top += more * p.line_spacing;
        // The panel height and the base lines were derived from the old top and have to be
        // computed again.
        LayOutPanels(p);
    }
    return fitted;
}

bool HeaderFieldsFit(const SpectrumPlot& p, const std::vector<PlotText>& header, const TextWidth& width)
{
    if (!width)
        return true;
    const int room = TextRoom(p);
    for (const PlotText& line : header) {
        // A line of fields breaks between them; a line without (the
        // title) between its words.
        std::vector<std::size_t> ends = line.breaks;
        if (ends.empty())
            ends = WordBreaks(line.text);
        // The end of the text is added as a last break so that the final field is measured too.
        ends.push_back(line.text.size());
        std::size_t from = 0;
        for (std::size_t end : ends) {
            if (end <= from)
                continue;
            // A piece is measured without its leading blanks, as it would be drawn at the start of
            // a line; the check thus tells whether FillLines would have to split a field.
            const std::string piece = WithoutLeadingBlanks(line.text.substr(from, end - from));
            if (!piece.empty() && width(piece) > room)
                return false;
            from = end;
        }
    }
    return true;
}

bool SpectrumPlotHolds(const SpectrumPlot& p, const std::vector<PlotText>& header, const TextWidth& width)
{
    // Tests the header against the plot as it now stands, so it belongs after the text has been
    // fitted. The framed area must keep at least half of the picture's height.
    if (TextRoom(p) <= 0 || 2 * PanelBoxHeight(p) < p.height || !HeaderFieldsFit(p, header, width))
        return false;
    if (!p.has_range)
        return true;
    // Ticks closer than about a thirtieth of an inch run into a block.
    const std::vector<AxisTick> ticks = AxisTicks(p);
    // At 300 dots per inch the ticks must be 10 units apart; at 72 the rounding up of 2.4 gives 3,
    // which is also the lower limit for coarser devices.
    const int gap = std::max(3, static_cast<int>(std::ceil(p.dots_per_inch / 30.0)));
    for (std::size_t i = 1; i < ticks.size(); ++i)
        if (ticks[i].x - ticks[i - 1].x < gap)
            return false;
    if (!width || ticks.size() < 2)
        return true;
    std::vector<int> widths;
    for (const AxisTick& tick : ticks)
        widths.push_back(width(tick.label));
    const AxisLabelSpan unit = AxisUnitSpan(p, width(AxisUnit()));
    if (unit.left < p.left)
        return false;
    // The strip reserved on the right runs from one font height before the unit to the edge of the
    // picture, so no number touches the unit.
    const std::vector<bool> labelled =
        LabelledAxisTicks(p, ticks, widths, p.width - unit.left + std::max(1, p.font_height));
    // A single number does not tell the scale of an axis, so at least two must remain.
    return std::count(labelled.begin(), labelled.end(), true) >= 2;
}
