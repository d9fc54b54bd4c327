// Atoms picked in the atoms window into the manual force-constant groups,
// display-free: the redundancy checks that warn when the same atoms already
// form an entry of a manual group or a coordinate located for a
// specification by atom type, the state the four pick queries share, their
// texts, and the store of the picked tuple as a new group or as an entry of
// an existing one.
//
// Atom numbers are 1-based generated-atom numbers, as the groups hold them.
// An angle tuple has its centre first; a psi tuple is the atom out of the
// plane, the central atom and the two plane atoms.
#pragma once

#include "editors/manual/manual_kinds.h"

#include <string>

constexpr int kManualKindCount = 4;

// The last choice of the queries, shared by the four kinds: 1 make a new
// group, 0 add to the selected one; and the last group number chosen.
extern int manual_query_new_group;
extern int manual_query_group;

// Each check shows at most one warning (caption "Warning") at the first
// match and always returns 1: the warnings are advisory.
char CheckManualBondRedundancy(int a, int b);
char CheckManualAngleRedundancy(int centre, int leg1, int leg2);
char CheckManualTauRedundancy(int a1, int a2, int a3, int a4);
char CheckManualPsiRedundancy(int a1, int a2, int a3, int a4);

// Groups of a kind.
int ManualGroupCount(ManualKind kind);

// Clamps manual_query_group into 1..max(n, 1) for a kind with n groups
// (kept even when the query is cancelled) and returns it.
int ClampQueryGroup(ManualKind kind);

// The texts of a query: its title and help key, the atom lines (atoms as
// the query lists them, count of its kind), the value line and the count
// line, and the choices of its radio box (add, make new).
struct PickQueryTexts {
    std::string title;
    std::string key;
    std::string atom_lines[4];
    int atom_line_count = 0;
    std::string value_line;
    std::string count_line;
    std::string add_choice, new_choice;
};
PickQueryTexts QueryTexts(ManualKind kind, const int* atoms, double value);

// The tuple a query stores for the atoms it lists: the angle query lists
// (shown atom, centre, third) and stores the centre first.
void StoredTuple(ManualKind kind, const int* listed, int* tuple);

// Stores tuple: as the one entry of a new last group with the editor's
// defaults (new_group), or appended to group group_number (1-based), its
// block grown by whole entries when full. Nothing is written to a group
// that does not exist: the user is told instead. False when nothing was
// stored (after a message).
bool StorePickedTuple(ManualKind kind, bool new_group, int group_number, const int* tuple);
