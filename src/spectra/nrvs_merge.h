// Merging a newly read NRVS curve into the NRVS data of an isotope
// configuration whose frequency grid is already set. Both grids are taken
// as rising evenly from 0 cm-1: when their mean intervals agree the new
// curve simply joins the stored ones, otherwise the user chooses whether
// the new or the old frequencies are kept, and the curves on the other
// grid are resampled by linear interpolation.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Asks how two grids are merged, with the message that describes them:
// 1 use the new frequencies, 2 use the old ones, 0 abort the read; any
// other answer counts as 2.
using InterpolationQuestion = std::function<int(const std::string& message)>;
enum { kMergeAbort = 0, kMergeUseNew = 1, kMergeUseOld = 2 };

// Grids whose mean intervals differ by more than this (in cm-1, over the
// new grid's span) are resampled.
constexpr double kEqualGridTolerance = 0.1;
// Longest grid a merge may build.
constexpr int kMaxMergedPoints = 10000000;

// The mean interval of a grid of n points: going back from its last point
// over the points below 0.01 cm-1, the frequency of the point found divided
// by its index. False when no point after index 0 reaches 0.01 cm-1.
bool MeanGridInterval(const double* grid, int n, double& interval, int& index);

// The result of a resampling walk: point 0 is (0, 0); counted is the number
// of points (point 0 included) that lie on the source grid.
struct ResampledCurve {
    std::vector<double> frequencies;
    std::vector<double> values;
    int counted = 0;
};

// Resamples values (value_count of them, given on the source grid) onto the
// target grid. Both grids are continued beyond their last points by their
// intervals; the walk goes on until both are used up. A target point takes
// the straight line through the source points around it, with the source
// interval as the divisor; tolerance widens the upper end of each source
// segment. The target grid must rise from 0 cm-1 (every point after the
// first above 0, none below the one before). False when the result would
// exceed max_points.
bool ResampleWalk(const double* target, int target_count, double target_interval, const double* source,
                  int source_count, double source_interval, const double* values, int value_count,
                  double tolerance, ResampledCurve& out, int max_points = kMaxMergedPoints);

enum class MergeOutcome { Stored, Aborted, Refused };

// Merges the new curve (frequencies x, intensities y, in cm-1) read from
// file_name into curve of configuration config, whose NRVS frequency count
// is above 0. Equal grids take the new curve without a question; otherwise
// ask decides. Grids that do not rise from 0 cm-1 or have no mean interval
// are refused with a message naming file_name. Stored: the store holds the
// merge (the curve's maximum is the caller's); otherwise it is unchanged.
MergeOutcome MergeNrvsCurve(int config, int curve, const std::vector<double>& x, const std::vector<double>& y,
                            const std::string& file_name, const InterpolationQuestion& ask);
