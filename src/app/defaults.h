// The start-up defaults of every setting, then the stored preferences laid
// over them.
#pragma once

#include "app/utilities.h"

// Fonts of the preferences.
extern PlotFont spare_font_settings;
extern PlotFont text_font_settings;
extern PlotFont postscript_font;

void InitDefaults();
