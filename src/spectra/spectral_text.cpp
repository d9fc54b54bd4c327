#include "spectra/spectral_text.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/observed_spectra.h"
#include "run/calc_settings.h"
#include "run/results.h"
#include "spectra/ixs.h"
#include "spectra/line_shapes.h"
#include "spectra/mode_intensities.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/observed_reader.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectrum_plot.h"
#include "symmetry/cell_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A high limit of 0 stands for the whole usual range.
constexpr double kDefaultHighLimit = 1300.0;
// NRVS factors at or below this give no bar.
constexpr double kSmallestNrvsFactor = 0.0001;
// Observed and calculated maxima that the infrared and Raman tables scale by.
constexpr double kSmallestScaledMaximum = 0.01;
constexpr double kSmallestNormalizedMaximum = 1e-7;

int Config() { return std::clamp(current_isotope_config, 0, kMaxIsotopeConfigs - 1); }

double HighLimit() { return SpectralTextSettings.high_limit == 0.0 ? kDefaultHighLimit : SpectralTextSettings.high_limit; }

// A shown frequency with its unit, for messages.
std::string Shown(double cm)
{
    return SpectralTextSettings.units == 1 ? FormatString("%g meV", cm / cm_per_mev) : FormatString("%g cm-1", cm);
}

// The rows of the frequency grid: low, low + interval, ... each by adding
// the interval to the one before, as many as the nearest whole number of
// intervals between the limits; the high limit ends the last interval.
std::vector<double> GridRows(double low, double interval, double high)
{
    std::vector<double> rows;
    const int n = RoundHalfAway((high - low) / interval);
    double f = low;
    for (int r = 0; r < n; ++r) {
        rows.push_back(f);
        f += interval;
    }
    return rows;
}

// One observed curve: abscissae and the values the table reads.
struct Observed {
    std::vector<double> x, y;
};

Observed ObservedOf(int config, int slot, bool scaled_nrvs)
{
    Observed o;
    const int n = std::min(observed_abscissa_counts[config][slot], static_cast<int>(observed_abscissae[config][slot].size()));
    const std::vector<double>& y = observed_ordinates[config][slot][0];
    const int ny = std::min(observed_ordinate_counts[config][slot][0], static_cast<int>(y.size()));
    for (int i = 0; i < n; ++i) {
        o.x.push_back(observed_abscissae[config][slot][static_cast<std::size_t>(i)]);
        if (scaled_nrvs)
            o.y.push_back(GetScaledObservedNrvs(i));
        else
            o.y.push_back(i < ny ? y[static_cast<std::size_t>(i)] : 0.0);
    }
    return o;
}

// The value of an observed curve at f inside its range: linear between the
// point before and the first point above f; the last point's value at the
// last abscissa.
double Interpolated(const Observed& o, double f)
{
    const std::size_t n = o.x.size();
    for (std::size_t j = 1; j < n; ++j)
        if (o.x[j] > f) {
            const double span = o.x[j] - o.x[j - 1];
            return span != 0.0 ? o.y[j - 1] + (o.y[j] - o.y[j - 1]) * (f - o.x[j - 1]) / span : o.y[j];
        }
    return n ? o.y[n - 1] : 0.0;
}

// A table's rows with their observed values. With the observed frequencies:
// the observed abscissae within the limits. On the grid: the grid rows,
// within the observed range when clip is set and the curve has more than
// one point, with interpolated values (0 without such a curve).
struct Rows {
    std::vector<double> f, observed;
};

Rows RowsOf(const Observed& o, bool use_observed, bool clip)
{
    Rows r;
    const SpectralTextOptions& s = SpectralTextSettings;
    const double low = s.low_limit, high = HighLimit();
    if (use_observed) {
        for (std::size_t i = 0; i < o.x.size(); ++i) {
            if (o.x[i] < low)
                continue;
            if (o.x[i] > high)
                break;
            r.f.push_back(o.x[i]);
            r.observed.push_back(o.y[i]);
        }
        return r;
    }
    const bool curve = o.x.size() > 1;
    for (double f : GridRows(low, s.interval, high)) {
        const bool inside = curve && f >= o.x.front() && f <= o.x.back();
        if (clip && curve && f < o.x.front())
            continue;
        if (clip && curve && f > o.x.back())
            break;
        r.f.push_back(f);
        r.observed.push_back(inside ? Interpolated(o, f) : 0.0);
    }
    return r;
}

