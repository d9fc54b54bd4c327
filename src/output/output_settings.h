// Settings of the output devices kept in the preferences: frames, pages and
// options of printing, PostScript, raster files and metafiles (the raster and
// metafile records are in output_state.h), dashes and length units.
#pragma once

#include "output/output_state.h"

#include <string>

struct GeneralOutputSettings {
    int frame_units = 2;
    int pattern_series = 0;      // black-and-white fill patterns: 0 fine, 32 coarse
    int memory_limit_kb = 4000;  // raster bands
};
extern GeneralOutputSettings OutputSettings;

struct PrintOutputSettings {
    int use_frame = 1;
    int spare_flag = 0;
    int colour = 1;
    int portrait = 1;
    double frame_across = 4.0;   // inches
    double frame_down = 4.0;
    double frame_offset_across = 0.0;
    double frame_offset_down = 0.0;
    int background = 0;     // the print dialog's box; not kept
    int use_patterns = 0;   // the print dialog's pattern box; not kept
};
extern PrintOutputSettings PrintSettings;

constexpr int kPostScriptTransferPoints = 11;

struct PostScriptOutputSettings {
    double frame_across = 4.0;   // inches
    double frame_down = 4.0;
    double frame_offset_across = 0.0;
    double frame_offset_down = 0.0;
    int destination = 1;         // 0 printer port, 1 file
    int portrait = 1;
    int use_frame = 1;
    int black_and_white = 0;
    int custom_transfer = 0;
    int background = 0;          // fill the frame with the plot background (colour only)
    int preview = 0;             // append a TIFF screen preview to EPS files
    int preview_mono = 0;        // preview colour: 0 screen, 1 black and white (1 bit)
    int preview_bits = 0;        // colour depth of a screen preview
    double printable_width = 0.0;    // page less the margins, inches (full-page output)
    double printable_height = 0.0;
    double page_width = 8.5;
    double page_height = 11.0;
    double margin_across = 0.25;
    double margin_down = 0.5;
    double dots_per_inch = 300.0;
    // Transmitted grey (0 black, 1 white) for the nominal grey k/10.
    double transfer[kPostScriptTransferPoints] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
    // The printer: "LPT1" the default print queue, a name beginning with "/"
    // a device file, any other word a queue of the print spooler.
    std::string port = "LPT1";
};
extern PostScriptOutputSettings PostScriptSettings;

extern int draw_black_and_white;
extern double dash_length;         // inches
extern double dash_ratio;
extern double length_unit_factor;
// The preference length unit and the names of the units; the only unit is
// inches, index 1, named "in.".
extern int length_unit_index;
extern std::string length_unit_names[2];
