// The Urey-Bradley editors without a display: the derivation of the
// ligand-ligand bonds from the angle specifications, the rows of the data
// dialog's lists with the force-constant numbers the vector gives, and the
// two kinds of record as the record editors store and compare them.
#include "editors/forces/urey_bradley_records.h"

#include "base/growable_table.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "support/recorder.h"
#include "support/table_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The tests work on the global tables and count from an empty one: a row expected to read 11 13
// does so only if no earlier test left a specification behind. So the tables are emptied both
// before and after each test.
class UreyBradleyRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeForceConstantSpecs();
        // In model 1 both f' and kappa can have numbers of their own, which is what the numbering
        // tests expect unless they set another model. TearDown puts back 0.
        ub_fprime_model = 1;
        InjectGrowArrayFailure(-1);
    }
    void TearDown() override
    {
        // The failed-growth test leaves the injection armed, and an ASSERT can end any test early,
        // so it is switched off here and not at the end of that test.
        InjectGrowArrayFailure(-1);
        FreeForceConstantSpecs();
        ub_fprime_model = 0;
    }
    ReportRecorder rec_;
};

// The reference points into ub_polyhedra; callers finish with it before they add another
// polyhedron. The ligands given must fit in ligand_types (the longest list here has 12), and
// ligand_type_count is not set from them.
UbPolyhedron& AddPolyhedron(int centre, int coordination, std::vector<int> ligands = {})
{
    UbPolyhedron& p = NewRecord(ub_polyhedra);
    p.centre_type = centre;
    p.coordination_number = coordination;
    for (std::size_t i = 0; i < ligands.size(); ++i)
        p.ligand_types[i] = ligands[i];
    return p;
}

// The legs are the longest distances from the centre to each ligand and angle_max is in degrees.
// Each triple names the centre type first, then the two ligand types that become the types of the
// derived bond.
AngleSpec& AddAngle(double leg1, double leg2, double angle_max, std::initializer_list<AtomTriple> triples)
{
    AngleSpec& a = NewRecord(angle_specs);
    a.d_max1 = leg1;
    a.d_max2 = leg2;
    a.angle_max = angle_max;
    SetTuples(a.triples, triples);
    return a;
}

// Sets only these five values. The other fields stay as NewRecord leaves them, so a test that
// depends on one of them, such as distance_mode, sets it through the returned reference.
UbBond& AddBond(int type1, int type2, double d_max, double f, double fprime)
{
    UbBond& b = NewRecord(ub_bonds);
    b.type1 = type1;
    b.type2 = type2;
    b.d_max = d_max;
    b.f = f;
    b.fprime = fprime;
    return b;
}

// ---- derivation ----------------------------------------------------------------

struct LawOfCosinesCase {
    // The distance is worked out by hand from d² = leg1² + leg2² - 2 leg1 leg2 cos(angle_max).
    // Legs 3 and 4 at 90 degrees give sqrt(9 + 16) = 5; legs 2 and 2 at 60 degrees give sqrt(4 + 4
    // - 4) = 2.
    const char* name;
    double leg1, leg2, angle_max, distance;
};
// GoogleTest finds this function by the argument's type and prints the case's name in place of the
// bytes of the struct.
void PrintTo(const LawOfCosinesCase& c, std::ostream* os) { *os << c.name; }

class DerivedDistance : public UreyBradleyRecords, public ::testing::WithParamInterface<LawOfCosinesCase> {};

TEST_P(DerivedDistance, IsTheLongestLigandDistanceTheAngleAdmits)
{
    const LawOfCosinesCase& c = GetParam();
    // One polyhedron of centre 4 and one triple of centre 4 give exactly one bond, so its distance
    // can be read at index 0.
    AddPolyhedron(4, 4);
    AddAngle(c.leg1, c.leg2, c.angle_max, {{4, 8, 8}});
    DeriveUreyBradleyBonds();
    ASSERT_EQ(ub_bond_count, 1);
    // The cosine of 90 degrees comes out as a tiny number and not exactly 0, so the distance is
    // compared within 1e-12.
    EXPECT_NEAR(ub_bonds[0].d_max, c.distance, 1e-12);
}

