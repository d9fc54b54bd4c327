// Minimal stand-in until the data-file reader is written.
#include "app/app_globals.h"
#include "app/defaults.h"
#include "app/document_commands.h"
#include "app/import_formats.h"
#include "app/preferences.h"
#include "app/report.h"
#include "app/utilities.h"
#include "model/tables.h"

#include <wx/confbase.h>

#include <cstdio>

bool OpenDataFileByName(const std::string& path)
{
    ClearModelForLoad();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowMessage("File open failed", "Error");
        return false;
    }
    std::fclose(file);
    return true;   // no data-file reader yet: the model stays empty
}
