// The file and settings-file work of the main window's commands that needs
// no window: the Cartesian force file, the mean-square listing file and the
// moves of the display defaults and the preference archive between the
// configuration and the files SCRPTR and DEFAULTS.
#pragma once

#include <cstdio>
#include <string>

class wxWindow;

// True when a Cartesian force matrix of the current dimension exists (a
// calculation built one or a Cartesian force file was read).
bool HasCartesianForceMatrix();

// Writes the packed lower triangle of the Cartesian force matrix to path:
// row r (r = 1..n) holds r values, each " %14.6e", and ends with a line
// feed. Refuses (with a message) when there is no matrix or the file cannot
// be written; true after a complete write.
bool WriteCartesianForceFile(const std::string& path);

// The mean-square listing "MNSQ.QND" of the program folder.
std::string MeanSquareListingPath();
// Writes the listing's header and the two mean-square listings of the last
// calculation to path; "File open failed" (and false) when it cannot be
// created.
bool WriteMeanSquareListing(const std::string& path);
// The two listings and the parameter dialog of the calculation code; until
// it provides them the listing holds only its header and no dialog is shown.
extern void (*list_amplitude_distances)(FILE* file);
extern void (*list_mean_square_distance_changes)(FILE* file);
extern bool (*run_mean_square_dialog)(wxWindow* parent);

// The four Settings-file commands, after the user said OK.
void ReadDefaultSettings();     // the "defaults/" group, else DEFAULTS (then stored in the group)
void SaveDefaultSettings();     // the "defaults/" group, else DEFAULTS
void SaveSettingsArchive();     // DEFAULTS, then SCRPTR
void ReadSettingsArchive();     // DEFAULTS, then SCRPTR; the three fonts normalised
