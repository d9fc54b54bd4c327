// Turns of the structure view about an axis, against rotations whose
// result is known by hand.
#include "base/utilities.h"
#include "view/structure_view.h"
#include "view/view_rotation.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {
// x' = M x for a 3 x 3 matrix stored by columns.
std::vector<double> Apply(const double* m, std::vector<double> x)
{
    return {m[0] * x[0] + m[3] * x[1] + m[6] * x[2], m[1] * x[0] + m[4] * x[1] + m[7] * x[2],
            m[2] * x[0] + m[5] * x[1] + m[8] * x[2]};
}
} // namespace

TEST(ViewRotation, QuarterTurnsAndComposition)
{
    struct Case {
        std::vector<double> axis;
        double angle;
        std::vector<double> from;
        std::vector<double> to;
    } cases[] = {
        {{0, 0, 1}, 90, {1, 0, 0}, {0, 1, 0}},     // x goes to y about z
        {{0, 0, 5}, 90, {0, 1, 0}, {-1, 0, 0}},    // the axis need not be a unit vector
        {{1, 0, 0}, 90, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, 90, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, -90, {1, 0, 0}, {0, -1, 0}},
        {{1, 1, 1}, 120, {1, 0, 0}, {0, 1, 0}},    // the cyclic permutation
        {{0, 0, 1}, 180, {1, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SetIdentity3x3(work_rotation);
        for (int i = 0; i < 3; ++i)
            rotation_axis[i] = c.axis[static_cast<std::size_t>(i)];
        RotateWorkMatrix(c.angle);
        std::vector<double> got = Apply(work_rotation, c.from);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[static_cast<std::size_t>(i)], c.to[static_cast<std::size_t>(i)], 1e-6)
                << "angle " << c.angle << " component " << i;
        for (int i = 0; i < 9; ++i)
            EXPECT_DOUBLE_EQ(rotation_work_matrix[i], work_rotation[i]);
    }

    // Turns compose: four quarter turns give the identity, and the result
    // stays orthogonal.
    SetIdentity3x3(work_rotation);
    rotation_axis[0] = 0.3;
    rotation_axis[1] = -1.2;
    rotation_axis[2] = 0.7;
    for (int k = 0; k < 4; ++k)
        RotateWorkMatrix(90);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(work_rotation[i], (i % 4 == 0) ? 1.0 : 0.0, 1e-6);
}
