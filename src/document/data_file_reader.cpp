// The data-file reader, with the older layouts it accepts and the steps that
// complete a load.
#include "document/data_file.h"

#include "base/app_globals.h"
#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/siesta_settings.h"
#include "model/force_constant_vector.h"
#include "model/force_file.h"
#include "model/model_settings.h"
#include "model/observed_spectra.h"
#include "model/siesta_cell.h"
#include "model/tables.h"
#include "platform/system_reason.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "run/results.h"
#include "run/run_settings.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/cell_check.h"
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"
#include "view/atom_plot_params.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kNrvs = 2;
constexpr int kLongestLine = 254;
// Prepared point counts larger than this are refused (a damaged count would
// otherwise overflow or exhaust memory).
constexpr int kMaxPreparedPoints = 10000000;

// The point-group buttons (0-based) of the choices 1-32 of files before
// 0.90199.
const int kOldPointGroupChoice[33] = {0,  0,  1,  3,  2,  5,  4,  6,  7,  9,  34, 12, 10, 14, 15, 21, 17,
                                      18, 16, 8,  19, 28, 11, 30, 31, 29, 13, 32, 48, 49, 50, 51, 52};

// What one load keeps besides the model.
struct LoadState {
    FILE* file = nullptr;
    std::string path;
    std::string line;
    long line_offset = 0;   // where the line read last starts in the file
    bool version_seen = false;
    int prepared[kSpectrumConfigs][kSpectrumKinds] = {};   // points to allocate at the next point
    int nrvo_index[kSpectrumConfigs] = {};
    // An "NRVD" record of the configuration has come: its points may follow.
    bool nrvd_read[kSpectrumConfigs] = {};
    bool nrvs_allocated[kSpectrumConfigs] = {};
    double nrvs_energy_factor = 1.0;
    // The file has set the symmetry option ("SYM1" or "CFTT").
    bool option_read = false;
    // A record of the symmetry ("SYM1", "SSTR", "CFTT") has been read.
    bool symmetry_read = false;
    // The last "SYM1" record chose Cartesian symmetry (option 3) and no
    // "CFTT" block with its matrices has followed it yet.
    bool cartesian_block_pending = false;
    // A "CFTT" block has been read: it replaces the symmetry texts, so no
    // symmetry record may follow it.
    bool block_read = false;
    // The first symbol of the last "SSTR" record: kept under the option the
    // file ends with, wherever the records stand.
    bool schoenflies_read = false;
    std::string schoenflies;
    // The points of the older "NRVS" records (configuration, index): their
    // energies are converted when the file ends on the older scale.
    std::vector<std::pair<int, int>> old_nrvs_points;
    // What the presets left of the values that the file keeps only beside
    // other data, to put back where that data did not come.
    double siesta_preset[2][9] = {};
    NrvsOrientation orientation_preset[kSpectrumCurves];
    std::string name_preset[kSpectrumConfigs][kSpectrumKinds][kSpectrumCurves];
    // A block of points holds the points its count record announces: the
    // record that announced them (its line and where it starts, -1 when
    // none came), the count and the points read. IR, Raman and IXS by kind
    // ("IRNO", "RANO", "IXNO"); NRVS by configuration ("NRVD").
    struct Announced {
        std::string line;
        long offset = -1;
        int points = 0;
        int read = 0;
    };
    Announced spectrum_count[kSpectrumKinds];
    Announced nrvs_count[kSpectrumConfigs];
    // The last "CELL" record: where a cell no calculation can take is told.
    Announced cell_record;
};

// "line N of PATH" for the line read last.
std::string WhereInFile(const LoadState& s)
{
    return "line " + std::to_string(LineNumberAt(s.path, s.line_offset)) + " of " + s.path;
}

// A record that cannot be read: "File read error: ", the start of the line,
// where it stands and, when it is not the line's content, why.
bool ReadError(const LoadState& s, const std::string& reason = std::string())
{
    ShowError(ReadErrorText(s.line, LineNumberAt(s.path, s.line_offset), s.path, reason));
    return false;
}

// Reads the next line of the file into s.line, noting where it starts;
// false at the end of the file. No record holds a control character (a
// page break is none: ReadTextLine): a line with one is refused (refused
// set), never read without it or cut at a NUL.
bool ReadFileLine(LoadState& s, bool& refused)
{
    s.line_offset = std::ftell(s.file);
    refused = false;
    if (!ReadTextLine(s.line, s.file)) return false;
    const std::string problem = ControlCharacterProblem(s.line);
    refused = !problem.empty() && !ReadError(s, problem);
    return true;
}

// The same for a record read earlier (a count record, the cell record):
// its line, where it stands.
bool CountError(LoadState& s, const LoadState::Announced& record, const std::string& reason)
{
    s.line = record.line;
    s.line_offset = record.offset;
    return ReadError(s, reason);
}

// The fields of the record line (ScanFields): the items read, or -1 after
// the read error of a field that is there and holds no value of its
// conversion was reported.
template <class... T>
int Fields(const LoadState& s, const std::string& format, T&&... addresses)
{
    const FieldScan scan = ScanFields(s.line, format, std::forward<T>(addresses)...);
    if (!scan.problem.empty()) {
        ReadError(s, scan.problem);
        return -1;
    }
    return scan.count;
}

std::string Keyword(const std::string& line) { return line.substr(0, 4); }

// A keyword whose digit numbers an isotope configuration that no model
// holds: "field 1 "OBS3" is out of range (OBS0 to OBS2)"; empty when it
// holds it.
std::string ConfigurationProblem(const std::string& key, int c, int low, int high)
{
    if (c >= low && c <= high) return std::string();
    const std::string stem = key.substr(0, 3);
    return "field 1 \"" + key + "\" is out of range (" + stem + std::to_string(low) + " to " + stem +
           std::to_string(high) + ")";
}

int Digit(const std::string& line)
{
    return line.size() > 3 && line[3] >= '0' && line[3] <= '9' ? line[3] - '0' : -1;
}

// The records whose text is of any length, read whole: a path, or the
// name of an observed spectrum's file (which the writer does not cut).
bool IsLongTextRecord(const std::string& line)
{
    const std::string key = Keyword(line);
    return key == "FCAR" || key == "CFTT" || key == "IRNM" || key == "RANM" || key == "IXNM" || key == "NRNM" ||
           key == "NRVD" || (key.compare(0, 3, "NRM") == 0 && Digit(line) >= 0);
}

// The text after the keyword from column `from` (0-based), cut to `limit`
// characters before trimming.
std::string TextAfter(const std::string& line, std::size_t from, std::size_t limit, bool leading)
{
    std::string text = line.size() > from ? line.substr(from, limit) : std::string();
    TrimBlanks(text, leading, true);
    return text;
}

void CopyText(char* destination, std::size_t size, const std::string& text)
{
    std::snprintf(destination, size, "%s", text.c_str());
}

// The writer gives an empty symbol as "*", and a symbol made of stars alone
// with one star more.
std::string StarAsBlank(const std::string& text)
{
    return !text.empty() && text.find_first_not_of('*') == std::string::npos ? text.substr(1) : text;
}

// The text of line after its first `words` words (the keyword one of
// them), without the blanks at its ends: a last field that may hold blanks.
std::string TextAfterWords(const std::string& line, int words)
{
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t at = 0;
    for (int w = 0; w < words; ++w) {
        while (at < line.size() && blank(line[at])) ++at;
        while (at < line.size() && !blank(line[at])) ++at;
    }
    while (at < line.size() && blank(line[at])) ++at;
    std::size_t end = line.size();
    while (end > at && blank(line[end - 1])) --end;
    return line.substr(at, end - at);
}

