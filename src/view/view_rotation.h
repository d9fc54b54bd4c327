// Turns of the structure view. The view is turned by turning the model: a
// turn is composed into work_rotation (both it and rotation_axis are in
// structure_view.h) and then applied at once to the generated atoms and to
// the matrices that relate the Cartesian frame to the crystal, while
// view_orientation keeps the product of every turn since the standard
// orientation. Screen axes: x toward the viewer, y to the right, z up.
//
// Matrices here are 3 x 3 by columns (element (r, c) at 3c + r), and a turn
// W moves a point p to W p.
#pragma once

// Turns work_rotation by angle degrees about rotation_axis:
// rotation_work_matrix = R, work_rotation = R * work_rotation (R acts after
// the turns already in work_rotation).
void RotateWorkMatrix(double angle);

// The last rotation built by RotateWorkMatrix (3 x 3, by columns).
extern double rotation_work_matrix[9];

// Applies work_rotation W to the model: the crystal axes (rows of
// lattice_orientation), the columns of fractional_matrix and of
// primitive_cell_vectors, the centroid and every generated atom turn by W,
// and view_orientation := W * view_orientation. W is the identity again
// afterwards, so that every producer of a turn starts from the identity and
// no turn is applied twice.
void RotateStructureView();

// Back to the standard orientation: W := view_orientation transposed, then
// RotateStructureView (view_orientation is the identity afterwards).
void ReturnToStandardOrientation();

// The angle of a turn button: the number at the start of the degree field
// when it is above 0, else 90.
double ButtonRotationAngle(const char* degree_field);

// Composes into work_rotation a turn by angle degrees about screen axis
// axis (0 x, 1 y, 2 z), acting after the turns already in it.
void ComposeAxisTurn(int axis, double angle);

// A turn button: code 0..5 = +x, -x, +y, -y, +z, -z by angle degrees. The
// axes indicator turns with it (axes_indicator_rotated := 1), then the
// model.
void RotateByButton(int code, double angle);

// The mouse turns the model by 0.1 degree per pixel (the single-precision
// 0.1, 0.10000000149011612).
constexpr float drag_degrees_per_pixel = 0.1f;

// One motion of a drag by (dx, dy) pixels: in the left strip a vertical
// motion turns about x; else in the top strip a horizontal one turns about
// x the other way; else a horizontal motion turns about z and a vertical one
// about y. A motion of one pixel or less in a direction does not count.
// True when the model was turned.
bool RotateByDrag(int dx, int dy, bool in_left_strip, bool in_top_strip);

// ---- the crystal-axes indicator of the control bar -------------------------------
// Rows are the crystal axes a, b, c in screen axes (x depth, y right, z up).
extern double axes_indicator[3][3];
extern double axes_indicator_base[3][3];
extern double axes_indicator_centre;   // pixels, half the control bar width
extern double axes_indicator_radius;   // 0.675 of the centre
extern double axes_indicator_scale;    // pixels per unit of axes_indicator
// A button turn has already turned axes_indicator.
extern int axes_indicator_rotated;

// With calculation results: the indicator takes the crystal axes as they
// stand, scaled so that the longest one reaches axes_indicator_radius.
// Without results the indicator keeps its last matrices.
void ComputeAxesIndicator();
