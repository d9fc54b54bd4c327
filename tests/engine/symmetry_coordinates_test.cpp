// Symmetry coordinates: mode counts against textbook values, orthonormal
// rows free of the rigid motions, every point group, rigid-motion masks.
#include "engine/symmetry_coordinates.h"
#include "support/recorder.h"
#include "support/symmetry_test_groups.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// Strips blanks at both ends, so a padded table name such as " A1 " becomes the map key "A1" that
// the tests look up. A string of blanks alone, or an empty one, takes the early return; after that
// test a non-blank character exists, and find_last_not_of must find one too.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// True for the odd group numbers from 5 to 27: 13 (the ammonia test) gives true, while 12 and 20
// are even and give false. BuildAll and the representation test copy the result into
// hexagonal_point_group before they build anything.
bool IsHexagonal(int pg) { return pg % 2 == 1 && pg >= 5 && pg <= 27; }

// Rigid translations and rotations of the generated atoms.
std::vector<std::vector<double>> RigidVectors(bool rotations) {
    // The atoms come from the global genat list, so UseGroup has to run first. The vectors are 3N
    // long with x, y, z per atom and are not normalised; callers divide by the norm themselves.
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
                // The cyclic indices give the cross product of the axis with the position. For
                // axis 2 (z), a1 is 0 and a2 is 1, so an atom at (x, y, z) moves by (-y, x, 0).
                // Atoms that all lie on the axis yield a zero vector, which BuildAll has to
                // tolerate.
                const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                r[3 * i + a1] = -p[a2];
                r[3 * i + a2] = p[a1];
            }
            out.push_back(r);
        }
    }
    return out;
}

// One row of the result that BuildAll collects: the trimmed species name, the number of symmetry
// coordinates of one partner, and the degeneracy from the species table. The motions a species
// accounts for are n times degeneracy.
struct SpeciesResult {
    std::string name;
    int n;
    int degeneracy;
};

// Builds every species of the current group; checks orthonormality of each
// block and its orthogonality to the given rigid vectors.
std::vector<SpeciesResult> BuildAll(const std::vector<std::vector<double>>& rigid) {
    std::vector<SpeciesResult> out;
    // The flag is set here because UseGroup leaves it alone, and it has to match the group before
    // the first species is built.
    hexagonal_point_group = IsHexagonal(point_group_number) ? 1 : 0;
    // An acentric group has one parity pass; a centrosymmetric one gets a second pass over the
    // same number of species, which is how Oh yields both its g and its u names.
    for (int pass = 0; pass <= (acentric_group ? 0 : 1); ++pass) {
        for (int k = 1; k <= species_per_pass; ++k) {
            const SpeciesRecord& s = MakeCurrentSpecies(pass, k);
            // Takes no species argument: it works on the species that MakeCurrentSpecies has just
            // made current, so the two calls must stay in this order. The results are then read
            // from the globals symmetry_block, species_coordinate_count and species_block_whole,
            // and the next round replaces them.
            BuildSymmetryCoordinates();
            const int n = species_coordinate_count;
            const int dim = cartesian_coordinate_count;
            SCOPED_TRACE(s.name);
            // Rows of the block: the coordinates, or for a structure without
            // symmetry the rigid motions that the species leaves out.
            const int rows = species_block_whole ? dim - n : n;
            // Largest deviation of the row-by-row dot products from the unit matrix. Collecting
            // one maximum gives a single check per species instead of one for every pair of rows.
            double worst = 0.0;
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < rows; ++j) {
                    double d = 0.0;
                    for (int e = 0; e < dim; ++e) d += symmetry_block[i * dim + e] * symmetry_block[j * dim + e];
                    worst = std::max(worst, std::fabs(d - (i == j ? 1.0 : 0.0)));
                }
            if (species_block_whole) {
                // Every given rigid vector lies in the span of the rows.
                EXPECT_LT(worst, 1e-9);
                for (const auto& v : rigid) {
                    // Subtracts from the vector its projection on each row. As the rows are
                    // orthonormal, what is left is the part outside their span, and it must vanish
                    // relative to the length of the vector.
                    std::vector<double> rest = v;
                    for (int i = 0; i < rows; ++i) {
                        double d = 0.0;
                        for (int e = 0; e < dim; ++e) d += symmetry_block[i * dim + e] * v[e];
                        for (int e = 0; e < dim; ++e) rest[e] -= d * symmetry_block[i * dim + e];
                    }
                    double left = 0.0, norm = 0.0;
                    for (int e = 0; e < dim; ++e) {
                        left += rest[e] * rest[e];
                        norm += v[e] * v[e];
                    }
                    // Less-or-equal is needed here: for a zero rigid vector both sides are 0, and
                    // a strict comparison would fail.
                    EXPECT_LE(std::sqrt(left), 1e-9 * std::sqrt(norm));
                }
                out.push_back({Trim(s.name), n, s.degeneracy});
                // The leak test below would be wrong for this case, because these rows are
                // themselves the rigid motions and overlap with them by design.
                continue;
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
                    // The overlap is divided by the length of the rigid vector, so large molecules
                    // meet the same limit as small ones. A zero vector, such as the rotation about
                    // the axis of a linear molecule, has no direction and is passed over, which
                    // also avoids dividing by zero.
                    if (norm > 0) leak = std::max(leak, std::fabs(d) / std::sqrt(norm));
                }
            EXPECT_LT(leak, 1e-9);
            out.push_back({Trim(s.name), n, s.degeneracy});
        }
    }
    return out;
}

