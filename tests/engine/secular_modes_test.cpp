// The per-mode results of the secular equation: eigenvalue order and
// wavenumbers, normalised displacements, mode numbering and order, observed
// matching, the mode lines of the listing and the failures.
#include "secular_test_support.h"

#include <limits>
#include <random>

namespace {

using hand::CurrentField;

TEST(SortedEigenSolution, EigenvaluesBecomeWavenumbersInDecreasingOrder)
{
    // diag(1, 4, -0.5, 1): the two equal values keep the solver's order.
    double e[16] = {1, 0, 0, 0, 0, 4, 0, 0, 0, 0, -0.5, 0, 0, 0, 0, 1};
    double values[4], vectors[16];
    ASSERT_EQ(SortedEigenSolution(4, e, values, vectors), 0);
    const double expected[4] = {2605.6, 1302.8, 1302.8, 0.0};
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(EigenvalueToWavenumber(values[j]), expected[j], 1e-9);
    // Rows 1 and 2 are the vectors of the first and the last 1.
    EXPECT_NE(vectors[1 * 4 + 0], 0.0);
    EXPECT_NE(vectors[2 * 4 + 3], 0.0);
    EXPECT_EQ(vectors[1 * 4 + 3], 0.0);
    EXPECT_NE(vectors[0 * 4 + 1], 0.0);
}

TEST(SortedEigenSolution, ZeroMatrixHasZeroEigenvalues)
{
    std::vector<double> e(9, 0.0), values(3, -1.0), vectors(9, -1.0);
    ASSERT_EQ(SortedEigenSolution(3, e.data(), values.data(), vectors.data()), 0);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(values[static_cast<size_t>(j)], 0.0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(vectors[static_cast<size_t>(i * 3 + j)], i == j ? 1.0 : 0.0);
    }
}

TEST(SortedEigenSolution, NonSymmetricProductOfSymmetricMatrices)
{
    // E = F G with F, G symmetric positive definite: real eigenvalues,
    // E z = lambda z for each sorted row.
    const int n = 5;
    std::mt19937 random(2);
    std::uniform_real_distribution<double> d(-1, 1);
    std::vector<double> a(n * n), b(n * n), f(n * n, 0.0), g(n * n, 0.0), e(n * n, 0.0);
    for (double& x : a) x = d(random);
    for (double& x : b) x = d(random);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                f[static_cast<size_t>(i * n + j)] += a[static_cast<size_t>(i * n + k)] * a[static_cast<size_t>(j * n + k)];
                g[static_cast<size_t>(i * n + j)] += b[static_cast<size_t>(i * n + k)] * b[static_cast<size_t>(j * n + k)];
            }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) e[static_cast<size_t>(i * n + j)] += f[static_cast<size_t>(i * n + k)] * g[static_cast<size_t>(k * n + j)];
    const std::vector<double> original = e;
    std::vector<double> values(n), vectors(n * n);
    ASSERT_EQ(SortedEigenSolution(n, e.data(), values.data(), vectors.data()), 0);
    for (int j = 0; j < n; ++j) {
        if (j > 0) {
            EXPECT_GE(values[static_cast<size_t>(j - 1)], values[static_cast<size_t>(j)]);
        }
        for (int i = 0; i < n; ++i) {
            double s = 0.0;
            for (int k = 0; k < n; ++k) s += original[static_cast<size_t>(i * n + k)] * vectors[static_cast<size_t>(j * n + k)];
            EXPECT_NEAR(s, values[static_cast<size_t>(j)] * vectors[static_cast<size_t>(j * n + i)], 1e-9 * std::fabs(values[0]));
        }
    }
}

class ModesTest : public HandCalcTest {
protected:
    // Water in the point group mm2.
    void Water()
    {
        ASSERT_TRUE(UseSpaceGroup("P m m 2"));
        HandCalcTest::Water();
    }
    // Observed wavenumber of species s (1-based), entry v (1-based).
    static void Observe(int s, int v, double value, int flag = 1)
    {
        SpeciesRecord& r = species_table[s];
        ASSERT_TRUE(GrowObservedList(r, 0, v + 6));
        r.fobs[0][static_cast<size_t>(v - 1)] = ObservedWavenumber{value, 0.0, flag};
        r.fobs_count[0] = std::max(r.fobs_count[0], v);
        ++observed_frequency_count;
    }
};