// A row within this many half widths of a line's peak holds at least 99 %
// of the line's height (a Lorentzian 99.0 %, a Gaussian 99.3 %).
constexpr double kPeakRowDistance = 0.1;

// Adds a row at the peak of every line of half width that the rows pass
// by (no row within kPeakRowDistance half widths), so that a grid coarser
// than the lines writes each band's own height: lines from low up to the
// high limit, within the observed range when clip is set and the curve has
// more than one point; observed values as on the grid. The rows stay in
// ascending order.
void AddPeakRows(Rows& r, const Observed& o, const std::vector<ModeLine>& lines, double width, bool clip)
{
    width = std::fabs(width);
    if (!(width > 0.0) || !std::isfinite(width))
        return;
    const double low = SpectralTextSettings.low_limit, high = HighLimit();
    const double near = kPeakRowDistance * width;
    const bool curve = o.x.size() > 1;
    for (const ModeLine& line : lines) {
        const double f = line.frequency;
        if (!(f >= low && f < high))
            continue;
        if (clip && curve && (f < o.x.front() || f > o.x.back()))
            continue;
        const auto at = std::lower_bound(r.f.begin(), r.f.end(), f);
        if ((at != r.f.end() && *at - f <= near) || (at != r.f.begin() && f - *(at - 1) <= near))
            continue;
        const std::ptrdiff_t i = at - r.f.begin();
        r.f.insert(r.f.begin() + i, f);
        const bool inside = curve && f >= o.x.front() && f <= o.x.back();
        r.observed.insert(r.observed.begin() + i, inside ? Interpolated(o, f) : 0.0);
    }
}

// A line shape with its half width and Voigt fraction.
struct Shape {
    int shape = kGaussianLine;
    double width = 0.0;
    double gaussian_fraction = 1.0;
};

// Height of a line of intensity at f0 with shape s, at f.
double LineAt(const Shape& s, double f, double f0, double intensity)
{
    if (!(s.width > 0.0))
        return 0.0;
    const bool voigt = s.shape == kVoigtLine;
    double v = 0.0;
    if (s.shape == kLorentzianLine || voigt)
        v += (voigt ? 1.0 - s.gaussian_fraction : 1.0) * intensity * LorentzianLine(f, f0, s.width);
    if (s.shape == kGaussianLine || voigt)
        v += (voigt ? s.gaussian_fraction : 1.0) * intensity * GaussianLine(f, f0, s.width);
    return v;
}

// The intensity of mode (1-based) for the table's kind; false when the
// intensity function skips it.
bool ModeIntensity(int kind, int mode, double& intensity, double& frequency)
{
    int skip = 1;
    intensity = frequency = 0.0;
    switch (kind) {
    case kSpectralInfrared: GetIrIntensity(mode, intensity, frequency, skip); break;
    case kSpectralRaman: compr(mode, intensity, frequency, skip); break;
    case kSpectralNrvs: intensity = GetNrvsIntensity(nrvs_curve_index, mode, frequency, skip); break;
    default: break;
    }
    return skip == 0;
}

int ModeCount(int config) { return std::max(0, mode_counts[config]); }

Shape ShapeOf(int kind)
{
    Shape s;
    switch (kind) {
    case kSpectralInfrared: s.width = SpectraPlotParams.ir_line_width; break;
    case kSpectralRaman: s.width = SpectraPlotParams.raman_line_width; break;
    default:
        s.shape = NrvsParameters.line_shape;
        s.width = NrvsParameters.width;
        s.gaussian_fraction = NrvsParameters.gaussian_fraction;
        break;
    }
    return s;
}

double Largest(const std::vector<double>& values)
{
    double largest = 0.0;
    for (double v : values)
        largest = std::max(largest, v);
    return largest;
}

const char* const kColumnNames[] = {"IR", "RAM", "NRVS"};

