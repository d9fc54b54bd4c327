// Tau (torsion) coordinates: value and S-vectors against an independent
// dihedral, the chain search with its limits and duplicate rule, secondary
// atoms and the listing.
#include "location_fixture.h"

namespace {

using TauTest = LocationTest;

struct ChainCase {
    const char* name;
    Vec3 x1, x2, x3, x4;
};
const std::vector<ChainCase> kChains = {
    {"gauche", {1.0, 1.2, 0.3}, {0, 0.9, 0}, {0, -0.6, 0.1}, {-1.1, -1.0, 0.9}},
    {"near trans", {1.2, 1.0, 0.05}, {0, 0.75, 0}, {0, -0.75, 0}, {-1.2, -1.0, 0.1}},
    {"near cis", {1.2, 1.0, 0.1}, {0, 0.75, 0}, {0, -0.75, 0}, {1.1, -1.0, -0.2}},
    {"skew, unequal bonds", {0.3, 1.9, -0.8}, {0.1, 0.4, 0.2}, {-0.2, -1.2, -0.1}, {0.8, -1.6, 1.1}},
};

TEST_F(TauTest, ValueAndRowsFollowTheSignedDihedral)
{
    for (int units = 0; units <= 1; ++units)
        for (const ChainCase& c : kChains) {
            SCOPED_TRACE(testing::Message() << c.name << ", units " << units);
            Reset();
            angle_force_units = units;
            AddAtom(1, c.x1);
            AddAtom(8, c.x2);
            AddAtom(108, c.x3);
            AddAtom(1001, c.x4);
            AddTauSpec({1, 8, 108, 1001}, 2.0, 2.0, 2.0);
            ASSERT_TRUE(LocateInternalCoordinates());
            ASSERT_EQ(located_tau_count, 1);
            const int k = located_tau_start;
            const std::vector<Vec3> x = UsedPositions(k, {5, 6, 7, 8});
            const double g = units ? std::cbrt(Norm(x[1] - x[0]) * Norm(x[2] - x[1]) * Norm(x[3] - x[2])) : 1.0;
            EXPECT_NEAR(Record(k).scale, g, 1e-12);
            EXPECT_NEAR(Record(k).value, Dihedral(x) * 180 / M_PI, 1e-5);
            EXPECT_ROWS_ARE_GRADIENT(k, Dihedral, x, 4, g, 1e-7);
            for (int s = 0; s < 4; ++s) EXPECT_EQ(Record(k).atom_slots[s], s + 1);
        }
}

TEST_F(TauTest, CrystalChainGetsSecondaryAtomsInTheOrderThreeOneFour)
{
    SetCrystal({3, 0, 0}, {0, 4, 0}, {0, 0, 3});
    AddAtom(8, {2.2, 2.2, 1.5});     // atom 2
    AddAtom(108, {0.6, 2.3, 1.5});   // atom 3 at +a
    AddAtom(1, {1.8, -0.3, 1.4});    // atom 1 at +b
    AddAtom(1001, {1.0, 1.2, -1.0}); // atom 4 at +a+c
    AddTauSpec({1, 8, 108, 1001}, 1.58, 1.45, 1.5);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_tau_count, 1);
    const int k = located_tau_start;
    const InternalCoordinate& c = Record(k);
    EXPECT_EQ(c.atom_slots[0], 3);
    EXPECT_EQ(c.atom_slots[1], 1);
    EXPECT_EQ(c.atom_slots[2], 2);
    EXPECT_EQ(c.atom_slots[3], 4);
    EXPECT_EQ(c.atom_slots[6], 5);   // atom 3 first
    EXPECT_EQ(c.atom_slots[4], 6);   // then atom 1
    EXPECT_EQ(c.atom_slots[7], 7);   // then atom 4
    EXPECT_EQ(c.atom_slots[5], 1);
    EXPECT_EQ(iprim[0], 2);
    EXPECT_EQ(iprim[1], 3);
    EXPECT_EQ(iprim[2], 4);
    const std::vector<Vec3> x = UsedPositions(k, {5, 6, 7, 8});
    EXPECT_NEAR(Norm(x[2] - Position(2) - Vec3{3, 0, 0}), 0.0, 1e-12);
    EXPECT_NEAR(Norm(x[3] - Position(4) - Vec3{3, 0, 3}), 0.0, 1e-12);
    EXPECT_ROWS_ARE_GRADIENT(k, Dihedral, x, 4, 1.0, 1e-7);
}

