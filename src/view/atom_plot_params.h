// The settings of the structure picture (AtomPlotParams) and the other
// settings of the atoms window that the preferences and the data file keep.
#pragma once

#include "base/utilities.h"

struct AtomPlotSettings {
    int secondary_atoms = 0;        // 0 like primary atoms, 1 marked, 2 left out
    double atom_radius = 0.2;       // Angstrom; also the pick radius
    int show_title = 1;
    int label_mode = 1;             // 0 none, 1 label text, 2 generated-atom number
    int label_max_chars = 6;
    int label_background = 0;       // opaque background behind caption and title
    double window_fraction = 0.9;   // part of the drawing area the structure fills
    int show_unit_cell = 0;
    int cell_shade = 15;            // grey shade 0 white .. 15 black
    int cell_rgb[3] = {255, 0, 0};
    double rim_width = 0.01;        // line thicknesses in inches
    double bond_width = 0.006;
    double vector_width = 0.05;
    double cell_width = 0.01;
    int background_rgb[3] = {180, 180, 180};
    int vector_rgb[3] = {255, 0, 0};
    PlotFont label_font;
};
extern AtomPlotSettings AtomPlotParams;

extern double arrow_scale;              // 50
extern double initial_rotation_angle;   // 90 degrees
extern double auto_rotation_step;       // 1 degree
extern int auto_rotation_axis;          // 0 x, 1 y, 2 z
extern double rotation_angle;           // 15 degrees
extern int last_picked_atom;            // -1 none
extern int second_last_picked_atom;
extern int third_last_picked_atom;
// Forgets the three last picked atoms (a new model has other atoms).
void ForgetPickedAtoms();
extern int atom_marker_colour[3];       // white
