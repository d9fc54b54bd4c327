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
    if (atom_types.full() && !GrowArray(atom_types, 0, "atom types"))
        return false;
    atom_types[atom_type_count++] = NewAtomType();
    return true;
}

bool DeleteAtomType(int row)
{
    if (atom_type_count <= 0 || row < 0 || row >= atom_type_count) {
        ReportBell();
        return false;
    }
    char question[80];
    std::snprintf(question, sizeof question, "Do you want to delete atom no. %d ?", row + 1);
    if (AskQuestion(question, "", wxOK | wxCANCEL) != wxOK)
        return false;
    atom_types.RemoveAt(row);
    return true;
}

RangeDeletion DeleteAtomTypeRange(int low, int high)
{
    if (atom_type_count < low) {
        ShowError("Low limit greater than number of input types");
        return RangeDeletion::NotAsked;
    }
    if (high > atom_type_count)
        high = atom_type_count;
    if (low < 1 || high < low)
        return RangeDeletion::NotAsked;
    char question[96];
    std::snprintf(question, sizeof question, "Delete input types numbers %d through %d ?", low, high);
    if (AskQuestion(question, "", wxYES_NO) != wxYES)
        return RangeDeletion::Kept;
    for (int i = high; i >= low; --i)
        atom_types.RemoveAt(i - 1);
    return RangeDeletion::Deleted;
}
