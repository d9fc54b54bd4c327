// Angle coordinates: in-plane, perpendicular and linear S-vectors against
// finite differences, units, the search and the listing rows.
#include "location_fixture.h"

namespace {

using AngleTest = LocationTest;

// The bend of a (nearly) straight group P1 - F - P2 along v, where F is a
// point carried rigidly by the centre (the foot of the perpendicular from
// the centre to the line of the legs, as it stands at x0): the coordinate
// whose gradient the perpendicular and linear S-vectors are.
std::function<double(const std::vector<Vec3>&)> BendAlong(const std::vector<Vec3>& x0, const Vec3& v)
{
    // For a straight group foot is the centre itself and offset is zero. For a bent one the offset
    // is fixed here from x0 and copied into the closure, so a displaced centre carries the foot
    // with it.
    const Vec3 u = Unit(x0[2] - x0[1]);
    const Vec3 foot = x0[1] + DotV(x0[0] - x0[1], u) * u;
    const Vec3 offset = foot - x0[0];
    const Vec3 vn = Unit(v);
    return [u, offset, vn](const std::vector<Vec3>& x) {
        const Vec3 f = x[0] + offset;
        const Vec3 a1 = x[1] - f, a2 = x[2] - f;
        // Each atan2 is the tilt of one leg towards vn; the first takes -DotV(a1, u) because leg 1
        // points against u. With v perpendicular to u both tilts are 0 at x0, far from the jump of
        // atan2 at 180 degrees. Moving P2 by a small h along vn adds about h / |a2|, so its
        // gradient is vn / |a2|.
        return std::atan2(DotV(a1, vn), -DotV(a1, u)) + std::atan2(DotV(a2, vn), DotV(a2, u));
    };
}

// z positive, or x when z is about 0, or y.
bool Oriented(const Vec3& v)
{
    // Components up to 0.0001 count as zero, so rounding noise cannot decide the sign: (0.8, 0,
    // -1e-12) is judged by its x and passes.
    if (std::fabs(v[2]) > 0.0001) return v[2] > 0;
    if (std::fabs(v[0]) > 0.0001) return v[0] > 0;
    return v[1] >= 0;
}

struct BentCase {
    const char* name;
    bool crystal;
    Vec3 centre, leg1, leg2;
};
const std::vector<BentCase> kBentCases = {
    {"water-like", false, {0, 0, 0}, {0.9572, 0, 0}, {-0.2399, 0.9266, 0}},
    {"tilted, unequal legs", false, {0.2, -0.1, 0.3}, {1.3, 0.4, -0.2}, {-0.4, 1.5, 1.0}},
    {"nearly right", false, {0, 0, 0}, {0, 0, 1.1}, {1.2, 0.05, 0.1}},
    {"wide", false, {0.1, 0.1, 0.1}, {1.5, 0.3, 0.0}, {-1.2, 0.2, 0.5}},
    {"crystal, a leg in the next cell", true, {0.1, 0.2, 0.1}, {2.2, 0.9, 0.3}, {0.5, 1.4, 0.2}},
};

// The order of the atoms fixes their numbers: centre 1, legs 2 and 3. In the crystal case leg 1
// lies 2.22 A from the centre, beyond the limit of 1.9 the tests use, but its image one cell back
// along a is at 1.16 A, so the angle needs a secondary atom.
void SetBentModel(const BentCase& c)
{
    if (c.crystal) LocationTest::SetCrystal({3.0, 0, 0}, {0, 3.2, 0}, {0.3, 0, 3.1});
    LocationTest::AddAtom(1, c.centre);
    LocationTest::AddAtom(8, c.leg1);
    LocationTest::AddAtom(108, c.leg2);
}

TEST_F(AngleTest, InPlaneRowsAreTheGradientOfTheAngleInBothUnits)
{
    for (int units = 0; units <= 1; ++units)
        for (const BentCase& c : kBentCases) {
            SCOPED_TRACE(testing::Message() << c.name << ", units " << units);
            Reset();
            angle_force_units = units;
            SetBentModel(c);
            AddAngleSpec(1, 8, 108, 1.9, 1.9);
            ASSERT_TRUE(LocateInternalCoordinates());
            ASSERT_EQ(located_angle_count, 1);
            const int k = located_angle_start;
            // Slot numbers counted from 1: the centre and the legs where they stand, images
            // included. atom_slots[1] and [2] hold the primary atoms of the legs.
            const std::vector<Vec3> x = UsedPositions(k, {1, 4, 5});
            const double sigma = units ? std::sqrt(Norm(x[1] - x[0]) * Norm(x[2] - x[0])) : 1.0;
            EXPECT_DOUBLE_EQ(Record(k).scale, sigma);
            EXPECT_NEAR(Record(k).value, BendAngle(x) * 180 / M_PI, 1e-5);
            EXPECT_ROWS_ARE_GRADIENT(k, BendAngle, x, 3, sigma, 1e-7);
            // The fourth row is no derivative but the unit normal of the plane, with the sign of
            // leg 1 x leg 2; exchanging the legs would turn it over.
            const Vec3 normal = Unit(CrossV(x[1] - x[0], x[2] - x[0]));
            EXPECT_NEAR(Norm(Row(k, 3) - normal), 0.0, 1e-12);
            if (c.crystal) {
                EXPECT_EQ(secondary_atom_count, 1);
                EXPECT_EQ(Record(k).atom_slots[1], 2);
                EXPECT_EQ(Record(k).atom_slots[3], 4);
            }
        }
}

TEST_F(AngleTest, PerpendicularRowsBendTheLegsOutOfThePlane)
{
    // Type 1 makes the perpendicular record alone, type 2 the in-plane record and then the
    // perpendicular one. So the number of records equals type, and located_angle_end is the
    // perpendicular record in both cases. Nfound counts groups of atoms and stays 1.
    for (int type = 1; type <= 2; ++type)
        for (int units = 0; units <= 1; ++units)
            for (const BentCase& c : kBentCases) {
                SCOPED_TRACE(testing::Message() << c.name << ", type " << type << ", units " << units);
                Reset();
                angle_force_units = units;
                SetBentModel(c);
                AddAngleSpec(1, 8, 108, 1.9, 1.9, type);
                ASSERT_TRUE(LocateInternalCoordinates());
                ASSERT_EQ(located_angle_count, type);   // "both" makes two records
                EXPECT_EQ(angle_specs[0].Nfound, 1);
                const int k = located_angle_end;
                const std::vector<Vec3> x = UsedPositions(k, {1, 4, 5});
                const double sigma = units ? std::sqrt(Norm(x[1] - x[0]) * Norm(x[2] - x[0])) : 1.0;
                EXPECT_EQ(Record(k).value, 180.0);
                // Row 1 is the S-vector of leg 1, which gives the direction of the bend. The
                // vanishing cross product shows it parallel to the plane normal, whatever its
                // sign; Oriented then settles the sign.
                const Vec3 v = Row(k, 1);
                const Vec3 normal = CrossV(x[1] - x[0], x[2] - x[0]);
                EXPECT_NEAR(Norm(CrossV(Unit(v), Unit(normal))), 0.0, 1e-9);
                EXPECT_TRUE(Oriented(v));
                EXPECT_ROWS_ARE_GRADIENT(k, BendAlong(x, v), x, 3, sigma, 1e-7);
                // Here the fourth row is the normal of the plane in which the legs bend, spanned
                // by the leg line and v, not that of the three atoms.
                EXPECT_NEAR(Norm(Row(k, 3) - Unit(CrossV(x[2] - x[1], v))), 0.0, 1e-9);
                if (type == 2) {
                    const int first = located_angle_start;
                    EXPECT_NEAR(Record(first).value, BendAngle(x) * 180 / M_PI, 1e-5);
                    EXPECT_ROWS_ARE_GRADIENT(first, BendAngle, x, 3, sigma, 1e-7);
                    for (int s = 0; s < 8; ++s) EXPECT_EQ(Record(first).atom_slots[s], Record(k).atom_slots[s]);
                }
            }
}

// Three atoms in line define no plane, so a pair of directions has to be chosen. The test leaves
// the choice open and asks that each is perpendicular to the axis, oriented, and perpendicular to
// the other.
TEST_F(AngleTest, LinearGroupBendsAlongTwoPerpendicularDirections)
{
    struct Case {
        const char* name;
        Vec3 axis;
    };
    const std::vector<Case> cases = {
        {"along z", {0, 0, 1}}, {"along x", {1, 0, 0}}, {"along y", {0, 1, 0}}, {"skew", {0.3, -0.5, 0.8}}};
    for (const Case& c : cases)
        for (int units = 0; units <= 1; ++units) {
            SCOPED_TRACE(testing::Message() << c.name << ", units " << units);
            Reset();
            angle_force_units = units;
            const Vec3 e = Unit(c.axis);
            AddAtom(1, {0.1, 0.2, 0.3});
            AddAtom(8, Vec3{0.1, 0.2, 0.3} + 1.16 * e);
            AddAtom(8, Vec3{0.1, 0.2, 0.3} - 1.25 * e);
            AddAngleSpec(1, 8, 8, 1.5, 1.5, 2);
            ASSERT_TRUE(LocateInternalCoordinates());
            ASSERT_EQ(located_angle_count, 2);
            const double sigma = units ? std::sqrt(1.16 * 1.25) : 1.0;
            Vec3 directions[2];
            for (int r = 0; r < 2; ++r) {
                const int k = located_angle_start + r;
                const std::vector<Vec3> x = UsedPositions(k, {1, 4, 5});
                EXPECT_EQ(Record(k).value, 180.0);
                directions[r] = Row(k, 1);
                EXPECT_NEAR(DotV(Unit(directions[r]), e), 0.0, 1e-9);
                EXPECT_TRUE(Oriented(directions[r]));
                EXPECT_ROWS_ARE_GRADIENT(k, BendAlong(x, directions[r]), x, 3, sigma, 1e-7);
            }
            EXPECT_NEAR(DotV(Unit(directions[0]), Unit(directions[1])), 0.0, 1e-9);
            EXPECT_EQ(angle_specs[0].Nfound, 1);
        }
}

TEST_F(AngleTest, PerpendicularAngleListsTheBentValue)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.0, 0, 0});
    AddAtom(8, {0, 1.0, 0});
    AddAngleSpec(1, 8, 8, 1.5, 1.5, 1);
    ASSERT_TRUE(LocateInternalCoordinates());
    // The record keeps 180, the straight value, while the listing prints the angle between the
    // legs, here 90.
    EXPECT_EQ(Record(located_angle_start).value, 180.0);
    EXPECT_NE(Listing().find("     1.000     1.000    90.000\n"), std::string::npos);
}

