// Shared set-up of the data-file tests: a started program (defaults, empty
// model) in a private folder and configuration, a model that fills every
// record kind of the data file, and a field-by-field listing of the model.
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

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeepProgramSettings(saved_);
        // The model a test loads goes with it: its symmetry, cell and title.
        KeepSymmetry(saved_);
        saved_.Keep(model_title, cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, data_file_version,
                    siesta_fixed_orientation);
        program_.Enter(folder_.path(), folder_.File("config.ini"));
        std::filesystem::copy_file(SourcePath("data/ELEMENTS.DAT"), folder_.File("ELEMENTS.DAT"));
        StartProgram();
    }
    // The program as it starts, whatever earlier work left: no symmetry,
    // the fonts of the process start (the start-up builds the plot fonts
    // from the spare one), the defaults with the preferences of the test's
    // configuration, and an empty model.
    void StartProgram()
    {
        ResetSymmetryState();
        spare_font_settings = text_font_settings = postscript_font = PlotFont{};
        AtomPlotParams.label_font = SpectraPlotParams.font = PlotFont{};
        InitDefaults();
        ClearModelForLoad();
        recorder.Clear();
    }
    void TearDown() override
    {
        ClearModelForLoad();
        program_.Leave();
    }

    std::string Path(const std::string& name) const { return folder_.File(name); }

    ReportRecorder recorder;
    TempDir folder_;
    PrivateProgramFolder program_;
    SavedGlobals saved_;
};

// ---------------------------------------------------------------------------
// Building models
// ---------------------------------------------------------------------------

inline void AddAtom(const char* label, int type, double x, double y, double z)
{
    AddInputAtom(label, type, x, y, z);
}

inline AtomType& AddType(int number, double mass)
{
    AtomType& t = AddAtomType(number, mass, 0.0, 1);
    t.in_use = 1;
    t.red = t.green = t.blue = 128;
    return t;
}

template <class List, class Tuple>
void AddTuple(List& list, const Tuple& tuple)
{
    if (list.full()) GrowArray(list, 0);
    list[list.count++] = tuple;
}

inline void AddObserved(int species, int config, double value, int flag)
{
    SpeciesRecord& s = species_table[species];
    GrowObservedList(s, config, s.fobs_count[config] + 1);
    s.fobs[config][s.fobs_count[config]++] = ObservedWavenumber{value, 0.0, flag};
    ++observed_frequency_count;
}

