#include "editors/structure/zmatrix.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/tables.h"

#include <algorithm>
#include <cmath>
#include <vector>

GrowableTable<ZMatrixRow> zmatrix_rows;
GrowableTable<ZMatrixAtom> zmatrix_atoms;
double zmatrix_orientation[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
bool zmatrix_needs_defaults = true;

namespace {

// Atoms closer than this (Angstrom) are one point to the conversion.
constexpr double kSamePoint = 1e-6;

const char* const kGrowthFailed = "Increased allocation of memory for Z-matrix FAILED";

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const double* a) { return std::sqrt(Dot(a, a)); }

void Cross(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// out = a x b / |a x b|; returns |a x b| (out is left unscaled when it is 0).
double UnitCrossProduct(const double* a, const double* b, double* out)
{
    Cross(a, b, out);
    const double length = Length(out);
    if (length > 0.0)
        for (int i = 0; i < 3; ++i)
            out[i] /= length;
    return length;
}

// The angle in degrees whose cosine is c, c first brought into [-1, 1]
// (rounding can carry the cosine of equal unit vectors past 1).
double ArcCosDegrees(double c) { return std::acos(std::clamp(c, -1.0, 1.0)) / radians_per_degree; }

void Turn(const double* axis, double angle, double* v)
{
    double rotation[9];
    AxisRotation3x3(axis, angle, rotation);
    Turn3(rotation, v);
}

// False, after a message naming the row, when reference `ref` of row `row`
// (1-based) is not one of the rows before it.
bool CheckReference(int row, const char* what, int ref)
{
    if (ref >= 1 && ref < row)
        return true;
    ShowError(FormatString("Z-matrix row %d: its %s reference %d is not an earlier row (1 to %d) - no atoms converted",
                           row, what, ref, row - 1));
    return false;
}

// Brings atoms 1 to 3 into the orientation: (1, 0, 0) onto the vector v,
// the standard normal (0, 0, -1) onto the normal n, atom 1 onto the
// position p.
void Orient(std::vector<ZMatrixAtom>& atoms, const double* p, const double* v, const double* n)
{
    double q[3] = {0.0, 0.0, -1.0};
    const double x_axis[3] = {1.0, 0.0, 0.0};
    bool along_x = true;
    for (int c = 0; c < 3; ++c)
        if (std::fabs(v[c] - x_axis[c]) > small_tolerance)
            along_x = false;
    if (!along_x) {
        double axis[3];
        Cross(x_axis, v, axis);
        if (Length(axis) < small_tolerance) {
            // v points along -x: any axis across x turns it there.
            axis[0] = 0.0;
            axis[1] = 0.0;
            axis[2] = 1.0;
        }
        const double angle = ArcCosDegrees(v[0]);
        Turn(axis, angle, atoms[1].position);
        Turn(axis, angle, atoms[2].position);
        Turn(axis, angle, q);
    }
    // q and n are both perpendicular to v: the turn about v between them.
    double sense[3];
    Cross(q, n, sense);
    double axis[3] = {v[0], v[1], v[2]};
    if (Dot(sense, v) < 0.0)
        for (double& a : axis)
            a = -a;
    Turn(axis, ArcCosDegrees(Dot(q, n)), atoms[2].position);
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            atoms[static_cast<size_t>(k)].position[c] += p[c];
}

// The vector and normal as unit vectors, or false after a message when the
// orientation cannot be used.
bool UsableOrientation(double* v, double* n)
{
    const double lv = Length(v);
    const double ln = Length(n);
    const char* problem = nullptr;
    if (!(lv > small_tolerance))
        problem = "the atoms 1-2 vector has no length";
    else if (!(ln > small_tolerance))
        problem = "the atoms 1-2-3 plane normal has no length";
    else if (std::fabs(Dot(v, n)) / (lv * ln) > small_tolerance)
        problem = "the atoms 1-2-3 plane normal is not perpendicular to the atoms 1-2 vector";
    if (problem) {
        ShowError(FormatString("Z-matrix orientation: %s - no atoms converted", problem));
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        v[c] /= lv;
        n[c] /= ln;
    }
    return true;
}

} // namespace

void SetDefaultZmatrixOrientation(double orientation[3][3])
{
    const double defaults[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            orientation[k][c] = defaults[k][c];
}

bool AllocateZmatrix()
{
    if (zmatrix_rows.capacity() > 0)
        return true;
    if (!GrowArray(zmatrix_atoms, zmatrix_default_capacity) || !GrowArray(zmatrix_rows, zmatrix_default_capacity)) {
        ShowError("Buffer allocation for Z-matrix FAILED");
        return false;
    }
    return true;
}

bool GrowZmatrixBuffers()
{
    const int capacity = ZmatrixCapacity() + zmatrix_default_capacity;
    // The atoms first: the capacity of the model is that of the rows, and
    // the atoms may hold more, never less.
    if ((zmatrix_atoms.capacity() < capacity && !GrowArray(zmatrix_atoms, capacity)) ||
        !GrowArray(zmatrix_rows, capacity)) {
        ShowError(kGrowthFailed);
        return false;
    }
    return true;
}

bool CountZmatrixRowsThrough(int last)
{
    while (last >= ZmatrixCapacity())
        if (!GrowZmatrixBuffers())
            return false;
    for (int r = std::max(zmatrix_row_count, 0); r <= last; ++r)
        zmatrix_rows[r] = ZMatrixRow{};
    zmatrix_row_count = std::max(zmatrix_row_count, last + 1);
    return true;
}

bool NormalizeZmatrixOrientation(double orientation[3][3])
{
    double* v = orientation[kZmatrixVector];
    double* n = orientation[kZmatrixNormal];
    bool replaced = false;
    if (!(Length(v) > small_tolerance)) {
        ShowWarning("Atoms 1-2 vector has no length - vector will be reset to default");
        v[0] = 1.0;
        v[1] = 0.0;
        v[2] = 0.0;
        replaced = true;
    }
    // Perpendicular is judged on the directions, whatever lengths were typed.
    const double lv = Length(v);
    const double ln = Length(n);
    const char* reset = nullptr;
    if (!(ln > small_tolerance))
        reset = "Atoms 1-2-3 plane normal has no length - plane will be reset to default";
    else if (std::fabs(Dot(v, n)) / (lv * ln) > small_tolerance)
        reset = "Vector and plane not parallel - plane will be reset to default";
    if (reset) {
        ShowWarning(reset);
        // 0 - x rather than -x: a zero shows as 0, not -0.
        if (std::fabs(v[1]) > small_tolerance || std::fabs(v[2]) > small_tolerance) {
            n[0] = 0.0;
            n[1] = 0.0 - v[2];
            n[2] = v[1];
        } else {
            n[0] = 0.0 - v[2];
            n[1] = 0.0;
            n[2] = v[0];
        }
        replaced = true;
    }
    const double length = Length(n);
    for (int c = 0; c < 3; ++c) {
        v[c] /= lv;
        n[c] /= length;
    }
    return replaced;
}

bool IsLinearZmatrixAngle(double degrees) { return std::fabs(degrees - 180.0) < small_tolerance; }

bool ConvertZmatrixToCartesian()
{
    const int count = zmatrix_row_count;
    if (count < 0 || count > ZmatrixCapacity())
        return false;
    double p[3], v[3], n[3];
    for (int c = 0; c < 3; ++c) {
        p[c] = zmatrix_orientation[kZmatrixPosition][c];
        v[c] = zmatrix_orientation[kZmatrixVector][c];
        n[c] = zmatrix_orientation[kZmatrixNormal][c];
    }
    if (count >= 3 && !UsableOrientation(v, n))
        return false;

    std::vector<ZMatrixAtom> atoms(static_cast<size_t>(count), ZMatrixAtom{});
    for (int i = 0; i < count; ++i) {
        const int row = i + 1;
        const ZMatrixRow& r = zmatrix_rows[i];
        ZMatrixAtom& atom = atoms[static_cast<size_t>(i)];
        atom.label = KeptAtomLabel(r.label);
        atom.atom_type = r.atom_type;
        const double d = r.bond_length;
        const double theta = r.bond_angle * radians_per_degree;
        const double phi = r.dihedral_angle * radians_per_degree;
        if (row == 1)
            continue;   // at the origin
        if (row == 2) {
            atom.position[0] = d;
            continue;
        }
        if (!CheckReference(row, "bond", r.bond_ref) || !CheckReference(row, "angle", r.angle_ref))
            return false;
        const double* b = atoms[static_cast<size_t>(r.bond_ref - 1)].position;
        const double* a = atoms[static_cast<size_t>(r.angle_ref - 1)].position;
        double u[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        const double lu = Length(u);
        if (!(lu > kSamePoint)) {
            ShowError(FormatString("Z-matrix row %d: its bond and angle reference atoms (rows %d and %d) lie on one "
                                   "point - the angle is undefined, no atoms converted",
                                   row, r.bond_ref, r.angle_ref));
            return false;
        }
        for (double& c : u)
            c /= lu;
        if (IsLinearZmatrixAngle(r.bond_angle)) {
            // Straight on beyond the bond-reference atom; no dihedral.
            for (int c = 0; c < 3; ++c)
                atom.position[c] = b[c] - d * u[c];
        } else {
            // Row 3 measures its dihedral from a fixed point off the x axis.
            const double fixed_point[3] = {100.0, 100.0, 0.0};
            const double* t = fixed_point;
            if (row > 3) {
                if (!CheckReference(row, "dihedral", r.dihedral_ref))
                    return false;
                t = atoms[static_cast<size_t>(r.dihedral_ref - 1)].position;
            }
            const double w[3] = {a[0] - t[0], a[1] - t[1], a[2] - t[2]};
            double h[3], k[3];
            if (!(UnitCrossProduct(u, w, h) > kSamePoint)) {
                ShowError(FormatString("Z-matrix row %d: its dihedral reference atom (row %d) lies on the line "
                                       "through its bond and angle reference atoms - the dihedral is undefined, "
                                       "no atoms converted",
                                       row, r.dihedral_ref));
                return false;
            }
            UnitCrossProduct(u, h, k);
            for (int c = 0; c < 3; ++c) {
                const double pc = std::sin(phi) * h[c] + std::cos(phi) * k[c];
                atom.position[c] = b[c] + d * std::cos(theta) * u[c] + d * std::sin(theta) * pc;
            }
        }
        if (row == 3)
            Orient(atoms, p, v, n);
    }

    if (zmatrix_atoms.capacity() < count && !GrowArray(zmatrix_atoms, count)) {
        ShowError(kGrowthFailed);
        return false;
    }
    for (int i = 0; i < count; ++i)
        zmatrix_atoms[i] = atoms[static_cast<size_t>(i)];
    zmatrix_atoms.count = count;
    return true;
}
