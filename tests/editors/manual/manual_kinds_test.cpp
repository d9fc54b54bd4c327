// The four manual kinds on the list-editor machinery, without a window:
// their rows, the force-constant numbers against the vector's, the growth
// of tables and tuple blocks, the rules of a stored group, and the copy
// that Cancel puts back after random edits.
#include "manual_tables.h"

#include "base/utilities.h"
#include "model/force_constant_vector.h"
#include "model/tables.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace manual_tables;

// The tests loop over these kinds in this order, and the random-edit test indexes its tables with
// pick(4), so that literal has to follow the length of this array.
const ManualKind kKinds[] = {ManualKind::Bond, ManualKind::Angle, ManualKind::Tau, ManualKind::Psi};

// The force-constant tables are shared globals, so each test has to start from freed tables and
// with no growth failure left armed by an earlier one.
class ManualKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeForceConstantSpecs();
        InjectGrowArrayFailure(-1);
    }
    void TearDown() override
    {
        InjectGrowArrayFailure(-1);
        FreeForceConstantSpecs();
    }
    // Collects what the code under test reports, so a test can require silence or compare the
    // exact messages.
    ReportRecorder rec_;
};

// `n` by-type records of a table, each with one tuple.
template <class Record>
void AddPlain(GrowableTable<Record>& table, int n)
{
    // Each record moves the numbers of all later kinds up by one, which is what the number tests
    // use this for.
    for (int i = 0; i < n; ++i)
        NewRecord(table);
}

TEST_F(ManualKinds, RowsKeepTheirColumns)
{
    // Numbers before the manual angles: 4 + 2 + 6, so group 2 is 14.
    AddPlain(bond_specs, 4);
    AddBond(1.0, {{0, 0}});
    AddBond(0.5, {{12, 15}, {3, 4}});
    AddPlain(angle_specs, 6);
    // The first trailing argument picks the direction column: 1 shows "perpend.", 0 "in plane" and
    // 2 "both". The second one, set to 1, turns the last column from Y to N.
    AddAngle(1.0, {{3, 1, 7}}, 1, 1);
    AddAngle(0.5, {{1, 2, 3}, {1, 2, 4}, {1, 2, 5}}, 0, 0);
    AddAngle(0.25, {{999, 999, 999}}, 2);
    // A code outside 0 to 2 is still listed as "both".
    AddAngle(0.25, {{1, 2, 3}}, 7);
    // Tau group 1 is 20: 4 + 2 + 6 + 4 + 3 before it.
    AddPlain(tau_specs, 3);
    AddTau(0.1, {{1, 2, 3, 4}, {999, 999, 999, 999}}, 1);
    // Psi group 1 is 25: 20 + 1 manual tau + 4 psi specifications.
    AddPlain(psi_specs, 4);
    AddPsi(0.25, {{1, 2, 3, 4}});
    // The first flag is the One Only column and the second turns the last column to N, so this row
    // differs from the one before in both.
    AddPsi(0.25, {{1, 2, 3, 4}}, 1, 1);

    const auto bonds = MakeManualTable(ManualKind::Bond);
    EXPECT_EQ(bonds->Row(0), "  1   1.0000  1.0000     1     Y    Y");
    EXPECT_EQ(bonds->TupleRow(0, 0), "   1     0     0");
    EXPECT_EQ(bonds->TupleRow(1, 0), "   1    12    15");
    EXPECT_EQ(bonds->FconNumber(1), 0);   // the bond editor shows none

    const auto angles = MakeManualTable(ManualKind::Angle);
    EXPECT_EQ(angles->Row(0), "  1   13   1.0000  perpend.     1    N");
    EXPECT_EQ(angles->Row(1), "  2   14   0.5000  in plane     3    Y");
    EXPECT_EQ(angles->Row(2), "  3   15   0.2500  both         1    Y");
    EXPECT_EQ(angles->Row(3), "  4   16   0.2500  both         1    Y");
    EXPECT_EQ(angles->TupleRow(0, 0), "   1     3     1    7");
    EXPECT_EQ(angles->TupleRow(2, 0), "   1   999   999  999");

    const auto taus = MakeManualTable(ManualKind::Tau);
    EXPECT_EQ(taus->Row(0), "  1   20   0.1000    2   N");
    EXPECT_EQ(taus->TupleRow(0, 0), "  1    1   2   3   4");
    EXPECT_EQ(taus->TupleRow(0, 1), "  2  999 999 999 999");

    const auto psis = MakeManualTable(ManualKind::Psi);
    EXPECT_EQ(psis->Row(0), "  1   25   0.2500      N     1    Y");
    EXPECT_EQ(psis->Row(1), "  2   26   0.2500      Y     1    N");
    EXPECT_EQ(psis->TupleRow(1, 0), "  1    1   2   3   4");
}

