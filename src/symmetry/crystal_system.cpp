/*
 * Classifies the model's cell into a crystal system, then offers or checks the orientation its
 * symmetry needs. The classification reads the global cell and leaves its results in the shared
 * symmetry state; the suggestion relies on rhombohedral_axes from there, so the classification has
 * to come first. A rotation is set here only after the user answers OK, and then all three angles
 * are replaced at once. The trigonal check changes nothing and just answers 1 or 0.
 */
#include "symmetry/crystal_system.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "symmetry/state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

double pre_rotation_angles[3] = {0.0, 0.0, 0.0};
int siesta_fixed_orientation = 0;

namespace {

constexpr double kAngleTolerance = 0.0001;
// How far the rhombohedral rotation may be off before it is offered again.
constexpr double kRotationTolerance = 0.0005;

bool Near(double a, double b, double tolerance = kAngleTolerance) { return std::fabs(a - b) < tolerance; }

// atan(1) is pi/4, so this is pi/180, whatever the global deg_to_rad holds.
double DegToRad() { return std::atan(1.0) / 45.0; }

// A cell value as the data file keeps it (six decimals): the crystal system
// is judged on these, so that a saved model reopens with its own system.
double Kept(double value)
{
    // The largest double has 309 digits before the point, so with sign, point and six decimals it
    // still fits.
    char text[400];
    std::snprintf(text, sizeof text, "%f", value);
    return std::strtod(text, nullptr);
}

bool Ask(const char* question) { return AskQuestion(question, "", wxOK | wxCANCEL) == wxOK; }

void SetRotation(double x, double y, double z) {
    pre_rotation_angles[0] = x;
    pre_rotation_angles[1] = y;
    pre_rotation_angles[2] = z;
}

}  // namespace

void DetermineCrystalSystem() {
    // The locals hide the globals of the same names, so each comparison below works on rounded
    // values: edges 5.0000001 and 5.0 both become 5.000000 and the exact == holds.
    const double cell_a = Kept(::cell_a), cell_b = Kept(::cell_b), cell_c = Kept(::cell_c);
    const double cell_alpha = Kept(::cell_alpha), cell_beta = Kept(::cell_beta), cell_gamma = Kept(::cell_gamma);
    double r90 = 90.0, r120 = 120.0;
    // Angles below 180 degrees stay under 3.15 in radians, so a first angle under 7 is taken to
    // mean radians.
    if (cell_alpha < 7.0) {   // angles held in radians
        r90 *= DegToRad();
        r120 *= DegToRad();
    }
    crystal_system = 1;
    rhombohedral_axes = 0;
    if (cell_alpha == cell_beta && cell_beta == cell_gamma) {
        if (Near(cell_alpha, r90)) {
            // c is the edge allowed to differ: 5, 5, 7 gives system 5, while 5, 7, 7 gives 3
            // because a differs from b. Three equal edges give 7, except edges of exactly 1, the
            // default of ApplyCellDefaults, which give 8.
            if (cell_a != cell_b) crystal_system = 3;
            else if (cell_b != cell_c) crystal_system = 5;
            else if (cell_a != 1.0) crystal_system = 7;
            else crystal_system = 8;
        } else if (cell_a == cell_b && cell_b == cell_c) {
            crystal_system = 4;
            rhombohedral_axes = 1;
        }
        // Three equal oblique angles on unequal edges: a triclinic cell.
        return;
    }
    const bool alpha90 = Near(cell_alpha, r90), beta90 = Near(cell_beta, r90), gamma90 = Near(cell_gamma, r90);
    if (alpha90 && beta90 && Near(cell_gamma, r120) && cell_a == cell_b) {
        crystal_system = 6;
    } else if (alpha90 && gamma90) {
        // The angle that is left over names the unique axis: with beta oblique it is b, which the
        // model numbers 0.
        crystal_system = 2;
        monoclinic_unique_axis = 0;
    } else if (beta90 && gamma90) {
        crystal_system = 2;
        monoclinic_unique_axis = 1;
    } else if (alpha90 && beta90) {
        crystal_system = 2;
        monoclinic_unique_axis = 2;
    }
}

