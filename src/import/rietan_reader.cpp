#include "import/rietan_reader.h"

#include "base/app_globals.h"
#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cctype>
#include <cmath>
#include <string>

namespace {

constexpr std::size_t kTitleLength = 80;
constexpr std::size_t kLabelColumns = 9;
constexpr std::size_t kLabelLength = 6;
constexpr std::size_t kRowWidth = 15;   // translation (11) and two axis codes (2 each)

// The lines of the file, counted, with the end of the file reported.
class RietanLines {
public:
    // The next line without its line end; false after the refusal that
    // names the line the file lacks and `what` it should hold.
    bool Next(std::string& line, const std::string& what)
    {
        if (!ReadBareImportLine(line))
            return RefuseImportLine(std::string(), number_ + 1, "the file ends before " + what);
        ++number_;
        return true;
    }
    bool Skip(long count, const std::string& what)
    {
        std::string line;
        for (long i = 0; i < count; ++i)
            if (!Next(line, what))
                return false;
        return true;
    }
    // A field of the last line that cannot be read: refused with the
    // file, the line and the field.
    bool Refuse(const std::string& line, const std::string& problem) const
    {
        return RefuseImportLine(line, number_, problem);
    }
    // The last line, holding line.
    ValuePlace Here(const std::string& line) const { return LinePlace(line, number_); }

private:
    int number_ = 0;
};

// A count of zero or more at the start of a line; what is wrong with it is
// told in problem.
bool LeadingCount(const std::string& line, long& count, std::string& problem)
{
    double value = 0;
    if (ReadFreeNumberFields(line, &value, 1, problem, "count") < 1) {
        if (problem.empty())
            problem = "count 1 is missing";
        return false;
    }
    if (value != std::floor(value) || value < 0 || value > 1e9) {
        problem = "count 1 \"" + SplitWords(line).front() + "\" is not a whole number of 0 or more";
        return false;
    }
    count = static_cast<long>(value);
    return true;
}

// Columns first (from 0), length characters, as a number; blanks are 0.
// What is wrong with a field that holds no number is told in problem.
bool Field(const std::string& line, std::size_t first, std::size_t length, double& value, const std::string& name,
           std::string& problem)
{
    const std::string text = line.size() > first ? line.substr(first, length) : std::string();
    problem = ImportColumnsRealProblem(text, name, value);
    return problem.empty();
}

// Columns first (from 0), length characters, without their blanks.
std::string TrimmedColumns(const std::string& line, std::size_t first, std::size_t length)
{
    std::string text = line.size() > first ? line.substr(first, length) : std::string();
    TrimBlanks(text, true, true);
    return text;
}

bool ReadOperator(const std::string& line, double op[3][4], std::string& problem)
{
    for (std::size_t row = 0; row < 3; ++row) {
        const std::size_t at = row * kRowWidth;
        const std::string place = " of row " + std::to_string(row + 1);
        double t = 0, first = 0, second = 0;
        if (!Field(line, at, 11, t, "translation" + place, problem) ||
            !Field(line, at + 11, 2, first, "first axis code" + place, problem) ||
            !Field(line, at + 13, 2, second, "second axis code" + place, problem))
            return false;
        for (int k = 0; k < 3; ++k)
            op[row][k] = 0;
        const char* const names[] = {"first", "second"};
        for (int k = 0; k < 2; ++k) {
            const double code = k == 0 ? first : second;
            const int axis = static_cast<int>(std::fabs(code));
            if (code != std::floor(code) || std::fabs(code) > 3) {
                problem = std::string(names[k]) + " axis code" + place + " \"" +
                          std::string(TrimmedColumns(line, at + 11 + 2 * static_cast<std::size_t>(k), 2)) +
                          "\" is not a whole number from -3 to 3";
                return false;
            }
            if (axis > 0)
                op[row][axis - 1] = code > 0 ? 1 : -1;
        }
        if (t < 0)
            t += 1;
        else if (t > 1)
            t -= 1;
        op[row][3] = t;
    }
    return true;
}

// The angle whose cosine is c, in degrees; right and 120-degree angles
// exactly.
double AngleOfCosine(double c)
{
    double angle = std::acos(c) / deg_to_rad;
    for (double exact : {90.0, 120.0})
        if (std::fabs(angle - exact) < 0.0001)
            angle = exact;
    return angle;
}

} // namespace

