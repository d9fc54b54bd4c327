// Start-up defaults: a start without any stored preferences gives every
// setting its default value, and the configuration keeps the display
// defaults afterwards; stored groups are used without opening the files.
#include "base/app_globals.h"
#include "base/physical_constants.h"
#include "document/data_file.h"
#include "document/defaults.h"
#include "document/preferences.h"
#include "import/import_formats.h"
#include "model/observed_spectra.h"
#include "model/siesta_cell.h"
#include "model/tables.h"
#include "output/output_settings.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "support/private_program_folder.h"
#include "support/recorder.h"
#include "support/saved_settings.h"
#include "support/test_paths.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"
#include "view/atom_plot_params.h"
#include "view/structure_plot.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A start-up in a private program folder (only the element table in it)
// with a private configuration file.
class StartupDefaultsTest : public ::testing::Test {
protected:
    // The order matters: the globals are kept before this method changes them, the private folder
    // is entered before a test can call InitDefaults, and the fonts are blanked last. Stored
    // preferences and the SCRPTR and DEFAULTS files are absent at this point, so a test that wants
    // them has to create them itself.
    void SetUp() override
    {
        KeepProgramSettings(saved_);
        // Two more globals are kept alongside those of KeepProgramSettings. NumericDefaults
        // expects 0 for both.
        saved_.Keep(inversion_off_origin, siesta_fixed_orientation);
        // The configuration file lies in a second temporary folder, so the program folder holds
        // nothing but what SetUp or the test puts there.
        program_.Enter(folder_.path(), config_dir_.File("config.ini"));
        // The element table has to be there before InitDefaults runs: the tests expect 102 atom
        // types, and the first test allows exactly two error reports, one for SCRPTR and one for
        // DEFAULTS.
        std::filesystem::copy_file(SourcePath("data/ELEMENTS.DAT"), folder_.File("ELEMENTS.DAT"));
        // The fonts as the process starts.
        spare_font_settings = text_font_settings = postscript_font = PlotFont{};
        // Blank fonts make the later font checks meaningful: a face such as "Times New Roman" can
        // then only come from InitDefaults or a stored group, not from a test that ran earlier in
        // the same process.
        AtomPlotParams.label_font = SpectraPlotParams.font = PlotFont{};
    }
    // GoogleTest calls this before it destroys the fixture, so the private folder is left while
    // both temporary folders and the kept globals still exist.
    void TearDown() override
    {
        program_.Leave();
    }

    // Collects the error reports of the program. Tests count its entries to tell which path a
    // start took: a missing file leaves a report, whereas a stored group that is used leaves none.
    ReportRecorder recorder;
    TempDir folder_;
    TempDir config_dir_;
    PrivateProgramFolder program_;
    // Members are destroyed in reverse order of declaration, so this one goes first, after
    // TearDown has left the private folder, and the temporary folders go after it.
    SavedGlobals saved_;
};

// One row of the defaults table. Flags and counts are widened to double so that whole and real
// settings share one list and one comparison; an int converts to double without loss.
struct Expected {
    const char* name;
    double actual;
    double expected;
};

