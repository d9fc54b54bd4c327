#include "import/siesta_reader.h"

#include "base/app_globals.h"
#include "base/file_fields.h"
#include "base/physical_constants.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/car_file_writer.h"
#include "import/gaussian_readers.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "import/siesta_settings.h"
#include "model/elements.h"
#include "model/siesta_cell.h"
#include "platform/system_reason.h"
#include "run/calc_settings.h"
#include "symmetry/state.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSiestaFormat = 26;
constexpr int kInitialAtoms = 20;
// The length that stands for the cell vector of an axis without lattice
// translation, bohr (1.0000005 A).
constexpr double kOpenAxisLength = 1.889727;
const double kMdynPerAngstromPerEvPerSquareAngstrom = 1.0 / kEvPerSquareAngstromPerMdynPerAngstrom;

// The non-blank lines of import_file, counted from the first line of the
// file, for the messages.
class CountedLines {
public:
    // kept: the values read are kept in the model (a data file's limits).
    CountedLines(const std::string& path, bool kept) : path_(path), kept_(kept) {}
    // The next non-blank line holding at least wanted values of format;
    // false after "Error reading line %d" with the place (what: what the
    // line holds, for a file that ends before it), or after the refusal of
    // a value that is not a number of its kind.
    template <typename... T>
    bool Next(std::string& line, const std::string& what, int wanted, const char* format, T&&... targets)
    {
        ++number_;
        if (!ReadNextNonBlankLine(line))
            return ReportEnd(what);
        // Cell vectors and positions the model keeps are numbers a data file
        // holds; force constants are checked for the .car file where read.
        const FieldScan scan = kept_ ? ScanFields(line, format, std::forward<T>(targets)...)
                                     : ScanFiniteFields(line, format, std::forward<T>(targets)...);
        if (!scan.problem.empty())
            return Refuse(line, scan.problem);
        if (scan.count >= wanted)
            return true;
        return Report(Place("field " + std::to_string(scan.count + 1) + " is missing"));
    }
    // The next non-blank line, whatever it holds.
    bool Skip(std::string& line, const std::string& what)
    {
        ++number_;
        if (ReadNextNonBlankLine(line))
            return true;
        return ReportEnd(what);
    }
    // Refuses the import for problem, a field of line, the line read last.
    bool Refuse(const std::string& line, const std::string& problem) const
    {
        return RefuseImportLine(line, LineNumber(), problem, path_);
    }
    // "Error reading line %d" (the count of non-blank lines) and place;
    // false.
    bool Report(const std::string& place) const
    {
        char text[64];
        std::snprintf(text, sizeof text, "Error reading line %d", number_);
        ShowMessage(text + place, "Error");
        return false;
    }
    bool ReportEnd(const std::string& what) const { return Report(FileEndPlace(what, path_)); }
    // Where the line read last stands, with problem.
    std::string Place(const std::string& problem) const { return ImportLinePlace(LineNumber(), problem, path_); }
    int Number() const { return number_; }
    // The line read last, holding line.
    ValuePlace Here(const std::string& line) const { return {line, LineNumber(), path_}; }

private:
    long LineNumber() const
    {
        return LineNumberEndingAt(path_, std::ftell(import_file));
    }

    std::string path_;
    bool kept_;
    int number_ = 0;
};

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double AngleDegrees(const double a[3], const double b[3])
{
    const double c = Dot(a, b) / std::sqrt(Dot(a, a) * Dot(b, b));
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) * 180.0 / std::acos(-1.0);
}

bool OpenFile(const std::string& path)
{
    CloseImportFile();
    import_file = std::fopen(path.c_str(), "rb");
    if (!import_file) {
        ShowMessage(WithSystemReason("File open failed: " + path, errno), "Error");
        return false;
    }
    return true;
}

