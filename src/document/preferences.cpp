// The preferences: one table of records serves the two configuration groups
// and the two files. Each record lists the globals it carries and its group
// format; the file line is the tag word (when the record has one), the same
// values and a line end.
#include "document/preferences.h"

#include "base/app_globals.h"
#include "base/file_fields.h"
#include "base/file_names.h"
#include "base/report.h"
#include "base/utilities.h"
#include "document/data_file.h"
#include "document/defaults.h"
#include "import/import_formats.h"
#include "output/output_settings.h"
#include "platform/system_reason.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"
#include "view/atom_plot_params.h"

#include <cerrno>
#include <wx/confbase.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

struct Field {
    enum Kind { Int, Double, Text } kind;
    void* ptr;
    std::size_t limit;   // Text: longest value taken from a file or group
    bool path = false;   // Text: a file name, held in a group as the system's name
};

Field I(int& v) { return {Field::Int, &v, 0}; }
Field D(double& v) { return {Field::Double, &v, 0}; }
Field T(std::string& v, std::size_t limit) { return {Field::Text, &v, limit}; }
Field P(std::string& v, std::size_t limit) { return {Field::Text, &v, limit, true}; }

enum Where { kBoth, kGroupOnly, kFileOnly };

struct Record {
    int number;                 // key "line%02d" and record number
    const char* tag;            // tag word of the file line, or null
    const char* format;         // group value format (the file line adds tag and line end)
    std::vector<Field> fields;
    int staged_from = -1;       // fields from here on are taken only when all convert
    bool whole_line = false;    // a text record: the whole value or line
    Where where = kBoth;
    int file_fields = -1;       // fields of the file record when fewer than the group's
    const char* file_format = nullptr;
};

// The fields of a window geometry and of the six ints of a font.
std::vector<Field> Geometry(int* g) { return {I(g[0]), I(g[1]), I(g[2]), I(g[3]), I(g[4])}; }
std::vector<Field> FontInts(PlotFont& f)
{
    return {I(f.point_size), I(f.device_height), I(f.weight), I(f.italic), I(f.underline), I(f.strike_out)};
}

std::vector<Field> Extensions(int first, int count)
{
    std::vector<Field> fields;
    for (int k = first; k < first + count; ++k)
        fields.push_back(T(import_format_extensions[k], kImportExtensionLength));
    return fields;
}

constexpr int kKeywordRecord = 7;

