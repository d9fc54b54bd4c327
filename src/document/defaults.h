// The start-up defaults of every setting, then the stored preferences laid
// over them; the application-wide settings that only the preferences keep.
#pragma once

#include "base/utilities.h"
#include "import/import_model.h"
#include "import/shelx_keywords.h"

#include <string>

// Fonts of the preferences.
extern PlotFont spare_font_settings;   // kept only in the preferences
extern PlotFont text_font_settings;    // text windows and their printing
extern PlotFont postscript_font;       // PostScript page text


// Application settings of the preferences.
extern std::string sound_file;          // end-of-job sound, beside the program
extern int sound_enabled;
extern std::string atom_file_fields;    // fields of atom lists read from text files
constexpr std::size_t kAtomFileFieldsLength = 127;   // its room in the preferences
extern int sizer_border;
extern int preference_spare_value;
extern int basic_hidden_option1;
extern int basic_hidden_option2;

// Start-up constants.
extern int legacy_input_unit;           // unit of the legacy-deck reader

// Gives every setting and table its start-up value, builds the default atom
// types, then reads the preferences (configuration groups first, the files
// SCRPTR and DEFAULTS as fallback).
void InitDefaults();
