#include "import/xtlview_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_asker.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cctype>
#include <cmath>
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

// The next line, which the reader needs: a file that ends before it is
// refused, naming what it lacks. The line is whole: a number is never cut
// into two.
std::string Required(const std::string& what)
{
    std::string line;
    if (!ReadTextLine(line, import_file))
        RefuseFileEnd(what);
    DropLineEnd(line);
    return line;
}

bool IsPassedOver(const std::string& line) { return line.compare(0, 2, "  ") == 0 || StartsWithNoCase(line, "STOP"); }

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

// Refuses line when fewer than `needed` values of scan were read: a record
// cut short is refused as a word that is no number is.
void RefuseShortScan(const std::string& line, const FieldScan& scan, int needed)
{
    RefuseOnProblem(line, scan.problem);
    if (scan.count < needed)
        RefuseOnProblem(line, "field " + std::to_string(scan.count + 1) + " is missing");
}

// Every value of format from line.
template <class... T>
void AllValues(const std::string& line, const std::string& format, T&&... targets)
{
    RefuseShortScan(line, ScanFiniteFields(line, format, std::forward<T>(targets)...),
                    static_cast<int>(sizeof...(T)));
}

// The same for values the model keeps (the cell, positions): none larger
// in size than a data file holds.
template <class... T>
void AllKeptValues(const std::string& line, const std::string& format, T&&... targets)
{
    RefuseShortScan(line, ScanFields(line, format, std::forward<T>(targets)...), static_cast<int>(sizeof...(T)));
}

// The three numbers of a line.
void Three(const std::string& line, double v[3]) { AllValues(line, "%f %f %f", &v[0], &v[1], &v[2]); }

void ReadOperators(ImportHeader& header)
{
    AddSymmetryLine("X,Y,Z;");
    header.acentric = 1;
    const std::string count_line = Required("the number of symmetry operators");
    const long count_number = ImportLineNumber();
    int count = -1;
    std::string rest;
    // The count must be a whole number of operators, alone on its line:
    // the rows it counts are told from the centring vectors by it.
    const int read = Values(count_line, "%d %s", &count, &rest);
    if (read != 1 || count < 0 || count > kMostOperators)
        RefuseOnProblem(count_line, count_number,
                        read == 0   ? std::string("the number of symmetry operators is missing")
                        : read == 2 ? "field 2 \"" + rest + "\" follows the number of symmetry operators"
                                    : "the number of symmetry operators " + std::to_string(count) +
                                          " is outside 0 to " + std::to_string(kMostOperators));
    for (int n = 0; n < count; ++n) {
        double op[3][4] = {};
        std::string rows[3];
        long numbers[3] = {};
        for (int i = 0; i < 3; ++i) {
            rows[i] = Required("row " + std::to_string(i + 1) + " of symmetry operator " + std::to_string(n + 1));
            numbers[i] = ImportLineNumber();
            // The translation may be left out (0); the rotation may not.
            const int read = Values(rows[i], "%f %f %f %f", &op[i][0], &op[i][1], &op[i][2], &op[i][3]);
            if (read < 3)
                RefuseOnProblem(rows[i], numbers[i], "field " + std::to_string(read + 1) + " is missing");
        }
        int row = 0;
        const std::string problem = SymmetryMatrixProblem(op, &row);
        if (!problem.empty())
            RefuseOnProblem(rows[row], numbers[row], problem);
        // The inversion through the origin (or a lattice point) makes the
        // group centrosymmetric; one through another point is an operator
        // of a list that gives every one.
        bool inversion = true;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                inversion = inversion && op[i][j] == (i == j ? -1 : 0);
            inversion = inversion && std::fmod(op[i][3], 1.0) == 0.0;
        }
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
        double v[4] = {0, 0, 0, 0};
        DropLineEnd(line);
        if (line.find_first_of("0123456789") != std::string::npos &&
            Values(line, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]) != 3) {
            // Four numbers are an operator row: more rows than the count.
            Three(line, v);
            RefuseOnProblem(line, "the line holds more than the three numbers of a centring vector: more "
                                  "symmetry operators than the " + std::to_string(count) + " counted");
        }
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
    // The shift moves every position: kept as they are.
    const std::string shift_line = Required("the origin shift");
    AllKeptValues(shift_line, "%f %f %f", &shift[0], &shift[1], &shift[2]);
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        Three(Required("row " + std::to_string(i + 1) + " of the axis matrix"), m[i]);
    if (shift[0] != 0 || shift[1] != 0 || shift[2] != 0)
        return;
    const std::string suffix = AxisTranspositionSuffix(m);
    // Without its suffix the number would name the group in its standard
    // setting, not in the file's.
    if (suffix.empty())
        throw ImportFieldRefused("Unknown axis transposition - try using symbol" +
                                 ImportLinePlace("the axis matrix that ends on this line is no axis transposition the "
                                                 "reader knows"));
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
        RefuseOnProblem(line, TextFieldProblem(atom.label, "label"));
        TrimBlanks(atom.label, true, true, true);
        if (atom.label.empty())
            continue;
        const std::string position = Required("the position of atom " + atom.label);
        // The position is kept by the model, the displacements after it
        // are passed over.
        double v[9] = {};
        AllKeptValues(position, "%f %f %f", &v[0], &v[1], &v[2]);
        if (anisotropic)
            AllValues(position, "%f %f %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                      &v[8]);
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
    header.title_place = LastLinePlace(title);
    NextLine();
    const std::string symbol_line = NextLine();
    RefuseOnProblem(symbol_line, ControlCharacterProblem(symbol_line));
    header.hm_symbol = XtlviewSymbol(symbol_line);

    // The cell and the symmetry code, all seven: without its code the
    // lines that follow would be read as what they are not.
    double cell[6] = {};
    int code = 1;
    const std::string cell_line = Required("the cell line");
    AllKeptValues(cell_line, "%f %f %f %f %f %f %d", &cell[0], &cell[1], &cell[2], &cell[3], &cell[4], &cell[5],
                  &code);
    for (int i = 0; i < 6; ++i)
        header.cell[i] = cell[i];
    header.cell_found = true;
    header.NoteCellPlace(0, 6, LastLinePlace(cell_line));
    double shift[3] = {0, 0, 0};
    if (code == 0)
        ReadOperators(header);
    else if (code < 0)
        ReadSetting(header, shift);
    if (!ReadAtoms(shift))
        return false;
    return FinishImport(0, header);
}
