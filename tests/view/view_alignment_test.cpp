// Turning the view onto a crystal face or lattice vector, and reading the
// view direction back in crystal terms: on cubic, monoclinic and random
// triclinic cells, with the reciprocal vectors and the expected directions
// worked out here by cross products, independently of the program.
#include "base/app_globals.h"
#include "base/utilities.h"
#include "run/generated_atoms.h"
#include "view/structure_model.h"
#include "view/structure_view.h"
#include "view/turns.h"
#include "view/view_alignment.h"
#include "view/view_rotation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

using Vec = turns::Vec;
using Triple = std::array<int, 3>;

// Right-handed product: x cross y gives z, so {1, 0, 0} and {0, 1, 0} give {0, 0, 1}. Swapping the
// arguments flips the sign.
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Unit(Vec v)
{
    // A zero vector has no direction and would come out as NaN, so callers must pass one with
    // length. The argument is a copy, and the caller's vector keeps its length.
    const double n = std::sqrt(Dot(v, v));
    for (double& x : v)
        x /= n;
    return v;
}

// Row i of lattice_orientation as it stands at the call, so after an alignment this is the turned
// vector.
Vec CellVector(int i) { return {lattice_orientation[i][0], lattice_orientation[i][1], lattice_orientation[i][2]}; }

// a*, b*, c* of the cell as it stands (a*.a = 1).
Vec Reciprocal(int i)
{
    const Vec a = CellVector(0), b = CellVector(1), c = CellVector(2);
    // The signed volume. Dividing by it makes a*.a equal 1 for left-handed cells too, but a flat
    // cell would divide by zero. For the cubic cell of edge 4, b x c is (16, 0, 0) and the volume
    // 64, which gives a* = (0.25, 0, 0).
    const double volume = Dot(a, Cross(b, c));
    const Vec r = i == 0 ? Cross(b, c) : i == 1 ? Cross(c, a) : Cross(a, b);
    return {r[0] / volume, r[1] / volume, r[2] / volume};
}

// The Cartesian direction of a triple: the normal h a* + k b* + l c* of a face, or the lattice
// vector u a + v b + w c. On an oblique cell the two differ for the same numbers, so the flag
// matters.
Vec Combination(const Triple& t, bool reciprocal)
{
    Vec v{};
    for (int i = 0; i < 3; ++i) {
        const Vec e = reciprocal ? Reciprocal(i) : CellVector(i);
        for (size_t k = 0; k < 3; ++k)
            v[k] += t[static_cast<size_t>(i)] * e[k];
    }
    return v;
}

std::string Line(const Triple& t)
{
    // The triple is scaled by the length of its three indices, not by its Cartesian length: {1,
    // -1, 0} prints as " 0.707 -0.707  0.000" on any cell. The step through float rounds to single
    // precision before the digits are cut to three.
    const double n = std::sqrt(double(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]));
    char text[64];
    std::snprintf(text, sizeof text, "%6.3f %6.3f %6.3f", static_cast<double>(static_cast<float>(t[0] / n)),
                  static_cast<double>(static_cast<float>(t[1] / n)), static_cast<double>(static_cast<float>(t[2] / n)));
    return text;
}

std::string Name(const Triple& t)
{
    return std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]);
}

void ExpectAlong(const Vec& v, const Vec& axis, double tolerance, const std::string& what)
{
    // Length is ignored but sense is not: a vector pointing the opposite way fails. The axis must
    // itself be of unit length.
    const Vec u = Unit(v);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(u[k], axis[k], tolerance) << what << " component " << k;
}

class Alignment : public ::testing::Test {
protected:
    void SetUp() override
    {
        structure_model::Clear();
        // These matrices are globals shared by the tests, and turns compose onto what they hold,
        // so each test has to start from the identity.
        SetIdentity3x3(work_rotation);
        SetIdentity3x3(view_orientation);
        align_mode = 0;
        for (int& i : align_indices)
            i = 0;
    }
    void TearDown() override { structure_model::Clear(); }

    // A cell with rows a, b, c, its reciprocal vectors as the columns of
    // fractional_matrix.
    static void SetCell(const Vec& a, const Vec& b, const Vec& c)
    {
        const Vec rows[3] = {a, b, c};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                lattice_orientation[r][k] = rows[r][static_cast<size_t>(k)];
        // The rows must be stored before this loop, because Reciprocal reads lattice_orientation.
        // Row r times column i of the result is then 1 for r = i and 0 otherwise, so the two
        // matrices are inverse to each other.
        for (int i = 0; i < 3; ++i) {
            const Vec s = Reciprocal(i);
            for (int k = 0; k < 3; ++k)
                fractional_matrix[k][i] = s[static_cast<size_t>(k)];
        }
    }
    static void Cubic() { SetCell({4, 0, 0}, {0, 4, 0}, {0, 0, 4}); }

    static void Align(int mode, const Triple& p, const Triple& q)
    {
        // p fills the first three indices and q the last three. In mode 0 p is a face and q a
        // lattice vector; in mode 1 p is the vector and q the face.
        for (int k = 0; k < 3; ++k) {
            align_indices[k] = p[static_cast<size_t>(k)];
            align_indices[3 + k] = q[static_cast<size_t>(k)];
        }
        AlignView(mode);
    }
};

