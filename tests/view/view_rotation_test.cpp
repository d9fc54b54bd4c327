// Turns of the structure view about an axis, against rotations whose
// result is known by hand or by Rodrigues' formula; the turn of the whole
// model (atoms, crystal matrices, view orientation) and its way back; the
// angles of the turn buttons and of mouse drags; the axes indicator.
#include "base/app_globals.h"
#include "base/utilities.h"
#include "engine/internal_coordinates.h"
#include "run/generated_atoms.h"
#include "view/structure_model.h"
#include "view/structure_view.h"
#include "view/turns.h"
#include "view/view_rotation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace {

using Vec = turns::Vec;
using Mat = std::array<std::array<double, 3>, 3>;   // [row][column]

// x' = M x for a 3 x 3 matrix stored by columns.
std::vector<double> Apply(const double* m, std::vector<double> x)
{
    // m[0] to m[2] are the first column, the image of x. A quarter turn about z has the columns
    // (0, 1, 0), (-1, 0, 0), (0, 0, 1) and takes (1, 0, 0) to (0, 1, 0).
    return {m[0] * x[0] + m[3] * x[1] + m[6] * x[2], m[1] * x[0] + m[4] * x[1] + m[7] * x[2],
            m[2] * x[0] + m[5] * x[1] + m[8] * x[2]};
}

using turns::kRadiansPerDegree;
using turns::kX;
using turns::kY;
using turns::kZ;
using turns::TurnMatrix;
using turns::ExpectMatrix;
using turns::Turned;

Vec Position(int atom)
{
    // Atoms are numbered from 1, while genat counts from 0. The result is a copy, so a position
    // taken before a turn can be compared with the one after it.
    const double* c = genat[atom - 1].coordinates;
    return {c[0], c[1], c[2]};
}

void ExpectPosition(int atom, Vec want, double tolerance, const std::string& what)
{
    const Vec got = Position(atom);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[static_cast<size_t>(k)], want[static_cast<size_t>(k)], tolerance)
            << what << ", atom " << atom << " component " << k;
}

// Works on the program's global model. A turn is built in work_rotation from rotation_axis and an
// angle, then RotateStructureView applies it to the model, adds it to view_orientation and leaves
// work_rotation at the identity.
class ModelTurn : public ::testing::Test {
protected:
    void SetUp() override
    {
        structure_model::Clear();
        SetIdentity3x3(work_rotation);
        SetIdentity3x3(view_orientation);
        axes_indicator_rotated = 0;
    }
    void TearDown() override { structure_model::Clear(); }

