/*
 * Runs the operations on the shared model tables: purging atom types that no atom uses, matching a
 * type against a specification, and restoring the force specifications from a snapshot. The purge
 * tests fill the type and atom tables, queue an answer where a question is expected, and then
 * check both the recorded question and the remaining types. Since the question comes up inside
 * PurgeUnusedAtomTypes, its answer must be queued before the call.
 */
#include "support/model_fixture.h"

#include <cstring>

namespace {

using PurgeUnusedAtomTypesTest = ModelTest;

TEST_F(PurgeUnusedAtomTypesTest, RemovesAdjacentUnusedTypesAndAtomsStillFindTheirTypes)
{
    // Types 6 and 7 are unused neighbours, which a removal loop that steps on after closing the
    // gap would get wrong by skipping 7. Type 26 is a single gap, and 108 moves from sixth place
    // to third.
    for (int t : {1, 6, 7, 8, 26, 108}) AppendType(t, t * 1.5);
    AppendAtom(MakeAtom("H1", 1, 0, 0, 0));
    AppendAtom(MakeAtom("O1", 8, 0, 0, 0));
    AppendAtom(MakeAtom("O2", 108, 0, 0, 0));
    AppendAtom(MakeAtom("H2", 1, 0, 0, 0));

    recorder.Answer(wxOK);
    PurgeUnusedAtomTypes();

    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text,
              "Not all atom types in the list are used - do you want to delete the unused ones?");
    EXPECT_EQ(recorder.entries[0].caption, "");
    EXPECT_EQ(recorder.entries[0].style, wxOK | wxCANCEL);
    ASSERT_EQ(atom_type_count, 3);
    const int kept[] = {1, 8, 108};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(atom_types[i].type_number, kept[i]);
        EXPECT_EQ(atom_types[i].in_use, 1);
        EXPECT_DOUBLE_EQ(atom_types[i].mass, kept[i] * 1.5);
    }
    for (const InputAtom& atom : input_atoms) {
        // FindAtomType gives a position counted from 1, so a result above 0 means found and the
        // array index is one less.
        const int position = FindAtomType(atom.type);
        ASSERT_GT(position, 0) << atom.label;
        EXPECT_EQ(atom_types[position - 1].type_number, atom.type);
    }
}

TEST_F(PurgeUnusedAtomTypesTest, CancelKeepsEveryTypeButMarksUse)
{
    for (int t : {6, 7, 8}) AppendType(t, 1.0);
    AppendAtom(MakeAtom("C1", 6, 0, 0, 0));
    recorder.Answer(wxCANCEL);
    PurgeUnusedAtomTypes();
    ASSERT_EQ(atom_type_count, 3);
    // The in_use marks are brought up to date even though the answer was to cancel; only the
    // removal depends on wxOK.
    EXPECT_EQ(atom_types[0].in_use, 1);
    EXPECT_EQ(atom_types[1].in_use, 0);
    EXPECT_EQ(atom_types[2].in_use, 0);
}

TEST_F(PurgeUnusedAtomTypesTest, AllUsedOrNoTypesAskNothing)
{
    PurgeUnusedAtomTypes();   // no types
    AppendType(6, 12.0);
    AppendAtom(MakeAtom("C1", 6, 0, 0, 0));
    PurgeUnusedAtomTypes();
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_EQ(atom_type_count, 1);
}

TEST_F(PurgeUnusedAtomTypesTest, TypesWithoutAtomsAreAllRemovedOnOk)
{
    for (int t : {1, 2, 3}) AppendType(t, 1.0);
    recorder.Answer(wxOK);
    PurgeUnusedAtomTypes();
    EXPECT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(atom_type_count, 0);
}

TEST(AtomTypeMatches, NegativeSpecificationTypeMatchesModulo100)
{
    struct Case {
        int type, spec;
        bool match;
    };
    // A negative specification compares the remainder after division by 100: 108 and 208 both
    // leave 8 and match -8, while 18 does not. Since -0 is plain integer 0, it is compared exactly
    // and 100 fails.
    const Case cases[] = {
        {8, 8, true},     {8, 9, false},   {108, 8, false}, {108, -8, true},
        {208, -8, true},  {8, -8, true},   {18, -8, false}, {100, -0, false},
        {200, 0, false},  {0, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(AtomTypeMatches(c.type, c.spec), c.match) << c.type << " " << c.spec;
}

TEST_F(ModelTest, SnapshotRestoresEveryTableAfterAnEditorCancels)
{
    ASSERT_TRUE(GrowArray(angle_specs, 0));
    ASSERT_TRUE(GrowArray(angle_specs[0].triples, 6));
    angle_specs[0].triples[0] = {6, 1, 1};
    angle_specs[0].triples.count = 1;
    angle_specs[0].force = 0.5;
    angle_spec_count = 1;
    ub_fprime_model = 2;

    const ForceSpecSnapshot saved = ForceSpecSnapshot::Take();
    angle_specs[0].triples[0] = {7, 7, 7};
    angle_specs[0].force = 9.0;
    // This table was empty when the snapshot was taken, so restoring must bring back capacity 0 as
    // well as count 0.
    ASSERT_TRUE(GrowArray(tau_specs, 0));
    tau_spec_count = 1;
    ub_fprime_model = 0;

    saved.Restore();
    EXPECT_EQ(angle_spec_count, 1);
    EXPECT_EQ(angle_specs[0].triples[0][0], 6);
    EXPECT_EQ(angle_specs[0].force, 0.5);
    EXPECT_EQ(tau_spec_count, 0);
    EXPECT_EQ(tau_specs.capacity(), 0);
    EXPECT_EQ(ub_fprime_model, 2);
}

}  // namespace
