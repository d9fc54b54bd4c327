// Picking atoms in the atoms window, display-free: the model point of a
// click, the atoms under it (front to back), the marker's rectangle and
// circles, and the report of one picked atom with the geometry it forms
// with the atoms picked before it (the pick history).
//
// Atom indexes here are 0-based positions in genat; the texts show them
// 1-based. Positions in the history are standard-orientation positions, so
// turns of the view between two picks change no distance or angle.
#pragma once

#include <string>
#include <vector>

// Pick radius when the atoms are drawn smaller than 0.04 A.
constexpr double default_pick_radius = 0.1;
// Consecutive picks closer than the square root of this count as the same
// place.
constexpr double kPickCoincidence = 0.0005;

// The pick history beside last_picked_atom and its companions
// (view/atom_plot_params.h). Never reset: nothing reads them while the
// atom indexes they belong to are -1.
extern double last_picked_position[3];
extern double second_last_picked_position[3];
extern double third_last_picked_position[3];
extern double last_pick_distance;       // newest to the one before; 0 when not computed
extern double previous_pick_distance;   // second to third newest; 0 when not computed
extern double last_pick_angle_sine;     // at the second newest pick; 0 when not computed

// AtomPlotParams.atom_radius, or default_pick_radius when it is 0.04 or less.
double PickRadius();

// The model point (y right, z up) of window client point (x, y), with the
// plot centres, scale and centring offsets of the last paint; the drawing
// area starts at bar_left.
void ModelPointOfClick(int x, int y, int bar_left, double& model_y, double& model_z);

// The atoms whose circle of radius r, seen on the screen plane, holds the
// model point strictly inside, nearest (largest depth x) first; atoms of
// equal depth keep their index order. Every generated atom is tested, those
// the picture leaves out too. The extent of the hits' circles comes along.
struct PickHits {
    std::vector<int> atoms;
    double min_y = 9.9e21, max_y = -9.9e21, min_z = 9.9e21, max_z = -9.9e21;
};
PickHits FindAtomsAt(double model_y, double model_z, double r);

// The window area the marker covers, in drawing-area pixels, from the
// extent of the hits, scale s and the plot centres.
struct MarkerRect {
    int left = 0, top = 0, width = 0, height = 0;
};
MarkerRect MarkerRectangle(const PickHits& hits, double s, double centre_x, double centre_y);

// The marker of one hit atom, in window pixels (bar_left: the control
// bar's width): the circle's bounding box and the cross's two lines.
struct MarkerShape {
    int circle_x = 0, circle_y = 0, circle_size = 0;
    int horizontal[4] = {0, 0, 0, 0};   // x1, y1, x2, y2
    int vertical[4] = {0, 0, 0, 0};
};
MarkerShape MarkerOf(int atom, double r, double s, double centre_x, double centre_y, int bar_left);

// What the dialog "Generated Atom Data" shows of atom a, and the values its
// Manual buttons hand on. Computing it moves the atom into the pick history.
struct PickedAtomReport {
    std::string number_line;     // "Generated atom number %d"
    std::string atom_line;       // number, label, input atom, type
    std::string primary_line;    // "Primary atom" or its primary atom
    std::string current[3];      // Cartesian as the view stands
    std::string original[3];     // in the standard orientation
    std::string fractional[3];   // "a: ...", "b: ...", "c: ..."
    std::string motion_current[3];
    std::string motion_original[3];   // empty without modes
    // The geometry lines (" " when not computed) and whether each value was
    // computed (its Manual button is shown only then).
    std::string distance_line, angle_line, tau_line, psi_line;
    bool has_distance = false, has_angle = false, has_tau = false, has_psi = false;
    double distance = 0.0, angle = 0.0, tau = 0.0, psi = 0.0;
    // The history before this pick shifted it: the oldest atom of the tau
    // and psi quadruplets (-1 none).
    int fourth_last_atom = -1;
};
// False (history untouched) when a is no generated atom.
bool ReportPickedAtom(int a, PickedAtomReport& report);

// A row of the list "Atoms at Cursor".
std::string AtomsAtCursorRow(int a);
