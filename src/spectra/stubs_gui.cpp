// Minimal stand-in for the spectra plotting parameters dialog until it is
// written: shows nothing.
#include "spectra/spectra_plot.h"

void ShowSpectraParametersDialog() {}
