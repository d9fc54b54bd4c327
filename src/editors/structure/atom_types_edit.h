// What the atom-types editor does to the table of atom types, apart from
// its window: the rows of its list, a new type, and the deletions with
// their questions.
#pragma once

#include "model/tables.h"

#include <string>

// The column header of the list.
extern const char* const kAtomTypeListHeader;

// The list row of atom type `index` (0-based): number, type number, mass,
// charge, use charge, radius, colour, shade, in use. A row is never cut.
std::string FormatAtomTypeRow(int index, const AtomType& type);

// A new type: type number 0, mass, charge and radius 1, black, shade 0,
// charge not used, not in use.
AtomType NewAtomType();

// Appends NewAtomType, growing the table by 20 when it is full; false after
// "New allocation for atom types failed" when it cannot grow.
bool AppendNewAtomType();

// Delete of list row `row` (0-based): beeps when the table is empty or no
// row is selected (row < 0); otherwise asks "Do you want to delete atom
// no. %d ?" (OK/Cancel) and on OK removes the type. True when a type was
// removed.
bool DeleteAtomType(int row);

// Delete Range from `low` to `high` (1-based, inclusive).
enum class RangeDeletion {
    NotAsked,   // refused or nothing to delete: no question was asked
    Kept,       // the user answered No
    Deleted,
};
// A low limit above the count shows "Low limit greater than number of
// input types"; a high limit above the count is lowered to it; a low limit
// below 1 or an empty range stops silently. Otherwise asks "Delete input
// types numbers %d through %d ?" (Yes/No) and on Yes removes the range.
RangeDeletion DeleteAtomTypeRange(int low, int high);
