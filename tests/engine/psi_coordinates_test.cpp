// Psi (bond-plane) coordinates: value and S-vectors (the derivatives of psi
// divided by cos psi) against an independent measure, the planar-group
// orientation, the search rules and the messages.
#include "location_fixture.h"

namespace {

using PsiTest = LocationTest;

// Every row equals g times the gradient of psi (atoms in stored order)
// divided by cos psi.
void ExpectPsiRows(int k, double g)
{
    // Slots 5 to 8, counted from one, are indices 4 to 7 of atom_slots and give the atoms in
    // stored order. Reading them back keeps the measured sign of psi in step with any swap of
    // atoms 3 and 4.
    const std::vector<Vec3> x = LocationTest::UsedPositions(k, {5, 6, 7, 8});
    const double c = std::cos(OutOfPlane(x));
    EXPECT_ROWS_ARE_GRADIENT(k, OutOfPlane, x, 4, g / c, 1e-7);
}

// x2 is the central atom, x1 the one whose angle to the plane is measured, and x3 and x4 span that
// plane with x2.
struct GroupCase {
    const char* name;
    bool crystal;
    Vec3 x1, x2, x3, x4;
};
// In the crystal row atoms 1 and 4 are out of reach as entered: atom 1 at z = 2.6 is 2.4 above the
// centre, but its image one cell down, at z = -0.4, is about 0.64 away. Atom 4 likewise bonds from
// x = -0.4, not 2.6.
const std::vector<GroupCase> kGroups = {
    {"pyramid", false, {0.3, 0.2, 1.0}, {0, 0, 0}, {1.0, 0, -0.3}, {-0.5, 0.87, -0.3}},
    {"below the plane", false, {0.2, 0.1, -0.9}, {0.1, 0, 0.1}, {1.1, 0.2, 0.3}, {-0.4, 1.0, 0.0}},
    {"steep", false, {0.2, -0.3, 1.2}, {0, 0, 0}, {1.0, 0.2, 0.1}, {-0.2, 1.1, -0.1}},
    {"crystal, atoms 1 and 4 in other cells", true, {0.3, 0.2, 2.6}, {0.1, 0.1, 0.2}, {1.2, 0.1, 0.1},
     {-0.4 + 3.0, 1.0, 0.0}},
};

TEST_F(PsiTest, ValueAndRowsFollowTheOutOfPlaneAngle)
{
    for (int units = 0; units <= 1; ++units)
        for (const GroupCase& c : kGroups) {
            SCOPED_TRACE(testing::Message() << c.name << ", units " << units);
            // The model is global, so without this the atoms and specs of the previous case would
            // be searched again.
            Reset();
            angle_force_units = units;
            if (c.crystal) SetCrystal({3, 0, 0}, {0, 3.5, 0}, {0, 0, 3});
            AddAtom(1, c.x1);
            AddAtom(8, c.x2);
            AddAtom(108, c.x3);
            AddAtom(1001, c.x4);
            // Four different types can match in one way only, hence the single psi expected below.
            AddPsiSpec({1, 8, 108, 1001}, 1.6, 1.6, 1.6);
            ASSERT_TRUE(LocateInternalCoordinates());
            ASSERT_EQ(located_psi_count, 1);
            const int k = located_psi_start;
            const std::vector<Vec3> x = UsedPositions(k, {5, 6, 7, 8});
            // With units 1 the row scale is the cube root of the product of the three bond
            // lengths. For the pyramid these are about 1.063, 1.044 and 1.047, giving g of about
            // 1.051.
            const double g =
                units ? std::cbrt(Norm(x[0] - x[1]) * Norm(x[2] - x[1]) * Norm(x[3] - x[1])) : 1.0;
            EXPECT_NEAR(Record(k).scale, g, 1e-12);
            EXPECT_NEAR(Record(k).value, OutOfPlane(x) * 180 / M_PI, 1e-5);
            ExpectPsiRows(k, g);
            if (c.crystal) {
                // Only four atoms are entered, so a number above 4 is a copy in another cell. Atom
                // 3 bonds within the centre's own cell and keeps its number.
                EXPECT_GT(Record(k).atom_slots[4], 4);
                EXPECT_GT(Record(k).atom_slots[7], 4);
                EXPECT_EQ(Record(k).atom_slots[6], 3);
            }
        }
}

TEST_F(PsiTest, PlanarGroupStoresItsPairWithTheNormalUp)
{
    // A planar AB3 in a tilted plane whose normal has a z component: each B
    // out of the plane of the other two, the pair ordered so that e3 x e4
    // points up, whichever order the search met them in.
    const Vec3 centre = {0.1, 0.2, 0.3};
    // u and w are perpendicular unit vectors in the plane. Its normal must have a z component, or
    // the sign test on the cross product below would have nothing to decide.
    const Vec3 u = Unit({1.0, 0.2, 0.3}), w = Unit(CrossV(CrossV(u, {0.1, 0.4, 1.0}), u));
    AddAtom(1, centre);
    for (int i = 0; i < 3; ++i) {
        const double a = 2 * M_PI * i / 3;
        AddAtom(8, centre + 1.3 * (std::cos(a) * u + std::sin(a) * w));
    }
    AddPsiSpec({8, 1, 8, 8}, 1.5, 1.5, 1.5);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_psi_count, 3);   // one per out-of-plane atom: atom 4 > atom 3
    for (int k = located_psi_start; k <= located_psi_end; ++k) {
        const std::vector<Vec3> x = UsedPositions(k, {5, 6, 7, 8});
        EXPECT_NEAR(Record(k).value, 0.0, 1e-9);
        EXPECT_GT(CrossV(x[2] - x[1], x[3] - x[1])[2], 0.0);
        // The pair is held twice, at indices 2 and 3 and at 6 and 7, so a swap that turns the
        // normal up has to be made in both places.
        EXPECT_EQ(Record(k).atom_slots[2], Record(k).atom_slots[6]);
        EXPECT_EQ(Record(k).atom_slots[3], Record(k).atom_slots[7]);
        ExpectPsiRows(k, 1.0);
    }
    EXPECT_NE(Listing().find("    0.00\n"), std::string::npos);
}

