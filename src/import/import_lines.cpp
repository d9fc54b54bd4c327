#include "import/import_lines.h"

#include "base/utilities.h"

FILE* import_file = nullptr;

bool ReadNextNonBlankLine(std::string& line)
{
    if (!import_file) return false;
    std::string read;
    while (ReadTextLine(read, import_file)) {
        if (!read.empty() && read[0] != '\n' && read[0] != '\r') {
            line.swap(read);
            return true;
        }
    }
    return false;
}
