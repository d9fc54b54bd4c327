// The species blocks: F = U Fc U' and G = U M^-1 U' against plain loops,
// the displacement energy, and the species loop of a solution (parity
// passes, skipped species, isotope configurations).
#include "secular_test_support.h"

#include <random>
#include <cstring>
#include <cmath>

namespace {

using hand::CurrentField;

class BlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeCalculationResults();
        primary_atom_count = kAtoms;
        ASSERT_TRUE(AllocateModeArrays(kAtoms));
        cartesian_coordinate_count = kM;
    }
    void TearDown() override { FreeCalculationResults(); }
    static constexpr int kAtoms = 6;
    static constexpr int kM = 3 * kAtoms;
};

// F and G against the plain loops of their definition: a = U Fc by rows,
// then F(s, r) = a . U_r and G(s, r) = (U_s / m) . U_r, both symmetric.
TEST_F(BlocksTest, FAndGAreTheProductsOfTheirDefinition)
{
    std::mt19937 random(8);
    std::uniform_real_distribution<double> d(-1, 1);
    std::vector<double> dense(kM * kM, 0.0);
    for (int u = 1; u <= kM; ++u)
        for (int v = 1; v <= u; ++v) {
            const double value = (u + v) % 3 == 0 ? 0.0 : d(random);
            cartesian_force_matrix[PackedPosition(u, v)] = value;
            dense[static_cast<size_t>((u - 1) * kM + v - 1)] = dense[static_cast<size_t>((v - 1) * kM + u - 1)] = value;
        }
    std::vector<double> masses(kM);
    for (int a = 0; a < kAtoms; ++a)
        for (int c = 0; c < 3; ++c) masses[static_cast<size_t>(3 * a + c)] = 1.0 + a * 3.7;
    BuildSparseForceRows(kM);

    const int n = 7;
    symmetry_block.assign(static_cast<size_t>(n * kM), 0.0);
    for (int s = 0; s < n; ++s)
        for (int p = 0; p < kM; ++p)
            symmetry_block[static_cast<size_t>(s * kM + p)] = (s * kM + p) % 4 != 1 ? d(random) : 0.0;
    FormSpeciesBlocks(n, masses.data());
    const double* u = symmetry_block.data();
    for (int s = 0; s < n; ++s) {
        std::vector<double> a(kM, 0.0), b(kM);
        for (int q = 0; q < kM; ++q) {
            for (int p = 0; p < kM; ++p) a[static_cast<size_t>(q)] += u[s * kM + p] * dense[static_cast<size_t>(p * kM + q)];
            b[static_cast<size_t>(q)] = u[s * kM + q] / masses[static_cast<size_t>(q)];
        }
        for (int r = 0; r <= s; ++r) {
            double f = 0.0, g = 0.0;
            for (int p = 0; p < kM; ++p) {
                f += a[static_cast<size_t>(p)] * u[r * kM + p];
                g += b[static_cast<size_t>(p)] * u[r * kM + p];
            }
            EXPECT_NEAR(f_block[static_cast<size_t>(s * n + r)], f, 1e-13 * kM) << s << "," << r;
            EXPECT_NEAR(g_block[static_cast<size_t>(s * n + r)], g, 1e-13 * kM) << s << "," << r;
            EXPECT_EQ(f_block[static_cast<size_t>(r * n + s)], f_block[static_cast<size_t>(s * n + r)]);
            EXPECT_EQ(g_block[static_cast<size_t>(r * n + s)], g_block[static_cast<size_t>(s * n + r)]);
        }
    }

    // Energy of a displacement: half x' Fc x, tiny components left out.
    std::vector<double> x(kM);
    for (double& v : x) v = d(random);
    x[4] = 1e-15;
    double v = 0.0;
    for (int p = 0; p < kM; ++p)
        for (int q = 0; q < kM; ++q)
            if (p != 4 && q != 4) v += x[static_cast<size_t>(p)] * dense[static_cast<size_t>(p * kM + q)] * x[static_cast<size_t>(q)];
    EXPECT_NEAR(DisplacementEnergy(x.data()), 0.5 * v, 1e-12);
}

// Half x' Fc x the plain way, one displacement, one term at a time, in the
// order of the rows of the packed triangle: terms with a component below
// 1e-14 in size left out.
double PlainEnergy(const std::vector<double>& packed, int m, const double* x)
{
    double v = 0.0;
    for (int u = 1; u <= m; ++u) {
        const double xu = x[u - 1];
        if (std::fabs(xu) < 1e-14) continue;
        for (int w = 1; w <= u; ++w) {
            const double value = packed[PackedPosition(u, w)];
            const double xw = x[w - 1];
            if (value == 0.0 || std::fabs(xw) < 1e-14) continue;
            const double t = value * xu * xw;
            v += w == u ? t : 2.0 * t;
        }
    }
    return 0.5 * v;
}

