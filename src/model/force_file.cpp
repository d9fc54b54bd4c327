// The force-constant block and force files.
#include "model/force_file.h"

#include "base/exception_report.h"
#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "platform/file_replacement.h"
#include "platform/system_reason.h"

#include <cerrno>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

// A tuple count beyond this is no real force field: the line is damaged.
constexpr int kMaxTupleCount = 1000000;

// The records that companion lines apply to (indices into their tables).
int last_bond_read = -1;
int last_manual_bond_read = -1;
int last_ub_bond_read = -1;
// Why the record read last was refused: the main line (no line noted) or
// the sub-line at fault, and the field.
ForceRecordFault record_fault;

bool IsKey(const std::string& line, const char* key)
{
    return line.compare(0, 4, key) == 0;
}

// Reads the fields of a main line (ScanFields); false, with the problem
// noted, when a field that is there holds no value of its conversion. A
// short line leaves the fields it does not give as they were.
template <class... T>
bool MainLine(const std::string& line, const std::string& format, T&&... addresses)
{
    record_fault.reason = ScanFields(line, format, std::forward<T>(addresses)...).problem;
    return record_fault.reason.empty();
}

// A sub-line that is refused: named with its own line and the field.
int SubLineFault(const std::string& sub, long offset, const std::string& reason)
{
    record_fault.line = sub;
    record_fault.offset = offset;
    record_fault.reason = reason;
    return -1;
}

// A main line that is refused for why (its own line is named).
int MainLineFault(const std::string& why)
{
    record_fault.reason = why;
    return -1;
}

// The count of a record's sub-lines or pairs stands in field 3 of every
// record that has them: one outside 0 to most refuses the record.
bool CountInRange(int n, int most)
{
    record_fault.reason = RangeFieldProblem(n, 3, 0, most);
    return record_fault.reason.empty();
}

// After the sub-lines of a record: a line that follows them with the shape
// of a sub-line (a blank, then a whole number) is one beyond the record's
// count, whose tuple would be lost. 0, or -1 with that line named; the file
// is left where it stood.
int NoSubLineBeyond(FILE* file, int count, const char* what)
{
    const long offset = std::ftell(file);
    std::string next;
    const bool read = ReadTextLine(next, file);
    std::fseek(file, offset, SEEK_SET);
    if (!read || next.empty() || (next[0] != ' ' && next[0] != '\t')) return 0;
    const std::vector<std::string> words = FieldWords(next);
    int ignored = 0;
    if (words.empty() || !IntegerFieldProblem(words[0], 1, ignored).empty()) return 0;
    return SubLineFault(next, offset,
                        std::string("a ") + what + " beyond the count of the record (" + std::to_string(count) + ")");
}

// The file ends before the record has what its count announces.
int RecordCut(long long read, long long count, const char* what)
{
    return MainLineFault("the file ends after " + std::to_string(read) + " of the " + std::to_string(count) + " " +
                         what + " of the record");
}

// The next record of table, grown by request when full; the slot is cleared
// so that fields missing from a short line read as zero. Null after the
// allocation failure was reported.
template <class Spec>
Spec* NextRecord(GrowableTable<Spec>& table, int request, const char* name)
{
    if (table.count < 0) table.count = 0;
    if (table.full() && !GrowArray(table, request, name)) return nullptr;
    Spec& slot = table[table.count];
    slot = Spec{};
    return &slot;
}