// Keyed by trimmed name. Should two species share a name, the later count would replace the
// earlier one; the tests that use this compare groups whose names differ.
std::map<std::string, int> Counts(const std::vector<SpeciesResult>& r) {
    std::map<std::string, int> m;
    for (const auto& s : r) m[s.name] = s.n;
    return m;
}

// The engine keeps its input and results in global variables, so the fixture resets them before
// and after each test to keep one test from seeing the group of another.
class SymmetryCoordinatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSymmetryState();
        // Default for the tests built on this fixture; SingularBasisIsReported changes it to 3
        // after its model is placed.
        jsymop = 2;
    }
    void TearDown() override { ResetSymmetryState(); }
    // Places the given atoms with all their symmetry images. The axes use 1 for a direction
    // without translation, so the default describes an isolated molecule. The group number must be
    // stored first, as SetupSpeciesList receives no argument, and a test that alters species or
    // operators has to do so after this call.
    void UseGroup(int pg, const std::vector<Vec3>& atoms, const std::array<int, 3>& axes = {1, 1, 1}) {
        point_group_number = pg;
        SetupSpeciesList();
        PlaceModel(CloseGroup(PointGroupGenerators(pg)), acentric_group == 0, atoms, axes);
    }
};

TEST_F(SymmetryCoordinatesTest, WaterInC2v) {
    // In the yz plane: the antisymmetric stretch goes with y (B2).
    UseGroup(12, {{0, 0, 0.1173}, {0, 0.7572, -0.4692}});
    // The oxygen lies on the twofold axis and stays single, while the hydrogen gains one image at
    // -y. With N = 3 there are 3N - 6 = 3 internal motions, which the counts below share out as 2
    // A1 + 1 B2.
    ASSERT_EQ(primary_atom_count, 3);
    const auto counts = Counts(BuildAll(RigidVectors(true)));
    EXPECT_EQ(counts.at("A1"), 2);
    EXPECT_EQ(counts.at("A2"), 0);
    EXPECT_EQ(counts.at("B1"), 0);
    EXPECT_EQ(counts.at("B2"), 1);
}

