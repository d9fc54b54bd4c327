// The redundancy checks and the store of picked atoms into the manual
// groups, without a display: every kind's matching rules against a manual
// entry and a located coordinate, the warnings' texts, the shared group
// number clamped per kind, the query texts, new groups with their defaults,
// entries appended with whole-entry growth, allocation failures, and group
// numbers that name no group.
#include "editors/manual/pick_queries.h"

#include "base/growable_table.h"
#include "base/utilities.h"
#include "engine/internal_coordinates.h"
#include "model/force_specs.h"
#include "run/generated_atoms.h"
#include "support/recorder.h"
#include "support/table_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <ostream>

namespace {

using Tuple = std::vector<int>;

// Tests the checks that warn when picked atoms already belong to a manual group or an automatic
// coordinate, and the routine that stores picked atoms in a group. The code under test works on
// global tables, so the fixture clears them before and after each test. Its static helpers fill
// groups, located coordinates and atom types and read entries back by kind, which lets one test
// body serve bonds, angles, tau and psi. RedundancyChecks runs its tests over a table of stored
// and checked tuples, while a ReportRecorder collects the messages to compare.
class PickQueries : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        // A failure that a test armed but never reached would otherwise hit the first growth of
        // the next test, since Reset does not disarm it.
        InjectGrowArrayFailure(-1);
    }
    static void Reset()
    {
        FreeForceConstantSpecs();
        totco.Free();
        // These ends are positions in totco and go back to 0 together with it; a stale end would
        // count coordinates that are gone.
        automatic_bond_end = automatic_angle_end = automatic_tau_end = automatic_psi_end = 0;
        manual_query_new_group = 1;
        manual_query_group = 0;
        genat.Free();
    }

    // A manual group of the kind holding the entries given.
    static void AddGroup(ManualKind kind, const std::vector<Tuple>& entries)
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Four slots fit the widest kinds, tau and psi; shorter tuples leave zeros behind
            // their atoms.
            int tuple[4] = {0, 0, 0, 0};
            std::copy(entries[i].begin(), entries[i].end(), tuple);
            // The first entry opens a new group and the later ones go to the last group, whose
            // 1-based number is the group count at that moment. With one group present, two
            // entries make group 2 and then append to number 2. An empty list makes no group.
            // ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
            ASSERT_TRUE(StorePickedTuple(kind, i == 0, ManualGroupCount(kind), tuple));
        }
    }

    // A located coordinate with these atom slots and force-constant number,
    // counted among the automatic ones of every kind.
    static void AddLocated(const Tuple& slots, int fcon)
    {
        // Makes sure that the slot at totco.count exists before it is written below.
        if (totco.full()) {
            ASSERT_TRUE(GrowArray(totco, 0));
        }
        InternalCoordinate& c = totco[totco.count++];
        // Clears whatever the slot held before, so that a bond given as {3, 7} leaves its
        // remaining atom slots at their defaults.
        c = InternalCoordinate{};
        std::copy(slots.begin(), slots.end(), c.atom_slots);
        c.fcon = fcon;
        automatic_bond_end = automatic_angle_end = automatic_tau_end = automatic_psi_end = totco.count;
    }

    // Generated atoms 1..count, atom a of atom type 100 + a.
    static void TypedAtoms(int count)
    {
        ASSERT_TRUE(GrowArray(genat, count));
        genat.count = count;
        // Atom numbers start at 1 and genat at 0: atom 3 sits in genat[2] and gets type 103.
        for (int a = 1; a <= count; ++a) {
            genat[a - 1] = GeneratedAtom{};
            genat[a - 1].type_number = 100 + a;
        }
    }
    // Must use the same formula as TypedAtoms, or the specifications built from it would not take
    // the atoms: {3, 7} gives {103, 107}.
    static Tuple TypesOf(const Tuple& atoms)
    {
        Tuple types;
        for (int a : atoms) types.push_back(100 + a);
        return types;
    }
    // An automatic specification of the kind with one tuple of atom types.
    static void AddAutomatic(ManualKind kind, const Tuple& t)
    {
        // The indexing is unchecked, so t needs at least as many types as the kind has atoms: two,
        // three or four.
        switch (kind) {
        case ManualKind::Bond: SetTuples(NewRecord(bond_specs).pairs, {AtomPair{t[0], t[1]}}); break;
        case ManualKind::Angle: SetTuples(NewRecord(angle_specs).triples, {AtomTriple{t[0], t[1], t[2]}}); break;
        case ManualKind::Tau: SetTuples(NewRecord(tau_specs).quads, {AtomQuad{t[0], t[1], t[2], t[3]}}); break;
        case ManualKind::Psi: SetTuples(NewRecord(psi_specs).quads, {AtomQuad{t[0], t[1], t[2], t[3]}}); break;
        }
    }

    // The tests expect 1 from the checks whether or not they warn, so a match can be told only
    // from the recorded messages. The tuple must be as long as the kind requires.
    static char Check(ManualKind kind, const Tuple& a)
    {
        switch (kind) {
        case ManualKind::Bond: return CheckManualBondRedundancy(a[0], a[1]);
        case ManualKind::Angle: return CheckManualAngleRedundancy(a[0], a[1], a[2]);
        case ManualKind::Tau: return CheckManualTauRedundancy(a[0], a[1], a[2], a[3]);
        case ManualKind::Psi: return CheckManualPsiRedundancy(a[0], a[1], a[2], a[3]);
        }
        // Differs from the 1 that the tests expect, so a kind without a case makes them fail.
        return 0;
    }

    // Group and entry count from 0 here, while StorePickedTuple takes group numbers from 1: its
    // group 2 is group 1 in this call. The result is as long as the kind's tuple, so it compares
    // directly with a Tuple literal.
    static Tuple Entry(ManualKind kind, int group, int entry)
    {
        switch (kind) {
        case ManualKind::Bond: {
            const auto& e = manual_bond_specs[group].pairs[entry];
            return Tuple(e.begin(), e.end());
        }
        case ManualKind::Angle: {
            const auto& e = manual_angle_specs[group].triples[entry];
            return Tuple(e.begin(), e.end());
        }
        case ManualKind::Tau: {
            const auto& e = manual_tau_specs[group].quads[entry];
            return Tuple(e.begin(), e.end());
        }
        case ManualKind::Psi: {
            const auto& e = manual_psi_specs[group].quads[entry];
            return Tuple(e.begin(), e.end());
        }
        }
        return {};
    }
    // Takes the 0-based group index, as Entry does.
    static int EntryCount(ManualKind kind, int group)
    {
        switch (kind) {
        case ManualKind::Bond: return manual_bond_specs[group].pairs.count;
        case ManualKind::Angle: return manual_angle_specs[group].triples.count;
        case ManualKind::Tau: return manual_tau_specs[group].quads.count;
        case ManualKind::Psi: return manual_psi_specs[group].quads.count;
        }
        return 0;
    }
    static int EntryCapacity(ManualKind kind, int group)
    {
        switch (kind) {
        case ManualKind::Bond: return manual_bond_specs[group].pairs.capacity();
        case ManualKind::Angle: return manual_angle_specs[group].triples.capacity();
        case ManualKind::Tau: return manual_tau_specs[group].quads.capacity();
        case ManualKind::Psi: return manual_psi_specs[group].quads.capacity();
        }
        return 0;
    }
};

