// Records written straight into the program's tables, for the fixtures of
// the tests.
#pragma once

#include "model/tables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// A new, cleared record at the end of a table.
template <class Record>
Record& NewRecord(GrowableTable<Record>& table)
{
    if (table.full()) GrowArray(table, 0);
    Record& r = table[table.count++];
    r = Record{};
    return r;
}

// The next record of a table as it stands (records a table grows by are
// zero), the table grown when full.
template <class Record>
Record& AppendRecord(GrowableTable<Record>& table)
{
    if (table.full()) {
        EXPECT_TRUE(GrowArray(table, 0));
    }
    return table[table.count++];
}

// The tuples of a specification, in a list with room for six more.
template <class Tuple>
void SetTuples(GrowableTable<Tuple>& list, std::initializer_list<Tuple> tuples)
{
    EXPECT_TRUE(GrowArray(list, static_cast<int>(tuples.size()) + 6));
    for (const Tuple& t : tuples) list[list.count++] = t;
}

// The entries of a manual specification, in a table grown to hold them.
template <class Entry>
void CopyEntries(GrowableTable<Entry>& table, const std::vector<Entry>& entries)
{
    GrowArray(table, static_cast<int>(entries.size()));
    for (const Entry& e : entries) table[table.count++] = e;
}

// A new atom type at the end of atom_types.
inline AtomType& AddAtomType(int number, double mass, double charge, int use_charge)
{
    AtomType& t = NewRecord(atom_types);
    t.type_number = number;
    t.mass = mass;
    t.charge = charge;
    t.use_charge = use_charge;
    return t;
}

// A new atom of the model as entered (label, type number, coordinates).
inline InputAtom& AddInputAtom(const char* label, int type, double x, double y, double z)
{
    InputAtom& a = NewRecord(input_atoms);
    a.label = label;
    a.type = type;
    a.x = x;
    a.y = y;
    a.z = z;
    return a;
}