inline void SetOperators(std::initializer_list<const char*> texts)
{
    symop_text_count = 0;
    for (const char* t : texts) std::snprintf(symop_text[symop_text_count++].text, kSymopTextWidth, "%s", t);
}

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
    SetOperators({"X,Y,Z;", "-X,-Y,Z;", "-X,Y,-Z;", "X,-Y,-Z;", "-X,-Y,-Z;", "X,Y,-Z;", "X,-Y,Z;", "-X,Y,Z;"});
    cell_a = 4.5; cell_b = 5.25; cell_c = 6.125; cell_alpha = cell_beta = cell_gamma = 1.570796;
    DetermineCrystalSystem();
    no_translation_a = 0; no_translation_b = 1; no_translation_c = 0;
    pre_rotation_angles[0] = 0.5; pre_rotation_angles[1] = 1.5; pre_rotation_angles[2] = 2.5;
    cartesian_force_file = "my forces/model 1.car"; cartesian_scale_factor = 1.25;
    // Atoms and types.
    AddAtom("Fe1", 26, 0.0, 0.0, 0.0);
    AddAtom("O12", 8, 0.5, 0.25, 0.125);
    AddAtom("Cl_abc", 17, 0.5, 0.5, 0.5);
    atom_types.Free();
    AtomType& fe = AddType(26, 55.845); fe.charge = 2.5; fe.radius = 1.25; fe.shade = 3; fe.red = 200;
    AtomType& o = AddType(8, 15.999); o.use_charge = 0; o.charge = 0.0; o.radius = 0.75; o.green = 10;
    AtomType& cl = AddType(17, 35.453); cl.charge = -1.5; cl.radius = 1.5; cl.blue = 5;
    // One record of every force kind.
    BondSpec& b = NewRecord(bond_specs);
    b.force = 2.5; b.polarizability = 0.5; b.d_min = 1.5; b.d_max = 2.5; b.lsq_fixed = 1; b.hidden = 1;
    b.distance_mode = 3; b.distance_exponent = 9; b.distance_d0 = 1.5;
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
    for (int k = 1; k <= species_count; ++k) {
        species_table[k].skip = k % 2;
        species_table[k].cumulative_modes = k;
        species_table[k].mode_count = k + 1;
    }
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
            siesta_cell_vectors[r][c] = r == c ? 4.25 + r : 0.5 * (c + 1);
            siesta_cell_inverse[r][c] = r == c ? 0.25 : -0.0625 * (r + 1);
        }
    SetObservedCurve(0, 0, 0, {0.5, 1.5, 0.25}, true, {100.0, 200.0, 300.0});
    observed_maxima[0][0][0] = 1.5;
    observed_file_names[0][0][0] = "ir spectrum.txt";
    SetObservedCurve(0, 1, 0, {2.5, 3.5}, true, {150.0, 250.0});
    observed_maxima[0][1][0] = 3.5;
    observed_file_names[0][1][0] = "raman.txt";
    SetObservedCurve(0, 3, 0, {7.0, 8.0, 9.0, 6.0}, true, {10.0, 20.0, 30.0, 40.0});
    observed_maxima[0][3][0] = 9.0;
    observed_file_names[0][3][0] = "ixs.dat";
    show_ped_curves = 1; sp.ped_line_width = 9; sp.ped_mode = 2;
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
    isotope_calculate[1] = 1; isotope_substitution_count[1] = 2; isotope_types[1][0] = 26; isotope_masses[1][0] = 57.5;
    isotope_types[1][1] = 8; isotope_masses[1][1] = 18.0;
    isotope_calculate[2] = 1; isotope_substitution_count[2] = 1; isotope_types[2][0] = 17; isotope_masses[2][0] = 37.0;
    // NRVS data of the first two configurations (the orientations of the
    // first are those of every configuration after a load).
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j) {
            NrvsOrientation& row = nrvs_orientations[c][j];
            row.fixed_scale = 1.0 + 0.25 * j;
            row.theta = 10.0 * j;
            row.phi = 5.0 * j;
            row.refine = j % 2;
        }
    SetObservedCurve(0, 2, 0, {0.0, 0.5, 1.0, 0.5}, true, {0.0, 1.0, 2.0, 3.0});
    SetObservedCurve(0, 2, 1, {0.25, 0.75, 1.25, 0.75}, false);
    SetObservedCurve(0, 2, 3, {0.125, 0.5}, false);
    observed_file_names[0][2][0] = "nrvs_avg.dat";
    observed_file_names[0][2][1] = "nrvs_x.dat";
    SetObservedCurve(1, 2, 0, {0.5, 1.5, 0.5}, true, {5.0, 6.0, 7.5});
    observed_file_names[1][2][0] = "iso.dat";
    MeanSquareParams.atom = 2; MeanSquareParams.temperature = 295.5; MeanSquareParams.min_frequency = 7.5;
    MeanSquareParams.max_distance = 4.5;
}