const char* Name(ManualKind kind)
{
    // Indexed by the enumerator's value, so the order must be that of ManualKind. The words also
    // appear in the expected messages.
    const char* names[] = {"bond", "angle", "tau", "psi"};
    return names[static_cast<int>(kind)];
}

// One check: a stored entry (manual group or located coordinate) and the
// atoms the check receives.
struct RedundancyCase {
    ManualKind kind;
    Tuple stored;
    Tuple checked;
    bool match;
};

// The rows fix which orders count as the same coordinate. A bond reads both ways. An angle has its
// centre first, so {5, 6, 4} equals {5, 4, 6}, but not {6, 5, 4}. A tau may be read from its other
// end, but its middle atoms may not be swapped alone. A psi may swap its last two atoms; swapping
// the first two or reversing the whole tuple gives another coordinate.
const RedundancyCase kRedundancyCases[] = {
    {ManualKind::Bond, {3, 7}, {7, 3}, true},
    {ManualKind::Bond, {3, 7}, {3, 7}, true},
    {ManualKind::Bond, {3, 7}, {3, 8}, false},
    {ManualKind::Angle, {5, 6, 4}, {5, 6, 4}, true},
    {ManualKind::Angle, {5, 6, 4}, {5, 4, 6}, true},
    {ManualKind::Angle, {5, 6, 4}, {6, 5, 4}, false},   // another centre
    {ManualKind::Tau, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
    {ManualKind::Tau, {1, 2, 3, 4}, {4, 3, 2, 1}, true},
    {ManualKind::Tau, {1, 2, 3, 4}, {1, 3, 2, 4}, false},
    {ManualKind::Psi, {1, 2, 3, 4}, {1, 2, 4, 3}, true},
    {ManualKind::Psi, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
    {ManualKind::Psi, {1, 2, 3, 4}, {2, 1, 3, 4}, false},
    {ManualKind::Psi, {1, 2, 3, 4}, {4, 3, 2, 1}, false},
};

std::string AtomsText(const Tuple& a)
{
    std::string text = "Atoms ";
    // The test for the first atom comes before the one for the last. {7, 3} gives "Atoms 7 and 3",
    // and {5, 6, 4} gives "Atoms 5, 6 and 4".
    for (std::size_t i = 0; i < a.size(); ++i)
        text += (i == 0 ? "" : i + 1 == a.size() ? " and " : ", ") + std::to_string(a[i]);
    return text;
}

// The warning of a located coordinate that automatic entry `spec`
// of the case's kind takes.
std::vector<std::string> LocatedWarning(const RedundancyCase& c, int spec)
{
    // The article is part of the text because "angle" takes "an"; the order follows ManualKind, as
    // in Name.
    const char* located[] = {"a bond", "an angle", "a tau angle", "a psi angle"};
    return {"[Warning] " + AtomsText(c.checked) + " are already in " + located[static_cast<int>(c.kind)] +
            " generated by automatic " + Name(c.kind) + " " + std::to_string(spec) + " - may be redundant"};
}

// Inherits the clearing of the global tables from the fixture and adds the case as parameter.
class RedundancyChecks : public PickQueries, public ::testing::WithParamInterface<RedundancyCase> {};

std::string CaseName(const ::testing::TestParamInfo<RedundancyCase>& info)
{
    // Builds names such as bond_7_3_matches. GoogleTest wants them unique and made of letters,
    // digits and underscores, so two rows of one kind must not share both the checked atoms and
    // the outcome.
    std::string name = Name(info.param.kind);
    for (int a : info.param.checked)
        name += "_" + std::to_string(a);
    return name + (info.param.match ? "_matches" : "_differs");
}

// Case names in the test list, not byte dumps.
void PrintTo(const RedundancyCase& c, std::ostream* os)
{
    *os << CaseName(::testing::TestParamInfo<RedundancyCase>(c, 0));
}

} // namespace

TEST_P(RedundancyChecks, ManualEntryWarnsAsProbablyRedundant)
{
    const RedundancyCase& c = GetParam();
    // Group 2 holds the entry as its second one.
    ASSERT_NO_FATAL_FAILURE(AddGroup(c.kind, {Tuple(c.stored.size(), 99)}));
    // The filler tuples of 99 and 98 match no checked atoms. With one filler group and one filler
    // entry in front, the message must say specification 2 of group 2, so a search that stops
    // early or reports a 0-based index fails.
    ASSERT_NO_FATAL_FAILURE(AddGroup(c.kind, {Tuple(c.stored.size(), 98), c.stored}));
    // Created after the setup, so that it holds just the messages of the check itself.
    ReportRecorder rec;
    EXPECT_EQ(Check(c.kind, c.checked), 1);
    if (!c.match) {
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        return;
    }
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Warning] " + AtomsText(c.checked) +
                                                     " are already in specification 2 of manual " + Name(c.kind) +
                                                     " 2 - probably redundant"}));
}

