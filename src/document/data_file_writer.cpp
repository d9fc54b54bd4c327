// The data-file writer.
#include "document/data_file.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/force_file.h"
#include "model/model_settings.h"
#include "model/observed_spectra.h"
#include "model/siesta_cell.h"
#include "model/tables.h"
#include "platform/file_replacement.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "view/atom_plot_params.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Writes the model, held in global tables and settings, as a text data file of keyword-led
// records. WriteRecords prints the records in a fixed order to whatever stream it is given, and
// both ways out share it: WriteDataFile saves to disk, while DataFileImage and DataFileRefusal go
// through a memory stream. Along with the text comes a refusal message, empty when the reader
// would take the records; WriteDataFile puts the new file in place only when that message is
// empty. A disk save first tests the Cartesian group, stamps the version and purges the atom
// types, steps the memory path does not take.
void BlankToStar(std::string& destination, const std::string& text)
{
    // Only spaces and newlines count as blank here, so a text holding just a tab is copied as it
    // is. The text is copied whole, with its leading and trailing blanks.
    for (char c : text)
        if (c != ' ' && c != '\n') {
            destination = text;
            return;
        }
    destination = "*";
}

namespace {

// A field of the "SSTR" record: "*" for an empty or blank text, and a text
// made of stars alone (a file's "*" for a group it does not name) with one
// star more, which the reader takes away again. Files that know no such
// star read as before: "*" is an empty text.
std::string Star(const char* text)
{
    std::string out;
    BlankToStar(out, text);
    std::string trimmed = text;
    TrimBlanks(trimmed, true, true);
    // With this step "*" goes out as "**" and "**" as "***", while "C2v" passes unchanged. A lone
    // "*" in the file can then only mean an empty text.
    if (!trimmed.empty() && trimmed.find_first_not_of('*') == std::string::npos)
        out = trimmed + "*";
    return out;
}

// Drops spaces and tabs wherever they stand, so "C 2v" gives "C2v". A text of blanks alone gives
// an empty string, which Star turns into "*"; the symbol thus still fills exactly one word of its
// record.
std::string WithoutBlanks(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '\t') out += *p;
    return out;
}

// A font takes two lines: the keyword with six numbers, then the face alone without a keyword. The
// face has its own line, so a name with blanks such as "Times New Roman" stays whole, but the two
// lines must stay together.
void WriteFont(RecordWriter& f, const char* keyword, const PlotFont& font)
{
    f("%s %d %d %d %d %d %d \n", keyword, font.point_size, font.device_height, font.weight, font.italic,
      font.underline, font.strike_out);
    f("%s\n", font.face.c_str());
}

// Only the CFTT line goes through the RecordWriter. The numbers after it are printed straight to
// the same stream, so they add nothing to problem(); WriteDataFile tests the counts before it
// writes. These lines carry no keywords, so their meaning rests on order alone: counts, rotations,
// infrared and Raman activity pairs, then the species.
void WriteCartesianSymmetry(RecordWriter& out)
{
    out("CFTT %s\n", symmetry_file_name.c_str());
    FILE* f = out.file();
    std::fprintf(f, "%d %d\n", parsed_symop_count, species_per_pass);
    for (int i = 0; i < parsed_symop_count && i < kMaxSymops; ++i) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) std::fprintf(f, "%f ", symop_rotation[i].m[r][c]);
            std::fprintf(f, "\n ");
        }
        std::fprintf(f, "\n ");
    }
    for (const auto& pair : cartesian_ir_activity) std::fprintf(f, " %d %d ", pair[0], pair[1]);
    std::fprintf(f, "\n ");
    for (const auto& pair : cartesian_raman_activity) std::fprintf(f, " %d %d ", pair[0], pair[1]);
    std::fprintf(f, "\n ");
    // A group with acentric_group 1 has one pass of species and one with 0 has two. With
    // species_per_pass 4 that is 4 or 8 records, taken from slot 1 of species_table on.
    const int records = (2 - acentric_group) * species_per_pass;
    for (int k = 1; k <= records && k <= kMaxSpecies; ++k) {
        const SpeciesRecord& s = species_table[k];
        // The limited counts are the ones printed in the species line below, so they agree with
        // the number of exponents and coefficients that follow even when the stored counts exceed
        // the arrays.
        const int functions = s.function_count < kMaxSpeciesFunctions ? s.function_count : kMaxSpeciesFunctions;
        const int terms = s.term_count < kMaxSpeciesTerms ? s.term_count : kMaxSpeciesTerms;
        std::fprintf(f, " %s %d %d %d\n ", s.name.c_str(), s.degeneracy, functions, terms);
        for (int r : s.rigid_motions) std::fprintf(f, " %d ", r);
        std::fprintf(f, "\n ");
        for (int t = 0; t < terms; ++t) std::fprintf(f, " %d %d %d ", s.exponent_x[t], s.exponent_y[t], s.exponent_z[t]);
        std::fprintf(f, "\n ");
        // One line per function with its coefficient for each term, in the order of the exponent
        // triples above. The table is indexed by term first, so the output is its transpose.
        for (int fn = 0; fn < functions; ++fn) {
            for (int t = 0; t < terms; ++t) std::fprintf(f, " %f ", s.coefficients[t][fn]);
            std::fprintf(f, "\n ");
        }
    }
}

