// The Cartesian force matrix against a dense sum of S-vector products built
// here, its packed layout, interaction pairs and the guards of its walk.
#include "calc/calculation_driver.h"
#include "engine/cartesian_force_matrix.h"
#include "engine/internal_coordinates.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"
#include "support/recorder.h"
#include "support/table_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds internal coordinates with random S-vectors in the global tables, so that the engine's
// matrix can be compared with plain dense sums. Those tables are emptied before and after each
// test, because the engine reads them directly and leftovers would add terms.
class ForceMatrixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeCalculationResults();
        FreeForceConstantSpecs();
        // Reset here as well as at the end of the conversion test, because a failed ASSERT there
        // returns early and would leave the mode switched on.
        conversion_mode = 0;
        primary_atom_count = kAtoms;
        ASSERT_TRUE(AllocateModeArrays(kAtoms));
        cartesian_coordinate_count = 3 * kAtoms;
        totco.Free();
        kint.Free();
        // Messages for the listing go to a temporary file, which Listing() can read back and which
        // disappears when closed.
        listing_file = std::tmpfile();
    }
    void TearDown() override
    {
        if (listing_file) std::fclose(listing_file);
        listing_file = nullptr;
        totco.Free();
        kint.Free();
        FreeForceConstantSpecs();
        FreeCalculationResults();
        conversion_design_matrix.clear();
    }
    std::string Listing()
    {
        std::string text;
        // Repositioning is required between writing and reading the same stream. Reading to the
        // end leaves the position there, so later output is appended.
        std::rewind(listing_file);
        for (int c; (c = std::fgetc(listing_file)) != EOF;) text += static_cast<char>(c);
        return text;
    }

    // Appends a coordinate on the given primary atoms (1-based) with random
    // S-vectors; returns its number.
    int Add(std::vector<int> atoms, int fcon, std::mt19937& random, double bond_factor = 1.0)
    {
        std::uniform_real_distribution<double> d(-1.0, 1.0);
        InternalCoordinate& q = NewRecord(totco);
        for (size_t a = 0; a < atoms.size(); ++a) {
            q.atom_slots[a] = atoms[a];
            for (int c = 0; c < 3; ++c) q.svec[a][c] = d(random);
        }
        q.fcon = fcon;
        q.bond_factor = bond_factor;
        q.scale = 1.0;
        // The count after appending is the new coordinate's number from 1, so coordinate k is
        // stored at totco[k - 1].
        return totco.count;
    }
    // The summed S-vector of coordinate k over the Cartesian coordinates.
    std::vector<double> Summed(int k, int atoms)
    {
        std::vector<double> g(3 * kAtoms, 0.0);
        const InternalCoordinate& q = totco[k - 1];
        // An atom that occurs twice collects both of its vectors: for atoms {4, 5, 2, 4} the first
        // and last both add to elements 9 to 11. The atoms used must lie within 1 to kAtoms, since
        // nothing here checks the index.
        for (int a = 0; a < atoms; ++a)
            for (int c = 0; c < 3; ++c) g[static_cast<size_t>(3 * (q.atom_slots[a] - 1) + c)] += q.svec[a][c];
        return g;
    }
    void SetCounts(int bonds, int angles)
    {
        // Bonds take coordinate numbers 1 to bonds and angles follow directly, so coordinates must
        // be added in that order. SetCounts(3, 2) makes 4 and 5 the angles and leaves later ones
        // as neither; with no angles the start lies past the end and the range is empty.
        located_bond_count = automatic_bond_end = bonds;
        located_angle_start = bonds + 1;
        located_angle_end = automatic_angle_end = bonds + angles;
        located_angle_count = angles;
    }
    void SetFcons(const std::vector<double>& values, int ub_start)
    {
        // Force constants are numbered from 1, so entry 0 is a filler and the vector is one longer
        // than the list of values.
        fcon_vector.assign(values.size() + 1, ForceConstantEntry{});
        for (size_t k = 0; k < values.size(); ++k) fcon_vector[k + 1].value = values[k];
        valence_fcon_count = fcon_count = static_cast<int>(values.size());
        ub_fcon_start = ub_start;
    }

    static constexpr int kAtoms = 5;
    ReportRecorder recorder;
};

TEST_F(ForceMatrixTest, PackedPositionsRunRowByRowOverTheLowerTriangle)
{
    // For row u and column v with v <= u the position is u(u - 1)/2 + v - 1; (10, 7) gives 45 + 6
    // = 51. Swapping the arguments must give the same position, so callers need not order them.
    const int cases[][3] = {{1, 1, 0}, {2, 1, 1}, {2, 2, 2}, {3, 1, 3}, {3, 3, 5}, {4, 2, 7}, {10, 7, 51}};
    for (const auto& c : cases) {
        EXPECT_EQ(PackedPosition(c[0], c[1]), static_cast<size_t>(c[2]));
        EXPECT_EQ(PackedPosition(c[1], c[0]), static_cast<size_t>(c[2]));
    }
}