TEST_P(RedundancyChecks, LocatedAutomaticCoordinateWarnsAsMaybeRedundant)
{
    const RedundancyCase& c = GetParam();
    // The fourth specification of the kind takes the atoms' types, and
    // located the coordinate.
    ASSERT_NO_FATAL_FAILURE(TypedAtoms(60));
    // Type 1 belongs to no atom here, as the types run from 101 to 160. The three fillers
    // therefore take nothing and push the real specification to number 4.
    for (int k = 0; k < 3; ++k)
        AddAutomatic(c.kind, Tuple(c.stored.size(), 1));
    AddAutomatic(c.kind, TypesOf(c.stored));
    // A coordinate of other atoms comes first, so the one that matters has index 1 in totco and
    // the search has to go past the first.
    ASSERT_NO_FATAL_FAILURE(AddLocated({50, 51, 52, 53}, 1));
    ASSERT_NO_FATAL_FAILURE(AddLocated(c.stored, 4));
    ReportRecorder rec;
    EXPECT_EQ(Check(c.kind, c.checked), 1);
    if (!c.match) {
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        return;
    }
    EXPECT_EQ(rec.Shown(), LocatedWarning(c, 4));

    // Coordinates located for the manual groups (after the automatic ones)
    // are not looked at.
    rec.Clear();
    // An end of 1 leaves just index 0, the coordinate of atoms 50 to 53, among the automatic ones.
    // The stored atoms at index 1 now lie behind the end, so even the matching cases stay silent.
    automatic_bond_end = automatic_angle_end = automatic_tau_end = automatic_psi_end = 1;
    EXPECT_EQ(Check(c.kind, c.checked), 1);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

// Every kind's table holds entries before the one that takes the atoms, so
// that its force-constant number (bonds, then angles, tau, psi in the vector)
// differs from its number in its own list: the warning names the entry as
// its editor lists it.
TEST_P(RedundancyChecks, LocatedWarningNamesTheEntryNotItsForceConstant)
{
    const RedundancyCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(TypedAtoms(60));
    for (ManualKind kind : {ManualKind::Bond, ManualKind::Angle, ManualKind::Tau, ManualKind::Psi}) {
        // The filler tuples need the width of the kind being filled, which need not be that of the
        // case under test.
        const std::size_t width = kind == ManualKind::Bond ? 2 : kind == ManualKind::Angle ? 3 : 4;
        for (int k = 0; k < 2; ++k)
            AddAutomatic(kind, Tuple(width, 1));
    }
    AddAutomatic(c.kind, TypesOf(c.stored));
    // At most nine specifications exist here, two for each of the four kinds plus one, so 99 names
    // none of them. The expected number 3 can only come from matching the atom types: two fillers,
    // then the real entry.
    ASSERT_NO_FATAL_FAILURE(AddLocated(c.stored, 99));
    ReportRecorder rec;
    EXPECT_EQ(Check(c.kind, c.checked), 1);
    if (!c.match) {
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        return;
    }
    EXPECT_EQ(rec.Shown(), LocatedWarning(c, 3));
}

// Thirteen rows with three tests each make 39 runs.
INSTANTIATE_TEST_SUITE_P(AllKinds, RedundancyChecks, ::testing::ValuesIn(kRedundancyCases), CaseName);

// The located coordinates are those of the last calculation; the
// specifications may have changed since. A coordinate counts only while a
// specification still takes its atoms, and the warning names it as the
// tables number it now.
TEST_F(PickQueries, LocatedWarningsFollowTheSpecificationsAsTheyStandNow)
{
    // Atom a has type 100 + a, so the pair of types 103 and 107 takes atoms 3 and 7.
    ASSERT_NO_FATAL_FAILURE(TypedAtoms(10));
    AddAutomatic(ManualKind::Bond, {101, 102});   // bond 1: atoms 1 and 2
    AddAutomatic(ManualKind::Bond, {103, 107});   // bond 2: atoms 3 and 7
    ASSERT_NO_FATAL_FAILURE(AddLocated({1, 2, 2}, 1));
    ASSERT_NO_FATAL_FAILURE(AddLocated({3, 7, 7}, 2));
    ReportRecorder rec;
    CheckManualBondRedundancy(7, 3);
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{
                               "[Warning] Atoms 7 and 3 are already in a bond generated by automatic bond 2 - may "
                               "be redundant"}));
    // Bond 1 deleted: the bond of atoms 3 and 7 is bond 1 now.
    bond_specs.RemoveAt(0);
    // Drops the first warning, so that the next comparison sees just the new one.
    rec.Clear();
    CheckManualBondRedundancy(7, 3);
    // The coordinate still carries force constant 2 from when it was located, yet the text must
    // say bond 1: the number comes from the current list and not from the stored one.
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{
                               "[Warning] Atoms 7 and 3 are already in a bond generated by automatic bond 1 - may "
                               "be redundant"}));
    // Deleted too: nothing makes atoms 3 and 7 a bond any more.
    bond_specs.RemoveAt(0);
    rec.Clear();
    CheckManualBondRedundancy(7, 3);
    CheckManualBondRedundancy(1, 2);
    // Both coordinates are still in totco and within the automatic range. With bond_specs empty,
    // neither pair may be reported.
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}