std::string CurveTable(int kind)
{
    const SpectralTextOptions& s = SpectralTextSettings;
    const int c = Config();
    const Observed o = ObservedOf(c, kind, kind == kSpectralNrvs);
    Rows rows = RowsOf(o, s.use_observed != 0, true);

    std::vector<ModeLine> lines;
    for (int m = 1; m <= ModeCount(c); ++m) {
        double intensity, frequency;
        if (ModeIntensity(kind, m, intensity, frequency))
            lines.push_back({frequency, intensity});
    }
    const Shape shape = ShapeOf(kind);
    // The observed frequencies are the rows asked for; the grid gets the
    // peaks it would pass by.
    if (!s.use_observed)
        AddPeakRows(rows, o, lines, shape.width, true);
    std::vector<double> calculated(rows.f.size(), 0.0), observed = rows.observed;
    for (std::size_t r = 0; r < rows.f.size(); ++r)
        for (const ModeLine& line : lines)
            calculated[r] += LineAt(shape, rows.f[r], line.frequency, line.height);

    // NRVS tables keep their values, whatever the normalisation.
    if (kind != kSpectralNrvs) {
        const double largest_calculated = Largest(calculated), largest_observed = Largest(observed);
        if (s.normalized == 1) {
            if (std::fabs(largest_calculated) > kSmallestNormalizedMaximum)
                for (double& v : calculated)
                    v /= largest_calculated;
            if (std::fabs(largest_observed) > kSmallestNormalizedMaximum)
                for (double& v : observed)
                    v /= largest_observed;
        } else if (std::fabs(largest_calculated) > kSmallestScaledMaximum &&
                   std::fabs(largest_observed) > kSmallestScaledMaximum) {
            const double factor = largest_observed / largest_calculated;
            for (double& v : calculated)
                v *= factor;
        }
    }

    const bool mev = s.units == 1;
    std::string text = FormatString(" Frq\t  %sclc\t  %sobs\n", kColumnNames[kind], kColumnNames[kind]);
    for (std::size_t r = 0; r < rows.f.size(); ++r) {
        const double f = mev ? rows.f[r] / cm_per_mev : rows.f[r];
        const double k = mev ? cm_per_ev : 1.0;
        text += FormatString(" %12g\t  %12g\t  %12g\n", f, calculated[r] * k, observed[r] * k);
    }
    return text;
}

std::string BarTable(int kind)
{
    const SpectralTextOptions& s = SpectralTextSettings;
    const int c = Config();
    const double low = s.low_limit, high = HighLimit();
    const bool mev = s.units == 1;
    const double fk = mev ? 1.0 / cm_per_mev : 1.0, hk = mev ? cm_per_ev : 1.0;

    // Infrared and Raman heights are relative to the tallest line within
    // the limits, or to the curve the window drew last.
    double reference = 0.0;
    if (kind != kSpectralNrvs) {
        for (int m = 1; m <= ModeCount(c); ++m) {
            double intensity, frequency;
            if (ModeIntensity(kind, m, intensity, frequency) && frequency >= low && frequency <= high)
                reference = std::max(reference, intensity);
        }
        const double drawn = spectra_curve_maxima[kind == kSpectralInfrared ? kIrPanel : kRamanPanel];
        if (drawn > 0.0)
            reference = drawn;
    }

    std::string text = FormatString(" Frq\t  %sbar\n", kColumnNames[kind]);
    text += FormatString(" %g\t %g\t\n", low * fk, 0.0);
    const std::vector<int>& order = mode_order[c];
    const int count = std::min(ModeCount(c), static_cast<int>(order.size()));
    for (int p = count - 1; p >= 0; --p) {
        const int m = order[static_cast<std::size_t>(p)];
        if (m < 1 || static_cast<std::size_t>(m) > mode_frequencies[c].size())
            continue;
        const double f = mode_frequencies[c][static_cast<std::size_t>(m - 1)];
        if (f < low || f > high)
            continue;
        double height = 0.0;
        if (kind == kSpectralNrvs) {
            const std::size_t at = 4 * static_cast<std::size_t>(m - 1) + static_cast<std::size_t>(nrvs_curve_index);
            const double factor = at < nrvs_factors[c].size() ? nrvs_factors[c][at] : 0.0;
            if (factor <= kSmallestNrvsFactor)
                continue;
            height = factor * nrvs_line_norm;
        } else {
            double intensity, frequency;
            if (!ModeIntensity(kind, m, intensity, frequency))
                continue;
            // Without a reference the bars are written flat.
            height = reference != 0.0 ? intensity / reference : 0.0;
        }
        text += FormatString(" %g\t %g\n", f * fk, 0.0);
        text += FormatString(" %g\t %g\n", f * fk, height * hk);
        text += FormatString(" %g\t %g\n", f * fk, 0.0);
    }
    text += FormatString(" %g\t %g\n", high * fk, 0.0);
    return text;
}