// The structure of the .XV file; false on failure (the model untouched).
bool ReadStructure(const std::string& path, int& atom_count)
{
    ImportHeader header = ComputedStructureHeader();
    header.fixed_orientation = 1;
    for (int u = 0; u < 3; ++u)
        header.no_translation[u] = siesta_no_translation[u];

    if (!OpenFile(path))
        return false;
    import_file_name = path;
    LoadElementTable();
    header.title = path.substr(0, kImportTitleLength);

    CountedLines lines(path, true);
    std::string line;
    double bohr[3][3];
    for (int u = 0; u < 3; ++u) {
        if (!lines.Next(line, "cell vector " + std::to_string(u + 1), 3, "%lf %lf %lf", &bohr[u][0], &bohr[u][1],
                        &bohr[u][2]))
            return false;
        // An edge is the length of its vector; an angle stands on no one
        // line. The vector of an axis without translation is not the file's.
        if (!siesta_no_translation[u])
            header.NoteCellPlace(u, 1, lines.Here(line));
    }
    for (int u = 0; u < 3; ++u)
        if (siesta_no_translation[u])
            for (int k = 0; k < 3; ++k)
                bohr[u][k] = k == u ? kOpenAxisLength : 0.0;
    double angstrom[3][3];
    for (int u = 0; u < 3; ++u)
        for (int k = 0; k < 3; ++k)
            angstrom[u][k] = bohr[u][k] * kBohrRadius;
    for (int u = 0; u < 3; ++u)
        header.cell[u] = std::sqrt(Dot(angstrom[u], angstrom[u]));
    header.cell[3] = AngleDegrees(angstrom[1], angstrom[2]);
    header.cell[4] = AngleDegrees(angstrom[0], angstrom[2]);
    header.cell[5] = AngleDegrees(angstrom[0], angstrom[1]);
    header.cell_found = true;

    if (!lines.Next(line, "the atom count", 1, "%d", &atom_count))
        return false;
    const long count_line = lines.Here(line).number;
    double bohr_inverse[3][3], angstrom_inverse[3][3];
    for (int u = 0; u < 3; ++u)
        for (int k = 0; k < 3; ++k) {
            bohr_inverse[u][k] = bohr[u][k];
            angstrom_inverse[u][k] = angstrom[u][k];
        }
    if (!InvertCellMatrix(bohr_inverse) || !InvertCellMatrix(angstrom_inverse)) {
        ShowMessage("The cell vectors of the .XV file " + path + " are not independent", "Error");
        return false;
    }
    if (atom_count < 0 || RoomForAtoms(atom_count) < 0)
        return lines.Report(lines.Place("the atom count " + std::to_string(atom_count) +
                                        " is below 0 or more than an import holds"));

    for (int n = 0; n < atom_count; ++n) {
        int species = 0, number = 0;
        double r[3];
        if (!lines.Next(line, "the line of atom " + std::to_string(n + 1), 5, "%d %d %lf %lf %lf", &species,
                        &number, &r[0], &r[1], &r[2]))
            return false;
        if (number < 1 || number > element_count) {
            char text[96];
            std::snprintf(text, sizeof text, "Atomic number %d in line %d is not in the element table", number,
                          lines.Number());
            ShowMessage(text + lines.Place("field 2, the atomic number"), "Error");
            return false;
        }
        double xyz[3];
        for (int u = 0; u < 3; ++u) {
            // Row vector times the inverse: r = fa a + fb b + fc c.
            const double fraction = r[0] * bohr_inverse[0][u] + r[1] * bohr_inverse[1][u] + r[2] * bohr_inverse[2][u];
            xyz[u] = siesta_no_translation[u] ? r[u] * kBohrRadius : fraction;
        }
        std::string symbol = element_symbols[number];
        TrimBlanks(symbol, true, true, true);
        ImportAtom atom;
        atom.x = xyz[0];
        atom.y = xyz[1];
        atom.z = xyz[2];
        atom.type_number = number;
        atom.label = symbol;
        if (!AddInputAtom(atom, symbol))
            return false;
    }
    // The count says how many atom lines there are: a line after the last
    // of them would be an atom left out.
    while (ReadNextNonBlankLine(line))
        if (!SplitWords(line).empty())
            return lines.Refuse(line, "more atom lines than the atom count " + std::to_string(atom_count) +
                                          " on line " + std::to_string(count_line));
    CloseImportFile();

    if (!FinishImport(1, header))
        return false;
    no_translation_a = siesta_no_translation[0];
    no_translation_b = siesta_no_translation[1];
    no_translation_c = siesta_no_translation[2];
    for (int u = 0; u < 3; ++u)
        for (int k = 0; k < 3; ++k) {
            siesta_cell_vectors[u][k] = angstrom[u][k];
            siesta_cell_inverse[u][k] = angstrom_inverse[u][k];
        }
    data_folder = FolderPart(path);
    data_folder_string = data_folder;
    return true;
}