TEST_F(PickQueries, ManualMatchComesFirstAndTheBondMessageReadsAsPicked)
{
    ASSERT_NO_FATAL_FAILURE(AddGroup(ManualKind::Bond, {{3, 7}}));
    ASSERT_NO_FATAL_FAILURE(AddLocated({7, 3, 3}, 2));
    ReportRecorder rec;
    EXPECT_EQ(CheckManualBondRedundancy(7, 3), 1);
    // The group stores 3, 7 but the text says 7 and 3, the order in which the atoms were passed.
    // One message is expected even though totco holds the same two atoms.
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{
                               "[Warning] Atoms 7 and 3 are already in specification 1 of manual bond 1 - probably "
                               "redundant"}));
}

TEST_F(PickQueries, TheRememberedGroupIsClampedToEachKindsGroups)
{
    ASSERT_NO_FATAL_FAILURE(AddGroup(ManualKind::Bond, {{1, 2}}));
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(AddGroup(ManualKind::Bond, {{1, 2}}));
    ASSERT_EQ(manual_bond_spec_count, 5);
    // The number is shared by the kinds and is written back when clamped: 7 becomes 5 for the five
    // bond groups.
    manual_query_group = 7;
    EXPECT_EQ(ClampQueryGroup(ManualKind::Bond), 5);
    EXPECT_EQ(manual_query_group, 5);
    // The lower bound is 1 even when the kind has no group, so a clamped number may still name
    // none; StorePickedTuple has to refuse it. The clamp also overwrites the shared number, so the
    // 5 from the bonds is lost.
    EXPECT_EQ(ClampQueryGroup(ManualKind::Angle), 1);   // no angle group
    EXPECT_EQ(manual_query_group, 1);
    manual_query_group = -3;
    EXPECT_EQ(ClampQueryGroup(ManualKind::Bond), 1);
    manual_query_group = 3;
    EXPECT_EQ(ClampQueryGroup(ManualKind::Bond), 3);
}

