/*
 * Defines the one shared copy of each output settings record and loose option, with its starting
 * value.
 */
#include "output/output_settings.h"

GeneralOutputSettings OutputSettings;
PrintOutputSettings PrintSettings;
PostScriptOutputSettings PostScriptSettings;
int draw_black_and_white = 0;
double dash_length = 0.06;
double dash_ratio = 0.5;
double length_unit_factor = 1.0;
int length_unit_index = 1;
std::string length_unit_names[2] = {"", "in."};
