/*
 * Formats atom types as fixed-width list rows and changes the table by appending or deleting,
 * without touching any window.
 */
#include "editors/structure/atom_types_edit.h"

#include "base/report.h"
#include "base/utilities.h"

#include <cstdio>

const char* const kAtomTypeListHeader = "  No. Type  Mass  Charge  UseCh Radius   Color(RGB)  Shade Used";

namespace {

const char* YesNo(int flag) { return flag ? "yes" : "no"; }

} // namespace

std::string FormatAtomTypeRow(int index, const AtomType& type)
{
    char colour[48];
    // The colour is joined first so that it can be padded as one column: "255/255/255" is 11
    // characters in a field of 13.
    std::snprintf(colour, sizeof colour, "%3d/%3d/%3d", type.red, type.green, type.blue);
    return FormatString("%3d %4d  %7.3f %6.2f  %3s   %5.2f %13s  %2d  %3s ", index + 1, type.type_number, type.mass,
                        type.charge, YesNo(type.use_charge), type.radius, colour, type.shade, YesNo(type.in_use));
}

AtomType NewAtomType()
{
    AtomType type{};
    type.mass = 1.0;
    type.charge = 1.0;
    type.radius = 1.0;
    return type;
}

bool AppendNewAtomType()
{
    // Room is made before the count goes up, so a failed growth leaves the table as it was.
    if (atom_types.full() && !GrowArray(atom_types, 0, "atom types"))
        return false;
    atom_types[atom_type_count++] = NewAtomType();
    return true;
}

bool DeleteAtomType(int row) { return DeleteTableRow(atom_types, row); }

RangeDeletion DeleteAtomTypeRange(int low, int high) { return DeleteTableRange(atom_types, low, high, "types"); }
