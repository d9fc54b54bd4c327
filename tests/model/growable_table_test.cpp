/*
 * Checks how GrowArray changes a GrowableTable's capacity and what becomes of its records through
 * growth, failed growth, removal, copying and freeing. Capacity and count are separate: GrowArray
 * makes room, and the tests fill records by index and then set count themselves.
 * InjectGrowArrayFailure arms a failure for a later GrowArray call, so it has to come after any
 * growth that the test's setup needs.
 */
#include "base/growable_table.h"
#include "model/tables.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

namespace {

struct Record {
    double value;
    int numbers[3];
};

TEST(GrowArray, CapacityFollowsTheRequestOrAddsTwenty)
{
    struct Case {
        int start_capacity;
        int needed;
        int expected;
    };
    const Case cases[] = {
        {0, 0, 20},    // empty table asked for nothing: 20 records
        {0, 5, 5},     // empty table asked for more: exactly that
        {10, 7, 30},   // a request not above the capacity adds 20
        {10, 10, 30},
        {10, 12, 12},  // a larger request is taken as it is
        {20, 21, 21},
    };
    for (const Case& c : cases) {
        GrowableTable<Record> table;
        // A start of 0 must skip this call: GrowArray with 0 on an empty table would give 20
        // records, and the check of the starting capacity would fail.
        if (c.start_capacity > 0) {
            ASSERT_TRUE(GrowArray(table, c.start_capacity));
        }
        ASSERT_EQ(table.capacity(), c.start_capacity);
        ASSERT_TRUE(GrowArray(table, c.needed));
        EXPECT_EQ(table.capacity(), c.expected) << c.start_capacity << " asked for " << c.needed;
    }
}

TEST(GrowArray, KeepsOldRecordsAndZeroFillsTheNewTail)
{
    GrowableTable<Record> table;
    ASSERT_TRUE(GrowArray(table, 3));
    for (int i = 0; i < 3; ++i) table[i] = Record{1.5 * (i + 1), {i, i + 1, i + 2}};
    table.count = 3;
    // A request of 0 is not above the capacity of 3, so the table grows to 3 + 20 = 23 while its
    // three records are in use.
    ASSERT_TRUE(GrowArray(table, 0));
    ASSERT_EQ(table.capacity(), 23);
    EXPECT_EQ(table.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table[i].value, 1.5 * (i + 1));
        EXPECT_EQ(table[i].numbers[2], i + 2);
    }
    for (int i = 3; i < 23; ++i) {
        EXPECT_EQ(table[i].value, 0.0);
        // The bitwise OR is 0 only when all three numbers are 0, so one comparison covers the
        // whole array.
        EXPECT_EQ(table[i].numbers[0] | table[i].numbers[1] | table[i].numbers[2], 0);
    }
}

TEST(GrowArray, FailureIsReportedByNameAndLeavesTheTableIntact)
{
    ReportRecorder recorder;
    GrowableTable<InputAtom> atoms;
    ASSERT_TRUE(GrowArray(atoms, 2));
    atoms[0].label = "C1";
    atoms[1].label = "O1";
    atoms.count = 2;

    // 0 lets no growth through first, so the very next call fails. Capacity 2, count 2 and the
    // labels must all survive it.
    InjectGrowArrayFailure(0);
    EXPECT_FALSE(GrowArray(atoms, 0, "input atoms"));
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "New allocation for input atoms failed");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
    EXPECT_EQ(atoms.capacity(), 2);
    EXPECT_EQ(atoms.count, 2);
    EXPECT_EQ(atoms[1].label, "O1");

    // The hook fires once; the next growth works again.
    EXPECT_TRUE(GrowArray(atoms, 0, "input atoms"));
    EXPECT_EQ(atoms.capacity(), 22);
    EXPECT_EQ(recorder.entries.size(), 1u);
}

TEST(GrowArray, InjectedFailureCanWaitForEarlierGrowths)
{
    GrowableTable<int> table;
    // With 2, two growths pass (0 to 20, then 20 to 40), the third fails and leaves 40, and the
    // fourth works again.
    InjectGrowArrayFailure(2);
    EXPECT_TRUE(GrowArray(table, 0));
    EXPECT_TRUE(GrowArray(table, 0));
    EXPECT_FALSE(GrowArray(table, 0));
    EXPECT_EQ(table.capacity(), 40);
    EXPECT_TRUE(GrowArray(table, 0));
}

TEST(GrowableTable, RemoveMovesLaterRecordsDownAndKeepsCapacity)
{
    GrowableTable<int> table;
    ASSERT_TRUE(GrowArray(table, 5));
    for (int i = 0; i < 5; ++i) table[i] = 10 * (i + 1);
    table.count = 5;
    // Removing index 1 leaves 10, 30, 40, 50; removing index 0 then leaves 30, 40, 50. The order
    // matters, since each removal renumbers the records behind it.
    table.RemoveAt(1);
    table.RemoveAt(0);
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table.capacity(), 5);
    EXPECT_EQ(table[0], 30);
    EXPECT_EQ(table[1], 40);
    EXPECT_EQ(table[2], 50);
    EXPECT_EQ(table[3], 0);   // vacated places are zero again
    EXPECT_EQ(table[4], 0);
    int sum = 0;
    for (int v : table) sum += v;   // iterates the records in use only
    EXPECT_EQ(sum, 120);
}

TEST(GrowableTable, CopyIsDeepAndFreeEmptiesEverything)
{
    GrowableTable<BondSpec> specs;
    ASSERT_TRUE(GrowArray(specs, 0));
    ASSERT_TRUE(GrowArray(specs[0].pairs, 6));
    specs[0].pairs[0] = {8, 14};
    specs[0].pairs.count = 1;
    specs[0].force = 5.2;
    specs.count = 1;

    // The record holds a table of its own, so the source is changed after the copy: shared storage
    // would show 1 instead of 14 in the copied pair.
    GrowableTable<BondSpec> copy = specs;
    specs[0].pairs[0] = {1, 1};
    specs[0].force = 0.0;
    EXPECT_EQ(copy[0].pairs[0][1], 14);
    EXPECT_EQ(copy[0].force, 5.2);

    specs.Free();
    EXPECT_EQ(specs.count, 0);
    EXPECT_EQ(specs.capacity(), 0);
    EXPECT_EQ(specs.begin(), specs.end());
}

TEST(GrowableTableDeathTest, IndexOutsideTheRecordsStopsTheProgram)
{
    GrowableTable<int> table;
    ASSERT_TRUE(GrowArray(table, 3));
    // The limit is the capacity, not count: count is still 0 here, and other tests write records
    // before setting it. Index 3 is the first one outside a capacity of 3.
    EXPECT_DEATH(table[3] = 1, "Table index 3");
    EXPECT_DEATH(table[-1] = 1, "Table index -1");
}

}  // namespace
