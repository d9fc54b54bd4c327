// The manual force-constant tables of the tests: their bytes (to compare
// them exactly, tuple blocks and capacities included) and records written
// straight into them.
#pragma once

#include "editors/manual/manual_kinds.h"
#include "model/force_specs.h"
#include "support/table_records.h"

#include <string>
#include <vector>

namespace manual_tables {

// Flattens the manual force-constant groups into strings, so that two states of the tables can be
// compared with ==, and appends groups to the same global tables. The path to the bytes runs from
// AllBytes through KindBytes and TableBytes to the RecordBytes overload of the record type, which
// names its fields one by one and hands the tuple block to AddTuples. The Add functions write into
// those global tables, so a group they add shows up in the next snapshot.
template <class T>
void AddBytes(std::string& out, const T& value)
{
    // Copies the object representation, so 0.0 and -0.0 differ here although they compare equal.
    // Fields are passed singly because a whole struct would bring its padding bytes along.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Count, capacity and every tuple of the block, used or not.
template <class Tuple>
void AddTuples(std::string& out, const GrowableTable<Tuple>& list)
{
    AddBytes(out, list.count);
    AddBytes(out, list.capacity());
    // Running to capacity instead of count makes a stray write behind the last used tuple change
    // the result.
    for (int k = 0; k < list.capacity(); ++k)
        AddBytes(out, list[k]);
}

inline std::string RecordBytes(const ManualBondSpec& s)
{
    std::string out;
    AddTuples(out, s.pairs);
    // A braced list in a range for needs one element type, hence one loop for the doubles and one
    // for the ints. A field that is not listed here is not compared.
    for (double v : {s.force, s.polarizability, s.distance_d0, s.distance_sum})
        AddBytes(out, v);
    for (int v : {s.fcon, s.lsq_fixed, s.distance_mode, s.distance_exponent, s.hidden, s.Nfound})
        AddBytes(out, v);
    return out;
}

inline std::string RecordBytes(const ManualAngleSpec& s)
{
    std::string out;
    AddTuples(out, s.triples);
    AddBytes(out, s.force);
    for (int v : {s.fcon, s.lsq_fixed, s.angle_type, s.Nfound})
        AddBytes(out, v);
    return out;
}

inline std::string RecordBytes(const ManualTauSpec& s)
{
    std::string out;
    AddTuples(out, s.quads);
    AddBytes(out, s.force);
    for (int v : {s.fcon, s.lsq_fixed, s.Nfound})
        AddBytes(out, v);
    return out;
}

inline std::string RecordBytes(const ManualPsiSpec& s)
{
    std::string out;
    AddTuples(out, s.quads);
    AddBytes(out, s.force);
    for (int v : {s.fcon, s.lsq_fixed, s.one_only, s.Nfound})
        AddBytes(out, v);
    return out;
}

// The count and every record in use.
template <class Record>
std::vector<std::string> TableBytes(const GrowableTable<Record>& table)
{
    // The leading count makes an empty table give {"0"} and a table with two records give three
    // strings.
    std::vector<std::string> bytes{std::to_string(table.count)};
    for (const Record& r : table)
        bytes.push_back(RecordBytes(r));
    return bytes;
}

inline std::vector<std::string> KindBytes(ManualKind kind)
{
    switch (kind) {
    case ManualKind::Bond: return TableBytes(manual_bond_specs);
    case ManualKind::Angle: return TableBytes(manual_angle_specs);
    case ManualKind::Tau: return TableBytes(manual_tau_specs);
    case ManualKind::Psi: return TableBytes(manual_psi_specs);
    }
    // Reached only by a value outside the four enumerators. Without a default label a compiler can
    // warn when a new kind has no case.
    return {};
}

// The room of the table itself, which TableBytes leaves out: it records the capacity of the tuple
// blocks but just the count of the groups.
inline int KindCapacity(ManualKind kind)
{
    switch (kind) {
    case ManualKind::Bond: return manual_bond_specs.capacity();
    case ManualKind::Angle: return manual_angle_specs.capacity();
    case ManualKind::Tau: return manual_tau_specs.capacity();
    case ManualKind::Psi: return manual_psi_specs.capacity();
    }
    return 0;
}

// Every manual table, one after the other.
inline std::vector<std::string> AllBytes()
{
    std::vector<std::string> all;
    for (ManualKind kind : {ManualKind::Bond, ManualKind::Angle, ManualKind::Tau, ManualKind::Psi}) {
        const std::vector<std::string> bytes = KindBytes(kind);
        // Four empty tables give four "0" strings. As each table starts with its count, a group
        // that turns up in another kind's table changes the result.
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
}

// Groups written straight into the tables: force, least-squares word and
// the tuples.
inline ManualBondSpec& AddBond(double force, std::initializer_list<AtomPair> pairs, int lsq_fixed = 0)
{
    ManualBondSpec& s = NewRecord(manual_bond_specs);
    SetTuples(s.pairs, pairs);
    s.force = force;
    s.polarizability = 1.0;
    s.lsq_fixed = lsq_fixed;
    s.distance_exponent = kDefaultDistanceExponent;
    s.distance_d0 = kDefaultDistanceD0;
    return s;
}

inline ManualAngleSpec& AddAngle(double force, std::initializer_list<AtomTriple> triples, int type = 0,
                                 int lsq_fixed = 0)
{
    ManualAngleSpec& s = NewRecord(manual_angle_specs);
    SetTuples(s.triples, triples);
    s.force = force;
    s.angle_type = type;
    s.lsq_fixed = lsq_fixed;
    return s;
}

inline ManualTauSpec& AddTau(double force, std::initializer_list<AtomQuad> quads, int lsq_fixed = 0)
{
    ManualTauSpec& s = NewRecord(manual_tau_specs);
    SetTuples(s.quads, quads);
    s.force = force;
    s.lsq_fixed = lsq_fixed;
    return s;
}

inline ManualPsiSpec& AddPsi(double force, std::initializer_list<AtomQuad> quads, int one_only = 0,
                             int lsq_fixed = 0)
{
    ManualPsiSpec& s = NewRecord(manual_psi_specs);
    SetTuples(s.quads, quads);
    s.force = force;
    s.one_only = one_only;
    s.lsq_fixed = lsq_fixed;
    return s;
}

// One group of kind with one tuple of atoms 1, 2, 3, 4 (as many as the
// kind takes) and force.
inline void AddGroup(ManualKind kind, double force)
{
    // The outer braces are the list and the inner ones a single tuple, so {{1, 2}} is one pair and
    // the group's tuple count is 1.
    switch (kind) {
    case ManualKind::Bond: AddBond(force, {{1, 2}}); break;
    case ManualKind::Angle: AddAngle(force, {{1, 2, 3}}); break;
    case ManualKind::Tau: AddTau(force, {{1, 2, 3, 4}}); break;
    case ManualKind::Psi: AddPsi(force, {{1, 2, 3, 4}}); break;
    }
}

inline const char* KindName(ManualKind kind)
{
    switch (kind) {
    case ManualKind::Bond: return "Bonds";
    case ManualKind::Angle: return "Angles";
    case ManualKind::Tau: return "Tau";
    case ManualKind::Psi: return "Psi";
    }
    return "?";
}

} // namespace manual_tables
