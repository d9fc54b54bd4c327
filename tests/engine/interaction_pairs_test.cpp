// Interaction pairs: which automatic specification governs a pair of
// located coordinates (a table of small topologies), the automatic phase
// against the plain double loop over all pairs, and the manual phase with
// its invalid numbers, its order and its headers.
#include "location_fixture.h"

#include "engine/interaction_pairs.h"

#include <ostream>
#include <utility>

namespace {

constexpr int kX = 6, kY = 8, kH = 1;   // atom types: centre, ligand, hydrogen
// Force constant codes. Each specification has its own, so a test can pick a coordinate by its
// code.
constexpr int kBondXY = 1, kBondYH = 2, kAngleYXY = 201, kAngleXYH = 202;
constexpr int kManualYY = 101, kManualXY = 102, kTau = 401;

// X with three ligands Y1 (along x), Y2 (100 degrees from Y1 in the xy
// plane) and Y3, and a hydrogen on Y1.
class InteractionTest : public LocationTest {
protected:
    // Builds the topology and locates the coordinates once, before any interaction specification
    // exists. Tests that check the pair table therefore have to call LocateInternalCoordinates
    // again after adding theirs.
    void SetUp() override
    {
        LocationTest::SetUp();
        AddType(kX, 12.0);
        AddType(kY, 16.0);
        AddType(kH, 1.0);
        const double t = 100.0 * deg_to_rad;
        AddAtom(kX, {0, 0, 0}, "X");                                  // 1
        AddAtom(kY, {1.0, 0, 0}, "Y1");                               // 2
        AddAtom(kY, {std::cos(t), std::sin(t), 0}, "Y2");             // 3
        // The z component makes the length 1, since 0.09 + 0.16 + 0.75 = 1. All three ligands are
        // thus 1.0 from X, inside the bond range of 0.5 to 1.2.
        AddAtom(kY, {-0.3, -0.4, std::sqrt(1 - 0.25)}, "Y3");         // 4
        // About 0.95 from Y1, which is inside the 0.5 to 1.0 range of the Y-H bond.
        AddAtom(kH, {1.3, 0.9, 0}, "H");                              // 5
        AddBondSpec(kX, kY, 0.5, 1.2).fcon = kBondXY;
        AddBondSpec(kY, kH, 0.5, 1.0).fcon = kBondYH;
        // The first manual bond joins Y1 and Y2, the legs of an angle at X. The second repeats the
        // automatic X-Y1 bond under another code, which gives two bonds with both atoms in common.
        AddManualBondSpec({{2, 3}}).fcon = kManualYY;
        AddManualBondSpec({{1, 2}}).fcon = kManualXY;
        AddAngleSpec(kX, kY, kY, 1.2, 1.2).fcon = kAngleYXY;
        AddAngleSpec(kY, kX, kH, 1.2, 1.2).fcon = kAngleXYH;
        AddTauSpec({kH, kY, kX, kY}, 1.2, 1.2, 1.2).fcon = kTau;
        // Set above every code used here, the largest being 401, so that no coordinate counts as a
        // Urey-Bradley distance.
        valence_fcon_count = ub_fcon_start = 1000;
        ASSERT_TRUE(LocateInternalCoordinates());
    }

public:
    // Coordinate numbers by their atoms (primary numbers, in slot order).
    static int Bond(int a, int b, int fcon)
    {
        // Coordinate numbers start at 1 and the table at 0, hence totco[k - 1].
        for (int k = 1; k <= located_bond_count; ++k) {
            const InternalCoordinate& c = totco[k - 1];
            // The atoms match in either direction. The code decides between the automatic and the
            // manual bond on X-Y1.
            const bool same = (c.atom_slots[0] == a && c.atom_slots[1] == b) || (c.atom_slots[0] == b && c.atom_slots[1] == a);
            if (same && c.fcon == fcon) return k;
        }
        ADD_FAILURE() << "no bond " << a << "-" << b;
        // 0 is not a coordinate number, so a test can recognise the failed search.
        return 0;
    }
    static int Angle(int centre, int l1, int l2)
    {
        for (int k = located_angle_start; k <= located_angle_end; ++k) {
            // Slot 0 of an angle is its centre and slots 1 and 2 are the legs, which are accepted
            // in either order.
            const InternalCoordinate& c = totco[k - 1];
            if (c.atom_slots[0] != centre) continue;
            if ((c.atom_slots[1] == l1 && c.atom_slots[2] == l2) || (c.atom_slots[1] == l2 && c.atom_slots[2] == l1))
                return k;
        }
        ADD_FAILURE() << "no angle " << l1 << "-" << centre << "-" << l2;
        return 0;
    }
    static int Tau() { return located_tau_start; }