TEST_F(PsiTest, SameNegativeTypesFindEachPairInBothOrders)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.0, 0, 0.3});
    AddAtom(8, {-0.5, 0.87, 0.3});
    AddAtom(8, {-0.5, -0.87, 0.3});
    // Negative types lift the rule that atom 4 comes after atom 3: three choices of out-of-plane
    // atom times two orders of the other pair give 6, where positive types give 3.
    AddPsiSpec({-8, 1, -8, -8}, 1.5, 1.5, 1.5);
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(located_psi_count, 6);
    for (int k = located_psi_start; k <= located_psi_end; ++k) ExpectPsiRows(k, 1.0);
}

TEST_F(PsiTest, OneOnlyAndTheAngleWindowLimitTheSearch)
{
    // A psi_max of 0 switches the window off, psi_min included: the row 50, 0 still expects all
    // three, though 47.5 is below 50.
    struct Case {
        int one_only;
        double psi_min, psi_max;
        int expected;
    };
    // The pyramid has three psi of about 47.5 degrees (signs by the order of 3 and 4).
    const std::vector<Case> cases = {
        {0, 0, 0, 3}, {1, 0, 0, 1}, {0, 40, 50, 3}, {0, 10, 40, 0}, {0, 50, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.one_only << " " << c.psi_min << ".." << c.psi_max);
        Reset();
        AddAtom(1, {0, 0, 0});
        AddAtom(8, {1.0, 0, 0.3});
        AddAtom(8, {-0.5, 0.87, 0.3});
        AddAtom(8, {-0.5, -0.87, 0.3});
        AddPsiSpec({8, 1, 8, 8}, 1.5, 1.5, 1.5, c.psi_min, c.psi_max, c.one_only);
        ASSERT_TRUE(LocateInternalCoordinates());
        EXPECT_EQ(located_psi_count, c.expected);
        for (int k = located_psi_start; k <= located_psi_end; ++k) {
            // For the first atom sin psi is about 0.739, so psi is 47.66; the others give about
            // 47.52, because 0.87 only approximates the sine of 120 degrees.
            EXPECT_NEAR(std::fabs(Record(k).value), 47.6, 0.2);
        }
    }
}