TEST_F(SymmetryCoordinatesTest, MethaneInTd) {
    UseGroup(30, {{0, 0, 0}, {0.63, 0.63, 0.63}});
    // One central atom and four images of the second. The check on the counts is 3 * 5 - 6 = 9 = 1
    // (A1) + 2 * 1 (E) + 3 * 2 (T2).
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
    ASSERT_EQ(primary_atom_count, 7);
    const auto counts = Counts(BuildAll(RigidVectors(true)));
    // Comparing whole maps also catches a missing or an extra species, which single lookups would
    // miss. Weighted by degeneracy the counts give 1 + 2 + 3 + 6 + 3 = 15, equal to 3 * 7 - 6.
    const std::map<std::string, int> expected = {{"A1g", 1}, {"A2g", 0}, {"Eg", 1}, {"T1g", 0}, {"T2g", 1},
                                                 {"A1u", 0}, {"A2u", 0}, {"Eu", 0}, {"T1u", 2}, {"T2u", 1}};
    EXPECT_EQ(counts, expected);
}

TEST_F(SymmetryCoordinatesTest, AmmoniaInC3vOnTheHexagonalPath) {
    // Group 13 is odd and within the range of IsHexagonal, so BuildAll switches the hexagonal flag
    // on. The expected counts satisfy 2 + 2 * 2 = 6 = 3 * 4 - 6.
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
        // For a centrosymmetric group the parsed operators are half of the group, hence the factor
        // 2 for the inverted ones.
        const int order = (acentric_group ? 1 : 2) * parsed_symop_count;
        // The atom at the origin is its own image under every operator; the other two are in
        // general positions and give one atom per operator. Order 1 gives 3 atoms and 3 internal
        // motions; Oh with order 48 gives 97 atoms and 285. An atom on a symmetry element would
        // break this count.
        ASSERT_EQ(primary_atom_count, 2 * order + 1);
        int total = 0;
        for (const auto& s : BuildAll(RigidVectors(true))) total += s.n * s.degeneracy;
        EXPECT_EQ(total, 3 * primary_atom_count - 6);
    }
}

// Which rigid motions go: translations always; rotations by the periodicity.
TEST_F(SymmetryCoordinatesTest, RigidMotionsByPeriodicity) {
    // The same water molecule is used throughout, so the differences between the rows come from
    // the periodicity alone. The totals are 3, 5, 6 and 6: the isolated molecule loses three
    // rotations, the chain loses the one about its own axis (A2), and the layer and the crystal
    // keep all three, leaving 3N - 3 = 6.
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
    const auto counts = Counts(BuildAll(RigidVectors(true)));
    const std::map<std::string, int> expected = {{"A1", 2}, {"A2", 0}, {"B1", 1}, {"B2", 1}};
    EXPECT_EQ(counts, expected);   // 3N - 5
}

TEST(Orthonormalize, DropsRigidAndVanishingRows) {
    // Rows: one rigid row, a multiple of it, a new direction, a repeat.
    double block[4 * 3] = {1, 0, 0, 2, 0, 0, 1, 1, 0, 0, 3, 0};
    double work[3];
    // The count is passed in as the number of rows and comes back as the number kept; the last
    // argument says how many leading rows are rigid.
    int count = 4;
    OrthonormalizeCoordinates(work, block, 3, count, 1);
    // Tracing the rows: (2,0,0) vanishes once the rigid (1,0,0) is projected out, (1,1,0) is
    // reduced to (0,1,0), and (0,3,0) then vanishes against that. The rigid row is not counted in
    // the result, and the survivor is found at the start of the block.
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(block[0], 0.0, 1e-12);
    // The absolute value is compared because either sign is a valid unit vector.
    EXPECT_NEAR(std::fabs(block[1]), 1.0, 1e-12);
    EXPECT_NEAR(block[2], 0.0, 1e-12);
}

