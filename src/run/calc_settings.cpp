/*
 * Defines the option globals with their start-up values, and two routines over shared tables. One
 * clears the substituted isotope configurations; the other reduces observed NRVS curves to an area
 * and a maximum. The second covers as many configurations as isotope_config_count says, so that
 * must be set first.
 */
#include "run/calc_settings.h"

#include "model/observed_spectra.h"

int symmetry_only = 0;
int show_output_window = 1;
int write_spectrum_plot = 0;
int write_modes_text = 0;
int spectra_plot_enabled = 1;
int atoms_plot_enabled = 1;
int calc_type = 0;
int energy_per_cell = 1;
int displacement_display = 0;
int saved_flag_word = 0;
int frequencies_only = 0;
int conversion_mode = 0;
int mode_sort_order = 0;

int cartesian_force_mode = 0;
std::string cartesian_force_file = "Untitled";
double cartesian_scale_factor = 1.0;
int refine_scale_factor = 0;

double lsq_step_factor = 1.0;
double lsq_end_criterion = 10.0;
int lsq_negative_increment = 0;
double lsq_increment = 0.001;
double lsq_freq_end_criterion = 0.01;
double lsq_nrvs_end_criterion = 0.001;
double saved_nrvs_tolerance = 0.01;
double lsq_freq_deviation_factor = 1.0;
int lsq_use_frequencies = 0;
int lsq_do_errors = 0;
int lsq_do_correlations = 0;
double lsq_correlation_step_factor = 1.0;
double lsq_error_relative_change = 0.005;
double lsq_change_limit = 0.5;
double lsq_nrvs_deviation_factor = 10000.0;
int lsq_refine_target = 0;
double nrvs_point_weight = 2.0;

int isotope_config_count = 1;
int current_isotope_config = 0;
int isotope_configs_defined = 1;
int isotope_calculate[3] = {};
int isotope_substitution_count[3] = {};
int isotope_types[3][kIsotopeSubstitutions] = {};
double isotope_masses[3][kIsotopeSubstitutions] = {};

void ResetSubstitutedIsotopeConfigurations()
{
    // Entry 0, the main configuration, is left alone, and so are isotope_config_count and
    // current_isotope_config.
    for (int c = 1; c < 3; ++c) {
        isotope_calculate[c] = 0;
        isotope_substitution_count[c] = 0;
        for (int k = 0; k < kIsotopeSubstitutions; ++k) {
            isotope_types[c][k] = 0;
            isotope_masses[c][k] = 0.0;
        }
    }
}

CoordinationSettings CoordinationParams;
MeanSquareSettings MeanSquareParams;

void IntegrateObservedSpectra()
{
    constexpr int kNrvs = 2;
    int configs = isotope_config_count;
    // Held to 0..kSpectrumConfigs, so that a count beyond the limit never becomes an index below.
    if (configs < 0) configs = 0;
    if (configs > kSpectrumConfigs) configs = kSpectrumConfigs;
    for (int c = 0; c < configs; ++c) {
        const std::vector<double>& x = observed_abscissae[c][kNrvs];
        for (int curve = 0; curve < kSpectrumCurves; ++curve) {
            const std::vector<double>& y = observed_ordinates[c][kNrvs][curve];
            int points = observed_ordinate_counts[c][kNrvs][curve];
            // The stored count may exceed either vector, and the shortest wins: a count of 100
            // with 80 ordinates and 90 abscissae gives 80 points.
            if (points > static_cast<int>(y.size())) points = static_cast<int>(y.size());
            if (points > static_cast<int>(x.size())) points = static_cast<int>(x.size());
            double area = 0.0, maximum = 0.0;
            for (int k = 1; k < points; ++k) {
                // Each interval has its own width, so the spacing may be uneven: x 0, 1, 3 with y
                // 0, 2, 4 adds 1 and 6, area 7, maximum 4.
                area += (x[k] - x[k - 1]) * (y[k] + y[k - 1]) / 2.0;
                if (y[k] > maximum) maximum = y[k];
            }
            // Stored for an empty curve too, as zeros, so that no earlier result stays behind.
            observed_nrvs_areas[c][curve] = area;
            observed_maxima[c][kNrvs][curve] = maximum;
        }
    }
}
