// The program's settings, kept by a test that starts the program
// (InitDefaults), reads or writes preferences, or loads models, and put
// back when the test ends: the model settings that the data file carries,
// what a load starts from, the preferences of both groups and files, and
// the other start-up values with the atom types and species counts that
// the start-up builds. The symmetry of the model with its species list is
// kept apart.
//     SavedGlobals saved_;   ...   KeepProgramSettings(saved_);
#pragma once

#include "base/app_globals.h"
#include "document/data_file.h"
#include "document/defaults.h"
#include "import/import_formats.h"
#include "import/import_model.h"
#include "import/shelx_keywords.h"
#include "model/tables.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "run/calc_settings.h"
#include "run/result_files.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "support/saved_globals.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"
#include "view/atom_plot_params.h"
#include "view/structure_plot.h"

#include <string>

inline void KeepProgramSettings(SavedGlobals& saved)
{
    ForEachModelSetting([&](int& v) { saved.Keep(v); }, [&](double& v) { saved.Keep(v); },
                        [&](std::string& v) { saved.Keep(v); });
    saved.Keep(starting_model_settings);
    // The records of the preferences, whole.
    saved.Keep(AtomPlotParams, SpectraPlotParams, NrvsParameters, IxsParameters, CoordinationParams, MeanSquareParams,
               OutputSettings, PrintSettings, MetafileSettings, RasterSettings, PostScriptSettings,
               SpectralTextSettings, ObservedReadSettings);
    saved.Keep(spare_font_settings, text_font_settings, postscript_font);
    saved.Keep(data_folder, shelx_keyword_count, shelx_keywords, import_format_extensions, import_list_choice,
               atom_file_fields, sound_file, sound_enabled, mode_sort_order, sizer_border, preference_spare_value,
               basic_hidden_option1, basic_hidden_option2, list_font_point_size, legacy_input_unit);
    saved.Keep(start_window_geometry, main_window_geometry, window_geometry, text_window_geometry,
               listing_window_geometry, mean_square_window_geometry, paper_id, page_margins);
    saved.Keep(draw_black_and_white, output_dots_per_inch, dash_length, dash_ratio, length_unit_factor,
               length_unit_index, length_unit_names);
    saved.Keep(initial_rotation_angle, auto_rotation_step, auto_rotation_axis, rotation_angle, default_max_bond_length,
               atom_marker_colour, last_picked_atom, second_last_picked_atom, third_last_picked_atom, draw_bond_base);
    // The other start-up values.
    saved.Keep(conversion_mode, refine_scale_factor, cartesian_scale_factor, cartesian_force_file,
               isotope_config_count, current_isotope_config, isotope_arrays_allocated, symops_parsed, selected_mode,
               observed_read_orientation, print_range, ped_curve_fcons, ped_curve_fcon_counts, ped_fcons_changed,
               show_ped_curves, symop_capacity, import_data_set_limit, isotope_calculate, isotope_substitution_count,
               isotope_types, isotope_masses);
    saved.Keep(atom_types, species_table);
}

// The symmetry of the model and its species list: what ResetSymmetryState,
// the symmetry options, SetupSpeciesList and a Cartesian symmetry file
// change.
inline void KeepSymmetry(SavedGlobals& saved)
{
    ForEachSymmetryVariable([&](const char*, auto& variable) { saved.Keep(variable); });
    saved.Keep(space_group_error);
    saved.Keep(species_table, species_table_group, species_per_pass, species_count, parity_pass,
               species_parity_suffix);
    saved.Keep(symmetry_file_name, point_group_choice, selected_point_group, cartesian_symop_matrices,
               cartesian_ir_activity, cartesian_raman_activity, max_species_functions);
}
