// Start-up defaults of the settings and tables, then the preferences.
#include "document/defaults.h"

#include "base/app_globals.h"
#include "calc/calculation_driver.h"
#include "document/data_file.h"
#include "document/preferences.h"
#include "import/import_formats.h"
#include "import/siesta_settings.h"
#include "model/elements.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/observed_spectra.h"
#include "model/siesta_cell.h"
#include "model/tables.h"
#include "output/output_settings.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"
#include "run/run_settings.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "view/atom_plot_params.h"
#include "view/structure_plot.h"

#include <cstring>

// Puts the program's global settings and tables into their start-up state and then lays the stored
// preferences over them. InitDefaults drives it: the Set functions assign the plain settings by
// area, after which it builds the tables that need loops or other modules, such as orientations,
// keywords, atom types and fonts. The preferences are read only after these built-in values, which
// would otherwise overwrite them. At the end the resulting model settings are kept as the state
// from which each load starts.
PlotFont spare_font_settings;
PlotFont text_font_settings;
PlotFont postscript_font;


std::string sound_file;
int sound_enabled = 1;
std::string atom_file_fields;
// The 2 lasts only until SetApplicationDefaults assigns 4.
int sizer_border = 2;
int preference_spare_value = 0;
int basic_hidden_option1 = 1;
int basic_hidden_option2 = 1;

int legacy_input_unit = 4;