// Two cases end at 0 by different ways: with both legs 0 the angle has nothing to act on, and with
// equal legs at angle 0 the terms cancel, 2.25 + 2.25 - 4.5 = 0.
INSTANTIATE_TEST_SUITE_P(Angles, DerivedDistance,
                         ::testing::Values(LawOfCosinesCase{"RightAngle", 2.0, 2.0, 90.0, std::sqrt(8.0)},
                                           LawOfCosinesCase{"Straight", 2.0, 2.0, 180.0, 4.0},
                                           LawOfCosinesCase{"Equilateral", 2.0, 2.0, 60.0, 2.0},
                                           LawOfCosinesCase{"ThreeFourFive", 3.0, 4.0, 90.0, 5.0},
                                           LawOfCosinesCase{"NoLegLimits", 0.0, 0.0, 109.5, 0.0},
                                           LawOfCosinesCase{"ClosedAngle", 1.5, 1.5, 0.0, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The order is that of three nested loops: polyhedra outermost, then angle specifications, then
// their triples, taking those whose first type is the polyhedron's centre. Centre 4 matches three
// triples and centre 6 two, so the three polyhedra give 3 + 2 + 3 = 8 bonds. Equal pairs of types
// are not merged.
TEST_F(UreyBradleyRecords, DerivedBondsComeByPolyhedronAngleAndTripleWithTheirOwnValues)
{
    // An old bond with values of its own, and a slot that held something.
    UbBond& old = AddBond(1, 1, 9.0, 5.0, 5.0);
    // This bond stands in the first slot. A derivation that left old fields standing would show
    // mode 2 in the first new bond, where 0 is expected.
    old.distance_mode = 2;
    old.Nfound = 7;
    AddPolyhedron(4, 4);
    AddPolyhedron(6, 3);
    AddPolyhedron(4, 6);   // the same centre again: its bonds come twice
    AddAngle(2.0, 2.0, 90.0, {{4, 8, 8}, {6, 1, 2}, {4, 8, 9}});
    // The triple {5, 7, 7} has no polyhedron of centre 5 and must add nothing between its
    // neighbours.
    AddAngle(2.0, 2.0, 180.0, {{6, 3, 3}, {5, 7, 7}, {4, 8, 8}});
    DeriveUreyBradleyBonds();

    struct Expected {
        int type1, type2;
        double d_max;
    };
    const double right = std::sqrt(8.0);
    const Expected expected[] = {
        {8, 8, right}, {8, 9, right}, {8, 8, 4.0},   // polyhedron 1 (centre 4)
        {1, 2, right}, {3, 3, 4.0},                  // polyhedron 2 (centre 6)
        {8, 8, right}, {8, 9, right}, {8, 8, 4.0},   // polyhedron 3 (centre 4)
    };
    ASSERT_EQ(ub_bond_count, 8);
    for (int i = 0; i < ub_bond_count; ++i) {
        const UbBond& b = ub_bonds[i];
        SCOPED_TRACE("bond " + std::to_string(i + 1));
        EXPECT_EQ(b.type1, expected[i].type1);
        EXPECT_EQ(b.type2, expected[i].type2);
        EXPECT_NEAR(b.d_max, expected[i].d_max, 1e-12);
        // From here on the values are constants written by the derivation, so they are compared
        // exactly. They differ from those of a bond made new in the record editor, which starts
        // with force constants 0, exponent 9 and d0 3.0.
        EXPECT_EQ(b.d_min, 0.0);
        EXPECT_EQ(b.f, 0.1);
        EXPECT_EQ(b.fprime, -0.1);
        EXPECT_EQ(b.f_lsq_fixed, 1);
        EXPECT_EQ(b.fprime_lsq_fixed, 1);
        EXPECT_EQ(b.distance_mode, 0);
        EXPECT_EQ(b.distance_exponent, 6);
        EXPECT_EQ(b.distance_d0, 1.0);
    }
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(UreyBradleyRecords, WithoutAMatchingCentreTheBondsAreGone)
{
    AddBond(1, 1, 2.0, 1.0, 0.0);
    AddAngle(2.0, 2.0, 90.0, {{4, 8, 8}});
    DeriveUreyBradleyBonds();   // no polyhedra
    EXPECT_EQ(ub_bond_count, 0);
    // Taken after the first derivation and compared after the second: adding a bond and deriving
    // again must not make the table grow.
    const int capacity = ub_bonds.capacity();

    AddBond(1, 1, 2.0, 1.0, 0.0);
    AddPolyhedron(5, 4);
    DeriveUreyBradleyBonds();   // no triple with centre 5
    EXPECT_EQ(ub_bond_count, 0);
    EXPECT_EQ(ub_bonds.capacity(), capacity);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(UreyBradleyRecords, AFailedGrowthKeepsTheBondsMadeSoFar)
{
    AddPolyhedron(4, 4);
    std::vector<AtomTriple> triples(25, AtomTriple{4, 8, 8});
    AngleSpec& a = NewRecord(angle_specs);
    a.d_max1 = a.d_max2 = 1.0;
    a.angle_max = 180.0;
    CopyEntries(a.triples, triples);
    // Armed only after the polyhedron and the angle specification are in place, so that their own
    // growth does not use up the one that is allowed. The 25 matching triples need a second growth
    // at bond 21, and that one fails.
    InjectGrowArrayFailure(1);   // the first 20 records, then no more
    DeriveUreyBradleyBonds();
    EXPECT_EQ(ub_bond_count, 20);
    EXPECT_EQ(ub_bonds.capacity(), 20);
    // One message, although five bonds were not made.
    EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{"[Error] New allocation for U-B bonds failed"}));
    // The last bond kept is complete: legs 1 and 1 at 180 degrees give 2.0.
    EXPECT_EQ(ub_bonds[19].d_max, 2.0);
}

// ---- the rows of the lists -------------------------------------------------------

// Ten valence specifications before the U-B terms: ub_fcon_start is 10.
void TenValenceSpecifications()
{
    // The six bond and four angle specifications take the numbers 1 to 10, so the first
    // Urey-Bradley term is number 11.
    for (int i = 0; i < 6; ++i)
        NewRecord(bond_specs);
    for (int i = 0; i < 4; ++i)
        NewRecord(angle_specs);
}

// The descriptor names of the numbers a row shows, as the vector gives them.
std::string NameOf(int number) { return number > 0 ? fcon_descriptors[number].name.substr(0, 13) : "none"; }

// After the ten specifications come the f numbers of the bonds, then their f' numbers, then the
// kappas. Two bonds therefore have f 11 and 12 and f' 13 and 14, and the kappas start at 15.
TEST_F(UreyBradleyRecords, ListsNumberTheTermsAsTheVectorDoes)
{
    TenValenceSpecifications();
    AddBond(8, 8, std::sqrt(8.0), 0.1, -0.1);
    AddBond(8, 9, 4.0, 0.5, 0.25);
    AddPolyhedron(4, 4, {8, 8, 8, 8});
    // In model 1 a polyhedron of coordination 3 has no kappa. Its row shows 0 and uses up no
    // number, so the next polyhedron goes on with 16.
    AddPolyhedron(6, 3, {8, 8, 8});
    AddPolyhedron(7, 6, {1, 2, 3, 4, 5, 6, 7, 8});

    // The rows are asked for before the vector is built, so their numbers must come from the
    // tables. The columns are row, f number, f' number, the two types, d_min, d_max, f and f'.
    EXPECT_EQ(UbBondRows(), (std::vector<std::string>{
                                "   1   11  13      8   8     0.000  2.828    0.10 -0.10",
                                "   2   12  14      8   9     0.000  4.000    0.50  0.25",
                            }));
    EXPECT_EQ(UbPolyhedronRows(), (std::vector<std::string>{
                                      "   1   15     4     4      8   8   8   8   0   0   0   0",
                                      "   2    0     6     3      8   8   8   0   0   0   0   0",
                                      "   3   16     7     6      1   2   3   4   5   6   7   8",
                                  }));

    // The vector built afterwards gives those numbers those terms.
    BuildForceConstantVector();
    EXPECT_EQ(NameOf(11), "U-B Bond f   ");
    EXPECT_EQ(NameOf(12), "U-B Bond f   ");
    EXPECT_EQ(NameOf(13), "U-B Bond f'  ");
    EXPECT_EQ(NameOf(14), "U-B Bond f'  ");
    EXPECT_EQ(NameOf(15), "U-B kappa    ");
    // After the label come the polyhedron's row, its coordination, its centre type and its first
    // ligand type. The second kappa below therefore starts with 3, the row, although it is only
    // the second one numbered.
    EXPECT_EQ(fcon_descriptors[15].name, "U-B kappa      1   4   4   8");
    EXPECT_EQ(fcon_descriptors[16].name, "U-B kappa      3   6   7   1");
    // 10 valence specifications, 2 f, 2 f' and 2 kappas.
    EXPECT_EQ(valence_fcon_count, 16);
}

TEST_F(UreyBradleyRecords, TheFPrimeModelDecidesFPrimeAndKappaNumbers)
{
    TenValenceSpecifications();
    AddBond(8, 8, 2.0, 0.5, 0.25);
    AddPolyhedron(4, 4);
    AddPolyhedron(6, 3);

    // The row shows the derived f', -0.1 * 0.5 = -0.05, and not the 0.25 stored in the bond. As f'
    // takes no number, the first kappa moves up to 12.
    ub_fprime_model = 2;   // f' = -0.1 f, no number of its own
    EXPECT_EQ(UbBondRows(), (std::vector<std::string>{"   1   11   0      8   8     0.000  2.000    0.50 -0.05"}));
    EXPECT_EQ(UbPolyhedronRows()[0].substr(0, 10), "   1   12 ");
    EXPECT_EQ(UbPolyhedronRows()[1].substr(0, 10), "   2    0 ");

    // Here the polyhedron of coordination 3 is numbered too, 13 after 12, where models 1 and 2
    // give it 0.
    ub_fprime_model = 0;   // f' from kappa: every polyhedron has a kappa
    EXPECT_EQ(UbBondRows(), (std::vector<std::string>{"   1   11   0      8   8     0.000  2.000    0.50  0.00"}));
    EXPECT_EQ(UbPolyhedronRows()[0].substr(0, 10), "   1   12 ");
    EXPECT_EQ(UbPolyhedronRows()[1].substr(0, 10), "   2   13 ");
}

TEST_F(UreyBradleyRecords, NumbersFollowTheTablesAsTheyStand)
{
    TenValenceSpecifications();
    AddBond(8, 8, 2.0, 0.5, 0.25);
    AddPolyhedron(4, 4);
    BuildForceConstantVector();
    EXPECT_EQ(UbBondRows()[0].substr(0, 14), "   1   11  12 ");

    // A bond specification more, and a second ligand-ligand bond, before
    // any rebuild.
    NewRecord(bond_specs);
    // With 11 valence specifications and two bonds, f is now 12 and 13, f' is 14 and 15 and kappa
    // is 16. The vector built above still has the old numbers, so rows read from it would be wrong
    // here.
    AddBond(1, 2, 2.0, 0.5, 0.25);
    EXPECT_EQ(UbBondRows()[0].substr(0, 14), "   1   12  14 ");
    EXPECT_EQ(UbBondRows()[1].substr(0, 14), "   2   13  15 ");
    EXPECT_EQ(UbPolyhedronRows()[0].substr(0, 10), "   1   16 ");
}

// The rows number the kappas straight after the ten specifications, while the vector takes kappas
// in only when there are bonds. Without bonds the numbers shown have no term in the vector.
TEST_F(UreyBradleyRecords, PolyhedraShowKappaNumbersAlsoWithoutBonds)
{
    TenValenceSpecifications();
    AddPolyhedron(4, 3);
    AddPolyhedron(4, 4);
    AddPolyhedron(4, 6);
    const std::vector<std::string> rows = UbPolyhedronRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].substr(0, 10), "   1    0 ");
    EXPECT_EQ(rows[1].substr(0, 10), "   2   11 ");
    EXPECT_EQ(rows[2].substr(0, 10), "   3   12 ");
    // The vector itself has no U-B term then.
    BuildForceConstantVector();
    EXPECT_EQ(valence_fcon_count, 10);
}

TEST_F(UreyBradleyRecords, APolyhedronRowShowsEightLigandTypes)
{
    UbPolyhedron& p = AddPolyhedron(4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The count says twelve, yet the row ends after the eighth type. Its kappa is number 1 because
    // no valence specification stands before it.
    p.ligand_type_count = 12;
    EXPECT_EQ(UbPolyhedronRows(),
              (std::vector<std::string>{"   1    1     4     4      1   2   3   4   5   6   7   8"}));
}

// ---- the two kinds as the record editors store them --------------------------------

TEST_F(UreyBradleyRecords, NewRecordsStartWithTheKindsDefaults)
{
    UbBond bond;
    // The record is filled with a nonzero pattern first, so a field that defaults() does not set
    // shows up and cannot pass as a chance zero.
    std::memset(&bond, 0x5a, sizeof bond);
    UbBondStepperKind().defaults(bond);
    EXPECT_EQ(bond.type1, 0);
    EXPECT_EQ(bond.type2, 0);
    EXPECT_EQ(bond.d_min, 0.0);
    EXPECT_EQ(bond.d_max, 0.0);
    EXPECT_EQ(bond.f, 0.0);
    EXPECT_EQ(bond.fprime, 0.0);
    EXPECT_EQ(bond.f_lsq_fixed, 1);
    EXPECT_EQ(bond.fprime_lsq_fixed, 1);
    EXPECT_EQ(bond.distance_mode, 0);
    EXPECT_EQ(bond.distance_exponent, 9);
    EXPECT_EQ(bond.distance_d0, 3.0);

    UbPolyhedron poly;
    std::memset(&poly, 0x5a, sizeof poly);
    UbPolyhedronStepperKind().defaults(poly);
    EXPECT_EQ(poly.centre_type, 0);
    EXPECT_EQ(poly.coordination_number, 0);
    EXPECT_EQ(poly.kappa, 0.0);
    for (int i = 0; i < kUbEditedLigandTypes; ++i)
        EXPECT_EQ(poly.ligand_types[i], 0) << i;
    EXPECT_EQ(poly.kappa_lsq_fixed, 1);
    EXPECT_EQ(poly.max_distance, 0.0);
}

// Stores edit (with the boxes' ticks) into stored as the editor does.
template <class Record>
void Store(const StepperKind<Record>& kind, Record edit, std::vector<char> ticks, Record& stored)
{
    // The trailing () clears the array, so boxes beyond the given ticks count as not ticked. A
    // plain bool array is used because the store takes a pointer to bool, which a
    // std::vector<bool> cannot give.
    std::unique_ptr<bool[]> t(new bool[kind.fields.size()]());
    for (std::size_t i = 0; i < ticks.size(); ++i)
        t[i] = ticks[i] != 0;
    StoreStepRecord(kind, edit, t.get(), stored);
}

struct LigandCase {
    const char* name;
    std::vector<int> types;
    int count;
};
void PrintTo(const LigandCase& c, std::ostream* os) { *os << c.name; }

class LigandTypeCount : public UreyBradleyRecords, public ::testing::WithParamInterface<LigandCase> {};

TEST_P(LigandTypeCount, CountsUpToTheFirstEmptyType)
{
    const LigandCase& c = GetParam();
    UbPolyhedron edit{};
    for (std::size_t i = 0; i < c.types.size(); ++i)
        edit.ligand_types[i] = c.types[i];
    UbPolyhedron stored{};
    // A stale count that the store must replace: the count is worked out from the types.
    stored.ligand_type_count = 99;
    Store(UbPolyhedronStepperKind(), edit, {}, stored);
    EXPECT_EQ(stored.ligand_type_count, c.count);
}

// With {3, 4, 0, 5} the count stops at the 0 and is 2, so the 5 behind the gap does not count.
// With eight types there is no 0 to stop at, and the count ends at 8.
INSTANTIATE_TEST_SUITE_P(Types, LigandTypeCount,
                         ::testing::Values(LigandCase{"GapAfterTwo", {3, 4, 0, 5}, 2},
                                           LigandCase{"AllZero", {}, 0},
                                           LigandCase{"AllEight", {1, 1, 1, 1, 1, 1, 1, 1}, 8},
                                           LigandCase{"FirstEmpty", {0, 4}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored exponent is held to 1 to 12 and d0 to 0.5 to 5.0. An exponent of 15 becomes 12 and a
// d0 of 0.1 becomes 0.5, each without touching the other value.
struct ClampCase {
    const char* name;
    int exponent;
    double d0;
    int stored_exponent;
    double stored_d0;
};
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class BondClamps : public UreyBradleyRecords, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(BondClamps, ApplyWhenTheBondIsStored)
{
    const ClampCase& c = GetParam();
    UbBond edit{};
    edit.distance_exponent = c.exponent;
    edit.distance_d0 = c.d0;
    UbBond stored{};
    Store(UbBondStepperKind(), edit, {}, stored);
    EXPECT_EQ(stored.distance_exponent, c.stored_exponent);
    EXPECT_EQ(stored.distance_d0, c.stored_d0);
}

INSTANTIATE_TEST_SUITE_P(Limits, BondClamps,
                         ::testing::Values(ClampCase{"Within", 9, 3.0, 9, 3.0}, ClampCase{"HighExponent", 15, 1.5, 12, 1.5},
                                           ClampCase{"LowExponent", 0, 1.5, 1, 1.5},
                                           ClampCase{"SmallD0", 6, 0.1, 6, 0.5}, ClampCase{"LargeD0", 6, 7.5, 6, 5.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UreyBradleyRecords, ABondChangesBeyondFiveMillionthsOrInD0OrInABox)
{
    const StepperKind<UbBond>& kind = UbBondStepperKind();
    UbBond stored{};
    kind.defaults(stored);
    stored.f = 0.5;
    stored.f_lsq_fixed = 2;   // held fixed, not by the editor's word
    std::unique_ptr<bool[]> ticks(new bool[kind.fields.size()]());
    UbBond edit{};
    // Loading fills both the edit copy and the ticks from the stored bond, so comparing straight
    // afterwards must find no difference.
    LoadStepRecord(kind, stored, edit, ticks.get());
    EXPECT_FALSE(StepRecordDiffers(kind, stored, edit, ticks.get()));

    // f and d_max count as changed only beyond 0.000005, so a step of 0.000004 is ignored and one
    // of 0.00001 is not. For d0 even 1e-9 is a change. The lambdas capture nothing and so convert
    // to plain function pointers.
    const struct {
        const char* what;
        void (*change)(UbBond&);
        bool changed;
    } cases[] = {
        {"f by 0.000004", [](UbBond& b) { b.f += 0.000004; }, false},
        {"f by 0.00001", [](UbBond& b) { b.f += 0.00001; }, true},
        {"d_max by 0.000004", [](UbBond& b) { b.d_max -= 0.000004; }, false},
        {"d0 by 1e-9", [](UbBond& b) { b.distance_d0 += 1e-9; }, true},
        {"type 2", [](UbBond& b) { b.type2 = 8; }, true},
        {"exponent", [](UbBond& b) { b.distance_exponent = 8; }, true},
        {"mode", [](UbBond& b) { b.distance_mode = 2; }, true},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy of the loaded edit, so the changes do not add up.
        UbBond changed = edit;
        c.change(changed);
        EXPECT_EQ(StepRecordDiffers(kind, stored, changed, ticks.get()), c.changed) << c.what;
    }
    // The f box (field 6) ticked: refined, a change; storing it writes 0.
    std::unique_ptr<bool[]> ticked(new bool[kind.fields.size()]());
    ticked[6] = true;
    EXPECT_TRUE(StepRecordDiffers(kind, stored, edit, ticked.get()));

    // Stored unchanged, every value stays as it was to the bit, the
    // fixed word 2 too.
    stored.f = 0.123456789;
    // A third has no short decimal form, so a store that went through rounded text would change
    // its bits.
    stored.fprime = -1.0 / 3.0;
    LoadStepRecord(kind, stored, edit, ticks.get());
    const UbBond before = stored;
    StoreStepRecord(kind, edit, ticks.get(), stored);
    // memcmp compares the bits, where == would take 0.0 and -0.0 as the same.
    for (double UbBond::*real : {&UbBond::d_max, &UbBond::d_min, &UbBond::f, &UbBond::fprime, &UbBond::distance_d0})
        EXPECT_EQ(std::memcmp(&(before.*real), &(stored.*real), sizeof(double)), 0);
    for (int UbBond::*word : {&UbBond::type1, &UbBond::type2, &UbBond::f_lsq_fixed, &UbBond::fprime_lsq_fixed,
                              &UbBond::distance_mode, &UbBond::distance_exponent})
        EXPECT_EQ(before.*word, stored.*word);
    // Any nonzero word means fixed, so the 2 survives while the box stays unticked; ticking it
    // means refined and writes 0.
    StoreStepRecord(kind, edit, ticked.get(), stored);
    EXPECT_EQ(stored.f_lsq_fixed, 0);
}

} // namespace