TEST_F(PickQueries, QueryTextsListTheAtomsWithTheirLabels)
{
    GrowArray(genat, 8);
    genat.count = 8;
    for (int i = 0; i < 8; ++i)
        std::snprintf(genat[i].label, sizeof genat[i].label, "C%d", i + 1);
    // strncpy adds no terminator when the text is as long as the field, so a label must be read
    // with the field's size as its limit.
    std::strncpy(genat[7].label, "Na_1234", sizeof genat[7].label);   // the whole field
    const int bond[2] = {3, 8};
    PickQueryTexts t = QueryTexts(ManualKind::Bond, bond, 1.0968);
    EXPECT_EQ(t.title, "Add Atom Pair to Manual Bond Specification");
    EXPECT_EQ(t.key, "MANBONDQUERY");
    EXPECT_EQ(t.atom_line_count, 2);
    EXPECT_EQ(t.atom_lines[0], "You selected atom 3  -  C3");
    // A bond shows its value at the end of the second atom line; the other kinds have a value line
    // of their own.
    EXPECT_EQ(t.atom_lines[1], "and atom 8  -  Na_1234   -  distance:  1.0968");
    EXPECT_EQ(t.count_line, "0 manual bond groups already defined - add to number: ");
    EXPECT_EQ(t.add_choice, "Add to selected manual bond group");
    EXPECT_EQ(t.new_choice, "Make new manual bond group");

    // The order here is that of picking, with the centre in the middle. The texts keep it, while
    // StoredTuple rearranges it for the table.
    const int angle[3] = {6, 5, 4};
    t = QueryTexts(ManualKind::Angle, angle, 104.5);
    EXPECT_EQ(t.title, "Add Atom Triplet to Manual Angle Specification");
    EXPECT_EQ(t.key, "MANANGLEQUERY");
    EXPECT_EQ(t.atom_lines[1], "and atom 5  -  C5");
    EXPECT_EQ(t.atom_lines[2], "and atom 4  -  C4");
    EXPECT_EQ(t.value_line, "Angle value:  104.5 degrees");
    EXPECT_EQ(t.count_line, "0 manual angle groups already defined - add to number: ");

    const int quad[4] = {1, 2, 3, 4};
    t = QueryTexts(ManualKind::Tau, quad, -60.25);
    EXPECT_EQ(t.title, "Add Atom Quadruplet to Manual Tau Specification");
    EXPECT_EQ(t.key, "MANTAUQUERY");
    EXPECT_EQ(t.atom_lines[3], "and atom 4  -  C4");
    EXPECT_EQ(t.value_line, "Tau angle value:  -60.25 degrees");
    EXPECT_EQ(t.add_choice, "Add to selected manual tau group");
    t = QueryTexts(ManualKind::Psi, quad, 12.5);
    EXPECT_EQ(t.title, "Add Atom Quadruplet to Manual Psi Specification");
    EXPECT_EQ(t.key, "MANPSIQUERY");
    EXPECT_EQ(t.value_line, "Psi angle value:  12.5 degrees");
    EXPECT_EQ(t.new_choice, "Make new manual psi group");
}

