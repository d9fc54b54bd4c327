// The list editors of force-constant specifications, apart from their
// window: what a kind of editor is (a declaration of its table, fields,
// tuples, texts, rows and rules) and what any kind does to its table (new,
// delete and move of specifications and of their tuples, the values shown
// in the fields and stored from them, the rows, the copy restored on
// Cancel).
//
// A kind is declared once, as a SpecListKind<Record>: for the bond editor
//
//   SpecListKind<BondSpec> k;
//   k.table = &bond_specs;
//   k.look.title = "Bond Specifications";  ...          texts and options
//   k.fields = {RealField(8749, "Force", 70, &BondSpec::force), ...,
//               RefinedBox(&BondSpec::lsq_fixed), ...};
//   k.tuples = OwnedTuples(&BondSpec::pairs);
//   k.tuple_fields = {{8753, "Atom1", 40, 0}, {8754, "Atom2", 40, 1}};
//   k.defaults = ...; k.store_rules = ...; k.row = ...; k.tuple_row = ...;
//
// and MakeSpecListTable(k) gives the SpecListTable that the dialog
// (spec_list_dialog.h) shows. Nothing of the editors' behaviour is written
// per kind.
#pragma once

#include "base/growable_table.h"
#include "base/report.h"
#include "base/table_snapshot.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// ---- fields ---------------------------------------------------------------

// The least-squares check box of every kind.
constexpr int kRefinedBoxId = 8747;

enum class FieldType { Real, Integer, Check, Choice };

// How a field looks in the dialog.
struct FieldLook {
    int id = 0;
    // The caption over the field in the grid; for a field placed below the
    // tuple box, the check box's own text.
    std::string caption;
    int width = 0;             // pixels; 0: the toolkit's size
    FieldType type = FieldType::Real;
    std::vector<std::string> items;   // the items of a choice
    bool below = false;        // under the tuple box instead of in the grid
};

// The edit copy of one field, which its control is bound to.
struct EditValue {
    double real = 0;
    int integer = 0;
    bool ticked = false;
};

// How a check box shows an int word of a record: ticked for 0 (and then
// storing 0, else 1), or ticked for a positive word (storing on_value, else
// 0).
struct CheckSense {
    bool ticked_when_zero = true;
    int on_value = 1;
    bool Ticked(int word) const { return ticked_when_zero ? word == 0 : word > 0; }
    int Word(bool ticked) const
    {
        if (ticked_when_zero)
            return ticked ? 0 : 1;
        return ticked ? on_value : 0;
    }
};

// One field of a kind: its look and the record member it edits.
template <class Record>
struct SpecField {
    FieldLook look;
    double Record::*real = nullptr;   // Real
    int Record::*word = nullptr;      // Integer, Choice, Check
    CheckSense sense;                 // Check

    void Load(const Record& r, EditValue& v) const
    {
        switch (look.type) {
        case FieldType::Real: v.real = r.*real; break;
        case FieldType::Integer:
        case FieldType::Choice: v.integer = r.*word; break;
        case FieldType::Check: v.ticked = sense.Ticked(r.*word); break;
        }
    }
    void Store(const EditValue& v, Record& r) const
    {
        switch (look.type) {
        case FieldType::Real: r.*real = v.real; break;
        case FieldType::Integer:
        case FieldType::Choice: r.*word = v.integer; break;
        case FieldType::Check: r.*word = sense.Word(v.ticked); break;
        }
    }
};

template <class Record>
SpecField<Record> RealField(int id, const char* caption, int width, double Record::*member)
{
    SpecField<Record> f;
    f.look = {id, caption, width, FieldType::Real, {}, false};
    f.real = member;
    return f;
}

template <class Record>
SpecField<Record> IntField(int id, const char* caption, int width, int Record::*member)
{
    SpecField<Record> f;
    f.look = {id, caption, width, FieldType::Integer, {}, false};
    f.word = member;
    return f;
}

template <class Record>
SpecField<Record> ChoiceField(int id, const char* caption, int width, std::vector<std::string> items,
                              int Record::*member)
{
    SpecField<Record> f;
    f.look = {id, caption, width, FieldType::Choice, std::move(items), false};
    f.word = member;
    return f;
}

// A check box ticked while the word is 0: ticked stores 0, clear stores 1.
template <class Record>
SpecField<Record> ZeroTickedBox(int id, const char* caption, int Record::*member)
{
    SpecField<Record> f;
    f.look = {id, caption, 0, FieldType::Check, {}, false};
    f.word = member;
    f.sense = {true, 0};
    return f;
}

