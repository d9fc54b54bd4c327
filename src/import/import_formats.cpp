/*
 * Holds the table of import formats and the list the user picks from, and answers lookups in both.
 * The two Init functions copy the constant rows into shared globals that other code reads and may
 * change; before they run, the names are empty and every list row gives format 0. A list position
 * is not a format id, and ImportListFormatId converts the first to the second.
 */
#include "import/import_formats.h"

#include "base/app_globals.h"

std::string import_format_names[kImportFormatCount];
std::string import_format_extensions[kImportFormatCount];
int import_list_count = kImportListCount;
std::string import_list_labels[kImportListCount];
int import_list_format_ids[kImportListCount];
int import_list_choice = 0;
std::string import_button_label;

int gaussian_use_input_orientation = 0;

namespace {

struct FormatRow {
    const char* name;
    const char* extension;
};

// The index of a row is its format id, which the list below and import_readers also use, so rows
// must not be reordered. An extension may occur twice: ".ret" stands at 6 and 8, and
// ImportFormatForExtension returns the first match, 6.
const FormatRow kFormats[kImportFormatCount] = {
    {"FreeForm (.INP)", ".inp"}, {"CCDC FDAT", ".fdt"},      {"SHELX-93", ".ins"},
    {"CIF", ".cif"},             {"DBWS", ".dbw"},           {"LHPM", ".lhp"},
    {"ICSD-RETRIEVE", ".ret"},   {"ICSD-CAN/SND", ".cry"},   {"ICSD-Original", ".ret"},
    {"ORTEP", ".ort"},           {"XTLVIEW", ".xtl"},        {"RIETAN", ".xyz"},
    {"GSAS", ".exp"},            {"Am Mineral", ".amc"},     {"FULLPROF", ".pcr"},
    {"PDB", ".pdb"},             {"PLEXO", ".str"},          {"QUELTAN (.MOT)", ".mot"},
    {"QUELTAN (.QNR)", ".qnr"},  {"ICSD-FINDIT", ".fnd"},    {"XAFS-INP", ".inp"},
    {"WIEN2K", ".stw"},          {"IZA (zeolites)", ".iza"}, {"GAUSSIAN .FCHK", ".fch"},
    {"GAUSSIAN .LOG", ".log"},   {"ADF .ADF", ".adf"},
};

struct ListRow {
    const char* label;
    int format_id;
};

// The order here is the order on screen. Formats 17, 18 and 25 are not offered, and 26 is offered
// without a row in kFormats.
const ListRow kList[kImportListCount] = {
    {"Free-Form .INP", 0},  {"CCDC FDAT", 1},      {"SHELX .INS", 2},      {"CIF", 3},
    {"DBWS", 4},            {"LHPM", 5},           {"ICSD - RETRIEVE", 6}, {"ICSD - CANSND", 7},
    {"ICSD - Original", 8}, {"ICSD - FINDIT", 19}, {"ORTEP", 9},           {"XTLVIEW", 10},
    {"RIETAN", 11},         {"GSAS", 12},          {"AM MINERAL", 13},     {"FULLPROF", 14},
    {"PDB", 15},            {"PLEXO", 16},         {"WIEN2K", 21},         {"XAFS-INP", 20},
    {"IZA (zeolites)", 22}, {"GAUSSIAN .fchk", 23}, {"GAUSSIAN .log", 24}, {"SIESTA .XV", 26},
};

} // namespace

int ClampImportListChoice(int position)
{
    if (position < 0)
        return 0;
    // With all 24 rows in the list, position 24 becomes 23.
    if (position >= import_list_count)
        return import_list_count - 1;
    return position;
}

int ImportListFormatId(int position)
{
    if (position < 0 || position >= import_list_count || position >= kImportListCount)
        return -1;
    return import_list_format_ids[position];
}

std::string ImportChooserExtensions(int format)
{
    if (format < 0 || format >= kImportFormatCount)
        return std::string();
    std::string extensions = import_format_extensions[format];
    if (!extensions.empty() && extensions[0] == '.')
        extensions.erase(0, 1);
    // The other names their files commonly go by.
    const char* other = format == kGaussianFchkFormatId ? "fchk" : format == kGaussianLogFormatId ? "out" : nullptr;
    // The default ".log" gives "log;out"; the comparison keeps an extension already set to "out"
    // from being listed twice.
    if (other && extensions != other)
        extensions += std::string(";") + other;
    return extensions;
}

void InitImportTablesAndConstants()
{
    // Running this again overwrites extensions changed since the last call.
    for (int id = 0; id < kImportFormatCount; ++id) {
        import_format_names[id] = kFormats[id].name;
        import_format_extensions[id] = kFormats[id].extension;
    }
    beeps_enabled = 1;
    // This is the rounded two_pi below divided by 360, so the two values must change together.
    radians_per_degree = 0.01745329277777778;
    two_pi = 6.2831854;
    small_tolerance = 0.0005;   // the start-up defaults replace it
}

void InitImportList()
{
    import_button_label = "Import a structure file";
    import_list_count = kImportListCount;
    for (int i = 0; i < kImportListCount; ++i) {
        import_list_labels[i] = kList[i].label;
        import_list_format_ids[i] = kList[i].format_id;
    }
}
