// Bond coordinates: S-vectors, the pairs and translations searched,
// secondary atoms, distance limits, manual bonds, Badger's rule and rows.
#include "engine/lattice_search.h"
#include "location_fixture.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace {

using BondTest = LocationTest;

TEST_F(BondTest, SVectorRowsAreTheGradientOfTheLength)
{
    struct Case {
        const char* name;
        bool crystal;
        std::vector<Vec3> atoms;
        double d_max;
    };
    // In the skew cell the partner at (2.7, 0.3, 2.8) is reached at -a -c, 0.91 A away. The single
    // atom finds images of itself along a, c and b, at 3.000, 3.022 and 3.126 A.
    const std::vector<Case> cases = {
        {"molecule", false, {{0, 0, 0}, {1.1, 0.3, -0.4}, {-0.2, 1.4, 0.9}}, 2.0},
        {"molecule, long", false, {{0.3, -0.1, 0.2}, {-1.7, 1.2, 2.1}}, 3.5},
        {"crystal, partner in next cell", true, {{0.2, 0.1, 0.1}, {2.7, 0.3, 2.8}}, 1.2},
        {"crystal, own image", true, {{0.5, 0.5, 0.5}}, 3.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.crystal) SetCrystal({3.0, 0, 0}, {0.4, 3.1, 0}, {0.2, -0.3, 3.0});
        for (const Vec3& x : c.atoms) AddAtom(1, x);
        AddBondSpec(1, 1, 0.0, c.d_max);
        ASSERT_TRUE(LocateInternalCoordinates());
        ASSERT_GT(located_bond_count, 0);
        for (int k = 1; k <= located_bond_count; ++k) {
            // Counted from 1, slot 1 is the first atom and slot 3 the partner where it stands;
            // slot 2 holds the partner's primary atom.
            const std::vector<Vec3> x = UsedPositions(k, {1, 3});
            EXPECT_NEAR(Record(k).value, BondLength(x), 1e-12);
            EXPECT_ROWS_ARE_GRADIENT(k, BondLength, x, 2, 1.0, 1e-8);
            // A length grows by exactly the distance an end moves along the bond, so the row is a
            // unit vector.
            EXPECT_NEAR(Norm(Row(k, 1)), 1.0, 1e-12);
            EXPECT_EQ(Record(k).scale, 1.0);
            EXPECT_EQ(Record(k).bond_factor, 1.0);
        }
    }
}

TEST_F(BondTest, MoleculeTestsEachUnorderedPairOnce)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(1, {1, 0, 0});
    AddAtom(1, {0, 1, 0});
    AddAtom(1, {0, 0, 1});
    AddBondSpec(1, 1, 0.0, 2.0);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_bond_count, 6);
    std::vector<std::pair<int, int>> pairs;
    for (int k = 1; k <= 6; ++k) {
        pairs.emplace_back(Record(k).atom_slots[0], Record(k).atom_slots[1]);
        EXPECT_EQ(Record(k).atom_slots[1], Record(k).atom_slots[2]);   // no translation
    }
    const std::vector<std::pair<int, int>> expected = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    EXPECT_EQ(pairs, expected);
    EXPECT_EQ(secondary_atom_count, 0);
    EXPECT_EQ(bond_specs[0].Nfound, 6);
}

