#include "import/import_lines.h"

#include "base/report.h"
#include "base/utilities.h"
#include "import/fortran_unit.h"
#include "import/import_state.h"
#include "platform/system_reason.h"

#include <cctype>
#include <cerrno>
#include <charconv>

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
    // The file the frame opened would otherwise stay open beside the unit.
    CloseImportFile();
    if (FortranOpen(unit, import_file_name, "RO") >= 0)
        return true;
    ShowMessage(WithSystemReason("File open failed: " + import_file_name, errno), "Error");
    return false;
}

bool FortranRecordFailed(int unit)
{
    FILE* file = FortranFile(unit);
    return FortranStatus(unit) > 0 || (file && std::ferror(file));
}

char LineColumn(const std::string& line, std::size_t n) { return n >= 1 && n <= line.size() ? line[n - 1] : ' '; }

std::string LineColumns(const std::string& line, std::size_t first, std::size_t last)
{
    std::string out;
    for (std::size_t n = first; n <= last; ++n)
        out.push_back(LineColumn(line, n));
    return out;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

void ClearScanDoubles()
{
    for (double& v : scan_doubles)
        v = 0.0;
}

bool ReadBareImportLine(std::string& line)
{
    if (!ReadTextLine(line, import_file))
        return false;
    DropLineEnd(line);
    return true;
}

void DropLineEnd(std::string& line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
}

int ReadFreeNumbers(const std::string& text, double* out, int count)
{
    const char* p = text.data();
    const char* end = p + text.size();
    int read = 0;
    while (read < count) {
        while (p < end && static_cast<unsigned char>(*p) <= ' ')
            ++p;
        if (p < end && *p == '+')
            ++p;
        const auto result = std::from_chars(p, end, out[read], std::chars_format::general);
        if (result.ec != std::errc() || result.ptr == p)
            break;
        p = result.ptr;
        ++read;
    }
    return read;
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ')
            ++at;
        if (at >= text.size())
            return words;
        const std::size_t start = at;
        while (at < text.size() && static_cast<unsigned char>(text[at]) > ' ')
            ++at;
        words.push_back(text.substr(start, at - start));
    }
}