void SuggestSettingRotation() {
    if (siesta_fixed_orientation) return;
    const double right = half_pi != 0.0 ? half_pi : 2.0 * std::atan(1.0);
    const bool alpha90 = Near(cell_alpha, right), beta90 = Near(cell_beta, right), gamma90 = Near(cell_gamma, right);
    // Points at the live angles, so a rotation accepted in one question is what the later tests
    // see.
    const double* r = pre_rotation_angles;

    if (point_group_number == 3 || point_group_number == 4 || point_group_number == 16) {
        if (!beta90 && alpha90 && gamma90 && !(Near(r[0], -90.0) && r[1] == 0.0 && r[2] == 0.0)) {
            if (Ask("Monoclinic crystals in the second setting should be rotated -90 degrees on x to bring the "
                    "unique axis parallel to z - do you want to set this rotation?"))
                SetRotation(-90.0, 0.0, 0.0);
        }
        if (!alpha90 && beta90 && gamma90 && !(r[0] == 0.0 && Near(r[1], -90.0) && r[2] == 0.0)) {
            if (Ask("Monoclinic crystals with unique axis a should be rotated -90 degrees on y to bring the "
                    "unique axis parallel to z - do you want to set this rotation?"))
                SetRotation(0.0, -90.0, 0.0);
        }
    }

    if (jsymop == 1 || jsymop == 11) {
        const int g = space_group_number;
        // Only the z angle is compared, but OK also sets x and y to zero.
        if (g >= 115 && g <= 120 && !Near(r[2], 45.0, 0.001)) {
            if (Ask("Structures in this space group should be rotated 45 degrees on z for proper symmetry "
                    "analysis - do you want to set this rotation?"))
                SetRotation(0.0, 0.0, 45.0);
        }
        static const int kThirty[] = {150, 152, 154, 155, 156, 158, 160, 161, 164, 165, 166, 167, 189, 190};
        bool thirty = false;
        for (int n : kThirty) thirty = thirty || n == g;
        if (thirty && !Near(r[2], 30.0, 0.001)) {
            if (Ask("Structures in this space group should be rotated 30 degrees on z for proper symmetry "
                    "analysis - do you want to set this rotation?"))
                SetRotation(0.0, 0.0, 30.0);
        }
    }

    if (rhombohedral_axes) {
        const double half_alpha = cell_alpha / 2.0;   // radians
        // For alpha = 60 degrees half_alpha is 30, so x = -30 and y = asin(0.57735 * 0.57735) =
        // 19.47 degrees.
        const double x = -half_alpha / DegToRad();
        const double y = std::asin(0.5773503 * std::tan(half_alpha)) / DegToRad();
        if (std::fabs(r[0] - x) > kRotationTolerance || std::fabs(r[1] - y) > kRotationTolerance ||
            std::fabs(r[2]) > kRotationTolerance) {
            if (Ask("Rhombohedral structures using the primitive cell must be rotated to bring the 3-fold axis "
                    "parallel to c - do you want to set this rotation?"))
                SetRotation(x, y, 0.0);
        }
    }
}

int CheckTrigonalAxes(bool tell) {
    if (jsymop == 3) return 0;
    if (!Near(cell_gamma, 90.0 * DegToRad())) return 0;
    const int g = point_group_number;
    // Odd numbers from 5 to 27 go on; even ones and those outside the range end with 0.
    if (g < 5 || g > 27 || g % 2 == 0) return 0;
    if (no_translation_a == 0 || no_translation_b == 0) {
        if (tell) ShowError("Error: cannot have trig/hex symmetry with x and/or y translation and non-hexagonal axes");
        return 0;
    }
    return 1;
}