    // A triclinic cell (rows a, b, c), its inverse, a primitive cell and
    // atoms at fractional positions, shifted by their centroid as a run
    // leaves them.
    void TriclinicCrystal()
    {
        const Mat lattice = {{{4.1, 0.0, 0.0}, {0.7, 5.3, 0.0}, {-0.9, 1.2, 6.2}}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                lattice_orientation[r][c] = lattice[static_cast<size_t>(r)][static_cast<size_t>(c)];
        // Stored by columns, element (r, c) at 3c + r, and inverted in place; the result is read
        // back below with the same indexing.
        double inverse[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                inverse[3 * c + r] = lattice_orientation[r][c];
        double determinant = 0.0;
        InvertMatrix(inverse, 3, determinant);
        // A fatal failure returns from this helper alone, so the calling test wraps it in
        // ASSERT_NO_FATAL_FAILURE. The determinant here is 4.1 * 5.3 * 6.2 = 134.726.
        ASSERT_NE(determinant, 0.0);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                fractional_matrix[r][c] = inverse[3 * c + r];
        // Primitive translations (columns, fractional) of a centred cell.
        const Mat translations = {{{0.5, 0.5, 0.0}, {0.5, 0.0, 0.5}, {0.0, 0.5, 0.5}}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                primitive_translations[r][c] = translations[static_cast<size_t>(r)][static_cast<size_t>(c)];
                // Column c becomes the Cartesian vector of translation c, the sum of the cell rows
                // weighted by its fractions. Column 0, (0.5, 0.5, 0), gives half of a plus half of
                // b, (2.4, 2.65, 0).
                double v = 0.0;
                for (int k = 0; k < 3; ++k)
                    v += lattice_orientation[k][r] * translations[static_cast<size_t>(k)][static_cast<size_t>(c)];
                primitive_cell_vectors[r][c] = v;
            }
        const int type = structure_model::AddType(200, 200, 200);
        const Vec fractions[] = {{0, 0, 0}, {0.25, 0.5, 0.1}, {0.9, 0.3, 0.6}, {0.5, 0.5, 0.5}};
        for (const Vec& f : fractions) {
            // The cell rows weighted by the fractions: {0.25, 0.5, 0.1} lies at (1.285, 2.77,
            // 0.62). The atoms are placed from the cell's origin first and shifted below.
            Vec p{};
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k)
                    p[static_cast<size_t>(c)] += f[static_cast<size_t>(k)] * lattice_orientation[k][c];
            const int atom = structure_model::AddAtom(p[0], p[1], p[2], type);
            for (int k = 0; k < 3; ++k)
                genat[atom - 1].fractional[k] = f[static_cast<size_t>(k)];
        }
        // Not the mean of these four atoms. The checks add atom_centroid back to the coordinates,
        // so what counts is that the same shift is subtracted from each atom and stored.
        const Vec centroid = {1.1, -0.4, 2.3};
        for (int k = 0; k < 3; ++k)
            atom_centroid[k] = centroid[static_cast<size_t>(k)];
        for (int j = 0; j < genat.count; ++j)
            for (int k = 0; k < 3; ++k)
                genat[j].coordinates[k] -= centroid[static_cast<size_t>(k)];
    }

    // The model's matrices still describe the same crystal: every atom's
    // fractional coordinates, L F = 1 and the primitive vectors L^T P.
    void ExpectConsistent(const std::string& what)
    {
        for (int j = 0; j < genat.count; ++j)
            for (int c = 0; c < 3; ++c) {
                // The stored fractions belong to the cell and do not change with the view. This
                // sum reproduces them only if the coordinates, atom_centroid and fractional_matrix
                // have all had the same turn.
                double f = 0.0;
                for (int i = 0; i < 3; ++i)
                    f += (genat[j].coordinates[i] + atom_centroid[i]) * fractional_matrix[i][c];
                EXPECT_NEAR(f, genat[j].fractional[c], 1e-9) << what << ", atom " << j + 1 << " axis " << c;
            }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // A turn applied to one of the matrices and not to the other breaks the product.
                // The primitive vectors are rebuilt from the fractional translations and the cell
                // as it stands, so they must have turned with it.
                double product = 0.0, primitive = 0.0;
                for (int k = 0; k < 3; ++k) {
                    product += lattice_orientation[r][k] * fractional_matrix[k][c];
                    primitive += lattice_orientation[k][r] * primitive_translations[k][c];
                }
                EXPECT_NEAR(product, r == c ? 1.0 : 0.0, 1e-9) << what << " L F (" << r << ", " << c << ")";
                EXPECT_NEAR(primitive_cell_vectors[r][c], primitive, 1e-9) << what << " P (" << r << ", " << c << ")";
            }
    }
};

} // namespace

TEST(ViewRotation, QuarterTurnsAndComposition)
{
    // Compared exactly, because the closed forms in these tests use this degree and are matched to
    // 1e-12 and closer. With a fuller pi the program's own rounding would show as an error.
    EXPECT_EQ(radians_per_degree, kRadiansPerDegree);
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
        // Turns accumulate in work_rotation, so each case starts afresh. The axis has to be in
        // rotation_axis before the call, which takes the angle alone.
        SetIdentity3x3(work_rotation);
        for (int i = 0; i < 3; ++i)
            rotation_axis[i] = c.axis[static_cast<std::size_t>(i)];
        RotateWorkMatrix(c.angle);
        std::vector<double> got = Apply(work_rotation, c.from);
        // The tolerance allows for the shortened pi: a turn of 180 degrees goes about 4.6e-8
        // radians too far.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[static_cast<std::size_t>(i)], c.to[static_cast<std::size_t>(i)], 1e-6)
                << "angle " << c.angle << " component " << i;
        // After a single turn from the identity, the turn itself and the accumulated matrix are
        // the same.
        for (int i = 0; i < 9; ++i)
            EXPECT_DOUBLE_EQ(rotation_work_matrix[i], work_rotation[i]);
    }

    // Turns compose: four quarter turns give the identity, and the result
    // stays orthogonal.
    SetIdentity3x3(work_rotation);
    // An oblique axis of length about 1.42, so a fault in scaling it to a unit vector would build
    // up over the four turns. Together they overshoot the full circle by about 9e-8 radians,
    // within the tolerance.
    rotation_axis[0] = 0.3;
    rotation_axis[1] = -1.2;
    rotation_axis[2] = 0.7;
    for (int k = 0; k < 4; ++k)
        RotateWorkMatrix(90);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(work_rotation[i], (i % 4 == 0) ? 1.0 : 0.0, 1e-6);
    // This test has no fixture to reset the shared matrix, so it leaves the identity behind
    // itself.
    SetIdentity3x3(work_rotation);
}