// Of the 27 translations with indices -1 to 1, 26 form 13 opposite pairs; one of each pair and the
// origin make 14. A bond seen from one atom at +t is seen from the other at -t, so a complete set
// would find it twice and a smaller one would lose bonds.
TEST_F(BondTest, TheHalfSetHoldsFourteenTranslationsOneOfEachOppositePair)
{
    SetCrystal({3, 0, 0}, {0, 3, 0}, {0, 0, 3});
    const std::vector<LatticeTranslation> half = HalfTranslationSet();
    std::vector<std::array<int, 3>> got;
    for (const LatticeTranslation& t : half) got.push_back({t.t[0], t.t[1], t.t[2]});
    // The rule built here: b = 1 with any a and c (9), b = 0 with c = 1 and any a (3), then
    // (1,0,0) and the origin.
    std::vector<std::array<int, 3>> expected = {{0, 0, 0}, {1, 0, 0}};
    for (int ta = -1; ta <= 1; ++ta) expected.push_back({ta, 0, 1});
    for (int ta = -1; ta <= 1; ++ta)
        for (int tc = -1; tc <= 1; ++tc) expected.push_back({ta, 1, tc});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);   // loop order is lexicographic
    for (const auto& t : got) {
        const std::array<int, 3> opposite = {-t[0], -t[1], -t[2]};
        // The origin is its own opposite and would fail the count.
        if (t != opposite) {
            EXPECT_EQ(std::count(got.begin(), got.end(), opposite), 0);
        }
    }
    // A layer (c closed) and a chain (only a open).
    SetCrystal({3, 0, 0}, {0, 3, 0}, {0, 0, 3}, 1, 1, 0);
    // A closed direction contributes index 0 alone. The layer has 9 translations, hence 4 pairs
    // and the origin; the chain has 3, hence 1 pair and the origin.
    EXPECT_EQ(HalfTranslationSet().size(), 5u);   // (0,0,0) (0,1,0) (1,0,0) (1,1,0) (-1,1,0)
    SetCrystal({3, 0, 0}, {0, 3, 0}, {0, 0, 3}, 1, 0, 0);
    EXPECT_EQ(HalfTranslationSet().size(), 2u);
    EXPECT_EQ(FullTranslationSet().size(), 3u);
}

TEST_F(BondTest, AnAtomReachesItsImagesThroughTheHalfSetOnly)
{
    // One atom in a cube of 3 A: its 26 neighbours within 5.2 A are 13 bonds.
    SetCrystal({3, 0, 0}, {0, 3, 0}, {0, 0, 3});
    AddAtom(1, {0.5, 0.5, 0.5});
    // 5.2 just exceeds the body diagonal 3 x sqrt(3) = 5.196 and stays below the second image
    // along an axis at 6.
    AddBondSpec(1, 1, 0.0, 5.2);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_bond_count, 13);
    EXPECT_EQ(secondary_atom_count, 13);
    std::set<std::array<long, 3>> seen;
    for (int k = 1; k <= 13; ++k) {
        const InternalCoordinate& c = Record(k);
        EXPECT_EQ(c.atom_slots[0], 1);
        EXPECT_EQ(c.atom_slots[1], 1);
        ASSERT_GT(c.atom_slots[2], 1);
        // iprim starts at the first secondary atom: with one primary atom, secondary atom n has
        // its primary in iprim[n - 2].
        EXPECT_EQ(iprim[c.atom_slots[2] - 2], 1);
        const Vec3 t = (1.0 / 3.0) * (Position(c.atom_slots[2]) - Position(1));
        const std::array<long, 3> key = {std::lround(t[0]), std::lround(t[1]), std::lround(t[2])};
        const std::array<long, 3> opposite = {-key[0], -key[1], -key[2]};
        EXPECT_FALSE(seen.count(opposite));
        seen.insert(key);
    }
    // A translation found twice would pass the check for opposites but leave the set smaller than
    // 13.
    EXPECT_EQ(seen.size(), 13u);
}

TEST_F(BondTest, BondToOwnImageGivesOneBondWithASecondaryAtom)
{
    SetCrystal({2.0, 0, 0}, {0, 10, 0}, {0, 0, 10});
    AddAtom(1, {0.3, 1, 1}, "Cu");
    // The images at +a and -a are equally far, but they are one bond seen from its two ends, and
    // the half set holds +a.
    AddBondSpec(1, 1, 0.0, 2.1);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_bond_count, 1);
    const InternalCoordinate& c = Record(1);
    EXPECT_EQ(c.atom_slots[0], 1);
    EXPECT_EQ(c.atom_slots[1], 1);
    EXPECT_EQ(c.atom_slots[2], 2);
    EXPECT_EQ(secondary_atom_count, 1);
    EXPECT_EQ(genat.count, 2);
    EXPECT_EQ(iprim[0], 1);
    EXPECT_NEAR(Norm(Position(2) - Position(1) - Vec3{2.0, 0, 0}), 0.0, 1e-12);
    EXPECT_EQ(std::string(genat[1].label), "Cu");
    EXPECT_NEAR(c.value, 2.0, 1e-12);
}

