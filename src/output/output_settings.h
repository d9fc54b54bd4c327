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
};
extern PrintOutputSettings PrintSettings;

constexpr int kPostScriptTransferPoints = 11;
constexpr int kPostScriptPortLength = 4;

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
    int background = 0;
    double page_width = 8.5;
    double page_height = 11.0;
    double margin_across = 0.25;
    double margin_down = 0.5;
    double dots_per_inch = 300.0;
    double transfer[kPostScriptTransferPoints] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.0, 0.0};
    std::string port = "LPT1";   // at most 4 characters
};
extern PostScriptOutputSettings PostScriptSettings;

extern int draw_black_and_white;
extern double dash_length;         // inches
extern double dash_ratio;
extern double length_unit_factor;
extern std::string length_unit_names[2];   // the second: "in."