// The least-squares box "LstSq" (8747): ticked means refined, which the
// word stores as 0 (held fixed: 1), as in the overall force-constant list.
template <class Record>
SpecField<Record> RefinedBox(int Record::*lsq_fixed)
{
    return ZeroTickedBox<Record>(kRefinedBoxId, "LstSq", lsq_fixed);
}

// A check box ticked while the word is above 0: ticked stores on_value,
// clear 0.
template <class Record>
SpecField<Record> FlagBox(int id, const char* caption, int Record::*member, int on_value)
{
    SpecField<Record> f;
    f.look = {id, caption, 0, FieldType::Check, {}, false};
    f.word = member;
    f.sense = {false, on_value};
    return f;
}

// The same field placed under the tuple box, with caption as its text.
template <class Record>
SpecField<Record> Below(SpecField<Record> field)
{
    field.look.below = true;
    return field;
}

// One int of the selected tuple in a text field.
struct TupleField {
    int id = 0;
    std::string caption;
    int width = 40;
    int index = 0;   // position in the tuple
    // A number that counts from 1 (an atom or coordinate number, not an
    // atom type): OK refuses 0 and below.
    bool counts_from_one = false;
};

// The list column of the least-squares word: "Y" when refined (0).
inline const char* RefinedMark(int lsq_fixed) { return lsq_fixed == 0 ? "Y" : "N"; }

// ---- tuples ---------------------------------------------------------------

// Where a kind keeps the tuples of a record.
template <class Record>
class TupleStore {
public:
    enum class Added { Yes, NoMemory, Full };

    virtual ~TupleStore() = default;
    virtual int Width() const = 0;
    virtual int Count(const Record& r) const = 0;
    virtual int Capacity(const Record& r) const = 0;
    // Tuple k (0 <= k < Count) as Width() ints.
    virtual int* At(Record& r, int k) const = 0;
    virtual const int* At(const Record& r, int k) const = 0;
    // The list of a new record: one tuple of zeros. False when memory is
    // exhausted (the record is then as before).
    virtual bool Start(Record& r) const = 0;
    // A tuple of zeros after the last one, the room grown first when full.
    virtual Added Append(Record& r) const = 0;
    // Removes tuple k; the later ones move down.
    virtual void Remove(Record& r, int k) const = 0;
};

// Tuples in a block owned by the record, a GrowableTable of int arrays: a
// new record's block has room for kTupleGrowth tuples, a full block grows
// to its count + kTupleGrowth.
template <class Record, class T>
class OwnedTupleStore : public TupleStore<Record> {
public:
    using Added = typename TupleStore<Record>::Added;
    explicit OwnedTupleStore(GrowableTable<T> Record::*list) : list_(list) {}
    int Width() const override { return static_cast<int>(std::tuple_size<T>::value); }
    int Count(const Record& r) const override { return (r.*list_).count; }
    int Capacity(const Record& r) const override { return (r.*list_).capacity(); }
    int* At(Record& r, int k) const override { return (r.*list_)[k].data(); }
    const int* At(const Record& r, int k) const override { return (r.*list_)[k].data(); }
    bool Start(Record& r) const override
    {
        GrowableTable<T> fresh;
        if (!GrowArray(fresh, kTupleGrowth))
            return false;
        fresh.count = 1;
        r.*list_ = std::move(fresh);
        return true;
    }
    Added Append(Record& r) const override
    {
        GrowableTable<T>& list = r.*list_;
        if (list.full() && !GrowArray(list, list.count + kTupleGrowth))
            return Added::NoMemory;
        list[list.count++] = T{};
        return Added::Yes;
    }
    void Remove(Record& r, int k) const override { (r.*list_).RemoveAt(k); }

private:
    GrowableTable<T> Record::*list_;
};

template <class Record, class T>
std::shared_ptr<const TupleStore<Record>> OwnedTuples(GrowableTable<T> Record::*list)
{
    return std::make_shared<OwnedTupleStore<Record, T>>(list);
}

