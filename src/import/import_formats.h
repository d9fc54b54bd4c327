// The import-format table and the list of formats the user chooses from.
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

// The GAUSSIAN listing reader takes the "Input orientation:" blocks (1, the
// start-up value).
extern int gaussian_use_input_orientation;

constexpr int kGaussianFchkFormatId = 23;
constexpr int kGaussianLogFormatId = 24;

// The extensions, without point and separated by ';', that the file
// chooser of a format offers: its own, and for the GAUSSIAN formats the
// other one their files go by ("fch;fchk", "log;out").
std::string ImportChooserExtensions(int format);

// The import tables and first constants (beeps on, radians per degree, 2 pi).
void InitImportTablesAndConstants();
// The list the user chooses from (24 labels and their format ids) and the
// label of the start window's import button.
void InitImportList();
