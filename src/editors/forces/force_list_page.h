// What the overall force-constant list does to the model apart from its
// window: pages of ten force constants in the order of the force-constant
// vector, each with its number and name, its value and whether a
// refinement varies it, read from and written to the vector, the
// descriptors and the interaction tables.
#pragma once

#include <array>
#include <string>

constexpr int kForceListPageRows = 10;

struct ForceListRow {
    std::string name;       // "%3d " + descriptor name + two blanks; "  " past the end
    double value = 0.0;
    bool refined = false;   // least-squares flag 0
};
using ForceListPage = std::array<ForceListRow, kForceListPageRows>;

// Rebuilds the force-constant vector from the tables, then gives the page
// that starts at force constant page_start (0-based).
ForceListPage LoadForceListPage(int page_start);

// Writes the values and flags of the page into the vector entries and the
// interaction tables, then the vector and its flags into the
// specification tables; the descriptors of the interactions follow their
// tables.
void StoreForceListPage(int page_start, const ForceListPage& page);

// True when a flag differs or a value by more than 0.00001.
bool ForceListPageChanged(const ForceListPage& loaded, const ForceListPage& edited);

// Every least-squares flag, of the descriptors, the specifications and
// both interaction tables: 0 (refined) or 1 (fixed).
void SetAllForceConstantFlags(int flag);

// "Showing coordinates 11 through 15 of 15".
std::string ForceListHeading(int page_start);