TEST_F(ModelTurn, TurnsMoveTheAtomsTheFirstTurnActingFirst)
{
    const int type = structure_model::AddType(1, 2, 3);
    structure_model::AddAtom(1, 0, 0, type);
    structure_model::AddAtom(0, 1, 0, type);
    rotation_axis[0] = rotation_axis[1] = 0;
    rotation_axis[2] = 1;
    RotateWorkMatrix(90);
    // RotateWorkMatrix has moved no atom yet; this call does. Afterwards the work matrix must be
    // exactly the identity, or the next turn would include this one again.
    RotateStructureView();
    ExpectPosition(1, {0, 1, 0}, 1e-6, "90 degrees about z");
    ExpectPosition(2, {-1, 0, 0}, 1e-6, "90 degrees about z");
    ExpectMatrix(work_rotation, TurnMatrix({}), 0.0, "W after the turn");

    // W = R(x, 90) R(y, 90): the turn about x comes first.
    SetIdentity3x3(view_orientation);
    // Atom 2 goes back to (0, 1, 0). About x it goes to z, and about y from there to x. In the
    // opposite order it would end on z, so the expected (1, 0, 0) tells the two orders apart.
    genat[1].coordinates[0] = 0;
    genat[1].coordinates[1] = 1;
    genat[1].coordinates[2] = 0;
    rotation_axis[0] = 1;
    // rotation_axis keeps its values between turns, so the old component must be cleared or the
    // axis would be a diagonal.
    rotation_axis[2] = 0;
    RotateWorkMatrix(90);
    rotation_axis[0] = 0;
    rotation_axis[1] = 1;
    RotateWorkMatrix(90);
    RotateStructureView();
    ExpectPosition(2, {1, 0, 0}, 1e-6, "x then y");
    ExpectMatrix(view_orientation, TurnMatrix({{kX, 90}, {kY, 90}}), 1e-12, "V");
}

TEST_F(ModelTurn, AnySequenceKeepsTheCrystalAndRevertRestoresIt)
{
    ASSERT_NO_FATAL_FAILURE(TriclinicCrystal());
    ExpectConsistent("standard orientation");
    // Copies of the positions before any turn, against which the way back is measured at the end.
    std::vector<Vec> start;
    for (int j = 1; j <= genat.count; ++j)
        start.push_back(Position(j));

    std::mt19937 random(34);
    std::uniform_int_distribution<int> kind(0, 2), code(0, 5), pixels(-40, 40);
    std::uniform_real_distribution<double> component(-1.0, 1.0), angle(-180.0, 180.0);
    // Nothing is reset between rounds, so rounding errors pile up over 200 steps and the checks
    // after each round see the accumulated state.
    for (int round = 0; round < 5; ++round) {
        for (int step = 0; step < 40; ++step) {
            switch (kind(random)) {
            case 0: RotateByButton(code(random), ButtonRotationAngle("37.5")); break;
            // The strip flags follow the step number, so that plain, left, top and corner drags
            // all occur; step 0 has both flags set. Drags of a pixel or less each way make no
            // turn.
            case 1: RotateByDrag(pixels(random), pixels(random), step % 3 == 0, step % 5 == 0); break;
            default:   // a turn about any axis, as the rotation dialogs make
                // The axis is not scaled to unit length here, which RotateWorkMatrix accepts.
                for (double& a : rotation_axis)
                    a = component(random);
                RotateWorkMatrix(angle(random));
                RotateStructureView();
            }
        }
        ExpectConsistent("after turns, round " + std::to_string(round));
        // V stays a rotation.
        double vvt[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Row r times row c of V, whose element (r, k) is at 3k + r. For a rotation this
                // gives the identity; drifting lengths or angles would show here.
                double s = 0.0;
                for (int k = 0; k < 3; ++k)
                    s += view_orientation[3 * k + r] * view_orientation[3 * k + c];
                vvt[3 * c + r] = s;
            }
        ExpectMatrix(vvt, TurnMatrix({}), 1e-12, "V V^T");
    }
    // The way back depends on view_orientation having recorded each turn of the sequence,
    // whichever command made it; one missing turn would leave the atoms away from their start.
    ReturnToStandardOrientation();
    ExpectMatrix(view_orientation, TurnMatrix({}), 1e-12, "V after Revert");
    for (int j = 1; j <= genat.count; ++j)
        ExpectPosition(j, start[static_cast<size_t>(j - 1)], 1e-9, "after Revert");
    ExpectConsistent("after Revert");
}

