// Program-wide state that every floor may read: the current document, the
// folders, the configuration, window placement records, page set-up, the
// numeric defaults and the start-up constants.
// Display-free; the fonts are in base/utilities_gui.h, the windows of the
// shell in app/app_gui_globals_gui.h.
#pragma once

#include "platform/file_identity.h"

#include <cstdint>
#include <string>

class wxConfigBase;

// ---------------------------------------------------------------------------
// Folders and the current document
// ---------------------------------------------------------------------------

extern std::string program_folder;       // folder of the executable, no trailing '/'
extern std::string data_folder;          // folder of the last opened, imported or saved file
extern std::string data_folder_string;   // its twin, default folder of the save dialogs
extern std::string current_file_name;    // name shown in titles and prompts ("dummy.qnr" after New)
extern std::string current_file_path;    // full path of the data file
// The file at current_file_path as the model was read from it or saved to
// it; not known when the model got the name without either (a deck's or an
// import's data file): a Save never writes over a file the user has not
// seen there.
extern FileIdentity current_file_identity;
extern int data_state;                   // 0 no model, 1 model present, 2 calculated
extern bool data_modified;               // the model changed since it was loaded or saved
extern int results_valid;                // the calculation results belong to the current model

// The configuration (a wxFileConfig named after the product), from start-up
// to shut-down; null outside that time.
extern wxConfigBase* config;

// The file configuration named after the product (local file only). An
// empty local_file keeps the toolkit's place for it (~/.QUELTAN); tests pass
// a temporary file.
wxConfigBase* CreateConfiguration(const std::string& local_file = std::string());

// ---------------------------------------------------------------------------
// Window placement: x, y, width, height, state
// ---------------------------------------------------------------------------

using WindowGeometry = int[5];

extern WindowGeometry start_window_geometry;
extern WindowGeometry main_window_geometry;
extern WindowGeometry text_window_geometry;
extern WindowGeometry listing_window_geometry;
extern WindowGeometry mean_square_window_geometry;
// Rows: 0 atoms window, 1 output window, 2 spectra window, 3 coordination
// window, 4 kept only in the preferences.
extern int window_geometry[5][5];

// The record a fresh configuration gives every window (30, 30, 500, 400,
// not maximised): a window at it opens where the program chooses, one at
// any other record where it was left.
extern const WindowGeometry kFreshWindowGeometry;
bool IsFreshWindowGeometry(const int* geometry);

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The corrected rectangle of a geometry record (the record is not changed):
// a width below 100 or above 4000 becomes default_width, a height below 100
// or above 4000 default_height (400 and 300 for the frames, 500 and 400 for
// text windows). The place is kept as it was stored, beyond 1000 too (the
// right or lower part of a large screen): only the display knows whether a
// window there would be on the screen, and the window pulls itself just
// inside the work area where it would not be (GrowAndKeepInWorkArea).
WindowRect ClampWindowGeometry(const int* geometry, int default_width = 400, int default_height = 300);

// ---------------------------------------------------------------------------
// Page set-up
// ---------------------------------------------------------------------------

extern int paper_id;              // default 1
extern double page_margins[4];    // inches: right, left, top, bottom (default 0.5)

// The paper a print job asks for: paper_id, or letter (1) while none is
// chosen (0), which the printer would take for a page without a size.
int PrintPaperId();

// ---------------------------------------------------------------------------
// Control sizes (width, height in pixels)
// ---------------------------------------------------------------------------

struct ControlSize {
    int width;
    int height;
};
extern ControlSize default_control_size;   // (60, 20)
extern ControlSize default_field_size;     // (-1, 20)
extern ControlSize small_control_size;     // (40, 20)
extern int control_height;                 // 20

// ---------------------------------------------------------------------------
// Settings used by the utilities
// ---------------------------------------------------------------------------

extern int beeps_enabled;                  // default 1
extern int list_font_point_size;           // point size of the list font
// The distance limit (Angstrom, 3.5) that the location of the internal
// coordinates puts into every specification whose limit is 0 or less.
extern double default_max_bond_length;

// ---------------------------------------------------------------------------
// Start-up constants
// ---------------------------------------------------------------------------

extern double pi_constant;        // 3.1415926536
extern double half_pi;
extern double deg_to_rad;
extern double radians_per_degree; // 3.1415927 / 180
extern double two_pi;             // 6.2831854
extern double sqrt_two;
extern double sqrt_three;
extern double sqrt_eight;
extern double root_two;
extern double small_tolerance;    // 2e-07
extern double cm_per_inch;        // 2.54
extern double cm_per_ev;          // kCmPerEv (base/physical_constants.h)
extern double cm_per_mev;         // kCmPerMev
extern std::uint32_t grey_shade_colours[16];   // white (0) to black (15)

// Sets the constants above to their start-up values.
void InitConstants();
