#include "import/icsd_reader.h"

#include "base/file_fields.h"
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

// Up to count name lines whose key stands from column key_column: a line
// keyed go_on names the data set and the next lines are read; one keyed
// stop names it and ends the name lines. False when the file ends among
// them.
bool ReadKeyedNames(int count, std::size_t key_column, const char* go_on, const char* stop,
                    std::size_t name_column, int code, int number)
{
    std::string line;
    for (int n = 0; n < count; ++n) {
        if (!ReadBareImportLine(line))
            return false;
        const std::string key = LineColumns(line, key_column, key_column + 3);
        const bool stops = StartsWithNoCase(key, stop);
        if (stops || StartsWithNoCase(key, go_on))
            StoreName(code, NameFrom(line, name_column, kNameLength), number);
        if (stops)
            break;
    }
    return true;
}

// The name lines after a marker line; false when the file ends among them.
bool ReadNameLines(int kind, int code, int number)
{
    if (kind == 1 || kind == 2 || kind == 4)
        return ReadKeyedNames(6, 2, "NAME", "MINR", 7, code, number);   // a mineral name wins
    if (kind == 5)
        return ReadKeyedNames(30, 1, "Min ", "Chem", 13, code, number);   // a chemical name wins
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

int IcsdCollectionCode(const std::string& line, std::size_t word)
{
    const std::vector<std::string> words = SplitWords(line);
    std::size_t at = word;
    if (word == 0) {
        for (std::size_t n = 0; n + 1 < words.size() && at == 0; ++n)
            if (SameWordNoCase(words[n], "Code"))
                at = n + 2;
    }
    if (at < 1 || at > words.size())
        return 0;
    return IntegerOrRefuse(words[at - 1], "collection code", line);
}

int IcsdMarkerKind(const std::string& line, int& code)
{
    code = 0;
    const bool icsd_col = StartsWithNoCase(line, " COL  ICSD Collection Code");
    if (icsd_col && line.find("DATE=") != std::string::npos) {
        code = IcsdCollectionCode(line, 0);
        return 4;
    }
    if (icsd_col || StartsWithNoCase(line, " COL  Collection Cod")) {
        code = IcsdCollectionCode(line, 0);
        return 1;
    }
    if (StartsWithNoCase(line, "ID:")) {
        code = IcsdCollectionCode(line, 2);
        return 3;
    }
    if (line.find("*** COLL") != std::string::npos) {
        code = IcsdCollectionCode(line, 5);
        return 2;
    }
    if (StartsWithNoCase(line, "*data for")) {
        // "#12345": the word without its first character.
        const std::vector<std::string> words = SplitWords(line);
        code = words.size() >= 4 ? IcsdCollectionCode(words[3].substr(1), 1) : 0;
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
        if (marker == 0) {
            // Before the first data set, a first word that holds a control
            // character may be the marker that opens it.
            if (kind == 0) {
                const std::size_t at = NextFieldStart(line, 0);
                RefuseOnProblem(line, TextFieldProblem(line.substr(at, FieldEnd(line, at) - at), "keyword"));
            }
            continue;
        }
        // Data sets of two layouts: which one to read the chosen set by is
        // not known.
        if (kind != 0 && marker != kind) {
            ShowMessage("Conflicting file types" +
                            ImportLinePlace(FormatString("a data set of layout %d after one of layout %d", marker,
                                                         kind)),
                        "Error");
            return false;
        }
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
        ShowMessage("ICSD file type not identified: " + import_file_name, "Error");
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