bool ImportRietanFile()
{
    ResetImportModel(2);
    ImportHeader header;
    RietanLines lines;
    std::string line;
    if (!lines.Next(line, "the title line"))
        return false;
    header.title = line.substr(0, kTitleLength);
    TrimBlanks(header.title, true, false);
    header.title_place = lines.Here(line);
    do {
        if (!lines.Next(line, "the ENDCON1 line"))
            return false;
        // The lines passed over up to ENDCON1: one whose first word holds a
        // control character may be that line ("END<NUL>ON1").
        const std::size_t start = NextFieldStart(line, 0);
        const std::string problem = TextFieldProblem(line.substr(start, FieldEnd(line, start) - start), "keyword");
        if (!problem.empty())
            return lines.Refuse(line, problem);
    } while (!StartsWithNoCase(line, "ENDCON1"));

    long count = 0;
    std::string problem;
    if (!lines.Next(line, "the atom count"))
        return false;
    if (!LeadingCount(line, count, problem))
        return lines.Refuse(line, problem);
    const long atoms = count / 10;
    // A count of more atoms than an import holds is refused at its place,
    // not as a failed allocation.
    if (RoomForAtoms(static_cast<double>(atoms)) < 0)
        return lines.Refuse(line, "count 1 " + QuotedWord(SplitWords(line).front()) + " gives " +
                                      std::to_string(atoms) + " atoms, more than an import holds");
    if (!AllocInputAtoms(RoomForAtoms(static_cast<double>(atoms))))
        return false;
    for (long n = 0; n < atoms; ++n) {
        if (!lines.Next(line, "atom line " + std::to_string(n + 1) + " of " + std::to_string(atoms)))
            return false;
        std::string label = line.substr(0, kLabelColumns);
        problem = TextFieldProblem(label, "label");
        if (!problem.empty())
            return lines.Refuse(line, problem);
        TrimBlanks(label, true, true, true);
        // Occupancy, x, y, z: none larger than a data file holds (the
        // model keeps the position).
        double v[4];
        const int read = ReadFreeNumberFields(line.size() > kLabelColumns ? line.substr(kLabelColumns) : std::string(),
                                              v, 4, problem, std::string(), true);
        if (read < 4)
            return lines.Refuse(line, problem.empty() ? "number " + std::to_string(read + 1) + " is missing" : problem);
        ImportAtom atom;
        atom.label = label.substr(0, kLabelLength);
        atom.x = v[1];
        atom.y = v[2];
        atom.z = v[3];
        if (!AddInputAtom(atom, std::string()))
            return false;
    }

    if (!lines.Skip(1, "the line after the atoms") || !lines.Next(line, "the count of lines before the cell"))
        return false;
    if (!LeadingCount(line, count, problem))
        return lines.Refuse(line, problem);
    if (!lines.Skip(count, "the cell line") || !lines.Next(line, "the cell line"))
        return false;
    // All six values, the angles as cosines: without them the cell would
    // not be the file's.
    double cell[6];
    const int read = ReadFreeNumberFields(line, cell, 6, problem, "cell number", true);
    if (!problem.empty())
        return lines.Refuse(line, problem);
    if (read < 6)
        return lines.Refuse(line, "cell number " + std::to_string(read + 1) + " is missing");
    for (int i = 3; i < 6; ++i)
        if (!(cell[i] >= -1 && cell[i] <= 1))
            return lines.Refuse(line, FormatString("cell number %d \"%g\" is an angle's cosine outside -1 to 1", i + 1,
                                                   cell[i]));
    for (int i = 0; i < 3; ++i)
        header.cell[i] = cell[i];
    for (int i = 3; i < 6; ++i)
        header.cell[i] = AngleOfCosine(cell[i]);
    header.cell_found = true;
    header.NoteCellPlace(0, 6, lines.Here(line));

    if (!lines.Skip(2, "the symmetry operators"))
        return false;
    for (;;) {
        if (!lines.Next(line, "the ENDSYM line"))
            return false;
        if (StartsWithNoCase(line, "ENDSYM"))
            break;
        double op[3][4];
        if (!ReadOperator(line, op, problem))
            return lines.Refuse(line, problem);
        problem = SymmetryMatrixProblem(op);
        if (!problem.empty())
            return lines.Refuse(line, problem);
        // The identity is the first operator already.
        const bool identity = op[0][0] == 1 && op[1][1] == 1 && op[2][2] == 1 && op[0][1] == 0 && op[0][2] == 0 &&
                              op[1][0] == 0 && op[1][2] == 0 && op[2][0] == 0 && op[2][1] == 0 &&
                              std::fabs(op[0][3]) < 1e-6 && std::fabs(op[1][3]) < 1e-6 && std::fabs(op[2][3]) < 1e-6;
        if (identity || SymmetryMatrixToText(op))
            header.symmetry_found = true;
        if (!lines.Skip(1, "the second line of the operator pair"))
            return false;
    }
    CloseImportFile();
    return FinishImport(1, header);
}
