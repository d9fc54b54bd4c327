// Per-calculation work and result arrays.
#include "run/results.h"

#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "spectra/settings/spectra_params.h"

#include <algorithm>
#include <cmath>
#include <new>

// Holds the work and result arrays of a run as globals, so the solver and the result windows share
// one set. AllocateModeArrays gives them zero-filled room for the atom count; the configuration
// count and the PED and NRVS switches must be set before it, since they decide which arrays get
// room. DisplacementDivisor and IsTypeNumberInRange are lookups over the generated atoms, the atom
// types and distinct_type_numbers.
int max_modes = 0;
int cartesian_matrix_size = 0;
std::vector<double> fcon_species_energy;
std::vector<double> fcon_mode_derivatives;
std::vector<double> lsq_normal_rhs;
std::vector<double> lsq_normal_matrix;
std::vector<double> mode_displacements;
LargeDoubleArray cartesian_force_matrix;
std::vector<double> work_vector;
std::vector<int> mode_species;
std::vector<char> mode_species_labels;
std::vector<double> mode_observed_frequencies[kMaxIsotopeConfigs];
std::vector<double> mode_frequencies[kMaxIsotopeConfigs];
std::vector<double> ir_intensities[kMaxIsotopeConfigs];
std::vector<double> raman_intensities[kMaxIsotopeConfigs];
std::vector<double> depolarization_ratios[kMaxIsotopeConfigs];
std::vector<int> mode_order[kMaxIsotopeConfigs];
std::vector<double> ped_group_energies[kMaxIsotopeConfigs];
std::vector<double> raman_tensors[kMaxIsotopeConfigs];
std::vector<double> dipole_derivatives[kMaxIsotopeConfigs];
std::vector<double> nrvs_factors[kMaxIsotopeConfigs];
int mode_counts[kMaxIsotopeConfigs] = {0, 0, 0};
std::vector<std::vector<double>> isotope_mode_displacements;
std::vector<int> isotope_mode_match[kMaxIsotopeConfigs];
int isotope_arrays_allocated = 0;
std::vector<int> pivot_rows;
std::vector<int> pivot_cols;
std::vector<double> square_work_matrix;
std::vector<double> f_block, g_block, species_frequencies;
std::vector<std::int64_t> mode_record_positions;
std::vector<double> mode_vectors;
int selected_mode = 1;
std::vector<int> distinct_type_numbers;

bool AllocateModeArrays(int n)
{
    try {
        max_modes = 3 * n + 3;
        const size_t m = static_cast<size_t>(max_modes);
        mode_displacements.assign(static_cast<size_t>(3 * n), 0.0);
        // A packed triangle of m rows takes m (m + 1) / 2 places, plus one spare. For n = 2,
        // max_modes is 9 and the size is 9 * 10 / 2 + 1 = 46.
        cartesian_matrix_size = max_modes * (max_modes + 1) / 2 + 1;
        cartesian_force_matrix.assign(static_cast<size_t>(cartesian_matrix_size), 0.0);
        work_vector.assign(m, 0.0);
        mode_species.assign(m, 0);
        mode_species_labels.assign(6 * m, '\0');
        // The second bound keeps c inside the fixed arrays of three whatever the configuration
        // count says.
        for (int c = 0; c < isotope_config_count && c < kMaxIsotopeConfigs; ++c) {
            mode_observed_frequencies[c].assign(m, 0.0);
            mode_frequencies[c].assign(m, 0.0);
            ir_intensities[c].assign(m, 0.0);
            raman_intensities[c].assign(m, 0.0);
            depolarization_ratios[c].assign(m, 0.0);
            mode_order[c].assign(m, 0);
            // With the switch off the vector keeps the size it had, so test the size before
            // indexing it.
            if (show_ped_curves) ped_group_energies[c].assign(4 * m, 0.0);
            raman_tensors[c].assign(6 * m, 0.0);
            dipole_derivatives[c].assign(3 * m, 0.0);
            if (nrvs_enabled) nrvs_factors[c].assign(4 * m, 0.0);
        }
        // Room for the isotope matching whenever there is more than one
        // configuration, so that no later step finds it missing.
        if (isotope_config_count > 1) {
            isotope_mode_displacements.assign(m, std::vector<double>(static_cast<size_t>(3 * n), 0.0));
            // Starts at 1 because configuration 0 is the reference the others are matched to.
            for (int c = 1; c < kMaxIsotopeConfigs; ++c) isotope_mode_match[c].assign(m, 0);
            // Set after both assignments, so a failed allocation does not raise the flag.
            isotope_arrays_allocated = 1;
        }
        pivot_rows.assign(m, 0);
        pivot_cols.assign(m, 0);
        // Sized by the solver for what each species needs.
        square_work_matrix.clear();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

double DisplacementDivisor(int atom) { return DisplacementDivisor(atom, displacement_display); }

double DisplacementDivisor(int atom, int display)
{
    // Atom numbers and type indices are 1-based; one outside its table gives 1, which leaves the
    // displacement unscaled.
    if (atom < 1 || atom > primary_atom_count) return 1.0;
    const int index = genat[atom - 1].type_index;
    if (index < 1 || index > atom_type_count) return 1.0;
    const double mass = atom_types[index - 1].mass;
    // The negated test also catches a NaN mass, which mass <= 0.0 would let through.
    if (!(mass > 0.0)) return 1.0;   // refused before any run gets here
    switch (display) {
    case 0: return mass;
    case 1: return std::sqrt(mass);
    default: return 1.0;
    }
}

bool IsTypeNumberInRange(int type)
{
    if (type >= 0)
        return std::find(distinct_type_numbers.begin(), distinct_type_numbers.end(), type) !=
               distinct_type_numbers.end();
    // A negative type stands for a whole family by its last two digits: -6 matches 6, 106 and 206.
    // Values of -100 and below match nothing, as the remainder stays under 100.
    for (int e : distinct_type_numbers)
        if (e % 100 == -type) return true;
    return false;
}