// Every numeric default of the start-up tables.
std::vector<Expected> NumericDefaults()
{
    // The references only shorten the rows below. The rows copy the values at the moment of the
    // call, so the function has to be called after InitDefaults; a list built earlier would hold
    // the old values.
    const AtomPlotSettings& a = AtomPlotParams;
    const SpectraPlotSettings& s = SpectraPlotParams;
    const NrvsSettings& n = NrvsParameters;
    const IxsSettings& x = IxsParameters;
    // A new default belongs here with its name, which is what a failure prints. Two rows are
    // stricter than they look: pi_constant must be the rounded 3.1415926536, as the true pi
    // differs by about 1e-11, far beyond the tolerance of EXPECT_DOUBLE_EQ, and atom_types must
    // have a capacity of exactly 108 for its 102 types.
    return {
        {"siesta_fixed_orientation", double(siesta_fixed_orientation), 0}, {"conversion_mode", double(conversion_mode), 0},
        {"refine_scale_factor", double(refine_scale_factor), 0}, {"cartesian_scale_factor", cartesian_scale_factor, 1.0},
        {"isotope_config_count", double(isotope_config_count), 1}, {"current_isotope_config", double(current_isotope_config), 0},
        {"isotope_arrays_allocated", double(isotope_arrays_allocated), 0}, {"symops_parsed", double(symops_parsed), 0},
        {"energy_per_cell", double(energy_per_cell), 1}, {"displacement_display", double(displacement_display), 0},
        {"frequencies_only", double(frequencies_only), 0}, {"ub_print_derived", double(ub_print_derived), 0},
        {"inversion_off_origin", double(inversion_off_origin), 0}, {"monoclinic_unique_axis", double(monoclinic_unique_axis), 0},
        {"saved_flag_word", double(saved_flag_word), 0}, {"saved_force_word", double(saved_force_word), 0},
        {"nrvs_data_scaled", double(nrvs_data_scaled), 0}, {"show_output_window", double(show_output_window), 1},
        {"spectra_plot_enabled", double(spectra_plot_enabled), 1}, {"atoms_plot_enabled", double(atoms_plot_enabled), 1},
        {"selected_mode", double(selected_mode), 1}, {"lsq_step_factor", lsq_step_factor, 1.0},
        {"lsq_end_criterion", lsq_end_criterion, 10.0}, {"lsq_negative_increment", double(lsq_negative_increment), 0},
        {"lsq_increment", lsq_increment, 0.001}, {"lsq_freq_end_criterion", lsq_freq_end_criterion, 0.01},
        {"lsq_nrvs_end_criterion", lsq_nrvs_end_criterion, 0.001}, {"saved_nrvs_tolerance", saved_nrvs_tolerance, 0.01},
        {"lsq_freq_deviation_factor", lsq_freq_deviation_factor, 1.0}, {"lsq_use_frequencies", double(lsq_use_frequencies), 0},
        {"lsq_do_errors", double(lsq_do_errors), 0}, {"lsq_do_correlations", double(lsq_do_correlations), 0},
        {"lsq_correlation_step_factor", lsq_correlation_step_factor, 1.0},
        {"lsq_error_relative_change", lsq_error_relative_change, 0.005}, {"lsq_change_limit", lsq_change_limit, 0.5},
        {"lsq_nrvs_deviation_factor", lsq_nrvs_deviation_factor, 10000.0}, {"ped_fcons_changed", double(ped_fcons_changed), 1},
        // NRVS and IXS
        {"NrvsParameters.line_shape", double(n.line_shape), 0}, {"NrvsParameters.width", n.width, 6.0},
        {"NrvsParameters.gaussian_fraction", n.gaussian_fraction, 1.0},
        {"NrvsParameters.normalization", double(n.normalization), 2}, {"saved_nrvs_word", double(saved_nrvs_word), 2},
        {"nrvs_normalization_factor", nrvs_normalization_factor, 1.0},
        {"NrvsParameters.active_atom_type", double(n.active_atom_type), 26},
        {"NrvsParameters.use_dashes", double(n.use_dashes), 1}, {"NrvsParameters.bars_only", double(n.bars_only), 0},
        {"NrvsParameters.bar_scale", n.bar_scale, 0.4}, {"saved_nrvs_value", saved_nrvs_value, 1.0},
        {"nrvs_data_flag", double(nrvs_data_flag), 0}, {"nrvs_enabled", double(nrvs_enabled), 0},
        {"nrvs_low_frequency", nrvs_low_frequency, 0.0}, {"nrvs_high_frequency", nrvs_high_frequency, 500.0},
        {"saved_orientation_angles[0]", saved_orientation_angles[0], 0.0},
        {"saved_orientation_angles[1]", saved_orientation_angles[1], 0.0},
        {"observed_read_orientation", double(observed_read_orientation), 1},
        {"IxsParameters.use_indices", double(x.use_indices), 0}, {"IxsParameters.zone_h", double(x.zone_h), 1},
        {"IxsParameters.zone_k", double(x.zone_k), 0}, {"IxsParameters.zone_l", double(x.zone_l), 0},
        {"IxsParameters.two_theta", x.two_theta, 15.0}, {"IxsParameters.k_vector[0]", x.k_vector[0], 0.25},
        {"IxsParameters.k_vector[1]", x.k_vector[1], 0.0}, {"IxsParameters.k_vector[2]", x.k_vector[2], 0.0},
        {"IxsParameters.width_at_0", x.width_at_0, 6.0}, {"IxsParameters.tfac", x.tfac, 0.3},
        {"IxsParameters.wavelength", x.wavelength, 0.5701211}, {"IxsParameters.temperature", x.temperature, 80.0},
        {"IxsParameters.base", x.base, 50.0}, {"IxsParameters.first_multiple", double(x.first_multiple), 1},
        {"IxsParameters.last_multiple", double(x.last_multiple), 4},
        {"IxsParameters.gaussian_fraction", x.gaussian_fraction, 1.0}, {"IxsParameters.line_shape", double(x.line_shape), 0},
        // Observed-spectrum reading and spectral text files
        {"ObservedReadSettings.ir_resonance_down", double(ObservedReadSettings.ir_resonance_down), 0},
        {"ObservedReadSettings.units", double(ObservedReadSettings.units), 0},
        {"ObservedReadSettings.baseline", double(ObservedReadSettings.baseline), 0},
        {"ObservedReadSettings.kind", double(ObservedReadSettings.kind), 0},
        {"ObservedReadSettings.column", double(ObservedReadSettings.column), 2},
        {"ObservedReadSettings.baseline_value", ObservedReadSettings.baseline_value, 0.0},
        {"SpectralTextSettings.units", double(SpectralTextSettings.units), 0},
        {"SpectralTextSettings.bars", double(SpectralTextSettings.bars), 0},
        {"SpectralTextSettings.kind", double(SpectralTextSettings.kind), 0},
        {"SpectralTextSettings.normalized", double(SpectralTextSettings.normalized), 0},
        {"SpectralTextSettings.interval", SpectralTextSettings.interval, 1.0},
        {"SpectralTextSettings.low_limit", SpectralTextSettings.low_limit, 0.0},
        {"SpectralTextSettings.high_limit", SpectralTextSettings.high_limit, 500.0},
        {"SpectralTextSettings.use_observed", double(SpectralTextSettings.use_observed), 1},
        // Spectra plot
        {"ir_line_width", s.ir_line_width, 25.0}, {"raman_line_width", s.raman_line_width, 10.0},
        {"saved_spectra_value", saved_spectra_value, 20.0}, {"ir_min_transmission", s.ir_min_transmission, 1.0},
        {"raman_factor_a", s.raman_factor_a, 45.0}, {"raman_factor_b", s.raman_factor_b, 0.3},
        {"ir_max_intensity", s.ir_max_intensity, 0.0}, {"raman_max_intensity", s.raman_max_intensity, 0.0},
        {"horizontal_scale", s.horizontal_scale, 0.0}, {"min_wavenumber", s.min_wavenumber, 0.0},
        {"drawing_line_width", s.drawing_line_width, 0.0}, {"max_wavenumber", s.max_wavenumber, 1300.0},
        {"print_species", double(s.print_species), 1}, {"print_title", double(s.print_title), 1},
        {"ir_resonance_up", double(s.ir_resonance_up), 0}, {"horizontal_units", double(s.horizontal_units), 0},
        {"ped_mode", double(s.ped_mode), 0}, {"ped_line_width", double(s.ped_line_width), 6},
        {"ped_colours[1][0]", double(s.ped_colours[1][0]), 255}, {"ped_colours[2][1]", double(s.ped_colours[2][1]), 255},
        {"ped_colours[3][2]", double(s.ped_colours[3][2]), 255}, {"ped_colours[0][0]", double(s.ped_colours[0][0]), 0},
        {"ped_curve_fcons[2][0]", double(ped_curve_fcons[2][0]), 3}, {"ped_curve_fcon_counts[3]", double(ped_curve_fcon_counts[3]), 1},
        {"show_ped_curves", double(show_ped_curves), 0}, {"ir_curve", double(ir_curve), 1}, {"raman_curve", double(raman_curve), 1},
        {"nrvs_curve", double(nrvs_curve), 0}, {"nrvs_curve_index", double(nrvs_curve_index), 0},
        {"ir_curve_component", double(ir_curve_component), 1}, {"raman_curve_component", double(raman_curve_component), 1},
        {"ir_curve_species", double(ir_curve_species), 0}, {"raman_curve_species", double(raman_curve_species), 0},
        {"saved_spectra_word", double(saved_spectra_word), 0}, {"print_range", double(print_range), 1},
        {"displacement_scale", displacement_scale, 0.1},
        // Atom plot
        {"label_mode", double(a.label_mode), 1}, {"label_max_chars", double(a.label_max_chars), 6},
        {"show_title", double(a.show_title), 1}, {"show_unit_cell", double(a.show_unit_cell), 0},
        {"label_background", double(a.label_background), 0}, {"secondary_atoms", double(a.secondary_atoms), 0},
        {"atom_radius", a.atom_radius, 0.2}, {"rim_width", a.rim_width, 0.01}, {"bond_width", a.bond_width, 0.006},
        {"vector_width", a.vector_width, 0.05}, {"cell_width", a.cell_width, 0.01}, {"cell_shade", double(a.cell_shade), 15},
        {"cell_rgb[0]", double(a.cell_rgb[0]), 255}, {"cell_rgb[1]", double(a.cell_rgb[1]), 0},
        {"vector_rgb[0]", double(a.vector_rgb[0]), 255}, {"vector_rgb[2]", double(a.vector_rgb[2]), 0},
        {"background_rgb[1]", double(a.background_rgb[1]), 180}, {"window_fraction", a.window_fraction, 0.9},
        {"arrow_scale", arrow_scale, 50.0}, {"initial_rotation_angle", initial_rotation_angle, 90.0},
        {"auto_rotation_step", auto_rotation_step, 1.0}, {"auto_rotation_axis", double(auto_rotation_axis), 2},
        {"rotation_angle", rotation_angle, 15.0}, {"default_max_bond_length", default_max_bond_length, 3.5},
        {"last_picked_atom", double(last_picked_atom), -1}, {"second_last_picked_atom", double(second_last_picked_atom), -1},
        {"third_last_picked_atom", double(third_last_picked_atom), -1}, {"atom_marker_colour[1]", double(atom_marker_colour[1]), 255},
        // Coordination and mean-square listings
        {"CoordinationParams.do_angles", double(CoordinationParams.do_angles), 1},
        {"CoordinationParams.which_atoms", double(CoordinationParams.which_atoms), 1},
        {"CoordinationParams.use_radii", double(CoordinationParams.use_radii), 1},
        {"CoordinationParams.central_ligand_limit", CoordinationParams.central_ligand_limit, 3.2},
        {"CoordinationParams.ligand_ligand_limit", CoordinationParams.ligand_ligand_limit, 3.2},
        {"CoordinationParams.angle_distance_limit", CoordinationParams.angle_distance_limit, 1.8},
        {"CoordinationParams.radii_factor", CoordinationParams.radii_factor, 1.3},
        {"MeanSquareParams.temperature", MeanSquareParams.temperature, 0.0},
        {"MeanSquareParams.min_frequency", MeanSquareParams.min_frequency, 5.0},
        {"MeanSquareParams.max_distance", MeanSquareParams.max_distance, 5.0},
        {"MeanSquareParams.atom", double(MeanSquareParams.atom), 1},
        // Output devices
        {"OutputSettings.frame_units", double(OutputSettings.frame_units), 2},
        {"OutputSettings.pattern_series", double(OutputSettings.pattern_series), 0},
        {"OutputSettings.memory_limit_kb", double(OutputSettings.memory_limit_kb), 4000},
        {"draw_black_and_white", double(draw_black_and_white), 0}, {"output_dots_per_inch", output_dots_per_inch, 96.0},
        {"dash_length", dash_length, 0.06}, {"dash_ratio", dash_ratio, 0.5}, {"length_unit_factor", length_unit_factor, 1.0},
        {"PrintSettings.use_frame", double(PrintSettings.use_frame), 1}, {"PrintSettings.spare_flag", double(PrintSettings.spare_flag), 0},
        {"PrintSettings.colour", double(PrintSettings.colour), 1}, {"PrintSettings.portrait", double(PrintSettings.portrait), 1},
        {"PrintSettings.frame_across", PrintSettings.frame_across, 4.0}, {"PrintSettings.frame_down", PrintSettings.frame_down, 4.0},
        {"PrintSettings.frame_offset_across", PrintSettings.frame_offset_across, 0.0},
        {"PrintSettings.frame_offset_down", PrintSettings.frame_offset_down, 0.0},
        {"MetafileSettings.frame_across", MetafileSettings.frame_across, 3.0},
        {"MetafileSettings.frame_down", MetafileSettings.frame_down, 3.0},
        {"MetafileSettings.black_and_white", double(MetafileSettings.black_and_white), 0},
        {"MetafileSettings.background", double(MetafileSettings.background), 1},
        {"MetafileSettings.anisotropic", double(MetafileSettings.anisotropic), 1},
        {"MetafileSettings.to_clipboard", double(MetafileSettings.to_clipboard), 0},
        {"MetafileSettings.type", double(MetafileSettings.type), 1},
        {"RasterSettings.bits_per_pixel", double(RasterSettings.bits_per_pixel), 2},
        {"RasterSettings.file_type", double(RasterSettings.file_type), 1},
        {"RasterSettings.frame_across", RasterSettings.frame_across, 3.0},
        {"RasterSettings.frame_down", RasterSettings.frame_down, 3.0},
        {"RasterSettings.dots_per_inch", RasterSettings.dots_per_inch, 96.0},
        {"PostScriptSettings.frame_across", PostScriptSettings.frame_across, 4.0},
        {"PostScriptSettings.frame_down", PostScriptSettings.frame_down, 4.0},
        {"PostScriptSettings.frame_offset_across", PostScriptSettings.frame_offset_across, 0.0},
        {"PostScriptSettings.frame_offset_down", PostScriptSettings.frame_offset_down, 0.0},
        {"PostScriptSettings.destination", double(PostScriptSettings.destination), 1},
        {"PostScriptSettings.portrait", double(PostScriptSettings.portrait), 1},
        {"PostScriptSettings.use_frame", double(PostScriptSettings.use_frame), 1},
        {"PostScriptSettings.black_and_white", double(PostScriptSettings.black_and_white), 0},
        {"PostScriptSettings.custom_transfer", double(PostScriptSettings.custom_transfer), 0},
        {"PostScriptSettings.page_width", PostScriptSettings.page_width, 8.5},
        {"PostScriptSettings.page_height", PostScriptSettings.page_height, 11.0},
        {"PostScriptSettings.margin_across", PostScriptSettings.margin_across, 0.25},
        {"PostScriptSettings.margin_down", PostScriptSettings.margin_down, 0.5},
        {"PostScriptSettings.dots_per_inch", PostScriptSettings.dots_per_inch, 300.0},
        // The transfer table is the identity: nominal grey k/10 gives k/10.
        {"PostScriptSettings.transfer[0]", PostScriptSettings.transfer[0], 0.0},
        {"PostScriptSettings.transfer[1]", PostScriptSettings.transfer[1], 0.1},
        {"PostScriptSettings.transfer[5]", PostScriptSettings.transfer[5], 0.5},
        {"PostScriptSettings.transfer[8]", PostScriptSettings.transfer[8], 0.8},
        {"PostScriptSettings.transfer[9]", PostScriptSettings.transfer[9], 0.9},
        {"PostScriptSettings.transfer[10]", PostScriptSettings.transfer[10], 1.0},
        {"PostScriptSettings.background", double(PostScriptSettings.background), 0},
        {"PostScriptSettings.preview", double(PostScriptSettings.preview), 0},
        {"PostScriptSettings.preview_mono", double(PostScriptSettings.preview_mono), 0},
        {"length_unit_index", double(length_unit_index), 1},
        // Application
        {"sizer_border", double(sizer_border), 4}, {"list_font_point_size", double(list_font_point_size), 9},
        {"import_list_choice", double(import_list_choice), 0}, {"preference_spare_value", double(preference_spare_value), 0},
        {"basic_hidden_option1", double(basic_hidden_option1), 1}, {"basic_hidden_option2", double(basic_hidden_option2), 1},
        {"mode_sort_order", double(mode_sort_order), 0}, {"sound_enabled", double(sound_enabled), 1},
        // Constants
        {"pi_constant", pi_constant, 3.1415926536}, {"small_tolerance", small_tolerance, 2e-07},
        {"cm_per_inch", cm_per_inch, 2.54}, {"cm_per_ev", cm_per_ev, kCmPerEv}, {"cm_per_mev", cm_per_mev, kCmPerMev},
        {"legacy_input_unit", double(legacy_input_unit), 4}, {"draw_bond_base", double(draw_bond_base), 1000000},
        {"symop_capacity", double(symop_capacity), 192}, {"import_data_set_limit", double(import_data_set_limit), 100},
        {"shelx_keyword_count", double(shelx_keyword_count), 67},
        {"atom_type_count", double(atom_type_count), 102}, {"atom_type_capacity", double(atom_types.capacity()), 108},
    };
}

