// The import's questions as dialogs: the options ("Import File"), the file
// chooser and the data sets ("Data Sets in Import File").
#pragma once

// Installs the dialogs as the import's asker (import/import_asker.h).
void InstallImportDialogs();
