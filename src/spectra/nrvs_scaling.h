// The NRVS numerics: the area norm of the NRVS line, the projection factors
// of the measurement orientations, the calculated NRVS spectrum at the
// observed frequencies with the scale that maps each observed curve onto
// it, and the weighted squared residual that the refinement minimises. The
// NRVS settings are in spectra/settings/spectra_params.h, the line shapes
// in spectra/line_shapes.h. Everything works on current_isotope_config;
// orientations are 0 the average, 1 x, 2 y, 3 z.
#pragma once

#include <vector>

// Per orientation the sum of the NRVS factors of all modes of the
// configuration solved last: the solver clears and adds to it.
extern double nrvs_factor_sums[4];

// The residual of a refinement on NRVS intensities (the solver clears it
// before a solve, AccumulateNrvsResidual adds to it): weighted squared
// deviations and observation counts, in total and per configuration and
// orientation.
extern double nrvs_sq_deviation_total;
extern int nrvs_observation_count;
extern double nrvs_sq_deviation_by_component[3][4];
extern int nrvs_observation_count_by_component[3][4];

// 1 / (area of one NRVS line of unit height x nrvs_active_atom_count):
// an NRVS factor times it is the height of a line whose area is the factor
// per active atom. 0 when the model has no NRVS-active atom.
extern double nrvs_line_norm;
// The user has been told that the model has no NRVS-active atom (cleared
// again once a model has one).
extern bool nrvs_no_active_atom_reported;

// One row of the calculated and observed NRVS spectrum at an observed
// frequency. The observed values are unscaled.
struct NrvsScratchRow {
    double calculated[4] = {};
    double observed[4] = {};
    double abscissa = 0.0;   // cm-1
    int point = 0;           // index of the observed frequency
};
// The rows of the last BroadenNrvsSpectrum (nrvs_scratch_count of them).
extern std::vector<NrvsScratchRow> nrvs_scratch;
extern int nrvs_scratch_count;

// sin^2 and cos^2 of theta and phi of the x, y and z rows of the current
// isotope configuration; sets nrvs_nonstandard_orientation when a row is
// more than 0.002 degrees away from its axis.
void UpdateOrientationFactors();

// nrvs_line_norm from the line shape, width and Gaussian fraction of
// NrvsParameters and nrvs_active_atom_count; an unknown line shape leaves
// it. Without an NRVS-active atom (or without a positive line area) the
// norm is 0; with NRVS on the user is told once.
void UpdateNrvsLineNorm();

// Peak height of the line of mode (1-based) in orientation: its NRVS factor
// times nrvs_line_norm, negative heights 0. frequency gets the mode's
// frequency; skip is 1 when NRVS is off (frequency then not written), when
// the frequency is at most 1 cm-1 or when the mode has no results.
double GetNrvsIntensity(int orientation, int mode, double& frequency, int& skip);

// The calculated spectrum of every mode at each observed NRVS frequency of
// the window nrvs_low_frequency .. nrvs_high_frequency (points below the
// window are passed over, the first point above it ends the scan), beside
// the observed values, into nrvs_scratch; then, under normalisation 0 and
// 1, the computed scale of each orientation.
void BroadenNrvsSpectrum();

// Adds the weighted squared deviations of the rows of the last
// BroadenNrvsSpectrum to the residual: orientation 0 only when refining on
// isotopes (lsq_refine_target 0), the orientations whose refine flag is set
// when refining on orientations; only observed points of the curve count.
void AccumulateNrvsResidual();

// The scale that multiplies the observed curve of orientation in the
// current configuration: the fixed scale under normalisation 2, else the
// computed one.
double NrvsObservedScale(int orientation);

// nrvs_scratch with room for the observed NRVS frequencies of the current
// configuration + 20 rows; FreeNrvsScratch releases it.
void AllocNrvsScratch();
void FreeNrvsScratch();

// Observed point of the orientation shown (nrvs_curve_index) times its
// scale; 0 when the orientation has no curve or no such point.
double GetScaledObservedNrvs(int point);

// The larger of a and b (b when they are equal).
double MaxDouble(double a, double b);