TEST_F(Alignment, CubicFaceWithVectorPutsCTowardTheViewerAndAUp)
{
    // x points toward the viewer and z up. In a cubic cell the normal of (0 0 1) runs along c, so
    // c goes to x and a to z; b = c x a must then lie along -y, which shows that the cell was
    // turned and not mirrored.
    Cubic();
    Align(0, {0, 0, 1}, {1, 0, 0});
    ExpectAlong(CellVector(2), turns::kX, 1e-12, "c");
    ExpectAlong(CellVector(0), turns::kZ, 1e-12, "a");
    ExpectAlong(CellVector(1), {0, -1, 0}, 1e-12, "b");
    // The turn is applied: nothing is left pending.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(work_rotation[i], i % 4 == 0 ? 1.0 : 0.0) << i;
}

TEST_F(Alignment, DefaultAlignmentIsPerpendicular)
{
    // The expected triples are (0, -l, k), or (0, 0, h) when k and l are both zero. For {2, 3, -1}
    // that is {0, 1, 3}, with 2*0 + 3*1 - 1*3 = 0.
    const struct {
        Triple p, q;
    } cases[] = {{{1, 0, 0}, {0, 0, 1}}, {{0, 1, 1}, {0, -1, 1}}, {{-2, 0, 0}, {0, 0, -2}}, {{2, 3, -1}, {0, 1, 3}}};
    for (const auto& c : cases) {
        // Starts from values that no case expects, so an element left unwritten shows up.
        int q[3] = {9, 9, 9};
        DefaultAlignmentTriple(c.p.data(), q);
        EXPECT_EQ((Triple{q[0], q[1], q[2]}), c.q) << Name(c.p);
        EXPECT_EQ(c.p[0] * q[0] + c.p[1] * q[1] + c.p[2] * q[2], 0) << Name(c.p);
    }
}