// A name of NRVS data as the writer keeps it: one word, blanks as "_".
std::string NrvsDataName(std::string name)
{
    for (char& c : name)
        if (c == ' ' || c == '\t') c = '_';
    return name;
}

// One observed point of curve 0 of (config, kind): (re)allocates the curve
// with its abscissae first when it is smaller than the prepared size. False
// when the point finds no room: after the failed allocation was reported
// (problem empty), or beyond the room the file prepared (problem says so).
bool StorePoint(LoadState& s, int config, int kind, double x, double y, bool clear_prepared, std::string& problem)
{
    int& prepared = s.prepared[config][kind];
    if (observed_spectrum_capacities[config][kind][0] < prepared) {
        if (!AllocObservedSpectrum(config, kind, 0, prepared, true)) {
            ShowError("New allocation for observed spectrum failed");
            prepared = 0;
            return false;
        }
    }
    if (clear_prepared) prepared = 0;
    int& count = observed_ordinate_counts[config][kind][0];
    const int room =
        std::min(observed_spectrum_capacities[config][kind][0], observed_abscissa_capacities[config][kind]);
    if (count >= room) {
        problem = "a point beyond the " + std::to_string(room) + " points its curve has room for";
        return false;
    }
    observed_abscissae[config][kind][count] = x;
    observed_ordinates[config][kind][0][count] = y;
    ++count;
    observed_abscissa_counts[config][kind] = count;
    return true;
}

// ---------------------------------------------------------------------------
// Presets
// ---------------------------------------------------------------------------

void Preset(LoadState& s)
{
    for (int c = 0; c < kSpectrumConfigs; ++c) {
        for (int k = 0; k < kSpectrumKinds; ++k) s.prepared[c][k] = 0;
        s.prepared[c][kNrvs] = 600;
        s.nrvo_index[c] = 0;
        s.nrvs_allocated[c] = false;
    }
    PresetModelForLoad();
    s.nrvs_energy_factor = cm_per_ev / 8040.0;
    s.version_seen = false;
    std::memcpy(s.siesta_preset[0], &siesta_cell_vectors[0][0], sizeof s.siesta_preset[0]);
    std::memcpy(s.siesta_preset[1], &siesta_cell_inverse[0][0], sizeof s.siesta_preset[1]);
    for (int j = 0; j < kSpectrumCurves; ++j) s.orientation_preset[j] = nrvs_orientations[0][j];
    for (int c = 0; c < kSpectrumConfigs; ++c)
        for (int k = 0; k < kSpectrumKinds; ++k)
            for (int j = 0; j < kSpectrumCurves; ++j) s.name_preset[c][k][j] = observed_file_names[c][k][j];
}