// Reads n sub-lines into list: each a number (ignored) and the tuple's
// values, then extra_count reals that the first sub-line gives to the record
// (older layouts). 0 done, 1 allocation failure (reported), -1 unreadable:
// a sub-line that does not give its number and every value of its tuple
// leaves the record unread, never a tuple of zeros.
template <class Tuple>
int ReadTuples(FILE* file, GrowableTable<Tuple>& list, int n, const char* name,
               std::vector<double*> extras = {})
{
    constexpr int kValues = static_cast<int>(std::tuple_size<Tuple>::value);
    if (!CountInRange(n, kMaxTupleCount)) return -1;
    if (n >= list.capacity() && !GrowArray(list, n + kTupleGrowth, name)) return 1;
    std::string format = "%d";
    for (int k = 0; k < kValues; ++k) format += " %d";
    for (size_t e = 0; e < extras.size(); ++e) format += " %lf";
    for (int i = 0; i < n; ++i) {
        std::string sub;
        const long offset = std::ftell(file);
        if (!ReadTextLine(sub, file)) return RecordCut(i, n, "sub-lines");
        int number = 0;
        Tuple tuple = list[i];
        std::vector<double> values(extras.size());
        for (size_t e = 0; e < extras.size(); ++e) values[e] = *extras[e];
        std::vector<ScanTarget> targets;
        targets.emplace_back(&number);
        for (int k = 0; k < kValues; ++k) targets.emplace_back(&tuple[static_cast<size_t>(k)]);
        for (double& v : values) targets.emplace_back(&v);
        const FieldScan scan = ScanFieldTargets(sub, format, targets.data(), targets.size());
        if (!scan.problem.empty()) return SubLineFault(sub, offset, scan.problem);
        // The limits of an older layout may be left out.
        if (scan.count < 1 + kValues)
            return SubLineFault(sub, offset, "field " + std::to_string(scan.count + 1) + " is missing");
        list[i] = tuple;
        if (i == 0)
            for (size_t e = 0; e < extras.size(); ++e) *extras[e] = values[e];
    }
    if (NoSubLineBeyond(file, n, "sub-line") < 0) return -1;
    list.count = n;
    return 0;
}

void SetDistanceDefaults(int& mode, int& exponent, double& d0)
{
    mode = 0;
    exponent = kDefaultDistanceExponent;
    d0 = kDefaultDistanceD0;
}

// Older files name Badger's rule by modes 1 and 2.
void ConvertBadgerMode(int& mode)
{
    if (mode != 1 && mode != 2) return;
    mode = kBadgerMode;
    if (!badger_warning_shown) {
        badger_warning_shown = 1;
        ShowWarning("Badger's rule for bonds has changed - results may be different");
    }
}

// Angle types of files before 0.905: 1 in plane, 2 perpendicular.
void ConvertAngleType(int& type)
{
    if (!DataFileVersionBelow(0.905)) return;
    if (type == 1)
        type = 0;
    else if (type == 2)
        type = 1;
}

int ReadBond(FILE* file, const std::string& line, bool old_layout)
{
    BondSpec* s = NextRecord(bond_specs, bond_spec_count + 10, "input bonds");
    if (!s) return 1;
    std::string key;
    int number = 0, n = 0;
    std::vector<double*> extras;
    if (old_layout) {
        if (!MainLine(line, "%s %d %d %d %d %lf %lf", &key, &number, &n, &s->lsq_fixed, &s->fcon, &s->force,
                      &s->polarizability))
            return -1;
        extras = {&s->d_min, &s->d_max};
    } else {
        if (!MainLine(line, "%s %d %d %d %d %lf %lf %lf %lf %d", &key, &number, &n, &s->lsq_fixed, &s->fcon,
                      &s->force, &s->polarizability, &s->d_min, &s->d_max, &s->hidden))
            return -1;
    }
    if (int rc = ReadTuples(file, s->pairs, n, "bond specs", extras)) return rc;
    SetDistanceDefaults(s->distance_mode, s->distance_exponent, s->distance_d0);
    last_bond_read = bond_spec_count++;
    return 0;
}

int ReadManualBond(FILE* file, const std::string& line)
{
    ManualBondSpec* s = NextRecord(manual_bond_specs, manual_bond_spec_count + 10, "input bonds");
    if (!s) return 1;
    std::string key;
    int number = 0, n = 0;
    if (!MainLine(line, "%s %d %d %d %d %lf %lf %d", &key, &number, &n, &s->lsq_fixed, &s->fcon, &s->force,
                  &s->polarizability, &s->hidden))
        return -1;
    if (int rc = ReadTuples(file, s->pairs, n, "bond specs")) return rc;
    SetDistanceDefaults(s->distance_mode, s->distance_exponent, s->distance_d0);
    last_manual_bond_read = manual_bond_spec_count++;
    return 0;
}

