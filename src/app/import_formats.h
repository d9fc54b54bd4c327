// The import-format table, the list of formats the user chooses from, and
// the program's identity strings.
#pragma once

#include <string>

constexpr int kImportFormatCount = 26;          // format ids 0..25 have a row
constexpr int kImportFormatNameLength = 15;
constexpr int kImportExtensionLength = 4;       // with the point
constexpr int kImportListCount = 24;
constexpr int kSiestaFormatId = 26;             // offered in the list, no table row

// By format id 0..25: name (import titles) and default extension (".inp").
extern std::string import_format_names[kImportFormatCount];
extern std::string import_format_extensions[kImportFormatCount];

// The list the user chooses from: label and format id of each position.
extern int import_list_count;
extern std::string import_list_labels[kImportListCount];
extern int import_list_format_ids[kImportListCount];
// The position last chosen in the start panel (kept in the preferences).
extern int import_list_choice;
extern std::string import_button_label;

// A list position limited to 0..import_list_count-1 (a stored choice outside
// the list becomes the nearest valid one).
int ClampImportListChoice(int position);
// The format id of a list position, or -1 outside the list.
int ImportListFormatId(int position);

// Identity.
extern std::string product_name;            // "QUELTAN"
extern std::string help_project_name;       // "Queltan.hhp"
extern std::string data_file_extension;     // ".QNR"
extern std::string listing_file_extension;  // ".QND"
extern std::string version_text;            // "QUELTAN V0.905 " (trailing blank kept)
extern std::string release_date_text;       // "(12/12/2026)"

// Other first values.
extern int gaussian_use_input_orientation;
extern int scaling_mode;
extern unsigned int raster_background_rgb;

// The import tables and first constants (beeps on, radians per degree, 2 pi).
void InitImportTablesAndConstants();
// Identity, cursors, first geometries and view matrices, the import list,
// then the remaining defaults and the preferences (InitDefaults). The GUI
// passes CreateCursors; core tests pass nothing.
void InitProgramIdentity(void (*create_cursors)() = nullptr);
// "QUELTAN", usable before the identity strings are set.
std::string GetProgramName();