TEST_F(ForceMatrixTest, MatrixIsTheSumOfForceTimesSVectorProducts)
{
    std::mt19937 random(7);
    // Bonds (one with a Badger factor, one to an image of its own atom),
    // angles, a four-atom coordinate with a repeated atom, a coordinate with
    // a zero constant and one past the valence constants.
    Add({1, 2}, 1, random, 1.7);
    // Both ends fall on atom 3. Their random vectors do not cancel, so the sum still contributes
    // to that atom's diagonal block.
    Add({3, 3}, 2, random);
    Add({2, 4}, 3, random);
    Add({1, 2, 5}, 4, random);
    Add({3, 1, 2}, 5, random);
    Add({4, 5, 2, 4}, 6, random);
    Add({1, 3, 4, 5}, 7, random);
    Add({2, 3, 4, 5}, 8, random);
    SetCounts(3, 2);
    // The eighth constant is a large 9.0, so including the coordinate that must be skipped would
    // be plain to see. The third is zero and must add nothing.
    SetFcons({2.5, 3.0, 0.0, 0.7, 0.3, 0.11, 0.05, 9.0}, 7);
    BuildCartesianForceMatrix();

    const int m = 3 * kAtoms;
    std::vector<double> dense(static_cast<size_t>(m * m), 0.0);
    const int counts[] = {2, 2, 2, 3, 3, 4, 4, 4};
    for (int k = 1; k <= 7; ++k) {   // coordinate 8 has fcon 8 > ub_fcon_start
        double f = fcon_vector[static_cast<size_t>(k)].value;
        // The factor scales bonds only. Coordinate 1 enters with 2.5 * 1.7 = 4.25, while the other
        // two bonds have a factor of 1.
        if (k <= 3) f *= totco[k - 1].bond_factor;
        const std::vector<double> g = Summed(k, counts[k - 1]);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) dense[static_cast<size_t>(i * m + j)] += f * g[static_cast<size_t>(i)] * g[static_cast<size_t>(j)];
    }
    for (int u = 1; u <= m; ++u)
        for (int v = 1; v <= u; ++v)
            EXPECT_NEAR(cartesian_force_matrix[PackedPosition(u, v)], dense[static_cast<size_t>((u - 1) * m + v - 1)], 1e-12)
                << u << "," << v;
    // Building again starts from zero.
    const std::vector<double> first(cartesian_force_matrix.begin(), cartesian_force_matrix.end());
    BuildCartesianForceMatrix();
    // Repeating the same additions in the same order gives identical rounding, so the comparison
    // can be exact. A matrix that was not cleared first would come out doubled.
    EXPECT_EQ(std::vector<double>(cartesian_force_matrix.begin(), cartesian_force_matrix.end()), first);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(ForceMatrixTest, InteractionPairsAddTheSymmetricProduct)
{
    std::mt19937 random(11);
    Add({1, 2}, 1, random);
    Add({2, 3}, 2, random);
    Add({2, 1, 3}, 3, random);
    SetCounts(2, 1);
    // With all valence constants at zero, anything in the matrix must come from the interactions.
    SetFcons({0.0, 0.0, 0.0}, 3);
    GrowArray(interaction_specs, 1);
    interaction_specs.count = 1;
    interaction_specs[0].force = 0.4;
    GrowArray(manual_interaction_specs, 2);
    manual_interaction_specs.count = 2;
    manual_interaction_specs[0].force = -0.25;
    manual_interaction_specs[1].force = 1.0;
    valence_fcon_count = 3;
    // Three valence constants, one automatic interaction and two manual ones. This must follow
    // SetFcons, which sets both counts to 3.
    fcon_count = 6;
    GrowArray(kint, 3);
    kint.count = 3;
    // The first number selects the constant: 1 is the first automatic interaction, while 10001 and
    // 10002 are manual interactions 1 and 2. The other two are coordinate numbers from 1.
    kint[0] = InteractionPair{1, 1, 2};            // automatic: shares atom 2
    kint[1] = InteractionPair{10001, 3, 1};        // manual
    kint[2] = InteractionPair{10002, 2, 4};        // manual, no coordinate 4
    BuildCartesianForceMatrix();

    const int m = 3 * kAtoms;
    std::vector<double> dense(static_cast<size_t>(m * m), 0.0);
    // Each pair is listed once but acts both ways, so both products are added to keep the matrix
    // symmetric. Where the coordinates share an atom both terms meet, and a diagonal element
    // receives 2 f g1 g2.
    auto pair = [&](int c1, int n1, int c2, int n2, double f) {
        const std::vector<double> g1 = Summed(c1, n1), g2 = Summed(c2, n2);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j)
                dense[static_cast<size_t>(i * m + j)] += f * (g1[static_cast<size_t>(i)] * g2[static_cast<size_t>(j)] +
                                                              g2[static_cast<size_t>(i)] * g1[static_cast<size_t>(j)]);
    };
    pair(1, 2, 2, 2, 0.4);
    pair(3, 3, 1, 2, -0.25);
    for (int u = 1; u <= m; ++u)
        for (int v = 1; v <= u; ++v)
            EXPECT_NEAR(cartesian_force_matrix[PackedPosition(u, v)], dense[static_cast<size_t>((u - 1) * m + v - 1)], 1e-12)
                << u << "," << v;
    // The bad pair must be reported under its manual number, 2, and otherwise skipped: its force
    // of 1.0 is left out of the dense sum above.
    EXPECT_NE(Listing().find("\n***Error - Invalid coordinate number for Manual Interaction no. 2\n"), std::string::npos);
}

