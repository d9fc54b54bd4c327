// Error and correlation estimates of a stepping refinement.
#include "calc/refinement_estimates.h"

#include "base/report.h"
#include "calc/stepping_refinement.h"
#include "engine/symmetry_analysis.h"
#include "model/force_constant_vector.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/result_files.h"

#include <cstdio>
#include <vector>

namespace {

// Each direction of an error search takes at most this many steps.
constexpr int kErrorSteps = 200;
// The outer force constant of a correlation takes 2 K + 1 values.
constexpr int kCorrelationHalfWidth = 2;
// With a half width of 2 this gives 5 points. The listing lines in EstimateCorrelations print
// exactly five columns and use index 4 as the last point, so they must change together with the
// width.
constexpr int kCorrelationPoints = 2 * kCorrelationHalfWidth + 1;

template <class... Args>
void Out(const char* format, Args... args)
{
    if (listing_file) std::fprintf(listing_file, format, args...);
}

// Holds only while the descriptors carry the least-squares words. EstimateCorrelations overwrites
// them with 1 = refined, and therefore tests its saved copy instead of calling this.
bool Selected(int k) { return fcon_descriptors[static_cast<std::size_t>(k)].refine == 0; }

bool Frozen(int k)
{
    // A constant beyond the end of the saved flags counts as not frozen.
    return static_cast<std::size_t>(k) < lsq_frozen_flags_saved.size() && lsq_frozen_flags_saved[static_cast<std::size_t>(k)] != 0;
}

// kDone also covers a search that ran into the change limit or used up its steps; kStopped means a
// halt or a failed solution, after which the estimate is abandoned.
enum class SearchEnd { kDone, kStopped };

// Moves force constant k away from v by steps of e (sign -1 downwards, +1
// upwards) until the objective reaches target. error and steps keep 0 and
// kErrorSteps when it does not within the step bound or the change limit.
SearchEnd SearchError(int k, double v, int sign, double e, double final_deviation, double target, double& error,
                      int& steps)
{
    double delta = 0.0;
    double previous = final_deviation;
    for (int n = 0; n < kErrorSteps; ++n) {
        delta += e;
        // Tested before the value is set, so the constant is never solved for beyond the limit.
        if (delta > lsq_change_limit) {
            char text[96];
            std::snprintf(text, sizeof text, " ** Exceeded limit of %6.3f in the force constant\n", lsq_change_limit);
            ShowMessage(text, "Warning");
            Out("%s\n", text);
            return SearchEnd::kDone;
        }
        if (CheckCalculationHalt()) {
            CloseSymmetryScratchFile();
            return SearchEnd::kStopped;
        }
        SetForceConstantValue(k, v + sign * delta);
        double objective = 0.0;
        if (!SolveObjective(objective)) return SearchEnd::kStopped;
        // Example: with e = 0.1, the third step has delta = 0.3; if the objective went from 1.0 to
        // 1.4 and the target is 1.1, the error is 0.2 + 0.1 * 0.1 / 0.4 = 0.225. With a positive
        // final_deviation, previous is still below the target here, so the divisor is positive.
        if (objective >= target) {
            // Where the line between the last two solutions meets the target.
            error = delta - e + e * (target - previous) / (objective - previous);
            steps = n;
            return SearchEnd::kDone;
        }
        previous = objective;
    }
    return SearchEnd::kDone;
}

// The descriptors' words, taken and put back.
std::vector<int> TakeWords()
{
    // One extra element leaves index 0 unused, so the 1-based constant numbers index the copy
    // directly.
    std::vector<int> words(static_cast<std::size_t>(fcon_count) + 1, 0);
    for (int k = 1; k <= fcon_count; ++k) words[static_cast<std::size_t>(k)] = fcon_descriptors[static_cast<std::size_t>(k)].refine;
    return words;
}

void PutWords(const std::vector<int>& words)
{
    for (int k = 1; k <= fcon_count; ++k) fcon_descriptors[static_cast<std::size_t>(k)].refine = words[static_cast<std::size_t>(k)];
}

}  // namespace

