// The file and settings-file work of the main window's commands that needs
// no window: the Cartesian force file, the mean-square listing file and the
// moves of the display defaults and the preference archive between the
// configuration and the files SCRPTR and DEFAULTS.
#pragma once

#include <string>

// True when a Cartesian force matrix of the current dimension exists (a
// calculation built one or a Cartesian force file was read).
bool HasCartesianForceMatrix();

// Writes the packed lower triangle of the Cartesian force matrix to path:
// row r (r = 1..n) holds r values, each " %14.6e", and ends with a line
// feed. Refuses (with a message) when there is no matrix or the file cannot
// be written; true after a complete write.
bool WriteCartesianForceFile(const std::string& path);

// The mean-square listing "MNSQ.QND" of the run's private folder.
std::string MeanSquareListingPath();
// Writes the listing's header and the two mean-square listings of the last
// calculation to path. False, with nothing written, when the listing has no
// reference atom (the message names the atom); "File open failed" (and
// false) when the file cannot be created.
bool WriteMeanSquareListing(const std::string& path);

// The four Settings-file commands, after the user said OK. The display
// defaults read or saved are also what the next load starts from.
void ReadDefaultSettings();     // the "defaults/" group, else DEFAULTS (then stored in the group)
void SaveDefaultSettings();     // the "defaults/" group, else DEFAULTS
void SaveSettingsArchive();     // DEFAULTS, then SCRPTR
void ReadSettingsArchive();     // DEFAULTS, then SCRPTR; the three fonts normalised
