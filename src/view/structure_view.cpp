// The state of the structure view: its orientation and the plot frame.
#include "view/structure_view.h"

double rotation_axis[3] = {0.0, 0.0, 1.0};
double work_rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
double plot_centre_x = 0.0;
double plot_centre_y = 0.0;
double plot_scale = 1.0;
int drawing_area_height = 0;
int scaling_mode = 0;
double centering_offset_x = 0.0;
double centering_offset_y = 0.0;
int plot_scale_held = 0;