std::vector<Record> ScrptrRecords()
{
    return {
        {1, nullptr, "%-s", {P(data_folder, kMaxPathLength)}, -1, true},
        {2, "int1", "%d %d %d %d %d %d %d %d %d %d ",
         {I(CoordinationParams.do_angles), I(CoordinationParams.which_atoms), I(CoordinationParams.use_radii),
          I(PrintSettings.use_frame), I(PrintSettings.spare_flag), I(PrintSettings.colour),
          I(OutputSettings.frame_units), I(MetafileSettings.black_and_white), I(MetafileSettings.background),
          I(MetafileSettings.anisotropic)}},
        {3, "int2", "%d %d %d %d %d %d %d %d ",
         {I(MetafileSettings.to_clipboard), I(MetafileSettings.type), I(OutputSettings.memory_limit_kb),
          I(RasterSettings.bits_per_pixel), I(RasterSettings.file_type), I(draw_black_and_white),
          I(auto_rotation_axis), I(shelx_keyword_count)}},
        {4, "flt1", "%f %f %f %f %f %f %f %f %f %f ",
         {D(CoordinationParams.central_ligand_limit), D(CoordinationParams.ligand_ligand_limit),
          D(CoordinationParams.angle_distance_limit), D(CoordinationParams.radii_factor), D(output_dots_per_inch),
          D(PrintSettings.frame_across), D(PrintSettings.frame_down), D(PrintSettings.frame_offset_across),
          D(PrintSettings.frame_offset_down), D(RasterSettings.dots_per_inch)}},
        {5, "flt2", "%f %f %f %f %f %f %f ",
         {D(MetafileSettings.frame_across), D(MetafileSettings.frame_down), D(RasterSettings.frame_across),
          D(RasterSettings.frame_down), D(auto_rotation_step), D(rotation_angle), D(MetafileSettings.dots_per_inch)}},
        {6, nullptr, " %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s %s", Extensions(0, 17), 0},
        {8, nullptr, "%s ", {T(atom_file_fields, kAtomFileFieldsLength)}, -1, true},
        {9, "flt3", "%f %f %f ",
         {D(AtomPlotParams.window_fraction), D(initial_rotation_angle), D(default_max_bond_length)}},
        {10, "int3", "%d %d ", {I(sound_enabled), I(mode_sort_order)}},
        {11, nullptr, "%s ", {P(sound_file, kMaxPathLength)}, -1, true},
        {12, "font", "%d %d %d %d %d %d ", FontInts(spare_font_settings), 2},
        {13, nullptr, "%s", {T(spare_font_settings.face, kPlotFontFaceLength)}, -1, true},
        {14, nullptr, " %d %d %d %d",
         {I(preference_spare_value), I(basic_hidden_option1), I(basic_hidden_option2), I(import_list_choice)}},
        {15, nullptr, "%d %d %d %d %d", Geometry(start_window_geometry)},
        {16, nullptr, "%d %d %d %d %d", Geometry(main_window_geometry)},
        {17, nullptr, "%d %d %d %d %d", Geometry(window_geometry[0])},
        {18, nullptr, "%d %d %d %d %d", Geometry(window_geometry[1])},
        {19, nullptr, "%d %d %d %d %d", Geometry(window_geometry[2])},
        {20, nullptr, "%d %d %d %d %d", Geometry(window_geometry[3])},
        {21, nullptr, "%d %d %d %d %d", Geometry(window_geometry[4])},
        {23, "font", "%d %d %d %d %d %d ", FontInts(text_font_settings), 2},
        {24, nullptr, "%s", {T(text_font_settings.face, kPlotFontFaceLength)}, -1, true},
        {25, nullptr, "%d %f %f %f %f ",
         {I(paper_id), D(page_margins[0]), D(page_margins[1]), D(page_margins[2]), D(page_margins[3])}},
        {26, nullptr, "%d %d %d %d %d", Geometry(text_window_geometry)},
        {27, nullptr, "%d %d %d %d %d", Geometry(listing_window_geometry)},
        {28, nullptr, "%d %d %d %d %d %d %s",
         {I(PostScriptSettings.destination), I(PostScriptSettings.portrait), I(PrintSettings.portrait),
          I(PostScriptSettings.use_frame), I(PostScriptSettings.black_and_white),
          I(PostScriptSettings.custom_transfer), T(PostScriptSettings.port, std::string::npos)}},
        {29, nullptr, "%g %g %g %g %g %g",
         {D(dash_length), D(dash_ratio), D(PostScriptSettings.frame_across), D(PostScriptSettings.frame_down),
          D(PostScriptSettings.frame_offset_across), D(PostScriptSettings.frame_offset_down)}},
        {30, nullptr, "%g %g %g %g %g %g",
         {D(PostScriptSettings.page_width), D(PostScriptSettings.page_height), D(PostScriptSettings.margin_across),
          D(PostScriptSettings.margin_down), D(PostScriptSettings.dots_per_inch), D(length_unit_factor)}},
        {31, nullptr, "%g %g %g %g %g %g %g %g ",
         {D(PostScriptSettings.transfer[0]), D(PostScriptSettings.transfer[1]), D(PostScriptSettings.transfer[2]),
          D(PostScriptSettings.transfer[3]), D(PostScriptSettings.transfer[4]), D(PostScriptSettings.transfer[5]),
          D(PostScriptSettings.transfer[6]), D(PostScriptSettings.transfer[7])}},
        {32, nullptr, "%d %d %g",
         {I(NrvsParameters.use_dashes), I(NrvsParameters.bars_only), D(NrvsParameters.bar_scale)}},
        {33, nullptr, "%d %g %g %g %d %d %d %d %d",
         {I(SpectralTextSettings.units), D(SpectralTextSettings.interval), D(SpectralTextSettings.low_limit),
          D(SpectralTextSettings.high_limit), I(SpectralTextSettings.bars), I(SpectraPlotParams.ir_resonance_up),
          I(SpectralTextSettings.normalized), I(nrvs_enabled), I(SpectraPlotParams.horizontal_units)},
         -1, false, kBoth, 7, "%d %g %g %g %d %d %d"},
        {34, nullptr, "%d %d %d %d %d %g %d",
         {I(ObservedReadSettings.ir_resonance_down), I(ObservedReadSettings.units), I(ObservedReadSettings.baseline),
          I(ObservedReadSettings.column), I(ObservedReadSettings.kind), D(ObservedReadSettings.baseline_value),
          I(SpectralTextSettings.kind)}},
        {35, nullptr, " %s %s %s %s %s %s %s", Extensions(17, 7), 0},
        {36, nullptr, " %d %d %g %g %g %g %d",
         {I(lsq_do_errors), I(lsq_do_correlations), D(lsq_correlation_step_factor), D(lsq_error_relative_change),
          D(lsq_change_limit), D(lsq_nrvs_deviation_factor), I(list_font_point_size)},
         -1, false, kGroupOnly},
        {37, nullptr, "%d %d %d %d %d", Geometry(mean_square_window_geometry)},
    };
}

