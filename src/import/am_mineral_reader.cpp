#include "import/am_mineral_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_asker.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTitleLength = 79;

// A line of import_file without its end, and where it ends in the file (for
// the number of the line in a message).
struct AmcLine {
    std::string text;
    long end = 0;
};

// The next line of import_file, whole, however long.
bool ReadAmcLine(AmcLine& line)
{
    if (!ReadBareImportLine(line.text))
        return false;
    line.end = std::ftell(import_file);
    return true;
}

bool ReadAmcLine(std::string& line) { return ReadBareImportLine(line); }

// Refuses the import for line, naming problem.
[[noreturn]] void Refuse(const AmcLine& line, const std::string& problem)
{
    const long number = ImportLineNumberAt(line.end);
    throw ImportFieldRefused(ReadErrorText(line.text, number, import_file_name, problem));
}

// Whether the first six words of line are numbers; they go to values.
bool SixNumbers(const std::vector<std::string>& words, double* values)
{
    if (words.size() < 6)
        return false;
    for (std::size_t n = 0; n < 6; ++n)
        if (!FiniteFieldProblem(words[n], "", values[n]).empty())
            return false;
    return true;
}

const char* const kCellNames[6] = {"a", "b", "c", "alpha", "beta", "gamma"};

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
        ShowMessage("Error at data location" + FileEndPlace("the name line of a structure"), "Error");
        return false;
    }
    header.title = line.substr(0, kTitleLength);
    TrimBlanks(header.title, true, true);
    header.title_place = LastLinePlace(line);

    // The lines up to the column header line: the cell line, an origin-shift
    // line and further description among them.
    std::vector<AmcLine> above;
    AmcLine header_line;
    bool header_found = false;
    for (AmcLine next; ReadAmcLine(next);) {
        // A word of letters that opens a line and holds a control
        // character may be the "atom" that heads the atoms: no line to
        // pass over.
        const std::size_t start = NextFieldStart(next.text, 0);
        if (start < next.text.size() && std::isalpha(static_cast<unsigned char>(next.text[start]))) {
            const std::string problem =
                TextFieldProblem(next.text.substr(start, FieldEnd(next.text, start) - start), "keyword");
            if (!problem.empty())
                Refuse(next, problem);
        }
        if (next.text.compare(0, 4, "atom") == 0) {
            header_line = next;
            header_found = true;
            break;
        }
        above.push_back(next);
    }

    // The cell line: the first whose first six words are numbers. Where
    // there is none, the line standing where the cell line stands (above
    // the header, or above an origin-shift line there) is refused with the
    // word that is no number.
    std::size_t cell_at = above.size();
    double cell[6];
    for (std::size_t i = 0; i < above.size() && cell_at == above.size(); ++i)
        if (SixNumbers(SplitWords(above[i].text), cell))
            cell_at = i;
    if (cell_at == above.size() && header_found) {
        for (std::size_t back = 1; back <= 2 && back <= above.size(); ++back) {
            const AmcLine& candidate = above[above.size() - back];
            const std::vector<std::string> words = SplitWords(candidate.text);
            if (words.size() < 6)
                continue;
            double value = 0;
            for (std::size_t n = 0; n < 6; ++n)
                if (!FiniteFieldProblem(words[n], "", value).empty())
                    Refuse(candidate, FiniteFieldProblem(words[n], kCellNames[n], value));
        }
    }
    bool shifted = false;
    if (cell_at < above.size()) {
        const AmcLine& cell = above[cell_at];
        const std::vector<std::string> words = SplitWords(cell.text);
        for (std::size_t n = 0; n < 6; ++n) {
            const std::string problem = RealFieldProblem(words[n], kCellNames[n], header.cell[n]);
            if (!problem.empty())
                Refuse(cell, problem);
        }
        header.cell_found = true;
        const long cell_line = ImportLineNumberAt(cell.end);
        header.NoteCellPlace(0, 6, LinePlace(cell.text, cell_line));
        std::string symbol = words.size() >= 7 ? words[6] : std::string();
        if (!symbol.empty() && symbol[0] == '*') {
            shifted = true;
            symbol.erase(0, 1);
        }
        // The symbol is one word: a control character in it (a page break
        // too) is refused as the file gives it, not dropped with the
        // blanks its underscores become.
        RefuseOnProblem(cell.text, cell_line, TextFieldProblem(symbol, "space-group symbol"));
        for (char& c : symbol)
            if (c == '_')
                c = ' ';
        TrimBlanks(symbol, true, true, true);
        header.hm_symbol = symbol;
    }

    double shift[3] = {0, 0, 0};
    if (shifted) {
        // The line after the cell line, whatever it holds.
        const AmcLine* origin = cell_at + 1 < above.size() ? &above[cell_at + 1] : header_found ? &header_line : nullptr;
        if (!origin) {
            ShowMessage("Error reading origin offset line" + FileEndPlace("the origin offset line"), "Error");
            return false;
        }
        std::string problem;
        const int read = ReadFreeNumberFields(origin->text, shift, 3, problem, "origin offset", true);
        if (problem.empty() && read < 3)
            problem = "origin offset " + std::to_string(read + 1) + " is missing";
        if (!problem.empty())
            Refuse(*origin, problem);
    }

    if (!header_found) {
        ShowMessage("Error reading atom format line" +
                        FileEndPlace("the atom format line (the column header that begins with \"atom\")"),
                    "Error");
        return false;
    }
    line = header_line.text;
    const std::vector<AtomColumn> columns = HeaderColumns(line);

    while (ReadAmcLine(line) && !EndsAtomList(line)) {
        ImportAtom atom;
        for (const AtomColumn& column : columns) {
            if (column.name != "atom" && column.name != "x" && column.name != "y" && column.name != "z")
                continue;
            // The first word of the column's range.
            const std::size_t end = std::min(column.end, line.size());
            std::size_t first = column.first;
            while (first < end && IsFieldSeparator(line[first]))
                ++first;
            std::size_t last = first;
            while (last < end && !IsFieldSeparator(line[last]))
                ++last;
            const std::string word = first < end ? line.substr(first, last - first) : std::string();
            if (column.name == "atom") {
                RefuseOnProblem(line, TextFieldProblem(word, "atom"));
                atom.label = word.empty() ? std::string("0.0") : word;
                continue;
            }
            // A coordinate left out is no coordinate of 0, and a number that
            // runs on past its column not the number the column holds.
            if (word.empty())
                RefuseOnProblem(line, column.name + " is missing");
            if (const std::size_t start = NumberRunsPast(line, column.first + 1, end))
                RefuseOnProblem(line, RunsPastProblem(line, start, end, column.name));
            double& coordinate = column.name == "x" ? atom.x : column.name == "y" ? atom.y : atom.z;
            RefuseOnProblem(line, RealFieldProblem(word, column.name, coordinate));
        }
        atom.x += shift[0];
        atom.y += shift[1];
        atom.z += shift[2];
        if (!AddInputAtom(atom, std::string()))
            return false;
    }
    return FinishImport(0, header);
}
