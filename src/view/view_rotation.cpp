#include "view/view_rotation.h"

#include "base/app_globals.h"
#include "base/utilities.h"
#include "engine/internal_coordinates.h"
#include "run/generated_atoms.h"
#include "view/structure_plot.h"
#include "view/structure_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

double rotation_work_matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

double axes_indicator[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double axes_indicator_base[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double axes_indicator_centre = 42.0;
double axes_indicator_radius = 0.675 * 42.0;
double axes_indicator_scale = 0.675 * 42.0;
int axes_indicator_rotated = 0;

namespace {

// Turns the columns of a 3 x 3 [row][column] matrix by W.
void TurnColumns(const double* w, double m[3][3])
{
    for (int c = 0; c < 3; ++c) {
        double v[3] = {m[0][c], m[1][c], m[2][c]};
        Turn3(w, v);
        for (int r = 0; r < 3; ++r)
            m[r][c] = v[r];
    }
}

void SetUnitAxis(int axis)
{
    for (int k = 0; k < 3; ++k)
        rotation_axis[k] = k == axis ? 1.0 : 0.0;
}

} // namespace

void RotateWorkMatrix(double angle)
{
    double turn[9];
    if (!AxisRotation3x3(rotation_axis, angle, turn))
        return;   // no axis: no turn
    for (int i = 0; i < 9; ++i)
        rotation_work_matrix[i] = turn[i];
    Multiply3x3(rotation_work_matrix, work_rotation);
}

void RotateStructureView()
{
    const double* w = work_rotation;
    for (double* axis : lattice_orientation)
        Turn3(w, axis);
    TurnColumns(w, fractional_matrix);
    TurnColumns(w, primitive_cell_vectors);
    Turn3(w, atom_centroid);
    const int atoms = GeneratedAtomCount();
    for (int j = 0; j < atoms; ++j)
        Turn3(w, genat[j].coordinates);
    Multiply3x3(work_rotation, view_orientation);
    SetIdentity3x3(work_rotation);
}

void ReturnToStandardOrientation()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            work_rotation[3 * c + r] = view_orientation[3 * r + c];
    RotateStructureView();
}

void ComposeAxisTurn(int axis, double angle)
{
    SetUnitAxis(axis);
    RotateWorkMatrix(angle);
}

double ButtonRotationAngle(const char* degree_field)
{
    const double angle = LeadingNumber(degree_field);
    return angle > 0.0 ? angle : 90.0;
}

void RotateByButton(int code, double angle)
{
    if (code < 0 || code > 5)
        return;
    SetUnitAxis(code / 2);
    SetIdentity3x3(work_rotation);
    RotateWorkMatrix(code % 2 ? -angle : angle);
    for (int i = 0; i < 3; ++i) {
        double v[3] = {axes_indicator_base[i][0], axes_indicator_base[i][1], axes_indicator_base[i][2]};
        Turn3(work_rotation, v);
        for (int k = 0; k < 3; ++k)
            axes_indicator[i][k] = v[k];
    }
    axes_indicator_rotated = 1;
    RotateStructureView();
}

bool RotateByDrag(int dx, int dy, bool in_left_strip, bool in_top_strip)
{
    const double per_pixel = static_cast<double>(drag_degrees_per_pixel);
    SetIdentity3x3(work_rotation);
    bool turned = false;
    if (in_left_strip && std::abs(dy) > 1) {
        SetUnitAxis(0);
        RotateWorkMatrix(dy * per_pixel);
        turned = true;
    } else if (in_top_strip && std::abs(dx) > 1) {
        SetUnitAxis(0);
        RotateWorkMatrix(-dx * per_pixel);
        turned = true;
    } else {
        if (std::abs(dx) > 1) {
            SetUnitAxis(2);
            RotateWorkMatrix(dx * per_pixel);
            turned = true;
        }
        if (std::abs(dy) > 1) {
            SetUnitAxis(1);
            RotateWorkMatrix(dy * per_pixel);
            turned = true;
        }
    }
    if (turned)
        RotateStructureView();
    return turned;
}

void ComputeAxesIndicator()
{
    if (!results_valid)
        return;
    // work_rotation is left alone: it is the identity after every turn
    // applied, and a paint of the bar while a rotation dialog is open must
    // not drop the turns it has composed.
    double longest = 0.0;
    for (int i = 0; i < 3; ++i) {
        double squared = 0.0;
        for (int k = 0; k < 3; ++k) {
            axes_indicator_base[i][k] = axes_indicator[i][k] = lattice_orientation[i][k];
            squared += lattice_orientation[i][k] * lattice_orientation[i][k];
        }
        longest = std::max(longest, squared);
    }
    // A cell without length (a molecule without axes) keeps the last scale.
    if (longest > 0.0 && std::isfinite(longest))
        axes_indicator_scale = axes_indicator_radius / std::sqrt(longest);
}
