#include "editors/manual/pick_queries.h"

#include "base/growable_table.h"
#include "base/report.h"
#include "base/utilities.h"
#include "editors/forces/spec_list_kind.h"
#include "engine/internal_coordinates.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/generated_atoms.h"

#include <algorithm>
#include <cstring>

int manual_query_new_group = 1;
int manual_query_group = 0;

namespace {

// What differs between the four kinds.
struct KindTexts {
    int width;                    // atoms per entry
    const char* noun;             // "bond": "manual bond %d", "manual bond groups"
    const char* located_noun;     // "a bond", "an angle", "a tau angle", "a psi angle"
    const char* title;
    const char* key;
    const char* table_name;       // growth of the group table failed
    const char* entry_name;       // growth of a group's entries failed
    const char* value_format;     // the query's value line
};
const KindTexts kKinds[kManualKindCount] = {
    {2, "bond", "a bond", "Add Atom Pair to Manual Bond Specification", "MANBONDQUERY", "input bonds", "bond specs",
     nullptr},
    {3, "angle", "an angle", "Add Atom Triplet to Manual Angle Specification", "MANANGLEQUERY", "input angles",
     "angle specs", "Angle value:  %g degrees"},
    {4, "tau", "a tau angle", "Add Atom Quadruplet to Manual Tau Specification", "MANTAUQUERY", "input tau angles",
     "manual tau specs", "Tau angle value:  %g degrees"},
    {4, "psi", "a psi angle", "Add Atom Quadruplet to Manual Psi Specification", "MANPSIQUERY", "input psi angles",
     "manual psi specs", "Psi angle value:  %g degrees"},
};
const KindTexts& TextsOf(ManualKind kind) { return kKinds[static_cast<int>(kind)]; }

// Whether atoms (as the check received them) match the entry e of the kind.
bool Matches(ManualKind kind, const int* a, const int* e)
{
    switch (kind) {
    case ManualKind::Bond: return (a[0] == e[0] && a[1] == e[1]) || (a[0] == e[1] && a[1] == e[0]);
    case ManualKind::Angle:
        return a[0] == e[0] && ((a[1] == e[1] && a[2] == e[2]) || (a[1] == e[2] && a[2] == e[1]));
    case ManualKind::Tau:
        return (a[0] == e[0] && a[1] == e[1] && a[2] == e[2] && a[3] == e[3]) ||
               (a[0] == e[3] && a[1] == e[2] && a[2] == e[1] && a[3] == e[0]);
    case ManualKind::Psi:
        return a[0] == e[0] && a[1] == e[1] && ((a[2] == e[2] && a[3] == e[3]) || (a[2] == e[3] && a[3] == e[2]));
    }
    return false;
}

// "Atoms 7 and 3", "Atoms 5, 6 and 4", "Atoms 1, 2, 3 and 4".
std::string AtomList(const int* a, int n)
{
    std::string text = "Atoms ";
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += i == n - 1 ? " and " : ", ";
        text += std::to_string(a[i]);
    }
    return text;
}

// The entries of group g of a kind: count and entry k as ints.
template <class Record, class T>
const int* EntryOf(const Record& r, GrowableTable<T> Record::*list, int k)
{
    return (r.*list)[k].data();
}

template <class Record, class T>
bool CheckManualGroups(ManualKind kind, const GrowableTable<Record>& table, GrowableTable<T> Record::*list,
                       const int* atoms)
{
    const KindTexts& t = TextsOf(kind);
    for (int g = 0; g < table.count; ++g) {
        const Record& r = table[g];
        for (int k = 0; k < (r.*list).count; ++k) {
            if (!Matches(kind, atoms, EntryOf(r, list, k)))
                continue;
            ShowWarning(AtomList(atoms, t.width) + FormatString(" are already in specification %d of manual %s %d - "
                                                                "probably redundant",
                                                                k + 1, t.noun, g + 1));
            return true;
        }
    }
    return false;
}

// Whether the types of atoms (as the check received them) fit the type
// tuple t of an automatic specification of the kind, in the orders that
// Matches allows for the atoms.
bool TypesFit(ManualKind kind, const int* atoms, const int* t)
{
    const int width = TextsOf(kind).width;
    int types[4] = {};
    for (int i = 0; i < width; ++i) {
        const int a = atoms[i];
        if (a < 1 || a > genat.count)
            return false;
        types[i] = genat[a - 1].type_number;
    }
    const auto fit = [&](int i, int j) { return AtomTypeMatches(types[i], t[j]); };
    switch (kind) {
    case ManualKind::Bond: return (fit(0, 0) && fit(1, 1)) || (fit(0, 1) && fit(1, 0));
    case ManualKind::Angle: return fit(0, 0) && ((fit(1, 1) && fit(2, 2)) || (fit(1, 2) && fit(2, 1)));
    case ManualKind::Tau:
        return (fit(0, 0) && fit(1, 1) && fit(2, 2) && fit(3, 3)) || (fit(0, 3) && fit(1, 2) && fit(2, 1) && fit(3, 0));
    case ManualKind::Psi: return fit(0, 0) && fit(1, 1) && ((fit(2, 2) && fit(3, 3)) || (fit(2, 3) && fit(3, 2)));
    }
    return false;
}