bool EstimateErrors(double final_deviation)
{
    // The default is stored in the setting itself, so it stays in force after this call.
    if (lsq_error_relative_change <= 0.0) lsq_error_relative_change = 0.001;
    // For a deviation of 4.0 and a relative change of 0.001 the target is 4.004.
    const double target = (1.0 + lsq_error_relative_change) * final_deviation;
    const double e = WorkingIncrement();
    Out(" Finding changes in fcons to produce %6.3f relative change in average squared deviation\n\n",
        lsq_error_relative_change);
    for (int k = 1; k <= fcon_count; ++k) {
        if (!Selected(k)) continue;
        if (Frozen(k)) {
            Out(" FCON %3d   is not convergent\n", k);
            continue;
        }
        const double v = ForceConstantValue(k);
        double error[2] = {0.0, 0.0};   // downwards, upwards
        int steps[2] = {kErrorSteps, kErrorSteps};
        for (int d = 0; d < 2; ++d) {
            const SearchEnd end = SearchError(k, v, d == 0 ? -1 : 1, e, final_deviation, target, error[d], steps[d]);
            // Put back before the result is examined, so the constant regains its value after a
            // stop too, and the upward search starts from the same state as the downward one.
            SetForceConstantValue(k, v);
            if (end == SearchEnd::kStopped) return false;
        }
        // The step indices are 0-based, hence the + 1. A direction that never reached the target
        // shows an error of 0 and 201 steps, and that 0 also enters the average.
        Out(" FCON %3d value: %10.5f  errors - neg: %10.5f  pos: %10.5f  avg: %10.5f  steps: %d %d\n", k, v, error[0],
            error[1], 0.5 * (error[0] + error[1]), steps[1] + 1, steps[0] + 1);
    }
    return true;
}

bool EstimateCorrelations(double step, double criterion)
{
    if (lsq_correlation_step_factor == 0.0) lsq_correlation_step_factor = 1.0;
    const std::vector<int> words = TakeWords();
    // With step 0.02 and a factor of 2 the outer step is 0.04, and the outer constant runs from vo
    // - 0.08 to vo + 0.08.
    const double outer_step = lsq_correlation_step_factor * step;
    for (int o = 1; o <= fcon_count; ++o) {
        if (words[static_cast<std::size_t>(o)] != 0) continue;
        const double vo = ForceConstantValue(o);
        for (int i = 1; i <= fcon_count; ++i) {
            // Both orders of a pair are run, o against i and later i against o. A frozen constant
            // is not refitted but may still serve as the outer one.
            if (i == o || words[static_cast<std::size_t>(i)] != 0 || Frozen(i)) continue;
            const double vi = ForceConstantValue(i);
            // The search refines i alone.
            for (int k = 1; k <= fcon_count; ++k) fcon_descriptors[static_cast<std::size_t>(k)].refine = k == i ? 1 : 0;
            double outer[kCorrelationPoints], inner[kCorrelationPoints], deviation[kCorrelationPoints];
            SetForceConstantValue(o, vo - kCorrelationHalfWidth * outer_step);
            for (int n = 0; n < kCorrelationPoints; ++n) {
                if (CheckCalculationHalt()) {
                    CloseSymmetryScratchFile();
                    SetForceConstantValue(o, vo);
                    SetForceConstantValue(i, vi);
                    PutWords(words);
                    return false;
                }
                // The first point was set before the loop; each later one adds a step to the
                // current value, so the refit must leave constant o alone.
                if (n > 0) SetForceConstantValue(o, ForceConstantValue(o) + outer_step);
                outer[n] = ForceConstantValue(o);
                const bool refitted = RefineCycle(false, step, criterion, deviation[n]);
                // Read before the next line resets i. The reset makes every refit start from vi
                // instead of from the result at the previous outer value.
                inner[n] = ForceConstantValue(i);
                SetForceConstantValue(i, vi);
                // Constant i is already back at vi here, so only o and the words remain to be
                // restored.
                if (!refitted) {
                    SetForceConstantValue(o, vo);
                    PutWords(words);
                    return true;
                }
            }
            Out(" Changing fcon %3d:           %12.5f %12.5f %12.5f %12.5f %12.5f\n", o, outer[0], outer[1], outer[2],
                outer[3], outer[4]);
            Out(" Causes changes in fcon %3d:  %12.5f %12.5f %12.5f %12.5f %12.5f\n", i, inner[0], inner[1], inner[2],
                inner[3], inner[4]);
            Out("   and changes in deviation:  %12.5f %12.5f %12.5f %12.5f %12.5f\n", deviation[0], deviation[1],
                deviation[2], deviation[3], deviation[4]);
            // The slope is taken between the end points alone: if i goes from 1.04 to 0.96 while o
            // goes from 4.92 to 5.08, the ratio is -0.08 / 0.16 = -0.5.
            Out("   Ratio of change in fcon %3d over change in fcon %3d: %10.5f\n\n", i, o,
                (inner[4] - inner[0]) / (outer[4] - outer[0]));
        }
        SetForceConstantValue(o, vo);
    }
    // Until this point the descriptors mark only the last refitted constant, so each way out of
    // the loops has to put the words back.
    PutWords(words);
    return true;
}