TEST_F(AngleTest, WindowAndDistanceLimitsSelectTheAngles)
{
    // Centre with legs at 90 and 180 degrees and one far leg.
    struct Case {
        double d1, d2, ang_min, ang_max;
        int expected;
    };
    const std::vector<Case> cases = {
        {1.5, 1.5, 0, 0, 3},      // every pair of the three near legs
        {1.5, 1.5, 100, 0, 3},    // AngMax 0: no window whatever AngMin says
        {1.5, 1.5, 80, 100, 2},   // the two right angles
        {1.5, 1.5, 170, 180, 1},  // the straight one
        {2.5, 2.5, 0, 0, 6},      // the far leg joins
        {0.0, 0.0, 0, 0, 6},      // defaults (3.5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d1 << " " << c.ang_min << ".." << c.ang_max);
        Reset();
        // The three legs of 1.2 A make one angle of 180 degrees and two of 90. The leg of 2.2 A is
        // at 90 degrees to each of them and brings the count from 3 to 6.
        AddAtom(1, {0, 0, 0});
        AddAtom(8, {1.2, 0, 0});
        AddAtom(8, {-1.2, 0, 0});
        AddAtom(8, {0, 1.2, 0});
        AddAtom(8, {0, 0, -2.2});
        AddAngleSpec(1, 8, 8, c.d1, c.d2, 0, c.ang_min, c.ang_max);
        ASSERT_TRUE(LocateInternalCoordinates());
        EXPECT_EQ(located_angle_count, c.expected);
        EXPECT_EQ(angle_specs[0].Nfound, c.expected);
        // A limit given as 0 is replaced in the specification itself, so d_max1 is positive in the
        // last case too.
        EXPECT_GT(angle_specs[0].d_max1, 0.0);
    }
}