TEST_F(ModelTurn, ButtonAnglesFromTheDegreeField)
{
    struct Case {
        const char* field;
        double angle;
    };
    // An empty field, zero, a negative number, text and infinity all fall back to 90 degrees. A
    // leading number is taken even when text follows it, so " 12.5 deg" gives 12.5.
    for (const Case& c : {Case{"", 90}, Case{"0", 90}, Case{"-5", 90}, Case{"abc", 90}, Case{"30", 30},
                          Case{" 12.5 deg", 12.5}, Case{"inf", 90}})
        EXPECT_DOUBLE_EQ(ButtonRotationAngle(c.field), c.angle) << "\"" << c.field << "\"";

    const int type = structure_model::AddType(1, 2, 3);
    structure_model::AddAtom(1, 0, 0, type);
    struct Turn {
        int code;
        Vec axis;
        double degrees;
    };
    // Codes 0..5 are +x, -x, +y, -y, +z, -z.
    for (const Turn& t : {Turn{0, kX, 30}, Turn{1, kX, -30}, Turn{2, kY, 30}, Turn{3, kY, -30}, Turn{4, kZ, 30},
                          Turn{5, kZ, -30}}) {
        // Back to the standard orientation first, so that view_orientation holds this button's
        // turn alone.
        ReturnToStandardOrientation();
        RotateByButton(t.code, 30);
        ExpectMatrix(view_orientation, TurnMatrix({{t.axis, t.degrees}}), 1e-12, "button");
        ExpectMatrix(work_rotation, TurnMatrix({}), 0.0, "W after the button");
        EXPECT_EQ(axes_indicator_rotated, 1);
    }
    // +z at 30 degrees, from the standard orientation.
    ReturnToStandardOrientation();
    ExpectPosition(1, {1, 0, 0}, 1e-12, "back");
    // The atom goes from x to (cos 30, sin 30, 0). The second press below starts from there and
    // reaches (cos 60, sin 60, 0), since button turns add up.
    RotateByButton(4, ButtonRotationAngle("30"));
    ExpectPosition(1, {0.866025, 0.5, 0}, 1e-6, "+z by 30");
    // Two presses are two turns of the field's angle.
    RotateByButton(4, ButtonRotationAngle("30"));
    ExpectPosition(1, {0.5, std::sqrt(0.75), 0}, 1e-6, "+z by 30 twice");
    ExpectMatrix(view_orientation, TurnMatrix({{kZ, 60}}), 1e-12, "+z by 30 twice");
}

