// The check of an imported model against gemmi's reading of the same
// structure written as a CIF (support/gemmi_oracle.h): the cell, the group,
// the input atoms, and the atoms the program generates from them (per
// primitive cell, as the program generates them).
#pragma once

#include "base/app_globals.h"
#include "model/tables.h"
#include "run/generated_atoms.h"
#include "support/gemmi_oracle.h"
#include "symmetry/operators.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <cmath>

// Lattice points of the centring in the conventional cell.
inline int CentringPoints(int centring)
{
    switch (centring) {
    case 2: case 3: case 4: case 6: return 2;
    case 5: return 4;
    case 7: return 3;
    default: return 1;
    }
}

inline void ExpectModelMatchesGemmi(const GemmiStructure& gemmi, const std::string& what)
{
    ASSERT_TRUE(gemmi.ok) << what << ": gemmi read nothing";
    const double cell[6] = {cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(cell[i], gemmi.cell[i], 1e-9) << what << " edge " << i;
    for (int i = 3; i < 6; ++i)
        EXPECT_NEAR(cell[i], gemmi.cell[i] * M_PI / 180.0, 1e-8) << what << " angle " << i;
    EXPECT_EQ(space_group_number, gemmi.sg_number) << what;
    ASSERT_EQ(input_atom_count, static_cast<int>(gemmi.sites.size())) << what;
    for (int n = 0; n < input_atom_count; ++n) {
        const GemmiSite& site = gemmi.sites[static_cast<std::size_t>(n)];
        EXPECT_EQ(input_atoms[n].label, site.label.substr(0, kMaxAtomLabel)) << what;
        EXPECT_EQ(input_atoms[n].type % 100, site.atomic_number) << what << " " << site.label;
        const double xyz[3] = {input_atoms[n].x, input_atoms[n].y, input_atoms[n].z};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(xyz[k], site.fract[k], 1e-9) << what << " " << site.label;
    }
    // The program's atoms of one primitive cell against gemmi's whole cell.
    ASSERT_TRUE(ParseSymmetryOperators()) << what;
    double lattice[3][3];
    ASSERT_TRUE(GenerateAtoms(0, lattice)) << what;
    EXPECT_EQ(primary_atom_count * CentringPoints(lattice_centring), gemmi.atoms_in_cell) << what;
}

// The atoms and the cell after a conversion from Cartesian coordinates back
// to the crystal: gemmi's fractional coordinates of the atoms (within
// tolerance) and the cell it fractionalised (lengths within tolerance,
// angles within 100 times it, in degrees).
inline void ExpectConvertedAsGemmi(const GemmiFractions& gemmi, const double cell[6], double tolerance)
{
    ASSERT_EQ(input_atom_count, static_cast<int>(gemmi.fractions.size()));
    for (int n = 0; n < input_atom_count; ++n) {
        const Xyz& f = gemmi.fractions[static_cast<std::size_t>(n)];
        EXPECT_NEAR(input_atoms[n].x, f[0], tolerance) << "atom " << n;
        EXPECT_NEAR(input_atoms[n].y, f[1], tolerance) << "atom " << n;
        EXPECT_NEAR(input_atoms[n].z, f[2], tolerance) << "atom " << n;
    }
    const double model[6] = {cell_a, cell_b, cell_c, cell_alpha * 180 / M_PI, cell_beta * 180 / M_PI,
                             cell_gamma * 180 / M_PI};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(model[i], cell[i], i < 3 ? tolerance : 100 * tolerance) << "cell value " << i;
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 0);
}