TEST_F(BondTest, BondsToOneImageShareItsSecondaryAtomInEveryRun)
{
    SetCrystal({3.0, 0, 0}, {0, 10, 0}, {0, 0, 10});
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {2.5, 0, 0});
    AddAtom(8, {2.5, 0.8, 0});
    // The image of atom 1 at x = 3 is 0.5 A from atom 2 and 0.943 A from atom 3, so both bonds end
    // on it.
    AddBondSpec(1, 8, 0.0, 1.0);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_bond_count, 2);
    // Found from the O side: (-1,0,0) is not in the half set.
    EXPECT_EQ(Record(1).atom_slots[0], 2);
    EXPECT_EQ(Record(2).atom_slots[0], 3);
    EXPECT_EQ(Record(1).atom_slots[2], 4);
    EXPECT_EQ(Record(2).atom_slots[2], 4);
    EXPECT_EQ(secondary_atom_count, 1);
    // The slots are copied out because the next call makes the records anew. A secondary atom left
    // over from the first run would shift the new one to number 5 or raise the count to 2.
    std::vector<std::array<int, 8>> first;
    for (int k = 1; k <= 2; ++k) first.push_back({});
    for (int k = 1; k <= 2; ++k) std::copy(Record(k).atom_slots, Record(k).atom_slots + 8, first[k - 1].begin());
    ASSERT_TRUE(LocateInternalCoordinates());
    for (int k = 1; k <= 2; ++k)
        EXPECT_TRUE(std::equal(first[k - 1].begin(), first[k - 1].end(), Record(k).atom_slots));
    EXPECT_EQ(secondary_atom_count, 1);
}

TEST_F(BondTest, DistanceLimitsAreInclusiveAndCompareSquares)
{
    struct Case {
        double d_min, d_max;
        int expected;
    };
    // The comparison of squares explains the negative minima: -1.5 gives 2.25, which a length of
    // 1.5 just reaches, while -1.6 gives 2.56 and shuts the bond out. A negative minimum therefore
    // does not mean that there is no limit.
    const std::vector<Case> cases = {
        {0.0, 1.5, 1}, {1.5, 1.5, 1}, {1.5000001, 2.0, 0}, {0.0, 1.4999999, 0}, {-1.5, 2.0, 1}, {-1.6, 2.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d_min << " .. " << c.d_max);
        Reset();
        AddAtom(1, {0, 0, 0});
        AddAtom(8, {1.5, 0, 0});
        AddBondSpec(1, 8, c.d_min, c.d_max);
        ASSERT_TRUE(LocateInternalCoordinates());
        EXPECT_EQ(located_bond_count, c.expected);
    }
}

TEST_F(BondTest, MaximumOfZeroBecomesTheDefaultInTheSpecification)
{
    default_max_bond_length = 3.5;
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {3.4, 0, 0});
    AddAtom(8, {0, 3.6, 0});
    // The default is written back to the specification, where the value used can be read
    // afterwards; 3.4 is inside it and 3.6 outside.
    BondSpec& s = AddBondSpec(1, 8, 0.0, 0.0);
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(located_bond_count, 1);
    EXPECT_EQ(bond_specs[0].d_max, 3.5);
    (void)s;
}

TEST_F(BondTest, TypesMatchEitherWayAndByRemainder)
{
    // Pair (8, 1): an O atom finds its C partner, and a C atom finds O
    // partners through the second type. -8 matches 8 and 108, not 18.
    AddType(18, 1.0);
    AddAtom(8, {0, 0, 0});
    AddAtom(1, {1.2, 0, 0});
    AddAtom(108, {2.4, 0, 0});
    AddAtom(18, {1.2, 1.2, 0});
    // Atom 4 of type 18 is also 1.2 A from atom 2, so its type alone keeps it out.
    AddBondSpec(1, -8, 0.0, 1.3);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_bond_count, 2);
    EXPECT_EQ(Record(1).atom_slots[0], 1);   // O (matches -8) finds C
    EXPECT_EQ(Record(1).atom_slots[1], 2);
    EXPECT_EQ(Record(2).atom_slots[0], 2);   // C finds O-108 after it
    EXPECT_EQ(Record(2).atom_slots[1], 3);
}

