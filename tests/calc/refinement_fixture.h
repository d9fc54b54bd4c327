// Models of the refinement and listing tests, calculated the way the
// program calculates them: carbon monoxide as a diatomic, and water with a
// valence field and optionally a bond-bond interaction, in C2v or without
// symmetry; their wavenumbers in closed form; observations; a run.
#pragma once

#include "support/calc_fixture.h"

#include "calc/plain_calculation.h"
#include "document/data_file.h"
#include "engine/eigen_symmetric.h"
#include "engine/energy_distribution.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "engine/species_blocks.h"
#include "model/force_constant_vector.h"
#include "symmetry/species.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace refinement {

constexpr double kMassH = 1.008, kMassD = 2.014, kMassO = 15.999;
constexpr double kHy = 0.756950, kHz = -0.585882;   // hydrogen of water, Angstrom
constexpr int kA1 = 1, kB2 = 4;                     // species of C2v

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline int CountOf(const std::string& text, const std::string& fragment)
{
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

inline double Wavenumber(double lambda) { return 1302.8 * std::sqrt(lambda); }

inline double WaterBondLength() { return std::hypot(kHy, kHz); }
inline double WaterAngle() { return 2.0 * std::atan2(kHy, -kHz); }

// Wavenumbers of water in closed form: B2, the A1 stretch and the A1 bend,
// for the bond f_r, the angle f_a (md-A) and the bond-bond interaction
// f_rr, with the geometry of the fixture.
inline std::array<double, 3> WaterWavenumbers(double fr, double fa, double frr, double mh = kMassH,
                                              double mo = kMassO)
{
    const double r = WaterBondLength(), alpha = WaterAngle();
    const double uh = 1.0 / mh, uo = 1.0 / mo;
    const double b2 = (fr - frr) * (uh + uo * (1.0 - std::cos(alpha)));
    const double g11 = uh + uo * (1.0 + std::cos(alpha));
    const double g12 = -std::sqrt(2.0) * uo * std::sin(alpha) / r;
    const double g22 = 2.0 / (r * r) * (uh + uo * (1.0 - std::cos(alpha)));
    const double f11 = fr + frr, f22 = fa;
    const double trace = f11 * g11 + f22 * g22, det = f11 * f22 * (g11 * g22 - g12 * g12);
    const double root = std::sqrt(trace * trace - 4.0 * det);
    return {Wavenumber(b2), Wavenumber((trace + root) / 2.0), Wavenumber((trace - root) / 2.0)};
}

// Sulfur dioxide as a bent XY2 of the Urey-Bradley tests: S 32.06, O
// 15.999, r 1.4321 A, angle 119.5 deg.
constexpr double kMassS = 32.06, kSoBond = 1.4321, kSoAngleDegrees = 119.5;
constexpr int kTypeS = 16;

// Wavenumbers (B2, A1 high, A1 low) of a bent XY2 from Wilson's G matrix and
// the valence F matrix of a Urey-Bradley field in the coordinates (r1, r2,
// alpha): the bond K and angle H (md-A), and the ligand-ligand distance
// Q(r1, r2, alpha) = sqrt(r1^2 + r2^2 - 2 r1 r2 cos alpha) with f (Q - q)^2 / 2
// + f' q (Q - q), whose second derivatives give f grad Q grad Q' + f' q
// Hess Q.
inline std::array<double, 3> BentXY2UreyBradley(double K, double H, double f, double fprime, double m_centre = kMassS,
                                                double m_ligand = kMassO, double r = kSoBond,
                                                double alpha_degrees = kSoAngleDegrees)
{
    const double a = alpha_degrees * std::acos(-1.0) / 180.0, c = std::cos(a), s = std::sin(a);
    const double q = std::sqrt(2.0 * r * r * (1.0 - c));
    // First and second derivatives of Q at r1 = r2 = r.
    const double q_r = (r - r * c) / q, q_a = r * r * s / q;
    const double q_rr = (1.0 - q_r * q_r) / q, q_r1r2 = (-c - q_r * q_r) / q;
    const double q_ra = (r * s - q_r * q_a) / q, q_aa = (r * r * c - q_a * q_a) / q;
    const double f_rr = K + f * q_r * q_r + fprime * q * q_rr;
    const double f_rr2 = f * q_r * q_r + fprime * q * q_r1r2;
    const double f_ra = f * q_r * q_a + fprime * q * q_ra;
    const double f_aa = H + f * q_a * q_a + fprime * q * q_aa;
    const double ux = 1.0 / m_centre, uy = 1.0 / m_ligand;
    // A1: (r1 + r2)/sqrt 2 and alpha; B2: (r1 - r2)/sqrt 2.
    const double g11 = uy + ux * (1.0 + c), g12 = -std::sqrt(2.0) * ux * s / r;
    const double g22 = 2.0 / (r * r) * (uy + ux * (1.0 - c));
    const double f11 = f_rr + f_rr2, f12 = std::sqrt(2.0) * f_ra, f22 = f_aa;
    const double p11 = f11 * g11 + f12 * g12, p12 = f11 * g12 + f12 * g22;
    const double p21 = f12 * g11 + f22 * g12, p22 = f12 * g12 + f22 * g22;
    const double trace = p11 + p22, det = p11 * p22 - p12 * p21;
    const double root = std::sqrt(trace * trace - 4.0 * det);
    const double b2 = (f_rr - f_rr2) * (uy + ux * (1.0 - c));
    return {Wavenumber(b2), Wavenumber((trace + root) / 2.0), Wavenumber((trace - root) / 2.0)};
}

// The f' that kappa stands for in f' model 0 for sulfur dioxide's O-O
// distance: -kappa / (sqrt(s_ij s_ji) y_ij q) with s_ij = s_ji = r sin(alpha)
// / q and y = r for equal bonds.
inline double SulfurDioxideFprimeOfKappa(double kappa)
{
    const double a = kSoAngleDegrees * std::acos(-1.0) / 180.0, r = kSoBond;
    const double q = 2.0 * r * std::sin(a / 2.0), s = r * std::sin(a) / q;
    return -kappa / (s * r * q);
}

// The entries "number: value" of the last block of refined values in the
// listing.
inline std::vector<std::pair<int, double>> LastNewValues(const std::string& listing)
{
    std::vector<std::pair<int, double>> out;
    const char* const heading = "New values of force constants:\n\n";
    const size_t block = listing.rfind(heading);
    if (block == std::string::npos) return out;
    const size_t from = block + std::strlen(heading);
    std::istringstream in(listing.substr(from, listing.find("\n---", from) - from));
    std::string token;
    while (in >> token) {
        const size_t colon = token.find(':');
        if (colon == std::string::npos) break;
        double value = 0.0;
        if (colon + 1 < token.size()) value = std::strtod(token.c_str() + colon + 1, nullptr);
        else in >> value;
        out.emplace_back(std::atoi(token.c_str()), value);
    }
    return out;
}

class RefinementTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        SetCell(1, 1, 1, 90, 90, 90);
        SetMolecule(true);
        InstallCalculationStages(LocateInternalCoordinates);
        for (int s = 0; s <= kMaxSpecies; ++s) species_table[s] = SpeciesRecord();
        observed_frequency_count = 0;
        displacement_scale = 0.1;
        displacement_display = 0;
        energy_per_cell = 1;
        angle_force_units = 0;
        lsq_step_factor = 1.0;
        lsq_end_criterion = 10.0;
        for (int c = 0; c < 3; ++c) {
            isotope_calculate[c] = 0;
            isotope_substitution_count[c] = 0;
        }
        calc_type = 1;
    }
    void TearDown() override
    {
        general_solver_only = false;
        progress_window = nullptr;
        calc_type = 0;
        ub_fprime_model = 0;
        ub_print_derived = 0;
        for (int c = 0; c < 3; ++c) {
            isotope_calculate[c] = 0;
            isotope_substitution_count[c] = 0;
        }
        CalcTest::TearDown();
    }

    static BondSpec& Bond(int t1, int t2, double force)
    {
        BondSpec& b = NewRecord(bond_specs);
        SetTuples(b.pairs, {AtomPair{t1, t2}});
        b.force = force;
        b.d_min = 0.5;
        b.d_max = 1.5;
        b.distance_exponent = 9;
        b.distance_d0 = 1.5;
        return b;
    }
    // Carbon monoxide along z with its bond constant.
    static void CarbonMonoxide(double k)
    {
        AddType(6, 12.000);
        AddType(8, 15.995);
        AddAtom("C1", 6, 0.0, 0.0, 0.0);
        AddAtom("O1", 8, 0.0, 0.0, 1.128);
        Bond(6, 8, k);
    }
    // Water in C2v (species A1 and B2) or, with p1, without symmetry (one
    // species, solved in mass-weighted Cartesian coordinates).
    static void Water(bool p1, double fr, double fa)
    {
        if (!p1) {
            ASSERT_TRUE(UseSpaceGroup("P m m 2"));
        }
        AddType(1, kMassH);
        AddType(8, kMassO);
        AddAtom("O1", 8, 0.0, 0.0, 0.0);
        AddAtom("H1", 1, 0.0, kHy, kHz);
        if (p1) AddAtom("H2", 1, 0.0, -kHy, kHz);
        Bond(8, 1, fr);
        AngleSpec& a = NewRecord(angle_specs);
        SetTuples(a.triples, {AtomTriple{8, 1, 1}});
        a.force = fa;
        a.d_max1 = a.d_max2 = 1.2;
        a.angle_min = 90.0;
        a.angle_max = 120.0;
    }
    // The bond-bond interaction of water (located automatically).
    static void Interaction(double force, int fixed)
    {
        InteractionSpec& s = NewRecord(interaction_specs);
        s.force = force;
        s.lsq_fixed = fixed;
        // Both bonds of force constant 1, sharing an oxygen.
        SetTuples(s.entries, {InteractionEntry{0, 1, 1, 8, 0}});
    }
    // Sulfur dioxide in C2v with the bond K, the angle H and a
    // Urey-Bradley polyhedron of two O about S (f' model given) with one O-O
    // bond f, f' (distance mode 0).
    static void SulfurDioxide(double K, double H, double f, double fprime, double kappa, int model)
    {
        ASSERT_TRUE(UseSpaceGroup("P m m 2"));
        AddType(kTypeS, kMassS);
        AddType(8, kMassO);
        const double half = kSoAngleDegrees / 2.0 * std::acos(-1.0) / 180.0;
        AddAtom("S1", kTypeS, 0.0, 0.0, 0.0);
        AddAtom("O1", 8, 0.0, kSoBond * std::sin(half), kSoBond * std::cos(half));
        Bond(kTypeS, 8, K).d_max = 1.6;
        AngleSpec& a = NewRecord(angle_specs);
        SetTuples(a.triples, {AtomTriple{kTypeS, 8, 8}});
        a.force = H;
        a.d_max1 = a.d_max2 = 1.6;
        ub_fprime_model = model;
        UbPolyhedron& p = NewRecord(ub_polyhedra);
        p.centre_type = kTypeS;
        p.coordination_number = 2;
        p.ligand_types[0] = 8;
        p.ligand_type_count = 1;
        p.kappa = kappa;
        UbBond& b = NewRecord(ub_bonds);
        b.type1 = b.type2 = 8;
        b.f = f;
        b.fprime = fprime;
        b.d_min = 1.0;
        b.d_max = 3.0;
        b.distance_exponent = kDefaultDistanceExponent;
        b.distance_d0 = kDefaultDistanceD0;
    }
    // Observations of water (B2, A1 stretch, A1 bend), each with its
    // least-squares flag, placed in the species of its mode.
    static void ObserveWater(bool p1, const std::array<double, 3>& nu, std::array<int, 3> flags = {1, 1, 1})
    {
        if (p1) {
            for (size_t k = 0; k < 3; ++k) AppendObservedWavenumber(1, 0, nu[k], flags[k], 6);
        } else {
            AppendObservedWavenumber(kA1, 0, nu[1], flags[1], 6);
            AppendObservedWavenumber(kA1, 0, nu[2], flags[2], 6);
            AppendObservedWavenumber(kB2, 0, nu[0], flags[0], 6);
        }
    }
    // Heavy water as isotope configuration 2.
    static void HeavyWaterAsConfiguration2()
    {
        isotope_config_count = 2;
        isotope_calculate[1] = 1;
        isotope_substitution_count[1] = 1;
        isotope_types[1][0] = 1;
        isotope_masses[1][0] = kMassD;
    }
    std::string Run(bool expect_ok = true)
    {
        std::string listing_path;
        EXPECT_EQ(RunCalculation(listing_path), expect_ok) << recorder.All();
        return ReadAll(listing_path);
    }
};

}  // namespace refinement