std::vector<Record> DefaultsRecords()
{
    AtomPlotSettings& a = AtomPlotParams;
    SpectraPlotSettings& s = SpectraPlotParams;
    return {
        {1, "int1", "%d %d %d %d %d %d %d %d %d ",
         {I(a.label_mode), I(a.label_max_chars), I(a.show_title), I(s.print_species), I(s.print_title),
          I(show_output_window), I(a.secondary_atoms), I(spectra_plot_enabled), I(atoms_plot_enabled)}},
        {2, "int2", "%d %d %d %d %d %d %d %d %d %d ",
         {I(a.background_rgb[0]), I(a.background_rgb[1]), I(a.background_rgb[2]), I(a.label_background),
          I(a.cell_shade), I(atoms_plot_enabled), I(frequencies_only), I(a.cell_rgb[0]), I(a.cell_rgb[1]),
          I(a.cell_rgb[2])}},
        {3, "flt1", "%f %f %f %f %f %f %f %f %f %f ",
         {D(lsq_step_factor), D(lsq_end_criterion), D(s.ir_line_width), D(s.raman_line_width),
          D(s.ir_min_transmission), D(displacement_scale), D(s.raman_factor_a), D(s.raman_factor_b),
          D(s.ir_max_intensity), D(s.raman_max_intensity)}},
        {4, "flt2", "%f %f %f %f %f %f %f %f %f %f ",
         {D(s.horizontal_scale), D(s.min_wavenumber), D(s.max_wavenumber), D(s.drawing_line_width),
          D(a.atom_radius), D(a.rim_width), D(a.bond_width), D(a.vector_width), D(a.cell_width),
          D(saved_spectra_value)}},
        {5, "ATFT", "%d %d %d %d %d %d ", FontInts(a.label_font), 2},
        {6, nullptr, "%s", {T(a.label_font.face, kPlotFontFaceLength)}, -1, true},
        {7, "SPFT", "%d %d %d %d %d %d ", FontInts(s.font), 2},
        {8, nullptr, "%s", {T(s.font.face, kPlotFontFaceLength)}, -1, true},
        {9, "int3", "%d %d %d ", {I(a.vector_rgb[0]), I(a.vector_rgb[1]), I(a.vector_rgb[2])}},
        {10, "NRPR", "%d %d %f %f %f ",
         {I(NrvsParameters.line_shape), I(nrvs_data_flag), D(NrvsParameters.width), D(saved_nrvs_value),
          D(NrvsParameters.gaussian_fraction)}},
        {11, "LSQC", "%d %f %f ", {I(lsq_negative_increment), D(lsq_increment), D(lsq_freq_end_criterion)}},
        {12, "NRP2", "%d %d %d %f %f %f %f %f %f",
         {I(NrvsParameters.normalization), I(saved_nrvs_word), I(lsq_use_frequencies), D(saved_nrvs_tolerance),
          D(lsq_nrvs_end_criterion), D(lsq_freq_deviation_factor), D(nrvs_low_frequency), D(nrvs_high_frequency),
          D(nrvs_normalization_factor)}},
        {13, "THRM", "%d %g %g %g ",
         {I(MeanSquareParams.atom), D(MeanSquareParams.temperature), D(MeanSquareParams.min_frequency),
          D(MeanSquareParams.max_distance)},
         -1, false, kFileOnly},
    };
}