TEST_F(PsiTest, ColinearPlaneAtomsAreRefusedWithTheirMessage)
{
    AddAtom(1001, {0.2, 0.3, 1.0});
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.1, 0, 0});
    // The 0.005 leaves atoms 3, 2 and 4 about 0.24 degrees short of straight, so the refusal has
    // to work with a tolerance. The search still returns true: only this coordinate is dropped.
    AddAtom(108, {-1.2, 0.005, 0});
    AddPsiSpec({1001, 1, 8, 108}, 1.5, 1.5, 1.5);
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(located_psi_count, 0);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text,
              "In psi angle involving atoms 1 - 2 - 3 - 4 the atoms 3, 2 and 4 are nearly colinear - invalid");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
}

TEST_F(PsiTest, BondAlmostPerpendicularToThePlaneIsNotUsed)
{
    // Psi is about 89.4 degrees here and its cosine about 0.01. The rows are divided by that
    // cosine, which goes to zero at 90.
    AddAtom(1001, {0.01, 0.0, 1.0});
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.1, 0, 0});
    AddAtom(108, {0, 1.2, 0});
    AddPsiSpec({1001, 1, 8, 108}, 1.5, 1.5, 1.5);
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(located_psi_count, 0);
    EXPECT_NE(Listing().find("stands almost perpendicular to the plane - not used"), std::string::npos);
}

TEST_F(PsiTest, ManualPsiSkipsAStraightPlaneSilently)
{
    AddAtom(1001, {0.3, 0.2, 1.0});
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.0, 0, -0.3});
    AddAtom(108, {-0.5, 0.87, -0.3});
    AddAtom(108, {-1.0, 0.0, 0.3});   // colinear with 2 and 3
    // A manual spec lists atom numbers, not types. The second group has atoms 3 and 5 exactly
    // opposite each other about atom 2, so it defines no plane.
    AddManualPsiSpec({{1, 2, 3, 4}, {1, 2, 3, 5}});
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_psi_count, 1);
    // Nfound counts the groups located, not those entered: 1 of 2.
    EXPECT_EQ(manual_psi_specs[0].Nfound, 1);
    EXPECT_TRUE(recorder.entries.empty());
    ExpectPsiRows(located_psi_start, 1.0);
    const std::string text = Listing();
    EXPECT_NE(text.find("\n Manual Psi (Bond-Plane) Angles\n No.   Fcon   At1p At2p At3p At4p At1s At2s At3s At4s   Angle1  Angle2  Psi\n"
                        "    1  701      1    2    3    4    1    2    3    4  "),
              std::string::npos)
        << text;
}

TEST_F(PsiTest, ListedPsiIsItsMagnitude)
{
    AddAtom(1, {0.2, 0.1, -0.9});
    AddAtom(8, {0.1, 0, 0.1});
    AddAtom(108, {1.1, 0.2, 0.3});
    AddAtom(1001, {-0.4, 1.0, 0.0});
    AddPsiSpec({1, 8, 108, 1001}, 1.6, 1.6, 1.6);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_psi_count, 1);
    const double psi = Record(located_psi_start).value;
    // A positive psi would make the text sought below carry a minus sign, so the test stops here
    // unless the stored value is negative.
    ASSERT_LT(psi, 0.0);
    char tail[32];
    // The padding to eight columns means a printed minus sign cannot match, and the newline ties
    // the number to the end of its row.
    std::snprintf(tail, sizeof tail, "%8.2f\n", -psi);
    EXPECT_NE(Listing().find(tail), std::string::npos);
}

}  // namespace