// Covers the barest start: no configuration group and no file. It checks the values in memory
// first, then the two reports, then what the start wrote to the configuration.
TEST_F(StartupDefaultsTest, StartWithoutPreferencesGivesEveryDefaultAndStoresTheDisplayDefaults)
{
    InitDefaults();

    // EXPECT rather than ASSERT, so one run lists every default that is off. The comparison allows
    // four units in the last place, which is enough for rounding but not for a changed digit.
    for (const Expected& e : NumericDefaults()) EXPECT_DOUBLE_EQ(e.actual, e.expected) << e.name;
    // The texts are checked one by one from here on, since the table holds numbers only.
    EXPECT_EQ(cartesian_force_file, "Untitled");
    EXPECT_EQ(length_unit_names[0], "");
    // Slot 1 is the unit in use, because the table expects length_unit_index to be 1, with a
    // length_unit_factor of 1.0. Slot 0 stays empty.
    EXPECT_EQ(length_unit_names[1], "in.");
    EXPECT_EQ(PostScriptSettings.port, "LPT1");
    EXPECT_EQ(sound_file, "sound/Rbs5tada.wav");
    EXPECT_EQ(atom_file_fields, "lab coo");
    // Sixteen greys run from white to black in steps of 17: k = 0 gives 255, k = 1 gives 238 and k
    // = 15 gives 255 - 255 = 0, so both ends are hit exactly.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(grey_shade_colours[k], PackRgb(255 - 17 * k, 255 - 17 * k, 255 - 17 * k)) << k;
    // Compares with a plain 0 instead of PackRgb, so black must pack to a number with no extra
    // bits set, whatever PackRgb does with the channels.
    EXPECT_EQ(grey_shade_colours[15], 0u);

    // Fonts.
    EXPECT_EQ(text_font_settings.point_size, -6);
    EXPECT_EQ(text_font_settings.face, "Courier");
    EXPECT_EQ(spare_font_settings.point_size, 10);
    EXPECT_EQ(spare_font_settings.face, "Courier New");
    EXPECT_EQ(AtomPlotParams.label_font.face, "Times New Roman");
    EXPECT_EQ(SpectraPlotParams.font.face, "Times New Roman");
    EXPECT_EQ(AtomPlotParams.label_font.point_size, 10);
    // The size of 10 and the weight of 40 turn up again in the text stored as defaults/line05,
    // which is checked further down.
    EXPECT_EQ(SpectraPlotParams.font.weight, 40);
    EXPECT_EQ(postscript_font.face, "Courier");

    // SHELX keywords.
    EXPECT_STREQ(shelx_keywords[0], "ZERR");
    EXPECT_STREQ(shelx_keywords[20], "REM");
    EXPECT_STREQ(shelx_keywords[66], "$H");
    // The slot after the last keyword: with shelx_keyword_count at 67 the words fill 0 to 66, and
    // entry 67 must exist and be empty. A keyword added to the table moves this index and the
    // count together.
    EXPECT_STREQ(shelx_keywords[67], "");

    // Observed spectra, orientations, windows.
    for (auto& config : observed_file_names)
        for (auto& kind : config)
            for (const std::string& name : kind) EXPECT_EQ(name, "No data");
    EXPECT_EQ(nrvs_nonstandard_orientation, 0);
    // Read at first index 2, so the default orientations must be filled in beyond the first entry,
    // even though isotope_config_count starts at 1.
    EXPECT_DOUBLE_EQ(nrvs_orientations[2][1].theta, 90.0);
    EXPECT_DOUBLE_EQ(nrvs_orientations[2][2].phi, 90.0);
    // Uses an absolute tolerance of 1e-12, wider than the few last-place units that
    // EXPECT_DOUBLE_EQ would allow around 1.0.
    EXPECT_NEAR(nrvs_orientations[0][3].cos2_theta, 1.0, 1e-12);
    // All window geometries start from the same five numbers. Row 4 stands in for the rows of
    // window_geometry, so a change to the default has to be made in each of these arrays.
    for (int i = 0; i < 5; ++i) {
        const int g[5] = {30, 30, 500, 400, 0};
        EXPECT_EQ(main_window_geometry[i], g[i]);
        EXPECT_EQ(start_window_geometry[i], g[i]);
        EXPECT_EQ(window_geometry[4][i], g[i]);
        EXPECT_EQ(mean_square_window_geometry[i], g[i]);
        EXPECT_EQ(text_window_geometry[i], g[i]);
    }
    EXPECT_EQ(input_atom_count, 0);
    // The table counts from 0 and the type numbers from 1, so entry 25 is type 26, the same number
    // that the table above expects as the default NrvsParameters.active_atom_type.
    EXPECT_EQ(atom_types[25].type_number, 26);

    // Both files were missing; the display defaults now live in the configuration.
    EXPECT_TRUE(recorder.Saw("Failed to open SCRPTR file"));
    EXPECT_TRUE(recorder.Saw("Failed to open DEFAULTS file for read"));
    // Exactly two reports: a third would mean that something else failed during the start, for
    // instance the reading of the element table.
    EXPECT_EQ(recorder.entries.size(), 2u) << recorder.All();
    wxString value;
    // Here config is the program's configuration object again; the loop variable of that name
    // above went out of scope with its loop. ASSERT stops the test if the marker is missing, since
    // the checks below rest on the group having been stored.
    ASSERT_TRUE(config->Read("defaults/beginningdefaults", &value));
    EXPECT_EQ(value, "present");
    for (int k = 1; k <= 12; ++k)
        EXPECT_TRUE(config->HasEntry(wxString::Format("defaults/line%02d", k))) << k;
    EXPECT_FALSE(config->HasEntry("defaults/line13"));
    ASSERT_TRUE(config->Read("defaults/line05", &value));
    // The blank at the end is part of the stored text, and the comparison is exact, so a change in
    // how the numbers are written out shows up here.
    EXPECT_EQ(value, "10 0 40 0 0 0 ");
    // A start stores the display defaults but not the scrptr group. That group appears when
    // WriteScrptrConfig is called, as the restart test does.
    EXPECT_FALSE(config->HasEntry("scrptr/beginningscrptr"));
}