// A companion line ("BBDG", "BBGM", "UBDG"): the distance factor of the
// last record of its kind read in this block (last, an index into table),
// and ignored when there is none. 0, or -1 when a field holds no number.
template <class Spec>
int ReadCompanion(const std::string& line, GrowableTable<Spec>& table, int last, bool convert_badger)
{
    const bool applies = last >= 0 && last < table.count;
    Spec ignored{};
    Spec& s = applies ? table[last] : ignored;
    std::string key;
    int number = 0;
    if (!MainLine(line, "%s %d %d %d %lf", &key, &number, &s.distance_mode, &s.distance_exponent, &s.distance_d0))
        return -1;
    if (applies && convert_badger) ConvertBadgerMode(s.distance_mode);
    return 0;
}

int ReadAngle(FILE* file, const std::string& line, bool old_layout)
{
    AngleSpec* s = NextRecord(angle_specs, 0, "input angles");
    if (!s) return 1;
    std::string key;
    int number = 0, n = 0;
    std::vector<double*> extras;
    if (old_layout) {
        if (!MainLine(line, "%s %d %d %d %d %d %lf", &key, &number, &n, &s->lsq_fixed, &s->fcon, &s->angle_type,
                      &s->force))
            return -1;
        extras = {&s->d_max1, &s->d_max2, &s->angle_min, &s->angle_max};
    } else {
        if (!MainLine(line, "%s %d %d %d %d %d %lf %lf %lf %lf %lf", &key, &number, &n, &s->lsq_fixed, &s->fcon,
                      &s->angle_type, &s->force, &s->d_max1, &s->d_max2, &s->angle_min, &s->angle_max))
            return -1;
        ConvertAngleType(s->angle_type);
    }
    if (int rc = ReadTuples(file, s->triples, n, "angle specs", extras)) return rc;
    ++angle_spec_count;
    return 0;
}

int ReadManualAngle(FILE* file, const std::string& line)
{
    ManualAngleSpec* s = NextRecord(manual_angle_specs, 0, "input angles");
    if (!s) return 1;
    std::string key;
    int number = 0, n = 0;
    if (!MainLine(line, "%s %d %d %d %d %d %lf", &key, &number, &n, &s->lsq_fixed, &s->fcon, &s->angle_type,
                  &s->force))
        return -1;
    ConvertAngleType(s->angle_type);
    if (int rc = ReadTuples(file, s->triples, n, "angle specs")) return rc;
    ++manual_angle_spec_count;
    return 0;
}

int ReadTau(FILE* file, const std::string& line, bool old_layout)
{
    TauSpec* s = NextRecord(tau_specs, 20, "tau forces");
    if (!s) return 1;
    std::string key;
    int number = 0, n = 0;
    std::vector<double*> extras;
    if (old_layout) {
        if (!MainLine(line, "%s %d %d %d %d %lf", &key, &number, &n, &s->lsq_fixed, &s->fcon, &s->force)) return -1;
        extras = {&s->d_max12, &s->d_max23, &s->d_max34, &s->tau_min, &s->tau_max};
    } else {
        if (!MainLine(line, "%s %d %d %d %d %lf %lf %lf %lf %lf %lf", &key, &number, &n, &s->lsq_fixed, &s->fcon,
                      &s->force, &s->d_max12, &s->d_max23, &s->d_max34, &s->tau_min, &s->tau_max))
            return -1;
    }
    if (int rc = ReadTuples(file, s->quads, n, "tau specs", extras)) return rc;
    ++tau_spec_count;
    return 0;
}

int ReadManualTau(FILE* file, const std::string& line)
{
    ManualTauSpec* s = NextRecord(manual_tau_specs, 20, "manual tau forces");
    if (!s) return 1;
    std::string key;
    int number = 0, n = 0;
    if (!MainLine(line, "%s %d %d %d %d %lf", &key, &number, &n, &s->lsq_fixed, &s->fcon, &s->force)) return -1;
    if (int rc = ReadTuples(file, s->quads, n, "manual tau specs")) return rc;
    ++manual_tau_spec_count;
    return 0;
}