// Pairs inside the record (at most N), with their count.
template <class Record, std::size_t N>
class InlinePairStore : public TupleStore<Record> {
public:
    InlinePairStore(std::array<AtomPair, N> Record::*pairs, int Record::*count) : pairs_(pairs), count_(count) {}
    int Width() const override { return 2; }
    int Count(const Record& r) const override { return Clamped(r.*count_); }
    int Capacity(const Record&) const override { return static_cast<int>(N); }
    int* At(Record& r, int k) const override { return (r.*pairs_)[static_cast<std::size_t>(k)].data(); }
    const int* At(const Record& r, int k) const override
    {
        return (r.*pairs_)[static_cast<std::size_t>(k)].data();
    }
    bool Start(Record& r) const override
    {
        (r.*pairs_)[0] = AtomPair{};
        r.*count_ = 1;
        return true;
    }
    typename TupleStore<Record>::Added Append(Record& r) const override
    {
        using Added = typename TupleStore<Record>::Added;
        const int n = Count(r);
        if (n >= static_cast<int>(N))
            return Added::Full;
        (r.*pairs_)[static_cast<std::size_t>(n)] = AtomPair{};
        r.*count_ = n + 1;
        return Added::Yes;
    }
    void Remove(Record& r, int k) const override
    {
        const int n = Count(r);
        if (k < 0 || k >= n)
            return;
        auto& pairs = r.*pairs_;
        for (int i = k; i + 1 < n; ++i)
            pairs[static_cast<std::size_t>(i)] = pairs[static_cast<std::size_t>(i + 1)];
        pairs[static_cast<std::size_t>(n - 1)] = AtomPair{};
        r.*count_ = n - 1;
    }

private:
    static int Clamped(int n) { return n < 0 ? 0 : (n > static_cast<int>(N) ? static_cast<int>(N) : n); }
    std::array<AtomPair, N> Record::*pairs_;
    int Record::*count_;
};

template <class Record, std::size_t N>
std::shared_ptr<const TupleStore<Record>> InlinePairs(std::array<AtomPair, N> Record::*pairs, int Record::*count)
{
    return std::make_shared<InlinePairStore<Record, N>>(pairs, count);
}

// ---- the kind ---------------------------------------------------------------

// The texts and options of a kind: what its dialog shows and says.
struct SpecListLook {
    std::string title;             // "Bond Specifications"
    std::string help_key;          // "HIDD_VFBOND"
    std::string header_format;     // 8722: "Bond force constants - %d total"
    int header_width = 240;
    std::string list_header;       // 8723, the column header of the list
    int list_height = 160;
    bool move_buttons = false;     // Move Up 8242, Move Down 8987
    int spec_button_width = 0;     // 0: the default control size
    std::string caption;           // "Edit selected bond"
    std::string box_format;        // 8746: "... for selected bond - %d total"
    int tuple_header_id = 8756;
    std::string tuple_header;      // the column header of the tuple list
    int tuple_number_id = 8936;
    int tuple_number_width = 20;
    int tuple_list_height = 60;
    bool keep_tuple_visible = false;   // KeepListItemVisible on the tuple list
    int picture = -1;              // GetDiagramBitmap kind in the tuple box
    std::vector<std::string> picture_lines;
    std::string delete_question;   // "Do you want to delete bond no. %d ?"
    std::string table_name;        // "input bonds": "New allocation for input bonds failed"
    std::string tuple_table_name;  // "bond specs"
    std::string last_tuple_caption = "Error";   // of "Can't delete last specification"

    // Filled from the kind's declaration.
    bool shows_fcon = false;       // a Fcon column and the label 8755
    std::vector<FieldLook> fields;
    std::vector<TupleField> tuple_fields;
};

template <class Record>
struct SpecListKind {
    GrowableTable<Record>* table = nullptr;
    SpecListLook look;
    std::vector<SpecField<Record>> fields;
    std::shared_ptr<const TupleStore<Record>> tuples;
    std::vector<TupleField> tuple_fields;
    // The force constants' place in the vector (none: the list shows no
    // number).
    std::optional<FconKind> fcon;
    // A new specification: the record is zero, then defaults (if any).
    void (*defaults)(Record&) = nullptr;
    // What the fields show while the table is empty: a zero record, then
    // empty (if any).
    void (*empty)(Record&) = nullptr;
    // Applied to a record each time its fields are stored.
    void (*store_rules)(Record&) = nullptr;
    // The list row of a record: its 1-based number, its force-constant
    // number (0 without fcon) and its first tuple (zeros when it has none).
    std::string (*row)(const Record& r, int number, int fcon, const int* first_tuple) = nullptr;
    // The row of tuple number (1-based).
    std::string (*tuple_row)(const int* tuple, int number) = nullptr;
};

// ---- what the dialog does to a kind's table ------------------------------------

