// Settings of the spectra: the plot (SpectraPlotParams) with the PED curve
// lists and curve selections, the NRVS parameters and orientations, the IXS
// parameters, and the settings of reading observed spectra and of writing
// spectral text files. Kept in the preferences and, where they belong to
// the model, in the data file. The solver and the run state read them,
// so they sit below the calculation; the NRVS numerics are in
// spectra/nrvs_scaling.h.
#pragma once

#include "base/utilities.h"

constexpr int kPedCurves = 4;
constexpr int kMaxPedFcons = 20;   // force-constant numbers per PED curve

struct SpectraPlotSettings {
    double horizontal_scale = 0.0;     // device units per cm-1, set by every plot
    double min_wavenumber = 0.0;       // cm-1
    double max_wavenumber = 1300.0;
    double ir_min_transmission = 1.0;  // 1 plots intensity linearly
    double ir_line_width = 25.0;       // half widths at half height, cm-1
    double raman_line_width = 10.0;
    double ir_max_intensity = 0.0;     // 0 = the largest computed value
    double raman_max_intensity = 0.0;
    double raman_factor_a = 45.0;
    double raman_factor_b = 0.3;
    double drawing_line_width = 0.0;   // inches
    int print_species = 1;
    int print_title = 1;
    int ir_resonance_up = 0;
    int horizontal_units = 0;          // 0 cm-1, 1 meV
    int ped_mode = 0;                  // 0 raw, 1 IR, 2 Raman, 3 NRVS
    int ped_line_width = 6;            // cm-1
    int ped_colours[kPedCurves][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    PlotFont font;
};
extern SpectraPlotSettings SpectraPlotParams;

extern int ped_curve_fcons[kPedCurves][kMaxPedFcons];   // 1-based force-constant numbers
extern int ped_curve_fcon_counts[kPedCurves];
extern int ped_fcons_changed;
extern int show_ped_curves;
// No energy-distribution curves: none selected, switched off, the lists
// to be rebuilt (a new or imported model).
void ClearPedCurves();

// Curve selections of the spectra window.
extern int ir_curve, raman_curve, nrvs_curve, nrvs_curve_index;
extern int ir_curve_component, raman_curve_component;
extern int ir_curve_species, raman_curve_species;
extern int saved_spectra_word;
extern double saved_spectra_value;
extern int print_range;
// The spectra window must be replotted at its next paint.
extern int spectra_redraw;
extern double displacement_scale;

// NRVS spectra.
struct NrvsSettings {
    int line_shape = 0;               // 0 Gaussian, 1 Lorentzian, 2 Voigt
    double width = 6.0;               // half width at half height, cm-1
    double gaussian_fraction = 1.0;
    int normalization = 2;            // 0 maximum, 1 integrated, 2 fixed factor
    int active_atom_type = 26;        // type number mod 100 of the active atoms
    int use_dashes = 1;
    int bars_only = 0;
    double bar_scale = 0.4;
};
extern NrvsSettings NrvsParameters;

extern int saved_nrvs_word;
extern double saved_nrvs_value;
extern double nrvs_normalization_factor;
extern int nrvs_data_flag;
extern int nrvs_enabled;
extern double nrvs_low_frequency;
extern double nrvs_high_frequency;
extern double saved_orientation_angles[2];
extern int observed_read_orientation;
// The observed NRVS energies of the model are on the current energy scale
// (set by every save; files from before it get converted when read).
extern int nrvs_data_scaled;
extern int nrvs_nonstandard_orientation;

// Orientation of one NRVS curve (rows: 0 average, 1 x, 2 y, 3 z).
struct NrvsOrientation {
    double computed_scale = 0.0;
    double fixed_scale = 1.0;
    double theta = 0.0;   // degrees
    double phi = 0.0;
    double sin2_theta = 0.0, cos2_theta = 0.0, sin2_phi = 0.0, cos2_phi = 0.0;
    int refine = 0;
};
extern NrvsOrientation nrvs_orientations[3][4];


// IXS calculation.
struct IxsSettings {
    int use_indices = 0;
    int zone_h = 1, zone_k = 0, zone_l = 0;
    double two_theta = 15.0;
    double k_vector[3] = {0.25, 0.0, 0.0};
    double width_at_0 = 6.0;
    double width_at_1000 = 0.0;
    double tfac = 0.3;
    double wavelength = 0.5701211;
    double temperature = 80.0;
    double base = 50.0;
    int first_multiple = 1;
    int last_multiple = 4;
    double gaussian_fraction = 1.0;
    int line_shape = 0;
    double index_h = 0.0, index_k = 0.0, index_l = 0.0;
    double scale = 0.0;                // 100 / the largest IXS intensity above the base (work value)
    double computed_two_theta = 0.0;   // degrees, the 2-theta of entered indices (work value)
};
extern IxsSettings IxsParameters;

// The half widths at half height (cm-1) of the IXS lines that the settings
// stand for, the one reading of their stored values for the plot, the IXS
// series and the IXS dialog: a width at 0 cm-1 of 0 is the plot's default
// 20; a width at 1000 cm-1 of 1 or less is none of its own, the lines keep
// the width at 0 cm-1. In between the width varies linearly with the
// frequency f (cm-1).
double IxsWidthAt0(const IxsSettings& x);
double IxsWidthAt1000(const IxsSettings& x);
double IxsLineWidth(const IxsSettings& x, double f);

extern int ixs_enabled;
extern int ixs_calculated;

// Reading observed spectra from text files.
struct ObservedReadOptions {
    int ir_resonance_down = 0;
    int units = 0;
    int baseline = 0;
    int column = 2;
    int kind = 0;
    double baseline_value = 0.0;
};
extern ObservedReadOptions ObservedReadSettings;

// Writing spectral text files.
struct SpectralTextOptions {
    int units = 0;
    double interval = 1.0;
    double low_limit = 0.0;
    double high_limit = 500.0;
    int bars = 0;
    int kind = 0;
    int normalized = 0;
    int use_observed = 1;
};
extern SpectralTextOptions SpectralTextSettings;
