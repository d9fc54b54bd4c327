// The calculation and refinement options of the model, the isotope
// configurations, the Cartesian force file, and the settings of the
// coordination and mean-square listings.
#pragma once

#include <string>

// ---- calculation flags ("FLG1" of the data file, Control window) ----
extern int symmetry_only;          // list the symmetry analysis only
extern int show_output_window;     // show the listing in a text window
extern int write_spectrum_plot;
extern int write_modes_text;
extern int spectra_plot_enabled;   // open the spectra window after a run
extern int atoms_plot_enabled;     // open the atoms window after a run
extern int calc_type;              // 0 calculate, 1 refine, 2 refine the Cartesian scale
extern int energy_per_cell;
extern int displacement_display;
extern int saved_flag_word;        // kept for the file layout
extern int frequencies_only;
extern int conversion_mode;        // converting a Cartesian force matrix
// Order of the final mode list: 0 by species, 1 overall (the range within
// which a new mode is sorted in); kept in the preferences.
extern int mode_sort_order;

// ---- Cartesian force matrix ----
extern int cartesian_force_mode;   // 0 none, 1 with bonds located, 2 without
extern std::string cartesian_force_file;   // "Untitled" at start-up
extern double cartesian_scale_factor;
extern int refine_scale_factor;

// ---- least-squares refinement ----
extern double lsq_step_factor;
extern double lsq_end_criterion;
extern int lsq_negative_increment;
extern double lsq_increment;
extern double lsq_freq_end_criterion;
extern double lsq_nrvs_end_criterion;
extern double saved_nrvs_tolerance;
extern double lsq_freq_deviation_factor;
extern int lsq_use_frequencies;
extern int lsq_do_errors;
extern int lsq_do_correlations;
extern double lsq_correlation_step_factor;
extern double lsq_error_relative_change;
extern double lsq_change_limit;
extern double lsq_nrvs_deviation_factor;
// What a refinement on NRVS intensities fits: 0 the isotope configurations
// (the average orientation only), 1 the orientations whose refine flag is
// set (only the main configuration is solved).
extern int lsq_refine_target;
// Factor on every NRVS intensity difference of the residual; the
// refinement set-up sets it (2, or the mean spacing of the observed NRVS
// frequencies).
extern double nrvs_point_weight;

// ---- isotope configurations (index 0 the main one, 1 and 2 substituted) ----
constexpr int kIsotopeSubstitutions = 4;
extern int isotope_config_count;       // 1-3 configurations calculated
extern int current_isotope_config;     // 0-2
extern int isotope_configs_defined;
extern int isotope_calculate[3];
extern int isotope_substitution_count[3];
extern int isotope_types[3][kIsotopeSubstitutions];      // substituted type numbers
extern double isotope_masses[3][kIsotopeSubstitutions];  // their masses
// Configurations 1 and 2: not calculated, no substitutions.
void ResetSubstitutedIsotopeConfigurations();

// ---- coordination listing ----
struct CoordinationSettings {
    int do_angles = 1;
    int which_atoms = 1;
    int use_radii = 1;
    double central_ligand_limit = 3.2;   // Angstrom
    double ligand_ligand_limit = 3.2;
    double angle_distance_limit = 1.8;
    double radii_factor = 1.3;
};
extern CoordinationSettings CoordinationParams;

// ---- mean-square amplitudes ----
struct MeanSquareSettings {
    int atom = 1;
    double temperature = 0.0;     // K
    double min_frequency = 5.0;   // cm-1
    double max_distance = 5.0;    // Angstrom
};
extern MeanSquareSettings MeanSquareParams;

// Trapezoid areas and maxima of the observed NRVS curves of every
// calculated isotope configuration (observed_nrvs_areas, observed_maxima).
void IntegrateObservedSpectra();
