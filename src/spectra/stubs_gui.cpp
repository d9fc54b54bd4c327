// Minimal stand-in for the spectra plotting until it is written: draws
// nothing, shows nothing.
#include "spectra/spectra_plot.h"

void PlotSpectra(int, double, double, double, double, double) {}
void ShowSpectraParametersDialog() {}
