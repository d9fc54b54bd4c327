#include "import/pdb_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "model/elements.h"
#include "run/generated_atoms.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool IsRecord(const std::string& record, const char* name)
{
    for (std::size_t i = 0; name[i] != '\0'; ++i)
        if (std::toupper(static_cast<unsigned char>(LineColumn(record, i + 1))) != name[i])
            return false;
    return true;
}

// The two characters as the element table holds a symbol (upper case, a
// one-letter symbol right-aligned), when they are an element of the table.
bool KnownElement(const std::string& two, std::string& symbol)
{
    std::string s = two;
    TrimBlanks(s, true, true);
    if (s.empty() || s.size() > 2)
        return false;
    for (char& c : s) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (s.size() == 1)
        s.insert(s.begin(), ' ');
    for (int i = 1; i <= element_count && i <= kElementCapacity; ++i) {
        if (element_symbols[i] == s) {
            symbol = s;
            return true;
        }
    }
    return false;
}

// The SCALE records: the matrix S by rows and its translation t, and the
// precision of each element of S (half a unit of its last decimal).
struct Scale {
    double s[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double half_unit[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double t[3] = {0, 0, 0};
    bool read[3] = {false, false, false};
};

// The cell of a CRYST1 record from its fixed columns: a, b, c in Angstrom,
// alpha, beta, gamma in degrees. False when a value is missing or no cell;
// a field that is not a number refuses the import.
bool Cryst1Cell(const std::string& record, double cell[6])
{
    static const std::size_t columns[6][2] = {{7, 15}, {16, 24}, {25, 33}, {34, 40}, {41, 47}, {48, 54}};
    static const char* const names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
    bool found = true;
    for (int i = 0; i < 6; ++i) {
        if (const std::size_t start = NumberRunsPast(record, columns[i][0], columns[i][1]))
            RefuseOnProblem(record, RunsPastProblem(record, start, columns[i][1], names[i]));
        RefuseOnProblem(record, ImportColumnsRealProblem(LineColumns(record, columns[i][0], columns[i][1]), names[i],
                                                         cell[i], true));
        if (cell[i] <= 0.0 || (i >= 3 && cell[i] >= 180.0))
            found = false;
    }
    return found;
}

// The coordinates of an atom record, three numbers in columns 31 to 54;
// what is wrong with them, or empty.
std::string CoordinatesProblem(const std::string& record, double xyz[3])
{
    std::string problem;
    const int read = ReadFreeNumberFields(LineColumns(record, 31, 54), xyz, 3, problem, "coordinate", true);
    if (const std::size_t start = NumberRunsPast(record, 31, 54)) {
        std::string before;
        double ignored[3];
        const int k = ReadFreeNumberFields(LineColumns(record, 31, start - 1), ignored, 3, before);
        return RunsPastProblem(record, start, 54, "coordinate " + std::to_string(k + 1));
    }
    if (!problem.empty())
        return problem;
    if (read < 3)
        return "coordinate " + std::to_string(read + 1) + " is missing";
    return std::string();
}

// Half a unit of the last decimal written of each of the first count
// numbers of text: how far the number may lie from the value it rounds.
void HalfLastDecimal(const std::string& text, double* half, int count)
{
    const std::vector<std::string> words = SplitWords(text);
    for (int i = 0; i < count; ++i) {
        int decimals = 0;
        if (static_cast<std::size_t>(i) < words.size()) {
            const std::string& w = words[static_cast<std::size_t>(i)];
            const std::size_t point = w.find('.');
            if (point != std::string::npos)
                while (point + 1 + static_cast<std::size_t>(decimals) < w.size() &&
                       std::isdigit(static_cast<unsigned char>(w[point + 1 + static_cast<std::size_t>(decimals)])))
                    ++decimals;
        }
        half[i] = 0.5 * std::pow(10.0, -decimals);
    }
}

// An orthonormal frame from two vectors: the first along u, the second in
// the plane of u and v, the third their cross product.
void Frame(const double u[3], const double v[3], double e[3][3])
{
    const double nu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (int i = 0; i < 3; ++i)
        e[0][i] = u[i] / nu;
    const double along = v[0] * e[0][0] + v[1] * e[0][1] + v[2] * e[0][2];
    double w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = v[i] - along * e[0][i];
    const double nw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    for (int i = 0; i < 3; ++i)
        e[1][i] = w[i] / nw;
    e[2][0] = e[0][1] * e[1][2] - e[0][2] * e[1][1];
    e[2][1] = e[0][2] * e[1][0] - e[0][0] * e[1][2];
    e[2][2] = e[0][0] * e[1][1] - e[0][1] * e[1][0];
}

// SCALE records hold the fractionalisation matrix to a few decimals, so an
// exactly hexagonal cell comes back from them with a != b and gamma off
// 120 degrees. When the CRYST1 cell, turned to the orientation of the SCALE
// matrix, gives that matrix to within its decimals, the file means the
// CRYST1 cell: matrix becomes its exact fractionalisation matrix. False
// (matrix unchanged) when the two disagree.
bool TakeCryst1Cell(const double cell[6], const Scale& scale, double matrix[3][3])
{
    double file[3][3];   // columns: the file's cell vectors
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            file[i][k] = scale.s[i][k];
    if (!InvertCellMatrix(file))
        return false;
    double lattice[3][3];   // rows: the CRYST1 cell vectors in a standard orientation
    const double to_rad = std::acos(-1.0) / 180.0;
    CellLatticeMatrix(cell[0], cell[1], cell[2], cell[3] * to_rad, cell[4] * to_rad, cell[5] * to_rad, lattice);
    const double file_a[3] = {file[0][0], file[1][0], file[2][0]};
    const double file_b[3] = {file[0][1], file[1][1], file[2][1]};
    double to[3][3], from[3][3];
    Frame(file_a, file_b, to);
    Frame(lattice[0], lattice[1], from);
    // The turned vectors as columns: sum over k of to_k (from_k . vector).
    double turned[3][3];
    for (int m = 0; m < 3; ++m) {
        for (int i = 0; i < 3; ++i) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += to[k][i] *
                       (from[k][0] * lattice[m][0] + from[k][1] * lattice[m][1] + from[k][2] * lattice[m][2]);
            turned[i][m] = sum;
        }
    }
    if (!InvertCellMatrix(turned))
        return false;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(turned[i][k] - scale.s[i][k]) <= scale.half_unit[i][k] * (1.0 + 1e-9)))
                return false;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            matrix[i][k] = turned[i][k];
    return true;
}

} // namespace