// The observed infrared, Raman or IXS spectrum of the first configuration.
void WriteObservedSpectrum(RecordWriter& f, int kind, const char* count_key, const char* name_key,
                           const char* point_key)
{
    // Without points no record is written at all, not even the name. Only curve 0 of configuration
    // 0 is looked at.
    const int points = observed_ordinate_counts[0][kind][0];
    if (points <= 0) return;
    const std::vector<double>& x = observed_abscissae[0][kind];
    const std::vector<double>& y = observed_ordinates[0][kind][0];
    f("%s %d\n", count_key, points);
    f("%s %s\n", name_key, observed_file_names[0][kind][0].c_str());
    for (int k = 0; k < points; ++k) {
        // A vector shorter than the count is filled up with 0.0, so the number of point lines
        // always equals the count announced in the first record.
        const double a = k < static_cast<int>(x.size()) ? x[k] : 0.0;
        const double o = k < static_cast<int>(y.size()) ? y[k] : 0.0;
        f("%s %f %f \n", point_key, a, o);
    }
}

// For each configuration with abscissae, one NRVD record per curve comes first, then one NRVO
// record per abscissa with the ordinates of the curves side by side. Configuration and curve
// numbers are written from 1, though the arrays count from 0.
void WriteNrvsData(RecordWriter& f)
{
    // The place of the NRVS data in the observed tables; WriteRecords uses 0, 1 and 3 for
    // infrared, Raman and IXS.
    constexpr int kNrvs = 2;
    for (int c = 0; c < kSpectrumConfigs; ++c) {
        const int points = observed_abscissa_counts[c][kNrvs];
        if (points <= 0) continue;
        for (int j = 0; j < kSpectrumCurves; ++j) {
            // A reference, so the blanks are replaced in the model's own name and stay replaced
            // after a save or a memory image. The name then is a single word at the end of its
            // blank-separated record.
            std::string& name = observed_file_names[c][kNrvs][j];
            for (char& ch : name)
                if (ch == ' ') ch = '_';
            const NrvsOrientation& o = nrvs_orientations[c][j];
            const int curve_points = observed_ordinate_counts[c][kNrvs][j];
            f("NRVD %d %d %g %g %g %d %d %d %s\n", c + 1, j + 1, o.fixed_scale, o.theta, o.phi,
              o.refine, curve_points > 0 ? curve_points : 0, points, name.c_str());
        }
        const std::vector<double>& x = observed_abscissae[c][kNrvs];
        for (int k = 0; k < points; ++k) {
            double y[kSpectrumCurves];
            for (int j = 0; j < kSpectrumCurves; ++j) {
                const std::vector<double>& curve = observed_ordinates[c][kNrvs][j];
                // The curves share one abscissa list but may be shorter than it. A curve of 30
                // points on 50 abscissae gets 20 zeros at its end, and the curve count in its NRVD
                // record tells these from measured values.
                y[j] = k < observed_ordinate_counts[c][kNrvs][j] && k < static_cast<int>(curve.size()) ? curve[k] : 0.0;
            }
            // The four ordinates are named one by one, so a change of kSpectrumCurves needs a
            // change of this format and its arguments too.
            f("NRVO %d %-9g %-13g %-13g %-13g %-13g\n", c + 1,
              k < static_cast<int>(x.size()) ? x[k] : 0.0, y[0], y[1], y[2], y[3]);
        }
    }
}