// Indices are 0-based; the messages and questions go through the reporter.
class SpecListTable {
public:
    virtual ~SpecListTable() = default;
    virtual const SpecListLook& Look() const = 0;

    virtual int Count() const = 0;
    virtual int TupleCount(int spec) const = 0;
    virtual int TupleCapacity(int spec) const = 0;

    // Appends a specification with the kind's defaults and one tuple of
    // zeros. False, after the kind's allocation message, when the table or
    // the tuple block cannot be had (nothing is added).
    virtual bool AddSpec() = 0;
    // Appends a tuple of zeros to spec; false (after the kind's message, or
    // the bell at a fixed limit) when there is no room.
    virtual bool AddTuple(int spec) = 0;
    // Asks the kind's delete question (empty caption, OK/Cancel) and on OK
    // removes spec; with an empty table only the bell. True when removed.
    virtual bool DeleteSpec(int spec) = 0;
    // Removes spec (a specification of the table) without a question.
    virtual void RemoveSpec(int spec) = 0;
    // The last tuple is refused ("Can't delete last specification", the
    // kind's caption); a tuple that is no row of the list (tuple < 0) gets
    // the bell; otherwise asks "Do you want to delete specification no. %d ?"
    // and on OK removes it. True when removed.
    virtual bool DeleteTuple(int spec, int tuple) = 0;
    // Removes the tuple (one of spec's) without a question.
    virtual void RemoveTuple(int spec, int tuple) = 0;
    // Swaps spec with spec + step, whole (tuples included); false when that
    // is outside the table.
    virtual bool MoveSpec(int spec, int step) = 0;

    // The fields of spec into values (one per field of the look); spec < 0
    // or outside the table: the values an empty table shows.
    virtual void Load(int spec, std::vector<EditValue>& values) const = 0;
    // values into spec, then the kind's store rules.
    virtual void Store(const std::vector<EditValue>& values, int spec) = 0;
    // The tuple's fields (zeros when there is no such tuple) and back.
    virtual void LoadTuple(int spec, int tuple, std::vector<int>& values) const = 0;
    virtual void StoreTuple(const std::vector<int>& values, int spec, int tuple) = 0;

    virtual std::string Row(int spec) const = 0;
    virtual std::string TupleRow(int spec, int tuple) const = 0;
    // The vector's number of spec's force constant (0: the kind shows none).
    virtual int FconNumber(int spec) const = 0;

    // The copy of the table restored on Cancel: taken, put back, dropped.
    virtual void TakeCopy() = 0;
    virtual void RestoreCopy() = 0;
    virtual void DropCopy() = 0;
};

// The messages of the tables, in the kinds' words.
void ReportNoRoom(const std::string& table_name);
bool AskDeleteSpec(const SpecListLook& look, int number);
// The refusal or question of a tuple's Delete; true when the user agreed.
bool AskDeleteTuple(const SpecListLook& look, int tuple, int count);

template <class Record>
class KindTable : public SpecListTable {
public:
    explicit KindTable(const SpecListKind<Record>& kind) : kind_(kind), look_(kind.look)
    {
        look_.shows_fcon = kind.fcon.has_value();
        look_.fields.clear();
        for (const SpecField<Record>& f : kind.fields)
            look_.fields.push_back(f.look);
        look_.tuple_fields = kind.tuple_fields;
    }

    const SpecListLook& Look() const override { return look_; }
    int Count() const override { return Table().count; }
    int TupleCount(int spec) const override { return Has(spec) ? kind_.tuples->Count(Table()[spec]) : 0; }
    int TupleCapacity(int spec) const override { return Has(spec) ? kind_.tuples->Capacity(Table()[spec]) : 0; }

    bool AddSpec() override
    {
        GrowableTable<Record>& table = Table();
        if (table.full() && !GrowArray(table, 0)) {
            ReportNoRoom(look_.table_name);
            return false;
        }
        Record fresh{};
        if (kind_.defaults)
            kind_.defaults(fresh);
        if (!kind_.tuples->Start(fresh)) {
            ReportNoRoom(look_.tuple_table_name);
            return false;
        }
        table[table.count++] = std::move(fresh);
        return true;
    }

    bool AddTuple(int spec) override
    {
        if (!Has(spec))
            return false;
        using Added = typename TupleStore<Record>::Added;
        switch (kind_.tuples->Append(Table()[spec])) {
        case Added::Yes: return true;
        case Added::NoMemory: ReportNoRoom(look_.tuple_table_name); return false;
        case Added::Full: ReportBell(); return false;
        }
        return false;
    }

