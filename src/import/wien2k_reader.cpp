#include "import/wien2k_reader.h"

#include "base/file_fields.h"
#include "base/physical_constants.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "symmetry/state.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTitleLength = 69;
constexpr std::size_t kSymbolLength = 24;
constexpr std::size_t kLastGroupColumn = 80;
constexpr std::size_t kNameLength = 6;
constexpr int kRhombohedral = 7;

// Record numbers, as the failure message names them.
constexpr double kTitleRecord = 1, kLatticeRecord = 2, kModeRecord = 3, kCellRecord = 4, kAtomRecord = 5,
                 kMultiplicityRecord = 5.1, kSymmetryRecord = 6;

struct Position {
    double x, y, z;
};

// One inequivalent atom: its name, atomic number and every position the
// file lists for it.
struct Site {
    std::string label;
    int type_number = 0;
    std::vector<Position> positions;
};

// The number in columns first to last of the line read last, 0 when they
// are blank; columns that hold something else refuse the import, and so
// does a number no data file holds where the model keeps it (kept).
double Field(const std::string& line, std::size_t first, std::size_t last, const std::string& name,
             bool kept = false)
{
    double value = 0.0;
    RefuseOnProblem(line, ImportColumnsRealProblem(LineColumns(line, first, last), name, value, kept));
    return value;
}

// The same for a whole number.
int IntegerField(const std::string& line, std::size_t first, std::size_t last, const std::string& name)
{
    int value = 0;
    RefuseOnProblem(line, ImportColumnsIntegerProblem(LineColumns(line, first, last), name, value));
    return value;
}

Position PositionOf(const std::string& line)
{
    // A number that runs on past its columns is not the number they hold.
    static const struct {
        std::size_t first, last;
        const char* name;
    } fields[] = {{13, 22, "X"}, {26, 35, "Y"}, {39, 48, "Z"}};
    for (const auto& f : fields)
        if (const std::size_t start = NumberRunsPast(line, f.first, f.last))
            RefuseOnProblem(line, RunsPastProblem(line, start, f.last, f.name));
    return {Field(line, 13, 22, "X", true), Field(line, 26, 35, "Y", true), Field(line, 39, 48, "Z", true)};
}

// The centring code of columns 1 to 3: a letter with blanks beside it, or
// one of the side-centred codes.
int LatticeCode(const std::string& line)
{
    const std::string code = LineColumns(line, 1, 3);
    if (code == "CYZ")
        return 2;
    if (code == "CXZ")
        return 3;
    if (code == "CXY")
        return 4;
    std::string letter = code;
    TrimBlanks(letter, false, false, true);
    if (letter.size() != 1 || code.find_first_not_of(' ' + letter) != std::string::npos)
        return 1;
    switch (letter[0]) {
    case 'F': return 5;
    case 'B': return 6;
    case 'R': return kRhombohedral;
    default: return 1;
    }
}

// A rotation entry of a symmetry row: "-1", " 1" or zero.
double RotationEntry(const std::string& field) { return field == "-1" ? -1.0 : field == " 1" ? 1.0 : 0.0; }

class Wien2kReader {
public:
    explicit Wien2kReader(ImportHeader& header) : header_(header) {}

    // False after the message on a missing record, or when the model could
    // not take an atom.
    bool Read()
    {
        std::string line;
        if (!ReadTextLine(line, import_file))
            return Missing(kTitleRecord, FileEndPlace(FormatString("record %g", kTitleRecord)));
        header_.title = Content(line).substr(0, kTitleLength);
        header_.title_place = LastLinePlace(line);
        if (!Record(kLatticeRecord, line))
            return false;
        Lattice(line);
        if (!Record(kModeRecord, line) || !Record(kCellRecord, line) || !Cell(line))
            return false;
        for (int n = 0; n < atom_count_; ++n)
            if (!Atom())
                return false;
        if (!Record(kSymmetryRecord, line))
            return false;
        const int operations = IntegerField(line, 1, 4, "number of symmetry operations");
        for (int n = 0; n < operations; ++n)
            if (!Operation())
                return false;
        return AddAtoms();
    }