std::string PedTable()
{
    const SpectralTextOptions& s = SpectralTextSettings;
    const int c = Config();
    Shape shape;
    switch (SpectraPlotParams.ped_mode) {
    case 1: shape.width = SpectraPlotParams.ir_line_width; break;
    case 2: shape.width = SpectraPlotParams.raman_line_width; break;
    case 3: shape.width = NrvsParameters.width; break;
    default: shape.width = SpectraPlotParams.ped_line_width; break;
    }
    std::vector<ModeLine> lines[kPedCurves];
    for (int g = 0; g < kPedCurves; ++g) {
        if (ped_curve_fcon_counts[g] <= 0)
            continue;
        for (int m = 1; m <= ModeCount(c); ++m) {
            double energy = 0.0, frequency = 0.0;
            int skip = 1;
            GetPedIntensity(m, energy, frequency, g, skip);
            if (!skip)
                lines[g].push_back({frequency, energy});
        }
    }
    const double low = s.low_limit, high = HighLimit();
    const double fk = s.units == 1 ? 1.0 / cm_per_mev : 1.0;
    Rows rows;
    for (long a = 0;; ++a) {
        const double f = low + static_cast<double>(a) * s.interval;
        if (!(f <= high))
            break;
        rows.f.push_back(f);
    }
    rows.observed.assign(rows.f.size(), 0.0);
    for (const std::vector<ModeLine>& group : lines)
        AddPeakRows(rows, Observed{}, group, shape.width, false);
    std::string text = " Frq\t  PED1\t  PED2\t  PED3\t  PED4\n";
    for (const double f : rows.f) {
        double sums[kPedCurves] = {0.0, 0.0, 0.0, 0.0};
        for (int g = 0; g < kPedCurves; ++g)
            for (const ModeLine& line : lines[g])
                sums[g] += LineAt(shape, f, line.frequency, line.height);
        text += FormatString(" %g\t  %g\t  %g\t  %g\t  %g\n", f * fk, sums[0], sums[1], sums[2], sums[3]);
    }
    return text;
}

} // namespace

bool HasObservedCurveFor(int kind)
{
    const int slot = kind == kSpectralPed ? kObservedIxs : kind;
    if (slot < 0 || slot >= kSpectrumKinds)
        return false;
    return observed_ordinate_counts[Config()][slot][0] > 0;
}

bool SpectralTableAllowed(int kind)
{
    const SpectralTextOptions& s = SpectralTextSettings;
    if (kind == kSpectralPed && ped_fcons_changed) {
        ShowWarning("FCONs not specified or changed - must Calculate again");
        return false;
    }
    if (kind == kSpectralNrvs && (nrvs_curve_index < 0 || nrvs_curve_index > 3)) {
        ShowError("No NRVS curve is chosen in the spectra window - choose one, then write the table again");
        return false;
    }
    const bool grid = kind == kSpectralPed || !s.use_observed;
    if (grid && !(s.interval > 0.0)) {
        ShowError("The frequency interval " + Shown(s.interval) + " is not above 0 - no table written");
        return false;
    }
    if (!(HighLimit() > s.low_limit)) {
        ShowError("The high limit " + Shown(HighLimit()) + " is not above the low limit " + Shown(s.low_limit) +
                  " - no table written");
        return false;
    }
    return true;
}

std::string FormatSpectralTable(int kind)
{
    ResetIntensityMessages();
    if (kind == kSpectralPed)
        return PedTable();
    if (kind < kSpectralInfrared || kind > kSpectralNrvs)
        return std::string();
    return SpectralTextSettings.bars ? BarTable(kind) : CurveTable(kind);
}

void CorrectIxsMultiples()
{
    IxsSettings& x = IxsParameters;
    if (x.first_multiple < 1)
        x.first_multiple = 1;
    if (x.last_multiple <= x.first_multiple)
        x.last_multiple = x.first_multiple + 1;
}