int FileFieldCount(const Record& r)
{
    return r.file_fields >= 0 ? r.file_fields : static_cast<int>(r.fields.size());
}

// ---------------------------------------------------------------------------
// Formatting and reading values
// ---------------------------------------------------------------------------

// Formats the fields with format: every conversion takes the next field.
std::string FormatFields(const char* format, const std::vector<Field>& fields, int count)
{
    std::string out;
    int next = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.push_back(*p);
            continue;
        }
        std::string conversion = "%";
        ++p;
        while (*p && std::strchr("-+ #0123456789.l", *p)) conversion.push_back(*p++);
        if (!*p) break;
        const char letter = *p;
        if (next >= count) continue;
        const Field& f = fields[static_cast<std::size_t>(next++)];
        char buffer[512];
        if (letter == 'd' && f.kind == Field::Int) {
            std::snprintf(buffer, sizeof buffer, (conversion + 'd').c_str(), *static_cast<int*>(f.ptr));
            out += buffer;
        } else if ((letter == 'f' || letter == 'g') && f.kind == Field::Double) {
            std::string s = conversion;
            if (!s.empty() && s.back() == 'l') s.pop_back();
            std::snprintf(buffer, sizeof buffer, (s + letter).c_str(), *static_cast<double*>(f.ptr));
            out += buffer;
        } else if (letter == 's' && f.kind == Field::Text) {
            out += *static_cast<std::string*>(f.ptr);
        }
    }
    return out;
}

// The read format of the fields of a record: one conversion per field.
std::string ReadFormat(const std::vector<Field>& fields, int count, bool with_tag)
{
    std::string format = with_tag ? "%s" : "";
    for (int k = 0; k < count; ++k) {
        if (!format.empty()) format += ' ';
        const Field::Kind kind = fields[static_cast<std::size_t>(k)].kind;
        format += kind == Field::Int ? "%d" : kind == Field::Double ? "%lf" : "%s";
    }
    return format;
}

// Scratch values for one record: conversions go here first, then into the
// globals as the record's rule allows.
struct Scratch {
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<std::string> texts;
    std::vector<ScanTarget> targets;

    Scratch(const std::vector<Field>& fields, int count, std::string* tag)
        : ints(static_cast<std::size_t>(count)), doubles(static_cast<std::size_t>(count)),
          texts(static_cast<std::size_t>(count))
    {
        if (tag) targets.emplace_back(tag);
        for (int k = 0; k < count; ++k) {
            const auto i = static_cast<std::size_t>(k);
            switch (fields[i].kind) {
            case Field::Int: targets.emplace_back(&ints[i]); break;
            case Field::Double: targets.emplace_back(&doubles[i]); break;
            case Field::Text: targets.emplace_back(&texts[i]); break;
            }
        }
    }
};

// Stores the first converted fields of a record; staged fields only when
// all of them converted.
void StoreFields(const Record& r, const Scratch& scratch, int count, int converted)
{
    int take = converted;
    if (r.staged_from >= 0 && converted < count && take > r.staged_from) take = r.staged_from;
    for (int k = 0; k < take && k < count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const Field& f = r.fields[i];
        switch (f.kind) {
        case Field::Int: *static_cast<int*>(f.ptr) = scratch.ints[i]; break;
        case Field::Double: *static_cast<double*>(f.ptr) = scratch.doubles[i]; break;
        case Field::Text: *static_cast<std::string*>(f.ptr) = scratch.texts[i].substr(0, f.limit); break;
        }
    }
}

// A whole-value text: trimmed at both ends and cut to its field.
void StoreText(const Field& f, std::string text, std::size_t limit)
{
    if (text.size() > limit) text.resize(limit);
    TrimBlanks(text, true, true);
    *static_cast<std::string*>(f.ptr) = text;
}

// After the text records that carry it, the data folder's twin and the
// bounded settings follow their originals.
void AfterRead()
{
    data_folder_string = data_folder;
    import_list_choice = ClampImportListChoice(import_list_choice);
    if (shelx_keyword_count < 0) shelx_keyword_count = 0;
    if (shelx_keyword_count > kShelxKeywordSlots) shelx_keyword_count = kShelxKeywordSlots;
}