    // Operators without a named group are the group, whichever symmetry
    // source the user chose.
    int ForceOperators() const { return header_.symmetry_found && !GroupNamed() ? 1 : 0; }

private:
    static std::string Content(const std::string& line) { return line.substr(0, line.find_first_of("\r\n")); }

    // "Error reading file - line: %g" with the record and place; false.
    static bool Missing(double record, const std::string& place)
    {
        ShowMessage(FormatString("Error reading file - line: %g", record) + place, "Error");
        return false;
    }

    static bool Record(double record, std::string& line)
    {
        if (!ReadNextImportLine(line))
            return Missing(record, FileEndPlace(FormatString("record %g", record)));
        line = Content(line);
        return true;
    }

    bool GroupNamed() const { return !header_.hm_symbol.empty() || (header_.sg_number >= 1 && header_.sg_number <= 230); }

    // Lattice code, atom count, and "number_symbol" from column 31.
    void Lattice(const std::string& line)
    {
        header_.lattice_centring = LatticeCode(line);
        atom_count_ = IntegerField(line, 28, 30, "NONEQUIV.ATOMS");
        std::string number;
        bool seen = false;
        for (std::size_t column = 31; column <= kLastGroupColumn && column <= line.size(); ++column) {
            const char c = line[column - 1];
            if (c == '_' || (seen && c == ' ')) {
                if (!seen)
                    return;
                TrimBlanks(number, true, true);
                header_.number_text = number;
                RefuseOnProblem(line, ImportColumnsIntegerProblem(number, "space-group number", header_.sg_number));
                std::string symbol = line.substr(column, kSymbolLength);
                TrimBlanks(symbol, true, true);
                RefuseOnProblem(line, TextFieldProblem(symbol, "space-group symbol"));
                header_.hm_symbol = symbol;
                return;
            }
            seen = seen || c != ' ';
            number.push_back(c);
        }
    }

    // Six fields of ten columns: a, b, c in bohr and the angles. False when
    // the line does not hold all six (told: the import is refused, as the
    // atoms would be taken without their cell). A value may fill its ten
    // columns and touch the next ("100.000000"), but one wider than its
    // columns is not the number they hold.
    bool Cell(const std::string& line)
    {
        double* cell = header_.cell;
        for (std::size_t i = 0; i < 6; ++i) {
            static const char* const names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
            if (const std::size_t start = NumberOverflows(line, 10 * i + 1, 10 * i + 10))
                RefuseOnProblem(line, RunsPastProblem(line, start, 10 * i + 10, names[i]));
            cell[i] = Field(line, 10 * i + 1, 10 * i + 10, names[i], true);
            if (!(cell[i] > 0.0))
                return Missing(kCellRecord, ImportLinePlace(std::string(names[i]) + " (columns " +
                                                            std::to_string(10 * i + 1) + " to " +
                                                            std::to_string(10 * i + 10) +
                                                            ") is missing or not above 0"));
        }
        if (header_.lattice_centring == kRhombohedral) {
            // Hexagonal a and c to the rhombohedral cell.
            const double a = cell[0];
            const double c = cell[2];
            cell[0] = cell[1] = cell[2] = std::sqrt(3.0 * a * a + c * c) / 3.0;
            cell[3] = cell[4] = cell[5] = 2.0 * std::asin(3.0 / (2.0 * std::sqrt(c * c / (a * a) + 3.0))) * 180.0 / M_PI;
        }
        for (int i = 0; i < 3; ++i)
            cell[i] *= kBohrRadius;
        header_.cell_found = true;
        header_.NoteCellPlace(0, 6, LastLinePlace(line));
        return true;
    }

