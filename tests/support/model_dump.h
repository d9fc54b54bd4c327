// A listing of the model by field, for comparing two models: every table
// and setting that the data file keeps, each field by name as text. The
// data-file tests and the data-file fuzz target compare the model of a
// first open with the model the saved file gives.
#pragma once

#include "base/app_globals.h"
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
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "view/atom_plot_params.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Every field of the model and of its settings that the data file keeps,
// by name, as text.
inline std::map<std::string, std::string> DumpModel()
{
    // Keys are the only identity a field has: two lines using the same name would leave just the
    // later value, and no error would show it. The map sorts them as strings, so the order of the
    // lines below is free, and differences come out by name, with "atom10.x" ahead of "atom2.x".
    std::map<std::string, std::string> m;
    // One buffer serves every call of num, which captures it by reference and copies the result
    // into the map before the next call. A double printed with 17 significant digits takes at most
    // 24 characters, so nothing is cut off.
    char buffer[128];
    // Every digit: a value is compared as the file keeps it, which a
    // rounded listing could show otherwise (0.23786749999 lists as
    // 0.2378675, which the file would keep as 0.237868, not 0.237867).
    auto num = [&](const std::string& name, double v) {
        // Integers and flags pass through double as well, exactly up to 2^53 in size: 3 lists as
        // 3, while 0.1 lists as 0.10000000000000001. Seventeen digits are enough for SameInTheFile
        // to read back the very same double.
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        m[name] = buffer;
    };
    // The quotes keep a text from being taken for a number: strtod stops at the first quote, so
    // SameInTheFile compares texts exactly, and a title "1.0" differs from "1.00". They also tell
    // an empty text, listed as two quotes, from a missing field, shown as (none).
    auto text = [&](const std::string& name, const std::string& v) { m[name] = "\"" + v + "\""; };
    const AtomPlotSettings& a = AtomPlotParams;
    const SpectraPlotSettings& sp = SpectraPlotParams;
    // The fields are listed by hand. A setting that is kept in the data file but has no line here
    // can be lost in saving without any difference being reported, so a new one needs its own line
    // and a name not yet used.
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
    // Only the rows in use are listed, so leftovers behind the count cannot make two models
    // differ. With 2 rows against 3, symop_text_count differs and symop_text2 appears as (none) on
    // one side. The atoms and atom types below follow the same pattern.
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
        // The prefix carries the position from zero, so the first atom's x is atom0.x. Atoms are
        // matched by position alone: the same atoms in another order count as differences.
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
        // open_memstream gives a FILE that writes into memory it allocates itself, so the records'
        // writer can be used as it stands, without a temporary file.
        FILE* f = open_memstream(&data, &size);
        WriteForceRecords(f);
        // The stream must be closed before data and size are read, since only a flush or close
        // brings them up to date. The memory then belongs to this function, which copies it and
        // frees it.
        std::fclose(f);
        std::string block(data, size);
        std::free(data);
        // All the records form one entry, so a single changed force constant reports the whole
        // block of both models. As soon as anything follows a first number in it, the block is
        // compared character for character, without the rounding allowed to single numbers.
        m["force records"] = block;
    }
    num("bond_spec_count", bond_spec_count); num("ub_bond_count", ub_bond_count);
    num("manual_interaction_spec_count", manual_interaction_spec_count);
    // species_table is read from entry 1, so species1 is the first species. The loop runs to the
    // end of the table, not just to species_count, because the observed frequencies are listed for
    // the entries beyond the count too.
    for (int k = 1; k <= kMaxSpecies; ++k) {
        const SpeciesRecord& s = species_table[k];
        const std::string p = "species" + std::to_string(k) + ".";
        // Names and mode counts are listed for the species in use only; what stands in later
        // entries would show up as a false difference.
        if (k <= species_count) {
            num(p + "skip", s.skip); num(p + "cumulative_modes", s.cumulative_modes);
            num(p + "mode_count", s.mode_count); text(p + "name", s.name);
        }
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            num(p + "fobs_count" + std::to_string(c), s.fobs_count[c]);
            for (int i = 0; i < s.fobs_count[c]; ++i) {
                // The dot between the two indices keeps the names apart: configuration 1, row 12
                // is fobs1.12 and configuration 11, row 2 would be fobs11.2. Without it both would
                // be fobs112 and one would overwrite the other.
                num(p + "fobs" + std::to_string(c) + "." + std::to_string(i), s.fobs[c][i].observed);
                num(p + "refine" + std::to_string(c) + "." + std::to_string(i), s.fobs[c][i].refine);
            }
        }
    }
    // Lists one font under the prefix p, so the label font and the spectra font share the code but
    // not the names: label_font.weight and spectra_font.weight.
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
        // Each matrix is walked as one run of nine numbers in storage order, row after row, so the
        // digit in the name is a running index and not a row or column. The inverse is listed as a
        // field of its own and is not worked out from the vectors here.
        num("siesta_cell_vectors" + std::to_string(k), (&siesta_cell_vectors[0][0])[k]);
        num("siesta_cell_inverse" + std::to_string(k), (&siesta_cell_inverse[0][0])[k]);
    }
    for (int c = 0; c < kSpectrumConfigs; ++c)
        for (int kind = 0; kind < kSpectrumKinds; ++kind) {
            const std::string p = "observed" + std::to_string(c) + "." + std::to_string(kind);
            // The abscissae belong to a configuration and kind and are shared by its curves, while
            // each curve has its own number of ordinates. The counts are therefore listed and used
            // separately; the ordinates are not assumed to be as many as the abscissae.
            const int points = observed_abscissa_counts[c][kind];
            num(p + ".abscissa_count", points);
            for (int i = 0; i < points; ++i) num(p + ".x" + std::to_string(i), observed_abscissae[c][kind][i]);
            for (int j = 0; j < kSpectrumCurves; ++j) {
                const std::string q = p + "." + std::to_string(j);
                const int n = observed_ordinate_counts[c][kind][j];
                num(q + ".count", n);
                for (int i = 0; i < n; ++i) num(q + ".y" + std::to_string(i), observed_ordinates[c][kind][j][i]);
                text(q + ".name", observed_file_names[c][kind][j]);
                // Curves of kind 2 are listed without a maximum; observed_maxima is not read for
                // them.
                if (kind != 2) num(q + ".maximum", observed_maxima[c][kind][j]);
            }
        }
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j) {
            const NrvsOrientation& o = nrvs_orientations[c][j];
            // ResetByReader matches these names by their start: everything under orientation1. and
            // orientation2. is left out of the comparison, and only orientation0. counts. A change
            // of the prefix here has to be made there as well, or the copies would be reported as
            // differences.
            const std::string p = "orientation" + std::to_string(c) + "." + std::to_string(j);
            num(p + ".fixed_scale", o.fixed_scale); num(p + ".theta", o.theta); num(p + ".phi", o.phi);
            num(p + ".refine", o.refine);
        }
    num("show_ped_curves", show_ped_curves); num("sp.ped_line_width", sp.ped_line_width); num("sp.ped_mode", sp.ped_mode);
    for (int k = 0; k < kPedCurves; ++k) {
        // The count is listed besides the entries, so a curve that lost its last force constant
        // shows twice: once in the count and once as a missing entry.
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
    // Configuration 0 has no isotope entries in this listing; the names start at isotope1. and
    // each configuration has four pairs of type and mass, used or not.
    for (int c = 1; c < 3; ++c) {
        const std::string p = "isotope" + std::to_string(c) + ".";
        num(p + "calculate", isotope_calculate[c]); num(p + "count", isotope_substitution_count[c]);
        for (int k = 0; k < 4; ++k) {
            num(p + "type" + std::to_string(k), isotope_types[c][k]);
            num(p + "mass" + std::to_string(k), isotope_masses[c][k]);
        }
    }
    // This stays in the listing, though ModelDifferences passes over it by way of ResetByReader.
    num("isotope_config_count", isotope_config_count);
    num("ms.atom", MeanSquareParams.atom); num("ms.temperature", MeanSquareParams.temperature);
    num("ms.min_frequency", MeanSquareParams.min_frequency); num("ms.max_distance", MeanSquareParams.max_distance);
    // The Cartesian symmetry block: the matrices, the activities and the
    // species with their basis functions.
    if (jsymop == 3) {
        // This block is listed only when jsymop is 3. If just one of two models has that value,
        // jsymop differs and, with it, each name found only in this block is reported as (none) on
        // the other side.
        text("symmetry_file_name", symmetry_file_name);
        num("parsed_symop_count", parsed_symop_count); num("species_per_pass", species_per_pass);
        // The count is listed as it is, but the loop also stops at kMaxSymops, so a count beyond
        // the table, as a damaged file might give, is reported without reading past the end. The
        // loops over species, terms and functions below have the same double limit.
        for (int i = 0; i < parsed_symop_count && i < kMaxSymops; ++i)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    num("symop_rotation" + std::to_string(i) + "." + std::to_string(r) + std::to_string(c),
                        symop_rotation[i].m[r][c]);
        for (int k = 0; k < 3; ++k)
            for (int e = 0; e < 2; ++e) num("ir_activity" + std::to_string(k) + std::to_string(e), cartesian_ir_activity[k][e]);
        for (int k = 0; k < 6; ++k)
            for (int e = 0; e < 2; ++e)
                num("raman_activity" + std::to_string(k) + std::to_string(e), cartesian_raman_activity[k][e]);
        for (int k = 1; k <= species_count && k <= kMaxSpecies; ++k) {
            const SpeciesRecord& s = species_table[k];
            // The prefix is the one used for the species above, so these fields sort in with the
            // others of the same species. A name must therefore be new in both places, or the
            // later line replaces the earlier value.
            const std::string p = "species" + std::to_string(k) + ".";
            num(p + "degeneracy", s.degeneracy); num(p + "function_count", s.function_count);
            num(p + "term_count", s.term_count);
            for (int r = 0; r < 6; ++r) num(p + "rigid" + std::to_string(r), s.rigid_motions[r]);
            for (int t = 0; t < s.term_count && t < kMaxSpeciesTerms; ++t) {
                const std::string q = p + "term" + std::to_string(t) + ".";
                num(q + "x", s.exponent_x[t]); num(q + "y", s.exponent_y[t]); num(q + "z", s.exponent_z[t]);
                // The first index of coefficients is the term and the second the function:
                // species3.term2.coefficient1 is coefficients[2][1] of entry 3.
                for (int f = 0; f < s.function_count && f < kMaxSpeciesFunctions; ++f)
                    num(q + "coefficient" + std::to_string(f), s.coefficients[t][f]);
            }
        }
    }
    return m;
}

