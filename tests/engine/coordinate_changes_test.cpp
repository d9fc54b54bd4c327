// Changes of the internal coordinates in a mode, measured with the full
// geometry, against independent geometry; their energy terms and listing.
#include "mode_results_fixture.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using mr::V;

// Signed dihedral 1-2-3-4 in degrees (IUPAC).
double Dihedral(const V& x1, const V& x2, const V& x3, const V& x4)
{
    // Norm(b2) brings the sine part to the same factor as the cosine part. For Chain(tau) the two
    // are 2.25 sin tau and 2.25 cos tau, so the result is tau itself, between -180 and 180.
    const V b1 = x2 - x1, b2 = x3 - x2, b3 = x4 - x3;
    return std::atan2(mr::Norm(b2) * mr::Dot(b1, mr::Cross(b2, b3)), mr::Dot(mr::Cross(b1, b2), mr::Cross(b2, b3))) *
           180.0 / M_PI;
}

class CoordinateChangesTest : public ModeResultTest {
protected:
    // A chain 1-2-3-4 with torsion tau (degrees) about the z axis.
    void Chain(double tau)
    {
        // Atoms 2 and 3 lie on the z axis, atom 1 at azimuth 0 and atom 4 at azimuth tau. Turning
        // atom 4 about z therefore changes the torsion by just that angle and leaves the bond
        // lengths alone.
        const int t = AddType(6, 12.0);
        const double t_rad = tau * M_PI / 180.0;
        AddAtom(t, {1.0, 0.0, -0.5});
        AddAtom(t, {0.0, 0.0, 0.0});
        AddAtom(t, {0.0, 0.0, 1.5});
        AddAtom(t, {std::cos(t_rad), std::sin(t_rad), 2.0});
        Allocate();
    }
    int AddTau(int fcon, double value)
    {
        InternalCoordinate c{};
        // No atom is an image here, so the primary slots 0 to 3 and the slots 4 to 7 of the atoms
        // as they stand hold the same numbers.
        for (int a = 0; a < 4; ++a) c.atom_slots[a] = c.atom_slots[4 + a] = a + 1;
        c.fcon = fcon;
        c.value = value;
        c.scale = 1.0;
        return AddCoordinate(c);
    }
};