// The numbers the editors show are the numbers the vector gives, for random
// counts of every kind that comes before.
TEST_F(ManualKinds, NumbersShownAreTheVectorsNumbers)
{
    // The fixed seed makes a failing round repeat on the next run; the round number is printed
    // with each mismatch.
    std::mt19937 random(38);
    for (int round = 0; round < 25; ++round) {
        FreeForceConstantSpecs();
        // Zero is a possible count, so rounds with whole kinds absent are covered too.
        auto count = [&random] { return std::uniform_int_distribution<int>(0, 5)(random); };
        AddPlain(bond_specs, count());
        for (int i = count(); i > 0; --i)
            AddBond(1.0, {{1, 2}});
        AddPlain(angle_specs, count());
        for (int i = count(); i > 0; --i)
            AddAngle(1.0, {{1, 2, 3}});
        AddPlain(tau_specs, count());
        for (int i = count(); i > 0; --i)
            AddTau(1.0, {{1, 2, 3, 4}});
        AddPlain(psi_specs, count());
        for (int i = count(); i > 0; --i)
            AddPsi(1.0, {{1, 2, 3, 4}});
        // Writes the vector's own number into the fcon field of each record, which the loops below
        // compare with the number the editor works out.
        BuildForceConstantVector();
        const auto angles = MakeManualTable(ManualKind::Angle);
        for (int i = 0; i < manual_angle_spec_count; ++i)
            EXPECT_EQ(angles->FconNumber(i), manual_angle_specs[i].fcon) << round << " angle " << i;
        const auto taus = MakeManualTable(ManualKind::Tau);
        for (int i = 0; i < manual_tau_spec_count; ++i)
            EXPECT_EQ(taus->FconNumber(i), manual_tau_specs[i].fcon) << round << " tau " << i;
        const auto psis = MakeManualTable(ManualKind::Psi);
        for (int i = 0; i < manual_psi_spec_count; ++i)
            EXPECT_EQ(psis->FconNumber(i), manual_psi_specs[i].fcon) << round << " psi " << i;
    }

    // The counts of the examples: 4 bonds, 2 manual bonds and 5 angles give
    // manual angle 1 the number 12.
    FreeForceConstantSpecs();
    AddPlain(bond_specs, 4);
    AddBond(1, {{1, 2}});
    AddBond(1, {{1, 2}});
    AddPlain(angle_specs, 5);
    AddAngle(1, {{1, 2, 3}});
    // BuildForceConstantVector is not called for these examples, so FconNumber has to get the
    // number from the table counts alone: 4 + 2 + 5 = 11 come before, which gives 12.
    EXPECT_EQ(MakeManualTable(ManualKind::Angle)->FconNumber(0), 12);

    // 3, 0, 4, 1, 2 give manual tau 1 the number 11; with 2 manual tau
    // groups and 5 psi specifications manual psi 1 is 18.
    FreeForceConstantSpecs();
    AddPlain(bond_specs, 3);
    AddPlain(angle_specs, 4);
    AddAngle(1, {{1, 2, 3}});
    AddPlain(tau_specs, 2);
    AddTau(1, {{1, 2, 3, 4}});
    EXPECT_EQ(MakeManualTable(ManualKind::Tau)->FconNumber(0), 11);
    // A second tau group leaves the first at 11 but pushes psi up: 3 + 0 + 4 + 1 + 2 + 2 + 5 = 17
    // come before, so manual psi 1 is 18.
    AddTau(1, {{1, 2, 3, 4}});
    AddPlain(psi_specs, 5);
    AddPsi(1, {{1, 2, 3, 4}});
    EXPECT_EQ(MakeManualTable(ManualKind::Psi)->FconNumber(0), 18);
}

