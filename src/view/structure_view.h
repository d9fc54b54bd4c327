// What the rest of the program uses of the structure view: the view
// rotation state, the plot origin and scale, the plot parameters read by the
// output hooks, and the drawing routine.
#pragma once

#include "run/generated_atoms.h"

// The axis (x, y, z) of the next turn of the view; need not be of unit length.
extern double rotation_axis[3];
// The pending view rotation, 3 x 3 by columns (element (r, c) at 3c + r).
extern double work_rotation[9];
// The orientation of the view (view_orientation) is part of the run state:
// every calculation starts it again.

// Plot origin in pixels (half the drawing area), scale and drawing height.
extern double plot_centre_x;
extern double plot_centre_y;
extern double plot_scale;
extern int drawing_area_height;
// Scaling of the structure view: 0 universal maximum, 1 maximise for each
// view, 2 fixed factors.
extern int scaling_mode;
// Centring offsets of the view in Angstrom (across, up), added to model
// points before the view transforms scale them: set by the fit of the
// picture to its frame (on the screen, up by half the caption's height).
extern double centering_offset_x;
extern double centering_offset_y;
// While set, DrawStructure keeps plot_scale instead of fitting it to the
// plot centres: the raster hooks draw bands whose centres move, with the
// scale fitted once to the whole frame.
extern int plot_scale_held;

// AtomPlotParams, the settings of the picture.
#include "view/atom_plot_params.h"

// Sets *scale so that the structure fits the drawing area around the centre:
// AtomPlotParams.window_fraction * min(half_width, half_height) / PlotRadius.
// Without a plotted atom the scale is left as it is.
void FitPlotScale(double half_width, double half_height, double* scale);

// Draws the structure of the current model on current_dc (device 0) or for
// PostScript (device 2), optionally filling the background (device 0). On
// the screen the scale fits the atoms around the origin (FitPlotScale) into
// the drawing area above the caption, the origin in that part's middle; on
// an output device (output_device) the picture is fitted and centred on
// everything drawn, labels and displacement lines included, through the
// scale and centering_offset_x and centering_offset_y.
void DrawStructure(int fill_background, int device);
// That fit for a frame of 2 half_width x 2 half_height dots on current_dc,
// for drawing it in parts (raster bands) with plot_scale_held, and on the
// screen for finding the atom under a click as the paint draws it.
void FitStructureToFrame(double half_width, double half_height);
// Whether a structure picture of width x height device units, in black
// and white or colour, holds its text: the caption (laid out as it is
// drawn) taking no more than half the height without breaking a word, and
// in the room it leaves the structure fitted with its labels at a scale
// where any two atoms, side by side across the view, stand so far apart
// that their labels in the label font do not meet (device 0 measures on
// current_dc, 2 with the PostScript font).
bool StructureFrameHolds(int device, int width, int height, double dots_per_inch, bool monochrome);
// While one lives, the checks of StructureFrameHolds on device 0 keep the
// measures of the labels' texts from one check to the next: the search for
// the smallest frame checks the same texts in the same fonts many times.
// The checks must measure on alike device contexts meanwhile; nothing is
// drawn. The first of nested ones keeps them.
class KeptLabelMeasures {
public:
    KeptLabelMeasures();
    ~KeptLabelMeasures();
    KeptLabelMeasures(const KeptLabelMeasures&) = delete;
    KeptLabelMeasures& operator=(const KeptLabelMeasures&) = delete;

private:
    bool owner_;
};

// The dialog "Atom Plot Parameters" without a parent (stores its own
// results on OK).
void ShowAtomPlotParametersDialog();