TEST_F(PickQueries, TheAngleIsStoredCentreFirst)
{
    const int listed[3] = {6, 5, 4};   // shown atom, previous pick (centre), the one before
    int tuple[4] = {0, 0, 0, 0};
    // The first two atoms change places: 6, 5, 4 becomes 5, 6, 4 with centre 5 in front. That is
    // the order the angle rows of the redundancy cases use.
    StoredTuple(ManualKind::Angle, listed, tuple);
    EXPECT_EQ(Tuple(tuple, tuple + 3), (Tuple{5, 6, 4}));
    const int quad[4] = {1, 2, 3, 4};
    // A psi keeps its order, so the same four numbers come back.
    StoredTuple(ManualKind::Psi, quad, tuple);
    EXPECT_EQ(Tuple(tuple, tuple + 4), (Tuple{1, 2, 3, 4}));
}

TEST_F(PickQueries, NewGroupsHoldThePickedTupleAndTheEditorsDefaults)
{
    const int pair[2] = {3, 7};
    // The flag asks for a new group, so the number 0, which names no group, does not matter.
    ASSERT_TRUE(StorePickedTuple(ManualKind::Bond, true, 0, pair));
    ASSERT_EQ(manual_bond_spec_count, 1);
    // This reference is read only before the second bond group is added further down, as adding
    // one may grow the table.
    const ManualBondSpec& b = manual_bond_specs[0];
    EXPECT_EQ(b.force, 1.0);
    EXPECT_EQ(b.polarizability, 1.0);
    EXPECT_EQ(b.lsq_fixed, 0);
    EXPECT_EQ(b.hidden, 0);
    EXPECT_EQ(b.distance_mode, 0);
    EXPECT_EQ(b.distance_exponent, 9);
    EXPECT_EQ(b.distance_d0, 1.5);
    EXPECT_EQ(b.pairs.count, 1);
    // One entry already gets a block for six, so the first growth comes with the seventh entry.
    EXPECT_EQ(b.pairs.capacity(), 6);
    EXPECT_EQ(Entry(ManualKind::Bond, 0, 0), (Tuple{3, 7}));

    const int triple[3] = {5, 6, 4};
    ASSERT_TRUE(StorePickedTuple(ManualKind::Angle, true, 0, triple));
    EXPECT_EQ(manual_angle_specs[0].force, 1.0);
    EXPECT_EQ(manual_angle_specs[0].angle_type, 0);
    EXPECT_EQ(manual_angle_specs[0].triples.capacity(), 6);
    EXPECT_EQ(Entry(ManualKind::Angle, 0, 0), (Tuple{5, 6, 4}));
    const int quad[4] = {1, 2, 3, 4};
    ASSERT_TRUE(StorePickedTuple(ManualKind::Tau, true, 0, quad));
    ASSERT_TRUE(StorePickedTuple(ManualKind::Psi, true, 0, quad));
    EXPECT_EQ(manual_tau_specs[0].force, 1.0);
    EXPECT_EQ(manual_psi_specs[0].force, 1.0);
    EXPECT_EQ(manual_psi_specs[0].one_only, 0);
    EXPECT_EQ(Entry(ManualKind::Psi, 0, 0), (Tuple{1, 2, 3, 4}));

    // A second new group comes last.
    const int other[2] = {1, 2};
    // Both groups are checked afterwards: the new one must stand at index 1 and the first must
    // keep its pair.
    ASSERT_TRUE(StorePickedTuple(ManualKind::Bond, true, 1, other));
    ASSERT_EQ(manual_bond_spec_count, 2);
    EXPECT_EQ(Entry(ManualKind::Bond, 1, 0), (Tuple{1, 2}));
    EXPECT_EQ(Entry(ManualKind::Bond, 0, 0), (Tuple{3, 7}));
}