void StoreKeyword(int slot, std::string word, bool pad)
{
    if (slot < 0 || slot >= kShelxKeywordSlots) return;
    if (word.size() > static_cast<std::size_t>(kShelxKeywordLength)) word.resize(kShelxKeywordLength);
    if (pad && word.size() >= 2)
        while (word.size() < static_cast<std::size_t>(kShelxKeywordLength)) word.push_back(' ');
    std::memset(shelx_keywords[slot], 0, sizeof shelx_keywords[slot]);
    std::memcpy(shelx_keywords[slot], word.data(), word.size());
}

// ---------------------------------------------------------------------------
// Configuration keys
// ---------------------------------------------------------------------------

bool WriteKey(const std::string& key, const std::string& value)
{
    return config && config->Write(wxString::From8BitData(key.c_str()),
                                   wxString::From8BitData(value.c_str(), value.size()));
}

bool ReadKey(const std::string& key, std::string& value)
{
    wxString text;
    if (!config || !config->Read(wxString::From8BitData(key.c_str()), &text)) return false;
    wxCharBuffer bytes = text.To8BitData();
    value = bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
    return true;
}

// A file name in a group is the system's name, so that the configuration
// file shows it as the file system does.
bool WritePathKey(const std::string& key, const std::string& path)
{
    return config && config->Write(wxString::From8BitData(key.c_str()), FromPath(path));
}

