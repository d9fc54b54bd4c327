// The model's structure tables, force-field settings and resets.
#include "model/tables.h"

#include "base/report.h"

GrowableTable<InputAtom> input_atoms;
GrowableTable<AtomType> atom_types;

int ub_fprime_model = 0;
int ub_print_derived = 0;
int saved_force_word = 0;
int angle_force_units = 0;
double data_file_version = 0.0;
int badger_warning_shown = 0;
int observed_frequency_count = 0;

void PurgeUnusedAtomTypes()
{
    bool all_used = true;
    for (AtomType& type : atom_types) {
        // Worked out afresh from the atoms at each call; without atoms each type counts as unused.
        type.in_use = 0;
        for (const InputAtom& atom : input_atoms) {
            if (atom.type == type.type_number) {
                type.in_use = 1;
                break;
            }
        }
        if (!type.in_use) all_used = false;
    }
    if (all_used) return;
    if (AskQuestion("Not all atom types in the list are used - do you want to delete the unused ones?", "",
                    wxOK | wxCANCEL) == wxCANCEL)
        return;
    int i = 0;
    // atom_type_count refers to the table's own count, so the bound shrinks with each removal.
    while (i < atom_type_count) {
        if (atom_types[i].in_use)
            ++i;
        else
            atom_types.RemoveAt(i);   // the next record moved into place i
    }
}

bool AtomTypeMatches(int type, int spec_type)
{
    // With spec_type -26 the types 26, 126 and 226 match.
    if (spec_type < 0) return type % 100 == -spec_type;
    return type == spec_type;
}

int FindAtomType(int type_number)
{
    // The first of equal numbers wins. Positions start at 1 so that 0 can mean none.
    for (int i = 0; i < atom_type_count; ++i)
        if (atom_types[i].type_number == type_number) return i + 1;
    return 0;
}

std::string KeptAtomLabel(const std::string& text)
{
    std::string label;
    for (char c : text) {
        // Without the cast, bytes above 0x7f would be negative where char is signed and be skipped
        // like blanks.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f) continue;
        // The limit counts kept characters only: "C a 1" gives "Ca1".
        if (label.size() == static_cast<std::size_t>(kMaxAtomLabel)) break;
        label.push_back(c);
    }
    // "*" is how the data file writes an atom without label.
    if (label == "*") label.clear();
    return label;
}
