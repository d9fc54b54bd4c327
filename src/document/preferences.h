// The preferences in the configuration groups "scrptr/" and "defaults/" and
// in the preference files SCRPTR and DEFAULTS of the program folder.
#pragma once

#include <string>

// Configuration groups: the readers return false when the group's marker key
// is missing; the writers return false after a failure they have reported.
bool WriteScrptrConfig();
bool ReadScrptrConfig();
bool WriteDefaultsConfig();
bool ReadDefaultsConfig();

// The preference files (the writers: true when the file was written).
bool WriteScrptrFile();
void ReadScrptrFile();
bool WriteDefaultsFile();
void ReadDefaultsFile();

// The display defaults as the settings hold them now (just saved or read)
// become what a load starts from where its file is silent, as they will
// be at the next start.
void RenewStartingDisplayDefaults();

// Removes every SHELX keyword without a letter or digit (the later ones move
// down); done before every write of the keyword list.
void CompactShelxKeywords();