    bool Atom()
    {
        std::string line;
        if (!Record(kAtomRecord, line))
            return false;
        // A record name that holds a control character is no other record.
        RefuseOnProblem(line, TextFieldProblem(LineColumns(line, 1, 4), "record name"));
        if (line.compare(0, 4, "ATOM") != 0)
            ShowMessage("ATOM line not found", "Message");
        Site site;
        site.positions.push_back(PositionOf(line));
        if (!Record(kMultiplicityRecord, line))
            return false;
        const int multiplicity = IntegerField(line, 16, 21, "MULT");
        for (int k = 1; k < multiplicity; ++k) {
            if (!Record(kMultiplicityRecord, line))
                return false;
            site.positions.push_back(PositionOf(line));
        }
        if (!Record(kMultiplicityRecord, line))
            return false;
        site.label = LineColumns(line, 1, kNameLength);
        RefuseOnProblem(line, TextFieldProblem(site.label, "atom name"));
        TrimBlanks(site.label, false, false, true);
        const double z = Field(line, 56, 65, "Z");
        if (std::fabs(z) < 1000.0)
            site.type_number = static_cast<int>(std::lround(z));
        for (int k = 0; k < 3; ++k)
            if (!Record(kAtomRecord, line))
                return false;
        sites_.push_back(std::move(site));
        return true;
    }

    // Three rows, "-1" or " 1" in columns 1-2, 3-4 and 5-6 for x, y and z,
    // the translation from column 7; then a line with the operation's
    // number.
    bool Operation()
    {
        double op[3][4];
        std::string line, first_row;
        long first_end = 0;
        for (auto& row : op) {
            if (!Record(kSymmetryRecord, line))
                return false;
            if (first_row.empty()) {
                first_row = line;
                first_end = ImportLineEnd();
            }
            // A control character in a rotation entry or the sign is no
            // zero: refused at its own row.
            for (std::size_t k = 0; k < 3; ++k) {
                const std::string entry = LineColumns(line, 2 * k + 1, 2 * k + 2);
                RefuseOnProblem(line, TextFieldProblem(entry, "rotation entry " + std::to_string(k + 1)));
                row[k] = RotationEntry(entry);
            }
            RefuseOnProblem(line, TextFieldProblem(LineColumns(line, 7, 7), "translation sign"));
            const double t = Field(line, 8, line.size(), "translation");
            row[3] = LineColumn(line, 7) == '-' ? -t : t;
        }
        // An operator the model cannot take refuses the file at its first
        // row.
        const std::string problem = SymmetryMatrixProblem(op);
        if (!problem.empty())
            RefuseOnProblem(first_row, ImportLineNumberAt(first_end), problem);
        if (!Record(kSymmetryRecord, line))
            return false;
        // An operation there is no room for would be left out: the import
        // is refused at it.
        if (ImportedOperators().size() >= static_cast<std::size_t>(kMaxSymops)) {
            ShowMessage(FormatString("More than %d symmetry lines", kMaxSymops) +
                            ImportLinePlace(FormatString("operation %d is one more than the model holds",
                                                         kMaxSymops + 1)),
                        "Error");
            return false;
        }
        if (SymmetryMatrixToText(op)) {
            header_.symmetry_found = true;
        }
        return true;
    }

    // A file that names no group and lists no operations describes the
    // structure by every position it lists, without symmetry.
    bool AddAtoms()
    {
        const bool every_position = !header_.symmetry_found && !GroupNamed();
        if (every_position && AddSymmetryLine("X,Y,Z"))
            header_.symmetry_found = true;
        for (const Site& site : sites_) {
            for (const Position& p : site.positions) {
                ImportAtom atom;
                atom.x = p.x;
                atom.y = p.y;
                atom.z = p.z;
                atom.type_number = site.type_number;
                atom.label = site.label;
                if (!AddInputAtom(atom, site.label))
                    return false;
                if (!every_position)
                    break;
            }
        }
        return true;
    }

    ImportHeader& header_;
    int atom_count_ = 0;
    std::vector<Site> sites_;
};

} // namespace

bool ImportWien2kFile()
{
    ResetImportModel(0);
    ImportHeader header;
    Wien2kReader reader(header);
    if (!reader.Read())
        return false;
    return FinishImport(reader.ForceOperators(), header);
}