TEST_F(CoordinateChangesTest, BondChangesAreMeasuredNotLinearised)
{
    const double r0 = 1.4, d = 0.05;
    const V e = mr::Unit({1.0, 2.0, 2.0});
    const V n = mr::Unit(mr::Cross(e, {0.0, 0.0, 1.0}));
    struct Case {
        const char* what;
        V d1, d2;
        double change;
    };
    // Moving atom 2 by 0.05 across the bond lengthens it by sqrt(1.9625) - 1.4 = 0.000893, where a
    // first-order change would be 0. This case tells measuring from linearising.
    const Case cases[] = {
        {"stretched along itself", {0, 0, 0}, d * e, d},
        {"both ends moving apart", -0.5 * d * e, 0.5 * d * e, d},
        {"compressed", {0, 0, 0}, -d * e, -d},
        {"displaced perpendicular", {0, 0, 0}, d * n, std::sqrt(r0 * r0 + d * d) - r0},
        {"moved as a whole", d * n, d * n, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh fixture state for each case, so that no atoms or coordinates are left from the one
        // before; the framework's own TearDown ends the last case.
        TearDown();
        SetUp();
        calc_type = 1;
        const int t = AddType(6, 12.0);
        // Atom 2 sits in another cell: the bond reaches its image 3.
        const V cell{0.0, 0.0, 10.0};
        AddAtom(t, {0, 0, 0});
        AddAtom(t, r0 * e - cell);
        // The image has no displacement of its own: two vectors are set below, and atom 3 moves as
        // atom 2 does.
        AddAtom(t, r0 * e, true);
        Allocate();
        SetSpecCounts(1);
        SetForceConstants({6.5}, {0.0});
        const int b = AddBond(1, 2, 3, 1);
        // The factor multiplies the energy and the derivative but not the change: for 0.05 they
        // are 6.5 x 1.3 x 0.0025 = 0.0211 and 1.3 x 0.0025 = 0.00325.
        totco[b - 1].bond_factor = 1.3;
        SetRanges(1, 0);
        SetDisplacements({c.d1, c.d2});
        mode_potential_energy = 0.0;
        RunBondStep();
        EXPECT_NEAR(totco[0].mode_change, c.change, 1e-13);
        // Force constant 1 is entry 1 of fcon_vector but entry 0 of fcon_mode_derivatives.
        const ForceConstantEntry& f = fcon_vector[1];
        EXPECT_NEAR(f.mode_net_change, c.change, 1e-13);
        EXPECT_NEAR(f.mode_abs_change, std::fabs(c.change), 1e-13);
        EXPECT_NEAR(f.mode_energy, 6.5 * 1.3 * c.change * c.change, 1e-15);
        EXPECT_NEAR(mode_potential_energy, f.mode_energy, 1e-18);
        EXPECT_NEAR(fcon_mode_derivatives[0], 1.3 * c.change * c.change, 1e-15);
    }
}

TEST_F(CoordinateChangesTest, TorsionsThroughStraightChainsTakeTheShortWay)
{
    struct Case {
        double from, turn, change;
    };
    // Turning atom 4 about the 2-3 axis by `turn` degrees.
    const Case cases[] = {{179.0, 2.0, 2.0}, {-179.0, -2.0, -2.0}, {60.0, 5.0, 5.0}, {-30.0, -4.0, -4.0}, {0.0, 3.0, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        TearDown();
        SetUp();
        Chain(c.from);
        SetSpecCounts(0, 0, 1);
        SetForceConstants({0.2});
        ASSERT_NEAR(Dihedral(Pos(1), Pos(2), Pos(3), Pos(4)), c.from, 1e-9);
        AddTau(1, c.from);
        SetRanges(0, 0, 1);
        const V moved = mr::Rotate(Pos(4), {0, 0, 1}, c.turn * M_PI / 180.0);
        SetDisplacements({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, moved - Pos(4)});
        ComputeCoordinateChanges();
        // From 179 a turn of 2 ends at -179. The plain difference is -358, which has to be brought
        // back to +2; the second case crosses the other way.
        EXPECT_NEAR(totco[0].mode_change, c.change, 1e-9);
        // Unlike a bond, a torsion enters the net change without its sign: -2 counts as 2.
        EXPECT_NEAR(fcon_vector[1].mode_net_change, std::fabs(c.change), 1e-9);
        // Changes are kept in degrees, but the energy takes radians: a turn of 2 degrees costs 0.2
        // x 0.0349^2 = 2.44e-4.
        const double radians = c.change * M_PI / 180.0;
        EXPECT_NEAR(fcon_vector[1].mode_energy, 0.2 * radians * radians, 1e-12);
    }
    // A general displacement of every atom: the change of the IUPAC torsion.
    TearDown();
    SetUp();
    Chain(100.0);
    SetSpecCounts(0, 0, 1);
    SetForceConstants({0.2});
    AddTau(1, 100.0);
    SetRanges(0, 0, 1);
    // The axis atoms move too, so the expected value has to come from the displaced positions.
    // Near 100 degrees no wrap interferes.
    const std::vector<V> d = {{0.01, -0.02, 0.03}, {-0.02, 0.01, 0.0}, {0.015, 0.005, -0.01}, {0.0, -0.03, 0.02}};
    SetDisplacements(d);
    ComputeCoordinateChanges();
    EXPECT_NEAR(totco[0].mode_change, Dihedral(Pos(1) + d[0], Pos(2) + d[1], Pos(3) + d[2], Pos(4) + d[3]) - 100.0,
                1e-9);
}

TEST_F(CoordinateChangesTest, AnglesMeasuredInTheirPlane)
{
    const int o = AddType(8, 16.0), h = AddType(1, 1.0);
    const double r0 = 0.9572, half = 104.52 / 2 * M_PI / 180.0;
    AddAtom(o, {0, 0, 0});
    // The molecule lies in the y-z plane with its bisector along z. A rotation of atom 2 about x
    // by a negative angle moves it towards +y and so opens the angle.
    AddAtom(h, {0, r0 * std::sin(half), r0 * std::cos(half)});
    AddAtom(h, {0, -r0 * std::sin(half), r0 * std::cos(half)});
    Allocate();
    SetSpecCounts(0, 1);
    SetForceConstants({0.76});
    AddAngle(1, 2, 3, 1);
    SetRanges(0, 1);
    // Leg 1 turned in the plane by 3 degrees away from leg 2.
    const V turned = mr::Rotate(Pos(2), {1, 0, 0}, -3.0 * M_PI / 180.0);
    SetDisplacements({{0, 0, 0}, turned - Pos(2), {0, 0, 0}});
    ComputeCoordinateChanges();
    EXPECT_NEAR(totco[0].mode_change, 3.0, 1e-9);
    // Motion out of the plane is not seen by the in-plane angle.
    SetDisplacements({{0, 0, 0}, {0.05, 0, 0}, {0, 0, 0}});
    // The lift narrows the angle in space by about 0.02 degrees, but the leg projected on the
    // plane is unchanged.
    ComputeCoordinateChanges();
    EXPECT_NEAR(totco[0].mode_change, 0.0, 1e-9);
    // A general displacement: the change of the angle of the projected legs.
    const std::vector<V> d = {{0.0, 0.01, -0.02}, {0.0, -0.03, 0.01}, {0.0, 0.02, 0.015}};
    SetDisplacements(d);
    ComputeCoordinateChanges();
    const V u1 = Pos(2) + d[1] - Pos(1) - d[0], u2 = Pos(3) + d[2] - Pos(1) - d[0];
    const double expected = std::acos(mr::Dot(u1, u2) / (mr::Norm(u1) * mr::Norm(u2))) * 180.0 / M_PI - 104.52;
    EXPECT_NEAR(totco[0].mode_change, expected, 1e-6);
    const double radians = expected * deg_to_rad;
    EXPECT_NEAR(fcon_vector[1].mode_energy, 0.76 * radians * radians, 1e-10);
}

TEST_F(CoordinateChangesTest, StraightAnglesBendWithTheSignOfTheirSVectors)
{
    const int c = AddType(6, 12.0), o = AddType(8, 16.0);
    const double l = 1.16, delta = 0.02;
    AddAtom(c, {0, 0, 0});
    AddAtom(o, {-l, 0, 0});
    AddAtom(o, {l, 0, 0});
    Allocate();
    SetSpecCounts(0, 1);
    SetForceConstants({0.5});
    // Bending towards +y: legs along +y, centre the opposite sum.
    InternalCoordinate q{};
    q.atom_slots[0] = 1;
    q.atom_slots[1] = q.atom_slots[3] = 2;
    q.atom_slots[2] = q.atom_slots[4] = 3;
    q.fcon = 1;
    q.value = 180.0;
    q.scale = 1.0;
    // Each leg moved along +y bends the angle by its displacement over l. The centre takes minus
    // the sum of the legs, so that moving all atoms together changes nothing.
    for (int r : {1, 2}) q.svec[r][1] = 1.0 / l;
    q.svec[0][1] = -2.0 / l;
    q.svec[3][2] = 1.0;   // normal of the bending plane
    AddCoordinate(q);
    SetRanges(0, 1);
    // Both legs tilt by atan(0.02 / 1.16), together 1.976 degrees. An arc cosine gives 178.024 for
    // either direction, a difference of -1.976 both times, so the sign has to come from the
    // S-vectors.
    const double bend = 2.0 * std::atan(delta / l) * 180.0 / M_PI;
    for (double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        const std::vector<V> d = {{0, 0, 0}, {0, sign * delta, 0}, {0, sign * delta, 0}};
        SetDisplacements(d);
        ComputeCoordinateChanges();
        // The first-order change s . d has the same sign.
        double linear = 0.0;
        for (int a = 0; a < 3; ++a)
            for (int k = 0; k < 3; ++k) linear += q.svec[a][k] * d[static_cast<size_t>(a)][static_cast<size_t>(k)];
        EXPECT_GT(linear * sign, 0.0);
        EXPECT_NEAR(totco[0].mode_change, sign * bend, 1e-9);
        EXPECT_NEAR(fcon_vector[1].mode_net_change, bend, 1e-9);
    }
}

TEST_F(CoordinateChangesTest, AngleWithNegativeValueAfterAnotherIsPassedOver)
{
    const int o = AddType(8, 16.0), h = AddType(1, 1.0);
    AddAtom(o, {0, 0, 0});
    AddAtom(h, {0, 1, 0});
    AddAtom(h, {0, 0, 1});
    Allocate();
    SetSpecCounts(0, 2);
    SetForceConstants({0.5, 0.7});
    AddAngle(1, 2, 3, 1);
    AddAngle(1, 2, 3, 2);
    AddAngle(1, 3, 2, 2);
    // The negative value makes the second angle be passed over. The 7.0 still being there
    // afterwards shows that it was not written, and the net change of 4.0 for force constant 2
    // shows that it was not added.
    totco[1].value = -90.0;
    totco[1].mode_change = 7.0;
    SetRanges(0, 3);
    const V turned = mr::Rotate(Pos(2), {1, 0, 0}, 4.0 * M_PI / 180.0);
    SetDisplacements({{0, 0, 0}, turned - Pos(2), {0, 0, 0}});
    ComputeCoordinateChanges();
    EXPECT_NEAR(totco[0].mode_change, -4.0, 1e-9);
    EXPECT_EQ(totco[1].mode_change, 7.0);
    EXPECT_NEAR(totco[2].mode_change, -4.0, 1e-9);
    EXPECT_NEAR(fcon_vector[2].mode_net_change, 4.0, 1e-9);
}

// The change of angle coordinate c measured the plain way, one angle at a
// time: the legs moved with the mode, their parts normal to the reference
// w = svec[3] ((w x u) x w), the angle between those parts; a straight angle
// takes the sign of its S-vector.
double PlainAngleChange(const InternalCoordinate& c)
{
    const int* s = c.atom_slots;
    // The position is that of atom at, the displacement that of its primary atom by; the two
    // numbers differ for an image.
    const auto moved = [](int at, int by) {
        const double* d = mode_displacements.data() + 3 * (by - 1);
        const double* x = genat[at - 1].coordinates;
        return V{x[0] + d[0], x[1] + d[1], x[2] + d[2]};
    };
    const V origin = moved(s[0], s[0]);
    const V u1 = moved(s[3], s[1]) - origin, u2 = moved(s[4], s[2]) - origin;
    const V w{c.svec[3][0], c.svec[3][1], c.svec[3][2]};
    // (w x u) x w is |w|^2 times the part of u normal to w. The factor cancels in the cosine, so w
    // need not be a unit vector. The test below compares bits, so even an algebraically equal
    // rearrangement here can make it fail.
    const V a = mr::Cross(mr::Cross(w, u1), w), b = mr::Cross(mr::Cross(w, u2), w);
    const double norms = mr::Dot(a, a) * mr::Dot(b, b);
    // A leg along w, or a w of zero, leaves no angle to measure; the negated comparison also
    // catches NaN.
    if (!(norms > 0.0)) return 0.0;
    // Rounding can carry the cosine just past 1 or -1, where acos gives NaN.
    const double cosine = std::clamp(mr::Dot(a, b) / std::sqrt(norms), -1.0, 1.0);
    const double angle = std::acos(cosine) / deg_to_rad;
    double change = angle - c.value;
    const V s0{c.svec[0][0], c.svec[0][1], c.svec[0][2]};
    // Near 180 degrees the size of the angle does not tell which way it bends. The sum of the legs
    // points to the side they bend to, and s0, the centre's row, points away from it for a
    // positive bend. Starting from 180 the raw change is negative, so a negative product turns it
    // positive.
    if (std::fabs(change) > 1e-8 && (angle > 175.0 || std::fabs(c.value) > 175.0) && mr::Dot(u1 + u2, s0) < 0.0)
        change = -change;
    return change;
}

// Angles are measured two at a time where the machine can, and once for all
// the modes of a species: each change is bit for bit the plain measure, for
// an odd number of angles, a leg with no part in the angle's plane, and the
// same whether made afresh for each mode or held for several.
TEST_F(CoordinateChangesTest, AnglesTakenTogetherAreThoseOfThePlainMeasure)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> d(-1, 1);
    const int t = AddType(6, 12.0);
    for (int a = 0; a < 6; ++a) AddAtom(t, {2.0 * d(random), 2.0 * d(random), 2.0 * d(random)});
    Allocate();
    SetSpecCounts(0, 2);
    SetForceConstants({0.5, 0.8});
    for (int centre = 1; centre <= 3; ++centre)
        for (int l1 = 1; l1 <= 6; ++l1)
            for (int l2 = l1 + 1; l2 <= 6; ++l2)
                if (l1 != centre && l2 != centre) AddAngle(centre, l1, l2, 1 + (l1 + l2) % 2);
    // No reference normal: the legs have no part in a plane.
    for (int k = 0; k < 3; ++k) totco[4].svec[3][k] = 0.0;
    // Three centres with 10 pairs of legs each give 30 angles; dropping the last leaves 29, so
    // that one angle has no partner when they are taken in twos.
    if (totco.count % 2 == 0) totco.count -= 1;
    SetRanges(0, totco.count);
    std::vector<std::vector<V>> modes(3, std::vector<V>(6));
    for (auto& mode : modes)
        for (V& x : mode) x = {0.05 * d(random), 0.05 * d(random), 0.05 * d(random)};
    std::vector<std::vector<double>> afresh;
    for (const auto& mode : modes) {
        SetDisplacements(mode);
        ComputeCoordinateChanges();
        afresh.emplace_back();
        for (int i = 0; i < totco.count; ++i) {
            SCOPED_TRACE("angle " + std::to_string(i + 1));
            const double plain = PlainAngleChange(totco[i]), measured = totco[i].mode_change;
            // Comparing bytes also tells 0.0 from -0.0, which == would not.
            EXPECT_EQ(std::memcmp(&measured, &plain, sizeof plain), 0) << measured << " against " << plain;
            afresh.back().push_back(measured);
        }
    }
    // Without a normal both projected legs vanish, and the result must be 0 and not the NaN of 0 /
    // 0.
    EXPECT_EQ(totco[4].mode_change, 0.0);
    SetDisplacements(modes[0]);
    // The loop above measured outside this bracket. Inside it data may be held from mode to mode,
    // so the comparison below would show anything of mode 0 wrongly carried into modes 1 and 2.
    BeginModeCoordinateChanges();
    for (size_t m = 0; m < modes.size(); ++m) {
        SetDisplacements(modes[m]);
        ComputeCoordinateChanges();
        for (int i = 0; i < totco.count; ++i) EXPECT_EQ(totco[i].mode_change, afresh[m][static_cast<size_t>(i)]) << m << " " << i;
    }
    EndModeCoordinateChanges();
}

TEST_F(CoordinateChangesTest, BondPlaneAngleOfAnAtomLiftedOutOfThePlane)
{
    const int n = AddType(7, 14.0), h = AddType(1, 1.0);
    const double r0 = 1.0, lift = 0.1;
    AddAtom(h, {r0, 0, 0});
    AddAtom(n, {0, 0, 0});
    AddAtom(h, {r0 * std::cos(2 * M_PI / 3), r0 * std::sin(2 * M_PI / 3), 0});
    AddAtom(h, {r0 * std::cos(4 * M_PI / 3), r0 * std::sin(4 * M_PI / 3), 0});
    Allocate();
    SetSpecCounts(0, 0, 0, 1);
    SetForceConstants({0.3});
    InternalCoordinate q{};
    for (int a = 0; a < 4; ++a) q.atom_slots[a] = q.atom_slots[4 + a] = a + 1;
    q.fcon = 1;
    q.value = 0.0;
    q.scale = 1.0;
    AddCoordinate(q);
    SetRanges(0, 0, 0, 1);
    for (double sign : {1.0, -1.0}) {
        SetDisplacements({{0, 0, sign * lift}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
        ComputeCoordinateChanges();
        // With the other atoms at rest, the bond from atom 2 to atom 1 leaves the plane by
        // atan(0.1 / 1.0) = 5.71 degrees, positive towards +z.
        EXPECT_NEAR(totco[0].mode_change, sign * std::atan(lift / r0) * 180.0 / M_PI, 1e-9);
    }
}

TEST_F(CoordinateChangesTest, InteractionOfABondAndAnAngle)
{
    const int t = AddType(6, 12.0);
    AddAtom(t, {0, 0, 0});
    AddAtom(t, {1.5, 0, 0});
    AddAtom(t, {5, 0, 0});
    AddAtom(t, {5, 1.2, 0});
    AddAtom(t, {6.2, 0, 0});
    Allocate();
    GrowArray(interaction_specs, 1);
    interaction_specs.count = 1;
    interaction_specs[0].force = 0.25;
    GrowArray(manual_interaction_specs, 1);
    manual_interaction_specs.count = 1;
    manual_interaction_specs[0].force = -0.5;
    SetSpecCounts(1, 1);
    SetForceConstants({5.0, 0.6});
    calc_type = 1;
    AddBond(1, 2, 2, 1);
    AddAngle(3, 4, 5, 2);
    SetRanges(1, 1);
    GrowArray(kint, 2);
    kint[0] = InteractionPair{1, 1, 2};
    // The first number selects the interaction: 1 is the first automatic one, 10001 the first
    // manual one. The two coordinates may be named in either order.
    kint[1] = InteractionPair{10001, 2, 1};
    kint.count = 2;
    // Bond longer by 0.01, angle wider by 1 degree.
    const V turned = Pos(3) + mr::Rotate(Pos(4) - Pos(3), {0, 0, 1}, M_PI / 180.0);
    SetDisplacements({{0, 0, 0}, {0.01, 0, 0}, {0, 0, 0}, turned - Pos(4), {0, 0, 0}});
    mode_potential_energy = 0.0;
    // The bond step supplies the change of the bond and the next call that of the angle; the
    // interactions need both. The energies add up in mode_potential_energy, which is why it starts
    // at 0.
    RunBondStep();
    ComputeCoordinateChanges();
    ASSERT_NEAR(totco[0].mode_change, 0.01, 1e-13);
    ASSERT_NEAR(totco[1].mode_change, 1.0, 1e-9);
    // The factor 2 counts the two equal off-diagonal terms of the quadratic form; with the angle
    // in radians g is 3.49e-4.
    const double g = 2 * 0.01 * 0.0174533;
    EXPECT_NEAR(interaction_specs[0].mode_energy, 0.25 * g, 1e-9);
    EXPECT_NEAR(manual_interaction_specs[0].mode_energy, -0.5 * g, 1e-9);
    EXPECT_NEAR(fcon_mode_derivatives[2], g, 1e-9);
    EXPECT_NEAR(fcon_mode_derivatives[3], g, 1e-9);
    const double bond = 5.0 * 0.01 * 0.01, angle = 0.6 * std::pow(M_PI / 180.0, 2);
    // The interaction forces 0.25 and -0.5 add to -0.25: 5.000e-4 + 1.828e-4 - 0.873e-4 =
    // 5.955e-4.
    EXPECT_NEAR(mode_potential_energy, bond + angle - 0.25 * g, 1e-9);
    // In "md/A" units the scales of both coordinates enter.
    angle_force_units = 1;
    totco[1].scale = 1.2;
    RunBondStep();
    ComputeCoordinateChanges();
    EXPECT_NEAR(interaction_specs[0].mode_energy, 0.25 * g * 1.2, 1e-9);
    angle_force_units = 0;
}

TEST_F(CoordinateChangesTest, CrossProductKeepsThePartNormalToTheReference)
{
    InternalCoordinate q{};
    // A reference of length 2 shows that the result is not normalised: it is 2^2 = 4 times the
    // part of s normal to z. Whoever uses it has to let the factor cancel.
    q.svec[3][2] = 2.0;
    AddCoordinate(q);
    const double s[3] = {0.3, -0.4, 0.5};
    double out[3];
    CrossProduct(s, out, 1);
    EXPECT_NEAR(out[0], 4 * 0.3, 1e-15);
    EXPECT_NEAR(out[1], 4 * -0.4, 1e-15);
    EXPECT_NEAR(out[2], 0.0, 1e-15);
}

TEST_F(CoordinateChangesTest, ListingOfTheChangesEightToALine)
{
    SetSpecCounts(9, 1);
    // Nine bonds are one more than a line holds, so the listing has to wrap.
    for (int k = 1; k <= 9; ++k) {
        InternalCoordinate c{};
        c.mode_change = k * 1e-3;
        AddCoordinate(c);
    }
    InternalCoordinate a{};
    a.mode_change = 1.5;
    AddCoordinate(a);
    a.mode_change = -0.25;
    AddCoordinate(a);
    SetRanges(9, 2);
    ListCoordinateChanges(1);
    cartesian_force_mode = 1;
    ListCoordinateChanges(1);
    cartesian_force_mode = 2;
    ListCoordinateChanges(1);
    const std::string bonds =
        " Individual Bonds: \n"
        "       1.00E-03   2.00E-03   3.00E-03   4.00E-03   5.00E-03   6.00E-03   7.00E-03   8.00E-03\n"
        "       9.00E-03\n";
    // Three calls give the bonds twice and the angles once: with cartesian_force_mode at 1 or 2
    // the angles are left out, and one of those two calls adds nothing.
    EXPECT_EQ(Listing(), bonds + " Individual Angles: \n       1.50E+00  -2.50E-01\n" + bonds);
}

}  // namespace
