// The derived values reach the specifications of every group of the
// force-constant numbering (valence, Urey-Bradley f, f' and kappa, automatic
// and manual interactions), in the order of the numbering and at half the
// fitted coefficient for the interactions; the listing names each group.
#include "engine/internal_constant_fit.h"

#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/result_files.h"
#include "run/results.h"
#include "support/recorder.h"
#include "support/table_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class DerivedValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeForceConstantSpecs();
        listing_file = std::tmpfile();
        saved_model_ = ub_fprime_model;
    }
    void TearDown() override
    {
        std::fclose(listing_file);
        listing_file = nullptr;
        FreeForceConstantSpecs();
        ub_fprime_model = saved_model_;
        ub_bond_fcon_count = ub_kappa_count = fcon_count = 0;
        cartesian_force_matrix.clear();
        cartesian_coordinate_count = 0;
        conversion_design_matrix.clear();
        cartesian_force_mode = 0;
    }
    std::string Listing()
    {
        std::string text;
        std::rewind(listing_file);
        for (int c; (c = std::fgetc(listing_file)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    int saved_model_ = 0;
};

TEST_F(DerivedValues, EveryGroupTakesItsValues)
{
    // One bond, two U-B bonds with f and f' (model 1), a kappa on the second
    // polyhedron (the first, of coordination 3, carries none), one
    // automatic and one manual interaction: columns 1 to 8.
    NewRecord(bond_specs).force = 1.0;
    NewRecord(ub_bonds);
    NewRecord(ub_bonds);
    NewRecord(ub_polyhedra).coordination_number = 3;
    NewRecord(ub_polyhedra).coordination_number = 4;
    NewRecord(interaction_specs);
    NewRecord(manual_interaction_specs);
    ub_fprime_model = 1;
    ub_bond_fcon_count = 2;
    ub_kappa_count = 1;
    ub_polyhedra[0].kappa_polyhedron = 2;   // kappa 1 belongs to polyhedron 2
    fcon_count = 8;
    const std::vector<double> truth = {8.4, 4.1, 3.2, -0.41, -0.32, 0.07, -0.2, 0.3};

    // Each column on two elements of its own, with weights 1 and 2; the
    // elements are exactly the truth's.
    cartesian_coordinate_count = 6;
    cartesian_force_matrix.assign(22, 0.0);
    for (std::size_t k = 0; k < truth.size(); ++k)
        for (std::size_t w = 1; w <= 2; ++w) {
            const std::size_t position = 2 * k + w - 1;
            conversion_design_matrix.push_back(ConversionTerm{position, static_cast<int>(k + 1), double(w)});
            cartesian_force_matrix[position] = double(w) * truth[k];
        }

    ReportRecorder recorder;
    recorder.Answer(wxYES);
    ListDerivedInternalConstants();
    EXPECT_EQ(cartesian_force_mode, kDerivedValuesCopied);
    EXPECT_NEAR(bond_specs[0].force, 8.4, 1e-12);
    EXPECT_NEAR(ub_bonds[0].f, 4.1, 1e-12);
    EXPECT_NEAR(ub_bonds[1].f, 3.2, 1e-12);
    EXPECT_NEAR(ub_bonds[0].fprime, -0.41, 1e-12);
    EXPECT_NEAR(ub_bonds[1].fprime, -0.32, 1e-12);
    EXPECT_EQ(ub_polyhedra[0].kappa, 0.0);
    EXPECT_NEAR(ub_polyhedra[1].kappa, 0.07, 1e-12);
    // The matrix carries an interaction as 2 f.
    EXPECT_NEAR(interaction_specs[0].force, -0.1, 1e-12);
    EXPECT_NEAR(manual_interaction_specs[0].force, 0.15, 1e-12);

    EXPECT_NE(Listing().find("Bonds (Automatic):          8.40000 \n"
                             "Urey-Bradley f:             4.10000    3.20000 \n"
                             "Urey-Bradley f':           -0.41000   -0.32000 \n"
                             "Urey-Bradley kappa:         0.07000 \n"
                             "Interactions (Automatic):  -0.10000 \n"
                             "Interactions (Manual)   :   0.15000 \n"),
              std::string::npos)
        << Listing();
}

}  // namespace