TEST_F(AngleTest, EachLegUsesTheLimitOfItsType)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.4, 0, 0});
    AddAtom(108, {0, 2.0, 0});
    // The legs are 1.4 and 2.0 A. A common limit of 1.5 would lose the angle here, and a common
    // limit of 2.1 would wrongly find it in the second half.
    AddAngleSpec(1, 8, 108, 1.5, 2.1);
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(located_angle_count, 1);
    Reset();
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.4, 0, 0});
    AddAtom(108, {0, 2.0, 0});
    AddAngleSpec(1, 108, 8, 1.5, 2.1);   // now the 2.0 leg is held to 1.5
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(located_angle_count, 0);
}

TEST_F(AngleTest, ImagesOfOneAtomMakeOneAngle)
{
    // A chain along a: every atom is the centre of one straight angle whose
    // legs are its own images at -a and +a.
    SetCrystal({2.0, 0, 0}, {0, 9, 0}, {0, 0, 9});
    AddAtom(1, {0.5, 0.5, 0.5});
    // 2.1 takes in the images at 2.0 A but not the next ones at 4.0, and the axes of 9 A keep
    // other neighbours out, so the centre has two legs.
    AddAngleSpec(1, 1, 1, 2.1, 2.1);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_angle_count, 1);
    const InternalCoordinate& c = Record(located_angle_start);
    EXPECT_EQ(c.atom_slots[0], 1);
    EXPECT_EQ(c.atom_slots[1], 1);
    EXPECT_EQ(c.atom_slots[2], 1);
    EXPECT_EQ(secondary_atom_count, 2);
    // The leg at the lower translation index (-a) comes first.
    EXPECT_NEAR(Position(c.atom_slots[3])[0] - Position(1)[0], -2.0, 1e-12);
    EXPECT_NEAR(Position(c.atom_slots[4])[0] - Position(1)[0], 2.0, 1e-12);
    EXPECT_EQ(c.value, 180.0);
}