TEST_F(ModelTurn, DragAnglesAndStrips)
{
    const int type = structure_model::AddType(1, 2, 3);
    structure_model::AddAtom(1, 2, 3, type);
    // The degrees turned per pixel. The tolerances of 1e-14 and 1e-13 below are tight enough to
    // tell this value from 0.1.
    const double tenth = 0.10000000149011612;   // 0.1 in single precision
    // A movement of one pixel is ignored and two pixels count. The left strip turns about x by dy,
    // the top strip about x by -dx; when that movement is too small, the other direction turns
    // about its usual axis, z for dx and y for dy. In the corner the left strip wins: (3, 5) turns
    // by 5 steps, not by -3.
    struct Case {
        const char* name;
        int dx, dy;
        bool left, top;
        std::vector<std::pair<Vec, double>> turns;   // the first acting first
    } cases[] = {
        {"one pixel each way", 1, -1, false, false, {}},
        {"two pixels right", 2, 0, false, false, {{kZ, 2 * tenth}}},
        {"two pixels down", 0, 2, false, false, {{kY, 2 * tenth}}},
        {"right and up", 5, -3, false, false, {{kZ, 5 * tenth}, {kY, -3 * tenth}}},
        {"left strip, down", 7, 4, true, false, {{kX, 4 * tenth}}},
        {"left strip, sideways only", 7, 1, true, false, {{kZ, 7 * tenth}}},
        {"top strip, left", -6, 9, false, true, {{kX, 6 * tenth}}},
        {"top strip, one pixel across", 1, 9, false, true, {{kY, 9 * tenth}}},
        {"corner, down", 3, 5, true, true, {{kX, 5 * tenth}}},
    };
    for (const Case& c : cases) {
        SetIdentity3x3(view_orientation);
        // Only view_orientation is reset between cases; the atom stays where the last case left
        // it, so its start is taken afresh each time.
        const Vec before = Position(1);
        // The result tells whether the model was turned, which is false when neither movement
        // counts.
        EXPECT_EQ(RotateByDrag(c.dx, c.dy, c.left, c.top), !c.turns.empty()) << c.name;
        ExpectMatrix(view_orientation, TurnMatrix(c.turns), 1e-14, c.name);
        Vec want = before;
        for (const auto& [axis, degrees] : c.turns)
            want = Turned(want, axis, degrees);
        ExpectPosition(1, want, 1e-13, c.name);
    }
    // The single-precision step, not 0.1 itself.
    SetIdentity3x3(view_orientation);
    RotateByDrag(2, 0, false, false);
    // Element 1 is the sine of the angle. Two single-precision steps exceed 0.2 degrees by about
    // 3e-9 degrees, or 5e-11 radians, which is above this bound.
    EXPECT_GT(std::fabs(view_orientation[1] - TurnMatrix({{kZ, 0.2}})[1]), 1e-11);
}

TEST_F(ModelTurn, AxesIndicatorFollowsTheCellWithResults)
{
    const Mat cubic = {{{4, 0, 0}, {0, 4, 0}, {0, 0, 4}}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            lattice_orientation[r][c] = cubic[static_cast<size_t>(r)][static_cast<size_t>(c)];
    axes_indicator_centre = 42.0;
    // The longest cell vector is drawn to this radius, 28.35, so the edge of 4 gives a scale of
    // 28.35 / 4 = 7.0875. The indicator itself holds the cell vectors unscaled.
    axes_indicator_radius = 0.675 * 42.0;
    // The fixture does not reset this flag, so the test puts it back at the end for those that
    // follow.
    const int saved_valid = results_valid;
    results_valid = 1;
    ComputeAxesIndicator();
    EXPECT_NEAR(axes_indicator_scale, 7.0875, 1e-12);
    EXPECT_EQ(axes_indicator[2][2], 4.0);

    // A button turn turns the indicator with the model.
    RotateByButton(4, 90);
    // The button refreshes the indicator itself; ComputeAxesIndicator is not called again here.
    EXPECT_NEAR(axes_indicator[0][1], 4.0, 1e-6);   // a now points right
    EXPECT_NEAR(axes_indicator[0][0], 0.0, 1e-6);

    // Without results the indicator keeps what it shows.
    results_valid = 0;
    // Changes the cell behind the indicator's back. The call that follows must neither copy the
    // new vector nor change the scale.
    lattice_orientation[0][0] = 10.0;
    ComputeAxesIndicator();
    EXPECT_NEAR(axes_indicator[0][1], 4.0, 1e-6);
    EXPECT_NEAR(axes_indicator_scale, 7.0875, 1e-12);
    // A longer axis sets the scale once there are results again.
    results_valid = 1;
    // Row a still holds 4 along y from the button turn. With that cleared its length is exactly
    // 10, and the scale becomes 28.35 / 10 = 2.835; otherwise the length would be about 10.77.
    lattice_orientation[0][1] = 0.0;
    ComputeAxesIndicator();
    EXPECT_NEAR(axes_indicator_scale, 2.835, 1e-12);
    EXPECT_EQ(axes_indicator[0][0], 10.0);
    results_valid = saved_valid;
}
