// What the symmetry dialogs share and store besides the symmetry state: the
// option shown next, the selected list line, the point-group buttons with
// the representative space group of each crystallographic point group, and
// the no-symmetry state.
#pragma once

#include <string>

// The option whose dialog the symmetry command shows next (0: the chooser).
extern int shown_symmetry_option;
// Selected line of the space-group settings list and of the custom operator
// list (0-based).
extern int symmetry_list_line;
// Row (1-32) of the representative table for the crystallographic point
// group last chosen in the point-group dialog.
extern int selected_point_group;

// No symmetry: P1 with the one operator "X,Y,Z;", point group C1, lattice
// P, option 5 (also shown_symmetry_option). Space-group number, its text
// and the Hall symbol stay.
void ApplyNoSymmetryState();

// ---- the buttons of the point-group dialog ----------------------------------
constexpr int kPointGroupButtonCount = 58;
constexpr int kReadSymFileChoice = 57;  // "Read .sym file :  "
constexpr int kNonCentricLinearChoice = 55;
constexpr int kCentricLinearChoice = 56;

// Label of button choice (0-57), in the order of the dialog's columns.
const char* PointGroupButtonLabel(int choice);
// Crystallographic point-group number (1-32) of a button; 0 for the others.
int PointGroupOfChoice(int choice);
// The button (choice 0-56) of crystallographic point group number (1-32);
// 0 (C1) for any other number.
int ChoiceOfPointGroup(int point_group);
// The .sym file of a non-crystallographic button ("C5v.sym", "Civ.sym",
// "Dih.sym"); empty for the crystallographic ones and for choice 57.
std::string SymFileOfChoice(int choice);

// ---- representative space groups ----------------------------------------
struct RepresentativeGroup {
    const char* schoenflies;  // as stored; S6 is "C3I"
    const char* hm;           // "B" before a digit is the bar
    int space_group;
    int point_group;          // the group's number 1-32
};
// Rows 1-32 (row 0 unused).
extern const RepresentativeGroup kRepresentativeGroups[33];
// Row of the representative table for point group number (1-32); 0 when none.
int RepresentativeRow(int point_group);

// Sets the point-group symbols and the space group of row
// selected_point_group and builds that group (kind number, convention
// "I"); "Point-group assignment failed" when the build fails, which leaves
// the symmetry as it was, and false. The operator texts are parsed again
// before their next use either way.
bool AssignPointGroupFromTable();
