// Shared set-up of the data-file tests: a started program (defaults, empty
// model) in a private folder and configuration, a model that fills every
// record kind of the data file; the field-by-field listing of the model is
// support/model_dump.h.
#pragma once

#include "base/app_globals.h"
#include "document/data_file.h"
#include "document/defaults.h"
#include "document/model_reset.h"
#include "model/force_file.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/observed_spectra.h"
#include "model/siesta_cell.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "support/model_dump.h"
#include "support/private_program_folder.h"
#include "support/recorder.h"
#include "support/saved_settings.h"
#include "support/table_records.h"
#include "support/test_paths.h"
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "view/atom_plot_params.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

// Runs each test in a started program with an empty model and puts the shared globals under saved_
// first. SetUp saves, enters the private folder and starts the program. A test then fills or loads
// a model, and may call StartProgram again to get back to the starting state. TearDown empties the
// model before it leaves the folder.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saving has to come before Enter and StartProgram, because StartProgram overwrites fonts,
        // defaults and symmetry. Saved any later, the test's own values would be kept instead of
        // those found on entry.
        KeepProgramSettings(saved_);
        // The model a test loads goes with it: its symmetry, cell and title.
        KeepSymmetry(saved_);
        saved_.Keep(model_title, cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, data_file_version,
                    siesta_fixed_orientation);
        program_.Enter(folder_.path(), folder_.File("config.ini"));
        // The element table is put in place before StartProgram, so it is already in the folder
        // when the defaults are set up. Called without options, copy_file throws if the source is
        // missing or the target exists, so this relies on a fresh folder for each test.
        std::filesystem::copy_file(SourcePath("data/ELEMENTS.DAT"), folder_.File("ELEMENTS.DAT"));
        StartProgram();
    }
    // The program as it starts, whatever earlier work left: no symmetry,
    // the fonts of the process start (the start-up builds the plot fonts
    // from the spare one), the defaults with the preferences of the test's
    // configuration, and an empty model.
    void StartProgram()
    {
        // Symmetry and fonts are globals that outlive a test, so they are reset by hand before
        // InitDefaults runs. Setting them afterwards would wipe out what the start-up derives from
        // them.
        ResetSymmetryState();
        spare_font_settings = text_font_settings = postscript_font = PlotFont{};
        AtomPlotParams.label_font = SpectraPlotParams.font = PlotFont{};
        InitDefaults();
        ClearModelForLoad();
        // Cleared last, so that reports made during the start-up are not counted as reports of the
        // test.
        recorder.Clear();
    }
    void TearDown() override
    {
        // The model is emptied while the private folder is still entered and before the members
        // are destroyed.
        ClearModelForLoad();
        program_.Leave();
    }

    // Gives the full path of a file in the test's private folder. It only builds the name and does
    // not create the file.
    std::string Path(const std::string& name) const { return folder_.File(name); }

    ReportRecorder recorder;
    TempDir folder_;
    PrivateProgramFolder program_;
    // Members are destroyed in reverse order of declaration, so saved_ goes first, while the
    // folder and the recorder still exist. Keep it last when adding members.
    SavedGlobals saved_;
};

// ---------------------------------------------------------------------------
// Building models
// ---------------------------------------------------------------------------

inline void AddAtom(const char* label, int type, double x, double y, double z)
{
    AddInputAtom(label, type, x, y, z);
}

// Adds a type that is in use and mid grey (128 in each channel), and returns the table entry so
// that the caller can change single fields. FillEveryRecord finishes with each reference before
// adding the next type, so it does not depend on entries staying where they are when the table
// grows.
inline AtomType& AddType(int number, double mass)
{
    AtomType& t = AddAtomType(number, mass, 0.0, 1);
    t.in_use = 1;
    t.red = t.green = t.blue = 128;
    return t;
}

// Appends to any list that has full(), count and indexing. Room is made before the write, so a
// list with no storage yet works the same way as one that has just filled up.
template <class List, class Tuple>
void AddTuple(List& list, const Tuple& tuple)
{
    if (list.full()) GrowArray(list, 0);
    list[list.count++] = tuple;
}

// Appends one wavenumber to a species' list for one configuration. The list is grown to count + 1
// before the write: with a count of 0 it asks for room for 1, writes entry 0 and leaves the count
// at 1. The global total has to rise with the list's own count, or the two disagree.
inline void AddObserved(int species, int config, double value, int flag)
{
    SpeciesRecord& s = species_table[species];
    GrowObservedList(s, config, s.fobs_count[config] + 1);
    s.fobs[config][s.fobs_count[config]++] = ObservedWavenumber{value, 0.0, flag};
    ++observed_frequency_count;
}