// The number (1-based, as its editor lists it) of the first entry of table
// whose tuples fit the atoms; 0 when none does. Not its force-constant
// number: the user finds the entry in the editor's list by this one.
template <class Record, class T>
int FittingSpec(ManualKind kind, const GrowableTable<Record>& table, GrowableTable<T> Record::*list,
                const int* atoms)
{
    for (int g = 0; g < table.count; ++g)
        for (int k = 0; k < (table[g].*list).count; ++k)
            if (TypesFit(kind, atoms, EntryOf(table[g], list, k)))
                return g + 1;
    return 0;
}

// The automatic entry of the kind, as the tables stand now, that takes the
// atoms: its number in its editor's list, or 0.
int CurrentAutomaticSpec(ManualKind kind, const int* atoms)
{
    switch (kind) {
    case ManualKind::Bond: return FittingSpec(kind, bond_specs, &BondSpec::pairs, atoms);
    case ManualKind::Angle: return FittingSpec(kind, angle_specs, &AngleSpec::triples, atoms);
    case ManualKind::Tau: return FittingSpec(kind, tau_specs, &TauSpec::quads, atoms);
    case ManualKind::Psi: return FittingSpec(kind, psi_specs, &PsiSpec::quads, atoms);
    }
    return 0;
}

// The located coordinates from the first up to the end of the automatic
// ones of the kind. They are those of the last calculation: a coordinate
// counts only while an entry of the tables as they stand now still takes
// its atoms, and the warning names that entry (the one that located it may
// since have been deleted or renumbered).
void CheckLocated(ManualKind kind, int end, const int* atoms)
{
    const KindTexts& t = TextsOf(kind);
    const int last = std::min(end, located_coordinate_count);
    for (int i = 0; i < last; ++i) {
        const InternalCoordinate& c = totco[i];
        if (!Matches(kind, atoms, c.atom_slots))
            continue;
        const int spec = CurrentAutomaticSpec(kind, atoms);
        if (spec == 0)
            return;
        ShowWarning(AtomList(atoms, t.width) + FormatString(" are already in %s generated by automatic %s %d - may "
                                                            "be redundant",
                                                            t.located_noun, t.noun, spec));
        return;
    }
}

// A new group with the defaults of its editor and no entry yet.
void SetNewGroupDefaults(ManualBondSpec& s) { ManualBondListKind().defaults(s); }
void SetNewGroupDefaults(ManualAngleSpec& s) { ManualAngleListKind().defaults(s); }
void SetNewGroupDefaults(ManualTauSpec& s) { ManualTauListKind().defaults(s); }
void SetNewGroupDefaults(ManualPsiSpec& s) { ManualPsiListKind().defaults(s); }

template <class Record, class T>
bool Store(ManualKind kind, GrowableTable<Record>& table, GrowableTable<T> Record::*list, bool new_group,
           int group_number, const int* tuple)
{
    const KindTexts& texts = TextsOf(kind);
    const OwnedTupleStore<Record, T> entries(list);
    T entry{};
    std::copy(tuple, tuple + texts.width, entry.begin());
    if (new_group) {
        if (table.full() && !GrowArray(table, 0, texts.table_name))
            return false;
        Record fresh{};
        SetNewGroupDefaults(fresh);
        if (!entries.Start(fresh)) {
            GrowArrayOrReport(false, texts.table_name);
            return false;
        }
        (fresh.*list)[0] = entry;
        table[table.count++] = std::move(fresh);
        return true;
    }
    if (table.count == 0) {
        ShowMessage(FormatString("There is no manual %s group yet - choose \"Make new manual %s group\"", texts.noun,
                                 texts.noun),
                    "Warning");
        return false;
    }
    if (group_number < 1 || group_number > table.count) {
        ShowMessage(FormatString("There is no manual %s group %d - choose a group from 1 to %d", texts.noun,
                                 group_number, table.count),
                    "Warning");
        return false;
    }
    Record& g = table[group_number - 1];
    using Added = typename TupleStore<Record>::Added;
    if (entries.Append(g) != Added::Yes) {
        GrowArrayOrReport(false, texts.entry_name);
        return false;
    }
    (g.*list)[(g.*list).count - 1] = entry;
    return true;
}

} // namespace