TEST(Orthonormalize, NearlyDependentRowsStayOrthogonal) {
    const int dim = 60, rows = 40;
    std::vector<double> block(rows * dim);
    // Every row is close to (51, 1, 1, ...) and differs from the others by at most about 0.01 per
    // element. Subtracting such rows cancels most digits, so a single plain Gram-Schmidt sweep
    // tends to leave residues that are no longer orthogonal.
    for (int i = 0; i < rows; ++i)
        for (int e = 0; e < dim; ++e) block[i * dim + e] = 1.0 + 1e-2 * std::sin(1.3 * i * e + i) + 50.0 * (e == 0);
    std::vector<double> work(dim);
    int count = rows;
    OrthonormalizeCoordinates(work.data(), block.data(), dim, count, 0);
    // Some rows may be dropped as dependent, so the exact number is left open; at least two must
    // remain or the loop below would compare no pair of different rows.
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
    // The first index is the term and the second the function, as the sizes show: row 2 exists
    // because there are three terms, while there are just two functions.
    EXPECT_DOUBLE_EQ(b.coefficients[2][0], 2.0);
    EXPECT_DOUBLE_EQ(b.coefficients[0][1], std::sqrt(3.0));
    ASSERT_TRUE(BuiltInBasis(22, b));
    EXPECT_EQ(b.ex[0], 5);
    EXPECT_DOUBLE_EQ(b.coefficients[1][0], -10.0);
    // Number 22 is accepted and 23 is not, and 0 is refused as well, so callers have to look at
    // the return value before using the basis.
    EXPECT_FALSE(BuiltInBasis(23, b));
    EXPECT_FALSE(BuiltInBasis(0, b));
}

}  // namespace

// ---------------------------------------------------------------------------
// The analysis pass and its scratch file
// ---------------------------------------------------------------------------

#include "engine/symmetry_analysis.h"
#include "support/test_paths.h"

#include <cstdint>
#include <cstring>

namespace {

// One species as stored in the scratch file: n coordinates, with rows holding them one after
// another, so element e of row a is at a * dim + e.
struct Record {
    int n;
    std::vector<double> rows;
};

// Reads the scratch file back as the solver does: int32 n, then n x 3N doubles.
std::vector<Record> ReadScratch(const std::string& bytes, int dim) {
    std::vector<Record> out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        EXPECT_LE(pos + 4, bytes.size());
        std::int32_t n = 0;
        // The count is assembled with the lowest byte first: bytes 2, 0, 0, 0 give 2. The step
        // through unsigned char prevents a byte of 128 or more from being sign-extended over the
        // higher ones.
        for (int b = 0; b < 4; ++b) n |= static_cast<std::int32_t>(static_cast<unsigned char>(bytes[pos + b])) << (8 * b);
        pos += 4;
        Record r{n, std::vector<double>(static_cast<size_t>(n) * dim)};
        const size_t size = r.rows.size() * sizeof(double);
        EXPECT_LE(pos + size, bytes.size());
        // EXPECT_LE records a failure but lets the function go on, so this exit is what keeps the
        // copy from running past the end of a truncated record.
        if (pos + size > bytes.size()) break;
        // A species with no coordinates has a count and no data; its vector is empty and its data
        // pointer may be null, so the copy is skipped.
        if (size > 0) std::memcpy(r.rows.data(), bytes.data() + pos, size);
        pos += size;
        out.push_back(r);
    }
    return out;
}

std::string ReadFileText(FILE* f) {
    // The stream is switched from writing to reading, which needs a flush or a reposition in
    // between. It must have been opened for both, as "w+b" and tmpfile do, and it is left at its
    // end.
    std::fflush(f);
    std::rewind(f);
    std::string s;
    // The character is held in an int so that a data byte 255 is not mistaken for EOF, which
    // matters for the binary doubles. Zero bytes are kept as well.
    for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
    return s;
}

// Adds the whole analysis pass to the model setup of the base fixture. Tests call UseGroup, set
// the skip flags, then Run.
class SymmetryAnalysisTest : public SymmetryCoordinatesTest {
protected:
    // Puts the globals into their starting state before the pass, so that what the tests read
    // afterwards stems from this run. UseGroup must come first, because the suffix and the
    // hexagonal flag depend on the group.
    void Run(SymmetryAnalysisSettings settings) {
        parity_pass = 0;
        // Copies five bytes, the four characters and the terminating zero. Centrosymmetric groups
        // start with the g species.
        std::memcpy(species_parity_suffix, acentric_group ? "    " : "gggg", 5);
        // Starting value of a running maximum, which is why the scratch file test also begins its
        // own maximum at 1.
        max_species_coordinate_count = 1;
        hexagonal_point_group = (point_group_number % 2 == 1 && point_group_number >= 5 && point_group_number <= 27) ? 1 : 0;
        // The species table is indexed from 1. Emptying the lists and capacities lets a test
        // recognise the room that this run made.
        for (int k = 1; k <= kMaxSpecies; ++k) {
            for (auto& list : species_table[k].fobs) list.clear();
            for (int& c : species_table[k].fobs_capacity) c = 0;
        }
        RunSymmetryAnalysis(settings);
    }
};

