// What the rest of the program uses of the spectra plotting.
#pragma once

#include <vector>

// Draws the spectra picture of the current results for device 0 (the
// device context in current_dc) or 2 (PostScript): width and height of the
// drawing area in device units, resolution in dots per inch and a vertical
// offset added to every y (negative for lower raster bands). The fourth
// argument is not used.
void PlotSpectra(int device, double width, double height, double unused, double dots_per_inch, double offset);
// The picture as PlotSpectra lays it out and draws it, with the same
// arguments: computed, its header fitted (FitHeader) on the device's own
// measure of text (device 0: current_dc, with the text's font left
// selected); header receives the header's lines, ped_texts the texts of
// the PED panel, as drawn.
struct SpectrumPlot;
struct PlotText;
SpectrumPlot DrawnSpectrumPlot(int device, double width, double height, double dots_per_inch, double offset,
                               std::vector<PlotText>& header, std::vector<PlotText>& ped_texts);
// Whether the spectra picture of width x height device units, laid out as
// PlotSpectra lays it out, holds its text and axes readably (device 0
// measures its text on current_dc).
bool SpectraFrameHolds(int device, int width, int height, double dots_per_inch);

// An observed curve as dashes (black-and-white output): kind 0 infrared,
// 1 Raman, 2 NRVS (scaled by GetScaledObservedNrvs, divided by
// nrvs_maximum), 3 IXS; the panel's base line, left margin and amplitude;
// dash_length and dash_ratio in inches at dots_per_inch.
void DrawObservedSpectrum(int kind, int device, int base, int left, double amplitude, double nrvs_maximum,
                          double dots_per_inch);

// The dialog "Spectra Plotting Parameters" (stores its own results on OK).
void ShowSpectraParametersDialog();