    // Adds one specification. After its leading 0 a tuple holds the two force constant codes and
    // the types of the common atoms, the second being 0 when one atom is shared. With the default
    // maximum of 0 no angle range applies.
    static InteractionSpec& Spec(std::vector<InteractionEntry> tuples, int kind = 0, double min = 0.0, double max = 0.0)
    {
        InteractionSpec& s = NewRecord(interaction_specs);
        CopyEntries(s.entries, tuples);
        s.interaction_type = kind;
        s.angle_min = min;
        s.angle_max = max;
        s.force = -0.1;
        return s;
    }
};

struct MatchCase {
    const char* name;
    std::vector<std::vector<InteractionEntry>> specs;   // one list of tuples per specification
    // Interaction type given to every specification of the case.
    int kind;
    double min, max;
    // A function and not a pair of numbers, because the table is built before any fixture has
    // located coordinates. It is called inside the test body, when the numbers exist.
    std::function<std::pair<int, int>()> pair;
    // Number of the matching specification counted from 1, or 0 for none.
    int expected;
};

void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

// InteractionTest already derives from the GoogleTest base class, so only the parameter interface
// is added; TestWithParam would bring that base in twice.
class MatchTest : public InteractionTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTest, GivesTheFirstSpecificationWhoseRulesHold)
{
    const MatchCase& c = GetParam();
    for (const auto& tuples : c.specs) Spec(tuples, c.kind, c.min, c.max);
    const auto [c1, c2] = c.pair();
    // Stops when a helper did not find its coordinate, so that a broken topology is not taken for
    // a wrong match.
    ASSERT_GT(c1, 0);
    ASSERT_GT(c2, 0);
    EXPECT_EQ(FindInteractionSpec(c1, c2), c.expected);
}

// The bonds X-Y2 and X-Y1 enclose 100 degrees: inside the range 95 to 105, outside 105 to 120.
std::pair<int, int> BondsAtX() { return {InteractionTest::Bond(1, 3, kBondXY), InteractionTest::Bond(1, 2, kBondXY)}; }