// The force matrix of the .FC file as the .car file beside xv_path; false
// on failure.
bool ReadForceMatrix(const std::string& fc_path, const std::string& xv_path, int atom_count)
{
    if (!OpenFile(fc_path))
        return false;
    const std::size_t m = static_cast<std::size_t>(3 * atom_count);
    // The symmetric matrix as its packed lower triangle: element (i, j),
    // j <= i, is the mean of F(i, j) and F(j, i). A file too short for its
    // 2 m N lines of three numbers (six bytes at least each) gets no room
    // for the matrix: it is read to the line where it ends, and refused
    // there as any short file is.
    const long long lines_needed = 2LL * static_cast<long long>(m) * atom_count;
    const bool can_hold = RemainingImportBytes() >= 6 * lines_needed - 1;
    std::vector<double> packed, plus, minus;
    try {
        if (can_hold)
            packed.assign(m * (m + 1) / 2, 0.0);
        plus.assign(m, 0.0);
        minus.assign(m, 0.0);
    } catch (const std::bad_alloc&) {
        ShowMessage("Not enough memory for the force matrix", "Error");
        return false;
    }
    CountedLines lines(fc_path, false);
    std::string line;
    if (!lines.Skip(line, "its title line"))
        return false;
    for (std::size_t r = 0; r < m; ++r) {
        for (std::vector<double>* block : {&plus, &minus})
            for (std::size_t a = 0; a < static_cast<std::size_t>(atom_count); ++a) {
                double* v = &(*block)[3 * a];
                if (!lines.Next(line, FormatString("the forces on atom %zu of displacement %zu%s", a + 1, r + 1,
                                             block == &plus ? "+" : "-"),
                                3, "%lf %lf %lf", &v[0], &v[1], &v[2]))
                    return false;
                // The .car file holds means of these in mdyn/A: a value it
                // could not give back is refused at its place.
                const std::vector<std::string> words = SplitWords(line);
                for (int k = 0; k < 3; ++k) {
                    const std::string problem = CarValueProblem(
                        words[static_cast<std::size_t>(k)], "field " + std::to_string(k + 1),
                        v[k] * kMdynPerAngstromPerEvPerSquareAngstrom);
                    if (!problem.empty())
                        return lines.Refuse(line, problem);
                }
            }
        // F(r, k) is the mean over the two directions of the displacement.
        for (std::size_t k = 0; k < m && !packed.empty(); ++k) {
            const double f = (plus[k] + minus[k]) / 2.0;
            const std::size_t i = std::max(r, k), j = std::min(r, k);
            packed[i * (i + 1) / 2 + j] += i == j ? f : f / 2.0;
        }
    }
    CloseImportFile();

    std::string car_path = xv_path;
    car_path = ReplaceFileExtension(car_path, ".car");
    CarFileWriter car(CarFileWriter::Layout::kRowPerLine, static_cast<int>(m));
    if (!car.Open(car_path))
        return false;
    for (double value : packed)
        car.Put(value * kMdynPerAngstromPerEvPerSquareAngstrom);
    if (!car.Finish())
        return false;
    cartesian_force_file = car_path;
    cartesian_force_mode = 2;
    cartesian_scale_factor = 1.0;
    return true;
}

bool Choose(const char* title, const char* ext, const char* description, std::string& path)
{
    return siesta_asker.choose_file && siesta_asker.choose_file(title, ext, description, path) && !path.empty();
}

} // namespace

bool ImportSiestaFile()
{
    if (!siesta_asker.options || !siesta_asker.options())
        return false;
    SetImportFormat(kSiestaFormat);
    ResetImportModel(0);
    if (!AllocInputAtoms(kInitialAtoms)) {
        ShowMessage("Atom allocation failed", "Error");
        return false;
    }
    std::string xv_path;
    if (!Choose("Read a SIESTA .XV file", "xv", "SIESTA .XV files", xv_path))
        return false;
    int atom_count = 0;
    if (!ReadStructure(xv_path, atom_count))
        return false;
    if (!siesta_read_force_matrix)
        return true;
    std::string fc_path;
    if (!Choose("Read a SIESTA .FC file", "fc", "SIESTA .FC files", fc_path))
        return true;
    return ReadForceMatrix(fc_path, xv_path, atom_count);
}