int ReadPsi(FILE* file, const std::string& line, bool old_layout)
{
    PsiSpec* s = NextRecord(psi_specs, 20, "input psi angles");
    if (!s) return 1;
    std::string key;
    int number = 0, n = 0;
    std::vector<double*> extras;
    if (old_layout) {
        if (!MainLine(line, "%s %d %d %d %d %lf", &key, &number, &n, &s->lsq_fixed, &s->fcon, &s->force)) return -1;
        extras = {&s->d_max12, &s->d_max23, &s->d_max34, &s->psi_min, &s->psi_max};
    } else {
        if (!MainLine(line, "%s %d %d %d %d %lf %lf %lf %lf %lf %lf %d", &key, &number, &n, &s->lsq_fixed,
                      &s->fcon, &s->force, &s->d_max12, &s->d_max23, &s->d_max34, &s->psi_min, &s->psi_max,
                      &s->one_only))
            return -1;
    }
    if (int rc = ReadTuples(file, s->quads, n, "psi specs", extras)) return rc;
    ++psi_spec_count;
    return 0;
}

int ReadManualPsi(FILE* file, const std::string& line)
{
    ManualPsiSpec* s = NextRecord(manual_psi_specs, 20, "input manual psi angles");
    if (!s) return 1;
    std::string key;
    int number = 0, n = 0;
    if (!MainLine(line, "%s %d %d %d %d %lf %d", &key, &number, &n, &s->lsq_fixed, &s->fcon, &s->force,
                  &s->one_only))
        return -1;
    if (int rc = ReadTuples(file, s->quads, n, "manual psi specs")) return rc;
    ++manual_psi_spec_count;
    return 0;
}

int ReadInteraction(FILE* file, const std::string& line, bool old_layout)
{
    InteractionSpec* s = NextRecord(interaction_specs, 10, "automatic interactions");
    if (!s) return 1;
    std::string key;
    int number = 0, n = 0;
    std::vector<double*> extras;
    if (!old_layout) {
        if (!MainLine(line, "%s %d %d %d %d %lf %lf %lf", &key, &number, &n, &s->lsq_fixed, &s->interaction_type,
                      &s->force, &s->angle_min, &s->angle_max))
            return -1;
    } else {
        const bool read = DataFileVersionBelow(0.903)
                              ? MainLine(line, "%s %d %d %d %lf", &key, &number, &n, &s->lsq_fixed, &s->force)
                              : MainLine(line, "%s %d %d %d %d %lf", &key, &number, &n, &s->lsq_fixed,
                                         &s->interaction_type, &s->force);
        if (!read) return -1;
        extras = {&s->angle_min, &s->angle_max};
    }
    if (int rc = ReadTuples(file, s->entries, n, "automatic interaction specs", extras)) return rc;
    ++interaction_spec_count;
    return 0;
}

// "INTM": the pairs follow as free-format integers, whatever their lines.
int ReadManualInteraction(FILE* file, const std::string& line)
{
    ManualInteractionSpec* s = NextRecord(manual_interaction_specs, 0, "manual interactions");
    if (!s) return 1;
    std::string key;
    int number = 0, n = 0;
    if (!MainLine(line, "%s %d %d %d %lf", &key, &number, &n, &s->lsq_fixed, &s->force)) return -1;
    // The record holds at most its table's pairs: more would be lost.
    if (!CountInRange(n, kMaxManualInteractionPairs)) return -1;
    // The pairs' words, each a whole number, named by their own line when
    // not; the line of the last pair holds nothing after it (a word there
    // would be a pair beyond the count, lost).
    const int wanted = 2 * n;
    int got = 0;
    int first = 0;
    while (got < wanted) {
        const long offset = std::ftell(file);
        std::string sub;
        if (!ReadTextLine(sub, file)) return RecordCut(got / 2, n, "pairs");
        const std::vector<std::string> words = FieldWords(sub);
        for (std::size_t k = 0; k < words.size(); ++k) {
            const int field = static_cast<int>(k) + 1;
            if (got == wanted)
                return SubLineFault(sub, offset, "field " + std::to_string(field) + " \"" + words[k] +
                                                     "\" is beyond the pairs the record counts (" +
                                                     std::to_string(n) + ")");
            int value = 0;
            const std::string problem = IntegerFieldProblem(words[k], field, value);
            if (!problem.empty()) return SubLineFault(sub, offset, problem);
            if (got % 2 == 0)
                first = value;
            else
                s->pairs[static_cast<size_t>(got / 2)] = {first, value};
            ++got;
        }
    }
    if (NoSubLineBeyond(file, n, "line of pairs") < 0) return -1;
    s->pair_count = n;
    ++manual_interaction_spec_count;
    return 0;
}