TEST_F(BondTest, ManualBondsTakeEveryPairWithoutLimits)
{
    SetCrystal({3.0, 0, 0}, {0, 10, 0}, {0, 0, 10});
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {2.5, 0, 0});
    AddBondSpec(1, 8, 0.0, 1.0);   // makes secondary atom 3 (image of 1 at x = 3)
    // Manual pairs have to be resolved after the automatic search, since atom 3 does not exist
    // before it. The first number must be a primary atom, the second may be a secondary one: {2,
    // 3} is taken and {3, 1} refused, while {1, 9} names no atom at all.
    AddManualBondSpec({{1, 2}, {2, 3}, {1, 9}, {3, 1}});
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(automatic_bond_end, 1);
    ASSERT_EQ(located_bond_count, 3);
    const InternalCoordinate& far = Record(2);
    EXPECT_EQ(far.atom_slots[0], 1);
    EXPECT_EQ(far.atom_slots[1], 2);
    EXPECT_EQ(far.atom_slots[2], 2);
    EXPECT_NEAR(far.value, 2.5, 1e-12);
    EXPECT_EQ(far.fcon, 101);
    // A secondary partner: the force goes to its primary atom.
    const InternalCoordinate& image = Record(3);
    EXPECT_EQ(image.atom_slots[1], 1);
    EXPECT_EQ(image.atom_slots[2], 3);
    EXPECT_NEAR(image.value, 0.5, 1e-12);
    EXPECT_ROWS_ARE_GRADIENT(3, BondLength, UsedPositions(3, {1, 3}), 2, 1.0, 1e-8);
    // The two refused pairs leave no record. Each has its line in the listing, but together they
    // raise one message in the recorder.
    EXPECT_EQ(manual_bond_specs[0].Nfound, 2);
    const std::string text = Listing();
    EXPECT_NE(text.find("atom number 9 is not a generated atom"), std::string::npos);
    EXPECT_NE(text.find("atom number 3 is not a primary atom"), std::string::npos);
    EXPECT_TRUE(recorder.Saw("name atoms that do not exist"));
    EXPECT_EQ(recorder.entries.size(), 1u);
}

TEST_F(BondTest, BadgerFactorIsOneAtTheMeanLength)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.0, 0, 0});
    AddAtom(8, {0, -1.1, 0});
    AddAtom(8, {0, 0, 1.2});
    BondSpec& s = AddBondSpec(1, 8, 0.0, 1.5, 4.0);
    // Mode 3 asks for Badger's rule. It needs the mean of the lengths found, (1.0 + 1.1 + 1.2) / 3
    // = 1.1, so no factor can be final before the last bond of the specification is known.
    s.distance_mode = 3;
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_bond_count, 3);
    const BondSpec& spec = bond_specs[0];
    EXPECT_NEAR(spec.distance_sum, 3.3, 1e-12);
    // d0 is placed so that 1.86 / (d - d0)^3 equals the force constant 4.0 at the mean: 1.1 -
    // 0.775 = 0.325. The exponent 0.333333 matters at this tolerance, as an exact cube root
    // differs by about 2e-7.
    EXPECT_NEAR(spec.distance_d0, 1.1 - std::pow(1.86 / 4.0, 0.333333), 1e-12);
    EXPECT_GT(Record(1).bond_factor, 1.0);    // 1.0 A
    EXPECT_NEAR(Record(2).bond_factor, 1.0, 5e-6);   // the mean
    EXPECT_LT(Record(3).bond_factor, 1.0);    // 1.2 A
    // Independently: f'(d) / f'(mean) with f' = 1.86 / (d - d0)^3, d0 from an exact cube root.
    const double d0 = 1.1 - std::cbrt(1.86 / 4.0);
    // The factors come to about 1.51, 1 and 0.69; the tolerance leaves room for the rounded
    // exponent.
    for (int k = 1; k <= 3; ++k) {
        const double d = Record(k).value;
        EXPECT_NEAR(Record(k).bond_factor, std::pow((1.1 - d0) / (d - d0), 3), 2e-5);
    }
}