// Energies of many displacements at once (two numbers at a time where the
// machine can) are bit for bit those of the plain sum, whatever the number
// of them, with tiny components in some and not others, negative zeros,
// and a component that is not a number.
TEST_F(BlocksTest, EnergiesTogetherAreThoseOfThePlainSum)
{
    std::mt19937 random(21);
    std::uniform_real_distribution<double> d(-1, 1);
    std::vector<double> packed(static_cast<size_t>(kM * (kM + 1) / 2 + 1), 0.0);
    for (int u = 1; u <= kM; ++u)
        for (int v = 1; v <= u; ++v)
            packed[PackedPosition(u, v)] = cartesian_force_matrix[PackedPosition(u, v)] =
                (u * v) % 5 == 0 ? 0.0 : d(random) * std::pow(10.0, (u + v) % 7 - 3);
    BuildSparseForceRows(kM);
    std::vector<std::vector<double>> xs(19, std::vector<double>(kM));
    for (size_t i = 0; i < xs.size(); ++i)
        for (int p = 0; p < kM; ++p) {
            double& x = xs[i][static_cast<size_t>(p)];
            switch ((p + static_cast<int>(i)) % 6) {
            case 0: x = 1e-15 * d(random); break;
            case 1: x = 9.99999e-15; break;
            case 2: x = -0.0; break;
            default: x = d(random) * std::pow(10.0, p % 5 - 2); break;
            }
        }
    xs[17][3] = std::nan("");
    for (int count = 1; count <= static_cast<int>(xs.size()); ++count) {
        std::vector<const double*> rows;
        for (int i = 0; i < count; ++i) rows.push_back(xs[static_cast<size_t>(i)].data());
        std::vector<double> energies(static_cast<size_t>(count), -1.0);
        DisplacementEnergies(rows.data(), count, energies.data());
        for (int i = 0; i < count; ++i) {
            const double plain = PlainEnergy(packed, kM, rows[static_cast<size_t>(i)]);
            const double together = energies[static_cast<size_t>(i)];
            EXPECT_TRUE(std::memcmp(&together, &plain, sizeof plain) == 0 || (std::isnan(plain) && std::isnan(together)))
                << "count " << count << ", displacement " << i << ": " << together << " against " << plain;
            if (count == 1) {
                EXPECT_EQ(DisplacementEnergy(rows[0]), together);
            }
        }
    }
}

// Records the progress lines of a run.
class RecordingProgress : public CalculationProgress {
public:
    bool RefreshStatus() override
    {
        lines.push_back(std::string(progress_line2) + " | " + progress_line3);
        return true;
    }
    std::vector<std::string> lines;
};

class SpeciesLoopTest : public HandCalcTest {
protected:
    // Water in the point group mm2.
    void Water()
    {
        ASSERT_TRUE(UseSpaceGroup("P m m 2"));
        HandCalcTest::Water();
    }
};

TEST_F(SpeciesLoopTest, CentricGroupRunsTwoParityPasses)
{
    ASSERT_TRUE(UseSpaceGroup("P m m m"));
    CarbonDioxide();
    RecordingProgress progress;
    progress_window = &progress;
    Run();
    progress_window = nullptr;
    bool first_u = false;
    for (const std::string& line : progress.lines) first_u = first_u || line == "Doing species 5 of 8 | Now setting up equations";
    EXPECT_TRUE(first_u);
    // The symmetric stretch is gerade, the others ungerade.
    ASSERT_EQ(mode_counts[0], 4);
    for (int k = 0; k < 4; ++k) {
        const char parity = mode_species_labels[static_cast<size_t>(6 * k + 3)];
        EXPECT_EQ(parity, std::fabs(mode_frequencies[0][static_cast<size_t>(k)] - 1303.0) < 0.1 ? 'g' : 'u') << k;
    }
}

TEST_F(SpeciesLoopTest, SkippedSpeciesHasNoBlockToRead)
{
    Water();
    species_table[1].skip = 1;   // A1
    Run();
    ASSERT_EQ(mode_counts[0], 1);
    EXPECT_NEAR(mode_frequencies[0][0], 3906.23, 0.01);
}

TEST_F(SpeciesLoopTest, IsotopeConfigurationsSubstituteAndRestoreMasses)
{
    Water();
    isotope_config_count = 3;
    // Configuration 2 is not calculated; configuration 3 substitutes type 1
    // twice, the later mass counting.
    isotope_calculate[1] = 0;
    isotope_substitution_count[1] = 1;
    isotope_types[1][0] = 1;
    isotope_masses[1][0] = 3.0;
    isotope_calculate[2] = 1;
    isotope_substitution_count[2] = 2;
    isotope_types[2][0] = 1;
    isotope_masses[2][0] = 5.0;
    isotope_types[2][1] = 1;
    isotope_masses[2][1] = 2.014;
    Run();
    EXPECT_EQ(mode_counts[1], 0);
    ASSERT_EQ(mode_counts[2], 3);
    const std::vector<double> d2o = hand::CalculatedWavenumbers(2);
    EXPECT_NEAR(d2o[0], 2862.45, 0.01);
    EXPECT_NEAR(d2o[2], 1262.66, 0.01);
    EXPECT_DOUBLE_EQ(atom_types[0].mass, 1.008);
    EXPECT_EQ(current_isotope_config, 0);
}

TEST_F(SpeciesLoopTest, IsotopeMassThatIsNotPositiveIsRefusedBeforeTheRun)
{
    Water();
    isotope_config_count = 2;
    isotope_calculate[1] = 1;
    isotope_substitution_count[1] = 1;
    isotope_types[1][0] = 1;
    isotope_masses[1][0] = 0.0;
    const std::string listing = Run(false);
    EXPECT_TRUE(recorder.Saw("Isotope configuration 2 gives atom type 1 a mass of 0 - every atom needs a positive mass"))
        << recorder.All();
    EXPECT_EQ(mode_counts[0], 0);
    EXPECT_EQ(listing.find("####"), std::string::npos);
    EXPECT_DOUBLE_EQ(atom_types[0].mass, 1.008);
}

}  // namespace