TEST_F(SymmetryAnalysisTest, ScratchFileSkipsSwitchedOffSpecies) {
    UseGroup(20, {{0.4, 0.7, 1.1}, {0, 0, 0.66}});
    for (int k = 1; k <= species_count; ++k) species_table[k].skip = 0;
    // Group 20 is centrosymmetric with eight species, and the switched-off one must leave no
    // record at all, not even a zero count.
    species_table[2].skip = 1;   // B1g
    TempDir dir;
    FILE* scratch = std::fopen(dir.File("QLTSCR").c_str(), "w+b");
    ASSERT_NE(scratch, nullptr);
    SymmetryAnalysisSettings settings;
    settings.scratch_file = scratch;
    // Two configurations make the first two capacity entries grow to mode_count + 6 below, while
    // the third has to stay 0.
    settings.isotope_config_count = 2;
    Run(settings);
    const auto records = ReadScratch(ReadFileText(scratch), cartesian_coordinate_count);
    std::fclose(scratch);
    species_table[2].skip = 0;

    const int expected_species[] = {1, 3, 4, 5, 6, 7, 8};   // Ag B2g B3g Au B1u B2u B3u
    // Asserted, not merely expected, because the loop below uses the record number as an index
    // into the seven expected species.
    ASSERT_EQ(records.size(), 7u);
    int largest = 1;
    for (size_t i = 0; i < records.size(); ++i) {
        const SpeciesRecord& s = species_table[expected_species[i]];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(records[i].n, s.mode_count);
        largest = std::max(largest, s.mode_count);
        // The rows read back are orthonormal.
        const int dim = cartesian_coordinate_count;
        for (int a = 0; a < records[i].n; ++a)
            for (int b = 0; b < records[i].n; ++b) {
                double d = 0;
                for (int e = 0; e < dim; ++e) d += records[i].rows[a * dim + e] * records[i].rows[b * dim + e];
                EXPECT_NEAR(d, a == b ? 1.0 : 0.0, 1e-9);
            }
        // Room for the observed wavenumbers of both configurations.
        EXPECT_EQ(s.fobs_capacity[0], s.mode_count + 6);
        EXPECT_EQ(s.fobs_capacity[1], s.mode_count + 6);
        EXPECT_EQ(s.fobs_capacity[2], 0);
    }
    EXPECT_EQ(max_species_coordinate_count, largest);
    // The suffix began as "gggg", so this shows that the second parity pass was reached.
    EXPECT_STREQ(species_parity_suffix, "uuuu");
    EXPECT_STREQ(species_short_labels[5], "  Au");
    // 8 atoms in general positions and 2 on the z axis: 24 internal
    // motions; B1g (switched off) would hold 3 of the general orbit less Rz.
    int total = 0;
    for (int k = 1; k <= species_count; ++k) total += k == 2 ? 0 : species_table[k].mode_count;
    EXPECT_EQ(total, 3 * primary_atom_count - 6 - 2);
}

TEST_F(SymmetryAnalysisTest, EmptySpeciesWritesOnlyItsCount) {
    UseGroup(12, {{0, 0, 0.1173}, {0, 0.7572, -0.4692}});
    for (int k = 1; k <= species_count; ++k) species_table[k].skip = 0;
    TempDir dir;
    FILE* scratch = std::fopen(dir.File("QLTSCR").c_str(), "w+b");
    ASSERT_NE(scratch, nullptr);
    SymmetryAnalysisSettings settings;
    settings.scratch_file = scratch;
    Run(settings);
    const std::string bytes = ReadFileText(scratch);
    std::fclose(scratch);
    // A1 2, A2 0, B1 0, B2 1 rows of 9 doubles.
    EXPECT_EQ(bytes.size(), 4 * 4 + (2 + 1) * 9 * sizeof(double));
    const auto records = ReadScratch(bytes, 9);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].n, 2);
    EXPECT_EQ(records[1].n, 0);
    EXPECT_EQ(records[2].n, 0);
    EXPECT_EQ(records[3].n, 1);
    EXPECT_EQ(species_table[2].mode_count, 0);
    // C2v is acentric, so the suffix stays blank from start to end.
    EXPECT_STREQ(species_parity_suffix, "    ");
}