// Whatever model the settings held before, a start gives every model
// setting the value of the first start, and those values are what a load
// starts from.
TEST_F(StartupDefaultsTest, EveryModelSettingStartsAsAtTheFirstStart)
{
    // This first start also leaves the defaults group in the configuration, so the second start
    // below reads that group instead of looking for the DEFAULTS file. The values must come out
    // the same by either path.
    InitDefaults();
    // A snapshot sorted by kind into whole numbers, reals and texts. Two snapshots are compared
    // position by position, which relies on TakeModelSettings visiting the settings in the same
    // order each time.
    const SettingValues first = TakeModelSettings();
    // These five settings are not in the NumericDefaults table, so their starting values are
    // pinned here. Without this, the test would only show that two starts agree, not that they
    // agree on the right value.
    EXPECT_EQ(angle_force_units, 0);
    EXPECT_EQ(calc_type, 0);
    EXPECT_EQ(ListingOptions.skip_fcon_contributions, 0);
    EXPECT_EQ(no_translation_a, 0);
    EXPECT_EQ(siesta_cell_vectors[1][1], 1.0);
    // Overwrites every model setting, with one function for each kind of value. The numbers and
    // the text have to differ from a setting's default, or a start that forgets to reset it would
    // go unnoticed.
    ForEachModelSetting([](int& v) { v = 3; }, [](double& v) { v = 0.75; }, [](std::string& v) { v = "Model"; });
    recorder.Clear();

    InitDefaults();
    const SettingValues again = TakeModelSettings();
    // ASSERT for the three sizes, because the loops below run to the length of the first snapshot
    // and index the second with it; a shorter second list would be read past its end.
    ASSERT_EQ(again.ints.size(), first.ints.size());
    ASSERT_EQ(again.doubles.size(), first.doubles.size());
    ASSERT_EQ(again.texts.size(), first.texts.size());
    // Only the second member, the value, is compared. The number printed on a failure is the
    // position within its kind, not a name, so look it up in the order in which
    // ForEachModelSetting visits the settings.
    for (std::size_t k = 0; k < first.ints.size(); ++k) EXPECT_EQ(again.ints[k].second, first.ints[k].second) << k;
    for (std::size_t k = 0; k < first.doubles.size(); ++k)
        EXPECT_EQ(again.doubles[k].second, first.doubles[k].second) << k;
    for (std::size_t k = 0; k < first.texts.size(); ++k)
        EXPECT_EQ(again.texts[k].second, first.texts[k].second) << k;

    ForEachModelSetting([](int& v) { v = 3; }, [](double& v) { v = 0.75; }, [](std::string& v) { v = "Model"; });
    // Nothing in this test fills starting_model_settings, so the values it puts back are those
    // InitDefaults left in it. The settings were spoiled once more just before, which proves that
    // Put alone restores them, without another start.
    starting_model_settings.Put();
    const SettingValues put = TakeModelSettings();
    for (std::size_t k = 0; k < first.ints.size(); ++k) EXPECT_EQ(put.ints[k].second, first.ints[k].second) << k;
    for (std::size_t k = 0; k < first.doubles.size(); ++k) EXPECT_EQ(put.doubles[k].second, first.doubles[k].second) << k;
    for (std::size_t k = 0; k < first.texts.size(); ++k) EXPECT_EQ(put.texts[k].second, first.texts[k].second) << k;
}