// The values that the file writes only beside other data (the scale factor
// with its Cartesian force file, the SIESTA cell with its flag, the NRVS
// curves, orientations and names with their energies, a spectrum's name
// with its points): where that data did not come, the value read stands
// alone and would not be saved, so the value of the presets is kept.
void DropValuesWithoutTheirData(const LoadState& s)
{
    if (cartesian_force_file.empty()) cartesian_scale_factor = 1.0;
    if (!siesta_fixed_orientation) {
        std::memcpy(&siesta_cell_vectors[0][0], s.siesta_preset[0], sizeof s.siesta_preset[0]);
        std::memcpy(&siesta_cell_inverse[0][0], s.siesta_preset[1], sizeof s.siesta_preset[1]);
    }
    for (int kind : {0, 1, 3})
        if (observed_ordinate_counts[0][kind][0] <= 0) observed_file_names[0][kind][0] = s.name_preset[0][kind][0];
    // NRVS curves are kept with the energies of their configuration: a
    // curve whose points did not come has none.
    for (int c = 0; c < kSpectrumConfigs; ++c) {
        if (observed_abscissa_counts[c][kNrvs] > 0) continue;
        for (int j = 0; j < kSpectrumCurves; ++j) {
            observed_file_names[c][kNrvs][j] = s.name_preset[c][kNrvs][j];
            observed_ordinate_counts[c][kNrvs][j] = 0;
        }
    }
    if (observed_abscissa_counts[0][kNrvs] <= 0) {
        for (int j = 0; j < kSpectrumCurves; ++j) nrvs_orientations[0][j] = s.orientation_preset[j];
        // "NRP2" (always saved) gives the average curve its scale.
        nrvs_orientations[0][0].fixed_scale = nrvs_normalization_factor;
    }
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// Reads one record line; false after a reported read error.
bool ReadRecord(LoadState& s)
{
    const std::string& line = s.line;
    const std::string key = Keyword(line);
    std::string kw;
    AtomPlotSettings& a = AtomPlotParams;
    SpectraPlotSettings& sp = SpectraPlotParams;
    // Enough items read, or a read error (told once: a field that holds no
    // number has told its own).
    auto need = [&](int got, int minimum) {
        return got >= minimum || (got >= 0 && ReadError(s, "field " + std::to_string(got + 1) + " is missing"));
    };
    // A point that finds no room: the failed allocation has told its own.
    auto no_room = [&](const std::string& problem) { return problem.empty() ? false : ReadError(s, problem); };

    if (key == "VERS") {
        if (Fields(s, "%s %lf", &kw, &data_file_version) < 0) return false;
        s.version_seen = true;
    } else if (key == "FLG1") {
        if (!need(Fields(s, "%s %d %d %d %d %d %d %d %d %d %d %d", &kw, &symmetry_only, &show_output_window,
                         &write_spectrum_plot, &write_modes_text, &spectra_plot_enabled, &calc_type,
                         &cartesian_force_mode, &energy_per_cell, &displacement_display, &a.show_unit_cell,
                         &saved_flag_word),
                  2))
            return false;
        energy_per_cell = 1;
    } else if (key == "FLG2") {
        // The species and observed-wavenumber counts are those of the "SPFL"
        // and "OBS" records, wherever these stand: the counts of this record
        // are not taken.
        int ignored = 0, group = point_group_number, centring = lattice_centring, species = 0, observed = 0;
        std::string letter;
        const int got = Fields(s, "%s %d %d %d %d %d %d %d %s", &kw, &ignored, &charged_type_count,
                               &ub_fprime_model, &species, &observed, &group, &centring, &letter);
        if (!need(got, 2)) return false;
        // A centring of 0 (a blank) is primitive.
        std::string problem = RangeFieldProblem(group, 7, 0, kPointGroupCount, "point group number");
        if (problem.empty() && got >= 8) problem = RangeFieldProblem(centring, 8, 0, 9, "lattice centring");
        if (!problem.empty()) return ReadError(s, problem);
        // The point group's symbols follow from this record, and the symmetry
        // records that come after it may replace them: after those it would
        // give another model than the same file in the order it is saved.
        if (s.symmetry_read) return ReadError(s, "FLG2 must come before the symmetry records (SYM1, SSTR, CFTT)");
        point_group_number = group;
        lattice_centring = centring < 1 ? 1 : centring;
        if (got >= 9) CopyText(lattice_letter, sizeof lattice_letter, letter);
        // No point group has no symbols: none are left from before.
        if (point_group_number == 0) {
            point_group_schoenflies[0] = '\0';
            point_group_hm[0] = '\0';
        } else {
            SetPointGroupSymbols();
        }
    } else if (key == "FLG3") {
        return need(Fields(s, "%s %d %d %d %d %d %d %d %d %d %d", &kw, &a.show_title, &a.label_mode,
                           &sp.print_title, &sp.print_species, &a.secondary_atoms, &a.background_rgb[0],
                           &a.background_rgb[1], &a.background_rgb[2], &ub_print_derived, &saved_force_word),
                    2);
    } else if (key == "FLG4") {
        return need(Fields(s, "%s %d %d %d %d %d %d %d %d %d %d", &kw, &angle_force_units, &a.cell_shade,
                           &a.cell_rgb[0], &a.cell_rgb[1], &a.cell_rgb[2], &atoms_plot_enabled, &frequencies_only,
                           &a.vector_rgb[0], &a.vector_rgb[1], &a.vector_rgb[2]),
                    2);
    } else if (key == "PFLG") {
        ListingOptions.skip_svectors = ListingOptions.skip_correlations = ListingOptions.skip_fcon_contributions = 1;
        ListingOptions.skip_mode_basic_data = 0;
        return need(Fields(s, "%s %d %d %d %d %d %d %d %d %d %d %d", &kw, &ListingFlag(0), &ListingFlag(1),
                           &ListingFlag(2), &ListingFlag(3), &ListingFlag(4), &ListingFlag(5), &ListingFlag(6),
                           &ListingFlag(7), &ListingFlag(8), &ListingFlag(9), &ListingFlag(10)),
                    2);
    } else if (key == "CON1") {
        return need(Fields(s, "%s %lf %lf %lf %lf %lf %lf %lf %lf", &kw, &sp.ir_line_width,
                           &sp.raman_line_width, &sp.ir_min_transmission, &displacement_scale, &sp.raman_factor_a,
                           &sp.raman_factor_b, &sp.ir_max_intensity, &sp.raman_max_intensity),
                    2);
    } else if (key == "CON2") {
        return need(Fields(s, "%s %lf %lf %lf %lf %lf %lf", &kw, &sp.horizontal_scale, &sp.min_wavenumber,
                           &sp.max_wavenumber, &lsq_step_factor, &lsq_end_criterion, &saved_spectra_value),
                    2);
    } else if (key == "CON3") {
        return need(Fields(s, "%s %lf %lf %lf %lf %lf %lf %lf", &kw, &sp.drawing_line_width, &a.rim_width,
                           &a.bond_width, &a.vector_width, &arrow_scale, &a.atom_radius, &a.cell_width),
                    2);
    } else if (key == "ORIE") {
        if (!need(Fields(s, "%s %lf %lf", &kw, &saved_orientation_angles[0], &saved_orientation_angles[1]), 3))
            return false;
        UpdateOrientationFactors();
    } else if ((key == "SYM1" || key == "SSTR" || key == "INTN" || key == "HALL" || key == "OPER") &&
               s.block_read) {
        // The block has replaced the texts of the symmetry: a text after it
        // would stand beside the block's group, and be cleared by the block
        // when the file is saved and read again.
        return ReadError(s, "a symmetry record after the CFTT block");
    } else if (key == "SYM1") {
        int reserved = 0, choice = point_group_choice;
        const int got = Fields(s, "%s %d %d %d %d %d %d %d %d %d %d %d %d", &kw, &jsymop, &reserved,
                               &rhombohedral_axes, &space_group_number, &crystal_system, &monoclinic_unique_axis,
                               &saved_symmetry_word, &choice, &space_group_symbol_kind, &volume_i_convention,
                               &acentric_group, &inversion_off_origin);
        if (!need(got, 2)) return false;
        s.option_read = true;
        s.symmetry_read = true;
        s.cartesian_block_pending = jsymop == 3;
        // A flag: the species count of a Cartesian block is formed from it.
        acentric_group = acentric_group != 0 ? 1 : 0;
        if (got >= 9 && DataFileVersionBelow(0.90199)) {
            const std::string problem = RangeFieldProblem(choice, 9, 1, 32, "point group choice");
            if (!problem.empty()) return ReadError(s, problem);
            choice = kOldPointGroupChoice[choice];
        }
        point_group_choice = choice;
    } else if (key == "SSTR") {
        s.symmetry_read = true;
        std::string first, second, third;
        const int got = Fields(s, "%s %s %s %s", &kw, &first, &second, &third);
        if (!need(got, 2)) return false;
        // The symbol is kept or not by the option the file ends with (the
        // saved file writes "SYM1" before "SSTR"); "*" is how an empty text
        // is written, a text of stars alone with one star more.
        s.schoenflies_read = true;
        s.schoenflies = StarAsBlank(first);
        // The group's text is the rest of the line: it may hold blanks ("P 1"
        // of a file's group record), which the writer keeps.
        if (got >= 4)
            CopyText(space_group_number_text, sizeof space_group_number_text, StarAsBlank(TextAfterWords(line, 3)));
    } else if (key == "INTN") {
        CopyText(space_group_hm, sizeof space_group_hm, TextAfter(line, 4, 40, true));
    } else if (key == "HALL") {
        CopyText(space_group_hall, sizeof space_group_hall, TextAfter(line, 4, 40, true));
    } else if (key == "OPER") {
        std::string text = line.size() > 4 ? line.substr(4, 76) : std::string();
        TrimBlanks(text, false, false, true);
        if (symop_text_count >= kMaxSymops)
            return ReadError(s, "more than the " + std::to_string(kMaxSymops) + " operators a model holds");
        if (text.size() >= static_cast<std::size_t>(kSymopTextWidth))
            return ReadError(s, "an operator longer than " + std::to_string(kSymopTextWidth - 1) + " characters");
        CopyText(symop_text[symop_text_count].text, kSymopTextWidth, text);
        ++symop_text_count;
    } else if (key == "CELL") {
        s.cell_record.line = s.line;
        s.cell_record.offset = s.line_offset;
        return need(Fields(s, "%s %lf %lf %lf %lf %lf %lf", &kw, &cell_a, &cell_b, &cell_c, &cell_alpha,
                           &cell_beta, &cell_gamma),
                    2);
    } else if (key == "LATT") {
        return need(Fields(s, "%s %d %d %d", &kw, &no_translation_a, &no_translation_b, &no_translation_c), 2);
    } else if (key == "ROTA") {
        return need(Fields(s, "%s %lf %lf %lf", &kw, &pre_rotation_angles[0], &pre_rotation_angles[1],
                           &pre_rotation_angles[2]),
                    2);
    } else if (key == "FCAR") {
        cartesian_force_file = TextAfter(line, 4, std::string::npos, true);
    } else if (key == "FFAC") {
        if (Fields(s, "%s %lf", &kw, &cartesian_scale_factor) < 0) return false;
    } else if (key == "ATOM") {
        InputAtom atom{};
        int number = 0;
        std::string label;
        if (!need(Fields(s, "%s %d %s %d %lf %lf %lf", &kw, &number, &label, &atom.type, &atom.x, &atom.y,
                         &atom.z),
                  2))
            return false;
        atom.label = KeptAtomLabel(label);
        // A failed allocation has told its own message.
        if (input_atoms.full() && !GrowArray(input_atoms, 0, "input atoms")) return false;
        input_atoms[input_atom_count++] = atom;
    } else if (key == "ATTY") {
        AtomType t{};
        int number = 0;
        int got;
        if (DataFileVersionBelow(0.901)) {
            got = Fields(s, "%s %d %d %d %d %d %d %d %lf %lf %lf", &kw, &number, &t.use_charge, &t.in_use,
                         &t.shade, &t.red, &t.green, &t.blue, &t.mass, &t.charge, &t.radius);
            t.type_number = atom_type_count + 1;
        } else {
            got = Fields(s, "%s %d %d %d %d %d %d %d %lf %lf %lf %d", &kw, &number, &t.use_charge, &t.in_use,
                         &t.shade, &t.red, &t.green, &t.blue, &t.mass, &t.charge, &t.radius, &t.type_number);
        }
        if (!need(got, 2)) return false;
        // A type without its charge has none (the file keeps it as 0).
        if (!t.use_charge) t.charge = 0.0;
        if (atom_types.full() && !GrowArray(atom_types, 0, "atom types")) return false;
        atom_types[atom_type_count++] = t;
    } else if (key == "SPFL") {
        // The block sets the species count: a species after it would be
        // one the saved file does not hold.
        if (s.block_read) return ReadError(s, "a species record (SPFL) after the CFTT block");
        if (species_count >= kMaxSpecies)
            return ReadError(s, "more than the " + std::to_string(kMaxSpecies) + " species a model holds");
        SpeciesRecord& r = species_table[species_count + 1];
        if (!need(Fields(s, "%s %d %d %d", &kw, &r.skip, &r.cumulative_modes, &r.mode_count), 2)) return false;
        ++species_count;
    } else if (key == "ATFT" || key == "SPFT") {
        PlotFont& font = key == "ATFT" ? a.label_font : sp.font;
        PlotFont read = font;
        const int got = Fields(s, "%s %d %d %d %d %d %d", &kw, &read.point_size, &read.device_height, &read.weight,
                               &read.italic, &read.underline, &read.strike_out);
        if (got < 0) return false;
        if (!need(got, 7)) return false;
        // The face stands on its own line, refused as its own.
        const std::string record = s.line;
        const long record_offset = s.line_offset;
        bool refused = false;
        if (!ReadFileLine(s, refused)) {
            s.line = record;
            s.line_offset = record_offset;
            return ReadError(s, "the file ends before the font's face line");
        }
        if (refused) return false;
        read.face = TextAfter(s.line, 0, kPlotFontFaceLength, true);
        font = read;
    } else if ((key.compare(0, 3, "OBS") == 0 && Digit(line) >= 0) || key == "IOBS") {
        const int c = key == "IOBS" ? 0 : Digit(line);
        int species = 0, flag = 1;
        double value = 0.0;
        if (!need(Fields(s, "%s %d %lf %d", &kw, &species, &value, &flag), 3)) return false;
        std::string problem = ConfigurationProblem(key, c, 0, 2);
        if (problem.empty()) problem = RangeFieldProblem(species, 2, 1, kMaxSpecies, "species number");
        if (!problem.empty()) return ReadError(s, problem);
        // A failed allocation has told its own message.
        if (!AppendObservedWavenumber(species, c, value, flag, 50)) return false;
    } else if (key == "FOBS") {
        double value = 0.0;
        if (!need(Fields(s, "%s %lf", &kw, &value), 2)) return false;
        if (species_count < 1) return ReadError(s, "an observed wavenumber before any species record (SPFL)");
        const int last = species_count < kMaxSpecies ? species_count : kMaxSpecies;
        int target = last;
        for (int k = 1; k < last; ++k)
            if (species_table[k + 1].cumulative_modes >= observed_frequency_count + 1) {
                target = k;
                break;
            }
        if (!AppendObservedWavenumber(target, 0, value, 1, 6)) return false;
    } else if (key == "LSQC") {
        return need(Fields(s, "%s %d %lf %lf", &kw, &lsq_negative_increment, &lsq_increment,
                           &lsq_freq_end_criterion),
                    3);
    } else if (key == "NRPR") {
        return need(Fields(s, "%s %d %d %lf %lf %lf %d %d", &kw, &NrvsParameters.line_shape, &nrvs_data_flag,
                           &NrvsParameters.width, &saved_nrvs_value, &NrvsParameters.gaussian_fraction,
                           &NrvsParameters.active_atom_type, &nrvs_data_scaled),
                    5);
    } else if (key == "NRP2") {
        if (!need(Fields(s, "%s %d %d %d %lf %lf %lf %lf %lf %lf", &kw, &NrvsParameters.normalization,
                         &saved_nrvs_word, &lsq_use_frequencies, &saved_nrvs_tolerance, &lsq_nrvs_end_criterion,
                         &lsq_freq_deviation_factor, &nrvs_low_frequency, &nrvs_high_frequency,
                         &nrvs_normalization_factor),
                  9))
            return false;
        nrvs_orientations[0][0].fixed_scale = nrvs_normalization_factor;
    } else if (key == "NRP3") {
        if (!need(Fields(s, "%s %d %lf %d %lf %lf %lf", &kw, &lsq_do_errors, &lsq_correlation_step_factor,
                         &lsq_do_correlations, &lsq_error_relative_change, &lsq_change_limit,
                         &lsq_nrvs_deviation_factor),
                  3))
            return false;
    } else if (key == "SPCV") {
        return need(Fields(s, "%s %d %d %d %d %d %d %d %d %d %d", &kw, &ir_curve_component, &ir_curve_species,
                           &ir_curve, &raman_curve_component, &raman_curve_species, &raman_curve,
                           &saved_spectra_word, &nrvs_curve_index, &nrvs_curve, &nrvs_enabled),
                    7);
    } else if (key == "SIE1") {
        return need(Fields(s, "%s %d", &kw, &siesta_fixed_orientation), 2);
    } else if (key == "SIE2" || key == "SIE3" || key == "SIE4" || key == "SIE5") {
        double* m = key == "SIE2" || key == "SIE3" ? &siesta_cell_vectors[0][0] : &siesta_cell_inverse[0][0];
        if (key == "SIE2" || key == "SIE4")
            return need(Fields(s, "%s %lf %lf %lf %lf %lf", &kw, &m[0], &m[1], &m[2], &m[3], &m[4]), 6);
        return need(Fields(s, "%s %lf %lf %lf %lf", &kw, &m[5], &m[6], &m[7], &m[8]), 5);
    } else if (key == "IRNO" || key == "RANO" || key == "IXNO") {
        const int kind = key == "IRNO" ? 0 : key == "RANO" ? 1 : 3;
        int n = 0;
        if (!need(Fields(s, "%s %d", &kw, &n), 2)) return false;
        const std::string problem = RangeFieldProblem(n, 2, 0, kMaxPreparedPoints);
        if (!problem.empty()) return ReadError(s, problem);
        // A second count would start the curve again over the points read.
        LoadState::Announced& count = s.spectrum_count[kind];
        if (count.offset >= 0) return ReadError(s, "a second " + key + " record");
        count.line = line;
        count.offset = s.line_offset;
        count.points = n;
        s.prepared[0][kind] = n + 20;
        observed_maxima[0][kind][0] = 0.0;
    } else if (key == "IRNM" || key == "RANM" || key == "IXNM") {
        const int kind = key == "IRNM" ? 0 : key == "RANM" ? 1 : 3;
        observed_file_names[0][kind][0] = TextAfter(line, 5, std::string::npos, false);
    } else if (key == "IROB" || key == "RAOB" || key == "IXOB") {
        const int kind = key == "IROB" ? 0 : key == "RAOB" ? 1 : 3;
        double x = 0.0, y = 0.0;
        if (!need(Fields(s, "%s %lf %lf", &kw, &x, &y), 3)) return false;
        LoadState::Announced& count = s.spectrum_count[kind];
        // A point before its count has no room: it would be dropped.
        if (count.offset < 0)
            return ReadError(s, "a point before its " + std::string(kind == 0 ? "IRNO" : kind == 1 ? "RANO" : "IXNO") +
                                    " record");
        if (++count.read > count.points)
            return ReadError(s, "a point beyond the " + std::to_string(count.points) + " of its count record");
        const int before = observed_ordinate_counts[0][kind][0];
        std::string problem;
        if (!StorePoint(s, 0, kind, x, y, true, problem)) return no_room(problem);
        // Only a point kept counts for the maximum.
        if (observed_ordinate_counts[0][kind][0] > before && y > observed_maxima[0][kind][0])
            observed_maxima[0][kind][0] = y;
    } else if (key == "NRNO" || (key.compare(0, 3, "NRO") == 0 && Digit(line) >= 0)) {
        const int c = key == "NRNO" ? 0 : Digit(line);
        int n = 0;
        if (!need(Fields(s, "%s %d", &kw, &n), 2)) return false;
        std::string problem = ConfigurationProblem(key, c, 0, 2);
        if (problem.empty()) problem = RangeFieldProblem(n, 2, 0, kMaxPreparedPoints);
        if (!problem.empty()) return ReadError(s, problem);
        s.prepared[c][kNrvs] = n + (key == "NRNO" ? 100 : 400);
    } else if (key == "NRNM" || (key.compare(0, 3, "NRM") == 0 && Digit(line) >= 0)) {
        const int c = key == "NRNM" ? 0 : Digit(line);
        const std::string problem = ConfigurationProblem(key, c, 0, 2);
        if (!problem.empty()) return ReadError(s, problem);
        observed_file_names[c][kNrvs][0] = NrvsDataName(TextAfter(line, 5, std::string::npos, false));
    } else if (key == "NRVS" || (key.compare(0, 3, "NRS") == 0 && Digit(line) >= 0)) {
        const int c = key == "NRVS" ? 0 : Digit(line);
        double x = 0.0, y = 0.0;
        if (!need(Fields(s, "%s %lf %lf", &kw, &x, &y), 3)) return false;
        std::string problem = ConfigurationProblem(key, c, 0, 2);
        if (!problem.empty()) return ReadError(s, problem);
        // The energies are converted at the end, by the scale the file
        // declares wherever its "NRPR" record stands.
        const int before = observed_ordinate_counts[c][kNrvs][0];
        if (!StorePoint(s, c, kNrvs, x, y, false, problem)) return no_room(problem);
        if (observed_ordinate_counts[c][kNrvs][0] > before) s.old_nrvs_points.emplace_back(c, before);
    } else if (key == "NRVD") {
        int c = 0, j = 0, refine = 0, curve_points = 0, points = 0;
        double fixed = 0.0, theta = 0.0, phi = 0.0;
        std::string name;
        const int got = Fields(s, "%s %d %d %lf %lf %lf %d %d %d %s", &kw, &c, &j, &fixed, &theta, &phi,
                               &refine, &curve_points, &points, &name);
        if (!need(got, 8)) return false;
        std::string problem = RangeFieldProblem(c, 2, 1, 3, "configuration number");
        if (problem.empty()) problem = RangeFieldProblem(j, 3, 1, 4, "curve number");
        if (problem.empty()) problem = RangeFieldProblem(curve_points, 8, 0, kMaxPreparedPoints);
        if (problem.empty() && got >= 9) problem = RangeFieldProblem(points, 9, 0, kMaxPreparedPoints);
        if (!problem.empty()) return ReadError(s, problem);
        --c;
        --j;
        // The curves of a configuration are announced before its points,
        // all with the same total, none longer than it: a point would
        // otherwise find no curve, or a curve no energies.
        if (s.nrvo_index[c] > 0) return ReadError(s, "an NRVD record after the NRVO points of its configuration");
        if (got >= 9 && s.nrvs_count[c].offset >= 0 && points != s.nrvs_count[c].points)
            return ReadError(s, "the record announces " + std::to_string(points) + " points, an earlier NRVD record "
                                "of its configuration " + std::to_string(s.nrvs_count[c].points));
        if (got >= 9 && curve_points > points)
            return ReadError(s, "the curve holds " + std::to_string(curve_points) + " points, more than the " +
                                    std::to_string(points) + " of its configuration");
        s.nrvd_read[c] = true;
        if (got >= 9) {
            observed_abscissa_counts[c][kNrvs] = points;
            LoadState::Announced& count = s.nrvs_count[c];
            count.line = line;
            count.offset = s.line_offset;
            count.points = points;
        }
        NrvsOrientation& o = nrvs_orientations[c][j];
        o.fixed_scale = fixed;
        o.theta = theta;
        o.phi = phi;
        o.refine = refine;
        if (got >= 10) observed_file_names[c][kNrvs][j] = NrvsDataName(name);
        if (curve_points > 0) {
            const bool first = !s.nrvs_allocated[c];
            const int size = (first ? observed_abscissa_counts[c][kNrvs] : curve_points) + 20;
            if (!AllocObservedSpectrum(c, kNrvs, j, size, first)) {
                ShowError("New allocation for observed spectrum failed");
                return false;
            }
            s.nrvs_allocated[c] = true;
            observed_ordinate_counts[c][kNrvs][j] =
                curve_points < observed_spectrum_capacities[c][kNrvs][j] ? curve_points
                                                                         : observed_spectrum_capacities[c][kNrvs][j];
        }
    } else if (key == "NRVO") {
        int c = 0;
        double x = 0.0, y[4] = {};
        if (!need(Fields(s, "%s %d %lf %lf %lf %lf %lf", &kw, &c, &x, &y[0], &y[1], &y[2], &y[3]), 7))
            return false;
        const std::string problem = RangeFieldProblem(c, 2, 1, 3, "configuration number");
        if (!problem.empty()) return ReadError(s, problem);
        --c;
        if (!s.nrvd_read[c]) return ReadError(s, "a point before the NRVD records of its configuration");
        const LoadState::Announced& count = s.nrvs_count[c];
        if (count.offset >= 0 && s.nrvo_index[c] >= count.points)
            return ReadError(s, "a point beyond the " + std::to_string(count.points) + " of its NRVD records");
        const int index = s.nrvo_index[c];
        if (index < observed_abscissa_capacities[c][kNrvs]) observed_abscissae[c][kNrvs][index] = x;
        for (int j = 0; j < kSpectrumCurves; ++j)
            if (index < observed_spectrum_capacities[c][kNrvs][j]) observed_ordinates[c][kNrvs][j][index] = y[j];
        ++s.nrvo_index[c];
    } else if (key == "CFTT") {
        // A block that is refused refuses the file, as a cell no calculation
        // can take does: a model without its group would calculate no modes.
        // The reason is told once; the counts and symbols in use stay, so
        // that the model read back in their place is the one before.
        const std::string where = WhereInFile(s);
        const std::string saved_name = symmetry_file_name;
        char saved_hm[sizeof point_group_hm];
        std::memcpy(saved_hm, point_group_hm, sizeof saved_hm);
        symmetry_file_name = TextAfter(line, 4, std::string::npos, true);
        const int saved_matrices = parsed_symop_count, saved_per_pass = species_per_pass,
                  saved_species = species_count;
        const std::string unreadable = "Error reading Cartesian symmetry matrices";
        // The counts and the body are read word by word from the line after
        // the record's, each word named by its own line when it is refused.
        FileWords words(s.file, LineNumberAt(s.path, std::ftell(s.file)));
        std::string problem;
        bool ended = false;
        for (int* count : {&parsed_symop_count, &species_per_pass}) {
            if (!problem.empty()) break;
            ended = !words.Next();
            problem = ended ? std::string("the file ends before the counts of the block")
                            : IntegerFieldProblem(words.word(), words.field(), *count);
        }
        bool ok = problem.empty();
        if (!ok) {
            // A block cut short is told at its record, a field at its own line.
            ShowError(unreadable + " - " +
                      (ended ? where : "line " + std::to_string(words.line()) + " of " + s.path) + ": " + problem);
        } else {
            // Counts from the file are checked by the body; only a product
            // that fits the species table is stored before it.
            const int passes = acentric_group ? 1 : 2;
            if (species_per_pass >= 1 && species_per_pass <= kMaxSpecies / passes)
                species_count = passes * species_per_pass;
            point_group_hm[0] = '\0';
            const int per_pass = species_per_pass;
            ok = ParseSymFileBody(words, s.path, "the CFTT record at " + where, unreadable);
            // The next record starts at its first character.
            if (ok) words.SkipBlanks();
            // A block whose species stop early is a record not read whole
            // (its message told so).
            ok = ok && species_per_pass == per_pass;
        }
        if (!ok) {
            parsed_symop_count = saved_matrices;
            species_per_pass = saved_per_pass;
            species_count = saved_species;
            symmetry_file_name = saved_name;
            std::memcpy(point_group_hm, saved_hm, sizeof saved_hm);
            return false;
        }
        jsymop = 3;
        symops_parsed = 1;
        s.option_read = true;
        s.symmetry_read = true;
        s.block_read = true;
        s.cartesian_block_pending = false;
    } else if (key == "FCPM") {
        return need(Fields(s, "%s %d %d %d", &kw, &show_ped_curves, &sp.ped_line_width, &sp.ped_mode), 4);
    } else if (key == "FCUR") {
        int k = 0;
        if (!need(Fields(s, "%s %d", &kw, &k), 2)) return false;
        const std::string problem = RangeFieldProblem(k, 2, 1, kPedCurves, "curve number");
        if (!problem.empty()) return ReadError(s, problem);
        int& count = ped_curve_fcon_counts[k - 1];
        count = 0;
        std::string rest = line.size() > 6 ? line.substr(6) : std::string();
        // The numbers of the fields, for a message: the words before them.
        int field = static_cast<int>(FieldWords(line.substr(0, 6)).size());
        for (const std::string& word : FieldWords(rest)) {
            int value = 0;
            const std::string problem = IntegerFieldProblem(word, ++field, value);
            if (!problem.empty()) return ReadError(s, problem);
            if (value > 0 && count < kMaxPedFcons) ped_curve_fcons[k - 1][count++] = value;
        }
    } else if (key == "IXS1") {
        IxsSettings& x = IxsParameters;
        if (!need(Fields(s, "%s %d %d %d %d %d %d %d", &kw, &ixs_enabled, &ixs_calculated, &x.zone_h,
                         &x.zone_k, &x.zone_l, &x.use_indices, &x.line_shape),
                  7))
            return false;
        ixs_enabled = 0;
    } else if (key == "IXS2") {
        IxsSettings& x = IxsParameters;
        return need(Fields(s, "%s %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &kw, &x.width_at_0, &x.base,
                           &x.two_theta, &x.temperature, &x.tfac, &x.index_h, &x.index_k, &x.index_l,
                           &x.width_at_1000, &x.gaussian_fraction),
                    9);
    } else if (key.compare(0, 3, "ISO") == 0 && Digit(line) >= 0) {
        const int c = Digit(line);
        const std::string problem = ConfigurationProblem(key, c, 1, 2);
        if (!problem.empty()) return ReadError(s, problem);
        int calculate = 0, count = 0, types[4] = {};
        double masses[4] = {};
        if (!need(Fields(s, "%s %d %d %d %lf %d %lf %d %lf %d %lf", &kw, &calculate, &count, &types[0],
                         &masses[0], &types[1], &masses[1], &types[2], &masses[2], &types[3], &masses[3]),
                  11))
            return false;
        isotope_calculate[c] = calculate;
        isotope_substitution_count[c] = count;
        for (int k = 0; k < kIsotopeSubstitutions; ++k) {
            isotope_types[c][k] = types[k];
            isotope_masses[c][k] = masses[k];
        }
    } else if (key == "THRM") {
        return need(Fields(s, "%s %d %lf %lf %lf", &kw, &MeanSquareParams.atom, &MeanSquareParams.temperature,
                           &MeanSquareParams.min_frequency, &MeanSquareParams.max_distance),
                    5);
    } else {
        // A force record whose sub-lines do not all come, or do not give
        // their numbers, is not read whole: the file is refused. A failed
        // allocation has told its own message.
        ForceRecordFault fault;
        const int rc = ReadForceRecord(s.file, line, &fault);
        if (rc < 0) {
            // A sub-line at fault is named by its own line.
            if (fault.offset >= 0) {
                s.line = fault.line;
                s.line_offset = fault.offset;
            }
            return ReadError(s, fault.reason);
        }
        if (rc > 0) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Finish
// ---------------------------------------------------------------------------

void RescaleOldNrvsAreas()
{
    IntegrateObservedSpectra();
    for (int c = 0; c < isotope_config_count && c < kSpectrumConfigs; ++c) {
        if (observed_ordinate_counts[c][kNrvs][0] <= 0) continue;
        const double area = observed_nrvs_areas[c][0];
        // A curve without positive area cannot be brought to area 3.
        if (area <= 0.0 || (area >= 2.7 && area <= 3.3)) continue;
        std::vector<double>& y = observed_ordinates[c][kNrvs][0];
        for (double& value : y) value *= 3.0 / area;
    }
}

// The first NRVS energy or intensity of the model that a file does not
// keep (FileNumberProblem, told as held by holder); empty when none.
std::string NrvsValueNotKept(const std::string& holder)
{
    const auto first = [&holder](const std::vector<double>& values, int count) {
        for (int k = 0; k < count && k < static_cast<int>(values.size()); ++k) {
            std::string problem = FileNumberProblem({values[k]}, holder);
            if (!problem.empty()) return problem;
        }
        return std::string();
    };
    for (int c = 0; c < kSpectrumConfigs; ++c) {
        std::string problem = first(observed_abscissae[c][kNrvs], observed_abscissa_counts[c][kNrvs]);
        for (int j = 0; j < kSpectrumCurves && problem.empty(); ++j)
            problem = first(observed_ordinates[c][kNrvs][j], observed_ordinate_counts[c][kNrvs][j]);
        if (!problem.empty()) return problem;
    }
    return std::string();
}

} // namespace

SettingValues starting_model_settings;

void ForEachModelSetting(const std::function<void(int&)>& on_int, const std::function<void(double&)>& on_double,
                         const std::function<void(std::string&)>& on_text)
{
    AtomPlotSettings& a = AtomPlotParams;
    SpectraPlotSettings& sp = SpectraPlotParams;
    NrvsSettings& n = NrvsParameters;
    IxsSettings& x = IxsParameters;
    auto ints = [&](std::initializer_list<int*> list) {
        for (int* v : list) on_int(*v);
    };
    auto doubles = [&](std::initializer_list<double*> list) {
        for (double* v : list) on_double(*v);
    };
    auto font = [&](PlotFont& f) {
        ints({&f.point_size, &f.device_height, &f.weight, &f.italic, &f.underline, &f.strike_out});
        on_text(f.face);
    };
    // "FLG1" to "FLG4" (of "FLG2" only what is neither symmetry nor a count)
    // and the same words of "FFLG".
    ints({&symmetry_only, &show_output_window, &write_spectrum_plot, &write_modes_text, &spectra_plot_enabled,
          &calc_type, &cartesian_force_mode, &energy_per_cell, &displacement_display, &a.show_unit_cell,
          &saved_flag_word, &charged_type_count, &ub_fprime_model});
    ints({&a.show_title, &a.label_mode, &sp.print_title, &sp.print_species, &a.secondary_atoms, &a.background_rgb[0],
          &a.background_rgb[1], &a.background_rgb[2], &ub_print_derived, &saved_force_word});
    ints({&angle_force_units, &a.cell_shade, &a.cell_rgb[0], &a.cell_rgb[1], &a.cell_rgb[2], &atoms_plot_enabled,
          &frequencies_only, &a.vector_rgb[0], &a.vector_rgb[1], &a.vector_rgb[2]});
    // "PFLG".
    for (int k = 0; k < kListingFlagCount; ++k) on_int(ListingFlag(k));
    // "CON1" to "CON3", "ORIE".
    doubles({&sp.ir_line_width, &sp.raman_line_width, &sp.ir_min_transmission, &displacement_scale,
             &sp.raman_factor_a, &sp.raman_factor_b, &sp.ir_max_intensity, &sp.raman_max_intensity});
    doubles({&sp.horizontal_scale, &sp.min_wavenumber, &sp.max_wavenumber, &lsq_step_factor, &lsq_end_criterion,
             &saved_spectra_value});
    doubles({&sp.drawing_line_width, &a.rim_width, &a.bond_width, &a.vector_width, &arrow_scale, &a.atom_radius,
             &a.cell_width});
    doubles({&saved_orientation_angles[0], &saved_orientation_angles[1]});
    // "SYM1": the words that neither the symmetry options nor the cell set.
    ints({&saved_symmetry_word, &point_group_choice, &space_group_symbol_kind, &volume_i_convention,
          &monoclinic_unique_axis});
    // "LATT", "ROTA".
    ints({&no_translation_a, &no_translation_b, &no_translation_c});
    doubles({&pre_rotation_angles[0], &pre_rotation_angles[1], &pre_rotation_angles[2]});
    // "ATFT", "SPFT".
    font(a.label_font);
    font(sp.font);
    // "LSQC", "NRPR", "NRP2", "NRP3", "SPCV".
    ints({&lsq_negative_increment});
    doubles({&lsq_increment, &lsq_freq_end_criterion});
    ints({&n.line_shape, &nrvs_data_flag, &n.active_atom_type, &nrvs_data_scaled});
    doubles({&n.width, &saved_nrvs_value, &n.gaussian_fraction});
    ints({&n.normalization, &saved_nrvs_word, &lsq_use_frequencies});
    doubles({&saved_nrvs_tolerance, &lsq_nrvs_end_criterion, &lsq_freq_deviation_factor, &nrvs_low_frequency,
             &nrvs_high_frequency, &nrvs_normalization_factor});
    ints({&lsq_do_errors, &lsq_do_correlations});
    doubles({&lsq_correlation_step_factor, &lsq_error_relative_change, &lsq_change_limit, &lsq_nrvs_deviation_factor});
    ints({&ir_curve_component, &ir_curve_species, &ir_curve, &raman_curve_component, &raman_curve_species,
          &raman_curve, &saved_spectra_word, &nrvs_curve_index, &nrvs_curve, &nrvs_enabled});
    // "SIE2" to "SIE5".
    for (double* m : {&siesta_cell_vectors[0][0], &siesta_cell_inverse[0][0]})
        for (int k = 0; k < 9; ++k) on_double(m[k]);
    // "NRVD": the orientations of every configuration, with the factors
    // that follow from them.
    for (auto& config : nrvs_orientations)
        for (NrvsOrientation& o : config) {
            doubles({&o.fixed_scale, &o.theta, &o.phi, &o.sin2_theta, &o.cos2_theta, &o.sin2_phi, &o.cos2_phi});
            on_int(o.refine);
        }
    on_int(nrvs_nonstandard_orientation);
    // "FCPM", "IXS1", "IXS2", "THRM".
    ints({&sp.ped_line_width, &ixs_calculated, &x.zone_h, &x.zone_k, &x.zone_l, &x.use_indices, &x.line_shape});
    doubles({&x.width_at_0, &x.base, &x.two_theta, &x.temperature, &x.tfac, &x.index_h, &x.index_k, &x.index_l,
             &x.width_at_1000, &x.gaussian_fraction});
    // The IXS settings that no record carries.
    doubles({&x.wavelength});
    ints({&x.first_multiple, &x.last_multiple});
    ints({&MeanSquareParams.atom});
    doubles({&MeanSquareParams.temperature, &MeanSquareParams.min_frequency, &MeanSquareParams.max_distance});
    // The supercell and SIESTA export settings, which no record carries: a
    // model starts them afresh.
    ints({&supercell_export_mode, &supercell_added_a, &supercell_added_b, &supercell_added_c,
          &supercell_force_file_valid});
    ints({&siesta_no_translation[0], &siesta_no_translation[1], &siesta_no_translation[2], &siesta_read_force_matrix});
}

void SettingValues::Put() const
{
    for (const auto& [setting, value] : ints) *setting = value;
    for (const auto& [setting, value] : doubles) *setting = value;
    for (const auto& [setting, value] : texts) *setting = value;
}

void SettingValues::Renew(const void* address)
{
    for (auto& [setting, value] : ints)
        if (setting == address) value = *setting;
    for (auto& [setting, value] : doubles)
        if (setting == address) value = *setting;
    for (auto& [setting, value] : texts)
        if (setting == address) value = *setting;
}

SettingValues TakeModelSettings()
{
    SettingValues values;
    ForEachModelSetting([&](int& v) { values.ints.emplace_back(&v, v); },
                        [&](double& v) { values.doubles.emplace_back(&v, v); },
                        [&](std::string& v) { values.texts.emplace_back(&v, v); });
    return values;
}

void PresetModelForLoad()
{
    // The symmetry of no model (no option, no group, no texts, no Cartesian
    // block): a file without symmetry records takes nothing of the previous
    // model's. Before the settings, which keep some words of "SYM1".
    ResetSymmetryState();
    symmetry_file_name.clear();
    species_per_pass = 0;
    std::memset(cartesian_ir_activity, 0, sizeof cartesian_ir_activity);
    std::memset(cartesian_raman_activity, 0, sizeof cartesian_raman_activity);
    // Settings next: the presets below are the same for every load.
    starting_model_settings.Put();
    // A version record without its number reads as the oldest layout, as
    // in the started program, whatever file was open before.
    data_file_version = 0.0;
    badger_warning_shown = 0;
    cartesian_scale_factor = 1.0;
    cartesian_force_file.clear();
    ixs_enabled = 0;
    ForgetPickedAtoms();
    symop_text_count = 0;
    input_atom_count = 0;
    inversion_off_origin = 0;
    // FLG2 raises the centring to at least 1 (primitive): a file without it
    // starts there too, never at the previous model's or the blank 0 that
    // the saved file would read back as 1.
    lattice_centring = 1;
    // A file without a cell, or with part of one, has the default cell (1 A,
    // 90 degrees) where it is silent, never the previous model's.
    cell_a = cell_b = cell_c = 1.0;
    cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
    bond_spec_count = manual_bond_spec_count = angle_spec_count = manual_angle_spec_count = 0;
    tau_spec_count = manual_tau_spec_count = psi_spec_count = manual_psi_spec_count = 0;
    ub_polyhedron_count = ub_bond_count = interaction_spec_count = manual_interaction_spec_count = 0;
    atom_type_count = 0;
    observed_frequency_count = 0;
    species_count = 0;   // rebuilt by the species records
    ub_print_derived = 0;
    siesta_fixed_orientation = 0;
    isotope_config_count = 1;
    current_isotope_config = 0;
    isotope_arrays_allocated = 0;
    // No species: their names and basis functions come from the file's
    // group, never from the previous model's. The observed lists keep their
    // room.
    for (SpeciesRecord& sp : species_table) {
        SpeciesRecord fresh;
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            fresh.fobs[c].swap(sp.fobs[c]);
            fresh.fobs_capacity[c] = sp.fobs_capacity[c];
        }
        sp = std::move(fresh);
    }
    ResetSubstitutedIsotopeConfigurations();
    SpectraPlotParams.ped_mode = 0;
    show_ped_curves = 0;
    for (int k = 0; k < kPedCurves; ++k) {
        ped_curve_fcon_counts[k] = 1;
        ped_curve_fcons[k][0] = k + 1;
    }
    ped_fcons_changed = 1;
    NrvsParameters.active_atom_type = 26;
    saved_force_word = 0;
    nrvs_normalization_factor = 1.0;
    nrvs_data_scaled = 0;
    // Only a legacy deck has spectrum-file lists.
    for (LegacyPairList& list : legacy_pair_lists) list = LegacyPairList();
}

bool AppendObservedWavenumber(int species, int config, double value, int flag, int growth)
{
    if (species < 1 || species > kMaxSpecies || config < 0 || config >= kIsotopeConfigurations) return false;
    SpeciesRecord& sp = species_table[species];
    if (sp.fobs_count[config] >= sp.fobs_capacity[config] ||
        sp.fobs_count[config] >= static_cast<int>(sp.fobs[config].size())) {
        if (!GrowObservedList(sp, config, sp.fobs_count[config] + growth)) {
            ShowError("New allocation for fobs(pmode) failed");
            return false;
        }
    }
    ObservedWavenumber& w = sp.fobs[config][sp.fobs_count[config]++];
    w.observed = value;
    w.calculated = 0.0;
    w.refine = flag;
    ++observed_frequency_count;
    return true;
}

bool ReadDataFile(const std::string& path, FileIdentity* read)
{
    LoadState s;
    Preset(s);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowError(WithSystemReason("File open failed: " + path, errno));
        return false;
    }
    // The file as it is read, and a digest of its bytes: a later change of
    // its mode or its names is not taken for a write.
    if (read) *read = IdentityAndDigestOfOpenFile(fileno(file));
    FileCloser closer{file};
    s.file = file;
    s.path = path;

    bool refused = false;
    if (!ReadFileLine(s, refused)) {
        s.line.clear();
        return ReadError(s);
    }
    if (refused) return false;
    model_title = TextAfter(s.line, 0, kModelTitleLength, true);

    BeginForceRecordBlock();
    for (;;) {
        if (!ReadFileLine(s, refused)) break;
        if (refused) return false;
        // Records are read from their first characters; a path is kept
        // whole. What stands beyond them would be lost, or a number cut
        // there read as another: such a line is refused.
        if (s.line.size() > kLongestLine + 1 && !IsLongTextRecord(s.line)) {
            const std::string beyond = s.line.substr(kLongestLine);
            if (beyond.find_first_not_of(" \t\r\n") != std::string::npos)
                return ReadError(s, "the line is longer than the " + std::to_string(kLongestLine) +
                                        " characters a record holds");
            s.line = s.line.substr(0, kLongestLine) + '\n';
        }
        if (!ReadRecord(s)) return false;
    }
    if (std::ferror(file)) return ReadError(s);
    // Every block holds the points its count announced.
    for (const LoadState::Announced& count : s.spectrum_count)
        if (count.offset >= 0 && count.read < count.points)
            return CountError(s, count, "the record announces " + std::to_string(count.points) + " points, " +
                                            std::to_string(count.read) + " follow");
    for (int c = 0; c < kSpectrumConfigs; ++c) {
        const LoadState::Announced& count = s.nrvs_count[c];
        if (count.offset >= 0 && s.nrvo_index[c] < count.points)
            return CountError(s, count, "the record announces " + std::to_string(count.points) + " points, " +
                                            std::to_string(s.nrvo_index[c]) + " follow");
    }
    if (s.schoenflies_read && (jsymop == 2 || jsymop == 3))
        CopyText(point_group_schoenflies, sizeof point_group_schoenflies, s.schoenflies);

    // 1-4: settings that every load leaves the same way, whether or not
    // their records came (the model saved next holds the records).
    energy_per_cell = 1;
    lsq_do_errors = lsq_do_correlations = 0;
    if (NrvsParameters.normalization > 2) NrvsParameters.normalization = 2;
    for (int c = 0; c < kSpectrumConfigs; ++c) {
        int& count = observed_abscissa_counts[c][kNrvs];
        if (s.nrvo_index[c] > count) count = s.nrvo_index[c];
        if (count > observed_abscissa_capacities[c][kNrvs]) count = observed_abscissa_capacities[c][kNrvs];
    }
    DropValuesWithoutTheirData(s);
    // The "NRVD" angles come after "ORIE": the factors follow the angles
    // read, in the main configuration and in its copies.
    current_isotope_config = 0;
    UpdateOrientationFactors();
    for (int c = 1; c < 3; ++c)
        for (int j = 0; j < kSpectrumCurves; ++j) nrvs_orientations[c][j] = nrvs_orientations[0][j];
    isotope_config_count = 1;
    if (isotope_calculate[1]) {
        isotope_config_count = 2;
        if (isotope_calculate[2]) isotope_config_count = 3;
    }
    // 5: the point-group choice of the dialog from the point group.
    if (jsymop == 2 && point_group_number >= 1 && point_group_number <= kPointGroupCount)
        point_group_choice = ChoiceOfPointGroup(point_group_number);
    // 6: a file without version record is no data file.
    if (!s.version_seen) {
        ShowError("Not a valid .QNR file: " + path);
        return false;
    }
    // Option 3 without its matrices would be a group of no operations (no
    // atom is generated) that the writer could not save: the file is
    // refused, as a refused block refuses it.
    if (s.cartesian_block_pending) {
        ShowError("The SYM1 record chooses Cartesian symmetry (option 3), but no CFTT record with its matrices "
                  "follows it: " + path);
        return false;
    }
    // 7: NRVS data on the old energy scale get their energies converted and
    // their areas normalised.
    if (nrvs_data_scaled == 0) {
        for (const auto& [c, index] : s.old_nrvs_points)
            if (index < static_cast<int>(observed_abscissae[c][kNrvs].size()))
                observed_abscissae[c][kNrvs][index] *= s.nrvs_energy_factor;
        RescaleOldNrvsAreas();
        // On the current scale a value may lie beyond what a file keeps: the
        // model could not be saved.
        const std::string problem = NrvsValueNotKept("the older NRVS data of " + path + " on the current scale");
        if (!problem.empty()) {
            ShowError("File read error: " + problem);
            return false;
        }
    }
    // 8-11.
    current_isotope_config = 0;
    isotope_configs_defined = 1 + (isotope_substitution_count[1] > 0) + (isotope_substitution_count[2] > 0);
    CountForceConstants();
    NormalizePlotFont(SpectraPlotParams.font, false);
    NormalizePlotFont(AtomPlotParams.label_font, false);
    AllocateForceConstantVector(valence_fcon_count + 10, fcon_count + 20);
    // A zero cell value stands for its default (as in a deck).
    ApplyCellDefaults();
    // A cell no calculation can take refuses the file with that one reason,
    // at the record of the value: no setting rotation is offered for it. The
    // rest of the model is completed all the same.
    int cell_value = -1;
    const std::string cell_problem = CellProblem(ModelCell(), cell_value);
    const bool cell_taken = cell_problem.empty();
    if (!cell_taken) {
        if (cell_value >= 0 && s.cell_record.offset >= 0)
            CountError(s, s.cell_record, cell_problem);
        else
            ShowError(cell_problem + ": " + path);
    }
    // 12-14.
    DetermineCrystalSystem();
    if (cell_taken) SuggestSettingRotation();
    SetupSpeciesList();
    if (jsymop != 3) symops_parsed = 0;
    BuildForceConstantVector();
    return cell_taken;
}