TEST_F(ManualKinds, GroupsHoldSixEntriesAndGrowBySix)
{
    for (ManualKind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        const auto table = MakeManualTable(kind);
        ASSERT_TRUE(table->AddSpec());
        EXPECT_EQ(table->Count(), 1);
        EXPECT_EQ(table->TupleCount(0), 1);
        EXPECT_EQ(table->TupleCapacity(0), 6);
        std::vector<int> first;
        table->LoadTuple(0, 0, first);
        // Comparing with a zero vector of the same length lets one check serve bonds, angles, taus
        // and psis, whose tuples differ in length.
        EXPECT_EQ(first, std::vector<int>(first.size(), 0));
        // Pairs of tuple count and expected capacity. The block grows only when a tuple no longer
        // fits: 6 still fit in 6, the 7th makes it 12, 12 fit, and the 13th makes it 18.
        const int expected[][2] = {{6, 6}, {7, 12}, {12, 12}, {13, 18}};
        for (const auto& [count, capacity] : expected) {
            // The group carries over from one pair to the next, so only the missing tuples are
            // added.
            while (table->TupleCount(0) < count)
                ASSERT_TRUE(table->AddTuple(0));
            EXPECT_EQ(table->TupleCapacity(0), capacity) << count;
        }
        // A full table grows by 20 records.
        for (int i = 1; i < 20; ++i)
            ASSERT_TRUE(table->AddSpec());
        // The copy is taken with all 20 records in use, so the next AddSpec must grow the table to
        // 40 and RestoreCopy has to undo an edit that included a growth.
        table->TakeCopy();
        ASSERT_TRUE(table->AddSpec());
        EXPECT_EQ(table->Count(), 21);
        EXPECT_EQ(KindCapacity(kind), 40);
        table->RestoreCopy();
        EXPECT_EQ(table->Count(), 20);
    }
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(ManualKinds, NoRoomIsReportedInTheKindsWords)
{
    const struct {
        ManualKind kind;
        const char* table;
        const char* tuples;
    } cases[] = {
        {ManualKind::Bond, "New allocation for input bonds failed", "New allocation for bond specs failed"},
        {ManualKind::Angle, "New allocation for manual angles failed", "New allocation for angle specs failed"},
        {ManualKind::Tau, "New allocation for manual tau angles failed",
         "New allocation for manual tau specs failed"},
        {ManualKind::Psi, "New allocation for manual psi angles failed",
         "New allocation for manual psi specs failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        FreeForceConstantSpecs();
        rec_.Clear();
        const auto table = MakeManualTable(c.kind);
        // With 0 the next growth fails, and only that one. The table was just freed, so the first
        // AddSpec must grow and hits it, while the second succeeds without disarming.
        InjectGrowArrayFailure(0);
        EXPECT_FALSE(table->AddSpec());
        EXPECT_EQ(table->Count(), 0);
        ASSERT_TRUE(table->AddSpec());
        // Filling the block to its 6 places first makes sure that the next AddTuple has to grow,
        // so the armed failure strikes the tuple block.
        while (table->TupleCount(0) < table->TupleCapacity(0))
            table->AddTuple(0);
        InjectGrowArrayFailure(0);
        EXPECT_FALSE(table->AddTuple(0));
        EXPECT_EQ(table->TupleCount(0), 6);
        // Exactly two messages in this order: the table's from AddSpec, then the tuple block's
        // from AddTuple. The recorder is cleared for each kind, so earlier messages don't count.
        EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{std::string("[Error] ") + c.table,
                                                          std::string("[Error] ") + c.tuples}));
    }
}