char CheckManualBondRedundancy(int a, int b)
{
    const int atoms[2] = {a, b};
    if (!CheckManualGroups(ManualKind::Bond, manual_bond_specs, &ManualBondSpec::pairs, atoms))
        CheckLocated(ManualKind::Bond, automatic_bond_end, atoms);
    return 1;
}

char CheckManualAngleRedundancy(int centre, int leg1, int leg2)
{
    const int atoms[3] = {centre, leg1, leg2};
    if (!CheckManualGroups(ManualKind::Angle, manual_angle_specs, &ManualAngleSpec::triples, atoms))
        CheckLocated(ManualKind::Angle, automatic_angle_end, atoms);
    return 1;
}

char CheckManualTauRedundancy(int a1, int a2, int a3, int a4)
{
    const int atoms[4] = {a1, a2, a3, a4};
    if (!CheckManualGroups(ManualKind::Tau, manual_tau_specs, &ManualTauSpec::quads, atoms))
        CheckLocated(ManualKind::Tau, automatic_tau_end, atoms);
    return 1;
}

char CheckManualPsiRedundancy(int a1, int a2, int a3, int a4)
{
    const int atoms[4] = {a1, a2, a3, a4};
    if (!CheckManualGroups(ManualKind::Psi, manual_psi_specs, &ManualPsiSpec::quads, atoms))
        CheckLocated(ManualKind::Psi, automatic_psi_end, atoms);
    return 1;
}

int ManualGroupCount(ManualKind kind)
{
    switch (kind) {
    case ManualKind::Bond: return manual_bond_spec_count;
    case ManualKind::Angle: return manual_angle_spec_count;
    case ManualKind::Tau: return manual_tau_spec_count;
    case ManualKind::Psi: return manual_psi_spec_count;
    }
    return 0;
}

int ClampQueryGroup(ManualKind kind)
{
    const int n = ManualGroupCount(kind);
    if (n < manual_query_group)
        manual_query_group = n;
    if (manual_query_group <= 1)
        manual_query_group = 1;
    return manual_query_group;
}

PickQueryTexts QueryTexts(ManualKind kind, const int* atoms, double value)
{
    const KindTexts& k = TextsOf(kind);
    PickQueryTexts t;
    t.title = k.title;
    t.key = k.key;
    t.atom_line_count = k.width;
    for (int i = 0; i < k.width; ++i) {
        const int a = atoms[i];
        const std::string label =
            a >= 1 && a <= genat.count ? std::string(genat[a - 1].label, strnlen(genat[a - 1].label, 8)) : "";
        if (i == 0)
            t.atom_lines[i] = FormatString("You selected atom %d  -  %s", a, label.c_str());
        else if (kind == ManualKind::Bond)
            t.atom_lines[i] = FormatString("and atom %d  -  %s   -  distance:  %g", a, label.c_str(), value);
        else
            t.atom_lines[i] = FormatString("and atom %d  -  %s", a, label.c_str());
    }
    if (k.value_format)
        t.value_line = FormatString(k.value_format, value);
    t.count_line = FormatString("%d manual %s groups already defined - add to number: ", ManualGroupCount(kind), k.noun);
    t.add_choice = FormatString("Add to selected manual %s group", k.noun);
    t.new_choice = FormatString("Make new manual %s group", k.noun);
    return t;
}

void StoredTuple(ManualKind kind, const int* listed, int* tuple)
{
    const int width = TextsOf(kind).width;
    std::copy(listed, listed + width, tuple);
    if (kind == ManualKind::Angle) {
        tuple[0] = listed[1];
        tuple[1] = listed[0];
        tuple[2] = listed[2];
    }
}

bool StorePickedTuple(ManualKind kind, bool new_group, int group_number, const int* tuple)
{
    switch (kind) {
    case ManualKind::Bond:
        return Store(kind, manual_bond_specs, &ManualBondSpec::pairs, new_group, group_number, tuple);
    case ManualKind::Angle:
        return Store(kind, manual_angle_specs, &ManualAngleSpec::triples, new_group, group_number, tuple);
    case ManualKind::Tau:
        return Store(kind, manual_tau_specs, &ManualTauSpec::quads, new_group, group_number, tuple);
    case ManualKind::Psi:
        return Store(kind, manual_psi_specs, &ManualPsiSpec::quads, new_group, group_number, tuple);
    }
    return false;
}
