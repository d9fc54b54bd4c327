/*
 * Adds a newly read NRVS curve to the stored ones, which share one frequency grid per
 * configuration. MergeNrvsCurve checks both grids and compares their mean intervals; equal grids
 * let the curve in as read, otherwise the caller's question decides whether the stored curves move
 * to the new grid or the new curve to the old one. ResampleWalk does that move by linear
 * interpolation and continues the grid until both curves are covered. Resampling is finished
 * before anything is stored, so a merge that grows too long leaves the stored data as they were.
 */
#include "spectra/nrvs_merge.h"

#include "base/report.h"
#include "base/utilities.h"
#include "model/observed_spectra.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNrvs = 2;
// Grid points below this (cm-1) do not count for the mean interval.
constexpr double kSmallestGridFrequency = 0.01;
// Upper end of a segment widened when the new curve goes onto the old grid.
constexpr double kOldGridTolerance = 0.001;

// Every point finite, every point after the first above 0 and none below
// the one before: the walks rely on it to find each target point.
bool RisesFromZero(const double* grid, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(grid[i]))
            return false;
        // Equal neighbours pass, and the first point need only be finite.
        if (i > 0 && (grid[i] <= 0.0 || grid[i] < grid[i - 1]))
            return false;
    }
    return true;
}

// A curve may hold fewer values than its grid has points; the missing ones count as 0.
double ValueAt(const double* values, int count, int i) { return i >= 0 && i < count ? values[i] : 0.0; }

MergeOutcome Refuse(const std::string& text)
{
    ShowError(text);
    return MergeOutcome::Refused;
}

// Shows the failure itself, so callers only return Refused.
bool Allocate(int config, int curve, int points, bool with_frequencies)
{
    if (AllocObservedSpectrum(config, kNrvs, curve, points, with_frequencies))
        return true;
    ShowError("New allocation for observed spectrum failed");
    return false;
}

} // namespace

// Divides the last frequency that counts by its index, taking the grid to start at 0: for 0, 0.5,
// 1.0, 1.5 the index is 3 and the interval 0.5. Points of almost 0 at the end are passed over. On
// false, with no such point after the first, interval and index are left alone.
bool MeanGridInterval(const double* grid, int n, double& interval, int& index)
{
    int k = n - 1;
    while (k > 0 && grid[k] < kSmallestGridFrequency)
        --k;
    if (k <= 0)
        return false;
    index = k;
    interval = grid[k] / k;
    return true;
}

// Steps through both grids at once, d being the next target point and g the upper end of the
// source segment from lo to hi. Target 0, 1, 2 and source 0, 1.5, 3 with values 0, 3, 6 give
// frequencies 0, 1, 2, 3, 4 and values 0, 2, 4, 6, 0. The last point lies past the source and only
// ends the walk, so counted is 4.
bool ResampleWalk(const double* target, int target_count, double target_interval, const double* source,
                  int source_count, double source_interval, const double* values, int value_count,
                  double tolerance, ResampledCurve& out, int max_points)
{
    out.frequencies.assign(1, 0.0);
    out.values.assign(1, 0.0);
    out.counted = 1;
    // Written as a negated comparison so that an interval that is not a number is refused too.
    if (target_count < 2 || source_count < 2 || !(target_interval > 0.0) || !(source_interval > 0.0))
        return false;
    const int target_last = target_count - 1, source_last = source_count - 1;
    int d = 1, g = 1;
    double lo = 0.0, hi = source[1], previous = target[0];
    for (;;) {
        if (d > target_last && g > source_last)
            return true;
        // Bounds the walk on both sides, the target points made and the source segments continued
        // past its end.
        if (d >= max_points || g - source_count >= max_points)
            return false;
        // Past its last point the target goes on in steps of its mean interval, so a longer source
        // curve is not cut off.
        const double t = d <= target_last ? target[d] : previous + target_interval;
        // The segment excludes its lower end and includes its upper one, so a point on a border
        // belongs to the segment below. The tolerance keeps a point just above hi there too: with
        // 0.001, 100.0005 still belongs to a segment ending at 100, which at the end of the source
        // keeps it from becoming 0.
        while (!(lo < t && t <= hi + tolerance)) {
            ++g;
            lo = hi;
            hi = g <= source_last ? source[g] : hi + source_interval;
            // A segment that no longer moves on (the interval lost beside
            // the frequency) would never reach t.
            if (g - source_count >= max_points || (g > source_last && !(hi > lo)))
                return false;
        }
        double v = 0.0;
        if (g <= source_last) {
            const double below = ValueAt(values, value_count, g - 1);
            // In the example above t = 2 lies in the segment from 1.5 to 3: 3 + (6 - 3) * 0.5 /
            // 1.5 = 4.
            v = below + (ValueAt(values, value_count, g) - below) * (t - lo) / source_interval;
            ++out.counted;
        }
        out.frequencies.push_back(t);
        out.values.push_back(v);
        previous = t;
        ++d;
    }
}

