// The one growable table of the model: a count of records in use over a
// block of zero-filled records (the capacity), grown by the GrowArray rule.
//
// Every table of the model (input atoms, atom types, the force-constant
// specifications and the tuple lists inside them, ...) is a GrowableTable.
// Records are value-initialised, so a plain record of numbers is all zeros
// when the table grows. Copying a table copies every record (the editors
// keep such a copy to restore on Cancel).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace growable_table_detail {
// Stops the program on an index outside the records: a programming error
// that must never turn into a write outside the table.
[[noreturn]] inline void IndexFault(int index, int capacity) {
    std::fprintf(stderr, "Table index %d outside 0..%d\n", index, capacity - 1);
    std::abort();
}
// Test hook: when >= 0, the number of growths that still succeed before one
// fails as if memory were exhausted (then it goes back to -1).
inline int growth_failure_countdown = -1;
inline bool TakeInjectedFailure() {
    if (growth_failure_countdown < 0) return false;
    if (growth_failure_countdown == 0) {
        growth_failure_countdown = -1;
        return true;
    }
    --growth_failure_countdown;
    return false;
}
}  // namespace growable_table_detail

// Lets the next `successes` growths succeed and makes the one after fail
// (tests only); -1 switches the hook off.
inline void InjectGrowArrayFailure(int successes = 0) {
    growable_table_detail::growth_failure_countdown = successes;
}

template <class T>
class GrowableTable {
public:
    // Records in use (numbered from 1 by the user, stored from index 0).
    int count = 0;

    // Records allocated; never below count while the table is consistent.
    int capacity() const { return static_cast<int>(records_.size()); }
    bool full() const { return count >= capacity(); }

    // Any allocated record, 0 <= i < capacity().
    T& operator[](int i) {
        if (i < 0 || i >= capacity()) growable_table_detail::IndexFault(i, capacity());
        return records_[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const {
        if (i < 0 || i >= capacity()) growable_table_detail::IndexFault(i, capacity());
        return records_[static_cast<size_t>(i)];
    }

    // The records in use, for range-for loops.
    T* begin() { return records_.data(); }
    T* end() { return records_.data() + Used(); }
    const T* begin() const { return records_.data(); }
    const T* end() const { return records_.data() + Used(); }

    // Releases the storage: no records, count and capacity 0.
    void Free() {
        std::vector<T>().swap(records_);
        count = 0;
    }

    // Removes record i (0 <= i < count): later records move down one place,
    // count drops by one, the capacity stays.
    void RemoveAt(int i) {
        if (i < 0 || i >= count || count > capacity())
            growable_table_detail::IndexFault(i, count);
        for (int k = i; k + 1 < count; ++k)
            records_[static_cast<size_t>(k)] = std::move(records_[static_cast<size_t>(k + 1)]);
        records_[static_cast<size_t>(count - 1)] = T{};
        --count;
    }

    // The GrowArray rule: a request not above the capacity becomes
    // capacity + 20; the table then holds exactly that many records, the old
    // ones kept and the new ones zero. Returns false when memory is
    // exhausted; the table is then unchanged.
    bool Grow(int needed) {
        if (needed <= capacity()) needed = capacity() + 20;
        if (growable_table_detail::TakeInjectedFailure()) return false;
        try {
            records_.resize(static_cast<size_t>(needed));
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }

    // Makes room for n records without changing the table (capacity, count
    // and records stay): growing up to n then moves no record. Room that is
    // never used is never touched. False when memory is exhausted.
    bool Reserve(int n) {
        try {
            if (n > 0) records_.reserve(static_cast<size_t>(n));
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }

private:
    size_t Used() const {
        int n = count < 0 ? 0 : (count > capacity() ? capacity() : count);
        return static_cast<size_t>(n);
    }

    std::vector<T> records_;
};

// GrowArray(table, needed): grows table by the rule above; false when the
// allocation failed (the caller reports it).
template <class T>
bool GrowArray(GrowableTable<T>& table, int needed) {
    return table.Grow(needed);
}

// Grows table and, when that fails, shows "New allocation for <name> failed"
// (caption "Error"). Returns false after the message.
bool GrowArrayOrReport(bool grown, const char* name);

template <class T>
bool GrowArray(GrowableTable<T>& table, int needed, const char* name) {
    return GrowArrayOrReport(GrowArray(table, needed), name);
}
