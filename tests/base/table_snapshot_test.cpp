// The copy of a table that an editor puts back on Cancel: the records in
// use and the count, the grown capacity kept.
#include "base/table_snapshot.h"

#include <gtest/gtest.h>

namespace {

struct Record {
    double value;
    int number;
};

TEST(TableSnapshot, PutsBackRecordsAndCountAndKeepsTheGrownCapacity)
{
    GrowableTable<Record> table;
    ASSERT_TRUE(GrowArray(table, 4));
    for (int i = 0; i < 3; ++i)
        table[table.count++] = Record{0.1 * (i + 1), i + 1};
    TableSnapshot<Record> snapshot;
    snapshot.Take(table);
    EXPECT_EQ(snapshot.Count(), 3);

    // An editor's changes: a record edited, one removed, many added.
    table[0].value = 99.0;
    table.RemoveAt(1);
    while (table.count < 30) {
        if (table.full()) {
            ASSERT_TRUE(GrowArray(table, 0));
        }
        table[table.count++] = Record{-1.0, -1};
    }
    const int grown = table.capacity();

    ASSERT_TRUE(snapshot.Restore(table));
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table.capacity(), grown);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table[i].value, 0.1 * (i + 1)) << i;
        EXPECT_EQ(table[i].number, i + 1) << i;
    }

    // A table emptied and freed gets its records back.
    table.Free();
    ASSERT_TRUE(snapshot.Restore(table));
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table[2].number, 3);

    // An empty snapshot empties the table.
    TableSnapshot<Record> empty;
    empty.Take(GrowableTable<Record>());
    ASSERT_TRUE(empty.Restore(table));
    EXPECT_EQ(table.count, 0);
}

} // namespace