TEST_F(BondTest, BadgerNeedsAPositiveForceConstant)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.0, 0, 0});
    // 1.86 divided by a force constant of 0 gives no usable distance, so distance_d0 keeps what
    // was put there and the factor falls back to 1 with a message.
    BondSpec& s = AddBondSpec(1, 8, 0.0, 1.5, 0.0);
    s.distance_mode = 3;
    s.distance_d0 = 1.5;
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(Record(1).bond_factor, 1.0);
    EXPECT_EQ(bond_specs[0].distance_d0, 1.5);
    EXPECT_NE(Listing().find(" **** Badger's rule needs a positive force constant - factor 1 used for fcon number 1"),
              std::string::npos);
}

TEST_F(BondTest, RowsAndHeadersHaveTheirFormats)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.25, 0, 0});
    AddBondSpec(1, 8, 0.0, 1.5);
    AddManualBondSpec({{2, 1}});
    ASSERT_TRUE(LocateInternalCoordinates());
    const std::string text = Listing();
    // The manual bond was given as 2, 1 and is listed in that order. Bond numbers run on from the
    // automatic part, while its force constant is 101.
    const std::string expected =
        "\n------------------------------------\n\n Internal Coordinates Located\n\n"
        " Bonds\n No.   Fcon    At1p  At2p  At2s     Distance   Badger\n\n"
        "    1    1       1     2     2       1.250      1.000\n"
        "\n Bonds - Manual\n No.   Fcon    At1p  At2p  At2s     Distance   Badger\n\n"
        "    2  101       2     1     1       1.250      1.000\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.find("Bonds - Manual"), text.rfind("Bonds - Manual"));
}

TEST_F(BondTest, NoManualHeaderWithoutManualBonds)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {1.25, 0, 0});
    AddBondSpec(1, 8, 0.0, 1.5);
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(Listing().find("Bonds - Manual"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(BondTest, ABondDoesNotDependOnWhichAtomComesFirst)
{
    // Pair (-8, 108): an atom of type 108 matches both, one of type 8 only
    // the first. The bond is found in either numbering.
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        Reset();
        if (order == 0) {
            AddAtom(108, {0, 0, 0});
            AddAtom(8, {1.2, 0, 0});
        } else {
            AddAtom(8, {1.2, 0, 0});
            AddAtom(108, {0, 0, 0});
        }
        // In order 0 atom 1 of type 108 fits the first type, but atom 2 of type 8 does not fit the
        // second; the pair is found when atom 1 is also tried as the second type. In order 1 the
        // first try succeeds.
        AddBondSpec(-8, 108, 0.0, 1.5);
        ASSERT_TRUE(LocateInternalCoordinates());
        EXPECT_EQ(located_bond_count, 1);
    }
}

}  // namespace

namespace {

TEST_F(BondTest, CoincidentAtomsMakeNoBond)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(8, {0, 0, 0});
    AddAtom(8, {1.0, 0, 0});
    // The minimum 0.0 admits a length of 0, so the limits do not stop the pair 1, 2. Its unit
    // vector would be 0 / 0, which is why the pair is refused separately and the bond of atoms 1
    // and 3 remains.
    AddBondSpec(1, 8, 0.0, 1.5);
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(located_bond_count, 1);
    EXPECT_TRUE(std::isfinite(Record(1).svec[0][0]));
    EXPECT_NE(Listing().find(" **** Atoms 1 and 2 coincide - no bond between them"), std::string::npos);
    // Capacity 0 shows that the storage is given back and not merely the count reset.
    FreeInternalCoordinates();
    EXPECT_EQ(totco.capacity(), 0);
    EXPECT_EQ(located_bond_count, 0);
}

}  // namespace