TEST_F(SymmetryAnalysisTest, SymmetryOnlyListing) {
    // The degenerate form adds "(x2)" after the count and has two spaces after "Modes.", while the
    // single form has one. The comparison is on the exact text, so the spacing matters.
    EXPECT_EQ(SymmetryOnlyLine("  E ", 4, 2, "xx-yy, xy, xz, yz", "x, y"),
              "\n  *** Species   E  -- 4(x2) Modes.  Activity Raman: xx-yy, xy, xz, yz  Activity IR: x, y\n");
    EXPECT_EQ(SymmetryOnlyLine(" A1 ", 3, 1, "xx+yy, zz", "z"),
              "\n  *** Species  A1  -- 3 Modes. Activity Raman: xx+yy, zz  Activity IR: z\n");

    // Ammonia: A1 2, A2 0, E 2 (one partner each).
    UseGroup(13, {{0, 0, 0.38}, {0, 0.94, 0}});
    for (int k = 1; k <= species_count; ++k) species_table[k].skip = 0;
    FILE* listing = std::tmpfile();
    ASSERT_NE(listing, nullptr);
    SymmetryAnalysisSettings settings;
    settings.listing.file = listing;
    settings.symmetry_only = 1;
    Run(settings);
    const std::string text = ReadFileText(listing);
    std::fclose(listing);
    EXPECT_NE(text.find("\n  *** Species  A1  -- 2 Modes. Activity Raman: xx+yy, zz  Activity IR: z\n"), std::string::npos) << text;
    // A2 is active in neither spectrum; its labels are still printed, each followed by an empty
    // list.
    EXPECT_NE(text.find("\n  *** Species  A2  -- 0 Modes. Activity Raman:   Activity IR: \n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  *** Species   E  -- 2(x2) Modes.  Activity Raman: xx-yy, xy, xz, yz  Activity IR: x, y\n"),
              std::string::npos) << text;
    // The two switches are on: nothing else was listed.
    EXPECT_EQ(text.find("Symmetry Coordinates"), std::string::npos);
}