std::string PdbElementLabel(const std::string& record)
{
    std::string symbol;
    if (KnownElement(LineColumns(record, 77, 78), symbol))
        return symbol;
    if (LineColumn(record, 14) == 'H' && LineColumn(record, 13) != 'R' && LineColumn(record, 13) != 'T')
        return "H";
    if (LineColumn(record, 13) == ' ')
        return std::string(1, LineColumn(record, 14));
    if (LineColumns(record, 18, 20) == "NAD")
        return LineColumns(record, 14, 16);
    return LineColumns(record, 13, 16);
}

bool ImportPdbFile()
{
    ResetImportModel(0);
    const bool table = LoadElementTable();
    if (!table) {
        if (AskQuestion("Error in file ELEMENTS - standard defaults will be used", "", wxOK | wxCANCEL) == wxCANCEL)
            return false;
        AcceptShownErrors();
    }
    if (!AllocInputAtoms(200))
        return false;

    ImportHeader header;
    Scale scale;
    double cryst1_cell[6] = {0, 0, 0, 0, 0, 0};
    bool cryst1_found = false;
    ValuePlace cryst1_place;
    char accepted = ' ';   // the alternate location taken, once one was met
    std::string record;
    while (ReadTextLine(record, import_file)) {
        if (!record.empty() && record.back() == '\n')
            record.pop_back();
        if (IsRecord(record, "HEADER")) {
            header.title = LineColumns(record, 63, 66) + " " + LineColumns(record, 11, 63);
            TrimBlanks(header.title, false, true);
            header.title_place = LastLinePlace(record);
        } else if (IsRecord(record, "CRYST1")) {
            header.hm_symbol = LineColumns(record, 56, 66);
            TrimBlanks(header.hm_symbol, true, true);
            RefuseOnProblem(record, TextFieldProblem(header.hm_symbol, "space-group symbol"));
            cryst1_found = Cryst1Cell(record, cryst1_cell);
            cryst1_place = LastLinePlace(record);
        } else if (IsRecord(record, "SCALE1") || IsRecord(record, "SCALE2") || IsRecord(record, "SCALE3")) {
            const int row = LineColumn(record, 6) - '1';
            double v[4];
            const std::string numbers = record.size() > 7 ? record.substr(7) : std::string();
            std::string problem;
            const std::string field = "SCALE" + std::to_string(row + 1) + " number";
            const int read = ReadFreeNumberFields(numbers, v, 4, problem, field, true);
            RefuseOnProblem(record, problem);
            // A record cut short would leave the crystal unoffered.
            if (read < 4)
                RefuseOnProblem(record, field + " " + std::to_string(read + 1) + " is missing");
            for (int k = 0; k < 3; ++k)
                scale.s[row][k] = v[k];
            HalfLastDecimal(numbers, scale.half_unit[row], 3);
            scale.t[row] = v[3];
            scale.read[row] = true;
        } else if (IsRecord(record, "ATOM") || IsRecord(record, "HETATM")) {
            const char location = LineColumn(record, 17);
            if (location != ' ') {
                if (accepted == ' ')
                    accepted = location;
                else if (location != accepted)
                    continue;
            }
            // The names the atom is known by, taken whole.
            RefuseOnProblem(record, TextFieldProblem(LineColumns(record, 13, 16), "atom name"));
            RefuseOnProblem(record, TextFieldProblem(LineColumns(record, 77, 78), "element symbol"));
            ImportAtom atom;
            atom.type_number = table ? LookupElement(PdbElementLabel(record)) : 1;
            atom.label = LineColumns(record, 13, 16);
            double xyz[3];
            RefuseOnProblem(record, CoordinatesProblem(record, xyz));
            atom.x = xyz[0];
            atom.y = xyz[1];
            atom.z = xyz[2];
            if (!AddInputAtom(atom))
                return false;
        } else {
            // A record name that holds a control character is no record
            // the reader may pass over: "A<NUL>OM" may be an atom.
            RefuseOnProblem(record, TextFieldProblem(LineColumns(record, 1, 6), "record name"));
        }
    }
    CloseImportFile();
    if (accepted != ' ')
        ShowMessage(FormatString("Atoms in alternate locations found - accepted only those designated '%c'", accepted),
                    "Warning");

    // A molecule in Cartesian coordinates; the builder offers the crystal
    // when the SCALE matrix is not the identity.
    const double unit_cell[6] = {1, 1, 1, 90, 90, 90};
    for (int i = 0; i < 6; ++i)
        header.cell[i] = unit_cell[i];
    header.cell_found = true;
    if (scale.read[0] && scale.read[1] && scale.read[2]) {
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k)
                header.fract_matrix[i][k] = scale.s[i][k];
            header.fract_vector[i] = scale.t[i];
        }
        header.fract_matrix_found = true;
        if (cryst1_found && TakeCryst1Cell(cryst1_cell, scale, header.fract_matrix)) {
            for (int i = 0; i < 6; ++i)
                header.fract_cell[i] = cryst1_cell[i];
            header.fract_cell_found = true;
            // The conversion takes the cell of this line.
            header.NoteCellPlace(0, 6, cryst1_place);
        }
    }
    return FinishImport(0, header);
}
