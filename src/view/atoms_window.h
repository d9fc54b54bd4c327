// The state of the atoms window that outlives a paint or a mouse event, and
// its display-free rules: the control bar's layout values, what a paint
// must do, the cursor mode, the drag state and the fields of the bar. The
// window itself is view/window/atoms_frame.h.
#pragma once

// Control-bar layout: buttons of 32 pixels, a gap of 8 between the two
// columns, a margin of 6 on either side.
constexpr int kBarButtonSize = 32;
constexpr int kBarButtonGap = 8;
constexpr int kBarMargin = 6;
constexpr int control_bar_width = 2 * kBarMargin + 2 * kBarButtonSize + kBarButtonGap;   // 84
constexpr int kAxesIndicatorHeight = 2 * kBarMargin + 2 * kBarButtonSize;               // 76
// The buttons and fields as wide as the bar allows, and their left edge.
constexpr int kBarWideControlWidth = control_bar_width - 16;                             // 68
constexpr int kBarWideControlLeft = control_bar_width / 2 - kBarWideControlWidth / 2;    // 8

// 1: the next paint draws the structure anew into the back buffer; 0: it
// copies the back buffer.
extern int needs_redraw;
// The drawing area right of the control bar, as the last paint saw it.
extern int drawing_left;
extern int drawing_width;
extern int drawing_height;
// The Cursor choice: atoms_cursor_mode 0 AtomID, 1 Rotate; cursor_mode_code
// 0 and 4 alike.
extern int atoms_cursor_mode;
extern int cursor_mode_code;
constexpr int kCursorModeRotate = 4;
// The number first shown in the degree field of the bar.
extern double degree_field_value;
// Set by the raster and metafile output of the window while it draws: the
// window's own paints then draw nothing.
extern unsigned char output_pass_running;
extern int back_buffer_enabled;
// The marker of the last pick is on the window (a redraw paints over it).
extern int atom_marker_shown;

// Continuous rotation: seconds each frame stays (0 or less: none), set by
// the dialog "Continuous Rotation" (axis and step are auto_rotation_axis and
// auto_rotation_step); set while the frames run, and when the user asked
// them to stop; continuous_rotation_active is set around the whole command.
extern int auto_rotation_interval;
extern unsigned char rotation_running;
extern unsigned char rotation_abort_requested;
extern unsigned char continuous_rotation_active;
// Frames turned by the continuous rotation since it started.
extern int continuous_rotation_frames;

// Drag state: a drag turns the model as the mouse moves.
extern int drag_active;
extern int right_button_drag;    // the press that started it was the right button
extern int drag_last_point[2];   // window client coordinates
extern int mouse_captured;
// Width of the strips along the left and top edges of the drawing area in
// which a drag turns about x: truncate(0.2 * plot_centre_x), set by paint.
extern int rotate_margin;
extern unsigned char axis_cursor_shown;

// arrow_scale from the text of the Scale field: its leading number, 0 when
// there is none; a negative value becomes 50.
double ArrowScaleFromField(const char* text);

// Whether a point of the window lies in the left or the top strip.
bool InLeftRotateStrip(int x);
bool InTopRotateStrip(int y);