TEST_F(Alignment, RefusalsOfTheIndices)
{
    const std::string zero = "All indices cannot be zero";
    const std::string outside = "Face and vector must satisfy  hu + kv + lw = 0";
    // With the default alignment the second triple is not looked at: zeros and even {1, 1, 1}
    // against {1, 1, 0}, whose sum is 2, are accepted. A zero first triple is refused either way,
    // although its sum with any vector is 0.
    const struct {
        Triple p, q;
        bool use_default;
        std::string refusal;
    } cases[] = {
        {{1, 1, 1}, {1, -1, 0}, false, ""},
        {{1, 1, 1}, {1, 1, 0}, false, outside},
        {{0, 0, 0}, {1, 0, 0}, false, zero},
        {{0, 0, 0}, {1, 0, 0}, true, zero},
        {{1, 0, 0}, {0, 0, 0}, false, zero},
        {{1, 0, 0}, {0, 0, 0}, true, ""},
        {{1, 1, 0}, {1, 1, 1}, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlignmentRefusal(c.p.data(), c.q.data(), c.use_default), c.refusal)
            << Name(c.p) << " / " << Name(c.q) << (c.use_default ? " default" : "");
}

TEST_F(Alignment, RandomTriclinicCellsFaceAndVectorMode)
{
    // The fixed seed repeats the same trials on each run, and the trial number in the messages
    // leads back to the failing cell.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> length(2.5, 9.0), angle(65.0, 115.0), turn(-180.0, 180.0);
    std::uniform_int_distribution<int> index(-3, 3);
    for (int trial = 0; trial < 60; ++trial) {
        // A cell from lengths and angles, turned to an arbitrary orientation.
        const double la = length(random), lb = length(random), lc = length(random);
        const double alpha = angle(random) * turns::kRadiansPerDegree, beta = angle(random) * turns::kRadiansPerDegree,
                     gamma = angle(random) * turns::kRadiansPerDegree;
        // The unit vector of c with a along x and b in the xy plane: cx gives the angle beta with
        // a, and cy is solved so that the product with b gives cos(alpha).
        const double cx = std::cos(beta), cy = (std::cos(alpha) - std::cos(beta) * std::cos(gamma)) / std::sin(gamma);
        // The squared z component that is left for c, 1 when all angles are right. Near zero the
        // cell is flat, and below zero no such cell exists and the root would be NaN.
        const double cz2 = 1.0 - cx * cx - cy * cy;
        if (cz2 < 0.05)
            continue;
        Vec a = {la, 0, 0}, b = {lb * std::cos(gamma), lb * std::sin(gamma), 0}, c = {lc * cx, lc * cy, lc * std::sqrt(cz2)};
        // Turned needs a unit axis. The same turn is applied to a, b and c, which keeps the
        // lengths and angles of the cell.
        const Vec axis = Unit({turn(random), turn(random), turn(random)});
        const double by = turn(random);
        a = turns::Turned(a, axis, by);
        b = turns::Turned(b, axis, by);
        c = turns::Turned(c, axis, by);
        SetCell(a, b, c);

        Triple p = {index(random), index(random), index(random)}, q = {index(random), index(random), index(random)};
        if (p == Triple{0, 0, 0})
            continue;
        // q perpendicular to p: the cross product of p with q.
        q = {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
        // The cross product vanishes when the drawn q was zero or parallel to p, and then no
        // alignment direction is left.
        if (q == Triple{0, 0, 0})
            continue;
        const int mode = trial % 2;
        const std::string what = "trial " + std::to_string(trial) + (mode ? " vector " : " face ") + Name(p) +
                                 " / " + Name(q);
        // The product of a face normal with a lattice vector is hu + kv + lw, which is exactly 0
        // for these integers. The two directions are therefore perpendicular, and both can be met
        // at once, p along x and q along z.
        ASSERT_EQ(AlignmentRefusal(p.data(), q.data(), false), "") << what;
        Align(mode, p, q);
        ExpectAlong(Combination(p, mode == 0), turns::kX, 1e-9, what + ", primary");
        ExpectAlong(Combination(q, mode == 1), turns::kZ, 1e-9, what + ", alignment");
        // The current orientation names the same triples.
        if (mode == 0) {
            EXPECT_EQ(OrientationLine(1), Line(p)) << what << ", face toward the viewer";
            EXPECT_EQ(OrientationLine(2), Line(q)) << what << ", vertical vector";
        } else {
            EXPECT_EQ(OrientationLine(0), Line(p)) << what << ", view vector";
            EXPECT_EQ(OrientationLine(3), Line(q)) << what << ", vertical face";
        }
    }
}

TEST_F(Alignment, PrimaryDirectionAlongYStillEndsTowardTheViewer)
{
    for (const Triple& p : {Triple{0, 1, 0}, Triple{0, -1, 0}}) {
        // The previous pass turned the cell, so it is set up again; otherwise [0 -1 0] would not
        // start along -y.
        Cubic();
        SetIdentity3x3(view_orientation);
        Align(1, p, {1, 0, 0});
        ExpectAlong(Combination(p, false), turns::kX, 1e-12, Name(p) + ", vector");
        ExpectAlong(Reciprocal(0), turns::kZ, 1e-12, Name(p) + ", face (1 0 0)");
    }
}

TEST_F(Alignment, AligningTwiceChangesNothing)
{
    // The cell is set once, so mode 1 starts from where mode 0 left it. The triples satisfy 1*1 +
    // 2*0 - 1*1 = 0, as both modes require.
    SetCell({4.1, 0.0, 0.0}, {0.7, 5.3, 0.0}, {-0.9, 1.2, 6.2});
    for (int mode : {0, 1}) {
        Align(mode, {1, 2, -1}, {1, 0, 1});
        double first[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                first[r][k] = lattice_orientation[r][k];
        Align(mode, {1, 2, -1}, {1, 0, 1});
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(lattice_orientation[r][k], first[r][k], 1e-9) << "mode " << mode << " row " << r;
    }
}

TEST_F(Alignment, CurrentOrientationOfACubicCellViewedAlongBodyDiagonal)
{
    Cubic();
    Align(1, {1, 1, 1}, {1, -1, 0});
    // In a cubic cell a face normal is parallel to the vector with the same indices, so the view
    // vector and the face toward the viewer read alike, and the face (1 -1 0) set upright also
    // reads as the vertical vector.
    EXPECT_EQ(OrientationLine(0), " 0.577  0.577  0.577");
    EXPECT_EQ(OrientationLine(1), " 0.577  0.577  0.577");
    EXPECT_EQ(OrientationLine(2), Line({1, -1, 0}));
    // The standard orientation: the view along a, the vertical along c.
    Cubic();
    EXPECT_EQ(OrientationLine(0), " 1.000  0.000  0.000");
    EXPECT_EQ(OrientationLine(3), " 0.000  0.000  1.000");
}

TEST_F(Alignment, TurnAboutALatticeVectorFollowsTheCell)
{
    // Monoclinic: c leans over a, so [0 0 1] is not the z axis.
    const Vec c = {-1.5, 0.0, 5.8};
    SetCell({4.0, 0.0, 0.0}, {0.0, 5.0, 0.0}, c);
    SetIdentity3x3(work_rotation);
    // The axis is c's direction, about (-0.250, 0, 0.968). Composing fills work_rotation without
    // turning the cell.
    const int uvw[3] = {0, 0, 1};
    ComposeLatticeVectorTurn(uvw, 30.0);
    turns::ExpectMatrix(work_rotation, turns::TurnMatrix({{Unit(c), 30.0}}), 1e-6, "about c");
    // A second turn acts after the first, in the same frame.
    const int a[3] = {1, 0, 0};
    // The cell has not moved, so a still lies along x; the expected axis is kX and not a as the
    // first turn would have carried it.
    ComposeLatticeVectorTurn(a, -45.0);
    turns::ExpectMatrix(work_rotation, turns::TurnMatrix({{Unit(c), 30.0}, {turns::kX, -45.0}}), 1e-6,
                        "about c, then a");
}

} // namespace
