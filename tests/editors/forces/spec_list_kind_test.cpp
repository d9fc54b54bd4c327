// The machinery on a kind whose tuples stand inside the record (the manual
// interactions hold at most 100 pairs), declared here as a later editor
// would declare it, and the least-squares and flag boxes.
#include "editors/forces/spec_list_kind.h"

#include "base/utilities.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const SpecListKind<ManualInteractionSpec>& PairKind()
{
    static const SpecListKind<ManualInteractionSpec> kind = [] {
        SpecListKind<ManualInteractionSpec> k;
        k.table = &manual_interaction_specs;
        k.look.delete_question = "Do you want to delete interaction no. %d ?";
        k.look.table_name = "manual interactions";
        k.fields = {RealField(8749, "Force", 70, &ManualInteractionSpec::force),
                    RefinedBox(&ManualInteractionSpec::lsq_fixed)};
        k.tuples = InlinePairs(&ManualInteractionSpec::pairs, &ManualInteractionSpec::pair_count);
        k.tuple_fields = {{8753, "Coor1", 40, 0}, {8754, "Coor2", 40, 1}};
        k.fcon = FconKind::ManualInteraction;
        k.defaults = [](ManualInteractionSpec& s) { s.force = 1.0; };
        k.row = [](const ManualInteractionSpec& s, int number, int fcon, const int* first) {
            return FormatString("%3d  %3d  %7.4f       %3d  %3d    %3d   %s", number, fcon, s.force, first[0],
                                first[1], s.pair_count, RefinedMark(s.lsq_fixed));
        };
        k.tuple_row = [](const int* t, int number) { return FormatString(" %3d   %3d   %3d", number, t[0], t[1]); };
        return k;
    }();
    return kind;
}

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
    EXPECT_EQ(table->Row(0), "  1    1   1.0000         0    0      1   Y");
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
    EXPECT_EQ(table->TupleRow(0, 1), "   2     3   1002");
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