TEST_F(TauTest, MoleculeChainIsFoundOnceAndTransAndCisRead180And0)
{
    // Two chains of one type: trans 1-2-3-4 and cis 5-6-7-8.
    AddAtom(1, {1.2, 1.0, 0});
    AddAtom(1, {0, 0.75, 0});
    AddAtom(1, {0, -0.75, 0});
    AddAtom(1, {-1.2, -1.0, 0});
    AddAtom(1, {11.2, 1.0, 0});
    AddAtom(1, {10, 0.75, 0});
    AddAtom(1, {10, -0.75, 0});
    AddAtom(1, {11.2, -1.0, 0});
    AddTauSpec({1, 1, 1, 1}, 1.6, 1.6, 1.6);
    ASSERT_TRUE(LocateInternalCoordinates());
    // Without the duplicate rule each chain would also be read backwards.
    ASSERT_EQ(located_tau_count, 2);
    EXPECT_NEAR(std::fabs(Record(located_tau_start).value), 180.0, 1e-5);
    EXPECT_NEAR(Record(located_tau_start + 1).value, 0.0, 1e-5);
    const std::string text = Listing();
    EXPECT_NE(text.find("\n Tau (Torsion) Angles\n No.  Fcon    At1p At2p At3p At4p At1s At2s At3s At4s   Angle1  Angle2  Tau\n"
                        "    1  401      1    2    3    4    1    2    3    4"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    2  401      5    6    7    8    5    6    7    8  "), std::string::npos);
    EXPECT_NE(text.find("    0.00\n"), std::string::npos);
}

TEST_F(TauTest, AngleAndDistanceLimitsSelectChains)
{
    struct Case {
        double tau_min, tau_max, d_min23, d_max23;
        int expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 1.6, 2},      // TauMax 0: every chain
        {170, 0, 0, 1.6, 2},    // still every chain
        {170, 180, 0, 1.6, 1},  // near-trans only
        {0, 165, 0, 1.6, 1},    // the skew one
        {0, 0, 1.55, 1.6, 0},   // DMin23 above the central bonds
        {0, 0, 0, 1.4, 0},      // DMax23 below them
        {0, 0, 0, 0.0, 2},      // default maximum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tau_min << ".." << c.tau_max << " d23 " << c.d_min23 << ".." << c.d_max23);
        Reset();
        // trans 1-2-3-4 and skew 5-6-7-8, types making one reading each.
        AddAtom(1, {1.2, 1.0, 0});
        AddAtom(8, {0, 0.75, 0});
        AddAtom(108, {0, -0.75, 0});
        AddAtom(1001, {-1.2, -1.0, 0});
        AddAtom(1, {11.0, 1.2, 0.3});
        AddAtom(8, {10, 0.75, 0});
        AddAtom(108, {10, -0.75, 0});
        AddAtom(1001, {9.0, -1.1, 1.0});
        AddTauSpec({1, 8, 108, 1001}, 1.6, c.d_max23, 1.6, c.tau_min, c.tau_max, c.d_min23);
        ASSERT_TRUE(LocateInternalCoordinates());
        EXPECT_EQ(located_tau_count, c.expected);
        EXPECT_EQ(tau_specs[0].Nfound, c.expected);
        if (c.d_max23 == 0.0) {
            EXPECT_EQ(tau_specs[0].d_max23, default_max_bond_length);
        }
    }
}

TEST_F(TauTest, ManualTauNeedsNoBondsButAStraightChainIsRefused)
{
    AddAtom(1, {1.2, 1.0, 0.4});
    AddAtom(1, {0, 0.75, 0});
    AddAtom(1, {0, -3.75, 0});
    AddAtom(1, {-1.2, -4.0, 0.5});
    AddAtom(1, {0, 2.75, 0});   // on the line 2-3
    AddManualTauSpec({{1, 2, 3, 4}, {5, 2, 3, 4}});
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_tau_count, 1);
    EXPECT_EQ(manual_tau_specs[0].Nfound, 1);
    const std::vector<Vec3> x = UsedPositions(located_tau_start, {5, 6, 7, 8});
    EXPECT_ROWS_ARE_GRADIENT(located_tau_start, Dihedral, x, 4, 1.0, 1e-7);
    const std::string text = Listing();
    EXPECT_NE(text.find("\n Manual Tau (Torsion) Angles\n"), std::string::npos);
    EXPECT_NE(text.find(" **** Tau angle 5 - 2 - 3 - 4 not used"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(TauTest, EveryCentralBondOfAChainPolymerIsFound)
{
    // A zigzag chain along a: A (type 1) and B (type 8) alternate. Chains
    // B-A-B-A have atom 2 = A; one of the two central A-B bonds of a cell
    // reaches B one cell back, outside the half set of translations, and
    // must still be found (its backward reading, with atom 2 = B, does not
    // fit the types).
    SetCrystal({2.5, 0, 0}, {0, 10, 0}, {0, 0, 10}, 1, 0, 0);
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.25, 0.8, 0});
    AddTauSpec({8, 1, 8, 1}, 1.6, 1.6, 1.6);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_tau_count, 2);
    for (int k = located_tau_start; k <= located_tau_end; ++k) {
        EXPECT_NEAR(std::fabs(Record(k).value), 180.0, 1e-6);
        EXPECT_EQ(Record(k).atom_slots[1], 1);
        EXPECT_EQ(Record(k).atom_slots[2], 2);
    }
    // One central bond to B in the cell, one to B one cell back.
    const double dx0 = Position(Record(located_tau_start).atom_slots[6])[0] - Position(1)[0];
    const double dx1 = Position(Record(located_tau_start + 1).atom_slots[6])[0] - Position(1)[0];
    EXPECT_NEAR(std::min(dx0, dx1), -1.25, 1e-12);
    EXPECT_NEAR(std::max(dx0, dx1), 1.25, 1e-12);
}

}  // namespace