// Every record of the model, in file order. Returns what the reader would
// refuse in them (RecordWriter::problem), empty when nothing.
std::string WriteRecords(FILE* file)
{
    RecordWriter f(file);
    const AtomPlotSettings& a = AtomPlotParams;
    const SpectraPlotSettings& s = SpectraPlotParams;
    // The title is the first line and has no keyword, so it must stay ahead of the records.
    f("%s\n", model_title.c_str());
    // WriteDataFile sets this version to the current one before it comes here; an image in memory
    // shows whatever version the model holds.
    f("VERS %f \n", data_file_version);
    f("FLG1 %d %d %d %d %d %d %d %d %d %d %d \n", symmetry_only, show_output_window, write_spectrum_plot,
      write_modes_text, spectra_plot_enabled, calc_type, cartesian_force_mode, energy_per_cell,
      displacement_display, a.show_unit_cell, saved_flag_word);
    f("FLG2 %d %d %d %d %d %d %d %s \n", atom_type_count, charged_type_count, ub_fprime_model,
      species_count, observed_frequency_count, point_group_number, lattice_centring, lattice_letter);
    f("FLG3 %d %d %d %d %d %d %d %d %d %d \n", a.show_title, a.label_mode, s.print_title,
      s.print_species, a.secondary_atoms, a.background_rgb[0], a.background_rgb[1], a.background_rgb[2],
      ub_print_derived, saved_force_word);
    f("FLG4 %d %d %d %d %d %d %d %d %d %d \n", angle_force_units, a.cell_shade, a.cell_rgb[0],
      a.cell_rgb[1], a.cell_rgb[2], atoms_plot_enabled, frequencies_only, a.vector_rgb[0], a.vector_rgb[1],
      a.vector_rgb[2]);
    f("PFLG");
    for (int k = 0; k < kListingFlagCount; ++k) f(" %d", ListingFlag(k));
    f("\n");
    f("CON1 %f %f %f %f %f %f %f %f \n", s.ir_line_width, s.raman_line_width, s.ir_min_transmission,
      displacement_scale, s.raman_factor_a, s.raman_factor_b, s.ir_max_intensity, s.raman_max_intensity);
    f("CON2 %f %f %f %f %f %f \n", s.horizontal_scale, s.min_wavenumber, s.max_wavenumber,
      lsq_step_factor, lsq_end_criterion, saved_spectra_value);
    f("CON3 %f %f %f %f %f %f %f \n", s.drawing_line_width, a.rim_width, a.bond_width, a.vector_width,
      arrow_scale, a.atom_radius, a.cell_width);
    f("ORIE %f %f\n", saved_orientation_angles[0], saved_orientation_angles[1]);
    // The second field is a constant 0 that keeps its place in the record; it comes from no
    // setting.
    f("SYM1 %d %d %d %d %d %d %d %d %d %d %d %d\n", jsymop, 0, rhombohedral_axes, space_group_number,
      crystal_system, monoclinic_unique_axis, saved_symmetry_word, point_group_choice,
      space_group_symbol_kind, volume_i_convention, acentric_group, inversion_off_origin);
    // The point-group symbols are one word each (a file's "C 2v" is C2v);
    // the group's text ends the line and keeps its blanks ("P 1").
    f("SSTR %s %s %s\n", Star(WithoutBlanks(point_group_schoenflies).c_str()).c_str(),
      Star(WithoutBlanks(point_group_hm).c_str()).c_str(), Star(space_group_number_text).c_str());
    f("INTN %s\n", space_group_hm);
    f("HALL %s\n", space_group_hall);
    for (int i = 0; i < symop_text_count && i < kMaxSymops; ++i) f("OPER %s\n", symop_text[i].text);
    // The angles go out as the model holds them. The deck reader stores them in radians, so an
    // angle of 90 degrees appears as 1.570796.
    f("CELL %f %f %f %f %f %f \n", cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma);
    f("LATT %d %d %d\n", no_translation_a, no_translation_b, no_translation_c);
    f("ROTA %f %f %f\n", pre_rotation_angles[0], pre_rotation_angles[1], pre_rotation_angles[2]);
    // An empty file name leaves out the scale factor as well. The start-up name is "Untitled",
    // which is not empty, so a model that still has it writes both records.
    if (!cartesian_force_file.empty()) {
        f("FCAR %s\n", cartesian_force_file.c_str());
        f("FFAC %f\n", cartesian_scale_factor);
    }
    for (int i = 0; i < input_atom_count; ++i) {
        const InputAtom& atom = input_atoms[i];
        // The label as the reader will take it: one word of printable text,
        // and "*" for none (which reads back as none).
        const std::string label = KeptAtomLabel(atom.label);
        f("ATOM %d %-6s %d %f %f %f\n", i + 1, label.empty() ? "*" : label.c_str(), atom.type, atom.x,
          atom.y, atom.z);
    }
    // The force records are printed to the same stream, so they fall between the ATOM and ATTY
    // records. Their refusal is kept aside until the end, because the remaining records may bring
    // one of their own.
    const std::string force_problem = WriteForceRecords(file);
    for (int i = 0; i < atom_type_count; ++i) {
        const AtomType& t = atom_types[i];
        // A charge not in use is written as 0.0, so its stored value does not survive a save and
        // load.
        f("ATTY %d %d %d %d %d %d %d %f %f %f %d\n", i + 1, t.use_charge, t.in_use, t.shade, t.red,
          t.green, t.blue, t.mass, t.use_charge ? t.charge : 0.0, t.radius, t.type_number);
    }
    // An SPFL record has no species number; its place in the sequence gives it. The species table
    // is filled from slot 1.
    for (int k = 1; k <= species_count && k <= kMaxSpecies; ++k) {
        const SpeciesRecord& sp = species_table[k];
        f("SPFL %d %d %d \n", sp.skip, sp.cumulative_modes, sp.mode_count);
    }
    WriteFont(f, "ATFT", a.label_font);
    WriteFont(f, "SPFT", s.font);
    for (int c = 0; c < kIsotopeConfigurations; ++c)
        for (int k = 1; k <= kMaxSpecies; ++k) {
            const SpeciesRecord& sp = species_table[k];
            // The smaller of the stored count and the vector's size is used, so a count that is
            // out of step never reads past the end. The digit after OBS is the configuration,
            // counted from 0.
            const int count = sp.fobs_count[c] < static_cast<int>(sp.fobs[c].size()) ? sp.fobs_count[c]
                                                                                       : static_cast<int>(sp.fobs[c].size());
            for (int i = 0; i < count; ++i)
                f("OBS%d %d %f %d \n", c, k, sp.fobs[c][i].observed, sp.fobs[c][i].refine);
        }
    f("LSQC %d %f %f \n", lsq_negative_increment, lsq_increment, lsq_freq_end_criterion);
    f("NRPR %d %d %f %f %f %d %d\n", NrvsParameters.line_shape, nrvs_data_flag, NrvsParameters.width,
      saved_nrvs_value, NrvsParameters.gaussian_fraction, NrvsParameters.active_atom_type, 1);
    f("NRP2 %d %d %d %f %f %f %f %f %f\n", NrvsParameters.normalization, saved_nrvs_word,
      lsq_use_frequencies, saved_nrvs_tolerance, lsq_nrvs_end_criterion, lsq_freq_deviation_factor,
      nrvs_low_frequency, nrvs_high_frequency, nrvs_normalization_factor);
    f("NRP3 %d %f %d %f %f %f\n", lsq_do_errors, lsq_correlation_step_factor, lsq_do_correlations,
      lsq_error_relative_change, lsq_change_limit, lsq_nrvs_deviation_factor);
    f("SPCV %d %d %d %d %d %d %d %d %d %d\n", ir_curve_component, ir_curve_species, ir_curve,
      raman_curve_component, raman_curve_species, raman_curve, saved_spectra_word, nrvs_curve_index,
      nrvs_curve, nrvs_enabled);
    // Each matrix is read as nine numbers in a row, line by line: v[3] is row 1, column 0. It is
    // split five and four over two records, so SIE2 ends in the middle of the second row.
    if (siesta_fixed_orientation) {
        const double* v = &siesta_cell_vectors[0][0];
        const double* w = &siesta_cell_inverse[0][0];
        f("SIE1 %d\n", siesta_fixed_orientation);
        f("SIE2 %g %g %g %g %g\n", v[0], v[1], v[2], v[3], v[4]);
        f("SIE3 %g %g %g %g\n", v[5], v[6], v[7], v[8]);
        f("SIE4 %g %g %g %g %g\n", w[0], w[1], w[2], w[3], w[4]);
        f("SIE5 %g %g %g %g\n", w[5], w[6], w[7], w[8]);
    }
    WriteObservedSpectrum(f, 0, "IRNO", "IRNM", "IROB");
    WriteObservedSpectrum(f, 1, "RANO", "RANM", "RAOB");
    WriteObservedSpectrum(f, 3, "IXNO", "IXNM", "IXOB");
    if (jsymop == 3) WriteCartesianSymmetry(f);
    f("FCPM %d %d %d\n", show_ped_curves, s.ped_line_width, s.ped_mode);
    // An emptied curve is written too, as its number alone: left out, it
    // would read back as the curve every load starts with.
    for (int k = 0; k < kPedCurves; ++k) {
        f("FCUR %d", k + 1);
        for (int i = 0; i < ped_curve_fcon_counts[k] && i < kMaxPedFcons; ++i) f(" %d", ped_curve_fcons[k][i]);
        f("\n");
    }
    const IxsSettings& x = IxsParameters;
    f("IXS1  %d %d %d %d %d %d %d\n", ixs_enabled, ixs_calculated, x.zone_h, x.zone_k, x.zone_l,
      x.use_indices, x.line_shape);
    f("IXS2 %g %g %g %g %g %g %g %g %g %g\n", x.width_at_0, x.base, x.two_theta, x.temperature, x.tfac,
      x.index_h, x.index_k, x.index_l, x.width_at_1000, x.gaussian_fraction);
    // Configuration 0 is the main one, whose masses stand in the ATTY records, so only ISO1 and
    // ISO2 are written, each with four pairs of type and mass.
    for (int c = 1; c < 3; ++c)
        f("ISO%d %d %d %d %g %d %g %d %g %d %g\n", c, isotope_calculate[c], isotope_substitution_count[c],
          isotope_types[c][0], isotope_masses[c][0], isotope_types[c][1], isotope_masses[c][1],
          isotope_types[c][2], isotope_masses[c][2], isotope_types[c][3], isotope_masses[c][3]);
    WriteNrvsData(f);
    f("THRM %d %g %g %g \n", MeanSquareParams.atom, MeanSquareParams.temperature,
      MeanSquareParams.min_frequency, MeanSquareParams.max_distance);
    // Only one reason is returned, and a refusal by this writer's own records goes before one from
    // the force records.
    return f.problem().empty() ? force_problem : f.problem();
}

} // namespace