// A random molecule and a random crystal, both without symmetry, with a
// carbon of 12.011: every mode carries one quantum of potential energy and
// no linear momentum.
TEST_F(ModesTest, DisplacementsCarryOneQuantumAndNoMomentum)
{
    static std::vector<std::vector<double>> captured;
    mode_watch.displacements = [](const double* x) {
        captured.emplace_back(x, x + 3 * primary_atom_count);
    };
    for (bool crystal : {false, true}) {
        SCOPED_TRACE(crystal ? "crystal" : "molecule");
        captured.clear();
        FreeCalculationResults();
        input_atoms.Free();
        atom_types.Free();
        std::mt19937 random(99);
        std::uniform_real_distribution<double> unit(0.0, crystal ? 1.0 : 2.0);
        if (crystal) {
            SetMolecule(false);
            SetCell(3.1, 3.4, 3.9, 90, 95, 90);
        }
        AddType(6, 12.011);
        AddType(1, 1.008);
        AddType(26, 55.845);
        const int types[] = {6, 1, 26, 6, 1};
        for (int a = 0; a < 5; ++a) AddAtom("X", types[a], unit(random), unit(random), unit(random));
        CurrentField().bond = [](int, int, double d) { return d < 3.2 ? 2.0 + d : 0.0; };
        CurrentField().angle = [](int, int, int) { return 0.3; };
        const std::string listing = Run();
        const int modes = crystal ? 12 : 9;
        ASSERT_EQ(mode_counts[0], modes);
        ASSERT_EQ(captured.size(), static_cast<size_t>(modes));
        EXPECT_TRUE(whole_species_block[1]);
        const int m = 3 * primary_atom_count;
        for (int k = 0; k < modes; ++k) {
            const std::vector<double>& x = captured[static_cast<size_t>(k)];
            double v = 0.0;
            for (int i = 1; i <= m; ++i)
                for (int j = 1; j <= m; ++j)
                    v += cartesian_force_matrix[PackedPosition(i, j)] * x[static_cast<size_t>(i - 1)] * x[static_cast<size_t>(j - 1)];
            v *= 0.5;
            const double w = mode_frequencies[0][static_cast<size_t>(k)];
            EXPECT_NEAR(v, w * 1.98648e-5 * 5 / 100.0, 1e-9 * w * 1.98648e-5) << k;
            for (int c = 0; c < 3; ++c) {
                double p = 0.0, scale = 0.0;
                for (int a = 0; a < 5; ++a) {
                    p += hand::MassOf(a) * x[static_cast<size_t>(3 * a + c)];
                    scale += std::fabs(hand::MassOf(a) * x[static_cast<size_t>(3 * a + c)]);
                }
                EXPECT_NEAR(p, 0.0, 1e-12 * scale) << k << " axis " << c;
            }
        }
        // The listing shows each mode's line and its displacements.
        EXPECT_NE(listing.find("\n####   1"), std::string::npos);
        EXPECT_NE(listing.find(" Atomic Displacements: \n    "), std::string::npos);
    }
}

