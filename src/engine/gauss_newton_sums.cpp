// Gauss-Newton sums of one mode.
#include "engine/gauss_newton_sums.h"

#include "base/physical_constants.h"
#include "engine/secular_equation.h"
#include "engine/species_blocks.h"
#include "model/force_constant_vector.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Adds one observed mode to the sums of the force constant fit. The observed wavenumber becomes a
// target energy, the share of the constants that are not refined is taken off it, and the products
// with the refined ones go into the shared lsq sums. The derivatives in fcon_mode_derivatives are
// halved in place, so they must be computed afresh before each call.
constexpr double kEnergyRatioTolerance = 0.05;

int RefineIndex(int k)
{
    return k >= 1 && k < static_cast<int>(fcon_descriptors.size()) ? fcon_descriptors[static_cast<std::size_t>(k)].refine
                                                                   : 0;
}

}  // namespace

void AddGaussNewtonSums(double observed)
{
    const double sc2 = displacement_scale * displacement_scale;
    const double q = mode_quantum_energy;
    if (!(q > 0.0) || !(sc2 > 0.0)) return;
    double e = observed * kQuantumEnergy;
    // Brings a value per 100 atoms to the whole cell: with 20 primary atoms the factor is 0.2.
    if (!energy_per_cell) e = e * primary_atom_count / 100.0;
    const double ratio = mode_potential_energy / sc2 / q;
    if (std::fabs(ratio - 1.0) >= kEnergyRatioTolerance && !print_results && listing_file)
        std::fprintf(listing_file, "\n *** CALCULATED ENERGY RATIO = %8.3f\n", ratio);
    double t = e * ratio;

    const int count = std::min(fcon_count, static_cast<int>(fcon_mode_derivatives.size()));
    const int r = refined_fcon_count;
    double* d = fcon_mode_derivatives.data();
    // The refined constants of this run: (number - 1, index - 1).
    static std::vector<std::pair<int, int>> refined;
    // Static only to reuse its memory from mode to mode, so it must be emptied on each call.
    refined.clear();
    const bool all_refined = r == fcon_count;
    for (int k = 1; k <= count; ++k) {
        d[k - 1] *= 0.5;
        const int g = RefineIndex(k);
        if (g >= 1 && g <= r) refined.emplace_back(k - 1, g - 1);
        else if (!all_refined) t -= ForceConstantValue(k) * d[k - 1] / sc2;
    }
    ++lsq_energy_observation_count;
    const std::size_t stride = static_cast<std::size_t>(r);
    if (lsq_normal_rhs.size() < stride ||
        lsq_normal_matrix.size() < stride * stride)
        return;
    // Indices rise with the force-constant number: the lower triangle.
    for (std::size_t a = 0; a < refined.size(); ++a) {
        const double dh = d[refined[a].first];
        const std::size_t g = static_cast<std::size_t>(refined[a].second);
        // The derivatives carry sc2 while t does not, hence the division by sc2 above and the
        // factor here. Both matrix factors carry it already.
        lsq_normal_rhs[g] += dh * t * sc2;
        for (std::size_t b = 0; b <= a; ++b)
            lsq_normal_matrix[g * stride + static_cast<std::size_t>(refined[b].second)] += dh * d[refined[b].first];
    }
}
