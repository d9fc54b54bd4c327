// What the atom-types editor does to the table of atom types, apart from
// its window: the rows of its list, a new type, and the deletions with
// their questions.
#pragma once

#include "editors/structure/table_deletion.h"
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

// Delete of list row `row` (0-based) and Delete Range from `low` to `high`
// (1-based, inclusive), with the questions of DeleteTableRow and
// DeleteTableRange ("... number of input types", "Delete input types
// numbers %d through %d ?").
bool DeleteAtomType(int row);
RangeDeletion DeleteAtomTypeRange(int low, int high);
