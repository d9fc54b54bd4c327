// The single-record editors that step through a table with "Last" and
// "Next", apart from their window: what a kind of record is (its table, the
// list selection that follows the record shown, its texts, its fields, its
// defaults and the rules applied when a record is stored) and what any kind
// does to an edit copy of one record (load, tell a change, store).
//
// A kind is declared once, as a StepperKind<Record>:
//
//   StepperKind<UbBond> k;
//   k.table = &ub_bonds;
//   k.selection = &ub_bond_selection;
//   k.texts = {"Urey-Bradley Ligand-Ligand Bond Specifications", ...};
//   k.fields = {IntStep<UbBond, &UbBond::type1>(8527),
//               RealStep<UbBond, &UbBond::f>(8964), ...};
//   k.defaults = ...; k.store_rules = ...;
//
// and the stepper dialog (record_stepper_dialog.h) edits it.
#pragma once

#include "base/growable_table.h"

#include <cmath>
#include <string>
#include <vector>

// How a field shows its member and how a change of it is told.
enum class StepType {
    Integer,     // text field, an int; any difference is a change
    Real,        // text field, a double; a change beyond kStepTolerance
    ExactReal,   // text field, a double; any difference is a change
    Choice,      // radio box, the int is the item
    RefinedBox,  // check box ticked while the int word is 0 (refined)
};

// Reals closer than this to the stored value count as unchanged.
constexpr double kStepTolerance = 5e-6;

template <class Record>
struct StepField {
    int id = 0;
    StepType type = StepType::Integer;
    int& (*word)(Record&) = nullptr;      // Integer, Choice, RefinedBox
    double& (*real)(Record&) = nullptr;   // Real, ExactReal
    // Integer fields: refused on OK outside minimum..maximum.
    bool check_range = false;
    int minimum = 0;
    int maximum = 0;
};

template <class Record, int Record::*Member>
int& WordOf(Record& r)
{
    return r.*Member;
}
template <class Record, double Record::*Member>
double& RealOf(Record& r)
{
    return r.*Member;
}

// A field on an int reached through word (an element of an array, say).
template <class Record>
StepField<Record> IntStepAt(int id, int& (*word)(Record&))
{
    StepField<Record> f;
    f.id = id;
    f.word = word;
    return f;
}
template <class Record, int Record::*Member>
StepField<Record> IntStep(int id)
{
    return IntStepAt<Record>(id, &WordOf<Record, Member>);
}
template <class Record, int Record::*Member>
StepField<Record> RangeStep(int id, int minimum, int maximum)
{
    StepField<Record> f = IntStep<Record, Member>(id);
    f.check_range = true;
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}
template <class Record, int Record::*Member>
StepField<Record> ChoiceStep(int id)
{
    StepField<Record> f = IntStep<Record, Member>(id);
    f.type = StepType::Choice;
    return f;
}
template <class Record, int Record::*Member>
StepField<Record> RefinedStep(int id)
{
    StepField<Record> f = IntStep<Record, Member>(id);
    f.type = StepType::RefinedBox;
    return f;
}
template <class Record, double Record::*Member>
StepField<Record> RealStep(int id, StepType type = StepType::Real)
{
    StepField<Record> f;
    f.id = id;
    f.type = type;
    f.real = &RealOf<Record, Member>;
    return f;
}

// The words of a kind.
struct StepperTexts {
    std::string title;          // of the dialog
    std::string help_key;       // "HIDD_UBBOND"
    std::string title_format;   // 9023: "%s ... number %d" ("Add" or "Revise")
    std::string last_question;  // asked by Last for a changed or new record
    std::string next_question;  // asked by Next
    std::string table_name;     // "New allocation for <table_name> failed"
};

template <class Record>
struct StepperKind {
    GrowableTable<Record>* table = nullptr;
    // The 0-based row of the caller's list that follows the record shown.
    int* selection = nullptr;
    StepperTexts texts;
    std::vector<StepField<Record>> fields;
    // A new record: the defaults written over what the slot held.
    void (*defaults)(Record&) = nullptr;
    // Applied to a record each time it is stored.
    void (*store_rules)(Record&) = nullptr;
};

// ---- what a kind does to one record and its edit copy -------------------------
// The edit copy is a whole record (the controls are bound to its members)
// and one tick per field of the kind (used by the check boxes).

inline bool RefinedTick(int word) { return word == 0; }

template <class Record>
void LoadStepRecord(const StepperKind<Record>& kind, Record& stored, Record& edit, bool* ticks)
{
    edit = stored;
    for (std::size_t i = 0; i < kind.fields.size(); ++i)
        if (kind.fields[i].type == StepType::RefinedBox)
            ticks[i] = RefinedTick(kind.fields[i].word(stored));
}

// The edit copy differs from the record stored (reals beyond the tolerance).
template <class Record>
bool StepRecordDiffers(const StepperKind<Record>& kind, Record& stored, Record& edit, const bool* ticks)
{
    for (std::size_t i = 0; i < kind.fields.size(); ++i) {
        const StepField<Record>& f = kind.fields[i];
        switch (f.type) {
        case StepType::Integer:
        case StepType::Choice:
            if (f.word(edit) != f.word(stored))
                return true;
            break;
        case StepType::Real:
            if (!(std::fabs(f.real(edit) - f.real(stored)) <= kStepTolerance))
                return true;
            break;
        case StepType::ExactReal:
            if (f.real(edit) != f.real(stored))
                return true;
            break;
        case StepType::RefinedBox:
            if (ticks[i] != RefinedTick(f.word(stored)))
                return true;
            break;
        }
    }
    return false;
}

// The edit copy into the record stored, then the kind's rules. A word that
// a check box agrees with keeps its value (a nonzero "fixed" word other
// than 1 stays as it was).
template <class Record>
void StoreStepRecord(const StepperKind<Record>& kind, Record& edit, const bool* ticks, Record& stored)
{
    for (std::size_t i = 0; i < kind.fields.size(); ++i) {
        const StepField<Record>& f = kind.fields[i];
        switch (f.type) {
        case StepType::Integer:
        case StepType::Choice: f.word(stored) = f.word(edit); break;
        case StepType::Real:
        case StepType::ExactReal: f.real(stored) = f.real(edit); break;
        case StepType::RefinedBox:
            if (ticks[i] != RefinedTick(f.word(stored)))
                f.word(stored) = ticks[i] ? 0 : 1;
            break;
        }
    }
    if (kind.store_rules)
        kind.store_rules(stored);
}
