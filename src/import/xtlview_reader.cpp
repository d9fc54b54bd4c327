#include "import/xtlview_reader.h"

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
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kLineLength = 127;
constexpr std::size_t kNameLength = 32;
constexpr std::size_t kTitleLength = 80;
constexpr int kMostOperators = 192;

// The next line without its line end, cut to the line length; an empty
// line at the end of the file.
std::string NextLine()
{
    std::string line;
    if (!ReadTextLine(line, import_file))
        return std::string();
    DropLineEnd(line);
    if (line.size() > kLineLength)
        line.resize(kLineLength);
    return line;
}

bool IsPassedOver(const std::string& line) { return line.compare(0, 2, "  ") == 0 || StartsWithNoCase(line, "STOP"); }

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

struct DataSet {
    long start = 0;   // file position of its first line
    std::string name;
    bool has_body = false;   // a line after its first
};

// The data sets: each opens with a line outside a data set and ends at a
// line that begins with "END".
std::vector<DataSet> FindDataSets()
{
    std::vector<DataSet> sets;
    bool inside = false;
    std::string line;
    for (long start = std::ftell(import_file); ReadTextLine(line, import_file); start = std::ftell(import_file)) {
        DropLineEnd(line);
        if (IsPassedOver(line))
            continue;
        if (inside) {
            sets.back().has_body = true;
            if (StartsWithNoCase(line, "END"))
                inside = false;
            continue;
        }
        if (IsBlankLine(line))
            continue;
        DataSet set;
        set.start = start;
        set.name = line.substr(0, kNameLength);
        sets.push_back(set);
        inside = true;
    }
    // A lone line after the last data set opens none.
    if (!sets.empty() && !sets.back().has_body)
        sets.pop_back();
    return sets;
}

// The values of format that line holds, read strictly: a word that is not
// a number of its kind refuses the import; the count read.
template <class... T>
int Values(const std::string& line, const std::string& format, T&&... targets)
{
    const FieldScan scan = ScanFiniteFields(line, format, std::forward<T>(targets)...);
    RefuseOnProblem(line, scan.problem);
    return scan.count;
}

// Three numbers of a line, missing ones 0; the count read.
int Three(const std::string& line, double v[3])
{
    v[0] = v[1] = v[2] = 0;
    return Values(line, "%f %f %f", &v[0], &v[1], &v[2]);
}

void ReadOperators(ImportHeader& header)
{
    AddSymmetryLine("X,Y,Z;");
    header.acentric = 1;
    const std::string count_line = NextLine();
    int count = -1;
    std::string rest;
    // The count must be a whole number of operators.
    if (Values(count_line, "%d %s", &count, &rest) != 1 || count < 0 || count > kMostOperators) {
        ShowMessage("Error reading number of symmetry operators - line: " + count_line, "Error");
        return;
    }
    for (int n = 0; n < count; ++n) {
        double op[3][4] = {};
        for (auto& row : op)
            Values(NextLine(), "%f %f %f %f", &row[0], &row[1], &row[2], &row[3]);
        bool inversion = true;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                inversion = inversion && op[i][j] == (i == j ? -1 : 0);
        if (inversion) {
            header.acentric = 0;
            continue;
        }
        if (SymmetryMatrixToText(op))
            header.symmetry_found = true;
    }
    // Centring vectors up to a line of three zeros.
    std::vector<std::vector<double>> vectors;
    for (;;) {
        std::string line;
        if (!ReadTextLine(line, import_file))
            break;
        // A line without numbers (the next keyword) ends the list as the
        // line of zeros does.
        double v[3] = {0, 0, 0};
        if (line.find_first_of("0123456789") != std::string::npos)
            Three(line, v);
        if (v[0] == 0 && v[1] == 0 && v[2] == 0)
            break;
        vectors.push_back({v[0], v[1], v[2]});
    }
    struct Centring {
        double v[3];
        const char* letter;
        int code;
    };
    static const Centring kOneVector[] = {{{0.5, 0.5, 0.5}, "I", 6},
                                          {{0, 0.5, 0.5}, "A", 2},
                                          {{0.5, 0, 0.5}, "B", 3},
                                          {{0.5, 0.5, 0}, "C", 4}};
    switch (vectors.size()) {
    case 0: header.lattice_letter = "P", header.lattice_centring = 1; break;
    case 2: header.lattice_letter = "R", header.lattice_centring = 7; break;
    case 3: header.lattice_letter = "F", header.lattice_centring = 5; break;
    case 1:
        for (const Centring& c : kOneVector)
            if (vectors[0][0] == c.v[0] && vectors[0][1] == c.v[1] && vectors[0][2] == c.v[2])
                header.lattice_letter = c.letter, header.lattice_centring = c.code;
        break;
    default: break;
    }
}