MergeOutcome MergeNrvsCurve(int config, int curve, const std::vector<double>& x, const std::vector<double>& y,
                            const std::string& file_name, const InterpolationQuestion& ask)
{
    // Arguments out of range and lists of unequal length are refused without a message.
    if (config < 0 || config >= kSpectrumConfigs || curve < 0 || curve >= kSpectrumCurves || x.size() != y.size())
        return MergeOutcome::Refused;
    const std::vector<double>& stored = observed_abscissae[config][kNrvs];
    const int old_count = std::min(observed_abscissa_counts[config][kNrvs], static_cast<int>(stored.size()));
    // A copy, because the stored frequencies may be reallocated and overwritten below while the
    // old grid is still needed.
    const std::vector<double> a(stored.begin(), stored.begin() + old_count);
    const int n = static_cast<int>(x.size());

    double new_interval = 0.0, old_interval = 0.0;
    int new_index = 0, old_index = 0;
    if (!RisesFromZero(x.data(), n))
        return Refuse("The NRVS frequencies of " + file_name +
                      " do not rise from 0 cm-1 - they cannot be merged with the stored NRVS data");
    if (!MeanGridInterval(x.data(), n, new_interval, new_index))
        return Refuse(file_name +
                      " has no NRVS frequency of 0.01 cm-1 or more after its first point - it cannot be merged "
                      "with the stored NRVS data");
    if (!RisesFromZero(a.data(), old_count) || !MeanGridInterval(a.data(), old_count, old_interval, old_index))
        return Refuse("The stored NRVS frequencies do not rise evenly from 0 cm-1 - " + file_name +
                      " cannot be merged with them");

    // The drift built up by the last counted new point, not the difference of one step: intervals
    // of 0.50 and 0.49 at index 200 are 2 cm-1 apart. It is negative when the new interval is the
    // larger.
    const double deviation = (old_interval - new_interval) * new_index;
    if (std::fabs(deviation) <= kEqualGridTolerance) {
        // The same grid: the new curve joins the stored ones; a longer grid
        // replaces the stored frequencies.
        if (n > old_count) {
            if (!Allocate(config, curve, n + 20, true))
                return MergeOutcome::Refused;
            std::copy(x.begin(), x.end(), observed_abscissae[config][kNrvs].begin());
            observed_abscissa_counts[config][kNrvs] = n;
        } else if (!Allocate(config, curve, std::max(n + 20, old_count), false)) {
            return MergeOutcome::Refused;
        }
        std::copy(y.begin(), y.end(), observed_ordinates[config][kNrvs][curve].begin());
        observed_ordinate_counts[config][kNrvs][curve] = n;
        CoverObservedFrequencies(config, kNrvs);
        return MergeOutcome::Stored;
    }

    const std::string message = FormatString(
        "Frequency intervals for the new data differ from the old ones by %5.2f cm-1 at the maximum [new] "
        "frequency of %8.2f cm-1.\n\nOld interval: %8.5f cm-1 -  New interval: %8.5f cm-1\n\nSpectra values "
        "will have to be interpolated - do you want to use the new or old frequencies?",
        deviation, x[static_cast<std::size_t>(new_index)], old_interval, new_interval);
    // Without a question function the merge is aborted. An answer other than abort or new takes
    // the old grid.
    const int answer = ask ? ask(message) : kMergeAbort;
    if (answer == kMergeAbort)
        return MergeOutcome::Aborted;
    const std::string too_long = FormatString("Merging %s with the stored NRVS data needs more than %d points - "
                                              "reading aborted",
                                              file_name.c_str(), kMaxMergedPoints);

    if (answer == kMergeUseNew) {
        // The other curves go onto the new grid (continued as far as they
        // reach); the new curve is stored as read.
        std::vector<std::pair<int, ResampledCurve>> others;
        // Results are only collected here; storing starts once every other curve has been
        // resampled.
        for (int j = 0; j < kSpectrumCurves; ++j) {
            if (j == curve || observed_ordinate_counts[config][kNrvs][j] <= 0)
                continue;
            const std::vector<double>& values = observed_ordinates[config][kNrvs][j];
            ResampledCurve resampled;
            if (!ResampleWalk(x.data(), n, new_interval, a.data(), old_count, old_interval, values.data(),
                              static_cast<int>(values.size()), 0.0, resampled))
                return Refuse(too_long);
            others.emplace_back(j, std::move(resampled));
        }
        std::vector<double> frequencies = x;
        int frequency_count = n;
        if (!others.empty()) {
            // The walk's length depends on the two grids and not on the values, so the frequencies
            // of the first curve serve for them all. The walk writes 0 as first point, hence the
            // return to x[0].
            frequencies = others.front().second.frequencies;
            frequencies[0] = x[0];
        }
        const int length = static_cast<int>(frequencies.size());
        for (auto& [j, resampled] : others) {
            // Always a fresh array, so that nothing of the old grid stays
            // behind the resampled points.
            if (!Allocate(config, j, length + 20, false))
                return MergeOutcome::Refused;
            std::copy(resampled.values.begin(), resampled.values.end(), observed_ordinates[config][kNrvs][j].begin());
            observed_ordinate_counts[config][kNrvs][j] = resampled.counted;
            // The grid counts as far as the longest curve reaches, without the closing point that
            // lies past the source.
            frequency_count = std::max(frequency_count, resampled.counted);
        }
        if (!Allocate(config, curve, length + 20, true))
            return MergeOutcome::Refused;
        std::copy(frequencies.begin(), frequencies.end(), observed_abscissae[config][kNrvs].begin());
        std::copy(y.begin(), y.end(), observed_ordinates[config][kNrvs][curve].begin());
        observed_ordinate_counts[config][kNrvs][curve] = n;
        observed_abscissa_counts[config][kNrvs] = frequency_count;
    } else {
        // The new curve goes onto the old grid; the other curves stay.
        ResampledCurve resampled;
        if (!ResampleWalk(a.data(), old_count, old_interval, x.data(), n, new_interval, y.data(), n,
                          kOldGridTolerance, resampled))
            return Refuse(too_long);
        const int length = static_cast<int>(resampled.frequencies.size());
        // The frequencies are allocated too, since a new curve that reaches further lengthens the
        // old grid.
        if (!Allocate(config, curve, length + 20, true))
            return MergeOutcome::Refused;
        std::copy(resampled.frequencies.begin(), resampled.frequencies.end(),
                  observed_abscissae[config][kNrvs].begin());
        std::copy(resampled.values.begin(), resampled.values.end(), observed_ordinates[config][kNrvs][curve].begin());
        observed_ordinate_counts[config][kNrvs][curve] = resampled.counted;
        // The old count is the lower limit, so a short new curve does not cut the grid of the
        // stored ones.
        observed_abscissa_counts[config][kNrvs] = std::max(old_count, resampled.counted);
    }
    CoverObservedFrequencies(config, kNrvs);
    return MergeOutcome::Stored;
}
