/*
 * Gives the shared state of the atoms window its starting values, with a full redraw pending for
 * the first paint, and holds the rules for the scale field and the two edge strips.
 */
#include "view/atoms_window.h"

#include "base/utilities.h"

int needs_redraw = 1;
int drawing_left = control_bar_width;
int drawing_width = 0;
int drawing_height = 0;
int atoms_cursor_mode = 0;
int cursor_mode_code = 0;
double degree_field_value = 90.0;
unsigned char output_pass_running = 0;
int back_buffer_enabled = 1;
int auto_rotation_interval = 0;
unsigned char rotation_running = 0;
unsigned char rotation_abort_requested = 0;
unsigned char continuous_rotation_active = 0;
int continuous_rotation_frames = 0;
int atom_marker_shown = 0;

int drag_active = 0;
int right_button_drag = 0;
int drag_last_point[2] = {0, 0};
int mouse_captured = 0;
int rotate_margin = 0;
unsigned char axis_cursor_shown = 0;

double ArrowScaleFromField(const char* text)
{
    const double scale = LeadingNumber(text);
    return scale < 0.0 ? 50.0 : scale;
}

// Has no lower bound, so points over the control bar count as well. With drawing_left 84 and
// rotate_margin 60, x = 143 is inside and 144 is not.
bool InLeftRotateStrip(int x) { return x < drawing_left + rotate_margin; }

bool InTopRotateStrip(int y) { return y < rotate_margin; }
