// What the rest of the program uses of the structure view: the view
// rotation state, the plot origin and scale, the plot parameters read by the
// output hooks, and the drawing routine.
#pragma once

// The axis (x, y, z) of the next turn of the view; need not be of unit length.
extern double rotation_axis[3];
// The pending view rotation, 3 x 3 by columns (element (r, c) at 3c + r).
extern double work_rotation[9];
// The orientation of the view, 3 x 3 by columns.
extern double view_orientation[9];

// Plot origin in pixels (half the drawing area), scale and drawing height.
extern double plot_centre_x;
extern double plot_centre_y;
extern double plot_scale;
extern int drawing_area_height;
// Scaling of the structure view: 0 universal maximum, 1 maximise for each
// view, 2 fixed factors.
extern int scaling_mode;

// AtomPlotParams, the settings of the picture.
#include "view/atom_plot_params.h"

// Sets *scale so that the structure fits the drawing area around the centre.
void FitPlotScale(double centre_x, double centre_y, double* scale);

// Draws the structure of the current model on current_dc (device 0) or for
// PostScript (device 2), optionally filling the background.
void DrawStructure(int fill_background, int device);

// The dialog "Atom Plot Parameters" (stores its own results on OK).
void ShowAtomPlotParametersDialog();
