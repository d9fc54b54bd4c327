#include "editors/structure/zmatrix_files.h"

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
// Characters of a line; a longer line goes on as the next one.
constexpr std::size_t kLineLength = 256;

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

// A row line: label, bond reference, distance, angle reference, angle,
// dihedral reference, dihedral, type, separated by white space, commas or
// semicolons; the fields after the first that cannot be read stay 0. False
// when not even the label can be read.
bool ParseRow(std::string text, ZMatrixRow& row)
{
    std::replace(text.begin(), text.end(), ',', ' ');
    std::replace(text.begin(), text.end(), ';', ' ');
    row = ZMatrixRow{};
    std::string label;
    if (ScanString(text, "%s %d %f %d %f %d %f %d", &label, &row.bond_ref, &row.bond_length, &row.angle_ref,
                   &row.bond_angle, &row.dihedral_ref, &row.dihedral_angle, &row.atom_type) < 1)
        return false;
    row.label = KeptAtomLabel(label);
    return true;
}

// The orientation block: up to three vectors of three numbers in text (line
// ends count as blanks); each complete vector replaces its own, and the
// first incomplete one ends the block.
void ParseOrientation(const std::string& text, double orientation[3][3])
{
    std::size_t offset = 0;
    for (int k = 0; k < 3 && offset <= text.size(); ++k) {
        double x[3] = {0.0, 0.0, 0.0};
        int used = 0;
        if (ScanString(text.substr(offset), "%f %f %f %n", &x[0], &x[1], &x[2], &used) < 3)
            return;
        for (int c = 0; c < 3; ++c)
            orientation[k][c] = x[c];
        offset += static_cast<std::size_t>(used);
    }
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
    for (std::string line; ReadTextLine(line, file, kLineLength);)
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
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, 16, "ORIENTATION DATA") == 0) {
            std::string rest;
            for (std::size_t j = i + 1; j < lines.size(); ++j)
                rest += lines[j];
            ParseOrientation(rest, orientation);
            break;   // the block ends the file
        }
        ZMatrixRow row;
        if (ParseRow(lines[i], row) && rows.count < rows.capacity())
            rows[rows.count++] = row;
    }

    zmatrix_rows = std::move(rows);
    zmatrix_atoms = std::move(atoms);
    std::copy(&orientation[0][0], &orientation[0][0] + 9, &zmatrix_orientation[0][0]);
    return true;
}

bool WriteZmatrixFile(const std::string& path)
{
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