TEST_F(PickQueries, AddingToAFullGroupGrowsItByWholeEntries)
{
    for (ManualKind kind : {ManualKind::Bond, ManualKind::Angle, ManualKind::Tau, ManualKind::Psi}) {
        SCOPED_TRACE(Name(kind));
        std::vector<Tuple> six;
        // Six entries fill the first block exactly. Entry i repeats the number i, so a shifted or
        // lost entry can be recognised after the growth.
        for (int i = 1; i <= 6; ++i)
            six.push_back(Tuple(kind == ManualKind::Bond ? 2 : kind == ManualKind::Angle ? 3 : 4, i));
        // Four zeros serve every kind, since a narrower kind stores just the first two or three.
        ASSERT_NO_FATAL_FAILURE(AddGroup(kind, {{0, 0, 0, 0}}));   // group 1
        ASSERT_NO_FATAL_FAILURE(AddGroup(kind, six));               // group 2
        ASSERT_EQ(EntryCount(kind, 1), 6);
        ASSERT_EQ(EntryCapacity(kind, 1), 6);
        const int seventh[4] = {21, 22, 23, 24};
        ASSERT_TRUE(StorePickedTuple(kind, false, 2, seventh));
        EXPECT_EQ(EntryCount(kind, 1), 7);
        // The block grows from 6 to 12 whole entries, not by single atom numbers, whatever the
        // tuple's width.
        EXPECT_EQ(EntryCapacity(kind, 1), 12);
        const Tuple last = Entry(kind, 1, 6);
        // Entry returns the kind's own width, so a bond is compared with 21, 22 and a psi with 21
        // to 24.
        EXPECT_EQ(last, Tuple(seventh, seventh + last.size()));
        EXPECT_EQ(Entry(kind, 1, 5), six[5]);
        EXPECT_EQ(EntryCount(kind, 0), 1);   // the other group untouched
    }
}

