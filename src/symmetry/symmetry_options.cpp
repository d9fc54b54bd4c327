/*
 * Maps the buttons of the point-group dialog to crystallographic point groups or .sym files, and
 * sets the symmetry state for a chosen group or for none. A label is matched against
 * point_group_table, and a named group without a match there gets a file name instead.
 * AssignPointGroupFromTable takes its input from selected_point_group, a row of
 * kRepresentativeGroups. It and ApplyNoSymmetryState both leave their results in the shared
 * symmetry globals.
 */
#include "symmetry/symmetry_options.h"

#include "base/busy_state.h"
#include "base/report.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <cstdio>
#include <cstring>

int shown_symmetry_option = 0;
int symmetry_list_line = 0;
int selected_point_group = 1;

void ApplyNoSymmetryState()
{
    SetP1SymmetryTexts();
    lattice_centring = 1;
    std::snprintf(lattice_letter, sizeof lattice_letter, "%s", "P");
    jsymop = 5;
    shown_symmetry_option = 5;
}

namespace {

// The buttons in the order of the dialog: nine columns of Schoenflies
// symbols, the two linear groups, and the file read by its path.
const char* const kButtonLabels[kPointGroupButtonCount] = {
    "C1",  "Ci",  "Cs",                                    // column 1
    "C2",  "C2v", "C2h", "D2",  "D2h", "D2d",              // column 2
    "C3",  "C3v", "C3h", "D3",  "D3h", "D3d",              // column 3
    "C4",  "C4v", "C4h", "D4",  "D4h", "D4d", "S4",        // column 4
    "C5",  "C5v", "C5h", "D5",  "D5h", "D5d",              // column 5
    "C6",  "C6v", "C6h", "D6",  "D6h", "D6d", "S6",        // column 6
    "C7",  "C7v", "C7h", "D7",  "D7h", "D7d",              // column 7
    "C8",  "C8v", "C8h", "D8",  "D8h", "D8d", "S8",        // column 8
    "T",   "Th",  "Td",  "O",   "Oh",  "I",   "Ih",        // column 9
    "Non-centric", "Centric", "Read .sym file :  ",
};

bool ValidChoice(int choice) { return choice >= 0 && choice < kPointGroupButtonCount; }

} // namespace

const char* PointGroupButtonLabel(int choice) { return ValidChoice(choice) ? kButtonLabels[choice] : ""; }

int PointGroupOfChoice(int choice)
{
    if (!ValidChoice(choice))
        return 0;
    // The match is exact and case-sensitive, so a button label has to be spelled as in the table
    // to count as crystallographic.
    for (int n = 1; n <= kPointGroupCount; ++n)
        if (std::strcmp(point_group_table[n].schoenflies, kButtonLabels[choice]) == 0)
            return n;
    return 0;
}

int ChoiceOfPointGroup(int point_group)
{
    // Buttons outside the table also yield 0 from PointGroupOfChoice. Without the test for at
    // least 1, point group 0 would therefore match the first of them, choice 20 (D4d), instead of
    // falling through to C1.
    for (int choice = 0; choice < kPointGroupButtonCount; ++choice)
        if (point_group >= 1 && PointGroupOfChoice(choice) == point_group)
            return choice;
    return 0;
}

std::string SymFileOfChoice(int choice)
{
    // The linear groups come first because their labels are not file names: the last line would
    // turn choice 55 into "Non-centric.sym".
    if (choice == kNonCentricLinearChoice)
        return "Civ.sym";
    if (choice == kCentricLinearChoice)
        return "Dih.sym";
    // The other named groups have files of their own names.
    if (!ValidChoice(choice) || choice == kReadSymFileChoice || PointGroupOfChoice(choice) != 0)
        return {};
    return std::string(kButtonLabels[choice]) + ".sym";
}

// clang-format off
const RepresentativeGroup kRepresentativeGroups[33] = {
    {"", "", 0, 0},
    {"C1", "1", 1, 1},         {"Ci", "B1", 2, 2},        {"C2", "2", 3, 4},         {"Cs", "m", 6, 3},
    {"C2h", "2/m", 10, 16},    {"C2v", "mm2", 25, 12},    {"D2", "222", 16, 8},      {"D2h", "mmm", 47, 20},
    {"C3", "3", 143, 5},       {"C3I", "B3", 147, 27},    {"D3", "32", 149, 9},      {"C3v", "3m", 157, 13},
    {"D3d", "B3m", 162, 25},   {"C4", "4", 75, 6},        {"S4", "B4", 81, 26},      {"C4h", "4/m", 83, 18},
    {"D4", "422", 89, 10},     {"C4v", "4mm", 99, 14},    {"D2d", "B42m", 111, 24},  {"D4h", "4/mmm", 123, 22},
    {"C6", "6", 168, 7},       {"C3h", "B6", 174, 17},    {"C6h", "6/m", 175, 19},   {"D6", "622", 177, 11},
    {"C6v", "6mm", 183, 15},   {"D3h", "B6m2", 187, 21},  {"D6h", "6/mmm", 191, 23}, {"T", "23", 195, 28},
    {"Th", "mB3", 200, 29},    {"O", "432", 207, 31},     {"Td", "B43m", 215, 30},   {"Oh", "m3m", 221, 32},
};
// clang-format on

int RepresentativeRow(int point_group)
{
    // The rows are not in the order of the point-group numbers, hence the search: number 3 (Cs) is
    // in row 4, while row 3 holds C2, number 4.
    for (int row = 1; row <= 32; ++row)
        if (kRepresentativeGroups[row].point_group == point_group)
            return row;
    return 0;
}

bool AssignPointGroupFromTable()
{
    // Has to be taken before the first write below, because the symbols and the number are already
    // overwritten when the build fails.
    const SymmetryStateGuard kept;
    // This is a row, not a point-group number; a value outside 1 to 32 counts as row 1, C1.
    const int row = selected_point_group >= 1 && selected_point_group <= 32 ? selected_point_group : 1;
    const RepresentativeGroup& group = kRepresentativeGroups[row];
    std::snprintf(point_group_schoenflies, sizeof point_group_schoenflies, "%s", group.schoenflies);
    std::snprintf(point_group_hm, sizeof point_group_hm, "%s", group.hm);
    space_group_number = group.space_group;
    // The twofold axis of C2 along c; the other monoclinic rows take the
    // default setting of the number.
    const int n = group.space_group;
    // Of the numbers in the table only 3 lies in this range, so C2 gives "3:c" while Cs gives
    // plain "6".
    std::snprintf(space_group_number_text, sizeof space_group_number_text, "%d%s", n,
                  n >= 3 && n <= 5 ? ":c" : "");
    std::snprintf(space_group_hall, sizeof space_group_hall, "%s", space_group_number_text);
    SetBusyState(1);
    const int failed = BuildSpaceGroup(space_group_hall, 2, 1, sizeof space_group_hall);
    // Ended before the result is examined, so that a failed build does not show its message in the
    // busy state.
    SetBusyState(0);
    if (failed)
        kept.Restore();
    // Refused or not, the texts are parsed again before their next use.
    symops_parsed = 0;
    if (failed) {
        ShowMessage("Point-group assignment failed", "Error");
        return false;
    }
    return true;
}