int ReadUbPolyhedron(const std::string& line)
{
    UbPolyhedron* s = NextRecord(ub_polyhedra, 10, "U-B polyhedra");
    if (!s) return 1;
    std::string key;
    int number = 0;
    int* l = s->ligand_types.data();
    if (!MainLine(line, "%s %d %d %d %d %d %lf %d %d %d %d %d %d %d %d %d %d %d %d %lf", &key, &number,
                  &s->centre_type, &s->coordination_number, &s->ligand_type_count, &s->kappa_lsq_fixed, &s->kappa,
                  &l[0], &l[1], &l[2], &l[3], &l[4], &l[5], &l[6], &l[7], &l[8], &l[9], &l[10], &l[11],
                  &s->max_distance))
        return -1;
    // The count indexes ligand_types: one the table cannot hold refuses
    // the record, never a count other than the file's.
    const std::string problem = RangeFieldProblem(s->ligand_type_count, 5, 0, kMaxUbLigandTypes);
    if (!problem.empty()) return MainLineFault(problem);
    ++ub_polyhedron_count;
    return 0;
}

int ReadUbBond(const std::string& line)
{
    UbBond* s = NextRecord(ub_bonds, 10, "U-B bonds");
    if (!s) return 1;
    std::string key;
    int number = 0;
    if (!MainLine(line, "%s %d %d %d %d %d %lf %lf %lf %lf", &key, &number, &s->type1, &s->type2, &s->f_lsq_fixed,
                  &s->fprime_lsq_fixed, &s->d_max, &s->d_min, &s->f, &s->fprime))
        return -1;
    SetDistanceDefaults(s->distance_mode, s->distance_exponent, s->distance_d0);
    last_ub_bond_read = ub_bond_count++;
    return 0;
}

// Writes the n tuples of list, each as the indent, lead and its values.
template <class Tuple>
void WriteTuples(RecordWriter& out, const GrowableTable<Tuple>& list, int spec_number, bool number_by_tuple)
{
    for (int i = 0; i < list.count; ++i) {
        out("    %d", number_by_tuple ? i + 1 : spec_number);
        for (int v : list[i]) out(" %d", v);
        out(" \n");
    }
}

}  // namespace

double CurrentFileVersion()
{
    return static_cast<double>(0.905f);
}

bool DataFileVersionBelow(double threshold)
{
    return data_file_version < static_cast<double>(static_cast<float>(threshold));
}

void BeginForceRecordBlock()
{
    last_bond_read = -1;
    last_manual_bond_read = -1;
    last_ub_bond_read = -1;
}

namespace {

int ReadRecordLine(FILE* file, const std::string& line)
{
    std::string key;
    if (IsKey(line, "FFLG"))
        return MainLine(line, "%s %d %d %d %d", &key, &ub_fprime_model, &ub_print_derived, &saved_force_word,
                        &angle_force_units)
                   ? 0
                   : -1;
    if (IsKey(line, "UBTY")) return ReadUbPolyhedron(line);
    if (IsKey(line, "UBBO")) return ReadUbBond(line);
    if (IsKey(line, "UBDG")) return ReadCompanion(line, ub_bonds, last_ub_bond_read, false);
    if (IsKey(line, "INTM")) return ReadManualInteraction(file, line);

    const bool old_layout = DataFileVersionBelow(0.904);
    if (IsKey(line, "BOND")) return ReadBond(file, line, old_layout);
    if (IsKey(line, "ANGL")) return ReadAngle(file, line, old_layout);
    if (IsKey(line, "TAUC")) return ReadTau(file, line, old_layout);
    if (IsKey(line, "PSIC")) return ReadPsi(file, line, old_layout);
    if (IsKey(line, "INTC")) return ReadInteraction(file, line, old_layout);
    if (old_layout) return 0;

    if (IsKey(line, "BBDG")) return ReadCompanion(line, bond_specs, last_bond_read, true);
    if (IsKey(line, "BNDM")) return ReadManualBond(file, line);
    if (IsKey(line, "BBGM")) return ReadCompanion(line, manual_bond_specs, last_manual_bond_read, true);
    if (IsKey(line, "ANGM")) return ReadManualAngle(file, line);
    if (IsKey(line, "TAUM")) return ReadManualTau(file, line);
    if (IsKey(line, "PSIM")) return ReadManualPsi(file, line);
    return 0;
}

}  // namespace