TEST_F(PickQueries, GroupNumbersThatNameNoGroupWriteNothing)
{
    const int pair[2] = {3, 7};
    {
        ReportRecorder rec;
        EXPECT_FALSE(StorePickedTuple(ManualKind::Bond, false, 1, pair));   // no group at all
        EXPECT_EQ(manual_bond_spec_count, 0);
        // Without a group there is no range to offer, so the text differs from the one used below
        // when groups exist.
        EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Warning] There is no manual bond group yet - choose "
                                                         "\"Make new manual bond group\""}));
    }
    ASSERT_NO_FATAL_FAILURE(AddGroup(ManualKind::Bond, {{1, 2}}));
    ASSERT_NO_FATAL_FAILURE(AddGroup(ManualKind::Bond, {{1, 2}}));
    // With two groups, 3 is the first number past the end and 0 the last one before the start; -1
    // and 999 lie further out.
    for (int number : {0, -1, 3, 999}) {
        ReportRecorder rec;
        EXPECT_FALSE(StorePickedTuple(ManualKind::Bond, false, number, pair)) << number;
        EXPECT_EQ(rec.Shown(), (std::vector<std::string>{FormatString(
                                   "[Warning] There is no manual bond group %d - choose a group from 1 to 2", number)}));
    }
    // Checked after all four refusals: no group was added and neither group gained an entry.
    EXPECT_EQ(manual_bond_spec_count, 2);
    EXPECT_EQ(manual_bond_specs[0].pairs.count, 1);
    EXPECT_EQ(manual_bond_specs[1].pairs.count, 1);
}

TEST_F(PickQueries, FailedAllocationsLeaveTheGroupsAsTheyWere)
{
    const int pair[2] = {3, 7};
    {
        // The table itself cannot grow.
        ReportRecorder rec;
        // Makes the next growth fail, and just that one: the group added below succeeds without
        // disarming it. The table is empty here, so a new group has to grow it.
        InjectGrowArrayFailure(0);
        EXPECT_FALSE(StorePickedTuple(ManualKind::Bond, true, 0, pair));
        EXPECT_EQ(manual_bond_spec_count, 0);
        EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Error] New allocation for input bonds failed"}));
    }
    std::vector<Tuple> six(6, Tuple{1, 2});
    ASSERT_NO_FATAL_FAILURE(AddGroup(ManualKind::Bond, six));
    // The words of the error messages in the order of ManualKind, which indexes them below.
    const char* texts[] = {"bond specs", "angle specs", "manual tau specs", "manual psi specs"};
    for (ManualKind kind : {ManualKind::Bond, ManualKind::Angle, ManualKind::Tau, ManualKind::Psi}) {
        SCOPED_TRACE(Name(kind));
        // The bonds already have their full group from above; the other kinds get theirs here.
        if (kind != ManualKind::Bond) {
            std::vector<Tuple> full(6, Tuple(kind == ManualKind::Angle ? 3 : 4, 1));
            ASSERT_NO_FATAL_FAILURE(AddGroup(kind, full));
        }
        ReportRecorder rec;
        // Armed after the group is filled, or the setup itself would use up the failure. The group
        // has 6 of 6 entries, so one more needs a new block.
        InjectGrowArrayFailure(0);
        const int quad[4] = {5, 6, 7, 8};
        EXPECT_FALSE(StorePickedTuple(kind, false, 1, quad));
        // The old block must survive a failed growth: count and capacity both stay at 6.
        EXPECT_EQ(EntryCount(kind, 0), 6);
        EXPECT_EQ(EntryCapacity(kind, 0), 6);
        EXPECT_EQ(rec.Shown(), (std::vector<std::string>{std::string("[Error] New allocation for ") +
                                                         texts[static_cast<int>(kind)] + " failed"}));
    }
}