std::string IxsMultiplesProblem(int first, int last, int zone_h, int zone_k, int zone_l, double wavelength)
{
    if (first < 1)
        return FormatString("First multiple %d - the IXS series starts at multiple 1 or above", first);
    if (last <= first)
        return FormatString("Last multiple %d is not above the first multiple %d - the IXS series has two multiples "
                            "or more",
                            last, first);
    // The reach follows from the model's cell.
    if (data_state == 0 || !ModelCellProblem().empty() || !(wavelength > 0.0))
        return std::string();
    const double d = InterplanarSpacing(zone_h, zone_k, zone_l);
    if (!std::isfinite(d) || !(d > 0.0) || WavelengthReaches(wavelength, d / last))
        return std::string();
    int reached = 0;
    while (reached < last && WavelengthReaches(wavelength, d / (reached + 1)))
        ++reached;
    const std::string reach =
        reached == 0 ? std::string("no multiple of the zone") : FormatString("multiples of the zone up to %d", reached);
    return FormatString("Last multiple %d: Q = %d %d %d lies beyond the reach of the wavelength %g A, which reaches "
                        "%s - enter a smaller last multiple or a shorter wavelength",
                        last, zone_h * last, zone_k * last, zone_l * last, wavelength, reach.c_str());
}

bool FormatIxsSeriesTable(std::string& text)
{
    text.clear();
    const SpectralTextOptions& s = SpectralTextSettings;
    IxsSettings& x = IxsParameters;
    current_isotope_config = 0;
    const Observed o = ObservedOf(0, kObservedIxs, false);
    const bool observed_column = o.x.size() > 2;
    const Rows rows = RowsOf(o, s.use_observed != 0, false);

    const double saved_h = x.index_h, saved_k = x.index_k, saved_l = x.index_l;
    const int saved_use_indices = x.use_indices;
    x.use_indices = 1;
    Shape shape;
    shape.shape = x.line_shape;
    shape.gaussian_fraction = x.gaussian_fraction;

    std::vector<std::vector<double>> columns;
    std::vector<double> two_thetas;
    std::vector<std::string> names;
    bool made = true;
    for (int n = x.first_multiple; n <= x.last_multiple && made; ++n) {
        x.index_h = x.zone_h * n;
        x.index_k = x.zone_k * n;
        x.index_l = x.zone_l * n;
        // A multiple without its own intensities would repeat the last one's.
        made = ComputeIxsFromModes();
        if (!made)
            break;
        two_thetas.push_back(x.computed_two_theta);
        names.push_back(FormatString("%d_%d_%d\t", x.zone_h * n, x.zone_k * n, x.zone_l * n));
        std::vector<ModeLine> lines;
        const int count = std::min(ModeCount(0), static_cast<int>(mode_order[0].size()));
        for (int p = 1; p <= count; ++p) {
            const int m = mode_order[0][static_cast<std::size_t>(p - 1)];
            if (m < 0 || static_cast<std::size_t>(m) >= ixs_mode_frequencies.size() ||
                static_cast<std::size_t>(p) >= ixs_intensities.size())
                continue;
            const double f0 = ixs_mode_frequencies[static_cast<std::size_t>(m)];
            if (f0 <= x.base)
                continue;
            lines.push_back({f0, ixs_intensities[static_cast<std::size_t>(p)]});
        }
        std::vector<double> column(rows.f.size(), 0.0);
        for (std::size_t r = 0; r < rows.f.size(); ++r)
            for (const ModeLine& line : lines) {
                shape.width = IxsLineWidth(x, line.frequency);
                column[r] += LineAt(shape, rows.f[r], line.frequency, line.height);
            }
        columns.push_back(std::move(column));
    }
    x.index_h = saved_h;
    x.index_k = saved_k;
    x.index_l = saved_l;
    x.use_indices = saved_use_indices;
    if (!made)
        return false;

    if (observed_column)
        columns.insert(columns.begin(), rows.observed);
    text = observed_column ? "2-theta\t obs\t" : "2-theta\t";
    for (double t : two_thetas)
        text += FormatString("%8.2f\t", t);
    text += observed_column ? "\nfreq\t obs\t" : "\nfreq\t";
    for (const std::string& name : names)
        text += name;
    text += "\n";
    std::vector<double> largest;
    for (const std::vector<double>& column : columns)
        largest.push_back(Largest(column));
    for (std::size_t r = 0; r < rows.f.size(); ++r) {
        text += FormatString("%8.2f\t", rows.f[r]);
        for (std::size_t k = 0; k < columns.size(); ++k)
            // A column without a positive value is written as zeros.
            text += FormatString("%8.2f\t", largest[k] > 0.0 ? 100.0 * columns[k][r] / largest[k] : 0.0);
        text += "\n";
    }
    return true;
}

bool WriteSpectralText(const std::string& path, const std::string& text)
{
    return WriteFileWhole(
        path, [&text](FILE* file) { std::fwrite(text.data(), 1, text.size(), file); }, "File open failed: " + path,
        "File write failed: " + path);
}
