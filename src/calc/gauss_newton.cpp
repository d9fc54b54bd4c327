// The Gauss-Newton refinement cycles.
#include "calc/gauss_newton.h"

#include "base/report.h"
#include "base/utilities.h"
#include "calc/refinement_listings.h"
#include "calc/refinement_state.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_analysis.h"
#include "model/force_constant_vector.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

enum class NormalSolution { kSolved, kTooFewObservations, kSingular };

int RefineIndex(int k) { return fcon_descriptors[static_cast<std::size_t>(k)].refine; }

// The normal equations of the cycle's sums: solution[k] for every refined
// force constant k (by number), and the determinant of the scaled matrix.
// At a fixed mode shape the energy of a mode is the sum of force constant
// times derivative and has no constant part: the equations are Sxx s = Sxy,
// without a constant term.
NormalSolution SolveNormalEquations(bool finish, std::vector<double>& solution, double& determinant)
{
    const int r = refined_fcon_count;
    const int n = lsq_energy_observation_count;
    const std::size_t rs = static_cast<std::size_t>(r > 0 ? r : 0);
    solution.assign(static_cast<std::size_t>(fcon_count) + 1, 0.0);
    // Nothing selected: nothing to solve, and nothing moves.
    determinant = 1.0;
    if (r == 0) return NormalSolution::kSolved;
    determinant = 0.0;
    if (lsq_normal_matrix.size() < rs * rs || lsq_normal_rhs.size() < rs)
        return NormalSolution::kTooFewObservations;
    double* sxx = lsq_normal_matrix.data();
    double* sxy = lsq_normal_rhs.data();

    if (n == 1 && r == 1) {
        // One observation fixes one constant: at a fixed mode shape the
        // energy is proportional to it.
        if (!(sxx[0] > 0.0)) return NormalSolution::kSingular;
        for (int k = 1; k <= fcon_count; ++k)
            if (RefineIndex(k) == 1) solution[static_cast<std::size_t>(k)] = sxy[0] / sxx[0];
        determinant = 1.0;
        return NormalSolution::kSolved;
    }
    if (n < r) return NormalSolution::kTooFewObservations;

    // The sums fill the lower triangle; a constant that no matched mode
    // depends on leaves a zero on the diagonal.
    bool flat = false;
    for (std::size_t i = 0; i < rs; ++i) {
        for (std::size_t j = 0; j < i; ++j) sxx[j * rs + i] = sxx[i * rs + j];
        if (!(sxx[i * rs + i] > 0.0)) flat = true;
    }
    if (!ListingOptions.skip_correlations && !finish && listing_file) {
        std::fprintf(listing_file, "\n Correlation Coefficients\n");
        for (std::size_t i = 1; i < rs; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                const double norm = std::sqrt(sxx[i * rs + i] * sxx[j * rs + j]);
                std::fprintf(listing_file, " %6.3f", norm > 0.0 ? sxx[i * rs + j] / norm : 0.0);
            }
            std::fprintf(listing_file, "\n");
        }
    }
    if (flat) return NormalSolution::kSingular;
    const double scale = sxx[0];
    for (std::size_t i = 0; i < rs; ++i) {
        sxy[i] /= scale;
        for (std::size_t j = 0; j < rs; ++j) sxx[i * rs + j] /= scale;
    }
    if (pivot_rows.size() < rs) pivot_rows.resize(rs);
    if (pivot_cols.size() < rs) pivot_cols.resize(rs);
    InvertMatrix(sxx, r, determinant, pivot_rows.data(), pivot_cols.data());
    if (determinant == 0.0) return NormalSolution::kSingular;
    for (int k = 1; k <= fcon_count; ++k) {
        const int a = RefineIndex(k);
        if (a == 0) continue;
        double s = 0.0;
        for (std::size_t b = 0; b < rs; ++b) s += sxx[static_cast<std::size_t>(a - 1) * rs + b] * sxy[b];
        solution[static_cast<std::size_t>(k)] = s;
    }
    return NormalSolution::kSolved;
}

// The refinement stops without a step: the listing and a box say why.
void ReportStop(NormalSolution why)
{
    char text[240];
    if (why == NormalSolution::kTooFewObservations)
        std::snprintf(text, sizeof text,
                      "Least squares stopped: %d matched observed wavenumbers cannot determine %d refined force "
                      "constants - the values of the last good cycle are kept",
                      lsq_energy_observation_count, refined_fcon_count);
    else
        std::snprintf(text, sizeof text,
                      "Least squares stopped: the normal equations are singular (a refined force constant does not "
                      "change the matched modes independently) - the values of the last good cycle are kept");
    if (listing_file) std::fprintf(listing_file, "\n *** %s\n", text);
    ShowMessage(text, "Warning");
}

bool RunCycles()
{
    print_results = 0;
    if (listing_file) {
        std::fprintf(listing_file, "\n------------------------------------\n");
        std::fprintf(listing_file, " Least Squares - Step Factor: %5.2f  End Criterion:%7.2f\n", lsq_step_factor,
                     lsq_end_criterion);
    }
    ListForceConstantValues(false, 0);
    bool finish = false;
    lsq_converged = 0;
    int cycle = 1;
    double current = 0.0, previous = 0.0;
    std::vector<double> solution;
    while (!CheckCalculationHalt()) {
        std::snprintf(progress_line1, sizeof progress_line1, "Least squares cycle %d", cycle);
        ProgressStep();
        if (!SolveSpecies(false)) return false;
        const int n = freq_observation_count;
        current = n > 0 ? freq_sum_sq_deviation / n : 0.0;
        if (!lsq_converged && listing_file)
            std::fprintf(listing_file, "\n -- Cycle %3d -  Av Dev:%8.2f  Av Sq Dev:%9.1f\n", cycle,
                         n > 0 ? freq_sum_deviation / n : 0.0, current);
        if (print_results) {
            ListRankedContributions();
            ListFrequencies();
            return true;
        }
        if (cycle == 1) previous = current;
        double determinant = 0.0;
        const NormalSolution solved = SolveNormalEquations(finish, solution, determinant);
        if (listing_file) std::fprintf(listing_file, "\n Determinant=%12.4e\n", determinant);

        bool step = true;
        if (cycle != 1 && previous - current <= lsq_end_criterion) {
            lsq_converged = 1;
            finish = true;
            print_results = 1;
            if (current >= previous) {
                RevertToLastCycle();
                step = false;
            }
        }
        if (step && solved != NormalSolution::kSolved) {
            // Singular normal equations never move a force constant.
            if (!lsq_converged) {
                ReportStop(solved);
                lsq_converged = 1;
                finish = true;
                print_results = 1;
            }
            step = false;
        }
        if (step) {
            SaveForceConstantValues();
            for (int k = 1; k <= fcon_count; ++k) {
                if (RefineIndex(k) == 0) continue;
                const double value = ForceConstantValue(k);
                SetForceConstantValue(k, value + 2.0 * lsq_step_factor * (solution[static_cast<std::size_t>(k)] - value));
            }
            previous = current;
            ++cycle;
        }
        ListForceConstantValues(true, cycle - 1);
    }
    CloseSymmetryScratchFile();
    return false;
}

}  // namespace

bool GaussNewtonRefinement()
{
    RefinementScope scope;
    if (lsq_end_criterion == 0.0) lsq_end_criterion = 10.0;
    if (lsq_step_factor == 0.0) lsq_step_factor = 1.0;
    const bool ended = RunCycles();
    // A stop the user confirmed where the run could not end at once still
    // ends it: the driver then stores nothing back.
    if (ended && !calculation_halted) scope.Keep();
    return ended;
}
