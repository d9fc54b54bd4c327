// The intensity of one mode as the spectra window's selections ask for it
// (spectra/settings/spectra_params.h): infrared (ir_curve and its species
// and component), Raman (raman_curve and its species and component code)
// and the energy distribution of a PED group, weighted by ped_mode. The
// plotter and the spectral text files take every mode through them. All
// read the results of current_isotope_config; mode is 1-based. A caller
// adds nothing for a mode whose skip is 1: a mode outside the selected
// species, one with a frequency of 1 cm-1 or less, one without results.
#pragma once

// Raman component codes of raman_curve_component: 1 xx, 2 yy, 3 zz, 4 xy,
// 5 xz, 6 yz, 7 xx+yy, 8 xx-yy, 9 xx+yy+zz, 10 2zz-xx-yy, 11 NRVS (which
// only a data file can hold).
constexpr int kRamanComponentCodes = 11;
constexpr int kRamanNrvsComponent = 11;

// ir_curve 1: the mode's infrared intensity; 2 to 4: the stored dipole
// derivative of the selected component (as stored, not squared) for modes of
// the selected species; 0 (None): every mode skipped.
void GetIrIntensity(int mode, double& intensity, double& frequency, int& skip);

// raman_curve 1: the mode's Raman intensity; otherwise, for modes of the
// selected species, the selected combination of the Raman tensor (t1 ... t6
// = xx, yy, zz, xy, xz, yz): codes 1-6 t_c^2, 7 t1^2 + t2^2, 8 t1^2 - t2^2,
// 9 t1^2 + t2^2 + t3^2, 10 2 t3^2 - t1^2 - t2^2; a negative value is 0. Code
// 11 gives 0 and "Calling compr for NRVS?" (once until
// ResetIntensityMessages). raman_curve 0 (None) skips every mode.
void compr(int mode, double& intensity, double& frequency, int& skip);

// The energy of PED group (0-3) in the mode, weighted by ped_mode: 1 by the
// mode's infrared intensity (ir_curve becomes 1, Average, and stays so), 2
// by its Raman intensity (raman_curve becomes 1), 3 by its NRVS height in
// the shown orientation; a weighting that skips the mode leaves the energy
// unweighted. Skipped only for a frequency of 1 cm-1 or less or without
// energies.
void GetPedIntensity(int mode, double& energy, double& frequency, int group, int& skip);

// Lets compr show its message again: a plot or a text file calls it once
// before it takes every mode's intensity.
void ResetIntensityMessages();
