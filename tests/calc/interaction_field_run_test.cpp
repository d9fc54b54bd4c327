// Whole runs of force fields with interaction constants and Urey-Bradley
// terms: wavenumbers against Wilson GF closed forms (water and carbon
// dioxide with a bond-bond interaction, sulfur dioxide with the three f'
// models), energy shares that add up to the mode energy, and the
// Gauss-Newton refinement recovering the constants where the solver reads
// them.
#include "refinement_fixture.h"

#include <algorithm>

namespace {

using namespace refinement;

// The largest departure from 1 of the sum of the energy shares of a mode
// over its total, and the number of modes seen.
double worst_share_sum = 0.0;
int modes_with_shares = 0;
void CheckShares(int, double total)
{
    double sum = 0.0;
    for (int k = 1; k <= valence_fcon_count; ++k) sum += fcon_vector[static_cast<size_t>(k)].mode_energy;
    for (const InteractionSpec& s : interaction_specs) sum += s.mode_energy;
    for (const ManualInteractionSpec& s : manual_interaction_specs) sum += s.mode_energy;
    worst_share_sum = std::max(worst_share_sum, std::fabs(sum / total - 1.0));
    ++modes_with_shares;
}

class FieldRunTest : public RefinementTest {
protected:
    void SetUp() override
    {
        RefinementTest::SetUp();
        calc_type = 0;
        worst_share_sum = 0.0;
        modes_with_shares = 0;
        mode_watch.group_lines = CheckShares;
    }
    void TearDown() override
    {
        mode_watch = ModeWatch();
        RefinementTest::TearDown();
    }
    // Wavenumbers above 50 cm-1 (the zero modes of a structure without
    // symmetry left out), decreasing.
    static std::vector<double> Vibrations()
    {
        std::vector<double> out;
        for (double w : Wavenumbers())
            if (w > 50.0) out.push_back(w);
        return out;
    }
    static void ExpectWavenumbers(std::vector<double> expected, double tolerance)
    {
        std::sort(expected.rbegin(), expected.rend());
        const std::vector<double> nu = Vibrations();
        ASSERT_EQ(nu.size(), expected.size());
        for (size_t k = 0; k < nu.size(); ++k) EXPECT_NEAR(nu[k], expected[k], tolerance) << "mode " << k + 1;
    }
    // The Gauss-Newton listing: no energy-ratio warning, and each mode's
    // wavenumber from its atomic motions within 1 %.
    static void ExpectMotionsAgreeWithQuanta(const std::string& listing, int modes)
    {
        EXPECT_EQ(listing.find("*** CALCULATED ENERGY RATIO"), std::string::npos);
        int recalculated = 0;
        for (size_t at = listing.find("\n####"); at != std::string::npos; at = listing.find("\n####", at + 1)) {
            const double w = std::strtod(listing.c_str() + at + 9, nullptr);
            const size_t line = listing.find(" *** Freq Recalculated from Atomic Motions:", at);
            ASSERT_NE(line, std::string::npos);
            EXPECT_NEAR(std::strtod(listing.c_str() + line + 43, nullptr), w, 0.01 * w);
            ++recalculated;
        }
        EXPECT_EQ(recalculated, modes);
    }
    // Sulfur dioxide's wavenumbers by species: A1 high, A1 low, B2.
    static void ObserveSulfurDioxide(const std::array<double, 3>& nu)
    {
        AppendObservedWavenumber(kA1, 0, nu[1], 1, 6);
        AppendObservedWavenumber(kA1, 0, nu[2], 1, 6);
        AppendObservedWavenumber(kB2, 0, nu[0], 1, 6);
    }
};

// ---- interactions -----------------------------------------------------------------------

TEST_F(FieldRunTest, WaterWithABondBondInteraction)
{
    Water(false, 8.4, 0.76);
    Interaction(-0.1, 0);
    Run();
    EXPECT_EQ(interaction_pair_count, 1);
    EXPECT_EQ(interaction_specs[0].Nfound, 1);
    // f_r + f_rr in A1, f_r - f_rr in B2.
    const std::array<double, 3> closed = WaterWavenumbers(8.4, 0.76, -0.1);
    ExpectWavenumbers({closed[0], closed[1], closed[2]}, 0.005);
    ExpectWavenumbers({3929.41, 3827.26, 1732.35}, 0.01);
    EXPECT_EQ(modes_with_shares, 3);
    EXPECT_LT(worst_share_sum, 1e-9);
}

TEST_F(FieldRunTest, CarbonDioxideWithABondBondInteraction)
{
    AddType(6, 12.000);
    AddType(8, 15.995);
    AddAtom("C1", 6, 0.0, 0.0, 0.0);
    AddAtom("O1", 8, 0.0, 0.0, 1.16);
    AddAtom("O2", 8, 0.0, 0.0, -1.16);
    Bond(6, 8, 16.0);
    AngleSpec& a = NewRecord(angle_specs);
    SetTuples(a.triples, {AtomTriple{6, 8, 8}});
    a.force = 0.766992;
    a.angle_type = 2;   // "Both"
    a.d_max1 = a.d_max2 = 1.2;
    InteractionSpec& s = NewRecord(interaction_specs);
    SetTuples(s.entries, {InteractionEntry{0, 1, 1, 6, 0}});
    s.force = 1.3;
    Run();
    // Symmetric stretch (f + f_rr) / m_O, antisymmetric (f - f_rr)(1/m_O +
    // 2/m_C), bend 2 H / r^2 (1/m_O + 2/m_C), twice.
    const double uo = 1.0 / 15.995, uc = 1.0 / 12.0, r = 1.16;
    const double bend = Wavenumber(2.0 * 0.766992 / (r * r) * (uo + 2.0 * uc));
    ExpectWavenumbers({Wavenumber(17.3 * uo), Wavenumber(14.7 * (uo + 2.0 * uc)), bend, bend}, 0.01);
    ExpectWavenumbers({1354.90, 2391.28, 665.92, 665.92}, 0.015);
}

// ---- Urey-Bradley fields ----------------------------------------------------------------

struct UreyBradleyCase {
    const char* name;
    int model;
    double f, fprime_field, kappa;
    // The f' the field stands for.
    std::function<double()> fprime;
};
void PrintTo(const UreyBradleyCase& c, std::ostream* out) { *out << c.name; }

class UreyBradleyRunTest : public FieldRunTest, public ::testing::WithParamInterface<UreyBradleyCase> {};

TEST_P(UreyBradleyRunTest, SulfurDioxideHasTheWavenumbersOfItsValenceEquivalent)
{
    const UreyBradleyCase& c = GetParam();
    SulfurDioxide(8.0, 0.5, c.f, c.fprime_field, c.kappa, c.model);
    Run();
    EXPECT_EQ(located_ub_bond_count, 1);
    const std::array<double, 3> closed = BentXY2UreyBradley(8.0, 0.5, c.f, c.fprime());
    ExpectWavenumbers({closed[0], closed[1], closed[2]}, 0.005);
    // Without kappa terms of its own the shares add up to the mode energy.
    EXPECT_EQ(modes_with_shares, 3);
    EXPECT_LT(worst_share_sum, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Models, UreyBradleyRunTest,
    ::testing::Values(UreyBradleyCase{"FPrimeGiven", 1, 0.6, -0.06, 0.0, [] { return -0.06; }},
                      UreyBradleyCase{"FPrimeATenthOfF", 2, 0.6, 5.0, 0.0, [] { return -0.06; }},
                      UreyBradleyCase{"FPrimeFromKappa", 0, 0.6, 5.0, 0.1, [] { return SulfurDioxideFprimeOfKappa(0.1); }},
                      UreyBradleyCase{"NoFPrime", 1, 0.9, 0.0, 0.0, [] { return 0.0; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Gauss-Newton -----------------------------------------------------------------------

TEST_F(FieldRunTest, GaussNewtonRecoversTheBondAndItsInteraction)
{
    calc_type = 1;
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.76, -0.1);
    Water(false, 8.0, 0.76);
    angle_specs[0].lsq_fixed = 1;
    Interaction(0.0, 0);
    ObserveWater(false, nu);
    const std::string listing = Run();
    EXPECT_NEAR(bond_specs[0].force, 8.4, 8.4e-3);
    EXPECT_NEAR(interaction_specs[0].force, -0.1, 1e-3);
    EXPECT_EQ(angle_specs[0].force, 0.76);
    ExpectMotionsAgreeWithQuanta(listing, 3);
    EXPECT_LT(worst_share_sum, 1e-9);
}

TEST_F(FieldRunTest, GaussNewtonRecoversFAndFPrime)
{
    calc_type = 1;
    const std::array<double, 3> nu = BentXY2UreyBradley(8.0, 0.5, 0.6, -0.06);
    SulfurDioxide(8.0, 0.5, 0.4, 0.0, 0.0, 1);
    bond_specs[0].lsq_fixed = 1;
    angle_specs[0].lsq_fixed = 1;
    ObserveSulfurDioxide(nu);
    const std::string listing = Run();
    EXPECT_NEAR(ub_bonds[0].f, 0.6, 1e-3) << listing;
    EXPECT_NEAR(ub_bonds[0].fprime, -0.06, 1e-3);
    EXPECT_EQ(bond_specs[0].force, 8.0);
    EXPECT_EQ(angle_specs[0].force, 0.5);
    // The constants where the solver reads them: f in its entry, f' in the
    // second field of the f entry and in its own.
    EXPECT_EQ(fcon_vector[3].value, ub_bonds[0].f);
    EXPECT_EQ(fcon_vector[3].second, ub_bonds[0].fprime);
    EXPECT_EQ(fcon_vector[4].value, ub_bonds[0].fprime);
    ExpectMotionsAgreeWithQuanta(listing, 3);
    EXPECT_LT(worst_share_sum, 1e-9);
    const std::vector<double> end = Vibrations();
    ExpectWavenumbers({nu[0], nu[1], nu[2]}, 0.05);
}

}  // namespace