namespace {

void SetCalculationDefaults()
{
    siesta_fixed_orientation = 0;
    // The SIESTA import and supercell export options as a new model has them.
    ResetSiestaSettings();
    supercell_export_mode = 0;
    supercell_added_a = supercell_added_b = supercell_added_c = 1;
    supercell_force_file_valid = 0;
    conversion_mode = 0;
    refine_scale_factor = 0;
    cartesian_scale_factor = 1.0;
    // The name is not empty, so the data-file writer puts out the Cartesian file record and the
    // scale factor for a model that keeps it.
    cartesian_force_file = "Untitled";
    isotope_config_count = 1;
    current_isotope_config = 0;
    isotope_arrays_allocated = 0;
    symops_parsed = 0;
    modes_file_open = 0;
    energy_per_cell = 1;
    displacement_display = 0;
    frequencies_only = 0;
    ub_print_derived = 0;
    inversion_off_origin = 0;
    monoclinic_unique_axis = 0;
    saved_flag_word = 0;
    saved_force_word = 0;
    // WriteDataFile sets this to 1 after writing its records, since the file holds the areas
    // scaled.
    nrvs_data_scaled = 0;
    show_output_window = 1;
    spectra_plot_enabled = 1;
    atoms_plot_enabled = 1;
    selected_mode = 1;
    // The step factor 1.0 and the end criterion 10.0 are also what the deck reader puts in when a
    // least-squares deck gives zero for them.
    lsq_step_factor = 1.0;
    lsq_end_criterion = 10.0;
    lsq_negative_increment = 0;
    lsq_increment = 0.001;
    lsq_freq_end_criterion = 0.01;
    lsq_nrvs_end_criterion = 0.001;
    saved_nrvs_tolerance = 0.01;
    lsq_freq_deviation_factor = 1.0;
    lsq_use_frequencies = 0;
    lsq_do_errors = 0;
    lsq_do_correlations = 0;
    lsq_correlation_step_factor = 1.0;
    lsq_error_relative_change = 0.005;
    lsq_change_limit = 0.5;
    lsq_nrvs_deviation_factor = 10000.0;
    ped_fcons_changed = 1;
}

// The model settings the tables above do not name start from the first
// values of the program.
void SetModelSettingDefaults()
{
    symmetry_only = write_spectrum_plot = write_modes_text = calc_type = cartesian_force_mode = 0;
    charged_type_count = ub_fprime_model = angle_force_units = 0;
    ListingOptions = ListingFlags{};
    saved_symmetry_word = point_group_choice = space_group_symbol_kind = volume_i_convention = 0;
    no_translation_a = no_translation_b = no_translation_c = 0;
    for (double& angle : pre_rotation_angles) angle = 0.0;
    ixs_calculated = 0;
    // Both matrices become the unit matrix, so they are a valid pair of matrix and inverse from
    // the start. They must be changed together.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) siesta_cell_vectors[r][c] = siesta_cell_inverse[r][c] = r == c ? 1.0 : 0.0;
}

void SetSpectraDefaults()
{
    NrvsParameters = NrvsSettings{};
    saved_nrvs_word = 2;
    nrvs_normalization_factor = 1.0;
    saved_nrvs_value = 1.0;
    nrvs_data_flag = 0;
    nrvs_enabled = 0;
    nrvs_low_frequency = 0.0;
    nrvs_high_frequency = 500.0;
    saved_orientation_angles[0] = saved_orientation_angles[1] = 0.0;
    observed_read_orientation = 1;
    IxsParameters = IxsSettings{};
    ObservedReadSettings = ObservedReadOptions{};
    SpectralTextSettings = SpectralTextOptions{};

    // The settings are replaced as a whole, which would also reset the font inside them. It is
    // carried across, so this function leaves fonts alone and InitDefaults can set them in its own
    // step.
    const PlotFont font = SpectraPlotParams.font;
    SpectraPlotParams = SpectraPlotSettings{};
    SpectraPlotParams.font = font;
    saved_spectra_value = 20.0;
    // Each curve starts with a single force constant, the one with its own number: curve 1 shows
    // constant 1, curve 2 constant 2. Only the first slot is filled, since the count of 1 keeps
    // the others from being used.
    for (int k = 0; k < kPedCurves; ++k) {
        ped_curve_fcon_counts[k] = 1;
        ped_curve_fcons[k][0] = k + 1;
    }
    show_ped_curves = 0;
    ir_curve = raman_curve = 1;
    nrvs_curve = nrvs_curve_index = 0;
    ir_curve_component = raman_curve_component = 1;
    ir_curve_species = raman_curve_species = saved_spectra_word = 0;
    print_range = 1;
    displacement_scale = 0.1;
}

void SetViewDefaults()
{
    // The label font is carried across the reset in the same way as the spectra font.
    const PlotFont font = AtomPlotParams.label_font;
    AtomPlotParams = AtomPlotSettings{};
    AtomPlotParams.label_font = font;
    arrow_scale = 50.0;
    initial_rotation_angle = 90.0;
    auto_rotation_step = 1.0;
    auto_rotation_axis = 2;
    rotation_angle = 15.0;
    default_max_bond_length = 3.5;
    ForgetPickedAtoms();
    for (int& c : atom_marker_colour) c = 255;
    CoordinationParams = CoordinationSettings{};
    MeanSquareParams = MeanSquareSettings{};
}

void SetOutputDefaults()
{
    OutputSettings = GeneralOutputSettings{};
    draw_black_and_white = 0;
    output_dots_per_inch = 96.0;
    dash_length = 0.06;
    dash_ratio = 0.5;
    // Factor, index and name describe one unit and must agree: index 1 is the inch, with a factor
    // of 1.0.
    length_unit_factor = 1.0;
    length_unit_index = 1;
    length_unit_names[1] = "in.";
    PrintSettings = PrintOutputSettings{};
    // The resolution is not a default of this function: the value found on entry outlives the
    // reset of the other metafile settings.
    const double metafile_dpi = MetafileSettings.dots_per_inch;
    MetafileSettings = MetafileOutputSettings{};
    MetafileSettings.dots_per_inch = metafile_dpi;
    RasterSettings = RasterOutputSettings{};
    PostScriptSettings = PostScriptOutputSettings{};
}

void SetApplicationDefaults()
{
    sizer_border = 4;
    list_font_point_size = 9;
    import_list_choice = 0;
    preference_spare_value = 0;
    basic_hidden_option1 = basic_hidden_option2 = 1;
    mode_sort_order = 0;
    sound_enabled = 1;
    sound_file = "sound/Rbs5tada.wav";
    atom_file_fields = "lab coo";
    legacy_input_unit = 4;
    draw_bond_base = 1000000;
    // The operator capacity is the same kMaxSymops that bounds the loops of the data-file writer.
    symop_capacity = kMaxSymops;
    import_data_set_limit = 100;
}

} // namespace