bool ReadPathKey(const std::string& key, std::string& path)
{
    wxString text;
    if (!config || !config->Read(wxString::From8BitData(key.c_str()), &text)) return false;
    // Earlier runs wrote each byte of the name as a character of its own:
    // such a value whose bytes are UTF-8 is that name.
    const wxScopedCharBuffer bytes = text.To8BitData();
    const std::string eight_bit = bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
    const bool beyond_ascii =
        std::any_of(eight_bit.begin(), eight_bit.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (!text.empty() && !eight_bit.empty() && beyond_ascii &&
        !wxString::FromUTF8(eight_bit.c_str(), eight_bit.size()).empty()) {
        path = eight_bit;
        return true;
    }
    path = ToPath(text);
    return true;
}

std::string LineKey(const char* group, int number)
{
    char key[48];
    std::snprintf(key, sizeof key, "%s/line%02d", group, number);
    return key;
}

std::string KeywordKey(int n)
{
    char key[48];
    std::snprintf(key, sizeof key, "scrptr/line07_%d", n);
    return key;
}

bool WriteGroupRecord(const char* group, const Record& r)
{
    const std::string value = FormatFields(r.format, r.fields, static_cast<int>(r.fields.size()));
    if (r.whole_line && r.fields[0].path) return WritePathKey(LineKey(group, r.number), value);
    return WriteKey(LineKey(group, r.number), value);
}

void ReadGroupRecord(const char* group, const Record& r)
{
    std::string value;
    const bool path = r.whole_line && r.fields[0].path;
    if (!(path ? ReadPathKey(LineKey(group, r.number), value) : ReadKey(LineKey(group, r.number), value))) return;
    if (r.whole_line) {
        StoreText(r.fields[0], value, r.fields[0].limit);
        return;
    }
    const int count = static_cast<int>(r.fields.size());
    Scratch scratch(r.fields, count, nullptr);
    // Read as strictly as the files: a word that is no number of its field
    // ends the values taken, as the end of the value does.
    const int converted = ScanFieldTargets(value, ReadFormat(r.fields, count, false), scratch.targets.data(),
                                           scratch.targets.size())
                              .count;
    StoreFields(r, scratch, count, converted);
}

// A keyword as it is written: without the blanks the file reader pads a
// short one with, so that the group and the file hold one form whichever of
// them the keywords were read from.
std::string WrittenKeyword(int k)
{
    std::string word(shelx_keywords[k], strnlen(shelx_keywords[k], sizeof shelx_keywords[k]));
    while (!word.empty() && word.back() == ' ') word.pop_back();
    return word;
}

bool WriteKeywordKeys()
{
    std::string value;
    int n = 1;
    for (int k = 0; k < shelx_keyword_count; ++k) {
        value += ' ';
        value += WrittenKeyword(k);
        if ((k + 1) % 10 == 0) {
            if (!WriteKey(KeywordKey(n++), value)) return false;
            value.clear();
        }
    }
    return value.empty() || WriteKey(KeywordKey(n), value);
}

void ReadKeywordKeys()
{
    const int keys = (shelx_keyword_count - 1) / 10 + 1;
    for (int n = 1; n <= keys; ++n) {
        std::string value;
        if (!ReadKey(KeywordKey(n), value)) continue;
        std::string words[10];
        const int got = ScanString(value, "%s %s %s %s %s %s %s %s %s %s", &words[0], &words[1], &words[2],
                                   &words[3], &words[4], &words[5], &words[6], &words[7], &words[8], &words[9]);
        for (int w = 0; w < got; ++w) StoreKeyword(10 * (n - 1) + w, words[w], false);
    }
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

std::string FileLine(const Record& r)
{
    const char* format = r.file_format ? r.file_format : r.format;
    std::string line = r.tag ? std::string(r.tag) + ' ' : std::string();
    return line + FormatFields(format, r.fields, FileFieldCount(r)) + '\n';
}

void WriteKeywordLines(FILE* file)
{
    for (int k = 0; k < shelx_keyword_count; ++k) {
        std::fprintf(file, " %s", WrittenKeyword(k).c_str());
        if ((k + 1) % 10 == 0 || k + 1 == shelx_keyword_count) std::fputc('\n', file);
    }
}

// The lines of a preference file, counted, for the message of a record
// that cannot be read.
class RecordLines {
public:
    RecordLines(FILE* file, const std::string& path) : file_(file), path_(path) {}

    // The next line; false at the end of the file (the problem then says so).
    bool Next(std::string& line, std::string& problem)
    {
        if (ReadTextLine(line, file_)) {
            ++number_;
            return true;
        }
        problem = "- " + path_ + (number_ == 0 ? " is empty" : " ends after line " + std::to_string(number_));
        return false;
    }
    // "- line N of PATH: why" for the line read last.
    std::string At(const std::string& why) const
    {
        return "- line " + std::to_string(number_) + " of " + path_ + ": " + why;
    }

private:
    FILE* file_;
    std::string path_;
    long number_ = 0;
};

// No record holds a control character: a line with one is refused (where
// and why in problem), never kept with it or without it.
bool HoldsNoControlCharacter(const RecordLines& lines, const std::string& line, std::string& problem)
{
    const std::string control = ControlCharacterProblem(line);
    if (!control.empty()) problem = lines.At(control);
    return control.empty();
}

// Reads one record of a preference file from its own line, every number
// strictly (a word that is no number of its field, or one larger in size
// than the program's files hold, refuses the record). minimum: items (the
// tag included) that must be there. False, with where and why in problem,
// when the record is unreadable.
bool ReadFileRecord(RecordLines& lines, const Record& r, std::string& last_tag, std::string& problem,
                    int minimum = -1)
{
    std::string line;
    if (!lines.Next(line, problem)) return false;
    if (r.whole_line) {
        if (!HoldsNoControlCharacter(lines, line, problem)) return false;
        StoreText(r.fields[0], line, r.fields[0].limit);
        return true;
    }
    const int count = FileFieldCount(r);
    std::string tag;
    Scratch scratch(r.fields, count, r.tag ? &tag : nullptr);
    const FieldScan scan = ScanFieldTargets(line, ReadFormat(r.fields, count, r.tag != nullptr),
                                            scratch.targets.data(), scratch.targets.size());
    const int with_tag = r.tag ? 1 : 0;
    if (r.tag && scan.count >= 1) last_tag = tag;
    const int needed = minimum >= 0 ? minimum : count + with_tag;
    if (scan.problem.empty() && scan.count < needed)
        problem = lines.At("field " + std::to_string(scan.count + 1) + " is missing");
    if (!scan.problem.empty()) problem = lines.At(scan.problem);
    // A number holding one is no number; a tag or a word after the fields
    // holding one is refused too.
    if (!problem.empty() || !HoldsNoControlCharacter(lines, line, problem)) return false;
    StoreFields(r, scratch, count, scan.count - with_tag);
    return true;
}

// The SHELX keyword count of record 3 indexes the keyword table: a count
// the table cannot hold refuses the file, named by its field.
std::string KeywordCountProblem(const Record& r, const RecordLines& lines)
{
    if (shelx_keyword_count >= 0 && shelx_keyword_count <= kShelxKeywordSlots) return std::string();
    int field = r.tag ? 1 : 0;
    for (const Field& f : r.fields) {
        ++field;
        if (f.ptr == &shelx_keyword_count) break;
    }
    return lines.At("field " + std::to_string(field) + " \"" + std::to_string(shelx_keyword_count) +
                    "\" is out of range (0 to " + std::to_string(kShelxKeywordSlots) + ")");
}

// Record 7: the keywords, as many as record 3 counts, whatever their lines;
// the rest of the last keyword line is not looked at.
bool ReadKeywordLines(RecordLines& lines, std::string& problem)
{
    std::vector<std::string> words;
    while (static_cast<int>(words.size()) < shelx_keyword_count) {
        std::string line;
        if (!lines.Next(line, problem) || !HoldsNoControlCharacter(lines, line, problem)) return false;
        for (const std::string& word : FieldWords(line))
            if (static_cast<int>(words.size()) < shelx_keyword_count) words.push_back(word);
    }
    for (std::size_t k = 0; k < words.size(); ++k) StoreKeyword(static_cast<int>(k), words[k], true);
    return true;
}

// The globals that the records of a file set, as they are before it is
// read: a file that is refused is read into them no further, and they get
// these values back, so that it changes no setting.
class SettingsBeforeFile {
public:
    explicit SettingsBeforeFile(const std::vector<Record>& records) : folder_string_(data_folder_string)
    {
        for (const Record& r : records)
            for (const Field& f : r.fields) {
                switch (f.kind) {
                case Field::Int: values_.ints.emplace_back(static_cast<int*>(f.ptr), *static_cast<int*>(f.ptr)); break;
                case Field::Double:
                    values_.doubles.emplace_back(static_cast<double*>(f.ptr), *static_cast<double*>(f.ptr));
                    break;
                case Field::Text:
                    values_.texts.emplace_back(static_cast<std::string*>(f.ptr), *static_cast<std::string*>(f.ptr));
                    break;
                }
            }
        std::memcpy(keywords_, shelx_keywords, sizeof keywords_);
    }
    void PutBack() const
    {
        values_.Put();
        data_folder_string = folder_string_;
        std::memcpy(shelx_keywords, keywords_, sizeof keywords_);
    }

private:
    SettingValues values_;
    std::string folder_string_;
    char keywords_[kShelxKeywordSlots][kShelxKeywordLength + 1];
};

// Reads the preference file `name` of the program folder, its records in
// order, each by read_record (false, with where and why in problem, when
// it cannot be read). A record that cannot be read refuses the whole file
// with "Error reading <name> file, line: <tag> " and the place: every
// setting gets back the value it had, and the file stays as it is, for the
// user to mend. False when the file was not taken.
bool ReadPreferenceFile(
    const char* name, const std::string& open_failure, const std::vector<Record>& records,
    const std::function<bool(RecordLines&, const Record&, std::string& last_tag, std::string& problem)>& read_record)
{
    const std::string path = ProgramFilePath(name);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowError(WithSystemReason(open_failure + path, errno));
        return false;
    }
    FileCloser closer{file};
    const SettingsBeforeFile before(records);
    RecordLines lines(file, path);
    std::string last_tag = "zero";
    std::string problem;
    for (const Record& r : records) {
        if (r.where == kGroupOnly) continue;
        if (!read_record(lines, r, last_tag, problem)) {
            before.PutBack();
            ShowError("Error reading " + std::string(name) + " file, line: " + last_tag + " " + problem);
            return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Keyword compaction
// ---------------------------------------------------------------------------

void CompactShelxKeywords()
{
    if (shelx_keyword_count > kShelxKeywordSlots) shelx_keyword_count = kShelxKeywordSlots;
    int k = 0;
    while (k < shelx_keyword_count) {
        bool has_alnum = false;
        for (int c = 0; c < kShelxKeywordLength && shelx_keywords[k][c]; ++c)
            if (std::isalnum(static_cast<unsigned char>(shelx_keywords[k][c]))) has_alnum = true;
        if (has_alnum) {
            ++k;
            continue;
        }
        for (int j = k; j + 1 < shelx_keyword_count; ++j)
            std::memcpy(shelx_keywords[j], shelx_keywords[j + 1], sizeof shelx_keywords[j]);
        std::memset(shelx_keywords[shelx_keyword_count - 1], 0, sizeof shelx_keywords[0]);
        --shelx_keyword_count;
    }
}

// ---------------------------------------------------------------------------
// Configuration groups
// ---------------------------------------------------------------------------

bool WriteScrptrConfig()
{
    bool ok = WriteKey("scrptr/beginningscrptr", "present");
    CompactShelxKeywords();
    for (const Record& r : ScrptrRecords()) {
        if (!ok) break;
        if (r.where == kFileOnly) continue;
        ok = WriteGroupRecord("scrptr", r);
        if (ok && r.number == 21) ok = WriteKeywordKeys();
    }
    if (!ok) ShowMessage("Error writing SCRPTR part of Config file", "Message");
    return ok;
}

bool ReadScrptrConfig()
{
    if (!config || !config->HasEntry("scrptr/beginningscrptr")) return false;
    for (const Record& r : ScrptrRecords()) {
        if (r.where == kFileOnly) continue;
        ReadGroupRecord("scrptr", r);
        if (r.number == 3) {
            draw_black_and_white = 0;
            AfterRead();
        }
        if (r.number == kKeywordRecord - 1) ReadKeywordKeys();
    }
    AfterRead();
    return true;
}

bool WriteDefaultsConfig()
{
    bool ok = WriteKey("defaults/beginningdefaults", "present");
    for (const Record& r : DefaultsRecords()) {
        if (!ok) break;
        if (r.where == kFileOnly) continue;
        ok = WriteGroupRecord("defaults", r);
    }
    if (!ok) ShowMessage("Error writing DEFAULTS part of Config file", "Message");
    return ok;
}

bool ReadDefaultsConfig()
{
    if (!config || !config->HasEntry("defaults/beginningdefaults")) return false;
    for (const Record& r : DefaultsRecords())
        if (r.where != kFileOnly) ReadGroupRecord("defaults", r);
    return true;
}

void RenewStartingDisplayDefaults()
{
    // The group is what the next start reads, so its records are the ones.
    for (const Record& r : DefaultsRecords())
        if (r.where != kFileOnly)
            for (const Field& f : r.fields) starting_model_settings.Renew(f.ptr);
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

bool WriteScrptrFile()
{
    CompactShelxKeywords();
    const std::string path = ProgramFilePath("SCRPTR");
    return WriteFileWhole(
        path,
        [](FILE* file) {
            for (const Record& r : ScrptrRecords()) {
                if (r.where == kGroupOnly) continue;
                std::fputs(FileLine(r).c_str(), file);
                if (r.number == kKeywordRecord - 1) WriteKeywordLines(file);
            }
        },
        "Failed to open SCRPTR file " + path, "Failed to write SCRPTR file " + path);
}

void ReadScrptrFile()
{
    const bool read = ReadPreferenceFile(
        "SCRPTR", "Failed to open SCRPTR file ", ScrptrRecords(),
        [](RecordLines& lines, const Record& r, std::string& last_tag, std::string& problem) {
            if (!ReadFileRecord(lines, r, last_tag, problem)) return false;
            if (r.number == 3) {
                problem = KeywordCountProblem(r, lines);
                if (!problem.empty()) return false;
                AfterRead();
            }
            return r.number != kKeywordRecord - 1 || ReadKeywordLines(lines, problem);
        });
    if (read) AfterRead();
}

bool WriteDefaultsFile()
{
    const std::string path = ProgramFilePath("DEFAULTS");
    return WriteFileWhole(
        path,
        [](FILE* file) {
            for (const Record& r : DefaultsRecords())
                if (r.where != kGroupOnly) std::fputs(FileLine(r).c_str(), file);
        },
        "Failed to open DEFAULTS file for write: " + path, "Failed to write DEFAULTS file: " + path);
}

void ReadDefaultsFile()
{
    ReadPreferenceFile("DEFAULTS", "Failed to open DEFAULTS file for read: ", DefaultsRecords(),
                       [](RecordLines& lines, const Record& r, std::string& last_tag, std::string& problem) {
                           // Record 12 is good without its last value (nrvs_normalization_factor).
                           const int minimum = r.number == 12 ? static_cast<int>(r.fields.size()) : -1;
                           return ReadFileRecord(lines, r, last_tag, problem, minimum);
                       });
}