int ReadForceRecord(FILE* file, const std::string& line, ForceRecordFault* fault)
{
    record_fault = ForceRecordFault();
    const int rc = ReadRecordLine(file, line);
    if (fault) *fault = rc < 0 ? record_fault : ForceRecordFault();
    return rc;
}

std::string WriteForceRecords(FILE* file)
{
    RecordWriter out(file);
    out("FFLG %d %d %d %d \n", ub_fprime_model, ub_print_derived, saved_force_word,
        angle_force_units);
    for (int i = 0; i < bond_spec_count; ++i) {
        const BondSpec& s = bond_specs[i];
        out("BOND %d %d %d %d %f %f %f %f %d\n", i + 1, s.pairs.count, s.lsq_fixed, s.fcon,
            s.force, s.polarizability, s.d_min, s.d_max, s.hidden);
        WriteTuples(out, s.pairs, i + 1, true);
        out("BBDG %d %d %d %f\n", i + 1, s.distance_mode, s.distance_exponent, s.distance_d0);
    }
    for (int i = 0; i < manual_bond_spec_count; ++i) {
        const ManualBondSpec& s = manual_bond_specs[i];
        out("BNDM %d %d %d %d %f %f %d\n", i + 1, s.pairs.count, s.lsq_fixed, s.fcon, s.force,
            s.polarizability, s.hidden);
        WriteTuples(out, s.pairs, i + 1, true);
        out("BBGM %d %d %d %f\n", i + 1, s.distance_mode, s.distance_exponent, s.distance_d0);
    }
    for (int i = 0; i < angle_spec_count; ++i) {
        const AngleSpec& s = angle_specs[i];
        out("ANGL %d %d %d %d %d %f %f %f %f %f\n", i + 1, s.triples.count, s.lsq_fixed, s.fcon,
            s.angle_type, s.force, s.d_max1, s.d_max2, s.angle_min, s.angle_max);
        WriteTuples(out, s.triples, i + 1, false);
    }
    for (int i = 0; i < manual_angle_spec_count; ++i) {
        const ManualAngleSpec& s = manual_angle_specs[i];
        out("ANGM %d %d %d %d %d %f\n", i + 1, s.triples.count, s.lsq_fixed, s.fcon, s.angle_type,
            s.force);
        WriteTuples(out, s.triples, i + 1, false);
    }
    for (int i = 0; i < tau_spec_count; ++i) {
        const TauSpec& s = tau_specs[i];
        out("TAUC %d %d %d %d %f %f %f %f %f %f\n", i + 1, s.quads.count, s.lsq_fixed, s.fcon,
            s.force, s.d_max12, s.d_max23, s.d_max34, s.tau_min, s.tau_max);
        WriteTuples(out, s.quads, i + 1, false);
    }
    for (int i = 0; i < manual_tau_spec_count; ++i) {
        const ManualTauSpec& s = manual_tau_specs[i];
        out("TAUM %d %d %d %d %f\n", i + 1, s.quads.count, s.lsq_fixed, s.fcon, s.force);
        WriteTuples(out, s.quads, i + 1, false);
    }
    for (int i = 0; i < psi_spec_count; ++i) {
        const PsiSpec& s = psi_specs[i];
        out("PSIC %d %d %d %d %f %f %f %f %f %f %d\n", i + 1, s.quads.count, s.lsq_fixed, s.fcon,
            s.force, s.d_max12, s.d_max23, s.d_max34, s.psi_min, s.psi_max, s.one_only);
        WriteTuples(out, s.quads, i + 1, false);
    }
    for (int i = 0; i < manual_psi_spec_count; ++i) {
        const ManualPsiSpec& s = manual_psi_specs[i];
        out("PSIM %d %d %d %d %f %d\n", i + 1, s.quads.count, s.lsq_fixed, s.fcon, s.force,
            s.one_only);
        WriteTuples(out, s.quads, i + 1, false);
    }
    for (int i = 0; i < ub_polyhedron_count; ++i) {
        const UbPolyhedron& s = ub_polyhedra[i];
        out("UBTY %d %d %d %d %d %f ", i + 1, s.centre_type, s.coordination_number,
            s.ligand_type_count, s.kappa_lsq_fixed, s.kappa);
        for (int t : s.ligand_types) out("%d ", t);
        out("%f \n", s.max_distance);
    }
    // The ligand-ligand bonds after all polyhedra, also when there is none:
    // the user may give the bonds first, and every reader takes them alone.
    for (int i = 0; i < ub_bond_count; ++i) {
        const UbBond& s = ub_bonds[i];
        out("UBBO %d %d %d %d %d %f %f %f %f\n", i + 1, s.type1, s.type2, s.f_lsq_fixed,
            s.fprime_lsq_fixed, s.d_max, s.d_min, s.f, s.fprime);
        out("UBDG %d %d %d %f\n", i + 1, s.distance_mode, s.distance_exponent, s.distance_d0);
    }
    for (int i = 0; i < interaction_spec_count; ++i) {
        const InteractionSpec& s = interaction_specs[i];
        out("INTC %d %d %d %d %f %f %f\n", i + 1, s.entries.count, s.lsq_fixed, s.interaction_type,
            s.force, s.angle_min, s.angle_max);
        WriteTuples(out, s.entries, i + 1, false);
    }
    for (int i = 0; i < manual_interaction_spec_count; ++i) {
        const ManualInteractionSpec& s = manual_interaction_specs[i];
        int n = s.pair_count;
        if (n < 0) n = 0;
        if (n > kMaxManualInteractionPairs) n = kMaxManualInteractionPairs;
        out("INTM %d %d %d %f", i + 1, n, s.lsq_fixed, s.force);
        out("\n   ");
        for (int k = 0; k < n; ++k) {
            out("%d %d  ", s.pairs[static_cast<size_t>(k)][0], s.pairs[static_cast<size_t>(k)][1]);
            if ((k + 1) % 10 == 0) out("\n   ");
        }
        out("\n");
    }
    return out.problem();
}

