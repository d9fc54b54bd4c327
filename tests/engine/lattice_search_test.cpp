// The cell list of the coordinate searches with positions a damaged model
// can bring (not a number, infinite, far out): each goes to an edge cell,
// and the ordinary atoms are still found.
#include "engine/lattice_search.h"
#include "run/generated_atoms.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(ImageGridTest, PositionsThatAreNoNumberGoToAnEdgeCell)
{
    const int saved_count = primary_atom_count;
    const int saved_flags[3] = {no_translation_a, no_translation_b, no_translation_c};
    no_translation_a = no_translation_b = no_translation_c = 1;   // a molecule: one image each

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double positions[][3] = {{0, 0, 0}, {nan, 0, 0}, {1.0, 0, 0}, {0, -inf, 1e300}, {0, 0, 1.5}};
    const int n = 5;
    genat.Free();
    ASSERT_TRUE(GrowArray(genat, n));
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) genat[i].coordinates[k] = positions[i][k];
    genat.count = primary_atom_count = n;

    ImageGrid grid;
    grid.Build(1.2);
    std::vector<ImageHit> hits;
    const double centre[3] = {0, 0, 0};
    grid.Query(centre, 1.2, hits);
    std::vector<int> atoms;
    for (const ImageHit& h : hits) atoms.push_back(h.atom);
    // Atoms 1 and 3 lie within 1.2 A of the origin, atom 5 does not; the
    // damaged ones are never within reach.
    EXPECT_EQ(atoms, (std::vector<int>{1, 3}));

    genat.Free();
    primary_atom_count = saved_count;
    no_translation_a = saved_flags[0];
    no_translation_b = saved_flags[1];
    no_translation_c = saved_flags[2];
}

} // namespace