// The fields that a load derives or resets by design.
inline bool ResetByReader(const std::string& name)
{
    // Each entry is the beginning of a name. The dot in "orientation1." ends the index, and a new
    // field whose name starts with crystal_system would be passed over too, so choose names with
    // care.
    static const char* const derived[] = {
        "crystal_system",         // from the cell
        "isotope_config_count",   // from the isotope switches
        "orientation1.", "orientation2.",   // copies of the first configuration's orientations
    };
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix;
    // the same words later in a name do not count.
    for (const char* d : derived)
        if (name.rfind(d, 0) == 0) return true;
    return false;
}

// A number as the data file keeps it, with six decimals ("%f") or six
// digits ("%g"): two values of a field are one value of the file when
// either form shows them alike.
inline bool SameInTheFile(const std::string& a, const std::string& b)
{
    // Equal strings need no numbers, and this is the only way for two texts to pass.
    if (a == b) return true;
    char* end_a = nullptr;
    char* end_b = nullptr;
    const double x = std::strtod(a.c_str(), &end_a), y = std::strtod(b.c_str(), &end_b);
    // Both strings must be numbers to their last character. An empty string needs its own test
    // because strtod leaves the end pointer on its terminating null, as after a full number. A
    // missing field, "(none)", fails here and so differs from any number.
    if (a.empty() || b.empty() || *end_a || *end_b) return false;
    char fa[64], fb[64], ga[64], gb[64];
    std::snprintf(fa, sizeof fa, "%f", x);
    std::snprintf(fb, sizeof fb, "%f", y);
    std::snprintf(ga, sizeof ga, "%g", x);
    std::snprintf(gb, sizeof gb, "%g", y);
    // The listing does not know which form a field is saved in, so agreement in one is enough.
    // 1234567.1 and 1234567.2 differ with "%f" but are both 1.23457e+06 with "%g"; 0.0000001 and
    // 0.0000002 are both 0.000000 with "%f". 1.5 and 1.6 differ in both forms and are reported.
    return std::strcmp(fa, fb) == 0 || std::strcmp(ga, gb) == 0;
}

// The fields (other than those a load derives) in which two listings of
// the model differ as the data file keeps them: "name: first | second".
inline std::vector<std::string> ModelDifferences(const std::map<std::string, std::string>& first,
                                                 const std::map<std::string, std::string>& second)
{
    std::vector<std::string> differences;
    // Both passes go through this filter, so a derived field is passed over even when one listing
    // lacks it.
    auto add = [&](const std::string& name, const std::string& a, const std::string& b) {
        if (!ResetByReader(name) && !SameInTheFile(a, b)) differences.push_back(name + ": " + a + " | " + b);
    };
    // This pass covers each name of the first listing, whether the second has it or not.
    for (const auto& [name, value] : first) {
        const auto other = second.find(name);
        add(name, value, other == second.end() ? "(none)" : other->second);
    }
    // What remains are the names only the second listing has; shared ones were compared above and
    // would otherwise be reported twice.
    for (const auto& [name, value] : second)
        if (!first.count(name)) add(name, "(none)", value);
    return differences;
}