// A non-standard setting: an origin shift, or with none an axis
// transposition whose suffix joins the number text.
void ReadSetting(ImportHeader& header, double shift[3])
{
    Three(NextLine(), shift);
    double m[3][3];
    for (auto& row : m)
        Three(NextLine(), row);
    if (shift[0] != 0 || shift[1] != 0 || shift[2] != 0)
        return;
    const std::string suffix = AxisTranspositionSuffix(m);
    if (suffix.empty())
        ShowMessage("Unknown axis transposition - try using symbol", "Error");
    header.number_text += suffix;
}

} // namespace

std::string AxisTranspositionSuffix(const double m[3][3])
{
    static const struct {
        const char* suffix;
        double m[3][3];
    } kTranspositions[] = {
        {":cab", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},  {":bca", {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        {":a-cb", {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}, {":ba-c", {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
        {":-cba", {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
    };
    for (const auto& t : kTranspositions) {
        bool same = true;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                same = same && m[i][j] == t.m[i][j];
        if (same)
            return t.suffix;
    }
    return std::string();
}

std::string XtlviewSymbol(const std::string& line)
{
    std::string upper = line;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t at = upper.find("SPACE GROUP");
    if (at == std::string::npos)
        return "not found";
    std::string symbol;
    for (char c : upper.substr(at + 11))
        if (!std::isspace(static_cast<unsigned char>(c)) && c != ':' && c != '=' && c != '(' && c != ')')
            symbol.push_back(c);
    return symbol;
}

namespace {

// Into [0, 1) after the origin shift.
double Shifted(double v, double shift)
{
    v += shift;
    if (v < 0)
        v += 1;
    if (v >= 1)
        v -= 1;
    return v;
}

bool ReadAtoms(const double shift[3])
{
    const bool shifted = shift[0] != 0 || shift[1] != 0 || shift[2] != 0;
    bool anisotropic = false;
    std::string line;
    while (ReadTextLine(line, import_file)) {
        DropLineEnd(line);
        if (StartsWithNoCase(line, "END"))
            break;
        if (StartsWithNoCase(line, "ANIONS"))
            continue;
        if (StartsWithNoCase(line, "ISO")) {
            anisotropic = false;
            continue;
        }
        if (StartsWithNoCase(line, "ANISOB") || StartsWithNoCase(line, "ANISOU")) {
            anisotropic = true;
            continue;
        }
        ImportAtom atom;
        atom.label = line.substr(0, 6);
        TrimBlanks(atom.label, true, true, true);
        if (atom.label.empty())
            continue;
        const std::string position = NextLine();
        double v[9] = {};
        Values(position, anisotropic ? "%f %f %f %f %f %f %f %f %f" : "%f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4],
               &v[5], &v[6], &v[7], &v[8]);
        atom.x = v[0], atom.y = v[1], atom.z = v[2];
        if (shifted) {
            atom.x = Shifted(atom.x, shift[0]);
            atom.y = Shifted(atom.y, shift[1]);
            atom.z = Shifted(atom.z, shift[2]);
        }
        if (!AddInputAtom(atom))
            return false;
    }
    return true;
}

} // namespace

bool ImportXtlviewFile()
{
    ResetImportModel(0);
    ImportHeader header;
    header.title = "XTLVIEW file";
    if (!AllocInputAtoms(20))
        return false;
    const long begin = std::ftell(import_file);
    const std::vector<DataSet> sets = FindDataSets();
    int stored = 0;
    for (const DataSet& set : sets) {
        if (!AddDataSetName(set.name, stored + 1))
            break;
        ++stored;
    }
    long start = sets.empty() ? begin : sets.front().start;
    if (stored >= 2) {
        const int chosen = ChooseImportDataSet();
        if (chosen < 1 || chosen > stored)
            return false;
        start = sets[static_cast<std::size_t>(chosen - 1)].start;
    }
    std::clearerr(import_file);
    std::fseek(import_file, start, SEEK_SET);

    std::string title = NextLine();
    if (title.size() > kTitleLength)
        title.resize(kTitleLength);
    header.title = title;
    NextLine();
    header.hm_symbol = XtlviewSymbol(NextLine());

    double cell[6] = {};
    int code = 1;
    if (Values(NextLine(), "%f %f %f %f %f %f %d", &cell[0], &cell[1], &cell[2], &cell[3], &cell[4], &cell[5],
               &code) == 7) {
        for (int i = 0; i < 6; ++i)
            header.cell[i] = cell[i];
        header.cell_found = true;
    } else {
        ShowMessage("Error reading cell line", "Error");
        code = 1;
    }
    double shift[3] = {0, 0, 0};
    if (code == 0)
        ReadOperators(header);
    else if (code < 0)
        ReadSetting(header, shift);
    if (!ReadAtoms(shift))
        return false;
    return FinishImport(0, header);
}
