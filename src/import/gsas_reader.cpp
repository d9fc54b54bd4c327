#include "import/gsas_reader.h"

#include "base/file_fields.h"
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

constexpr std::size_t kPhaseNameLength = 31;
constexpr std::size_t kTitleLength = 66;
constexpr std::size_t kLabelLength = 6;
constexpr int kDefaultAtomCount = 100;
// GSAS writes an atom's fraction in columns 53 to 62 and its label from
// column 63 on, with no blank between them.
constexpr std::size_t kLabelColumn = 63;

// Columns first to last (from 1) of a record; blanks past its end.
std::string Columns(const std::string& record, std::size_t first, std::size_t last)
{
    std::string out;
    for (std::size_t n = first; n <= last; ++n)
        out.push_back(n <= record.size() ? record[n - 1] : ' ');
    return out;
}

// The text from column first (from 1), at most length characters.
std::string From(const std::string& record, std::size_t first, std::size_t length = std::string::npos)
{
    return record.size() >= first ? record.substr(first - 1, length) : std::string();
}

// Where word n (from 0) of text begins, words separated as the field
// scanner separates them (a form feed inside a word is part of it); npos
// when text has fewer words.
std::size_t WordStart(const std::string& text, int n)
{
    std::size_t at = 0;
    for (int k = 0;; ++k) {
        at = NextFieldStart(text, at);
        if (at >= text.size())
            return std::string::npos;
        if (k == n)
            return at;
        at = FieldEnd(text, at);
    }
}

// The word of text that begins at start.
std::string WordAt(const std::string& text, std::size_t start)
{
    return text.substr(start, FieldEnd(text, start) - start);
}

// The problem of a record that holds a tab in its fixed columns first to
// last, where what stands: the columns after the tab are not those the
// record was written in.
std::string TabInColumnsProblem(const std::string& record, std::size_t first, std::size_t last, const char* what)
{
    const std::size_t tab = record.find('\t', first - 1);
    if (tab == std::string::npos || tab >= last)
        return std::string();
    return "column " + std::to_string(tab + 1) + " holds a tab, among the fixed columns " + std::to_string(first) +
           " to " + std::to_string(last) + " of " + what;
}

bool SameNoCase(const std::string& a, const char* b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (b[i] == '\0' || std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i]))
            return false;
    return b[a.size()] == '\0';
}

// First pass: the phases, by their PNAM records; the phase characters in
// data-set order.
std::string CollectPhases()
{
    std::string phases;
    std::string line;
    while (ReadBareImportLine(line)) {
        if (IsBlankLine(line))
            continue;
        // Every record is known by its fixed columns.
        RefuseOnProblem(line, TabInColumnsProblem(line, 1, 12, "the record's name"));
        if (!SameNoCase(Columns(line, 9, 12), "PNAM"))
            continue;
        std::string name = From(line, 15, kPhaseNameLength);
        TrimBlanks(name, true, true);
        if (!AddDataSetName(name, static_cast<int>(phases.size()) + 1))
            break;
        phases.push_back(Columns(line, 4, 4)[0]);
    }
    return phases;
}

} // namespace

