// Minimal stand-ins until the document commands, the main window and the
// Basic Operating Parameters dialog are written. The import stand-in notes
// the format it was asked for.
#include "app/basic_parameters.h"
#include "app/document_commands.h"

int last_import_format_requested = -1;

void NewDataSet() {}
void OpenDataFile() {}
void OpenRecentFile(int) {}
void ImportFileOfFormat(int format_id) { last_import_format_requested = format_id; }
void RebuildMainWindow() {}
void ShowBasicParametersDialog() {}
