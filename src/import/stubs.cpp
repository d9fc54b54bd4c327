// Minimal stand-in for the structure import until the readers are written:
// the extension is matched and the file opened as the readers will, but no
// reader exists yet, so nothing is imported.
#include "import/import_dispatch.h"

#include "base/report.h"
#include "import/import_formats.h"

#include <cctype>
#include <cstdio>

std::string import_file_name;

int ImportFormatForExtension(const std::string& ext)
{
    auto upper = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    for (int id = 0; id <= 19; ++id)
        if (upper(import_format_extensions[id]) == ext)
            return id;
    return -1;
}

bool ImportFileByExtension(const std::string& ext, const std::string& file_name)
{
    if (ImportFormatForExtension(ext) < 0)
        return false;
    import_file_name = file_name;
    FILE* file = std::fopen(file_name.c_str(), "rb");
    if (!file) {
        ShowMessage("Import file open failed", "Error");
        return false;
    }
    std::fclose(file);
    return false;   // no reader yet
}

bool ImportStructureFile(int) { return false; }

bool ImportMotionFile(bool, bool) { return false; }
