// The stepping refinement: the driver and the search.
#include "calc/stepping_refinement.h"

#include "base/report.h"
#include "calc/plain_calculation.h"
#include "calc/refinement.h"
#include "calc/refinement_estimates.h"
#include "calc/refinement_listings.h"
#include "calc/refinement_state.h"
#include "calc/symmetry_pass.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_analysis.h"
#include "model/force_constant_vector.h"
#include "model/observed_spectra.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/result_files.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

std::vector<int> lsq_frozen_flags;
std::vector<int> lsq_frozen_flags_saved;

namespace {

constexpr int kNrvsKind = 2;   // the NRVS spectra among the observed kinds
// A rise of the objective up to this counts as none.
constexpr double kRiseTolerance = 1e-7;
// Abscissae below this are no frequency (the padding of a short file).
constexpr double kSmallestAbscissa = 0.01;
constexpr const char* kEndOfCycleLines = "\n---------------------------------------------\n\n";

template <class... Args>
void Out(const char* format, Args... args)
{
    if (listing_file) std::fprintf(listing_file, format, args...);
}

// The average squared deviation of the matched observed wavenumbers of the
// last solution (0 without a match).
double FrequencyTerm()
{
    return freq_observation_count > 0 ? freq_sum_sq_deviation / freq_observation_count : 0.0;
}

bool NrvsFit() { return calc_type == 3; }

int RefineIndex(int k) { return fcon_descriptors[static_cast<std::size_t>(k)].refine; }

// The fraction by which value fell from start (0 when start is 0: nothing
// was left to fall).
double Fraction(double start, double value) { return start != 0.0 ? (start - value) / start : 0.0; }

// The objective of a solution with its two terms as they were solved.
struct Fit {
    double objective = 0.0;
    double frequency = 0.0;   // before weighting
    double nrvs = 0.0;
};

// A solution of the current values; false when it failed.
bool SolveFit(Fit& fit)
{
    if (!SolveObjective(fit.objective)) return false;
    fit.frequency = FrequencyTerm();
    fit.nrvs = nrvs_sq_deviation_total;
    return true;
}

void ListCycleZero(const Fit& fit)
{
    if (!NrvsFit()) {
        Out(" --- Cycle %3d - Frequencies - Av Sq Dev: %g\n", 0, fit.frequency);
    } else if (lsq_use_frequencies) {
        Out(" --- Cycle %3d - Frequencies - Av Sq Dev: %g\n\n", 0, fit.frequency);
        Out(" --- Cycle %3d - NRVS Intensities - Av Sq Dev: %g  Total - Av Sq Dev: %g\n", 0, fit.nrvs, fit.objective);
    } else {
        Out(" --- Cycle %3d - NRVS Intensities - Av Sq Dev: %g\n", 0, fit.nrvs);
    }
    Out(kEndOfCycleLines);
}

// The deviations of the values the cycle kept (its last trial may have been
// taken back).
void ListCycle(int cycle, const Fit& best, double fraction)
{
    if (!NrvsFit()) {
        Out(" --- Cycle %3d - Frequencies - Av Sq Dev: %g  Fract. change: %g\n\n", cycle, best.frequency, fraction);
    } else if (lsq_use_frequencies) {
        Out(" --- Cycle %3d - Frequencies - Av Sq Dev: %g\n\n", cycle, best.frequency);
        Out(" --- Cycle %3d - NRVS Intensities - Av Sq Dev: %g  Total - Av Sq Dev: %g  Fract. change: %g\n\n", cycle,
            best.nrvs, best.objective, fraction);
    } else {
        Out(" --- Cycle %3d - NRVS Intensities - Av Sq Dev: %g  Fract. change: %g\n\n", cycle, best.nrvs, fraction);
    }
}

// The Cancel button of the progress window, seen between two force
// constants. True when the user confirms that the search is to stop.
bool CancelConfirmed()
{
    if (ProgressStep()) return false;
    return AskQuestion("Cancel button pressed - stop least-squares now?", "", wxYES_NO) == wxYES;
}

enum class StepResult { kDone, kHalted, kFailed };

// Moves force constant k in steps of s (direction 1) or -s (direction 2)
// while the objective does not rise; best is the objective of the current
// values and follows the accepted steps. A force constant that reaches the
// change limit goes back to value_at_start (objective start) and is frozen.
StepResult StepOneDirection(int k, int direction, double s, int cycle, double value_at_start, const Fit& start,
                            Fit& best, double& fraction)
{
    const double move = direction == 1 ? s : -s;
    double last = ForceConstantValue(k);
    double total = 0.0;
    for (;;) {
        if (!(std::fabs(total) < lsq_change_limit + s)) {
            const bool upwards = (direction == 1) == (s > 0.0);
            Out(" *** Cycle %3d - No convergence for fcon %3d - last value: %10.5f  Reset to %10.5f\n"
                "                 Try a value %s than the last value. This fcon will not be refined further\n\n",
                cycle, k, last, value_at_start, upwards ? "more" : "less");
            SetForceConstantValue(k, value_at_start);
            lsq_frozen_flags[static_cast<std::size_t>(k)] = 1;
            fcon_descriptors[static_cast<std::size_t>(k)].refine = 0;
            best = start;
            return StepResult::kDone;
        }
        if (CheckCalculationHalt()) {
            CloseSymmetryScratchFile();
            return StepResult::kHalted;
        }
        total += s;
        SetForceConstantValue(k, ForceConstantValue(k) + move);
        Fit trial;
        if (!SolveFit(trial)) return StepResult::kFailed;
        fraction = Fraction(best.objective, trial.objective);
        if (trial.objective - best.objective > kRiseTolerance) {
            SetForceConstantValue(k, last);
            return StepResult::kDone;
        }
        best = trial;
        last = ForceConstantValue(k);
    }
}

// The spacing by which every NRVS residual is weighted: from the observed
// abscissae of the configuration fitted. False (the user told) when there
// are none, or no frequency after the first to form a spacing with.
bool SetNrvsPointWeight()
{
    nrvs_point_weight = 2.0;
    if (!NrvsFit()) return true;
    const int config = std::clamp(current_isotope_config, 0, kSpectrumConfigs - 1);
    const std::vector<double>& x = observed_abscissae[config][kNrvsKind];
    const int n = std::min(observed_abscissa_counts[config][kNrvsKind], static_cast<int>(x.size()));
    if (n < 1) {
        ShowMessage("No observed frequencies for average or orientations", "Message");
        calculation_refused = true;
        return false;
    }
    int j = n - 1;
    while (j >= 1 && !(x[static_cast<std::size_t>(j)] >= kSmallestAbscissa)) --j;
    const double weight = j >= 1 ? (x[static_cast<std::size_t>(j - 1)] - x[0]) / j : 0.0;
    if (!(weight > 0.0)) {
        ShowMessage("The observed NRVS frequencies give no spacing to weigh the intensity deviations with - "
                    "cannot do least-squares",
                    "Warning");
        calculation_refused = true;
        return false;
    }
    nrvs_point_weight = weight;
    return true;
}

void ListHeader(double increment)
{
    Out("\n------------------------------------\n\n");
    Out(" Least Squares - fcon increment: %8.4f  Limit for fcon change:%7.3f\n\n Factor for squared intensity "
        "deviations: %7.2f  Factor for squared frequency deviations: %7.2f\n\n",
        increment, lsq_change_limit, lsq_nrvs_deviation_factor, lsq_freq_deviation_factor);
    if (!NrvsFit()) return;
    Out(" NRVS frequency limits (cm-1) - low: %8.1f;   high: %8.1f;\n\n", nrvs_low_frequency, nrvs_high_frequency);
    if (lsq_refine_target != 1) return;
    static const char* const names[4] = {" Average", "  x", "  y", "  z"};
    const int config = std::clamp(current_isotope_config, 0, kSpectrumConfigs - 1);
    std::string line = " Using orientations:  ";
    for (int k = 0; k < 4; ++k)
        if (nrvs_orientations[config][k].refine != 0 && observed_ordinate_counts[0][kNrvsKind][k] > 0)
            line += names[k];
    Out("%s\n\n", line.c_str());
}

// The NRVS work rows of a type-3 run, for the time of the run.
struct NrvsScratchScope {
    NrvsScratchScope()
    {
        if (NrvsFit()) AllocNrvsScratch();
    }
    ~NrvsScratchScope() { FreeNrvsScratch(); }
    NrvsScratchScope(const NrvsScratchScope&) = delete;
    NrvsScratchScope& operator=(const NrvsScratchScope&) = delete;
};

// The estimates after the search. False when the run is to end (a halt, or
// a failure the user has been told of).
bool RunEstimates(double step, double criterion, double final_deviation)
{
    if (!(lsq_do_errors || (lsq_do_correlations && refined_fcon_count > 1))) return true;
    lsq_frozen_flags_saved = lsq_frozen_flags;
    Out("\n------------------------------------\n\n Doing errors/correlations\n\n");
    print_results = 0;
    // The trial solutions of the estimates need no per-mode results.
    lsq_converged = 0;
    if (lsq_do_errors) {
        SetProgressLine3("Now doing errors");
        if (!EstimateErrors(final_deviation)) return false;
    }
    if (lsq_do_correlations && refined_fcon_count > 1) {
        SetProgressLine3("Now doing correlations");
        Out("\n Correlations - outer variable steps are %5.2f times the increment\n\n", lsq_correlation_step_factor);
        EstimateCorrelations(step, criterion);
        // A halt inside a refit closed the scratch file: the run ends here.
        if (calculation_halted) return false;
    }
    // The results of the refined values again, without listing, with every
    // per-mode result for the closing listings.
    lsq_converged = 1;
    bool solved;
    if (NrvsFit()) {
        calc_type = 0;
        solved = SolveSpecies(true);
        calc_type = 3;
    } else {
        solved = SolveSpecies(false);
    }
    Out("\n");
    std::vector<int>().swap(lsq_frozen_flags_saved);
    return solved;
}

bool RunSearch(RefinementScope& scope)
{
    const double increment = WorkingIncrement();
    const double configured = NrvsFit() ? lsq_nrvs_end_criterion : lsq_freq_end_criterion;
    const double criterion = configured > 0.0 ? configured : 0.1;

    if (!WriteSolverHeaders()) return false;
    current_mode = 0;
    if (!RunSymmetryAnalysisPass() || !AllocateSolverWorkOrReport()) return false;

    const double step = lsq_negative_increment ? -increment : increment;
    print_results = 0;
    ListHeader(increment);
    ListForceConstantValues(false, 0);

    NrvsScratchScope nrvs_rows;
    double final_deviation = 0.0;
    if (!RefineCycle(true, step, criterion, final_deviation)) return false;
    scope.RestoreSelection();
    if (!RunEstimates(step, criterion, final_deviation)) return false;
    ListRankedContributions();
    ListFrequencies();
    return true;
}

}  // namespace