// Kind 0 takes a bond at the angle's centre and two angles about one centre; kind 1 takes a bond
// at a leg and angles of different centres sharing a side. A bond that is a side of the angle
// shares two atoms and needs both types, in either order; it matches under kinds 0 and 2 here. A
// bond joining the two legs does not match, nor does a torsion. A maximum of 0.01 switches the
// range off: 105 to 0.01 still accepts 100 degrees. The first specification that fits wins, and
// within it any tuple may fit.
const MatchCase kMatchCases[] = {
    {"BondsSharingOneAtomNoRange", {{{0, kBondXY, kBondXY, kX, 0}}}, 0, 0, 0, BondsAtX, 1},
    {"BondsWithTheirAngleInsideTheRange", {{{0, kBondXY, kBondXY, kX, 0}}}, 0, 95, 105, BondsAtX, 1},
    {"BondsWithTheirAngleOutsideTheRange", {{{0, kBondXY, kBondXY, kX, 0}}}, 0, 105, 120, BondsAtX, 0},
    {"RangeMaximumOfAHundredthIsOff", {{{0, kBondXY, kBondXY, kX, 0}}}, 0, 105, 0.01, BondsAtX, 1},
    {"SharedAtomOfAnotherType", {{{0, kBondXY, kBondXY, kY, 0}}}, 0, 0, 0, BondsAtX, 0},
    {"Com2NotZeroForOneSharedAtom", {{{0, kBondXY, kBondXY, kX, kY}}}, 0, 0, 0, BondsAtX, 0},
    {"PrimariesInEitherOrder", {{{0, kBondYH, kBondXY, kY, 0}}}, 0, 0, 0,
     [] { return std::make_pair(InteractionTest::Bond(1, 2, kBondXY), InteractionTest::Bond(2, 5, kBondYH)); }, 1},
    {"PrimariesInTheTupleOrder", {{{0, kBondXY, kBondYH, kY, 0}}}, 0, 0, 0,
     [] { return std::make_pair(InteractionTest::Bond(1, 2, kBondXY), InteractionTest::Bond(2, 5, kBondYH)); }, 1},
    {"EarlierSpecificationWins", {{{0, kBondXY, kBondXY, kX, 0}}, {{0, kBondXY, kBondXY, kX, 0}}}, 0, 0, 0, BondsAtX, 1},
    {"LaterSpecificationWhenTheEarlierFails", {{{0, kBondXY, kBondXY, kY, 0}}, {{0, kBondXY, kBondXY, kX, 0}}}, 0, 0, 0,
     BondsAtX, 2},
    {"SecondTupleOfASpecification", {{{0, kBondYH, kBondYH, kX, 0}, {0, kBondXY, kBondXY, kX, 0}}}, 0, 0, 0, BondsAtX, 1},
    {"BondAtTheAngleCentreKind0", {{{0, kBondXY, kAngleYXY, kX, 0}}}, 0, 0, 0,
     [] { return std::make_pair(InteractionTest::Bond(1, 4, kBondXY), InteractionTest::Angle(1, 2, 3)); }, 1},
    {"BondAtTheAngleCentreKind1", {{{0, kBondXY, kAngleYXY, kX, 0}}}, 1, 0, 0,
     [] { return std::make_pair(InteractionTest::Bond(1, 4, kBondXY), InteractionTest::Angle(1, 2, 3)); }, 0},
    {"BondAtAnAngleLegKind1", {{{0, kBondYH, kAngleYXY, kY, 0}}}, 1, 0, 0,
     [] { return std::make_pair(InteractionTest::Angle(1, 2, 3), InteractionTest::Bond(2, 5, kBondYH)); }, 1},
    {"BondAtAnAngleLegKind0", {{{0, kBondYH, kAngleYXY, kY, 0}}}, 0, 0, 0,
     [] { return std::make_pair(InteractionTest::Angle(1, 2, 3), InteractionTest::Bond(2, 5, kBondYH)); }, 0},
    {"SideOfTheAngle", {{{0, kBondXY, kAngleYXY, kX, kY}}}, 0, 0, 0,
     [] { return std::make_pair(InteractionTest::Angle(1, 2, 3), InteractionTest::Bond(1, 2, kBondXY)); }, 1},
    {"SideOfTheAngleCommonTypesExchanged", {{{0, kBondXY, kAngleYXY, kY, kX}}}, 2, 0, 0,
     [] { return std::make_pair(InteractionTest::Bond(1, 2, kBondXY), InteractionTest::Angle(1, 2, 3)); }, 1},
    {"BondJoiningTheLegs", {{{0, kManualYY, kAngleYXY, kY, kY}}}, 0, 0, 0,
     [] { return std::make_pair(InteractionTest::Angle(1, 2, 3), InteractionTest::Bond(2, 3, kManualYY)); }, 0},
    {"AnglesAboutOneCentreKind0", {{{0, kAngleYXY, kAngleYXY, kX, kY}}}, 0, 0, 0,
     [] { return std::make_pair(InteractionTest::Angle(1, 2, 4), InteractionTest::Angle(1, 2, 3)); }, 1},
    {"AnglesAboutOneCentreKind1", {{{0, kAngleYXY, kAngleYXY, kX, kY}}}, 1, 0, 0,
     [] { return std::make_pair(InteractionTest::Angle(1, 2, 4), InteractionTest::Angle(1, 2, 3)); }, 0},
    {"AnglesAboutOneCentreKind2", {{{0, kAngleYXY, kAngleYXY, kX, kY}}}, 2, 0, 0,
     [] { return std::make_pair(InteractionTest::Angle(1, 2, 4), InteractionTest::Angle(1, 2, 3)); }, 0},
    {"AnglesOfDifferentCentresKind1", {{{0, kAngleXYH, kAngleYXY, kX, kY}}}, 1, 0, 0,
     [] { return std::make_pair(InteractionTest::Angle(1, 2, 3), InteractionTest::Angle(2, 1, 5)); }, 1},
    {"AnglesOfDifferentCentresKind0", {{{0, kAngleXYH, kAngleYXY, kX, kY}}}, 0, 0, 0,
     [] { return std::make_pair(InteractionTest::Angle(1, 2, 3), InteractionTest::Angle(2, 1, 5)); }, 0},
    {"TorsionNeverTakesPart", {{{0, kTau, kBondXY, kX, kY}, {0, kTau, kBondXY, kX, 0}, {0, kBondXY, kTau, kY, 0}}}, 0, 0, 0,
     [] { return std::make_pair(InteractionTest::Tau(), InteractionTest::Bond(1, 2, kBondXY)); }, 0},
    {"NoSharedAtom", {{{0, kBondXY, kBondYH, kX, 0}, {0, kBondXY, kBondYH, kY, 0}, {0, kBondXY, kBondYH, kH, 0}}}, 0, 0, 0,
     [] { return std::make_pair(InteractionTest::Bond(2, 5, kBondYH), InteractionTest::Bond(1, 3, kBondXY)); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Topologies, MatchTest, ::testing::ValuesIn(kMatchCases),
                         [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST_F(InteractionTest, BondsSharingBothAtomsMatchWithAnErrorLine)
{
    // The two bonds on X-Y1 share both atoms, so the tuple names both types.
    Spec({{0, kBondXY, kManualXY, kX, kY}});
    const int auto_bond = Bond(1, 2, kBondXY), manual_bond = Bond(1, 2, kManualXY);
    EXPECT_EQ(FindInteractionSpec(manual_bond, auto_bond), 1);
    char line[80];
    // The numbers appear in the order of the call, manual bond first.
    std::snprintf(line, sizeof line, " **** ERROR - BOND-BOND WITH TWO COMMON ATOMS - %4d%4d\n", manual_bond, auto_bond);
    EXPECT_NE(Listing().find(line), std::string::npos) << Listing();
}

// The plain rule: every pair j < i, i ascending and j ascending, whose i is
// not a Urey-Bradley distance.
std::vector<std::array<int, 3>> PlainPairs()
{
    std::vector<std::array<int, 3>> out;
    for (int i = 1; i <= located_coordinate_count; ++i)
        for (int j = 1; j < i; ++j) {
            // Only the higher-numbered coordinate is tested for this, as in the rule above.
            if (totco[i - 1].fcon > ub_fcon_start) continue;
            // Specification number first, then i and j, the order of code, coord1 and coord2 in
            // the pair table. A result of 0 means no match and is skipped.
            if (const int r = FindInteractionSpec(i, j)) out.push_back({r, i, j});
        }
    return out;
}

TEST_F(InteractionTest, AutomaticPairsAreThoseOfThePlainDoubleLoopInItsOrder)
{
    // Together the four specifications cover bond with bond, bond with angle at the centre, side
    // and leg, and angle with angle of the same and of different centres.
    Spec({{0, kBondXY, kBondXY, kX, 0}});
    Spec({{0, kAngleYXY, kAngleYXY, kX, kY}, {0, kBondXY, kAngleYXY, kX, kY}});
    Spec({{0, kBondYH, kAngleYXY, kY, 0}, {0, kBondYH, kBondXY, kY, 0}}, 1);
    Spec({{0, kAngleXYH, kAngleYXY, kX, kY}}, 1);
    ASSERT_TRUE(LocateInternalCoordinates());
    // The plain loop uses FindInteractionSpec too, so this compares which pairs are visited and in
    // what order; the matching rules are checked by the table of cases above.
    const std::vector<std::array<int, 3>> plain = PlainPairs();
    ASSERT_EQ(interaction_pair_count, static_cast<int>(plain.size()));
    // Guards against two empty or nearly empty lists agreeing with each other.
    EXPECT_GE(interaction_pair_count, 10);
    std::string rows;
    for (int p = 0; p < interaction_pair_count; ++p) {
        EXPECT_EQ(kint[p].code, plain[static_cast<size_t>(p)][0]) << "pair " << p + 1;
        EXPECT_EQ(kint[p].coord1, plain[static_cast<size_t>(p)][1]) << "pair " << p + 1;
        EXPECT_EQ(kint[p].coord2, plain[static_cast<size_t>(p)][2]) << "pair " << p + 1;
        char row[64];
        // The listing shows 1000 plus the specification number, so specification 2 appears as
        // 1002.
        std::snprintf(row, sizeof row, "%5d   %4d   %4d %4d\n", p + 1, 1000 + kint[p].code, kint[p].coord1, kint[p].coord2);
        rows += row;
    }
    for (int r = 0; r < interaction_spec_count; ++r) {
        int n = 0;
        // The count kept with each specification must equal the number of its rows in the pair
        // table.
        for (int p = 0; p < interaction_pair_count; ++p) n += kint[p].code == r + 1;
        EXPECT_EQ(interaction_specs[r].Nfound, n) << "specification " << r + 1;
    }
    EXPECT_NE(Listing().find("\n Pairs of Coordinates in Interactions - Located Automatically\n"
                             "\n   No.    Fcon   Primary Coordinates\n\n" + rows),
              std::string::npos)
        << Listing();
    EXPECT_EQ(Listing().find("Manually Specified"), std::string::npos);
}

// A crystal, for a model big enough that a skipped pair would show.
using InteractionIndexTest = LocationTest;
TEST_F(InteractionIndexTest, MatchesThePlainLoopOnACrystal)
{
    LocationTest::AddType(kX, 12.0);
    LocationTest::AddType(kY, 16.0);
    LocationTest::SetCrystal({3.0, 0, 0}, {0, 3.2, 0}, {0.4, 0.3, 3.1});
    const Vec3 sites[] = {{0, 0, 0}, {1.1, 0.3, 0.2}, {1.9, 1.2, 0.1}, {0.2, 1.5, 1.4}, {1.4, 2.4, 1.9}, {2.5, 0.6, 2.2}};
    int n = 0;
    // Sites alternate X, Y, X, Y, X, Y, which gives three of each type.
    for (const Vec3& x : sites) LocationTest::AddAtom(n++ % 2 ? kY : kX, x);
    LocationTest::AddBondSpec(kX, kY, 0.5, 1.9).fcon = 1;
    LocationTest::AddBondSpec(kX, kX, 0.5, 1.9).fcon = 2;
    LocationTest::AddAngleSpec(kX, kY, kY, 1.9, 1.9).fcon = 3;
    LocationTest::AddAngleSpec(kY, kX, kX, 1.9, 1.9).fcon = 4;
    // 4 is the highest code in use. The Urey-Bradley test asks for a code greater than this, so
    // angles with code 4 still take part.
    valence_fcon_count = ub_fcon_start = 4;
    InteractionSpec& a = NewRecord(interaction_specs);
    SetTuples(a.entries, {InteractionEntry{0, 1, 1, kX, 0}, InteractionEntry{0, 1, 1, kY, 0}, InteractionEntry{0, 1, 3, kX, kY}});
    InteractionSpec& b = NewRecord(interaction_specs);
    SetTuples(b.entries, {InteractionEntry{0, 1, 3, kY, 0}, InteractionEntry{0, 3, 3, kX, kY}, InteractionEntry{0, 1, 4, kY, 0}});
    // Turns the second specification into the kind for bonds at a leg and angles of different
    // centres; the first keeps the default of its record.
    b.interaction_type = 1;
    ASSERT_TRUE(LocateInternalCoordinates());
    const std::vector<std::array<int, 3>> plain = PlainPairs();
    // Makes sure that there are pairs to compare before the two lists are matched.
    EXPECT_GE(plain.size(), 5u);
    ASSERT_EQ(interaction_pair_count, static_cast<int>(plain.size()));
    for (int p = 0; p < interaction_pair_count; ++p)
        EXPECT_EQ((std::array<int, 3>{kint[p].code, kint[p].coord1, kint[p].coord2}), plain[static_cast<size_t>(p)]);
}

TEST_F(InteractionTest, ManualPairsFollowTheAutomaticOnesAndInvalidNumbersAreLeftOut)
{
    Spec({{0, kBondXY, kBondXY, kX, 0}});
    ManualInteractionSpec& m = NewRecord(manual_interaction_specs);
    // Three of the four pairs are out of range: 0, one beyond the last coordinate, and -1. The
    // valid one stands between them, so an invalid pair must be skipped without ending the list.
    m.pairs[0] = {0, 3};
    m.pairs[1] = {Tau(), Bond(1, 2, kBondXY)};
    m.pairs[2] = {located_coordinate_count + 1, 2};
    m.pairs[3] = {-1, 2};
    m.pair_count = 4;
    ManualInteractionSpec& second = NewRecord(manual_interaction_specs);
    second.pairs[0] = {2, 1};
    second.pair_count = 1;
    const std::string errors[] = {"***Error - Invalid coordinate number(s): 0 3\n",
                                  "***Error - Invalid coordinate number(s): " +
                                      std::to_string(located_coordinate_count + 1) + " 2\n",
                                  "***Error - Invalid coordinate number(s): -1 2\n"};
    // The listing option may drop the rows and the header, but not the pairs themselves or the
    // error lines.
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "coordinate rows off" : "coordinate rows on");
        ListingOptions.skip_bonds_angles = skip;
        // The listing keeps growing, so only the text added by this pass is searched.
        const size_t before = Listing().size();
        ASSERT_TRUE(LocateInternalCoordinates());
        const std::string text = Listing().substr(before);
        const int automatic = interaction_specs[0].Nfound;
        // Three bonds at X form 3 x 2 / 2 = 3 pairs, so the manual pairs begin at index 3.
        ASSERT_EQ(automatic, 3);   // the three X-Y bonds in pairs
        ASSERT_EQ(interaction_pair_count, automatic + 2);
        // Manual pairs are stored as 10000 plus the number of the manual specification, which
        // keeps them apart from the automatic numbers.
        EXPECT_EQ(kint[automatic].code, 10001);
        EXPECT_EQ(kint[automatic].coord1, Tau());   // a torsion may be named, in the order given
        EXPECT_EQ(kint[automatic].coord2, Bond(1, 2, kBondXY));
        EXPECT_EQ(kint[automatic + 1].code, 10002);
        EXPECT_EQ(kint[automatic + 1].coord1, 2);
        EXPECT_EQ(kint[automatic + 1].coord2, 1);
        // The errors whatever the listing options, in the order of the pairs.
        size_t at = 0;
        for (const std::string& e : errors) {
            // Each search starts at the previous hit, so the messages must appear in the order of
            // the pairs.
            at = text.find(e, at);
            EXPECT_NE(at, std::string::npos) << e << text;
        }
        const size_t header = text.find("\n Pairs of Coordinates in Interactions - Manually Specified\n  No.    Fcon   "
                                        "Primary Coordinates\n\n");
        EXPECT_EQ(header != std::string::npos, !skip) << text;
        char row[80];
        // In the listing the manual specifications are numbered on from the automatic ones: 1000 +
        // 1 automatic + 1 = 1002, although the stored code is 10001. The row itself is number 4.
        std::snprintf(row, sizeof row, "\n    %d       %d      %d   %d\n", automatic + 1, 1000 + 1 + 1, Tau(),
                      Bond(1, 2, kBondXY));
        EXPECT_EQ(text.find(row) != std::string::npos, !skip) << text;
    }
}

TEST_F(InteractionTest, NoSpecificationOfAKindWritesNoHeaderOfThatKind)
{
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(interaction_pair_count, 0);
    EXPECT_EQ(Listing().find("Pairs of Coordinates in Interactions"), std::string::npos);
}

TEST_F(InteractionTest, APairTableThatCannotGrowStopsTheLocation)
{
    Spec({{0, kBondXY, kBondXY, kX, 0}});
    // Without this, room left in the table could take the pairs and no growth would be needed.
    kint.Free();
    // Comes after Spec and Free, so that the failure meets the growth inside the location and not
    // the setup of the test.
    InjectGrowArrayFailure();
    EXPECT_FALSE(LocateInternalCoordinates());
    EXPECT_TRUE(recorder.Saw("New allocation for kint failed"));
}

}  // namespace