// Replaces the whole operator list, since the count restarts at 0. Each text is cut to
// kSymopTextWidth - 1 characters and always terminated.
inline void SetOperators(std::initializer_list<const char*> texts)
{
    symop_text_count = 0;
    for (const char* t : texts) std::snprintf(symop_text[symop_text_count++].text, kSymopTextWidth, "%s", t);
}

// Stores one observed curve, with room for five points more than it holds: three ordinates ask for
// space for 8. Abscissae are indexed by configuration and kind but not by curve, so all curves of
// a kind share one set. Pass with_abscissa for the curve that supplies them; without it, x is
// ignored. The maximum and the file name are left to the caller.
inline void SetObservedCurve(int config, int kind, int curve, std::initializer_list<double> y, bool with_abscissa,
                             std::initializer_list<double> x = {})
{
    const int n = static_cast<int>(y.size());
    AllocObservedSpectrum(config, kind, curve, n + 5, with_abscissa);
    int k = 0;
    for (double v : y) observed_ordinates[config][kind][curve][k++] = v;
    observed_ordinate_counts[config][kind][curve] = n;
    if (with_abscissa) {
        k = 0;
        for (double v : x) observed_abscissae[config][kind][k++] = v;
        observed_abscissa_counts[config][kind] = static_cast<int>(x.size());
    }
}

