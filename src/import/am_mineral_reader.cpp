#include "import/am_mineral_reader.h"

#include "base/report.h"
#include "base/utilities.h"
#include "import/import_asker.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLineLength = 79;

// The next line of import_file, without its end, cut to the line length.
bool ReadAmcLine(std::string& line)
{
    if (!ReadBareImportLine(line))
        return false;
    if (line.size() > kLineLength)
        line.resize(kLineLength);
    return true;
}

// Whether word is a number as a whole.
bool WholeNumber(const std::string& word, double& value)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Whether the first six words of line are numbers; they go to values.
bool SixNumbers(const std::vector<std::string>& words, double* values)
{
    if (words.size() < 6)
        return false;
    for (std::size_t n = 0; n < 6; ++n)
        if (!WholeNumber(words[n], values[n]))
            return false;
    return true;
}

// The names of the atom columns, tried in this order at each position of
// the header line.
const char* const kColumnNames[] = {"atom",   "x",      "y",      "z",      "occ",    "Biso",
                                    "Uiso",   "B(1,1)", "B(2,2)", "B(3,3)", "B(1,2)", "B(1,3)",
                                    "B(2,3)", "U(1,1)", "U(2,2)", "U(3,3)", "U(1,2)", "U(1,3)"};

struct AtomColumn {
    std::string name;
    std::size_t first;   // from 0
    std::size_t end;     // one past the last; npos: to the line end
};

// The columns of the header line: each runs from the end of the name before
// it to the end of its own name, the last to the end of the line.
std::vector<AtomColumn> HeaderColumns(const std::string& header)
{
    std::vector<AtomColumn> columns;
    std::size_t from = 0;
    std::size_t at = 0;
    while (at < header.size()) {
        const char* found = nullptr;
        for (const char* name : kColumnNames)
            if (header.compare(at, std::strlen(name), name) == 0) {
                found = name;
                break;
            }
        if (!found) {
            ++at;
            continue;
        }
        at += std::strlen(found);
        columns.push_back({found, from, at});
        from = at;
    }
    if (!columns.empty())
        columns.back().end = std::string::npos;
    return columns;
}

// A line with nothing but blanks before its end or before a "<" ends the
// atom list.
bool EndsAtomList(const std::string& line)
{
    for (char c : line) {
        if (c == '<')
            return true;
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    }
    return true;
}


} // namespace

bool ImportAmMineralFile()
{
    ResetImportModel(0);
    AllocInputAtoms(20);
    const long start = std::ftell(import_file);

    // First pass: a line beginning with "atom " marks a structure; its name
    // line stands two lines above (three when an origin-shift line stands
    // between the cell line and the header).
    struct Seen {
        std::string text;
        long position;
    };
    std::vector<Seen> window;   // the last three lines, oldest first
    std::vector<long> name_positions;
    std::string line;
    long position = std::ftell(import_file);
    bool warned = false;
    while (ReadAmcLine(line)) {
        const long next = std::ftell(import_file);
        if (!StartsWithNoCase(line, "atom ")) {
            window.push_back({line, position});
            if (window.size() > 3)
                window.erase(window.begin());
            position = next;
            continue;
        }
        position = next;
        double cell[6];
        const bool cell_before = !window.empty() && SixNumbers(SplitWords(window.back().text), cell);
        const std::size_t above = cell_before ? 2 : 3;
        const Seen name_line = window.size() >= above ? window[window.size() - above]
                                                       : (window.empty() ? Seen{"", start} : window.front());
        const int number = static_cast<int>(name_positions.size()) + 1;
        if (number > kImportDataSetCapacity || number > import_data_set_limit) {
            if (!warned)
                AddDataSetName(name_line.text, number);   // tells the user the rest is ignored
            warned = true;
            continue;
        }
        std::string name = name_line.text.substr(0, kImportDataSetNameLength);
        TrimBlanks(name, true, true);
        AddDataSetName(name, number);
        name_positions.push_back(name_line.position);
    }

    long chosen = name_positions.empty() ? start : name_positions.front();
    if (name_positions.size() >= 2) {
        const int number = ChooseImportDataSet();
        if (number < 1 || number > static_cast<int>(name_positions.size()))
            return false;
        chosen = name_positions[static_cast<std::size_t>(number) - 1];
    }
    std::fseek(import_file, chosen < 0 ? 0 : chosen, SEEK_SET);

    ImportHeader header;
    if (!ReadAmcLine(line)) {
        ShowMessage("Error at data location", "Error");
        return false;
    }
    header.title = line;
    TrimBlanks(header.title, true, true);

    bool shifted = false;
    while (ReadAmcLine(line)) {
        const std::vector<std::string> words = SplitWords(line);
        if (!SixNumbers(words, header.cell))
            continue;
        header.cell_found = true;
        std::string symbol = words.size() >= 7 ? words[6] : std::string();
        if (!symbol.empty() && symbol[0] == '*') {
            shifted = true;
            symbol.erase(0, 1);
        }
        for (char& c : symbol)
            if (c == '_')
                c = ' ';
        TrimBlanks(symbol, true, true, true);
        header.hm_symbol = symbol;
        break;
    }

    double shift[3] = {0, 0, 0};
    if (shifted) {
        if (!ReadAmcLine(line)) {
            ShowMessage("Error reading origin offset line", "Error");
            return false;
        }
        std::string problem;
        ReadFreeNumberFields(line, shift, 3, problem, "origin offset");
        if (!problem.empty())
            return RefuseImportLine(line, problem);
    }

    bool header_found = false;
    while (ReadAmcLine(line))
        if (line.compare(0, 4, "atom") == 0) {
            header_found = true;
            break;
        }
    if (!header_found) {
        ShowMessage("Error reading atom format line", "Error");
        return false;
    }
    const std::vector<AtomColumn> columns = HeaderColumns(line);

    while (ReadAmcLine(line) && !EndsAtomList(line)) {
        ImportAtom atom;
        for (const AtomColumn& column : columns) {
            if (column.name != "atom" && column.name != "x" && column.name != "y" && column.name != "z")
                continue;
            const std::string range =
                column.first < line.size() ? line.substr(column.first, column.end - column.first) : std::string();
            const std::vector<std::string> words = SplitWords(range);
            const std::string word = words.empty() ? std::string("0.0") : words.front();
            if (column.name == "atom")
                atom.label = word;
            else
                (column.name == "x" ? atom.x : column.name == "y" ? atom.y : atom.z) =
                    RealOrRefuse(word, column.name, line);
        }
        atom.x += shift[0];
        atom.y += shift[1];
        atom.z += shift[2];
        if (!AddInputAtom(atom, std::string()))
            return false;
    }
    return FinishImport(0, header);
}