// Sets values that differ from the defaults, stores them by one of two routes, starts again and
// compares. Transfer points 0 to 7 and the port survive the restart; the points from 8 on are not
// kept and return to the identity.
TEST_F(StartupDefaultsTest, ARestartKeepsEightTransferValuesAndThePortName)
{
    // Stored in the group, or only in the SCRPTR file (written with the
    // import extensions that the program's start-up fills in first).
    InitImportTablesAndConstants();
    // Each round begins with neither group nor file. The cleanup at the end of the loop body
    // restores that state, so the second round cannot pick up what the first one stored.
    for (bool in_group : {true, false}) {
        SCOPED_TRACE(in_group ? "scrptr/ group" : "SCRPTR file");
        // Sets everything to the defaults first and stores the defaults group. It also reports the
        // missing files, and these reports are cleared before the restart.
        InitDefaults();
        // The falling line meets the default k/10 at no whole k: it gives 0.65 against 0.6 at k =
        // 6 and 0.60 against 0.7 at k = 7. Each point therefore shows clearly whether it was
        // stored or reset.
        for (int k = 0; k < kPostScriptTransferPoints; ++k)
            PostScriptSettings.transfer[k] = 0.95 - 0.05 * k;
        PostScriptSettings.port = "/dev/usb/lp0";
        if (in_group) {
            ASSERT_TRUE(WriteScrptrConfig());
        } else {
            WriteScrptrFile();
            // A start that finds the scrptr group does not open the SCRPTR file. The group is
            // removed so that the values can only come from the file.
            config->DeleteGroup("scrptr");
        }
        // Drops the reports of the bare start at the top of the round, so that the check below
        // sees those of the restart alone.
        recorder.entries.clear();

        InitDefaults();

        // No report at all: the scrptr part is found in the group or in the file, and the defaults
        // group was stored by the first start of the round, so the missing DEFAULTS file is not
        // looked for.
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
        for (int k = 0; k < 8; ++k)
            EXPECT_DOUBLE_EQ(PostScriptSettings.transfer[k], 0.95 - 0.05 * k) << k;
        // These points were set as well, for example 0.55 at k = 8, yet they come back as 0.8. If
        // the stored form is ever extended to more points, this bound and the one above move
        // together.
        for (int k = 8; k < kPostScriptTransferPoints; ++k)
            EXPECT_DOUBLE_EQ(PostScriptSettings.transfer[k], k / 10.0) << k;
        EXPECT_EQ(PostScriptSettings.port, "/dev/usb/lp0");
        // Removes both groups, not just scrptr, so the next round begins as bare as the first.
        // Removing the SCRPTR file does no harm in a round that has none, as
        // std::filesystem::remove then just returns false.
        config->DeleteAll();
        std::filesystem::remove(folder_.File("SCRPTR"));
    }
}

