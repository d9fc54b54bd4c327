// Mode counts species by species for models made of whole general orbits.
// A general orbit carries the regular representation, so each orbit gives
// every real irreducible species 3 x (its real dimension) / (its table
// degeneracy) coordinates; an atom on every symmetry element carries the
// translations. These counts, and the orthogonality of the coordinates of
// different species, are checked for the 32 point groups and the groups of
// the SYM folder.
#include "engine/symmetry_coordinates.h"
#include "support/symmetry_test_groups.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include "base/app_globals.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"
#include "symmetry/crystal_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// The centre atom and two general orbits.
const std::vector<Vec3> kAtoms = {{0, 0, 0}, {0.71, 0.33, 0.52}, {-0.2, 0.9, 0.41}};
constexpr int kGeneralOrbits = 2;

// Groups whose one-dimensional E species come as complex conjugate pairs
// (the table gives them as one species of degeneracy 1 with both partners):
// C3, C4, C6, C3h, C4h, C6h, S4, S6, T, Th.
const std::set<int> kComplexPairGroups = {5, 6, 7, 17, 18, 19, 26, 27, 28, 29};

struct Block {
    int species;
    int n;
    std::vector<double> rows;
};

// A species that takes every displacement keeps only the orthonormal rigid
// motions in symmetry_block (3N - n rows); its n coordinates are what is
// left of the Cartesian displacements once those are taken out. They are
// built here by Gram-Schmidt of the unit displacements against the stored
// rows, so that the checks below see the coordinates the solver works in.
std::vector<double> CoordinatesOfAWholeSpecies(int n) {
    const int dim = cartesian_coordinate_count;
    const int rigid = dim - n;
    EXPECT_GE(rigid, 0);
    EXPECT_LE(static_cast<size_t>(std::max(rigid, 0)) * dim, symmetry_block.size());
    if (rigid < 0 || static_cast<size_t>(rigid) * dim > symmetry_block.size())
        return std::vector<double>(static_cast<size_t>(std::max(n, 0)) * dim, 0.0);
    std::vector<std::vector<double>> kept;
    for (int r = 0; r < rigid; ++r)
        kept.emplace_back(symmetry_block.begin() + static_cast<size_t>(r) * dim,
                          symmetry_block.begin() + static_cast<size_t>(r + 1) * dim);
    std::vector<double> rows;
    for (int e = 0; e < dim; ++e) {
        std::vector<double> v(dim, 0.0);
        v[e] = 1.0;
        for (const auto& u : kept) {
            double d = 0.0;
            for (int i = 0; i < dim; ++i) d += u[i] * v[i];
            for (int i = 0; i < dim; ++i) v[i] -= d * u[i];
        }
        double norm = 0.0;
        for (double x : v) norm += x * x;
        if (norm < 1e-12) continue;
        for (double& x : v) x /= std::sqrt(norm);
        kept.push_back(v);
        rows.insert(rows.end(), v.begin(), v.end());
    }
    // The stored rigid rows are orthonormal: exactly n directions are left.
    EXPECT_EQ(rows.size(), static_cast<size_t>(n) * dim);
    rows.resize(static_cast<size_t>(n) * dim, 0.0);
    return rows;
}

std::vector<Block> BuildEverySpecies() {
    std::vector<Block> out;
    for (int pass = 0; pass <= (acentric_group ? 0 : 1); ++pass) {
        for (int k = 1; k <= species_per_pass; ++k) {
            MakeCurrentSpecies(pass, k);
            BuildSymmetryCoordinates();
            const int n = species_coordinate_count;
            const size_t size = static_cast<size_t>(n) * cartesian_coordinate_count;
            if (species_block_whole) {
                out.push_back({current_species, n, CoordinatesOfAWholeSpecies(n)});
                continue;
            }
            if (size > symmetry_block.size()) {
                ADD_FAILURE() << "species " << current_species << ": " << n << " rows, but the block holds "
                              << symmetry_block.size() << " values";
                out.push_back({current_species, 0, {}});
                continue;
            }
            out.push_back({current_species, n, std::vector<double>(symmetry_block.begin(), symmetry_block.begin() + size)});
        }
    }
    return out;
}

// Largest |u . v| between rows of different species.
double CrossSpeciesOverlap(const std::vector<Block>& blocks) {
    const int dim = cartesian_coordinate_count;
    double worst = 0.0;
    for (size_t a = 0; a < blocks.size(); ++a)
        for (size_t b = a + 1; b < blocks.size(); ++b)
            for (int i = 0; i < blocks[a].n; ++i)
                for (int j = 0; j < blocks[b].n; ++j) {
                    double d = 0.0;
                    for (int e = 0; e < dim; ++e) d += blocks[a].rows[i * dim + e] * blocks[b].rows[j * dim + e];
                    worst = std::max(worst, std::fabs(d));
                }
    return worst;
}

