// Symmetry coordinates: mode counts against textbook values, orthonormal
// rows free of the rigid motions, every point group, rigid-motion masks.
#include "symmetry/symmetry_coordinates.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry_test_groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// Strips blanks only, not tabs. An all-blank string returns early because substr would throw when
// given npos as its start.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Odd numbers from 5 to 27 qualify: 13 does, 12 and 29 do not. BuildAll copies the answer into
// hexagonal_point_group before it builds a species.
bool IsHexagonal(int pg) { return pg % 2 == 1 && pg >= 5 && pg <= 27; }

// Rigid translations and rotations of the generated atoms.
std::vector<std::vector<double>> RigidVectors(bool rotations) {
    // Reads the atom globals, so a model must be placed first. The vectors are neither normalized
    // nor made orthogonal to each other; BuildAll divides by their length.
    const int n = primary_atom_count;
    std::vector<std::vector<double>> out;
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<double> t(3 * n, 0.0);
        for (int i = 0; i < n; ++i) t[3 * i + axis] = 1.0;
        out.push_back(t);
    }
    if (rotations) {
        for (int axis = 0; axis < 3; ++axis) {
            std::vector<double> r(3 * n, 0.0);
            for (int i = 0; i < n; ++i) {
                const double* p = genat[i].coordinates;
                const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                // Cross product of the unit axis with the position: for axis 2 (z) an atom at (x,
                // y, z) moves by (-y, x, 0). Atoms on the axis get zeros.
                r[3 * i + a1] = -p[a2];
                r[3 * i + a2] = p[a1];
            }
            out.push_back(r);
        }
    }
    return out;
}

struct SpeciesResult {
    std::string name;
    int n;
    int degeneracy;
};

// Builds every species of the current group; checks orthonormality of each
// block and its orthogonality to the given rigid vectors.
std::vector<SpeciesResult> BuildAll(const std::vector<std::vector<double>>& rigid) {
    std::vector<SpeciesResult> out;
    hexagonal_point_group = IsHexagonal(point_group_number) ? 1 : 0;
    // An acentric group has one pass, a centric one two, the second continuing the numbering: with
    // 5 species per pass, pass 1 and k = 4 give species 9. The table counts from 1.
    for (int pass = 0; pass <= (acentric_group ? 0 : 1); ++pass) {
        parity_pass = pass;
        for (int k = 1; k <= species_per_pass; ++k) {
            current_species = pass * species_per_pass + k;
            species_loop_index = k;
            const SpeciesRecord& s = species_table[current_species];
            current_species_name = s.name;
            current_species_degeneracy = s.degeneracy;
            // Takes no arguments: the pass, indices, name and degeneracy set above must be in
            // place first. Its results are checked before the next species is built, since they
            // come back through globals too.
            BuildSymmetryCoordinates();
            const int n = species_coordinate_count;
            const int dim = cartesian_coordinate_count;
            SCOPED_TRACE(s.name);
            // Largest deviation of the row products from the identity matrix; row i starts at i *
            // dim. A species without coordinates leaves it at 0 and passes, yet is still recorded
            // with n = 0.
            double worst = 0.0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    double d = 0.0;
                    for (int e = 0; e < dim; ++e) d += symmetry_block[i * dim + e] * symmetry_block[j * dim + e];
                    worst = std::max(worst, std::fabs(d - (i == j ? 1.0 : 0.0)));
                }
            EXPECT_LT(worst, 1e-9);
            double leak = 0.0;
            for (int i = 0; i < n; ++i)
                for (const auto& v : rigid) {
                    double d = 0.0, norm = 0.0;
                    for (int e = 0; e < dim; ++e) {
                        d += symmetry_block[i * dim + e] * v[e];
                        norm += v[e] * v[e];
                    }
                    // The rows have unit length, so this is the cosine of the angle between row
                    // and rigid vector. A zero vector, such as the rotation about the axis of a
                    // linear molecule, is skipped to avoid 0/0.
                    if (norm > 0) leak = std::max(leak, std::fabs(d) / std::sqrt(norm));
                }
            EXPECT_LT(leak, 1e-9);
            out.push_back({Trim(s.name), n, s.degeneracy});
        }
    }
    return out;
}

// Keyed by trimmed name; a repeated name would keep only its last count. The tests look names up
// with at(), which throws if the species is missing instead of reading as 0.
std::map<std::string, int> Counts(const std::vector<SpeciesResult>& r) {
    std::map<std::string, int> m;
    for (const auto& s : r) m[s.name] = s.n;
    return m;
}

class SymmetryCoordinatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSymmetryState();
        jsymop = 2;
    }
    void UseGroup(int pg, const std::vector<Vec3>& atoms, const std::array<int, 3>& axes = {1, 1, 1}) {
        point_group_number = pg;
        // Must follow the group number, which it has no other way to receive, and precede
        // PlaceModel, whose centric argument is worked out from acentric_group.
        SetupSpeciesList();
        PlaceModel(CloseGroup(PointGroupGenerators(pg)), acentric_group == 0, atoms, axes);
    }
};

TEST_F(SymmetryCoordinatesTest, WaterInC2v) {
    // In the yz plane: the antisymmetric stretch goes with y (B2).
    UseGroup(12, {{0, 0, 0.1173}, {0, 0.7572, -0.4692}});
    ASSERT_EQ(primary_atom_count, 3);
    const auto counts = Counts(BuildAll(RigidVectors(true)));
    EXPECT_EQ(counts.at("A1"), 2);
    EXPECT_EQ(counts.at("A2"), 0);
    EXPECT_EQ(counts.at("B1"), 0);
    EXPECT_EQ(counts.at("B2"), 1);
}

TEST_F(SymmetryCoordinatesTest, MethaneInTd) {
    UseGroup(30, {{0, 0, 0}, {0.63, 0.63, 0.63}});
    // The carbon maps onto itself and the hydrogen, on a threefold axis, has 24 / 6 = 4 images.
    // The counts below give 1 + 1*2 + 2*3 = 9 = 3*5 - 6 motions.
    ASSERT_EQ(primary_atom_count, 5);
    const auto counts = Counts(BuildAll(RigidVectors(true)));
    EXPECT_EQ(counts.at("A1"), 1);
    EXPECT_EQ(counts.at("A2"), 0);
    EXPECT_EQ(counts.at("E"), 1);
    EXPECT_EQ(counts.at("T1"), 0);
    EXPECT_EQ(counts.at("T2"), 2);
}

TEST_F(SymmetryCoordinatesTest, SulfurHexafluorideInOh) {
    UseGroup(32, {{0, 0, 0}, {1.56, 0, 0}});
    // The fluorine on a fourfold axis has 48 / 8 = 6 images, plus the central atom.
    ASSERT_EQ(primary_atom_count, 7);
    const auto counts = Counts(BuildAll(RigidVectors(true)));
    const std::map<std::string, int> expected = {{"A1g", 1}, {"A2g", 0}, {"Eg", 1}, {"T1g", 0}, {"T2g", 1},
                                                 {"A1u", 0}, {"A2u", 0}, {"Eu", 0}, {"T1u", 2}, {"T2u", 1}};
    EXPECT_EQ(counts, expected);
}

TEST_F(SymmetryCoordinatesTest, AmmoniaInC3vOnTheHexagonalPath) {
    UseGroup(13, {{0, 0, 0.38}, {0, 0.94, 0}});
    ASSERT_EQ(primary_atom_count, 4);
    const auto counts = Counts(BuildAll(RigidVectors(true)));
    EXPECT_EQ(counts.at("A1"), 2);
    EXPECT_EQ(counts.at("A2"), 0);
    EXPECT_EQ(counts.at("E"), 2);
}

// A general-position molecule in each of the 32 groups: the coordinates of
// all species together (counted once per table degeneracy) are the 3N - 6
// internal motions, and every block is orthonormal and free of the rigid
// motions.
TEST_F(SymmetryCoordinatesTest, EveryPointGroupAccountsForAllInternalMotions) {
    for (int pg = 1; pg <= 32; ++pg) {
        SCOPED_TRACE(testing::Message() << "point group " << pg);
        UseGroup(pg, {{0, 0, 0}, {0.71, 0.33, 0.52}, {-0.2, 0.9, 0.41}});
        // For a centric group the parsed operators are half of the group, the inversion supplying
        // the rest. The atom at the origin stays single and the two general ones give order images
        // each, hence 2 * order + 1. Group 1 has 3 atoms and 3 motions.
        const int order = (acentric_group ? 1 : 2) * parsed_symop_count;
        ASSERT_EQ(primary_atom_count, 2 * order + 1);
        int total = 0;
        for (const auto& s : BuildAll(RigidVectors(true))) total += s.n * s.degeneracy;
        EXPECT_EQ(total, 3 * primary_atom_count - 6);
    }
}

