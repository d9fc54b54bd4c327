// Minimal stand-in for the import chooser until it is written.
#include "import/import_dispatch.h"

int RunImportChooser() { return -1; }