TEST_F(SymmetryAnalysisTest, CoordinateListing) {
    UseGroup(12, {{0, 0, 0.1173}, {0, 0.7572, -0.4692}});
    FILE* listing = std::tmpfile();
    ASSERT_NE(listing, nullptr);
    SymmetryListing l;
    l.file = listing;
    // These switches suppress output when set, so they must be cleared for the listing to contain
    // the basis and the coordinates.
    l.skip_species_representations = 0;
    l.skip_symmetry_coordinates = 0;
    // BuildSymmetryCoordinates is called directly here, without RunSymmetryAnalysis or
    // MakeCurrentSpecies, so the test has to fill in the globals describing the current species.
    parity_pass = 0;
    current_species = 1;
    species_loop_index = 1;
    current_species_name = species_table[1].name;
    current_species_degeneracy = 1;
    hexagonal_point_group = 0;
    BuildSymmetryCoordinates(l);
    const std::string text = ReadFileText(listing);
    std::fclose(listing);
    // The A1 basis is the single function z: the third of the six flags is set for the z
    // translation, and the exponents 0 0 1 with coefficient 1 describe the same function.
    EXPECT_NE(text.find("\n Species  A1  Degeneracy: 1, 1  Functions 1 Terms   Trans, Rot.: 0 0 1 0 0 0\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("\n  Exponents:     0   0   1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n Coefficient Matrix: \n   1.000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      1    1.00000e+00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n Symmetry Coordinates\nR-Element   1  1  Atom     1 Z\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  4.000 Z   1 A1    *\n"), std::string::npos) << text;
}

}  // namespace

namespace {

// Operators the monomial method cannot follow are named in the listing.
TEST_F(SymmetryCoordinatesTest, MonomialMethodReportsOperatorsItCannotFollow) {
    UseGroup(12, {{0, 0, 0.1173}, {0, 0.7572, -0.4692}});
    // Operator 2 loses z (zero third column); operator 3 sends x onto y.
    std::memset(cartesian_symop_matrices[1], 0, sizeof cartesian_symop_matrices[1]);
    cartesian_symop_matrices[1][0][0] = cartesian_symop_matrices[1][1][1] = 1.0;
    std::memset(cartesian_symop_matrices[2], 0, sizeof cartesian_symop_matrices[2]);
    cartesian_symop_matrices[2][1][0] = cartesian_symop_matrices[2][0][1] = cartesian_symop_matrices[2][2][2] = 1.0;
    FILE* listing = std::tmpfile();
    ASSERT_NE(listing, nullptr);
    SymmetryListing l;
    l.file = listing;
    l.skip_species_representations = 0;
    hexagonal_point_group = 0;
    parity_pass = 0;
    // Each species reveals one of the two defects. For A1 operator 2 turns z into nothing, while
    // operator 3 keeps z; for B1 operator 2 keeps x, while operator 3 turns it into y, which is
    // not among the terms of that basis.
    for (int k : {1, 3}) {   // A1 (z) and B1 (x)
        current_species = k;
        species_loop_index = k;
        current_species_name = species_table[k].name;
        BuildSymmetryCoordinates(l);
    }
    const std::string text = ReadFileText(listing);
    std::fclose(listing);
    EXPECT_NE(text.find("  *** ZERO ROW IN MATRIX:    2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  *** BAD TERM   1 IN MATRIX   3\n"), std::string::npos) << text;
}

// The representation matrices of every species of the 32 groups multiply
// like the operators they stand for.
TEST_F(SymmetryCoordinatesTest, RepresentationsMultiplyLikeTheGroup) {
    for (int pg = 1; pg <= 32; ++pg) {
        // One atom at the origin is enough, since the test concerns the operators and the basis
        // functions and not the positions.
        UseGroup(pg, {{0, 0, 0}});
        hexagonal_point_group = IsHexagonal(pg) ? 1 : 0;
        // The loop covers the species of the first parity pass.
        parity_pass = 0;
        for (int k = 1; k <= species_per_pass; ++k) {
            SCOPED_TRACE(testing::Message() << "point group " << pg << " species " << species_table[k].name);
            current_species = k;
            species_loop_index = k;
            EXPECT_LT(RepresentationDefect(), 2e-4);
        }
    }
}

TEST_F(SymmetryCoordinatesTest, SingularBasisIsReported) {
    UseGroup(1, {{0, 0, 0}, {1, 0.3, 0.2}, {0.1, 1.2, -0.3}});
    jsymop = 3;
    // Changes the table entry of the group's first species in place; the reset in TearDown follows
    // before another test runs.
    SpeciesRecord& s = species_table[1];
    s.function_count = 2;
    s.term_count = 2;
    s.exponent_x[0] = 1, s.exponent_y[0] = 0, s.exponent_z[0] = 0;
    s.exponent_x[1] = 0, s.exponent_y[1] = 1, s.exponent_z[1] = 0;
    // Both functions have the same coefficients for x and y, so they are linearly dependent and
    // the matrix to be inverted has determinant 0.
    s.coefficients[0][0] = 1, s.coefficients[1][0] = 1;   // x + y twice
    s.coefficients[0][1] = 1, s.coefficients[1][1] = 1;
    // Has to exist before the build, since it collects the reports issued during its lifetime.
    ReportRecorder rec;
    current_species = 1;
    species_loop_index = 1;
    BuildSymmetryCoordinates();
    // Exactly one report is required, and the assertion also guards the access to the first entry
    // below.
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].text, "Determinant = zero");
    EXPECT_EQ(rec.entries[0].caption, "Error");
}

}  // namespace
