/*
 * Defines the plot settings with their starting values; ForgetPickedAtoms empties the pick history
 * by setting its three atom indexes to -1.
 */
#include "view/atom_plot_params.h"

AtomPlotSettings AtomPlotParams;

double arrow_scale = 50.0;
double initial_rotation_angle = 90.0;
double auto_rotation_step = 1.0;
int auto_rotation_axis = 2;
double rotation_angle = 15.0;
int last_picked_atom = -1;
int second_last_picked_atom = -1;
int third_last_picked_atom = -1;
int atom_marker_colour[3] = {255, 255, 255};

void ForgetPickedAtoms() { last_picked_atom = second_last_picked_atom = third_last_picked_atom = -1; }
