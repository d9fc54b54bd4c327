// What the rest of the program uses of the spectra plotting.
#pragma once

// Draws the spectra panels of the current results on current_dc (device 0)
// with the given width and height in device units, resolution in dots per
// inch and vertical offset (negative for lower raster bands).
void PlotSpectra(int device, double width, double height, double unused, double dots_per_inch, double offset);

// The dialog "Spectra Plotting Parameters" (stores its own results on OK).
void ShowSpectraParametersDialog();