TEST_F(ModesTest, ModeLinesOrderAndObservedMatching)
{
    Water();
    Observe(1, 1, 3657.0);
    Observe(1, 2, 1595.0);
    Observe(4, 1, 3756.0);
    const std::string listing = Run();
    ASSERT_EQ(mode_counts[0], 3);
    // Modes in the order solved: A1 (3850, 1732), then B2 (3906).
    EXPECT_NEAR(mode_frequencies[0][0], 3850.22, 0.01);
    EXPECT_NEAR(mode_frequencies[0][1], 1732.36, 0.01);
    EXPECT_NEAR(mode_frequencies[0][2], 3906.23, 0.01);
    EXPECT_EQ(std::string(&mode_species_labels[0], 3), std::string(species_table[1].name, 0, 3));
    // Sorted within each species.
    EXPECT_EQ(mode_order[0][0], 1);
    EXPECT_EQ(mode_order[0][1], 2);
    EXPECT_EQ(mode_order[0][2], 3);
    EXPECT_DOUBLE_EQ(mode_observed_frequencies[0][0], 3657.0);
    EXPECT_DOUBLE_EQ(mode_observed_frequencies[0][1], 1595.0);
    EXPECT_DOUBLE_EQ(mode_observed_frequencies[0][2], 3756.0);
    EXPECT_EQ(species_table[4].fobs[0][0].mode_index, 2);
    EXPECT_NEAR(species_table[1].fobs[0][1].calculated, 1732.36, 0.01);
    EXPECT_EQ(freq_observation_count, 3);
    const double d1 = mode_frequencies[0][0] - 3657.0, d2 = mode_frequencies[0][1] - 1595.0,
                 d3 = mode_frequencies[0][2] - 3756.0;
    EXPECT_NEAR(freq_sum_sq_deviation, d1 * d1 + d2 * d2 + d3 * d3, 1e-6);
    EXPECT_NEAR(freq_sum_deviation, std::fabs(d1) + std::fabs(d2) + std::fabs(d3), 1e-9);
    EXPECT_NEAR(freq_ratio_sum, 3657.0 / mode_frequencies[0][0] + 1595.0 / mode_frequencies[0][1] + 3756.0 / mode_frequencies[0][2], 1e-12);
    // The hand-made model has no charges and no bond force constants: no
    // dipole, and no polarisability tensor (depolarisation ratio 0).
    char line[160];
    std::snprintf(line, sizeof line, "\n#### %3d%8.1f (%6.1f)  IR-INT:%10.2E  R-INT:%10.2E  DP:%10.2E\n", 3,
                  mode_frequencies[0][2], 3756.0, 0.0, 0.0, 0.0);
    EXPECT_NE(listing.find(line), std::string::npos) << listing;

    // Sorted over all species.
    mode_sort_order = 1;
    Run();
    EXPECT_EQ(mode_order[0][0], 3);
    EXPECT_EQ(mode_order[0][1], 1);
    EXPECT_EQ(mode_order[0][2], 2);
}

TEST_F(ModesTest, ModesFileHoldsEveryModeInOrder)
{
    Water();
    write_modes_text = 1;
    Run();
    FreeCalculationResults();
    const std::string b = hand::ReadText(dir.File("model.mds"));
    ASSERT_GE(b.size(), 92u);
    int32_t count;
    std::memcpy(&count, b.data() + 88, 4);
    EXPECT_EQ(count, 3);
    const std::string motion = hand::ReadText(dir.File("model.mot"));
    EXPECT_NE(motion.find("   3 B2    4"), std::string::npos) << motion;
}

