// The scaling of calculated NRVS spectra by the orientation of the sample
// (the NRVS settings are in spectra/settings/spectra_params.h).
#pragma once

// Squares of the sines and cosines of theta and phi of the x, y and z rows
// of the current isotope configuration; sets nrvs_nonstandard_orientation
// when a row is more than 0.002 degrees away from its axis.
void UpdateOrientationFactors();
