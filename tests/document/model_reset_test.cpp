// The reset of the model before a load: what goes and what stays.
#include "document/model_reset.h"

#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/observed_spectra.h"
#include "model/tables.h"
#include "support/model_fixture.h"
#include "support/saved_globals.h"
#include "support/saved_settings.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <cstring>

namespace {

// The symmetry and version a test sets go back after it.
class ClearModelForLoadTest : public ModelTest {
protected:
    // The base fixture is set up first, and the symmetry and file version are kept before any test
    // body changes them.
    void SetUp() override
    {
        ModelTest::SetUp();
        KeepSymmetry(saved_);
        saved_.Keep(data_file_version);
    }
    SavedGlobals saved_;
};

// Gives every kind of data the test later looks for at least one entry. The function returns
// nothing because the ASSERT macros need a void function; a failed one ends this function, not the
// test that called it.
void FillWholeModel()
{
    AppendType(6, 12.0);
    AppendType(8, 16.0);
    AppendAtom(MakeAtom("C1", 6, 0.1, 0.2, 0.3));
    AppendAtom(MakeAtom("O1", 8, 0.4, 0.5, 0.6));

    // Species count from 1 here, so slot 0 stays unused. The frequencies are 1001, 1002 and 1003
    // for species 1 to 3.
    for (int s = 1; s <= 3; ++s) {
        SpeciesRecord& species = species_table[s];
        species.mode_count = 4;
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            // The list must grow before its element 0 is written.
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

    // Arrays nest: the outer one is grown first, then the pairs inside its element 0, and each has
    // a count of its own that growing does not stand in for.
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
    // Built last, from the specifications above. One bond pair, one interaction entry, one manual
    // interaction and one ub bond are in place by now, and four constants are expected.
    BuildForceConstantVector();
    ASSERT_EQ(fcon_count, 4);
}

TEST_F(ClearModelForLoadTest, EmptiesObservedDataSpecificationsAndVectorButKeepsTypesSettingsAndSymmetry)
{
    FillWholeModel();
    // These settings get values other than zero so that a clear reaching too far would show.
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
    // Runs over slot 0 and the species never filled as well, up to and including kMaxSpecies.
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
    // The name goes back to a fixed text, not to an empty string.
    EXPECT_EQ(observed_file_names[0][2][1], "No data");

    const int counts[] = {bond_spec_count, manual_bond_spec_count, angle_spec_count, manual_angle_spec_count,
                          tau_spec_count, manual_tau_spec_count, psi_spec_count, manual_psi_spec_count,
                          ub_polyhedron_count, ub_bond_count, interaction_spec_count,
                          manual_interaction_spec_count};
    for (int c : counts) EXPECT_EQ(c, 0);
    // A count of zero could hide storage still held; a capacity of zero shows that the arrays were
    // released too.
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

    // Reached only if the ASSERT on the atom types passes.
    jsymop = 0;
    space_group_number = 0;
    symop_text_count = 0;
}

// The second call meets arrays of capacity zero and empty vectors, and has to accept them as it
// does full ones.
TEST_F(ClearModelForLoadTest, ASecondClearIsHarmless)
{
    FillWholeModel();
    ClearModelForLoad();
    ClearModelForLoad();
    EXPECT_EQ(input_atom_count, 0);
    EXPECT_EQ(fcon_count, 0);
}

}  // namespace
