#include "import/import_lines.h"

#include "base/report.h"
#include "base/utilities.h"
#include "import/fortran_unit.h"
#include "import/import_state.h"

double scan_doubles[12] = {};

namespace {

// Only blanks before the line end (or nothing at all).
bool HoldsOnlyBlanks(const std::string& line)
{
    for (char c : line) {
        if (c == '\n' || c == '\r')
            return true;
        if (c != ' ')
            return false;
    }
    return true;
}

} // namespace

bool ReadNextImportLine(std::string& line)
{
    while (ReadTextLine(line, import_file)) {
        if (!line.empty() && line[0] == '!')
            continue;
        if (HoldsOnlyBlanks(line))
            continue;
        return true;
    }
    return false;
}

bool ReadNextNonBlankLine(std::string& line)
{
    while (ReadTextLine(line, import_file)) {
        if (!line.empty() && line[0] != '\n' && line[0] != '\r')
            return true;
    }
    return false;
}

bool OpenFortranImportFile(int unit)
{
    if (FortranOpen(unit, import_file_name, "RO") >= 0)
        return true;
    ShowMessage("File open failed", "Error");
    return false;
}

void ClearScanDoubles()
{
    for (double& v : scan_doubles)
        v = 0.0;
}
