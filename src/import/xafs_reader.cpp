#include "import/xafs_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTitleLength = 75;
constexpr std::size_t kSymbolLength = 39;
constexpr int kInitialAtoms = 20;

// The line begins with name, up to max_blanks blanks and "=" (the name in
// any case, no blank before it; a tab counts as a blank).
bool IsCellLine(const std::string& line, const char* name, std::size_t max_blanks)
{
    if (!StartsWithNoCase(line, name))
        return false;
    std::size_t at = std::strlen(name);
    std::size_t blanks = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t') && blanks <= max_blanks) {
        ++at;
        ++blanks;
    }
    return blanks <= max_blanks && at < line.size() && line[at] == '=';
}

// The words of a cell line: separated by blanks, "=", tabs and line ends.
std::vector<std::string> CellWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line + " ") {
        if (c == ' ' || c == '=' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    return words;
}

bool SameWord(const std::string& word, const char* name)
{
    return word.size() == std::strlen(name) && StartsWithNoCase(word, name);
}

bool IsCellName(const std::string& word)
{
    for (const char* name : {"a", "b", "c", "alpha", "beta", "gamma"})
        if (SameWord(word, name))
            return true;
    return false;
}

class XafsReader {
public:
    explicit XafsReader(ImportHeader& header) : header_(header) {}

    // False when the file ends before its atom list (told) or the model
    // could not take an atom.
    bool Read()
    {
        std::string line;
        for (;;) {
            if (!NextLine(line)) {
                ShowMessage("End of file or read error" +
                                FileEndPlace("the atom list (a line that begins with \"atom\")"),
                            "Error");
                return false;
            }
            if (StartsWithNoCase(line, "atom")) {
                Settle();
                return AtomList();
            }
            KeywordLine(line);
        }
    }

private:
    static bool NextLine(std::string& line)
    {
        if (!ReadTextLine(line, import_file))
            return false;
        const std::size_t end = line.find_first_of("\r\n");
        if (end != std::string::npos)
            line.erase(end);
        return true;
    }

    void KeywordLine(const std::string& line)
    {
        if (StartsWithNoCase(line, "#"))
            return;
        // A keyword that holds a control character names nothing the
        // reader knows: it would be passed over with what it sets.
        const std::size_t start = NextFieldStart(line, 0);
        RefuseOnProblem(line, TextFieldProblem(line.substr(start, FieldEnd(line, start) - start), "keyword"));
        if (StartsWithNoCase(line, "title")) {
            if (!title_read_) {
                const std::string text = line.size() > 5 ? line.substr(5) : std::string();
                header_.title = text.substr(0, text.find('!')).substr(0, kTitleLength);
                header_.title_place = LastLinePlace(line);
                title_read_ = true;
            }
        } else if (StartsWithNoCase(line, "space")) {
            Symbol(line);
        } else if (IsCellLine(line, "a", 5)) {
            Cell(line, {"a", "b", "c"}, true);
        } else if (IsCellLine(line, "b", 5)) {
            Cell(line, {"b"}, false);
        } else if (IsCellLine(line, "c", 5)) {
            Cell(line, {"c"}, false);
        } else if (IsCellLine(line, "alpha", 4)) {
            Cell(line, {"alpha", "beta", "gamma"}, true);
        } else if (IsCellLine(line, "beta", 4)) {
            Cell(line, {"beta"}, false);
        } else if (IsCellLine(line, "gamma", 4)) {
            Cell(line, {"gamma"}, false);
        }
    }

    void Symbol(const std::string& line)
    {
        std::string symbol = line.size() > 5 ? line.substr(5) : std::string();
        for (char& c : symbol)
            if (c == '=')
                c = ' ';
        TrimBlanks(symbol, true, true);
        symbol = symbol.substr(0, kSymbolLength);
        RefuseOnProblem(line, TextFieldProblem(symbol, "space-group symbol"));
        header_.hm_symbol = symbol;
        rhombohedral_symbol_ = !symbol.empty() && (symbol[0] == 'R' || symbol[0] == 'r');
        gamma_given_ = false;
        if (rhombohedral_symbol_)
            return;
        const std::size_t first = symbol.find_first_not_of(" \t-", 1);
        if (first != std::string::npos && (symbol[first] == '3' || symbol[first] == '6')) {
            header_.cell[5] = 120.0;
            header_.cell_places[5] = ValuePlace();
        }
    }

    // The cell values the names set: each name (every one, or only the
    // first word of the first name) with the number after it; a word there
    // that is not a number refuses the import.
    void Cell(const std::string& line, std::initializer_list<const char*> names, bool every)
    {
        const std::vector<std::string> words = CellWords(line);
        for (std::size_t i = 0; i < words.size(); ++i) {
            int which = -1;
            int n = 0;
            for (const char* name : names) {
                if (SameWord(words[i], name))
                    which = n;
                ++n;
            }
            if (which < 0) {
                // A word after no cell name is a name itself ("c<NUL>").
                if (i == 0 || !IsCellName(words[i - 1]))
                    RefuseOnProblem(line, TextFieldProblem(words[i], "keyword"));
                continue;
            }
            const char* name = *(names.begin() + which);
            // A cell value the model keeps: a number a data file holds.
            double value = 0;
            if (i + 1 < words.size()) {
                RefuseOnProblem(line, RealFieldProblem(words[i + 1], name, value));
                Set(name, value, LastLinePlace(line));
            }
            if (!every)
                return;
        }
    }

    // The values name sets, each noted at place.
    void Set(const std::string& name, double value, const ValuePlace& place)
    {
        double* cell = header_.cell;
        int first = 5, last = 5;
        if (name == "a") {
            first = 0, last = 2;
        } else if (name == "b") {
            first = 1, last = 2;
        } else if (name == "c") {
            first = last = 2;
            c_given_ = true;
        } else if (name == "alpha") {
            // On rhombohedral axes alpha is every angle; which axes the file
            // gives is settled from its edges once the cell is read.
            first = last = 3;
            alpha_given_ = true;
            beta_after_alpha_ = gamma_after_alpha_ = false;
        } else if (name == "beta") {
            first = last = 4;
            beta_after_alpha_ = true;
        } else {
            gamma_given_ = gamma_after_alpha_ = true;
        }
        for (int k = first; k <= last; ++k)
            cell[k] = value;
        header_.NoteCellPlace(first, last - first + 1, place);
    }

    // A rhombohedral group is on the axes the file gives: one edge (a alone,
    // or c equal to a) or an oblique alpha is the rhombohedral cell, whose
    // alpha is every angle the file does not give after it; a and a
    // different c are hexagonal axes, whose angles stand as given (gamma 120
    // unless given), an alpha of 90 degrees among them.
    void Settle()
    {
        if (!rhombohedral_symbol_)
            return;
        double* cell = header_.cell;
        if (!c_given_ || cell[2] == cell[0] || (alpha_given_ && cell[3] != 90.0)) {
            if (header_.hm_symbol.size() + 2 <= kSymbolLength)
                header_.hm_symbol += ":R";
            // Also when alpha came before the symbol.
            if (!beta_after_alpha_) {
                cell[4] = cell[3];
                header_.NoteCellPlace(4, 1, header_.cell_places[3]);
            }
            if (!gamma_after_alpha_) {
                cell[5] = cell[3];
                header_.NoteCellPlace(5, 1, header_.cell_places[3]);
            }
        } else if (!gamma_given_) {
            cell[5] = 120.0;
            header_.cell_places[5] = ValuePlace();
        }
    }

    // The atoms, up to a line of dashes: each line with an element, three
    // coordinates and a tag; a blank line adds nothing, and a line cut short
    // refuses the import (its atom is not left out in silence).
    bool AtomList()
    {
        std::string line;
        while (NextLine(line)) {
            if (line.compare(0, 5, "-----") == 0)
                break;
            const std::size_t first = line.find_first_not_of(" \t");
            // (A NUL is no comment mark: strchr finds the terminator.)
            if (first != std::string::npos && line[first] != '\0' && std::strchr("!#%", line[first]))
                continue;   // a comment, often the heading of the columns
            std::string element, tag, rest;
            ImportAtom atom;
            const FieldScan scan =
                ScanFields(line, "%s %f %f %f %s %s", &element, &atom.x, &atom.y, &atom.z, &tag, &rest);
            RefuseOnProblem(line, scan.problem);
            if (scan.count < 1)
                continue;
            if (scan.count < 5)
                RefuseOnProblem(line, "field " + std::to_string(scan.count + 1) + " is missing");
            TrimBlanks(tag, false, false, true);
            atom.label = tag;
            if (!AddInputAtom(atom, element))
                return false;
        }
        return true;
    }

    ImportHeader& header_;
    bool title_read_ = false;
    bool rhombohedral_symbol_ = false;
    bool c_given_ = false;
    bool alpha_given_ = false;
    bool gamma_given_ = false;   // by a gamma line after the space line
    bool beta_after_alpha_ = false;    // beta and gamma given after the last alpha
    bool gamma_after_alpha_ = false;
};

} // namespace

bool ImportXafsInpFile()
{
    ResetImportModel(0);
    if (!AllocInputAtoms(kInitialAtoms))
        return false;
    ImportHeader header;
    header.number_text = "0";
    header.acentric = 0;
    header.unique_axis = 1;
    const double unit_cell[6] = {1, 1, 1, 90, 90, 90};
    for (int i = 0; i < 6; ++i)
        header.cell[i] = unit_cell[i];
    header.cell_found = true;
    XafsReader reader(header);
    if (!reader.Read())
        return false;
    return FinishImport(0, header);
}