// The order of the steps matters. Fonts are made usable after the preferences, which may replace
// them, and the snapshot of the model settings comes last so that it includes what the preferences
// changed.
void InitDefaults()
{
    // 1. Settings.
    InitConstants();
    SetCalculationDefaults();
    SetModelSettingDefaults();
    SetSpectraDefaults();
    SetViewDefaults();
    SetOutputDefaults();
    SetApplicationDefaults();

    // 2. Observed spectra: no points, every name "No data".
    FreeObservedSpectra();

    // 3. NRVS orientations: the standard axes.
    for (auto& config : nrvs_orientations) {
        // Row 0 keeps the plain defaults. Taken as polar angles from z, the rows 1 to 3 with (90,
        // 0), (90, 90) and (0, 90) point along x, y and z; at theta 0 the value of phi does not
        // change the direction.
        for (NrvsOrientation& row : config) row = NrvsOrientation{};
        config[1].theta = 90.0;
        config[1].phi = 0.0;
        config[2].theta = 90.0;
        config[2].phi = 90.0;
        config[3].theta = 0.0;
        config[3].phi = 90.0;
    }
    // The factors of every configuration, the main one current last.
    for (int c = kSpectrumConfigs - 1; c >= 0; --c) {
        // UpdateOrientationFactors takes no argument, so the configuration is passed to it through
        // this global. Counting down leaves it at 0, as SetCalculationDefaults had set it.
        current_isotope_config = c;
        UpdateOrientationFactors();
    }

    // 4. Species and isotope configurations.
    for (int s = 1; s <= kMaxSpecies; ++s) {
        // Species are numbered from 1. The observed counts are zeroed but the vectors behind them
        // are not cleared; the data-file writer takes the smaller of count and size, so it writes
        // nothing for them.
        SpeciesRecord& species = species_table[s];
        species.mode_count = 0;
        species.cumulative_modes = 0;
        for (int& count : species.fobs_count) count = 0;
    }
    ResetSubstitutedIsotopeConfigurations();

    // 5. SHELX keywords.
    std::memset(shelx_keywords, 0, sizeof shelx_keywords);
    // A full row is copied each time, so a default row must be at least as wide as a row of the
    // table. Rows beyond the defaults stay zero from the clearing above.
    for (int k = 0; k < kDefaultShelxKeywordCount; ++k)
        std::memcpy(shelx_keywords[k], default_shelx_keywords[k], sizeof shelx_keywords[k]);
    shelx_keyword_count = kDefaultShelxKeywordCount;

    // 6. Atom types: the element defaults.
    atom_types.Free();
    GrowArray(atom_types, kAtomTypeStartCapacity, "atom types");
    ReadElementsFile();

    // 7. Fonts: all four share the spare record's style.
    spare_font_settings.weight = 40;
    spare_font_settings.italic = spare_font_settings.underline = spare_font_settings.strike_out = 0;
    // The style is handed on from font to font by value, so this order counts: each font must have
    // received it before it is copied further. The faces are set afterwards and differ between the
    // fonts.
    AtomPlotParams.label_font = spare_font_settings;
    SpectraPlotParams.font = AtomPlotParams.label_font;
    text_font_settings = SpectraPlotParams.font;
    spare_font_settings.point_size = SpectraPlotParams.font.point_size = AtomPlotParams.label_font.point_size = 10;
    spare_font_settings.face = "Courier New";
    SpectraPlotParams.font.face = "Times New Roman";
    AtomPlotParams.label_font.face = "Times New Roman";
    text_font_settings.face = "Courier";

    // 8. Model and results: empty tables.
    input_atoms.Free();
    FreeForceConstantSpecs();
    FreeCalculationResults();

    // 9. Window geometry.
    const int* geometry = kFreshWindowGeometry;
    // The same five numbers go to every window listed here.
    for (int i = 0; i < 5; ++i) {
        main_window_geometry[i] = geometry[i];
        start_window_geometry[i] = geometry[i];
        mean_square_window_geometry[i] = geometry[i];
        text_window_geometry[i] = geometry[i];
        for (auto& row : window_geometry) row[i] = geometry[i];
    }

    // 10. Preferences: the configuration groups, the files as fallback.
    if (!ReadScrptrConfig())
        ReadScrptrFile();
    // When the configuration group is absent, the settings are taken from the file and written to
    // the group at once, so the next start can find them there. The SCRPTR preferences above have
    // no such step.
    if (!ReadDefaultsConfig()) {
        ReadDefaultsFile();
        WriteDefaultsConfig();
    }

    // 11. Fonts made usable.
    NormalizePlotFont(postscript_font, true);
    NormalizePlotFont(spare_font_settings, true);
    NormalizePlotFont(text_font_settings, false);

    // 12. What every load starts from where its file is silent.
    starting_model_settings = TakeModelSettings();
}