// Largest component of a row along a rigid translation or rotation.
double RigidLeak(const std::vector<Block>& blocks) {
    const int n = primary_atom_count, dim = 3 * n;
    std::vector<std::vector<double>> rigid;
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<double> t(dim, 0.0), r(dim, 0.0);
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        for (int i = 0; i < n; ++i) {
            t[3 * i + axis] = 1.0;
            r[3 * i + a1] = -genat[i].coordinates[a2];
            r[3 * i + a2] = genat[i].coordinates[a1];
        }
        rigid.push_back(t);
        rigid.push_back(r);
    }
    double worst = 0.0;
    for (const Block& b : blocks)
        for (int i = 0; i < b.n; ++i)
            for (const auto& v : rigid) {
                double d = 0.0, norm = 0.0;
                for (int e = 0; e < dim; ++e) {
                    d += b.rows[i * dim + e] * v[e];
                    norm += v[e] * v[e];
                }
                if (norm > 0) worst = std::max(worst, std::fabs(d) / std::sqrt(norm));
            }
    return worst;
}

class SpeciesMultiplicityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeepSymmetry(saved_);
        saved_.Keep(input_atoms, program_folder, cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma,
                    no_translation_a, no_translation_b, no_translation_c, pre_rotation_angles);
        ResetSymmetryState();
    }
    SavedGlobals saved_;
};

// A three-dimensional crystal keeps the rotations and loses the
// translations, which the centre atom gives back: each species has exactly
// the coordinates of the two general orbits.
TEST_F(SpeciesMultiplicityTest, EachCrystallographicSpeciesGetsItsShareOfTheGeneralOrbits) {
    for (int pg = 1; pg <= 32; ++pg) {
        SCOPED_TRACE(testing::Message() << "point group " << pg);
        jsymop = 2;
        point_group_number = pg;
        SetupSpeciesList();
        PlaceModel(CloseGroup(PointGroupGenerators(pg)), acentric_group == 0, kAtoms, {0, 0, 0});
        const int order = (acentric_group ? 1 : 2) * parsed_symop_count;
        ASSERT_EQ(primary_atom_count, kGeneralOrbits * order + 1);
        hexagonal_point_group = (pg % 2 == 1 && pg >= 5 && pg <= 27) ? 1 : 0;

        const auto blocks = BuildEverySpecies();
        for (const Block& b : blocks) {
            const SpeciesRecord& s = species_table[b.species];
            SCOPED_TRACE(s.name);
            const bool pair = kComplexPairGroups.count(pg) && s.name.find('E') != std::string::npos;
            const int expected = pair ? 3 * kGeneralOrbits * 2 : 3 * kGeneralOrbits * s.degeneracy;
            EXPECT_EQ(b.n, expected);
        }
        EXPECT_LT(CrossSpeciesOverlap(blocks), 1e-9);
    }
}

// The SYM folder's groups as isolated molecules: every rigid motion is taken
// out of the species the file puts it in, no row keeps a rigid component,
// and each species has its share of the general orbits less its rotations.
TEST_F(SpeciesMultiplicityTest, EachSpeciesOfTheSymFolderGetsItsShareOfTheGeneralOrbits) {
    const char* files[] = {"D4d", "C5",  "C5v", "C5h", "D5",  "D5h", "D5d", "D6d", "C7",
                           "C7v", "C7h", "D7",  "D7h", "D7d", "C8",  "C8v", "C8h", "D8",
                           "D8h", "D8d", "S8",  "I",   "Ih",  "Civ", "Dih"};
    const std::string saved = program_folder;
    program_folder = SourcePath("data");
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ReportRecorder rec;
        jsymop = 3;
        symmetry_file_name = std::string(file) + ".sym";
        point_group_choice = 30;
        ASSERT_EQ(ReadSymFile(), 1);
        std::vector<Mat3> half(parsed_symop_count);
        for (int i = 0; i < parsed_symop_count; ++i)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) half[i][r][c] = cartesian_symop_matrices[i][r][c];
        PlaceModel(half, acentric_group == 0, kAtoms);
        ASSERT_EQ(primary_atom_count, kGeneralOrbits * symop_count + 1);
        hexagonal_point_group = 1;

        const auto blocks = BuildEverySpecies();
        for (const Block& b : blocks) {
            const SpeciesRecord& s = species_table[b.species];
            SCOPED_TRACE(s.name);
            const bool pair = s.degeneracy == 1 && s.function_count == 2;
            const int rotations = s.rigid_motions[3] + s.rigid_motions[4] + s.rigid_motions[5];
            const int share = pair ? 3 * kGeneralOrbits * 2 : 3 * kGeneralOrbits * s.degeneracy;
            EXPECT_EQ(rotations % s.degeneracy, 0);
            EXPECT_EQ(b.n, share - rotations / s.degeneracy);
        }
        EXPECT_LT(CrossSpeciesOverlap(blocks), 1e-9);
        EXPECT_LT(RigidLeak(blocks), 1e-9);
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
    }
    program_folder = saved;
}

}  // namespace