// Returns true only once the new file is in place; each failure is shown to the user before false
// is returned. The pointer written may be null when the caller does not need the identity of the
// file.
bool WriteDataFile(const std::string& path, FileIdentity* written)
{
    // A Cartesian group the reader would refuse is not written: the file
    // would not open again.
    if (jsymop == 3) {
        const std::string refusal =
            CartesianCountsRefusal(parsed_symop_count, acentric_group != 0, species_per_pass, "the model's symmetry");
        if (!refusal.empty()) {
            ShowError("Failed to write data file " + path + ": " + refusal);
            return false;
        }
    }
    data_file_version = CurrentFileVersion();
    // The new file is written beside the old one and takes its place only
    // when complete, so a failed save never destroys the old file.
    FileReplacement replacement(path);
    FILE* f = replacement.Stream();
    if (!f) {
        ShowError(replacement.Failure("File open failed: " + path));
        return false;
    }
    // This changes the model itself, and must come before the records because both the atoms and
    // the type list are written from its result. It waits until the stream is open, so a failed
    // open leaves the types as they were.
    PurgeUnusedAtomTypes();
    // A value the reader would refuse is not kept in a file: it would not
    // open again.
    const std::string refusal = WriteRecords(f);
    // The file holds its NRVS areas scaled (NRPR).
    nrvs_data_scaled = 1;
    if (!refusal.empty()) {
        replacement.Abandon();
        ShowError("Failed to write data file " + path + ": " + refusal);
        return false;
    }
    if (!replacement.Place()) {
        ShowError(replacement.Failure("Failed to write data file " + path));
        return false;
    }
    // The file placed, with a digest of its bytes read back while it is
    // still that file.
    if (written) *written = WithDigestOfFileAt(path, replacement.Placed());
    return true;
}

namespace {

// The records written to memory: their text, and what the reader would
// refuse in them. False when no room was found.
bool WriteRecordsToMemory(std::string& image, std::string& refusal)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    if (!f)
        return false;
    refusal = WriteRecords(f);
    // The stream sets buffer and size reliably only on a flush or close, so it is closed before
    // they are read. The buffer then belongs to the caller and must be freed.
    std::fclose(f);
    image.assign(buffer, size);
    std::free(buffer);
    return true;
}

} // namespace

// The text of the current model without touching the disk. It is empty when no memory stream could
// be opened, and a refusal is dropped, so the text may hold values the reader would not take.
std::string DataFileImage()
{
    std::string image, refusal;
    WriteRecordsToMemory(image, refusal);
    return image;
}

// Writes all records to memory just to collect the refusal and throws the text away, so it costs
// as much as an image. The test of the Cartesian counts belongs to WriteDataFile and is not part
// of it.
std::string DataFileRefusal()
{
    std::string image, refusal;
    WriteRecordsToMemory(image, refusal);
    return refusal;
}