// Sets up both sources at once, damaged files and valid groups, to show that the groups win. The
// groups are left incomplete on purpose, so the test also covers what happens to the lines they
// lack.
TEST_F(StartupDefaultsTest, StoredGroupsAreReadWithoutOpeningTheFiles)
{
    // Files that would show read errors if they were opened.
    folder_.Write("SCRPTR", "");
    folder_.Write("DEFAULTS", "garbage\n");
    // The same kind of marker that a start writes for the defaults group. Both groups get theirs
    // here, so neither file should be needed.
    config->Write("scrptr/beginningscrptr", "present");
    config->Write("scrptr/line03", "0 1 4000 2 1 1 1 67 ");   // black and white set
    // The first two numbers are expected back as window_fraction 0.5 and initial_rotation_angle
    // 45, in place of the defaults 0.9 and 90.
    config->Write("scrptr/line09", "0.5 45 2.5");
    config->Write("defaults/beginningdefaults", "present");
    // Two blanks: a rewrite of the group would normalise them.
    config->Write("defaults/line01", "2  6 1 1 1 1 0 1 1 ");
    config->Write("defaults/line06", "DejaVu Serif");

    InitDefaults();

    // Had either file been opened, its empty or senseless content would have left a report here.
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(draw_black_and_white, 0);
    // The default is 2, so a 1 can only have come from the stored group. The checks down to the
    // font face work the same way, with values chosen to differ from the defaults.
    EXPECT_EQ(auto_rotation_axis, 1);
    EXPECT_DOUBLE_EQ(AtomPlotParams.window_fraction, 0.5);
    EXPECT_DOUBLE_EQ(initial_rotation_angle, 45.0);
    EXPECT_EQ(AtomPlotParams.label_mode, 2);
    EXPECT_EQ(AtomPlotParams.label_font.face, "DejaVu Serif");
    wxString value;
    config->Read("defaults/line01", &value);
    // The two blanks are still there, so the start read the line without writing it back.
    EXPECT_EQ(value, "2  6 1 1 1 1 0 1 1 ");
    // The first start writes twelve lines, but a group that is already present is not filled up: a
    // missing line stays missing, and its settings keep their defaults in memory.
    EXPECT_FALSE(config->HasEntry("defaults/line02"));
    // Settings that the groups do not mention keep their defaults.
    EXPECT_EQ(shelx_keyword_count, 67);
    // SetUp blanked this font, so the face shows that the defaults are put in place even when both
    // groups are stored.
    EXPECT_EQ(text_font_settings.face, "Courier");
}

} // namespace
