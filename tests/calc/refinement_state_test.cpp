// The values a refinement goes back to, for every kind of force constant and
// any number of them, and the scope of a refinement: its indices, and the
// model it leaves behind.
#include "calc/refinement_state.h"

#include "engine/species_blocks.h"
#include "model/tables.h"
#include "run/result_files.h"
#include "support/table_records.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class RefinementStateTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        FreeForceConstantSpecs();
        ub_fprime_model = 0;
        print_results = 1;
        refined_fcon_count = 0;
    }
    // n bonds, a U-B bond with f' (model 1) in a CN-4 polyhedron, and one
    // interaction of each kind; every constant k gets the value k.
    static void Model(int bonds)
    {
        ub_fprime_model = 1;
        for (int k = 0; k < bonds; ++k) {
            BondSpec& b = AppendRecord(bond_specs);
            SetTuples(b.pairs, {AtomPair{1, 1}});
            b.lsq_fixed = k % 3 == 1 ? 1 : 0;
        }
        AppendRecord(ub_bonds);
        AppendRecord(ub_polyhedra).coordination_number = 4;
        AppendRecord(interaction_specs);
        AppendRecord(manual_interaction_specs).lsq_fixed = 2;
        BuildForceConstantVector();
        for (int k = 1; k <= fcon_count; ++k) SetForceConstantValue(k, k);
    }
};

TEST_F(RefinementStateTest, EveryValueComesBackBeyondAThousandConstants)
{
    Model(1200);
    ASSERT_EQ(fcon_count, 1200 + 3 + 2);
    SaveForceConstantValues();
    for (int k = 1; k <= fcon_count; ++k) SetForceConstantValue(k, -1.0);
    TempDir dir;
    const std::string path = dir.File("revert.qnd");
    listing_file = std::fopen(path.c_str(), "w");
    RevertToLastCycle();
    std::fclose(listing_file);
    listing_file = nullptr;
    EXPECT_EQ(ReadWholeFile(path), "\n Revert to Values from Last Cycle\n");
    for (int k = 1; k <= fcon_count; ++k) EXPECT_EQ(ForceConstantValue(k), k) << k;
    EXPECT_EQ(interaction_specs[0].force, fcon_count - 1);
    EXPECT_EQ(ub_polyhedra[0].kappa, 1203);

    // Without print_results the values come back silently.
    print_results = 0;
    SetForceConstantValue(5, 0.0);
    listing_file = std::fopen(path.c_str(), "w");
    RevertToLastCycle();
    std::fclose(listing_file);
    listing_file = nullptr;
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(ForceConstantValue(5), 5.0);
}

TEST_F(RefinementStateTest, TheScopeHandsOutIndicesAndPutsTheModelBack)
{
    Model(5);   // bonds 1..5 (2 and 5 fixed), f 6, f' 7, kappa 8, interactions 9, 10 (10 fixed)
    const ForceSpecSnapshot before = ForceSpecSnapshot::Take();
    {
        RefinementScope scope;
        const int expected[] = {0, 1, 0, 2, 3, 0, 4, 5, 6, 7, 0};
        for (int k = 1; k <= fcon_count; ++k) EXPECT_EQ(fcon_descriptors[k].refine, expected[k]) << k;
        EXPECT_EQ(refined_fcon_count, 7);
        // A cycle moves everything, in the vector and in the records.
        for (int k = 1; k <= fcon_count; ++k) SetForceConstantValue(k, 100.0 + k);
    }
    for (int k = 1; k <= fcon_count; ++k) {
        EXPECT_EQ(fcon_descriptors[k].refine, k == 2 || k == 5 || k == 10 ? (k == 10 ? 2 : 1) : 0) << k;
        EXPECT_EQ(ForceConstantValue(k), k) << k;
        if (k <= valence_fcon_count) {
            EXPECT_EQ(fcon_vector[k].value, k) << k;
        }
    }
    EXPECT_EQ(fcon_vector[6].second, 7.0);   // f' of model 1 beside its f
    EXPECT_EQ(ub_polyhedra[0].kappa, before.ub_polyhedra[0].kappa);
    EXPECT_EQ(interaction_specs[0].force, before.interaction_specs[0].force);

    {
        RefinementScope scope;
        for (int k = 1; k <= fcon_count; ++k) SetForceConstantValue(k, 100.0 + k);
        scope.Keep();
    }
    for (int k = 1; k <= fcon_count; ++k) EXPECT_EQ(ForceConstantValue(k), 100.0 + k) << k;
    EXPECT_EQ(fcon_descriptors[2].refine, 1);
    EXPECT_EQ(fcon_descriptors[1].refine, 0);
}

}  // namespace
