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

// Locates the interaction of the two O-H bonds of water (coordinates 1 and
// 2) under automatic interaction 1.
inline void BondBondInteraction()
{
    if (kint.full()) GrowArray(kint, kint.count + 1);
    kint[kint.count++] = InteractionPair{1, 1, 2};
    interaction_specs[0].Nfound = 1;
}

class RefinementTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        SetCell(1, 1, 1, 90, 90, 90);
        SetMolecule(true);
        InstallCalculationStages(LocateInternalCoordinates);
        location_phases = LocationPhases();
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
        location_phases = LocationPhases();
        general_solver_only = false;
        progress_window = nullptr;
        calc_type = 0;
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
    // The bond-bond interaction of water.
    static void Interaction(double force, int fixed)
    {
        InteractionSpec& s = NewRecord(interaction_specs);
        s.force = force;
        s.lsq_fixed = fixed;
        location_phases.locate_automatic_interactions = BondBondInteraction;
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
