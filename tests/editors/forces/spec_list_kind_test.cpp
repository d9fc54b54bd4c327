// The machinery on a kind whose tuples stand inside the record (the manual
// interactions hold at most 100 pairs), on a kind whose tuples hold a value
// the user never edits (the owner number of an automatic interaction's
// entry), the reference list of the interactions, and the least-squares and
// flag boxes.
#include "editors/forces/spec_list_kind.h"

#include "editors/forces/tau_psi_interaction_kinds.h"

#include "base/utilities.h"
#include "support/recorder.h"
#include "support/table_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const SpecListKind<ManualInteractionSpec>& PairKind() { return ManualInteractionListKind(); }

class InlinePairKind : public ::testing::Test {
protected:
    void SetUp() override { FreeForceConstantSpecs(); }
    void TearDown() override { FreeForceConstantSpecs(); }
    ReportRecorder rec_;
};

TEST_F(InlinePairKind, HoldsAtMostAHundredPairsInsideTheRecord)
{
    auto table = MakeSpecListTable(PairKind());
    ASSERT_TRUE(table->AddSpec());
    EXPECT_EQ(table->Row(0), "  1    1   1.0000       0    0      1   Y");
    EXPECT_EQ(table->TupleCapacity(0), 100);
    for (int k = 1; k < 100; ++k)
        ASSERT_TRUE(table->AddTuple(0)) << k;
    EXPECT_EQ(table->TupleCount(0), 100);
    // The limit: the bell, and the count stays.
    EXPECT_FALSE(table->AddTuple(0));
    EXPECT_EQ(rec_.bells, 1);
    EXPECT_EQ(manual_interaction_specs[0].pair_count, 100);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();

    // Numbered pairs; deleting pair 2 moves the later ones down.
    for (int k = 0; k < 100; ++k)
        table->StoreTuple({k + 1, 1000 + k}, 0, k);
    rec_.Answer(wxOK);
    EXPECT_TRUE(table->DeleteTuple(0, 1));
    EXPECT_EQ(rec_.entries.back().text, "Do you want to delete specification no. 2 ?");
    EXPECT_EQ(table->TupleCount(0), 99);
    EXPECT_EQ(table->TupleRow(0, 1), "  2    3 1002");
    EXPECT_EQ(manual_interaction_specs[0].pairs[99], (AtomPair{0, 0}));
}

TEST_F(InlinePairKind, CancelPutsBackTheWholeRecords)
{
    auto table = MakeSpecListTable(PairKind());
    ASSERT_TRUE(table->AddSpec());
    table->StoreTuple({3, 7}, 0, 0);
    ASSERT_TRUE(table->AddTuple(0));
    table->StoreTuple({4, 9}, 0, 1);
    const std::vector<ManualInteractionSpec> before(manual_interaction_specs.begin(), manual_interaction_specs.end());

    table->TakeCopy();
    ASSERT_TRUE(table->AddSpec());
    table->Store({EditValue{2.5, 0, false}, EditValue{0, 0, false}}, 0);
    rec_.Answer(wxOK);
    ASSERT_TRUE(table->DeleteTuple(0, 0));
    table->RestoreCopy();
    table->DropCopy();

    ASSERT_EQ(manual_interaction_spec_count, 1);
    const ManualInteractionSpec& now = manual_interaction_specs[0];
    EXPECT_EQ(now.force, before[0].force);
    EXPECT_EQ(now.lsq_fixed, before[0].lsq_fixed);
    EXPECT_EQ(now.pair_count, 2);
    EXPECT_EQ(now.pairs, before[0].pairs);
}

// The owner number, the first int of an entry, is neither shown nor
// stored over; a new entry has 0 there.
using InteractionKinds = InlinePairKind;

TEST_F(InteractionKinds, AnEntryKeepsItsOwnerNumber)
{
    auto table = MakeSpecListTable(AutomaticInteractionListKind());
    ASSERT_TRUE(table->AddSpec());
    interaction_specs[0].entries[0] = {3, 1, 4, 6, 0};
    std::vector<int> shown;
    table->LoadTuple(0, 0, shown);
    EXPECT_EQ(shown, (std::vector<int>{1, 4, 6, 0}));
    EXPECT_EQ(table->TupleRow(0, 0), "  1    1   4   6   0");
    table->StoreTuple({11, 12, 13, 14}, 0, 0);
    EXPECT_EQ(interaction_specs[0].entries[0], (InteractionEntry{3, 11, 12, 13, 14}));
    ASSERT_TRUE(table->AddTuple(0));
    EXPECT_EQ(interaction_specs[0].entries[1], (InteractionEntry{0, 0, 0, 0, 0}));
}

// Bonds numbered from 1, angles after the bonds and the manual bonds, as
// the vector numbers them; a specification without tuples shows zeros.
TEST_F(InteractionKinds, ReferenceRowsNumberAsTheVector)
{
    EXPECT_EQ(InteractionReferenceRows(), (std::vector<std::string>{"Bonds", "Angles"}));
    for (double force : {5.123, 12.5}) {
        BondSpec& b = NewRecord(bond_specs);
        SetTuples(b.pairs, {{6, 8}});
        b.force = force;
    }
    NewRecord(manual_bond_specs);
    NewRecord(angle_specs).force = -0.456;
    EXPECT_EQ(InteractionReferenceRows(),
              (std::vector<std::string>{"Bonds", "   1      6     8     0     5.12", "   2      6     8     0    12.50",
                                        "Angles", "   4      0     0     0    -0.46"}));
}

TEST(CheckSense, BoxesShowAndStoreTheirWords)
{
    // The least-squares and Show boxes: ticked for 0, storing 0 and 1.
    const CheckSense zero{true, 0};
    EXPECT_TRUE(zero.Ticked(0));
    EXPECT_FALSE(zero.Ticked(1));
    EXPECT_FALSE(zero.Ticked(2));
    EXPECT_EQ(zero.Word(true), 0);
    EXPECT_EQ(zero.Word(false), 1);
    // Badger's rule: ticked for any mode above 0, storing 3.
    const CheckSense badger{false, 3};
    EXPECT_TRUE(badger.Ticked(1));
    EXPECT_TRUE(badger.Ticked(3));
    EXPECT_FALSE(badger.Ticked(0));
    EXPECT_EQ(badger.Word(true), 3);
    EXPECT_EQ(badger.Word(false), 0);
}

} // namespace