bool WriteForceFileNamed(const std::string& path)
{
    // Written beside the target and put in its place, so that a failed
    // write leaves the old file whole.
    FileReplacement replacement(path);
    FILE* file = replacement.Stream();
    if (!file) {
        ShowError(replacement.Failure("File open failed: " + path));
        return false;
    }
    data_file_version = CurrentFileVersion();
    std::fprintf(file, "VERS %f \n", data_file_version);
    // A value the reader would refuse is not kept in a file.
    const std::string refusal = WriteForceRecords(file);
    if (!refusal.empty()) {
        replacement.Abandon();
        ShowError("Failed to write force file " + path + ": " + refusal);
        return false;
    }
    if (!replacement.Place()) {
        ShowError(replacement.Failure("Failed to write force file " + path));
        return false;
    }
    return true;
}

namespace {

// The specifications of all twelve tables.
int ForceSpecCount()
{
    return ValenceSpecCount() + ub_polyhedron_count + ub_bond_count + interaction_spec_count +
           manual_interaction_spec_count;
}

template <class Spec>
void DropLeading(GrowableTable<Spec>& table, int n)
{
    for (int k = 0; k < n && table.count > 0; ++k) table.RemoveAt(0);
}

// After a read appended to the force field "before": only what the file gave.
void KeepOnlyRecordsAfter(const ForceSpecSnapshot& before)
{
    DropLeading(bond_specs, before.bond_specs.count);
    DropLeading(manual_bond_specs, before.manual_bond_specs.count);
    DropLeading(angle_specs, before.angle_specs.count);
    DropLeading(manual_angle_specs, before.manual_angle_specs.count);
    DropLeading(tau_specs, before.tau_specs.count);
    DropLeading(manual_tau_specs, before.manual_tau_specs.count);
    DropLeading(psi_specs, before.psi_specs.count);
    DropLeading(manual_psi_specs, before.manual_psi_specs.count);
    DropLeading(ub_polyhedra, before.ub_polyhedra.count);
    DropLeading(ub_bonds, before.ub_bonds.count);
    DropLeading(interaction_specs, before.interaction_specs.count);
    DropLeading(manual_interaction_specs, before.manual_interaction_specs.count);
}

std::string Trimmed(const std::string& line)
{
    const size_t end = line.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

}  // namespace

bool ReadForceFileNamed(const std::string& path)
{
    badger_warning_shown = 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowError(WithSystemReason("File open failed: " + path, errno));
        return false;
    }
    FileCloser closer(file);
    // The file is read whole, after the force field as it is, before
    // anything is asked: a file that gives no record, or stops at one it
    // cannot read, then changes nothing.
    const ForceSpecSnapshot before = ForceSpecSnapshot::Take();
    const int print_derived_before = ub_print_derived, force_word_before = saved_force_word;
    const double version_before = data_file_version;
    const int count_before = ForceSpecCount();
    const auto put_back = [&] {
        before.Restore();
        ub_print_derived = print_derived_before;
        saved_force_word = force_word_before;
        data_file_version = version_before;
        CountForceConstants();
    };
    std::string refusal;
    const bool read = RunReportingExceptions("Reading " + path + " failed", [&] {
        BeginForceRecordBlock();
        std::string line;
        for (long offset = std::ftell(file); ReadTextLine(line, file); offset = std::ftell(file)) {
            int rc = 0;
            ForceRecordFault fault;
            // No record holds a control character (a page break is none:
            // ReadTextLine).
            fault.reason = ControlCharacterProblem(line);
            if (!fault.reason.empty()) {
                rc = -1;
            } else if (IsKey(line, "VERS")) {
                std::string key;
                fault.reason = ScanFields(line, "%s %lf", &key, &data_file_version).problem;
                rc = fault.reason.empty() ? 0 : -1;
            } else {
                rc = ReadForceRecord(file, line, &fault);
            }
            if (rc == 1) return false;   // reported
            if (rc != 0) {
                // A field that holds no number, or a sub-line, is named with
                // its own line.
                const bool sub_line = fault.offset >= 0;
                const std::string why =
                    " - line " + std::to_string(LineNumberAt(path, sub_line ? fault.offset : offset)) +
                    (fault.reason.empty() ? std::string() : ": " + fault.reason);
                refusal = "Error reading force file " + path + " at \"" + Trimmed(sub_line ? fault.line : line) +
                          "\"" + why + " - forces unchanged";
                return false;
            }
        }
        if (ForceSpecCount() == count_before) {
            refusal = "No force records found in " + path + " - forces unchanged";
            return false;
        }
        return true;
    });
    if (!read) {
        put_back();
        if (!refusal.empty()) ShowError(refusal);
        return false;
    }
    const int answer = AskQuestion("Delete old forces?", "", wxYES_NO | wxCANCEL);
    if (answer == wxCANCEL) {
        put_back();
        return false;
    }
    const bool kept = RunReportingExceptions("Reading " + path + " failed", [&] {
        if (answer == wxYES) KeepOnlyRecordsAfter(before);
        CountForceConstants();
        AllocateForceConstantVector(valence_fcon_count + 10, fcon_count + 20);
        // Each record takes the force-constant number of its place, as a
        // data file's records do when it is opened: the model is the one
        // its saved file opens as.
        BuildForceConstantVector();
        return true;
    });
    if (!kept) put_back();
    return kept;
}
