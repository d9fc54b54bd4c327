// Frequencies of whole calculations against values computed elsewhere:
// closed forms for diatomics, water and carbon dioxide, the Teller-Redlich
// product rule for isotopes, and for random molecules and crystals the
// spectrum of the mass-weighted Cartesian force matrix from LAPACK.
#include "secular_test_support.h"

#include <random>

namespace {

using hand::CurrentField;

double Closed(double k, double m1, double m2) { return 1302.8 * std::sqrt(k * (1.0 / m1 + 1.0 / m2)); }

// Bonds between the given types within [lo, hi] Angstrom take force f.
hand::ForceField BondsOnly(double f, double lo = 0.5, double hi = 1.8)
{
    hand::ForceField field;
    field.bond = [=](int, int, double d) { return d >= lo && d <= hi ? f : 0.0; };
    field.angle = [](int, int, int) { return 0.0; };
    return field;
}

class SpectrumTest : public HandCalcTest {};

TEST_F(SpectrumTest, DiatomicsFollowTheClosedForm)
{
    struct Case {
        double k, m1, m2, expected;
    };
    const Case cases[] = {{19.02, 12.000, 15.995, 2169.90}, {5.16, 1.008, 34.969, 2989.81}, {5.0, 1.0, 1.0, 4119.82}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        FreeCalculationResults();
        input_atoms.Free();
        atom_types.Free();
        AddType(1, c.m1);
        AddType(2, c.m2);
        AddAtom("A", 1, 0.0, 0.0, 0.0);
        AddAtom("B", 2, 0.0, 0.0, 1.13);
        CurrentField() = BondsOnly(c.k);
        Run();
        // In C1 a diatomic keeps one vibrational coordinate.
        ASSERT_EQ(mode_counts[0], 1);
        EXPECT_NEAR(mode_frequencies[0][0], c.expected, 0.01);
        EXPECT_NEAR(mode_frequencies[0][0], Closed(c.k, c.m1, c.m2), 1e-9 * c.expected);
    }
}

TEST_F(SpectrumTest, WaterInC2vAndHeavyWaterAsSecondConfiguration)
{
    ASSERT_TRUE(UseSpaceGroup("P m m 2"));
    Water();
    isotope_config_count = 2;
    isotope_calculate[1] = 1;
    isotope_substitution_count[1] = 1;
    isotope_types[1][0] = 1;
    isotope_masses[1][0] = 2.014;
    const std::string listing = Run();
    ASSERT_EQ(primary_atom_count, 3);
    const std::vector<double> b2 = hand::SpeciesWavenumbers("B2");
    const std::vector<double> a1 = hand::SpeciesWavenumbers("A1");
    ASSERT_EQ(b2.size(), 1u);
    ASSERT_EQ(a1.size(), 2u);
    EXPECT_NEAR(b2[0], 3906.23, 0.01);
    EXPECT_NEAR(a1[0], 3850.22, 0.01);
    EXPECT_NEAR(a1[1], 1732.36, 0.01);
    EXPECT_EQ(hand::SpeciesWavenumbers("A2").size(), 0u);
    EXPECT_EQ(hand::SpeciesWavenumbers("B1").size(), 0u);

    // Configuration 2: D2O, the masses of configuration 1 untouched.
    const std::vector<double> d2o = hand::CalculatedWavenumbers(1);
    ASSERT_EQ(d2o.size(), 3u);
    EXPECT_NEAR(d2o[0], 2862.45, 0.01);
    EXPECT_NEAR(d2o[1], 2787.59, 0.01);
    EXPECT_NEAR(d2o[2], 1262.66, 0.01);
    EXPECT_DOUBLE_EQ(atom_types[0].mass, 1.008);
    const std::vector<double> d2o_b2 = hand::SpeciesWavenumbers("B2", 1);
    const std::vector<double> d2o_a1 = hand::SpeciesWavenumbers("A1", 1);
    ASSERT_EQ(d2o_b2.size(), 1u);
    ASSERT_EQ(d2o_a1.size(), 2u);
    // Teller-Redlich, per species: prod(nu'/nu) = sqrt(det G' / det G).
    const double mh = 1.008, md = 2.014, mo = 15.999, r = 0.9572, alpha = 104.52 * 3.14159265358979 / 180;
    auto det_a1 = [&](double m) {
        const double g11 = 1 / m + (1 + std::cos(alpha)) / mo;
        const double g12 = -std::sqrt(2.0) * std::sin(alpha) / (mo * r);
        const double g22 = 2 / (r * r) * (1 / m + (1 - std::cos(alpha)) / mo);
        return g11 * g22 - g12 * g12;
    };
    auto g_b2 = [&](double m) { return 1 / m + (1 - std::cos(alpha)) / mo; };
    EXPECT_NEAR(d2o_a1[0] * d2o_a1[1] / (a1[0] * a1[1]), std::sqrt(det_a1(md) / det_a1(mh)), 1e-9);
    EXPECT_NEAR(d2o_b2[0] / b2[0], std::sqrt(g_b2(md) / g_b2(mh)), 1e-9);
    EXPECT_NEAR(d2o_a1[0] * d2o_a1[1] / (a1[0] * a1[1]), 0.52771, 1e-5);
    EXPECT_NEAR(d2o_b2[0] / b2[0], 0.73279, 1e-5);

    // Every D2O mode is matched with the H2O mode of the same shape.
    ASSERT_GE(isotope_mode_match[1].size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const int matched = isotope_mode_match[1][static_cast<size_t>(k)];
        EXPECT_EQ(mode_species[static_cast<size_t>(matched)], mode_species[static_cast<size_t>(k)]);
    }
    // The modes listed one by one and the modes file come from
    // configuration 1 only; configuration 2 has its list of frequencies.
    EXPECT_NE(listing.find("  *** Species  B2  -- 1 Modes."), std::string::npos) << listing;
    EXPECT_EQ(listing.find("2862.4 ("), std::string::npos);
    EXPECT_GT(listing.find("2862.4"), listing.find("List of Frequencies for Isotope Configuration 2"));
}

TEST_F(SpectrumTest, LinearCarbonDioxideWithBothAngles)
{
    ASSERT_TRUE(UseSpaceGroup("P m m m"));
    CarbonDioxide();
    Run();
    ASSERT_EQ(primary_atom_count, 3);
    const std::vector<double> nu = hand::CalculatedWavenumbers();
    ASSERT_EQ(nu.size(), 4u);
    const double mo = 15.995, mc = 12.0;
    EXPECT_NEAR(nu[0], 2494.78, 0.01);
    EXPECT_NEAR(nu[0], 1302.8 * std::sqrt(16.0 * (1 / mo + 2 / mc)), 1e-7 * nu[0]);
    EXPECT_NEAR(nu[1], 1303.00, 0.01);
    EXPECT_NEAR(nu[1], 1302.8 * std::sqrt(16.0 / mo), 1e-7 * nu[1]);
    const double bend = 1302.8 * std::sqrt(0.766992 * (2 / mo + 4 / mc)) / 1.16;
    EXPECT_NEAR(bend, 665.92, 0.01);
    EXPECT_NEAR(nu[2], bend, 1e-7 * bend);
    EXPECT_NEAR(nu[3], bend, 1e-7 * bend);
    // In D2h the two bends belong to different species.
    EXPECT_NE(mode_species[0], 0);
}

// Random small molecules (C1) and crystals (P1): the species' wavenumbers are
// the non-zero spectrum of the mass-weighted Cartesian force matrix.
TEST_F(SpectrumTest, RandomModelsAgreeWithTheDenseSpectrum)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE(trial);
        FreeCalculationResults();
        input_atoms.Free();
        atom_types.Free();
        const bool crystal = trial % 2 == 1;
        const int atoms = 3 + trial;
        for (int t = 1; t <= 3; ++t) AddType(t, 1.0 + 30.0 * unit(random));
        if (crystal) {
            SetMolecule(false);
            SetCell(3.0 + unit(random), 3.2 + unit(random), 3.5 + unit(random), 80 + 20 * unit(random),
                    85 + 10 * unit(random), 95 + 15 * unit(random));
        } else {
            SetMolecule(true);
            SetCell(1, 1, 1, 90, 90, 90);
        }
        for (int a = 0; a < atoms; ++a) {
            const double scale = crystal ? 1.0 : 2.0;
            char label[16];
            std::snprintf(label, sizeof label, "X%d", a + 1);
            AddAtom(label, 1 + a % 3, scale * unit(random), scale * unit(random), scale * unit(random));
        }
        // Every pair within reach is bonded, with a force that depends on
        // the pair; angles at every centre.
        CurrentField().bond = [&](int a, int b, double d) { return d < (crystal ? 3.0 : 4.0) ? 1.0 + 0.5 * a + 0.25 * b + 0.1 * d : 0.0; };
        CurrentField().angle = [](int c, int, int) { return 0.2 + 0.1 * c; };
        Run();
        const std::vector<double> oracle = hand::OracleWavenumbers(hand::LastCoordinates());
        const std::vector<double> ours = hand::CalculatedWavenumbers();
        ASSERT_EQ(ours.size(), oracle.size());
        ASSERT_EQ(mode_counts[0], crystal ? 3 * atoms - 3 : 3 * atoms - 6);
        for (size_t k = 0; k < oracle.size(); ++k) EXPECT_NEAR(ours[k], oracle[k], 1e-6 * oracle[k]) << k;
    }
}

