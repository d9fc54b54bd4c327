// New starts from a clean model: every setting that New resets is given a
// value of the previous model first, and must come back to its starting
// value, so that nothing of the old model (a supercell force file thought
// up to date, a rotation, a PED selection, observed wavenumbers) survives.
#include "app/document_commands.h"
#include "app/editor_commands.h"
#include "base/app_globals.h"
#include "import/siesta_settings.h"
#include "model/force_constant_vector.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/run_settings.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Gives the globals values that differ from the expected ones, calls ResetModelForNew once and
// compares. A setting newly added to the reset needs a line in both halves, with an old value
// unlike its starting value, or a missed reset would go unnoticed.
TEST(NewDataSet, EverySettingOfTheOldModelIsReset)
{
    InitConstants();
    // The previous model.
    fcon_count = 12;
    valence_fcon_count = 9;
    cell_a = 5;
    cell_b = 6;
    cell_c = 7;
    // Angles are in radians: 1.2 is clearly off the right angle, about 1.5708, that the reset must
    // restore.
    cell_alpha = cell_beta = cell_gamma = 1.2;
    no_translation_a = no_translation_b = no_translation_c = 0;
    model_title = "old";
    for (double& angle : pre_rotation_angles)
        angle = 30;
    for (int& count : ped_curve_fcon_counts)
        count = 3;
    show_ped_curves = 1;
    // Starts at 0 because its reset value is 1; the same holds for the no-translation flags,
    // siesta_read_force_matrix and acentric_group.
    ped_fcons_changed = 0;
    siesta_fixed_orientation = 1;
    supercell_export_mode = 1;
    // Adds up to 9, against the 3 expected after the reset.
    supercell_added_a = supercell_added_b = supercell_added_c = 3;
    supercell_force_file_valid = 1;
    siesta_no_translation[0] = siesta_no_translation[1] = siesta_no_translation[2] = 0;
    siesta_read_force_matrix = 0;
    cartesian_force_mode = 2;
    cartesian_force_file = "x.car";
    std::strcpy(space_group_hm, "C_1_2/c_1");
    std::strcpy(point_group_hm, "2/m");
    std::strcpy(point_group_schoenflies, "C2h");
    lattice_centring = 5;
    std::strcpy(lattice_letter, "C");
    acentric_group = 0;
    symop_text_count = 4;
    std::strcpy(symop_text[0].text, "X,-Y,Z+1/2;");
    symops_parsed = 1;
    point_group_number = 5;
    jsymop = 3;
    species_count = 4;
    calc_type = 2;
    // Fills the whole table, past the species_count of 4 set above, so that records beyond the
    // count are tested too.
    for (SpeciesRecord& species : species_table) {
        species.mode_count = 3;
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            // Size and capacity are 2 but the count is 1, so the vector and its two counters each
            // hold something to clear.
            species.fobs[c].resize(2);
            species.fobs_capacity[c] = 2;
            species.fobs_count[c] = 1;
        }
    }

    ResetModelForNew();

    EXPECT_EQ(fcon_count, 0);
    EXPECT_EQ(valence_fcon_count, 0);
    EXPECT_EQ(cell_a, 1.0);
    EXPECT_EQ(cell_b, 1.0);
    EXPECT_EQ(cell_c, 1.0);
    // acos(0) is pi / 2, computed here rather than taken from the program's own constants.
    const double right_angle = std::acos(0.0);
    EXPECT_NEAR(cell_alpha, right_angle, 1e-9);
    EXPECT_NEAR(cell_beta, right_angle, 1e-9);
    EXPECT_NEAR(cell_gamma, right_angle, 1e-9);
    // With flags of 0 or 1, a sum of 3 means that all three are set.
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 3);
    EXPECT_EQ(model_title, "");
    for (double angle : pre_rotation_angles)
        EXPECT_EQ(angle, 0.0);
    for (int count : ped_curve_fcon_counts)
        EXPECT_EQ(count, 0);
    EXPECT_EQ(show_ped_curves, 0);
    EXPECT_EQ(ped_fcons_changed, 1);
    EXPECT_EQ(siesta_fixed_orientation, 0);
    EXPECT_EQ(siesta_no_translation[0] + siesta_no_translation[1] + siesta_no_translation[2], 3);
    EXPECT_EQ(siesta_read_force_matrix, 1);
    EXPECT_EQ(supercell_export_mode, 0);
    EXPECT_EQ(supercell_added_a + supercell_added_b + supercell_added_c, 3);
    EXPECT_EQ(supercell_force_file_valid, 0) << "the old model's supercell force file does not fit the new one";
    EXPECT_EQ(cartesian_force_mode, 0);
    EXPECT_EQ(cartesian_force_file, "");
    EXPECT_STREQ(space_group_hm, "P1");
    EXPECT_STREQ(point_group_hm, "1");
    EXPECT_STREQ(point_group_schoenflies, "C1");
    EXPECT_EQ(lattice_centring, 1);
    EXPECT_STREQ(lattice_letter, "P");
    EXPECT_EQ(acentric_group, 1);
    // The identity is left as the sole operator, which is what P1 has; the count must drop from 4
    // along with the text.
    EXPECT_EQ(symop_text_count, 1);
    EXPECT_STREQ(symop_text[0].text, "X,Y,Z;");
    EXPECT_EQ(symops_parsed, 0);
    EXPECT_EQ(point_group_number, 1);
    EXPECT_EQ(jsymop, 0);
    EXPECT_EQ(species_count, 0);
    EXPECT_EQ(calc_type, 0);
    // Goes through the whole table although species_count is now 0: observed values left in a
    // record past the count could reappear once species are added again.
    for (const SpeciesRecord& species : species_table) {
        EXPECT_EQ(species.mode_count, 0);
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            // The vector and both counters must be cleared together, since a capacity left at 2
            // over an empty vector would promise room that is not there.
            EXPECT_TRUE(species.fobs[c].empty());
            EXPECT_EQ(species.fobs_capacity[c], 0);
            EXPECT_EQ(species.fobs_count[c], 0);
        }
    }
}

} // namespace
