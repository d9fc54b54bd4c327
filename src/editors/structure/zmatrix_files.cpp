#include "editors/structure/zmatrix_files.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "editors/structure/zmatrix.h"
#include "model/tables.h"
#include "platform/system_reason.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// The rows that the builder's grid shows: the least capacity after a read.
constexpr int kGridRows = 10;

// A label as written: an empty label would let the row's first number be
// read back as its label, so it is written as "X".
std::string WrittenLabel(const std::string& label)
{
    const std::string kept = KeptAtomLabel(label);
    return kept.empty() ? std::string("X") : kept;
}

// The row fields of both files; `type_gap` is the blanks before the type.
void PrintRow(FILE* file, const ZMatrixRow& r, const char* type_gap)
{
    std::fprintf(file, " %-6s %d %10.5f %d %10.5f %d %10.5f%s%d\n", WrittenLabel(r.label).c_str(), r.bond_ref,
                 r.bond_length, r.angle_ref, r.bond_angle, r.dihedral_ref, r.dihedral_angle, type_gap, r.atom_type);
}

// The words of a line: blanks, tabs, commas and semicolons separate them.
std::string SeparatedByBlanks(std::string text)
{
    std::replace(text.begin(), text.end(), ',', ' ');
    std::replace(text.begin(), text.end(), ';', ' ');
    return text;
}

// A row line: label, bond reference, distance, angle reference, angle,
// dihedral reference, dihedral, type; the fields a short line does not give
// stay 0. False when not even the label can be read (problem empty), or
// when a field that is there holds no number of its kind (problem says
// which).
bool ParseRow(const std::string& text, ZMatrixRow& row, std::string& problem)
{
    row = ZMatrixRow{};
    std::string label;
    const FieldScan scan = ScanFields(SeparatedByBlanks(text), "%s %d %f %d %f %d %f %d", &label, &row.bond_ref,
                                      &row.bond_length, &row.angle_ref, &row.bond_angle, &row.dihedral_ref,
                                      &row.dihedral_angle, &row.atom_type);
    problem = scan.problem;
    if (scan.count < 1 || !problem.empty())
        return false;
    row.label = KeptAtomLabel(label);
    return true;
}

// The orientation block from lines[first] on: up to three vectors of three
// numbers (line ends count as blanks); each complete vector replaces its
// own, and the first incomplete one ends the block. False when one of its
// nine words holds no number (problem and line, the index into lines, say
// which).
bool ParseOrientation(const std::vector<std::string>& lines, std::size_t first, double orientation[3][3],
                      std::string& problem, std::size_t& line)
{
    double x[9] = {};
    int taken = 0;
    for (line = first; line < lines.size() && taken < 9; ++line) {
        int field = 0;
        for (const std::string& word : FieldWords(SeparatedByBlanks(lines[line]))) {
            if (taken >= 9)
                break;
            problem = RealFieldProblem(word, ++field, x[taken]);
            if (!problem.empty())
                return false;
            ++taken;
        }
    }
    for (int k = 0; k < taken / 3; ++k)
        for (int c = 0; c < 3; ++c)
            orientation[k][c] = x[3 * k + c];
    return true;
}

// A refused line: "File read error: ", the start of the line, where it
// stands and why.
void ShowReadError(const std::string& path, const std::string& line, std::size_t index, const std::string& why)
{
    ShowError(ReadErrorText(line, static_cast<long>(index) + 1, path, why));
}

} // namespace

bool ReadZmatrixFile(const std::string& path, int min_capacity)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowError(WithSystemReason("File open failed: " + path, errno));
        return false;
    }
    FileCloser closer(file);
    std::vector<std::string> lines;
    // Lines are read whole: a long word cut off would make two rows of one.
    for (std::string line; ReadTextLine(line, file);)
        lines.push_back(line);
    if (std::ferror(file)) {
        ShowError("Error reading file " + path);
        return false;
    }

    const int line_count = std::max(static_cast<int>(lines.size()), 1);
    const int capacity = std::max({line_count + 2, kGridRows, min_capacity});
    GrowableTable<ZMatrixRow> rows;
    GrowableTable<ZMatrixAtom> atoms;
    if (!GrowArray(atoms, capacity) || !GrowArray(rows, capacity)) {
        ShowError("Buffer allocation for Z-matrix FAILED");
        return false;
    }
    double orientation[3][3];
    std::copy(&zmatrix_orientation[0][0], &zmatrix_orientation[0][0] + 9, &orientation[0][0]);
    // A field that holds no number refuses the file: the rows stay as they
    // were.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string problem;
        if (lines[i].compare(0, 16, "ORIENTATION DATA") == 0) {
            std::size_t at = 0;
            if (!ParseOrientation(lines, i + 1, orientation, problem, at)) {
                ShowReadError(path, lines[at], at, problem);
                return false;
            }
            break;   // the block ends the file
        }
        ZMatrixRow row;
        if (ParseRow(lines[i], row, problem)) {
            if (rows.count < rows.capacity())
                rows[rows.count++] = row;
        } else if (!problem.empty()) {
            ShowReadError(path, lines[i], i, problem);
            return false;
        }
    }

    zmatrix_rows = std::move(rows);
    zmatrix_atoms = std::move(atoms);
    std::copy(&orientation[0][0], &orientation[0][0] + 9, &zmatrix_orientation[0][0]);
    return true;
}

bool WriteZmatrixFile(const std::string& path)
{
    // A number the reader would refuse is not kept in a file.
    std::string refusal;
    for (int i = 0; i < zmatrix_row_count && refusal.empty(); ++i) {
        const ZMatrixRow& r = zmatrix_rows[i];
        refusal = FileNumberProblem({r.bond_length, r.bond_angle, r.dihedral_angle}, "row " + std::to_string(i + 1));
    }
    for (int k = 0; k < 3 && refusal.empty(); ++k)
        refusal = FileNumberProblem({zmatrix_orientation[k][0], zmatrix_orientation[k][1], zmatrix_orientation[k][2]},
                                    "the orientation");
    if (!refusal.empty()) {
        ShowError("Failed to write Z-matrix file " + path + ": " + refusal);
        return false;
    }
    return WriteFileWhole(
        path,
        [](FILE* file) {
            for (const ZMatrixRow& r : zmatrix_rows)
                PrintRow(file, r, "   ");
            std::fprintf(file, "\nORIENTATION DATA\n");
            for (const auto& v : zmatrix_orientation)
                std::fprintf(file, " %10.5f %10.5f %10.5f\n", v[0], v[1], v[2]);
        },
        "File open failed: " + path, "Failed to write Z-matrix file " + path);
}

bool WriteZmatrixListing(const std::string& path)
{
    return WriteFileWhole(
        path,
        [](FILE* file) {
            std::fprintf(file, "Z-matrix:\n\n");
            for (const ZMatrixRow& r : zmatrix_rows)
                PrintRow(file, r, "  ");
            std::fprintf(file, "\nConverted Cartesian coordinates:\n\n");
            const int count = std::min(zmatrix_row_count, zmatrix_atoms.count);
            for (int i = 0; i < count; ++i) {
                const ZMatrixAtom& a = zmatrix_atoms[i];
                std::fprintf(file, " %-6s %10.5f %10.5f %10.5f  %d\n", WrittenLabel(a.label).c_str(),
                             a.position[0], a.position[1], a.position[2], a.atom_type);
            }
        },
        "Error opening ZMAT.PXD file", "Error writing ZMAT.PXD file");
}