double WorkingIncrement()
{
    if (lsq_increment <= 0.0) return 0.001;
    if (lsq_increment > 0.5) return 0.1;
    return lsq_increment;
}

bool SolveObjective(double& objective)
{
    if (!SolveSpecies(NrvsFit())) return false;
    objective = NrvsFit() ? nrvs_sq_deviation_total + (lsq_use_frequencies ? lsq_freq_deviation_factor * FrequencyTerm() : 0.0)
                          : FrequencyTerm();
    return true;
}

bool RefineCycle(bool print, double step, double criterion, double& final_deviation)
{
    lsq_converged = 0;
    int cycle = 1;
    double fraction = -999.9;
    Fit best;
    if (!SolveFit(best)) return false;
    double previous = best.objective;
    if (print) ListCycleZero(best);

    bool cancelled = false;
    while (!lsq_converged) {
        std::snprintf(progress_line1, sizeof progress_line1, "Least squares cycle %d", cycle);
        ProgressStep();
        SaveForceConstantValues();
        for (int k = 1; k <= fcon_count && !cancelled; ++k) {
            if (RefineIndex(k) == 0) continue;
            std::snprintf(progress_line2, sizeof progress_line2, "Refining FCON %d", k);
            if (CancelConfirmed()) {
                cancelled = true;
                lsq_converged = 1;
                break;
            }
            const Fit start = best;
            const double value_at_start = ForceConstantValue(k);
            for (int direction = 1; direction <= 2; ++direction) {
                const StepResult r = StepOneDirection(k, direction, step, cycle, value_at_start, start, best, fraction);
                if (r != StepResult::kDone) return false;
                // A first direction that lowered the objective has found the way.
                if (best.objective < start.objective) break;
            }
        }
        if (!cancelled) {
            fraction = Fraction(previous, best.objective);
            lsq_converged = fraction <= criterion ? 1 : 0;
        }
        if (print) ListCycle(cycle, best, fraction);
        if (lsq_converged) {
            if (print) print_results = 1;
            if (previous < best.objective) RevertToLastCycle();
            if (print) ListForceConstantValues(true, cycle);
            // Without print the final pass lists nothing and needs no
            // per-mode results: it is solved as a trial.
            if (!print) lsq_converged = 0;
            Fit final_pass;
            const bool solved = SolveFit(final_pass);
            lsq_converged = 1;
            if (!solved) return false;
        }
        previous = best.objective;
        if (print && !lsq_converged) ListForceConstantValues(true, cycle);
        ++cycle;
    }
    final_deviation = best.objective;
    return !cancelled;
}

bool RefineForceConstants()
{
    UpdateOrientationFactors();
    UpdateNrvsLineNorm();
    IntegrateObservedSpectra();
    if (lsq_change_limit <= 0.0) lsq_change_limit = 0.5;
    if (!SetNrvsPointWeight()) return false;
    lsq_frozen_flags.assign(static_cast<std::size_t>(fcon_count > 0 ? fcon_count : 0) + 1, 0);
    print_results = 1;

    bool ended;
    {
        // Whatever ends the run early leaves every force constant and
        // specification as before it.
        RefinementScope scope;
        ended = RunSearch(scope);
        if (ended && !calculation_halted) scope.Keep();
    }
    std::vector<int>().swap(lsq_frozen_flags);
    std::vector<int>().swap(lsq_frozen_flags_saved);
    return ended && !calculation_halted;
}
