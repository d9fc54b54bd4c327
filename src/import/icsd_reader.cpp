#include "import/icsd_reader.h"

#include "base/report.h"
#include "base/utilities.h"
#include "import/import_asker.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kNameLength = 24;
constexpr std::size_t kIdNameLength = 22;

bool SameWordNoCase(const std::string& word, const char* key)
{
    std::size_t n = 0;
    for (; key[n] != '\0'; ++n)
        if (n >= word.size() ||
            std::toupper(static_cast<unsigned char>(word[n])) != std::toupper(static_cast<unsigned char>(key[n])))
            return false;
    return n == word.size();
}

// The integer a word holds; 0 when it holds none.
int WordCode(const std::string& word)
{
    int code = 0;
    if (ScanString(word, "%d", &code) != 1)
        return 0;
    return code;
}

// The number that follows the word "Code" on a line.
int CodeAfterCodeWord(const std::string& line)
{
    const std::vector<std::string> words = SplitWords(line);
    for (std::size_t n = 0; n + 1 < words.size(); ++n)
        if (SameWordNoCase(words[n], "Code"))
            return WordCode(words[n + 1]);
    return 0;
}

// The word n (from 1) of a line; empty when the line has fewer.
std::string Word(const std::string& line, std::size_t n)
{
    const std::vector<std::string> words = SplitWords(line);
    return n <= words.size() ? words[n - 1] : std::string();
}

// The columns of a name: length characters from column first, without
// the blanks at their end.
std::string NameFrom(const std::string& line, std::size_t first, std::size_t length)
{
    std::string name = line.size() >= first ? line.substr(first - 1, length) : std::string();
    TrimBlanks(name, true, true);
    return name;
}

void StoreName(int code, const std::string& name, int number)
{
    AddDataSetName(FormatString("%d %s", code, name.c_str()), number);
}

// The name lines after a marker line; false when the file ends among them.
bool ReadNameLines(int kind, int code, int number)
{
    std::string line;
    if (kind == 1 || kind == 2 || kind == 4) {
        for (int n = 0; n < 6; ++n) {
            if (!ReadBareImportLine(line))
                return false;
            const std::string key = LineColumns(line, 2, 5);
            if (StartsWithNoCase(key, "NAME")) {
                StoreName(code, NameFrom(line, 7, kNameLength), number);
            } else if (StartsWithNoCase(key, "MINR")) {
                StoreName(code, NameFrom(line, 7, kNameLength), number);
                break;
            }
        }
        return true;
    }
    if (kind == 3) {
        std::string second;
        std::string third;
        if (!ReadBareImportLine(second) || !ReadBareImportLine(third))
            return false;
        if (StartsWithNoCase(third, "TV:") && !ReadBareImportLine(third))
            return false;
        const std::string& source = StartsWithNoCase(third, "MN:") ? third : second;
        StoreName(code, NameFrom(source, 5, kIdNameLength), number);
        return true;
    }
    for (int n = 0; n < 30; ++n) {
        if (!ReadBareImportLine(line))
            return false;
        if (StartsWithNoCase(line, "Min ")) {
            StoreName(code, NameFrom(line, 13, kNameLength), number);
        } else if (StartsWithNoCase(line, "Chem")) {
            StoreName(code, NameFrom(line, 13, kNameLength), number);
            break;
        }
    }
    return true;
}

using LayoutReader = bool (*)(bool, int);

LayoutReader ReaderOfKind(int kind)
{
    switch (kind) {
    case 1: return &ReadIcsdColFormat;
    case 2: return &ReadIcsdCollFormat;
    case 3: return &ReadIcsdIdFormat;
    case 4: return &ReadIcsdColDateFormat;
    default: return &ReadIcsdDataForFormat;
    }
}

} // namespace

int IcsdMarkerKind(const std::string& line, int& code)
{
    code = 0;
    const bool icsd_col = StartsWithNoCase(line, " COL  ICSD Collection Code");
    if (icsd_col && line.find("DATE=") != std::string::npos) {
        code = CodeAfterCodeWord(line);
        return 4;
    }
    if (icsd_col || StartsWithNoCase(line, " COL  Collection Cod")) {
        code = CodeAfterCodeWord(line);
        return 1;
    }
    if (StartsWithNoCase(line, "ID:")) {
        code = WordCode(Word(line, 2));
        return 3;
    }
    if (line.find("*** COLL") != std::string::npos) {
        code = WordCode(Word(line, 5));
        return 2;
    }
    if (StartsWithNoCase(line, "*data for")) {
        const std::string word = Word(line, 4);
        code = word.empty() ? 0 : WordCode(word.substr(1));
        return 5;
    }
    return 0;
}

bool ImportIcsdFile()
{
    ResetImportModel(0);
    AllocInputAtoms(20);
    const long start = std::ftell(import_file);

    int kind = 0;
    int count = 0;
    std::vector<int> codes;
    std::string line;
    while (ReadBareImportLine(line)) {
        int code = 0;
        const int marker = IcsdMarkerKind(line, code);
        if (marker == 0)
            continue;
        if (kind != 0 && marker != kind)
            ShowMessage("Conflicting file types", "Error");
        kind = marker;
        ++count;
        if (count <= kImportDataSetCapacity) {
            codes.push_back(code);
            // Every data set gets a name, so one whose name lines hold none
            // can still be chosen.
            if (count <= import_data_set_limit)
                AddDataSetName(std::to_string(code), count);
        }
        if (!ReadNameLines(marker, code, count))
            break;
    }
    if (kind == 0) {
        ShowMessage("ICSD file type not identified", "Error");
        return false;
    }

    bool chosen = false;
    int chosen_code = 0;
    if (count >= 2) {
        const int number = ChooseImportDataSet();
        if (number < 1 || number > static_cast<int>(codes.size()))
            return false;
        chosen = true;
        chosen_code = codes[static_cast<std::size_t>(number) - 1];
    }
    std::fseek(import_file, start < 0 ? 0 : start, SEEK_SET);
    return ReaderOfKind(kind)(chosen, chosen_code);
}
