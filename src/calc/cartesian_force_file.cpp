// The Cartesian force file and the refinement of its scale factor.
#include "calc/cartesian_force_file.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "calc/plain_calculation.h"
#include "calc/refinement.h"
#include "calc/refinement_listings.h"
#include "calc/symmetry_pass.h"
#include "engine/internal_coordinates.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_analysis.h"
#include "engine/symmetry_coordinates.h"
#include "platform/system_reason.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"

#include <cblas.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The search of the scale factor: steps of 1 %, ended when a step lowers
// the average squared deviation by less than this.
constexpr double kScaleStep = 0.01;
constexpr double kScaleEndCriterion = 0.1;

std::size_t PackedCount()
{
    const std::size_t m = static_cast<std::size_t>(cartesian_coordinate_count > 0 ? cartesian_coordinate_count : 0);
    return m * (m + 1) / 2;
}

// Multiplies every element of the matrix by g.
void ScaleForceMatrix(double g)
{
    const std::size_t p = std::min(PackedCount(), cartesian_force_matrix.size());
    if (p > 0) cblas_dscal(static_cast<blasint>(p), g, cartesian_force_matrix.data(), 1);
}

double AverageSquaredDeviation()
{
    return freq_observation_count > 0 ? freq_sum_sq_deviation / freq_observation_count : 0.0;
}

// " ** <stage> -  Frequencies - ..." with the deviations of the last solution.
void ListDeviations(const char* stage)
{
    if (!listing_file || freq_observation_count < 1) return;
    const double n = freq_observation_count;
    std::fprintf(listing_file, "\n ** %s -  Frequencies - Av Dev: %8.2f  Av Sq Dev: %9.1f  Total Sq. Dev: %g\n", stage,
                 freq_sum_deviation / n, freq_sum_sq_deviation / n, freq_sum_sq_deviation);
}

}  // namespace

bool ReadCartesianForceFile()
{
    const std::string path = cartesian_force_file;
    if (!CheckPathLength(path, "Cartesian force file")) return false;
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowMessage(path.empty() ? std::string("Cartesian force file open failed")
                                 : WithSystemReason("Cartesian force file open failed: " + path, errno),
                    "Error");
        return false;
    }
    FileCloser closer(file);
    cartesian_coordinate_count = 3 * primary_atom_count;
    const std::size_t p = PackedCount();
    // The matrix is read whole before the one in use changes.
    LargeDoubleArray matrix;
    try {
        matrix = cartesian_force_matrix;
        if (matrix.size() < p) matrix.resize(p, 0.0);
    } catch (const std::exception&) {
        ShowMessage("Not enough memory for the calculation arrays", "Error");
        return false;
    }
    const double factor = refine_scale_factor ? 1.0 : cartesian_scale_factor;
    // Line ends count as blanks; each word is one number.
    FileWords words(file);
    for (std::size_t k = 0; k < p; ++k) {
        double value = 0.0;
        const std::string problem =
            !words.Next() ? "the file ends after " + std::to_string(k) + " of the " + std::to_string(p) + " numbers"
                          : RealFieldProblem(words.word(), words.field(), value);
        if (!problem.empty()) {
            ShowMessage("Error reading Cartesian force file - line " + std::to_string(words.line()) + " of " + path +
                            ": " + problem,
                        "Error");
            return false;
        }
        matrix[k] = value * factor;
    }
    cartesian_force_matrix.swap(matrix);
    return true;
}

bool RefineCartesianScale()
{
    print_results = 1;
    if (CheckCalculationHalt()) return false;
    if (!CheckIsotopeMasses()) return false;
    // The frame of the plain calculation: result headers, symmetry analysis,
    // the solver's work arrays. (The scale-factor run locates no bonds.)
    WriteResultHeaders({}, atom_centroid);
    current_mode = 0;
    if (!RunSymmetryAnalysisPass()) return false;
    if (!AllocateSolverWorkOrReport()) return false;
    lsq_converged = 0;
    const int printing = calc_type != 0 ? 0 : 1;
    print_results = printing;

    FILE* const list = listing_file;
    if (list) {
        std::fprintf(list, "\n------------------------------------\n");
        std::fprintf(list, "\n Least Squares for Cartesian scale factor - Step: %8.4f  End Criterion:%9.4f\n", kScaleStep,
                     kScaleEndCriterion);
    }
    if (!ReadCartesianForceFile()) return false;

    if (!SolveSpecies(false)) {
        if (!calculation_halted) ShowMessage("Bad calculation at start of least squares", "error");
        return false;
    }
    // The ratio step needs observed wavenumbers matched to calculated ones
    // that are not zero.
    if (freq_observation_count < 1 || !(freq_ratio_sum > 0.0)) {
        ShowMessage("No observed wavenumber matches a calculated one - cannot derive the scale factor", "Warning");
        calculation_refused = true;
        return false;
    }
    ListDeviations("Start");

    // Wavenumbers go with the square root of the matrix: the mean ratio of
    // observed to calculated, squared.
    const double ratio = freq_ratio_sum / freq_observation_count;
    double factor = ratio * ratio;
    ScaleForceMatrix(factor);
    if (!SolveSpecies(false)) return false;
    double current = AverageSquaredDeviation();
    ListDeviations("Ratio correction");

    // Then steps up while the deviation falls, else down; a step that raised
    // it is taken back.
    int cycle = 0;
    double last = current;
    const double steps[2] = {1.0 + kScaleStep, 1.0 - kScaleStep};
    for (int direction = 0; direction < 2; ++direction) {
        const double g = steps[direction];
        const double start = current;
        for (;;) {
            if (CheckCalculationHalt()) return false;
            ++cycle;
            factor *= g;
            ScaleForceMatrix(g);
            if (!SolveSpecies(false)) return false;
            last = AverageSquaredDeviation();
            if (current - last < kScaleEndCriterion) break;
            current = last;
        }
        if (last > current) {
            factor /= g;
            ScaleForceMatrix(1.0 / g);
        }
        if (direction == 0 && start > last) break;
    }

    char text[96];
    std::snprintf(text, sizeof text, "Final - Cycle %3d", cycle);
    ListDeviations(text);
    if (list) {
        std::fprintf(list, "\n");
        std::fprintf(list, "\n ** Factor to multiply Cartesian forces:  %9.4f\n", factor);
    }
    std::snprintf(text, sizeof text, "Derived scale factor is %9.4f - keep this?", factor);
    if (AskQuestion(text, "", wxOK | wxCANCEL) == wxOK) cartesian_scale_factor = factor;

    // The listing and the result files get the results of the final matrix.
    if (printing == 0) {
        print_results = 1;
        if (!SolveSpecies(false)) return false;
    }
    ListFrequencies();
    return true;
}