TEST_F(AngleTest, ManualAnglesTakeTheirAtomsAsGiven)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {3.0, 0, 0});
    AddAtom(8, {0.5, 0, 4.0});
    // The second and third triples name the centre as a leg, which then has length 0 and no
    // direction; they are reported and skipped. The first has legs of 3.000 and 4.031 A with
    // cosine 1.5 / (3 x 4.031) = 0.124, hence 82.875 degrees.
    AddManualAngleSpec({{1, 2, 3}, {2, 2, 3}, {1, 1, 3}}, 2);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_angle_count, 2);   // the angle and its perpendicular copy
    const std::vector<Vec3> x = UsedPositions(located_angle_start, {1, 4, 5});
    EXPECT_ROWS_ARE_GRADIENT(located_angle_start, BendAngle, x, 3, 1.0, 1e-7);
    EXPECT_EQ(manual_angle_specs[0].Nfound, 1);
    const std::string text = Listing();
    EXPECT_NE(text.find("\n Manual Angles\n No.   Fcon   Cent   L1p   L2p   L1s   L2s         Dist1     Dist2   Angle\n\n"
                        "    1  301       1     2     3     2     3        3.000     4.031    82.875\n"
                        "    2  301       1     2     3     2     3        3.000     4.031    82.875\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("a leg coincides with the centre"), std::string::npos);
}

TEST_F(AngleTest, AutomaticRowsHaveTheirFormat)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.0, 0, 0});
    AddAtom(8, {0, 1.25, 0});
    AddAngleSpec(1, 8, 8, 1.5, 1.5);
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_NE(Listing().find("\n Angles\n No.   Fcon   Cent   L1p   L2p   L1s   L2s         Dist1     Dist2   Angle\n\n"
                             "    1  201       1     2     3     2     3       1.000     1.250    90.000\n"),
              std::string::npos)
        << Listing();
}

}  // namespace

namespace {

TEST_F(AngleTest, AnAngleDoesNotDependOnWhichLegComesFirst)
{
    // Triple (1, -8, 108): a leg of type 108 matches both leg types, one of
    // type 8 only the first.
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        Reset();
        AddAtom(1, {0, 0, 0});
        if (order == 0) {
            AddAtom(108, {1.2, 0, 0});
            AddAtom(8, {0, 1.3, 0});
        } else {
            AddAtom(8, {0, 1.3, 0});
            AddAtom(108, {1.2, 0, 0});
        }
        // With the 108 atom numbered first, it fits -8 but leaves the 8 atom to fit 108, which
        // fails, so the legs have to be tried the other way round as well. In order 1 the first
        // try fits. Trying both ways must not record the angle twice.
        AddAngleSpec(1, -8, 108, 1.5, 1.5);
        ASSERT_TRUE(LocateInternalCoordinates());
        EXPECT_EQ(located_angle_count, 1);
    }
}

}  // namespace