// Which rigid motions go: translations always; rotations by the periodicity.
TEST_F(SymmetryCoordinatesTest, RigidMotionsByPeriodicity) {
    // Three atoms have 9 motions, and the translations always take 3. The isolated molecule also
    // loses three rotations (3 left), the chain only the one about z, an A2 motion (5 left), the
    // layer and the crystal none (6 left).
    struct Case {
        const char* what;
        std::array<int, 3> axes;       // 1 = no translation along x, y, z
        std::map<std::string, int> counts;
    } cases[] = {
        {"isolated molecule", {1, 1, 1}, {{"A1", 2}, {"A2", 0}, {"B1", 0}, {"B2", 1}}},
        {"chain along z", {1, 1, 0}, {{"A1", 2}, {"A2", 0}, {"B1", 1}, {"B2", 2}}},
        {"layer in xy", {0, 0, 1}, {{"A1", 2}, {"A2", 1}, {"B1", 1}, {"B2", 2}}},
        {"3-D crystal", {0, 0, 0}, {{"A1", 2}, {"A2", 1}, {"B1", 1}, {"B2", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseGroup(12, {{0, 0, 0.1173}, {0, 0.7572, -0.4692}}, c.axes);
        // Only the translations are certain to be taken out everywhere.
        EXPECT_EQ(Counts(BuildAll(RigidVectors(false))), c.counts);
    }
}

TEST_F(SymmetryCoordinatesTest, AtomsOnTheAxisDropTheZeroRotation) {
    // A linear molecule along z in C2v: the rotation about z is a zero row.
    UseGroup(12, {{0, 0, -1.1}, {0, 0, 0.05}, {0, 0, 1.2}});
    // Two stretches in A1 and one bend each in B1 and B2 make 3*3 - 5 = 4.
    const auto counts = Counts(BuildAll(RigidVectors(true)));
    const std::map<std::string, int> expected = {{"A1", 2}, {"A2", 0}, {"B1", 1}, {"B2", 1}};
    EXPECT_EQ(counts, expected);   // 3N - 5
}

TEST(Orthonormalize, DropsRigidAndVanishingRows) {
    // Rows: one rigid row, a multiple of it, a new direction, a repeat.
    double block[4 * 3] = {1, 0, 0, 2, 0, 0, 1, 1, 0, 0, 3, 0};
    double work[3];
    int count = 4;
    // The last argument counts the leading rigid rows, which are projected out and then dropped.
    // (2,0,0) vanishes, (1,1,0) becomes (0,1,0), and (0,3,0) then vanishes as a repeat. The count
    // is updated in place and the survivor moves to the front; its sign is left open.
    OrthonormalizeCoordinates(work, block, 3, count, 1);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(block[0], 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(block[1]), 1.0, 1e-12);
    EXPECT_NEAR(block[2], 0.0, 1e-12);
}

TEST(Orthonormalize, NearlyDependentRowsStayOrthogonal) {
    const int dim = 60, rows = 40;
    std::vector<double> block(rows * dim);
    for (int i = 0; i < rows; ++i)
        for (int e = 0; e < dim; ++e) block[i * dim + e] = 1.0 + 1e-2 * std::sin(1.3 * i * e + i) + 50.0 * (e == 0);
    std::vector<double> work(dim);
    int count = rows;
    OrthonormalizeCoordinates(work.data(), block.data(), dim, count, 0);
    // With a single survivor the loop below would test only its length, not orthogonality.
    ASSERT_GT(count, 1);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            double d = 0;
            for (int e = 0; e < dim; ++e) d += block[i * dim + e] * block[j * dim + e];
            EXPECT_NEAR(d, i == j ? 1.0 : 0.0, 1e-9);
        }
}

TEST(BuiltInBasis, FunctionsAndTerms) {
    SpeciesBasis b;
    ASSERT_TRUE(BuiltInBasis(18, b));
    EXPECT_EQ(b.functions, 2);
    EXPECT_EQ(b.terms, 3);
    // The first index is the term, the second the function: 18 has three terms but only two
    // functions.
    EXPECT_DOUBLE_EQ(b.coefficients[2][0], 2.0);
    EXPECT_DOUBLE_EQ(b.coefficients[0][1], std::sqrt(3.0));
    ASSERT_TRUE(BuiltInBasis(22, b));
    EXPECT_EQ(b.ex[0], 5);
    EXPECT_DOUBLE_EQ(b.coefficients[1][0], -10.0);
    EXPECT_FALSE(BuiltInBasis(23, b));
    EXPECT_FALSE(BuiltInBasis(0, b));
}

}  // namespace