// The same molecule in C1 and in its full group, turned, and moved.
TEST_F(SpectrumTest, FrequenciesDoNotDependOnGroupOrientationOrOrigin)
{
    Water(1.008);
    AddAtom("H2", 1, 0.0, -0.756950, -0.585882);
    Run();
    const std::vector<double> c1 = hand::CalculatedWavenumbers();
    ASSERT_EQ(c1.size(), 3u);
    const std::vector<double> oracle = hand::OracleWavenumbers(hand::LastCoordinates());
    ASSERT_EQ(oracle.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c1[static_cast<size_t>(k)], oracle[static_cast<size_t>(k)], 1e-6 * oracle[static_cast<size_t>(k)]);

    struct Variant {
        const char* name;
        const char* group;
        double rotation[3];
        double shift[3];
    };
    const Variant variants[] = {{"C2v", "P m m 2", {0, 0, 0}, {0, 0, 0}},
                                {"turned", nullptr, {30, -40, 75}, {0, 0, 0}},
                                {"moved", nullptr, {0, 0, 0}, {3.5, -1.25, 7.0}}};
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        FreeCalculationResults();
        input_atoms.Free();
        atom_types.Free();
        if (v.group) {
            ASSERT_TRUE(UseSpaceGroup(v.group));
            Water(1.008);
        } else {
            SetP1();
            Water(1.008);
            AddAtom("H2", 1, 0.0, -0.756950, -0.585882);
            for (int k = 0; k < input_atom_count; ++k) {
                input_atoms[k].x += v.shift[0];
                input_atoms[k].y += v.shift[1];
                input_atoms[k].z += v.shift[2];
            }
        }
        for (int k = 0; k < 3; ++k) pre_rotation_angles[k] = v.rotation[k];
        Run();
        for (double& a : pre_rotation_angles) a = 0.0;
        const std::vector<double> nu = hand::CalculatedWavenumbers();
        ASSERT_EQ(nu.size(), 3u);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(nu[static_cast<size_t>(k)], c1[static_cast<size_t>(k)], 1e-6 * c1[static_cast<size_t>(k)]);
    }
}

}  // namespace
