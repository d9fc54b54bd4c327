#include "model_fixture.h"

#include "symmetry/state.h"

#include <cstring>

namespace {

using ClearModelForLoadTest = ModelTest;
using PurgeUnusedAtomTypesTest = ModelTest;

void FillWholeModel()
{
    AppendType(6, 12.0);
    AppendType(8, 16.0);
    AppendAtom(MakeAtom("C1", 6, 0.1, 0.2, 0.3));
    AppendAtom(MakeAtom("O1", 8, 0.4, 0.5, 0.6));

    for (int s = 1; s <= 3; ++s) {
        SpeciesRecord& species = species_table[s];
        species.mode_count = 4;
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            ASSERT_TRUE(GrowObservedList(species, c, 50));
            species.fobs[c][0].observed = 1000.0 + s;
            species.fobs_count[c] = 1;
        }
    }
    observed_frequency_count = 9;
    ASSERT_TRUE(AllocObservedSpectrum(0, 2, 1, 600, true));
    observed_ordinate_counts[0][2][1] = 3;
    observed_abscissa_counts[0][2] = 3;
    observed_file_names[0][2][1] = "nrvs.dat";

    ASSERT_TRUE(GrowArray(bond_specs, 0));
    ASSERT_TRUE(GrowArray(bond_specs[0].pairs, 6));
    bond_specs[0].pairs[0] = {6, 8};
    bond_specs[0].pairs.count = 1;
    bond_spec_count = 1;
    ASSERT_TRUE(GrowArray(interaction_specs, 10));
    ASSERT_TRUE(GrowArray(interaction_specs[0].entries, 6));
    interaction_specs[0].entries.count = 1;
    interaction_spec_count = 1;
    ASSERT_TRUE(GrowArray(manual_interaction_specs, 0));
    manual_interaction_spec_count = 1;
    ASSERT_TRUE(GrowArray(ub_bonds, 10));
    ub_bond_count = 1;
    BuildForceConstantVector();
    ASSERT_EQ(fcon_count, 4);
}

TEST_F(ClearModelForLoadTest, EmptiesObservedDataSpecificationsAndVectorButKeepsTypesSettingsAndSymmetry)
{
    FillWholeModel();
    jsymop = 1;
    space_group_number = 14;
    std::strcpy(symop_text[0].text, "X,Y,Z");
    symop_text_count = 1;
    ub_fprime_model = 1;
    angle_force_units = 1;

    ClearModelForLoad();

    EXPECT_EQ(input_atom_count, 0);
    EXPECT_EQ(input_atoms.capacity(), 0);
    EXPECT_EQ(observed_frequency_count, 0);
    for (int s = 0; s <= kMaxSpecies; ++s) {
        EXPECT_EQ(species_table[s].mode_count, 0);
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            EXPECT_EQ(species_table[s].fobs_count[c], 0);
            EXPECT_EQ(species_table[s].fobs_capacity[c], 0);
            EXPECT_EQ(species_table[s].fobs[c].capacity(), 0u);
        }
    }
    EXPECT_EQ(observed_ordinate_counts[0][2][1], 0);
    EXPECT_EQ(observed_spectrum_capacities[0][2][1], 0);
    EXPECT_EQ(observed_abscissa_capacities[0][2], 0);
    EXPECT_TRUE(observed_ordinates[0][2][1].empty());
    EXPECT_EQ(observed_file_names[0][2][1], "No data");

    const int counts[] = {bond_spec_count, manual_bond_spec_count, angle_spec_count, manual_angle_spec_count,
                          tau_spec_count, manual_tau_spec_count, psi_spec_count, manual_psi_spec_count,
                          ub_polyhedron_count, ub_bond_count, interaction_spec_count,
                          manual_interaction_spec_count};
    for (int c : counts) EXPECT_EQ(c, 0);
    const int capacities[] = {bond_specs.capacity(), manual_bond_specs.capacity(), angle_specs.capacity(),
                              manual_angle_specs.capacity(), tau_specs.capacity(), manual_tau_specs.capacity(),
                              psi_specs.capacity(), manual_psi_specs.capacity(), ub_polyhedra.capacity(),
                              ub_bonds.capacity(), interaction_specs.capacity(),
                              manual_interaction_specs.capacity()};
    for (int c : capacities) EXPECT_EQ(c, 0);
    EXPECT_EQ(valence_fcon_count, 0);
    EXPECT_EQ(fcon_count, 0);
    EXPECT_EQ(fcon_vector_capacity, 0);
    EXPECT_EQ(fcon_descriptor_capacity, 0);
    EXPECT_TRUE(fcon_vector.empty());
    EXPECT_TRUE(fcon_descriptors.empty());

    // Not touched: the reader overwrites them.
    ASSERT_EQ(atom_type_count, 2);
    EXPECT_EQ(atom_types[1].type_number, 8);
    EXPECT_EQ(jsymop, 1);
    EXPECT_EQ(space_group_number, 14);
    EXPECT_EQ(symop_text_count, 1);
    EXPECT_STREQ(symop_text[0].text, "X,Y,Z");
    EXPECT_EQ(ub_fprime_model, 1);
    EXPECT_EQ(angle_force_units, 1);
    EXPECT_TRUE(recorder.entries.empty());

    jsymop = 0;
    space_group_number = 0;
    symop_text_count = 0;
}

TEST_F(ClearModelForLoadTest, ASecondClearIsHarmless)
{
    FillWholeModel();
    ClearModelForLoad();
    ClearModelForLoad();
    EXPECT_EQ(input_atom_count, 0);
    EXPECT_EQ(fcon_count, 0);
}

TEST_F(PurgeUnusedAtomTypesTest, RemovesAdjacentUnusedTypesAndAtomsStillFindTheirTypes)
{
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