TEST_F(ManualKinds, AStoredGroupKeepsWhatHasNoField)
{
    // Badger factors out of their ranges, as a file may hold them.
    ManualBondSpec& low = AddBond(2.0, {{1, 2}});
    // Set before the next AddBond, because growing the table may move the records and leave this
    // reference dangling.
    low.distance_exponent = 0;
    low.distance_d0 = 0.1;
    ManualBondSpec& high = AddBond(2.0, {{1, 2}});
    high.distance_exponent = 20;
    high.distance_d0 = 7;
    const auto bonds = MakeManualTable(ManualKind::Bond);
    std::vector<EditValue> values;
    // Nothing is edited between Load and Store, yet the round trip brings the factors into range:
    // exponent 0 becomes 1 and 20 becomes 12, distance 0.1 becomes 0.5 and 7 becomes 5.0.
    for (int i = 0; i < 2; ++i) {
        bonds->Load(i, values);
        bonds->Store(values, i);
    }
    EXPECT_EQ(manual_bond_specs[0].distance_exponent, 1);
    EXPECT_EQ(manual_bond_specs[0].distance_d0, 0.5);
    EXPECT_EQ(manual_bond_specs[1].distance_exponent, 12);
    EXPECT_EQ(manual_bond_specs[1].distance_d0, 5.0);

    // The One Only flag of a psi group stays through a store.
    AddPsi(0.5, {{1, 2, 3, 4}}, 1);
    const auto psis = MakeManualTable(ManualKind::Psi);
    psis->Load(0, values);
    // The first value of a psi group is its force; the One Only flag must survive although only
    // the force is changed here.
    values[0].real = 0.75;
    psis->Store(values, 0);
    EXPECT_EQ(manual_psi_specs[0].force, 0.75);
    EXPECT_EQ(manual_psi_specs[0].one_only, 1);
    // A new group starts with the flag at 0 and does not take it over from the group before it.
    ASSERT_TRUE(psis->AddSpec());
    EXPECT_EQ(manual_psi_specs[1].one_only, 0);
}

// Random edits of every kind: the copy taken first puts back every table
// exactly, tuple blocks and capacities included.
TEST_F(ManualKinds, TheCopyPutsBackEveryTableAfterRandomEdits)
{
    // Random edits may raise questions or messages; a standing answer lets the run go on
    // unattended.
    rec_.SetDefaultAnswer(wxOK);
    std::mt19937 random(2026);
    // Gives 0 to n - 1, or -1 when there is nothing to pick from. Once a table is emptied, the
    // steps pass that -1 on as the group or tuple index, so the table methods must cope with it.
    auto pick = [&random](int n) { return n <= 0 ? -1 : std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int sequence = 0; sequence < 200; ++sequence) {
        FreeForceConstantSpecs();
        // Each kind starts with one to four groups of differing values, for example 3.5, 2.5 and
        // 1.5 for three, so a changed order shows in the bytes.
        for (ManualKind kind : kKinds)
            for (int i = pick(4) + 1; i > 0; --i)
                AddGroup(kind, 0.5 + i);
        const std::vector<std::string> before = AllBytes();
        std::vector<std::unique_ptr<SpecListTable>> tables;
        // All four copies are taken before the first edit, since the steps below switch between
        // kinds at random.
        for (ManualKind kind : kKinds) {
            tables.push_back(MakeManualTable(kind));
            tables.back()->TakeCopy();
        }
        for (int step = 0; step < 40; ++step) {
            SpecListTable& t = *tables[static_cast<std::size_t>(pick(4))];
            const int spec = pick(t.Count());
            std::vector<EditValue> values;
            std::vector<int> tuple;
            switch (pick(7)) {
            case 0: t.AddSpec(); break;
            case 1: t.DeleteSpec(spec); break;
            case 2: t.AddTuple(spec); break;
            case 3: t.DeleteTuple(spec, pick(t.TupleCount(spec))); break;
            // The direction is drawn without looking at the position, so moves past the first or
            // last group are tried as well.
            case 4: t.MoveSpec(spec, pick(2) == 0 ? -1 : 1); break;
            case 5:
                t.Load(spec, values);
                // All three members are filled whatever the field uses. Eighths, up to 124.875,
                // are exact in binary.
                for (EditValue& v : values) {
                    v.real = pick(1000) / 8.0;
                    v.integer = pick(3);
                    v.ticked = pick(2) == 1;
                }
                t.Store(values, spec);
                break;
            case 6:
                t.LoadTuple(spec, pick(t.TupleCount(spec)), tuple);
                for (int& atom : tuple)
                    atom = pick(1000);
                // The target is drawn anew, so the atoms may land in another tuple than the one
                // they were loaded from.
                t.StoreTuple(tuple, spec, pick(t.TupleCount(spec)));
                break;
            }
        }
        for (auto& t : tables)
            t->RestoreCopy();
        // The assertion ends the test at the first sequence that differs, and with the fixed seed
        // its number is enough to find that sequence again.
        ASSERT_EQ(AllBytes(), before) << "sequence " << sequence;
    }
}

} // namespace