// A model of the space group Pmmm that fills every record kind of the data
// file with values that survive "%f" and "%g".
inline void FillEveryRecord()
{
    // Expects the empty model left by StartProgram, because atoms, force records and wavenumbers
    // are appended. The order matters: symmetry is set before the species list is made for it, and
    // the species exist before AddObserved indexes them.
    AtomPlotSettings& a = AtomPlotParams;
    SpectraPlotSettings& sp = SpectraPlotParams;
    model_title = "Every record kind: Fe(O)Cl test";
    symmetry_only = 0; show_output_window = 0; write_spectrum_plot = 1; write_modes_text = 1;
    spectra_plot_enabled = 0; calc_type = 1; cartesian_force_mode = 2; energy_per_cell = 1;
    displacement_display = 1; a.show_unit_cell = 1; saved_flag_word = 7;
    charged_type_count = 2; ub_fprime_model = 1; lattice_centring = 1; std::strcpy(lattice_letter, "P");
    a.show_title = 0; a.label_mode = 2; sp.print_title = 0; sp.print_species = 0; a.secondary_atoms = 2;
    a.background_rgb[0] = 11; a.background_rgb[1] = 12; a.background_rgb[2] = 13; ub_print_derived = 1;
    saved_force_word = 5;
    angle_force_units = 1; a.cell_shade = 7; a.cell_rgb[0] = 21; a.cell_rgb[1] = 22; a.cell_rgb[2] = 23;
    atoms_plot_enabled = 0; frequencies_only = 1; a.vector_rgb[0] = 31; a.vector_rgb[1] = 32; a.vector_rgb[2] = 33;
    // Switches on every third flag (0, 3, 6 and so on), so a listing read back one place out of
    // step shows up as a difference.
    for (int k = 0; k < kListingFlagCount; ++k) ListingFlag(k) = k % 3 == 0 ? 1 : 0;
    sp.ir_line_width = 21.5; sp.raman_line_width = 12.25; sp.ir_min_transmission = 0.75; displacement_scale = 0.125;
    sp.raman_factor_a = 44.5; sp.raman_factor_b = 0.375; sp.ir_max_intensity = 3.5; sp.raman_max_intensity = 4.5;
    sp.horizontal_scale = 0.5; sp.min_wavenumber = 100.0; sp.max_wavenumber = 1200.0; lsq_step_factor = 0.5;
    lsq_end_criterion = 8.0; saved_spectra_value = 19.5;
    sp.drawing_line_width = 0.015625; a.rim_width = 0.02; a.bond_width = 0.007; a.vector_width = 0.04;
    arrow_scale = 45.0; a.atom_radius = 0.3; a.cell_width = 0.012;
    saved_orientation_angles[0] = 12.5; saved_orientation_angles[1] = 33.25;
    // Symmetry: Pmmm, D2h.
    jsymop = 1; rhombohedral_axes = 0; space_group_number = 47; saved_symmetry_word = 3; point_group_choice = 7;
    space_group_symbol_kind = 1; volume_i_convention = 1; acentric_group = 0; inversion_off_origin = 1;
    point_group_number = 20;
    SetPointGroupSymbols();
    std::strcpy(space_group_number_text, "47");
    std::strcpy(space_group_hm, "P_2/m_2/m_2/m");
    std::strcpy(space_group_hall, "-P 2 2");
    // The first four operators are the proper rotations of the group; the last four are the same
    // ones multiplied by the inversion, in the same order.
    SetOperators({"X,Y,Z;", "-X,-Y,Z;", "-X,Y,-Z;", "X,-Y,-Z;", "-X,-Y,-Z;", "X,Y,-Z;", "X,-Y,Z;", "-X,Y,Z;"});
    // Three unequal axes with right angles suit an orthorhombic cell. The angles are in radians,
    // with pi/2 given to the six decimals that "%f" prints. They are set before the crystal system
    // is determined.
    cell_a = 4.5; cell_b = 5.25; cell_c = 6.125; cell_alpha = cell_beta = cell_gamma = 1.570796;
    DetermineCrystalSystem();
    no_translation_a = 0; no_translation_b = 1; no_translation_c = 0;
    pre_rotation_angles[0] = 0.5; pre_rotation_angles[1] = 1.5; pre_rotation_angles[2] = 2.5;
    // The name holds a space and a slash, so it comes back whole only if it is not read as a
    // single word.
    cartesian_force_file = "my forces/model 1.car"; cartesian_scale_factor = 1.25;
    // Atoms and types.
    AddAtom("Fe1", 26, 0.0, 0.0, 0.0);
    // The order of the atoms counts: the manual force records below use the numbers 1 to 3 for
    // them, while the other records use atomic numbers such as 26 and 8.
    AddAtom("O12", 8, 0.5, 0.25, 0.125);
    AddAtom("Cl_abc", 17, 0.5, 0.5, 0.5);
    // Empties the type table first, so that it ends up with just the three types added below,
    // whatever it held after the atoms were added.
    atom_types.Free();
    // Each type changes a different colour channel from the grey of AddType: red here, then green,
    // then blue. Swapped channels would therefore be noticed.
    AtomType& fe = AddType(26, 55.845); fe.charge = 2.5; fe.radius = 1.25; fe.shade = 3; fe.red = 200;
    AtomType& o = AddType(8, 15.999); o.use_charge = 0; o.charge = 0.0; o.radius = 0.75; o.green = 10;
    AtomType& cl = AddType(17, 35.453); cl.charge = -1.5; cl.radius = 1.5; cl.blue = 5;
    // One record of every force kind.
    BondSpec& b = NewRecord(bond_specs);
    b.force = 2.5; b.polarizability = 0.5; b.d_min = 1.5; b.d_max = 2.5; b.lsq_fixed = 1; b.hidden = 1;
    b.distance_mode = 3; b.distance_exponent = 9; b.distance_d0 = 1.5;
    // Two pairs on one record, so that a tuple list longer than one entry is covered as well.
    AddTuple(b.pairs, AtomPair{26, 8});
    AddTuple(b.pairs, AtomPair{26, 17});
    ManualBondSpec& mb = NewRecord(manual_bond_specs);
    mb.force = 1.75; mb.distance_exponent = 9; mb.distance_d0 = 1.5;
    AddTuple(mb.pairs, AtomPair{1, 2});
    AngleSpec& an = NewRecord(angle_specs);
    an.force = 0.25; an.d_max1 = 2.5; an.d_max2 = 2.75; an.angle_min = 60.0; an.angle_max = 170.0; an.angle_type = 1;
    AddTuple(an.triples, AtomTriple{26, 8, 17});
    ManualAngleSpec& ma = NewRecord(manual_angle_specs);
    ma.force = 0.375; ma.angle_type = 2;
    AddTuple(ma.triples, AtomTriple{1, 2, 3});
    TauSpec& t = NewRecord(tau_specs);
    t.force = 0.0625; t.d_max12 = 2.5; t.d_max23 = 2.25; t.d_max34 = 2.75; t.tau_min = 10.0; t.tau_max = 80.0;
    AddTuple(t.quads, AtomQuad{8, 26, 26, 8});
    ManualTauSpec& mt = NewRecord(manual_tau_specs);
    mt.force = 0.03125;
    AddTuple(mt.quads, AtomQuad{2, 1, 3, 2});
    PsiSpec& ps = NewRecord(psi_specs);
    ps.force = 0.125; ps.d_max12 = 1.5; ps.d_max23 = 1.75; ps.d_max34 = 2.0; ps.psi_min = 5.0; ps.psi_max = 30.0;
    ps.one_only = 1;
    AddTuple(ps.quads, AtomQuad{17, 26, 8, 8});
    ManualPsiSpec& mp = NewRecord(manual_psi_specs);
    mp.force = 0.0875; mp.one_only = 1;
    AddTuple(mp.quads, AtomQuad{3, 1, 2, 2});
    UbPolyhedron& ub = NewRecord(ub_polyhedra);
    // The ligand count has to match the entries filled in, here two: 8 and 17.
    ub.centre_type = 26; ub.coordination_number = 6; ub.ligand_type_count = 2; ub.ligand_types[0] = 8;
    ub.ligand_types[1] = 17; ub.kappa = 0.05; ub.max_distance = 2.5;
    UbBond& ubb = NewRecord(ub_bonds);
    ubb.type1 = 8; ubb.type2 = 17; ubb.d_max = 3.5; ubb.d_min = 2.0; ubb.f = 0.5; ubb.fprime = -0.05;
    ubb.distance_mode = 1; ubb.distance_exponent = 8; ubb.distance_d0 = 1.75;
    InteractionSpec& in = NewRecord(interaction_specs);
    in.force = 0.2; in.angle_min = 80.0; in.angle_max = 100.0; in.interaction_type = 1;
    AddTuple(in.entries, InteractionEntry{0, 26, 8, 26, 17});
    ManualInteractionSpec& mi = NewRecord(manual_interaction_specs);
    mi.force = -0.15; mi.pair_count = 2; mi.pairs[0] = {1, 2}; mi.pairs[1] = {2, 3};
    // Species of D2h with observed wavenumbers in every configuration.
    SetupSpeciesList();
    // Species are numbered from 1. The mode numbers are made up, not derived from the atoms:
    // species 3 gets skip 1, cumulative 3 and count 4, so neighbouring species differ.
    for (int k = 1; k <= species_count; ++k) {
        species_table[k].skip = k % 2;
        species_table[k].cumulative_modes = k;
        species_table[k].mode_count = k + 1;
    }
    // Three wavenumbers go to configuration 0, two of them in one species, and one each to
    // configurations 1 and 2. Species 8 is the last of the eight of D2h, so the end of the table
    // is covered.
    AddObserved(1, 0, 300.5, 1);
    AddObserved(1, 0, 412.25, 0);
    AddObserved(2, 0, 650.0, 1);
    AddObserved(3, 1, 290.0, 1);
    AddObserved(8, 2, 101.5, 0);
    // Fonts.
    a.label_font = PlotFont{12, 3, 70, 1, 1, 0, "DejaVu Sans"};
    sp.font = PlotFont{-14, 2, 40, 0, 0, 1, "Liberation Serif"};
    // Refinement, NRVS and curves.
    lsq_negative_increment = 1; lsq_increment = 0.002; lsq_freq_end_criterion = 0.02;
    NrvsParameters.line_shape = 2; nrvs_data_flag = 1; NrvsParameters.width = 7.5; saved_nrvs_value = 1.5;
    NrvsParameters.gaussian_fraction = 0.75; NrvsParameters.active_atom_type = 26;
    NrvsParameters.normalization = 1; saved_nrvs_word = 3; lsq_use_frequencies = 1; saved_nrvs_tolerance = 0.02;
    lsq_nrvs_end_criterion = 0.002; lsq_freq_deviation_factor = 2.0; nrvs_low_frequency = 10.0;
    nrvs_high_frequency = 600.0; nrvs_normalization_factor = 1.25;
    lsq_do_errors = 0; lsq_correlation_step_factor = 1.5; lsq_do_correlations = 0; lsq_error_relative_change = 0.01;
    lsq_change_limit = 0.25; lsq_nrvs_deviation_factor = 5000.0;
    ir_curve_component = 2; ir_curve_species = 3; ir_curve = 0; raman_curve_component = 4; raman_curve_species = 5;
    raman_curve = 0; saved_spectra_word = 6; nrvs_curve_index = 1; nrvs_curve = 1; nrvs_enabled = 1;
    siesta_fixed_orientation = 1;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Neither matrix is symmetric, so swapped rows and columns would show: element [0][1]
            // is 1.0 and [1][0] is 0.5. The second matrix holds values of its own and is not
            // computed from the first.
            siesta_cell_vectors[r][c] = r == c ? 4.25 + r : 0.5 * (c + 1);
            siesta_cell_inverse[r][c] = r == c ? 0.25 : -0.0625 * (r + 1);
        }
    SetObservedCurve(0, 0, 0, {0.5, 1.5, 0.25}, true, {100.0, 200.0, 300.0});
    // SetObservedCurve does not work out the maximum, so it is set by hand to the largest
    // ordinate, 1.5 of 0.5, 1.5 and 0.25. Change it together with the curve.
    observed_maxima[0][0][0] = 1.5;
    observed_file_names[0][0][0] = "ir spectrum.txt";
    SetObservedCurve(0, 1, 0, {2.5, 3.5}, true, {150.0, 250.0});
    observed_maxima[0][1][0] = 3.5;
    observed_file_names[0][1][0] = "raman.txt";
    SetObservedCurve(0, 3, 0, {7.0, 8.0, 9.0, 6.0}, true, {10.0, 20.0, 30.0, 40.0});
    observed_maxima[0][3][0] = 9.0;
    observed_file_names[0][3][0] = "ixs.dat";
    show_ped_curves = 1; sp.ped_line_width = 9; sp.ped_mode = 2;
    // Each count must equal the number of entries set for its curve. The lengths 3, 1, 2 and 1
    // differ between neighbours and no number is repeated, so entries that land in the wrong curve
    // can be told apart.
    ped_curve_fcon_counts[0] = 3; ped_curve_fcons[0][0] = 1; ped_curve_fcons[0][1] = 4; ped_curve_fcons[0][2] = 7;
    ped_curve_fcon_counts[1] = 1; ped_curve_fcons[1][0] = 2;
    ped_curve_fcon_counts[2] = 2; ped_curve_fcons[2][0] = 5; ped_curve_fcons[2][1] = 6;
    ped_curve_fcon_counts[3] = 1; ped_curve_fcons[3][0] = 8;
    ixs_enabled = 0; ixs_calculated = 1;
    IxsParameters.zone_h = 2; IxsParameters.zone_k = 1; IxsParameters.zone_l = 3; IxsParameters.use_indices = 1;
    IxsParameters.line_shape = 1; IxsParameters.width_at_0 = 5.5; IxsParameters.base = 45.0;
    IxsParameters.two_theta = 12.5; IxsParameters.temperature = 300.0; IxsParameters.tfac = 0.25;
    IxsParameters.index_h = 0.5; IxsParameters.index_k = 0.25; IxsParameters.index_l = 0.125;
    IxsParameters.width_at_1000 = 7.5; IxsParameters.gaussian_fraction = 0.5;
    // Configurations 1 and 2 get two and one substitutions. Types and masses are paired by index,
    // so 26 goes with 57.5 and 8 with 18.0.
    isotope_calculate[1] = 1; isotope_substitution_count[1] = 2; isotope_types[1][0] = 26; isotope_masses[1][0] = 57.5;
    isotope_types[1][1] = 8; isotope_masses[1][1] = 18.0;
    isotope_calculate[2] = 1; isotope_substitution_count[2] = 1; isotope_types[2][0] = 17; isotope_masses[2][0] = 37.0;
    // NRVS data of the first two configurations (the orientations of the
    // first are those of every configuration after a load).
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j) {
            // The values depend on j alone, so all three configurations agree and a load that
            // copies the first to the others leaves them unchanged. For j = 2 the row is scale
            // 1.5, theta 20, phi 10 and refine 0.
            NrvsOrientation& row = nrvs_orientations[c][j];
            row.fixed_scale = 1.0 + 0.25 * j;
            row.theta = 10.0 * j;
            row.phi = 5.0 * j;
            row.refine = j % 2;
        }
    SetObservedCurve(0, 2, 0, {0.0, 0.5, 1.0, 0.5}, true, {0.0, 1.0, 2.0, 3.0});
    // Curves 1 and 3 use the four abscissae given with curve 0. Curve 2 is left out and curve 3
    // has only two points, which covers a gap and a shorter curve.
    SetObservedCurve(0, 2, 1, {0.25, 0.75, 1.25, 0.75}, false);
    SetObservedCurve(0, 2, 3, {0.125, 0.5}, false);
    observed_file_names[0][2][0] = "nrvs_avg.dat";
    observed_file_names[0][2][1] = "nrvs_x.dat";
    // Configuration 1 has abscissae of its own, unevenly spaced, so they cannot be mistaken for
    // those of configuration 0.
    SetObservedCurve(1, 2, 0, {0.5, 1.5, 0.5}, true, {5.0, 6.0, 7.5});
    observed_file_names[1][2][0] = "iso.dat";
    MeanSquareParams.atom = 2; MeanSquareParams.temperature = 295.5; MeanSquareParams.min_frequency = 7.5;
    MeanSquareParams.max_distance = 4.5;
}

