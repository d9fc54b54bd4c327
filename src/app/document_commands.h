// The commands that replace the current model: New, Open, Open Recent File,
// Import, open by name, and the rebuild of the main window.
#pragma once

#include <string>

void NewDataSet();
void OpenDataFile();
// Reads a data file without dialogs; false when it could not be read.
bool OpenDataFileByName(const std::string& path);
// Opens entry (id - 5051) of the recent-file list.
void OpenRecentFile(int id);
// Import with a known format id.
void ImportFileOfFormat(int format_id);
// Creates the main window or brings it up to date.
void RebuildMainWindow();

// The format id the import command was last asked for (-1: none yet).
extern int last_import_format_requested;
