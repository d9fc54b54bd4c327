#include "view/view_alignment.h"

#include "base/app_globals.h"
#include "base/fixed_point.h"
#include "base/utilities.h"
#include "run/generated_atoms.h"
#include "view/structure_view.h"
#include "view/view_rotation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int align_mode = 0;
int align_indices[6] = {0, 0, 0, 0, 0, 0};
double align_directions[2][3] = {{0, 0, 0}, {0, 0, 0}};
int structure_vector[3] = {0, 0, 0};

void LatticeVectorDirection(const int uvw[3], double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = uvw[0] * lattice_orientation[0][k] + uvw[1] * lattice_orientation[1][k] +
                 uvw[2] * lattice_orientation[2][k];
}

void ComposeLatticeVectorTurn(const int uvw[3], double angle)
{
    LatticeVectorDirection(uvw, rotation_axis);
    RotateWorkMatrix(angle);
}

void FaceNormal(const int hkl[3], double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = hkl[0] * fractional_matrix[k][0] + hkl[1] * fractional_matrix[k][1] +
                 hkl[2] * fractional_matrix[k][2];
}

namespace {

bool AllZero(const int t[3]) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

void Normalise(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0)
        for (int k = 0; k < 3; ++k)
            v[k] /= length;
}

} // namespace

std::string AlignmentRefusal(const int p[3], const int q[3], bool use_default_alignment)
{
    if (AllZero(p))
        return "All indices cannot be zero";
    if (use_default_alignment)
        return std::string();
    if (AllZero(q))
        return "All indices cannot be zero";
    if (p[0] * q[0] + p[1] * q[1] + p[2] * q[2] != 0)
        return "Face and vector must satisfy  hu + kv + lw = 0";
    return std::string();
}

void DefaultAlignmentTriple(const int p[3], int q[3])
{
    if (p[0] != 0 && p[1] == 0 && p[2] == 0) {
        q[0] = -p[2];
        q[1] = 0;
        q[2] = p[0];
    } else {
        q[0] = 0;
        q[1] = -p[2];
        q[2] = p[1];
    }
}

void RotateFrameAboutAxis(double chosen[3], int axis, int sign_component, double cosine)
{
    // In the degree RotateWorkMatrix turns back into radians, so that the
    // turn is the angle found.
    double angle = std::acos(std::clamp(cosine, -1.0, 1.0)) / radians_per_degree;
    if (chosen[sign_component] >= 0.0)
        angle = -angle;
    for (int k = 0; k < 3; ++k)
        rotation_axis[k] = k == axis ? 1.0 : 0.0;
    RotateWorkMatrix(angle);
    // The directions turn with the turn just built (chosen is one of them).
    Turn3(rotation_work_matrix, align_directions[0]);
    Turn3(rotation_work_matrix, align_directions[1]);
}

void BuildAlignmentFrame(int mode)
{
    const int* p = align_indices;
    const int* q = align_indices + 3;
    double* d1 = align_directions[0];
    double* d2 = align_directions[1];
    if (mode == 0) {
        FaceNormal(p, d1);
        LatticeVectorDirection(q, d2);
    } else {
        LatticeVectorDirection(p, d1);
        FaceNormal(q, d2);
    }
    Normalise(d1);
    Normalise(d2);
    SetIdentity3x3(work_rotation);
    // Into the y-z plane (z >= 0), onto +y, and the second direction onto +z.
    const double across = std::sqrt(d1[0] * d1[0] + d1[2] * d1[2]);
    if (across > 0.0001)
        RotateFrameAboutAxis(d1, 1, 0, d1[2] / across);
    RotateFrameAboutAxis(d1, 0, 2, d1[1]);
    RotateFrameAboutAxis(d2, 1, 0, d2[2]);
}

void AlignView(int mode)
{
    BuildAlignmentFrame(mode);
    // A quarter turn about z takes +y to +x, toward the viewer. It is built
    // exactly: a turn by -90 of the program's degree (pi taken as 3.1415927)
    // would leave the primary direction 2e-8 off the view direction.
    const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    rotation_axis[0] = rotation_axis[1] = 0.0;
    rotation_axis[2] = 1.0;
    for (int i = 0; i < 9; ++i)
        rotation_work_matrix[i] = quarter[i];
    Multiply3x3(rotation_work_matrix, work_rotation);
    RotateStructureView();
}

std::string OrientationLine(int which)
{
    // Screen axis x for the view direction, z for the vertical.
    const int screen = which < 2 ? 0 : 2;
    const bool lattice_vector = which % 2 == 0;
    double t[3];
    for (int i = 0; i < 3; ++i)
        t[i] = lattice_vector ? fractional_matrix[screen][i] : lattice_orientation[i][screen];
    Normalise(t);
    // A component that rounds to zero reads "0.000", not "-0.000".
    for (double& x : t)
        x = UnsignedWhenZero(x, 3);
    char text[64];
    std::snprintf(text, sizeof text, "%6.3f %6.3f %6.3f", static_cast<double>(static_cast<float>(t[0])),
                  static_cast<double>(static_cast<float>(t[1])), static_cast<double>(static_cast<float>(t[2])));
    return text;
}
