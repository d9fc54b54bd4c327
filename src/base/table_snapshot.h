// The copy of a table that a live editor takes when it opens and puts back
// when the user cancels: the records in use and their count.
#pragma once

#include "base/growable_table.h"

#include <vector>

template <class Record>
class TableSnapshot {
public:
    // Copies the records in use.
    void Take(const GrowableTable<Record>& table)
    {
        records_.clear();
        for (const Record& r : table)
            records_.push_back(r);
    }

    // Writes the copied records over the first records of the table and
    // gives it the copied count. The capacity is kept: the table only grows
    // while an editor runs (false only if it could not hold the records).
    bool Restore(GrowableTable<Record>& table) const
    {
        const int n = Count();
        if (table.capacity() < n && !GrowArray(table, n))
            return false;
        for (int i = 0; i < n; ++i)
            table[i] = records_[static_cast<size_t>(i)];
        table.count = n;
        return true;
    }

    int Count() const { return static_cast<int>(records_.size()); }
    const std::vector<Record>& Records() const { return records_; }

private:
    std::vector<Record> records_;
};