// A second degeneracy that differs registers every other eigenvalue.
TEST_F(ModesTest, SecondDegeneracyTakesEveryOtherEigenvalue)
{
    AddType(1, 1.0);
    AddType(2, 14.0);
    AddAtom("A", 1, 0.0, 0.0, 0.0);
    AddAtom("B", 2, 1.1, 0.1, 0.0);
    AddAtom("C", 1, 1.5, 1.2, 0.2);
    AddAtom("D", 2, 0.3, 1.4, 0.9);
    CurrentField().bond = [](int a, int b, double d) { return d < 2.5 ? 1.0 + a + b : 0.0; };
    CurrentField().angle = [](int, int, int) { return 0.2; };
    Run();
    ASSERT_EQ(mode_counts[0], 6);
    const std::vector<double> all = hand::CalculatedWavenumbers();
    species_table[1].second_degeneracy = 2;
    const std::string listing = Run();
    ASSERT_EQ(mode_counts[0], 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(mode_frequencies[0][static_cast<size_t>(k)], all[static_cast<size_t>(2 * k)], 1e-9 * all[0]);
    EXPECT_NE(listing.find("-- 3(x2) Modes."), std::string::npos);
}

// A planar molecule without out-of-plane constants: its out-of-plane block
// is zero, which gives zero wavenumbers and no failure.
TEST_F(ModesTest, EntirelyZeroSpeciesBlockGivesZeroWavenumbers)
{
    ASSERT_TRUE(UseSpaceGroup("P 1 1 m"));
    AddType(6, 12.0);
    AddType(1, 1.0);
    AddAtom("C1", 6, 0.0, 0.0, 0.0);
    AddAtom("C2", 6, 1.4, 0.1, 0.0);
    AddAtom("H1", 1, -0.6, 0.9, 0.0);
    AddAtom("H2", 1, -0.5, -1.0, 0.0);
    AddAtom("H3", 1, 2.0, 1.0, 0.0);
    CurrentField().bond = [](int, int, double d) { return d < 1.8 ? 5.0 : 0.0; };
    CurrentField().angle = [](int, int, int) { return 0.5; };
    Run();
    EXPECT_FALSE(recorder.Saw("feigen failed")) << recorder.All();
    ASSERT_EQ(mode_counts[0], 9);
    int zeros = 0;
    // Rounding in the symmetry coordinates leaves at most a trace.
    for (int k = 0; k < 9; ++k) zeros += mode_frequencies[0][static_cast<size_t>(k)] < 1e-3 ? 1 : 0;
    EXPECT_EQ(zeros, 2);
    const std::vector<double> oracle = hand::OracleWavenumbers(hand::LastCoordinates());
    const std::vector<double> ours = hand::CalculatedWavenumbers();
    ASSERT_EQ(ours.size(), oracle.size());
    for (size_t k = 0; k < oracle.size(); ++k) EXPECT_NEAR(ours[k], oracle[k], 1e-6 * oracle[k]);
}

TEST_F(ModesTest, NonFiniteForceFieldStopsTheRunWithAMessage)
{
    Water();
    CurrentField().bond = [](int, int, double d) { return d < 1.2 ? std::nan("") : 0.0; };
    const std::string listing = Run(false);
    EXPECT_TRUE(recorder.Saw("give numbers that are not finite - calculation stopped")) << recorder.All();
    EXPECT_EQ(listing.find("nan"), std::string::npos);
    EXPECT_EQ(listing.find("####"), std::string::npos);
}

TEST_F(ModesTest, MassThatIsNotPositiveIsRefusedBeforeTheRun)
{
    Water();
    atom_types[0].mass = 0.0;
    Run(false);
    EXPECT_TRUE(recorder.Saw("every atom needs a positive mass")) << recorder.All();
    EXPECT_EQ(mode_counts[0], 0);
}

}  // namespace

namespace {

// The displacement format writes what printf writes, character for
// character: random values over the whole exponent range, ties, values at
// the edges of the rounding, zeros of both signs, and what is not finite.
TEST(FormatE11_2, WritesWhatPrintfWrites)
{
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 1.125, 1.135, 9.995, 9.994999, 9.995001, 999.5, 0.0995,
                                  1e-99, 9.99e-100, 1e-100, 1e99, 9.995e99, 1e100, 5e-324, 1.7976931348623157e308,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::nan(""), 0.375, 2.5e-3, 1.005, 1.015, 1.025, 123456.0, 0.1, 0.2, 0.3};
    std::mt19937_64 random(77);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-110, 110);
    for (int k = 0; k < 300000; ++k) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        values.push_back(k % 2 ? v : -v);
    }
    // Powers of ten and their neighbours, where the decimal exponent turns.
    for (int k = -100; k <= 100; ++k) {
        const double p = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 9.995 * p / 10, 9.9949999 * p / 10}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    // Values on and beside every tie of three digits in one decade.
    for (int q = 1000; q < 10000; ++q) {
        const double tie = (q + 0.5) / 1000.0;
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 100.0));
    }
    for (double v : values) {
        char ours[32], theirs[32];
        const int n = FormatE11_2(v, ours);
        const int m = std::snprintf(theirs, sizeof theirs, "%11.2E", v);
        ASSERT_EQ(std::string(ours, static_cast<size_t>(n)), std::string(theirs, static_cast<size_t>(m))) << v;
        ASSERT_EQ(n, m);
    }
    // Many at once, as the listings take them: the same texts one after
    // another, and not a byte beyond them.
    std::string expected;
    for (double v : values) {
        char theirs[32];
        std::snprintf(theirs, sizeof theirs, "%11.2E", v);
        expected += theirs;
    }
    std::string together(expected.size() + 16, '#');
    FormatE11_2Values(values.data(), values.size(), &together[0]);
    EXPECT_EQ(together.substr(expected.size()), std::string(16, '#'));
    together.resize(expected.size());
    EXPECT_TRUE(together == expected);
}

}  // namespace
