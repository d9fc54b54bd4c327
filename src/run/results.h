// Per-calculation work and result arrays (freed at the start of every run
// and whenever the model is replaced). A run allocates them after the atoms
// are generated; the solver fills them; the result windows read them while
// results_valid is set.
#pragma once

#include "platform/large_pages.h"

#include <cstdint>
#include <vector>

constexpr int kMaxIsotopeConfigs = 3;

// ---- sizes --------------------------------------------------------------------------
extern int max_modes;               // 3N + 3
extern int cartesian_matrix_size;   // max_modes (max_modes + 1) / 2 + 1

// ---- force-constant work (fcon_count entries, or its square) ----------------------
extern std::vector<double> fcon_species_energy;
extern std::vector<double> fcon_mode_derivatives;
extern std::vector<double> lsq_normal_rhs;
extern std::vector<double> lsq_normal_matrix;

// ---- per mode ---------------------------------------------------------------------------
extern std::vector<double> mode_displacements;        // 3N
extern LargeDoubleArray cartesian_force_matrix;       // packed lower triangle
extern std::vector<double> work_vector;
extern std::vector<int> mode_species;
extern std::vector<char> mode_species_labels;         // 6 characters per mode
extern std::vector<double> mode_observed_frequencies[kMaxIsotopeConfigs];
extern std::vector<double> mode_frequencies[kMaxIsotopeConfigs];
extern std::vector<double> ir_intensities[kMaxIsotopeConfigs];
extern std::vector<double> raman_intensities[kMaxIsotopeConfigs];
extern std::vector<double> depolarization_ratios[kMaxIsotopeConfigs];
// The depolarisation ratio of a mode without a Raman tensor (all zero,
// Raman inactive, skipped or not calculated), where the ratio is undefined.
constexpr double kNoDepolarizationRatio = 0.0;
extern std::vector<int> mode_order[kMaxIsotopeConfigs];
extern std::vector<double> ped_group_energies[kMaxIsotopeConfigs];   // 4 per mode
extern std::vector<double> raman_tensors[kMaxIsotopeConfigs];        // 6 per mode
extern std::vector<double> dipole_derivatives[kMaxIsotopeConfigs];   // 3 per mode
extern std::vector<double> nrvs_factors[kMaxIsotopeConfigs];         // 4 per mode
extern int mode_counts[kMaxIsotopeConfigs];                          // modes registered
extern std::vector<std::vector<double>> isotope_mode_displacements;  // per mode, 3N
// For each mode of configuration 2 or 3 (vector c): the 0-based index of the
// closest mode of the first configuration. Each configuration keeps its own
// matches, so that all of them can be listed after the last was solved.
extern std::vector<int> isotope_mode_match[kMaxIsotopeConfigs];
extern int isotope_arrays_allocated;
extern std::vector<int> pivot_rows;
extern std::vector<int> pivot_cols;
// The eigenvectors of the species being solved (the solver sizes it).
extern std::vector<double> square_work_matrix;
extern std::vector<double> f_block, g_block, species_frequencies;

// ---- modes file and structure view -----------------------------------------------------
// File offset of every mode record of the modes file; the solver allocates it
// (not in symmetry-only or frequencies-only runs).
extern std::vector<std::int64_t> mode_record_positions;
// dx, dy, dz, length per generated atom of the selected mode.
extern std::vector<double> mode_vectors;
extern int selected_mode;

// Distinct atom-type numbers of the input atoms, in order of first occurrence.
extern std::vector<int> distinct_type_numbers;
inline int distinct_type_count() { return static_cast<int>(distinct_type_numbers.size()); }

// Allocates the per-mode arrays for n primary atoms (max_modes = 3n + 3).
// False when memory is exhausted (nothing usable is then allocated).
bool AllocateModeArrays(int n);

// What the Cartesian displacement of primary atom atom (1-based) is divided
// by when a mode is scaled: by displacement_display 0 its mass, 1 the square
// root of its mass, 2 one. The atom type's real mass is used, not a value
// truncated to a whole number, so a light mass below 1 amu divides as it is;
// a run refuses masses that are not positive before any mode is scaled.
double DisplacementDivisor(int atom);
// The same under the displacement choice display (0, 1 or 2).
double DisplacementDivisor(int atom, int display);

// For type >= 0: some input atom has this type number. For type < 0: some
// input atom's type number mod 100 equals -type. Valid after a run filled
// distinct_type_numbers.
bool IsTypeNumberInRange(int type);