TEST_F(ForceMatrixTest, AtomsOutsideThePrimaryAtomsAddNothing)
{
    std::mt19937 random(3);
    // Atoms 0 and 6 lie just outside the range 1 to 5. The force constants are nonzero and the
    // matrix must still be exactly zero, so the whole coordinate is dropped, including the part on
    // its valid atom.
    Add({1, 0}, 1, random);
    Add({2, kAtoms + 1}, 2, random);
    SetCounts(2, 0);
    SetFcons({1.0, 1.0}, 2);
    BuildCartesianForceMatrix();
    for (int u = 1; u <= 3 * kAtoms; ++u)
        for (int v = 1; v <= u; ++v) EXPECT_EQ(cartesian_force_matrix[PackedPosition(u, v)], 0.0);
}

TEST_F(ForceMatrixTest, ConversionFillsTheDesignColumnsInstead)
{
    std::mt19937 random(5);
    // The bond factor of 2 does not appear in the expected values below, so the design terms must
    // be the bare S-vector products.
    Add({1, 2}, 1, random, 2.0);
    Add({2, 1, 3}, 2, random);
    SetCounts(1, 1);
    SetFcons({0.0, 0.0}, 2);
    conversion_mode = 1;
    const int m = 3 * kAtoms;
    // The lower triangle of a 15 by 15 matrix has 15 * 16 / 2 = 120 positions, one design row
    // each.
    const size_t p = static_cast<size_t>(m * (m + 1) / 2);
    conversion_design_matrix.clear();
    std::fill(cartesian_force_matrix.begin(), cartesian_force_matrix.end(), 7.0);   // the file's values stay
    BuildCartesianForceMatrix();
    EXPECT_EQ(cartesian_force_matrix[0], 7.0);
    // The sparse terms summed into a dense design (column-wise per position).
    std::vector<double> design(p * 2, 0.0);
    for (const ConversionTerm& t : conversion_design_matrix) {
        ASSERT_LT(t.position, p);
        ASSERT_TRUE(t.column == 1 || t.column == 2) << t.column;
        // Terms with the same position and column are added together. Columns are force constant
        // numbers from 1, hence the shift.
        design[t.position * 2 + static_cast<size_t>(t.column - 1)] += t.value;
    }
    const int counts[] = {2, 3};
    size_t products = 0;
    for (int k = 1; k <= 2; ++k) {
        const std::vector<double> g = Summed(k, counts[k - 1]);
        for (int u = 1; u <= m; ++u)
            for (int v = 1; v <= u; ++v) {
                // Products of magnitude 0.0001 or less are expected to be left out altogether, so
                // they count as zero here and are not included in the number of products.
                const double t = g[static_cast<size_t>(u - 1)] * g[static_cast<size_t>(v - 1)];
                // No atom repeats here, so every element has one product.
                const double expected = std::fabs(t) > 0.0001 ? t : 0.0;
                if (expected != 0.0) ++products;
                EXPECT_NEAR(design[PackedPosition(u, v) * 2 + static_cast<size_t>(k - 1)], expected, 1e-12);
            }
    }
    // One term per product above the threshold, and no other.
    EXPECT_EQ(conversion_design_matrix.size(), products);
    conversion_mode = 0;
}

}  // namespace