// Every field of the model and of its settings that the data file keeps,
// by name, as text.
inline std::map<std::string, std::string> DumpModel()
{
    std::map<std::string, std::string> m;
    char buffer[128];
    auto num = [&](const std::string& name, double v) {
        std::snprintf(buffer, sizeof buffer, "%.9g", v);
        m[name] = buffer;
    };
    auto text = [&](const std::string& name, const std::string& v) { m[name] = "\"" + v + "\""; };
    const AtomPlotSettings& a = AtomPlotParams;
    const SpectraPlotSettings& sp = SpectraPlotParams;
    text("model_title", model_title);
    num("symmetry_only", symmetry_only); num("show_output_window", show_output_window);
    num("write_spectrum_plot", write_spectrum_plot); num("write_modes_text", write_modes_text);
    num("spectra_plot_enabled", spectra_plot_enabled); num("calc_type", calc_type);
    num("cartesian_force_mode", cartesian_force_mode); num("energy_per_cell", energy_per_cell);
    num("displacement_display", displacement_display); num("saved_flag_word", saved_flag_word);
    num("charged_type_count", charged_type_count); num("ub_fprime_model", ub_fprime_model);
    num("species_count", species_count); num("observed_frequency_count", observed_frequency_count);
    num("point_group_number", point_group_number); num("lattice_centring", lattice_centring);
    text("lattice_letter", lattice_letter);
    num("ub_print_derived", ub_print_derived); num("saved_force_word", saved_force_word);
    num("angle_force_units", angle_force_units); num("atoms_plot_enabled", atoms_plot_enabled);
    num("frequencies_only", frequencies_only);
    for (int k = 0; k < kListingFlagCount; ++k) num("ListingFlag" + std::to_string(k), ListingFlag(k));
    num("a.show_unit_cell", a.show_unit_cell); num("a.show_title", a.show_title); num("a.label_mode", a.label_mode);
    num("a.secondary_atoms", a.secondary_atoms); num("a.cell_shade", a.cell_shade);
    for (int k = 0; k < 3; ++k) {
        num("a.background_rgb" + std::to_string(k), a.background_rgb[k]);
        num("a.cell_rgb" + std::to_string(k), a.cell_rgb[k]);
        num("a.vector_rgb" + std::to_string(k), a.vector_rgb[k]);
    }
    num("a.rim_width", a.rim_width); num("a.bond_width", a.bond_width); num("a.vector_width", a.vector_width);
    num("a.atom_radius", a.atom_radius); num("a.cell_width", a.cell_width); num("arrow_scale", arrow_scale);
    num("sp.print_title", sp.print_title); num("sp.print_species", sp.print_species);
    num("sp.ir_line_width", sp.ir_line_width); num("sp.raman_line_width", sp.raman_line_width);
    num("sp.ir_min_transmission", sp.ir_min_transmission); num("displacement_scale", displacement_scale);
    num("sp.raman_factor_a", sp.raman_factor_a); num("sp.raman_factor_b", sp.raman_factor_b);
    num("sp.ir_max_intensity", sp.ir_max_intensity); num("sp.raman_max_intensity", sp.raman_max_intensity);
    num("sp.horizontal_scale", sp.horizontal_scale); num("sp.min_wavenumber", sp.min_wavenumber);
    num("sp.max_wavenumber", sp.max_wavenumber); num("lsq_step_factor", lsq_step_factor);
    num("lsq_end_criterion", lsq_end_criterion); num("saved_spectra_value", saved_spectra_value);
    num("sp.drawing_line_width", sp.drawing_line_width);
    num("saved_orientation_angles0", saved_orientation_angles[0]);
    num("saved_orientation_angles1", saved_orientation_angles[1]);
    num("jsymop", jsymop); num("rhombohedral_axes", rhombohedral_axes); num("space_group_number", space_group_number);
    num("crystal_system", crystal_system); num("monoclinic_unique_axis", monoclinic_unique_axis);
    num("saved_symmetry_word", saved_symmetry_word); num("point_group_choice", point_group_choice);
    num("space_group_symbol_kind", space_group_symbol_kind); num("volume_i_convention", volume_i_convention);
    num("acentric_group", acentric_group); num("inversion_off_origin", inversion_off_origin);
    text("point_group_schoenflies", point_group_schoenflies); text("point_group_hm", point_group_hm);
    text("space_group_number_text", space_group_number_text); text("space_group_hm", space_group_hm);
    text("space_group_hall", space_group_hall);
    num("symop_text_count", symop_text_count);
    for (int k = 0; k < symop_text_count; ++k) text("symop_text" + std::to_string(k), symop_text[k].text);
    num("cell_a", cell_a); num("cell_b", cell_b); num("cell_c", cell_c);
    num("cell_alpha", cell_alpha); num("cell_beta", cell_beta); num("cell_gamma", cell_gamma);
    num("no_translation_a", no_translation_a); num("no_translation_b", no_translation_b);
    num("no_translation_c", no_translation_c);
    for (int k = 0; k < 3; ++k) num("pre_rotation_angles" + std::to_string(k), pre_rotation_angles[k]);
    text("cartesian_force_file", cartesian_force_file); num("cartesian_scale_factor", cartesian_scale_factor);
    num("input_atom_count", input_atom_count);
    for (int i = 0; i < input_atom_count; ++i) {
        const InputAtom& at = input_atoms[i];
        const std::string p = "atom" + std::to_string(i) + ".";
        text(p + "label", at.label); num(p + "type", at.type);
        num(p + "x", at.x); num(p + "y", at.y); num(p + "z", at.z);
    }
    num("atom_type_count", atom_type_count);
    for (int i = 0; i < atom_type_count; ++i) {
        const AtomType& t = atom_types[i];
        const std::string p = "type" + std::to_string(i) + ".";
        num(p + "mass", t.mass); num(p + "charge", t.charge); num(p + "radius", t.radius);
        num(p + "use_charge", t.use_charge); num(p + "in_use", t.in_use); num(p + "shade", t.shade);
        num(p + "red", t.red); num(p + "green", t.green); num(p + "blue", t.blue);
        num(p + "type_number", t.type_number);
    }
    // Force records, through their own writer (every stored field once).
    {
        char* data = nullptr;
        std::size_t size = 0;
        FILE* f = open_memstream(&data, &size);
        WriteForceRecords(f);
        std::fclose(f);
        std::string block(data, size);
        std::free(data);
        m["force records"] = block;
    }
    num("bond_spec_count", bond_spec_count); num("ub_bond_count", ub_bond_count);
    num("manual_interaction_spec_count", manual_interaction_spec_count);
    for (int k = 1; k <= kMaxSpecies; ++k) {
        const SpeciesRecord& s = species_table[k];
        const std::string p = "species" + std::to_string(k) + ".";
        if (k <= species_count) {
            num(p + "skip", s.skip); num(p + "cumulative_modes", s.cumulative_modes);
            num(p + "mode_count", s.mode_count); text(p + "name", s.name);
        }
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            num(p + "fobs_count" + std::to_string(c), s.fobs_count[c]);
            for (int i = 0; i < s.fobs_count[c]; ++i) {
                num(p + "fobs" + std::to_string(c) + "." + std::to_string(i), s.fobs[c][i].observed);
                num(p + "refine" + std::to_string(c) + "." + std::to_string(i), s.fobs[c][i].refine);
            }
        }
    }
    auto font = [&](const std::string& p, const PlotFont& f) {
        num(p + ".point_size", f.point_size); num(p + ".device_height", f.device_height); num(p + ".weight", f.weight);
        num(p + ".italic", f.italic); num(p + ".underline", f.underline); num(p + ".strike_out", f.strike_out);
        text(p + ".face", f.face);
    };
    font("label_font", a.label_font);
    font("spectra_font", sp.font);
    num("lsq_negative_increment", lsq_negative_increment); num("lsq_increment", lsq_increment);
    num("lsq_freq_end_criterion", lsq_freq_end_criterion);
    num("nrvs.line_shape", NrvsParameters.line_shape); num("nrvs_data_flag", nrvs_data_flag);
    num("nrvs.width", NrvsParameters.width); num("saved_nrvs_value", saved_nrvs_value);
    num("nrvs.gaussian_fraction", NrvsParameters.gaussian_fraction);
    num("nrvs.active_atom_type", NrvsParameters.active_atom_type); num("nrvs_data_scaled", nrvs_data_scaled);
    num("nrvs.normalization", NrvsParameters.normalization); num("saved_nrvs_word", saved_nrvs_word);
    num("lsq_use_frequencies", lsq_use_frequencies); num("saved_nrvs_tolerance", saved_nrvs_tolerance);
    num("lsq_nrvs_end_criterion", lsq_nrvs_end_criterion); num("lsq_freq_deviation_factor", lsq_freq_deviation_factor);
    num("nrvs_low_frequency", nrvs_low_frequency); num("nrvs_high_frequency", nrvs_high_frequency);
    num("nrvs_normalization_factor", nrvs_normalization_factor);
    num("lsq_do_errors", lsq_do_errors); num("lsq_correlation_step_factor", lsq_correlation_step_factor);
    num("lsq_do_correlations", lsq_do_correlations); num("lsq_error_relative_change", lsq_error_relative_change);
    num("lsq_change_limit", lsq_change_limit); num("lsq_nrvs_deviation_factor", lsq_nrvs_deviation_factor);
    num("ir_curve_component", ir_curve_component); num("ir_curve_species", ir_curve_species);
    num("ir_curve", ir_curve); num("raman_curve_component", raman_curve_component);
    num("raman_curve_species", raman_curve_species); num("raman_curve", raman_curve);
    num("saved_spectra_word", saved_spectra_word); num("nrvs_curve_index", nrvs_curve_index);
    num("nrvs_curve", nrvs_curve); num("nrvs_enabled", nrvs_enabled);
    num("siesta_fixed_orientation", siesta_fixed_orientation);
    for (int k = 0; k < 9; ++k) {
        num("siesta_cell_vectors" + std::to_string(k), (&siesta_cell_vectors[0][0])[k]);
        num("siesta_cell_inverse" + std::to_string(k), (&siesta_cell_inverse[0][0])[k]);
    }
    for (int c = 0; c < kSpectrumConfigs; ++c)
        for (int kind = 0; kind < kSpectrumKinds; ++kind) {
            const std::string p = "observed" + std::to_string(c) + "." + std::to_string(kind);
            const int points = observed_abscissa_counts[c][kind];
            num(p + ".abscissa_count", points);
            for (int i = 0; i < points; ++i) num(p + ".x" + std::to_string(i), observed_abscissae[c][kind][i]);
            for (int j = 0; j < kSpectrumCurves; ++j) {
                const std::string q = p + "." + std::to_string(j);
                const int n = observed_ordinate_counts[c][kind][j];
                num(q + ".count", n);
                for (int i = 0; i < n; ++i) num(q + ".y" + std::to_string(i), observed_ordinates[c][kind][j][i]);
                text(q + ".name", observed_file_names[c][kind][j]);
                if (kind != 2) num(q + ".maximum", observed_maxima[c][kind][j]);
            }
        }
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j) {
            const NrvsOrientation& o = nrvs_orientations[c][j];
            const std::string p = "orientation" + std::to_string(c) + "." + std::to_string(j);
            num(p + ".fixed_scale", o.fixed_scale); num(p + ".theta", o.theta); num(p + ".phi", o.phi);
            num(p + ".refine", o.refine);
        }
    num("show_ped_curves", show_ped_curves); num("sp.ped_line_width", sp.ped_line_width); num("sp.ped_mode", sp.ped_mode);
    for (int k = 0; k < kPedCurves; ++k) {
        num("ped_count" + std::to_string(k), ped_curve_fcon_counts[k]);
        for (int i = 0; i < ped_curve_fcon_counts[k]; ++i)
            num("ped" + std::to_string(k) + "." + std::to_string(i), ped_curve_fcons[k][i]);
    }
    const IxsSettings& x = IxsParameters;
    num("ixs_enabled", ixs_enabled); num("ixs_calculated", ixs_calculated); num("ixs.zone_h", x.zone_h);
    num("ixs.zone_k", x.zone_k); num("ixs.zone_l", x.zone_l); num("ixs.use_indices", x.use_indices);
    num("ixs.line_shape", x.line_shape); num("ixs.width_at_0", x.width_at_0); num("ixs.base", x.base);
    num("ixs.two_theta", x.two_theta); num("ixs.temperature", x.temperature); num("ixs.tfac", x.tfac);
    num("ixs.index_h", x.index_h); num("ixs.index_k", x.index_k); num("ixs.index_l", x.index_l);
    num("ixs.width_at_1000", x.width_at_1000); num("ixs.gaussian_fraction", x.gaussian_fraction);
    for (int c = 1; c < 3; ++c) {
        const std::string p = "isotope" + std::to_string(c) + ".";
        num(p + "calculate", isotope_calculate[c]); num(p + "count", isotope_substitution_count[c]);
        for (int k = 0; k < 4; ++k) {
            num(p + "type" + std::to_string(k), isotope_types[c][k]);
            num(p + "mass" + std::to_string(k), isotope_masses[c][k]);
        }
    }
    num("isotope_config_count", isotope_config_count);
    num("ms.atom", MeanSquareParams.atom); num("ms.temperature", MeanSquareParams.temperature);
    num("ms.min_frequency", MeanSquareParams.min_frequency); num("ms.max_distance", MeanSquareParams.max_distance);
    return m;
}

// The fields that a load derives or resets by design.
inline bool ResetByReader(const std::string& name)
{
    static const char* const derived[] = {
        "crystal_system",         // from the cell
        "isotope_config_count",   // from the isotope switches
        "orientation1.", "orientation2.",   // copies of the first configuration's orientations
    };
    for (const char* d : derived)
        if (name.rfind(d, 0) == 0) return true;
    return false;
}