bool ImportGsasFile()
{
    ResetImportModel(0);
    const std::string phases = CollectPhases();
    std::string prefix;
    if (phases.size() >= 2) {
        const int chosen = ChooseImportDataSet();
        if (chosen < 1 || chosen > static_cast<int>(phases.size()))
            return false;
        prefix = std::string("CRS") + phases[static_cast<std::size_t>(chosen) - 1];
    }
    std::rewind(import_file);

    ImportHeader header;
    bool edges = false;
    bool angles = false;
    bool pending = false;
    ImportAtom atom;
    std::string type_text;
    std::string line;
    while (ReadBareImportLine(line)) {
        // A record is known by its name: one that holds a control character
        // ("CRS1  A<NUL>  1A") names no record to pass over.
        RefuseOnProblem(line, TextFieldProblem(Columns(line, 1, 12), "record name"));
        if (!prefix.empty() && !SameNoCase(Columns(line, 1, 4), prefix.c_str()))
            continue;
        const std::string values = From(line, 13);
        if (SameNoCase(Columns(line, 9, 12), "PNAM")) {
            header.title = From(line, 13, kTitleLength);
            TrimBlanks(header.title, true, true);
            header.title_place = LastLinePlace(line);
        } else if (SameNoCase(Columns(line, 8, 12), "NATOM")) {
            double count = kDefaultAtomCount;
            std::string problem;
            if (ReadFreeNumberFields(values, &count, 1, problem, "NATOM number") < 1)
                count = kDefaultAtomCount;
            if (!problem.empty())
                return RefuseImportLine(line, problem);
            // The count makes room for the atoms: one no import can hold is
            // refused at its place, not as a failed allocation.
            if (count < 0 || RoomForAtoms(count) < 0)
                return RefuseImportLine(line, "NATOM number 1 " + QuotedWord(SplitWords(values).front()) +
                                                  " is below 0 or more than an import holds");
            if (!AllocInputAtoms(RoomForAtoms(count)))
                return false;
        } else if (SameNoCase(Columns(line, 7, 12), "ABC   ") || SameNoCase(Columns(line, 7, 12), "ANGLES")) {
            // The numbers, up to the refinement flag that follows them.
            std::string numbers = values;
            for (std::size_t at = 0; at < values.size(); ++at) {
                const bool starts = at == 0 || values[at - 1] == ' ' || values[at - 1] == '\t';
                const bool flag = values[at] == 'Y' || values[at] == 'y' || values[at] == 'N' || values[at] == 'n';
                if (starts && flag && (at + 1 == values.size() || values[at + 1] == ' ' || values[at + 1] == '\t')) {
                    numbers = values.substr(0, at);
                    break;
                }
            }
            double v[3];
            std::string problem;
            const bool edge_record = SameNoCase(Columns(line, 7, 12), "ABC   ");
            const int read =
                ReadFreeNumberFields(numbers, v, 3, problem, edge_record ? "ABC number" : "ANGLES number", true);
            if (!problem.empty())
                return RefuseImportLine(line, problem);
            // A record cut short would leave the cell unset in silence.
            if (read < 3)
                return RefuseImportLine(line, (edge_record ? "ABC number " : "ANGLES number ") +
                                                  std::to_string(read + 1) + " is missing");
            const int first = edge_record ? 0 : 3;
            for (int i = 0; i < 3; ++i)
                header.cell[first + i] = v[i];
            header.NoteCellPlace(first, 3, LastLinePlace(line));
            (first == 0 ? edges : angles) = true;
        } else if (SameNoCase(Columns(line, 7, 8), "AT") && SameNoCase(Columns(line, 12, 12), "A")) {
            if (pending && !AddInputAtom(atom, type_text))
                return false;
            pending = false;
            std::string type;
            std::string label;
            double x = 0, y = 0, z = 0, fraction = 0;
            // The coordinates are numbers; the occupancy may run into the
            // label.
            std::string rest;
            const FieldScan scan = ScanFields(values, "%s %f %f %f %s", &type, &x, &y, &z, &rest);
            if (!scan.problem.empty())
                return RefuseImportLine(line, "atom record " + scan.problem);
            const std::string type_problem = TextFieldProblem(type, "atom record field 1");
            if (!type_problem.empty())
                return RefuseImportLine(line, type_problem);
            // A record cut short is refused, never left out in silence.
            if (scan.count < 5)
                return RefuseImportLine(line, "atom record field " + std::to_string(scan.count + 1) + " is missing");
            // The occupancy is a word of its own, and the label the next
            // one; or, as GSAS writes them, the occupancy ends in the column
            // before the label's and the label follows without a blank.
            const std::size_t start = WordStart(values, 4);
            const std::size_t column = start + 13;   // values begin in column 13
            std::string occupancy = rest;
            if (IsOneNumber(rest)) {
                const std::size_t next = WordStart(values, 5);
                if (next != std::string::npos)
                    label = WordAt(values, next);
            } else if (column < kLabelColumn && column + rest.size() > kLabelColumn) {
                occupancy = rest.substr(0, kLabelColumn - column);
                label = rest.substr(kLabelColumn - column);
            }
            std::string problem = ImportRealProblem(occupancy, "atom record occupancy", fraction, true);
            // Told of the word as it stands.
            if (!problem.empty())
                problem = ImportRealProblem(rest, "atom record occupancy", fraction, true);
            if (!problem.empty())
                return RefuseImportLine(line, problem);
            if (label.empty())
                return RefuseImportLine(line, "atom record label is missing");
            const std::string label_problem = TextFieldProblem(label, "atom record label");
            if (!label_problem.empty())
                return RefuseImportLine(line, label_problem);
            atom = ImportAtom();
            atom.x = x;
            atom.y = y;
            atom.z = z;
            label = label.substr(0, kLabelLength);
            TrimBlanks(label, true, true, true);
            atom.label = label;
            type_text = type;
            pending = true;
        } else if (SameNoCase(Columns(line, 7, 8), "SG")) {
            std::string symbol = Columns(line, 13, 26);
            TrimBlanks(symbol, true, true);
            std::string problem = TabInColumnsProblem(line, 13, 26, "the space-group symbol");
            if (problem.empty())
                problem = TextFieldProblem(symbol, "space-group symbol");
            if (!problem.empty())
                return RefuseImportLine(line, problem);
            header.hm_symbol = symbol;
        }
    }
    if (pending && !AddInputAtom(atom, type_text))
        return false;
    CloseImportFile();
    // Edges without angles (or angles alone) are no cell.
    header.cell_found = edges && angles;
    return FinishImport(0, header);
}