    bool DeleteSpec(int spec) override
    {
        if (!Has(spec)) {
            ReportBell();
            return false;
        }
        if (!AskDeleteSpec(look_, spec + 1))
            return false;
        RemoveSpec(spec);
        return true;
    }

    void RemoveSpec(int spec) override
    {
        if (Has(spec))
            Table().RemoveAt(spec);
    }

    bool DeleteTuple(int spec, int tuple) override
    {
        if (!Has(spec)) {
            ReportBell();
            return false;
        }
        if (!AskDeleteTuple(look_, tuple, kind_.tuples->Count(Table()[spec])))
            return false;
        RemoveTuple(spec, tuple);
        return true;
    }

    void RemoveTuple(int spec, int tuple) override
    {
        if (HasTuple(spec, tuple))
            kind_.tuples->Remove(Table()[spec], tuple);
    }

    bool MoveSpec(int spec, int step) override
    {
        if (!Has(spec) || !Has(spec + step))
            return false;
        std::swap(Table()[spec], Table()[spec + step]);
        return true;
    }

    void Load(int spec, std::vector<EditValue>& values) const override
    {
        values.resize(kind_.fields.size());
        if (Has(spec)) {
            LoadFrom(Table()[spec], values);
            return;
        }
        Record shown{};
        if (kind_.empty)
            kind_.empty(shown);
        LoadFrom(shown, values);
    }

    void Store(const std::vector<EditValue>& values, int spec) override
    {
        if (!Has(spec) || values.size() < kind_.fields.size())
            return;
        Record& r = Table()[spec];
        for (std::size_t i = 0; i < kind_.fields.size(); ++i)
            kind_.fields[i].Store(values[i], r);
        if (kind_.store_rules)
            kind_.store_rules(r);
    }

    void LoadTuple(int spec, int tuple, std::vector<int>& values) const override
    {
        values.assign(kind_.tuple_fields.size(), 0);
        if (!HasTuple(spec, tuple))
            return;
        const int* t = kind_.tuples->At(Table()[spec], tuple);
        for (std::size_t j = 0; j < kind_.tuple_fields.size(); ++j)
            values[j] = t[kind_.tuple_fields[j].index];
    }

    void StoreTuple(const std::vector<int>& values, int spec, int tuple) override
    {
        if (!HasTuple(spec, tuple) || values.size() < kind_.tuple_fields.size())
            return;
        int* t = kind_.tuples->At(Table()[spec], tuple);
        for (std::size_t j = 0; j < kind_.tuple_fields.size(); ++j)
            t[kind_.tuple_fields[j].index] = values[j];
    }

    std::string Row(int spec) const override
    {
        if (!Has(spec))
            return {};
        const Record& r = Table()[spec];
        std::array<int, kWidestTuple> zeros{};
        const int* first = kind_.tuples->Count(r) > 0 ? kind_.tuples->At(r, 0) : zeros.data();
        return kind_.row(r, spec + 1, FconNumber(spec), first);
    }

    std::string TupleRow(int spec, int tuple) const override
    {
        if (!HasTuple(spec, tuple))
            return {};
        return kind_.tuple_row(kind_.tuples->At(Table()[spec], tuple), tuple + 1);
    }

    int FconNumber(int spec) const override { return kind_.fcon ? ForceConstantNumber(*kind_.fcon, spec) : 0; }

    void TakeCopy() override { copy_.Take(Table()); }
    void RestoreCopy() override { copy_.Restore(Table()); }
    void DropCopy() override { copy_ = TableSnapshot<Record>(); }

private:
    static constexpr std::size_t kWidestTuple = 8;

    GrowableTable<Record>& Table() const { return *kind_.table; }
    bool Has(int spec) const { return spec >= 0 && spec < Table().count; }
    bool HasTuple(int spec, int tuple) const
    {
        return Has(spec) && tuple >= 0 && tuple < kind_.tuples->Count(Table()[spec]);
    }
    void LoadFrom(const Record& r, std::vector<EditValue>& values) const
    {
        for (std::size_t i = 0; i < kind_.fields.size(); ++i)
            kind_.fields[i].Load(r, values[i]);
    }

    const SpecListKind<Record>& kind_;
    SpecListLook look_;
    TableSnapshot<Record> copy_;
};

template <class Record>
std::unique_ptr<SpecListTable> MakeSpecListTable(const SpecListKind<Record>& kind)
{
    return std::make_unique<KindTable<Record>>(kind);
}
