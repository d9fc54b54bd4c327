// Whole calculations of small molecules with bond, angle, torsion and
// bond-plane force constants: the changes of the internal coordinates that
// are measured on the displaced atoms must agree with their S-vectors (same
// sign, same size), and the energy of the measured changes must be the one
// quantum that the displacements were normalised to through the Cartesian
// force matrix. A small displacement factor keeps every mode in the linear
// range, so both hold to a few parts in 10^4 whatever the amplitude; a sign
// convention that differs between the location and the measurement would
// be off by the whole change.
#include "calculation_stages_fixture.h"
#include "support/calc_fixture.h"

#include "engine/coordinate_changes.h"
#include "engine/energy_distribution.h"
#include "engine/intensities.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "model/force_constant_vector.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/crystal_system.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Displacement factor of the runs. Smaller factors do not do better: the
// located angle values take pi/2 as 1.5707963, which leaves every measured
// angle change 1.5e-6 degree off zero; at this factor that is below 1e-4 of
// the energy, and so is the anharmonic part.
constexpr double kScale = 1e-2;

struct ModeCheck {
    double wavenumber;
    double energy_ratio;      // measured energy / one quantum
    double fraction_sum;      // energy fractions of all force constants
    double worst_mismatch;    // largest |measured - linear| change over the coordinates
    double largest_change;    // largest |linear| change
    int coordinates_checked;
};

std::vector<ModeCheck>& Checks()
{
    static std::vector<ModeCheck> checks;
    return checks;
}

class ModeEnergyConsistencyTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        SetCell(1, 1, 1, 90, 90, 90);   // molecule coordinates in Angstrom
        SetMolecule(true);
        InstallCalculationStages(LocateInternalCoordinates);
        // The group lines come after the changes and energies of the mode.
        mode_watch.group_lines = [](int m, double total) { CheckMode(m, total); };
        Checks().clear();
        displacement_scale = kScale;
        displacement_display = 0;
        energy_per_cell = 1;
        for (int c = 0; c < 3; ++c) isotope_calculate[c] = 0;
    }
    void TearDown() override
    {
        mode_watch = ModeWatch();
        totco.Free();
        kint.Free();
        FreeRankedContributions();
        angle_force_units = 0;
        CalcTest::TearDown();
    }

    // The change of coordinate c predicted by its S-vector rows from the
    // displacements of the atoms in its slots (Angstrom, or radians times
    // the unit scale).
    static double LinearChange(const InternalCoordinate& c, int rows)
    {
        double s = 0.0;
        for (int r = 0; r < rows; ++r) {
            const int a = c.atom_slots[r];
            for (int j = 0; j < 3; ++j) s += c.svec[r][j] * mode_displacements[static_cast<size_t>(3 * (a - 1) + j)];
        }
        return s;
    }
    static void CheckMode(int m, double total)
    {
        ModeCheck check{};
        check.wavenumber = mode_frequencies[0][static_cast<size_t>(m - 1)];
        check.energy_ratio = mode_potential_energy / (kScale * kScale) / mode_quantum_energy;
        double sum = 0.0;
        for (int k = 1; k <= fcon_count; ++k) sum += ForceConstantModeEnergy(k) / total;
        check.fraction_sum = sum;
        for (int d = 1; d <= located_coordinate_count; ++d) {
            const InternalCoordinate& c = totco[d - 1];
            int rows = 0;
            double measured = c.mode_change;
            if (d <= located_bond_count) {
                rows = 2;
            } else {
                const bool angle = d >= located_angle_start && d <= located_angle_end;
                const bool tau = located_tau_count > 0 && d >= located_tau_start && d <= located_tau_end;
                const bool psi = located_psi_count > 0 && d >= located_psi_start && d <= located_psi_end;
                if (!angle && !tau && !psi) continue;
                rows = angle ? 3 : 4;
                measured *= M_PI / 180.0;
                if (angle_force_units == 1) measured *= c.scale;
            }
            const double linear = LinearChange(c, rows);
            check.worst_mismatch = std::max(check.worst_mismatch, std::fabs(measured - linear));
            check.largest_change = std::max(check.largest_change, std::fabs(linear));
            ++check.coordinates_checked;
        }
        Checks().push_back(check);
    }

    static void AddBondSpec(int t1, int t2, double force, double d_max)
    {
        GrowArray(bond_specs, bond_specs.count + 1);
        BondSpec& b = bond_specs[bond_specs.count++];
        b = BondSpec{};
        GrowArray(b.pairs, 1);
        b.pairs[b.pairs.count++] = {t1, t2};
        b.force = force;
        b.polarizability = 1.0;
        b.d_min = 0.5;
        b.d_max = d_max;
    }
    static void AddAngleSpec(AtomTriple types, double force, double d_max)
    {
        GrowArray(angle_specs, angle_specs.count + 1);
        AngleSpec& a = angle_specs[angle_specs.count++];
        a = AngleSpec{};
        GrowArray(a.triples, 1);
        a.triples[a.triples.count++] = types;
        a.force = force;
        a.d_max1 = a.d_max2 = d_max;
    }
    static void AddTauSpec(AtomQuad types, double force, double d12, double d23, double d34)
    {
        GrowArray(tau_specs, tau_specs.count + 1);
        TauSpec& t = tau_specs[tau_specs.count++];
        t = TauSpec{};
        GrowArray(t.quads, 1);
        t.quads[t.quads.count++] = types;
        t.force = force;
        t.d_max12 = d12;
        t.d_max23 = d23;
        t.d_max34 = d34;
    }
    static void AddPsiSpec(AtomQuad types, double force, double d_max)
    {
        GrowArray(psi_specs, psi_specs.count + 1);
        PsiSpec& p = psi_specs[psi_specs.count++];
        p = PsiSpec{};
        GrowArray(p.quads, 1);
        p.quads[p.quads.count++] = types;
        p.force = force;
        p.d_max12 = p.d_max23 = p.d_max34 = d_max;
    }

    // Hydrogen peroxide: two O-H bonds, the O-O bond, two O-O-H angles and
    // the H-O-O-H torsion of 111.5 degrees. Positions in Angstrom, shifted
    // by `shift` and divided by `cell` (a cubic cell edge; 1 for a molecule).
    static void HydrogenPeroxide(double cell = 1.0, double shift = 0.0)
    {
        AddType(1, 1.008);
        AddType(8, 15.999);
        const double roo = 1.475, roh = 0.95, angle = 94.8 * M_PI / 180.0, tau = 111.5 * M_PI / 180.0;
        const auto at = [&](const char* label, int type, double x, double y, double z) {
            AddAtom(label, type, (x + shift) / cell, (y + shift) / cell, (z + shift) / cell);
        };
        at("O1", 8, 0.0, 0.0, 0.0);
        at("O2", 8, 0.0, 0.0, roo);
        at("H1", 1, roh * std::sin(angle), 0.0, roh * std::cos(angle));
        at("H2", 1, roh * std::sin(angle) * std::cos(tau), roh * std::sin(angle) * std::sin(tau),
           roo - roh * std::cos(angle));
        AddBondSpec(8, 1, 7.0, 1.2);
        AddBondSpec(8, 8, 4.0, 1.6);
        AddAngleSpec({8, 8, 1}, 0.8, 1.6);
        AddTauSpec({1, 8, 8, 1}, 0.05, 1.2, 1.6, 1.2);
    }
    // Formaldehyde, planar: the C=O bond out of the H-C-H plane is the
    // bond-plane angle (psi = 0), the only force constant of the
    // out-of-plane mode.
    static void Formaldehyde()
    {
        AddType(1, 1.008);
        AddType(6, 12.011);
        AddType(8, 15.999);
        const double rch = 1.10, rco = 1.21, hco = 121.8 * M_PI / 180.0;
        AddAtom("C1", 6, 0.0, 0.0, 0.0);
        AddAtom("O1", 8, 0.0, 0.0, rco);
        AddAtom("H1", 1, rch * std::sin(hco), 0.0, rch * std::cos(hco));
        AddAtom("H2", 1, -rch * std::sin(hco), 0.0, rch * std::cos(hco));
        AddBondSpec(6, 8, 12.0, 1.3);
        AddBondSpec(6, 1, 4.8, 1.2);
        AddAngleSpec({6, 1, 1}, 0.45, 1.2);
        AddAngleSpec({6, 1, 8}, 0.55, 1.3);
        AddPsiSpec({8, 6, 1, 1}, 0.4, 1.3);
    }

    void RunAndCheck(const char* what, int expected_vibrations, int expected_tau, int expected_psi)
    {
        for (int units : {0, 1}) {
            SCOPED_TRACE(std::string(what) + (units ? " md/A" : " md-A"));
            angle_force_units = units;
            Checks().clear();
            std::string listing_path;
            ASSERT_TRUE(RunCalculation(listing_path)) << recorder.All();
            EXPECT_EQ(located_tau_count, expected_tau);
            EXPECT_EQ(located_psi_count, expected_psi);
            // A crystal keeps the free rotations of its molecule as modes
            // of wavenumber 0, without motion; they are not looked at.
            int vibrations = 0;
            for (const ModeCheck& c : Checks()) {
                if (c.wavenumber < 1.0) continue;
                ++vibrations;
                SCOPED_TRACE(c.wavenumber);
                ASSERT_GT(c.wavenumber, 50.0);
                EXPECT_NEAR(c.energy_ratio, 1.0, 5e-4);
                EXPECT_NEAR(c.fraction_sum, 1.0, 1e-12);
                EXPECT_GT(c.coordinates_checked, 0);
                EXPECT_LT(c.worst_mismatch, 1e-3 * c.largest_change);
            }
            EXPECT_EQ(vibrations, expected_vibrations);
        }
    }
};

TEST_F(ModeEnergyConsistencyTest, TorsionChangesFollowTheirSVectorsAndCarryTheQuantum)
{
    HydrogenPeroxide();
    RunAndCheck("H2O2", 6, 1, 0);
}

// The same molecule in a large P1 cell, placed across the cell corner so
// that its bonds, angles and torsion reach atoms of neighbouring cells.
TEST_F(ModeEnergyConsistencyTest, TorsionAcrossTheCellBoundary)
{
    SetCell(7, 7, 7, 90, 90, 90);
    SetMolecule(false);
    HydrogenPeroxide(7.0, -0.7);
    RunAndCheck("H2O2 in a cell", 6, 1, 0);
    // The chain reaches atoms of other cells.
    int secondary = 0;
    for (int d = 1; d <= located_coordinate_count; ++d)
        for (int k = 0; k < 8; ++k)
            if (totco[d - 1].atom_slots[k] > primary_atom_count) ++secondary;
    EXPECT_GT(secondary, 0);
    EXPECT_GT(genat.count, primary_atom_count);
}

TEST_F(ModeEnergyConsistencyTest, BondPlaneChangesFollowTheirSVectorsAndCarryTheQuantum)
{
    Formaldehyde();
    RunAndCheck("H2CO", 6, 0, 1);
}

// Wavenumbers, IR and Raman intensities and depolarisation ratios of a
// molecule without symmetry do not depend on how it is turned before the
// calculation (the polarisability tensor is diagonalised in whatever frame
// the atoms end up in).
TEST_F(ModeEnergyConsistencyTest, SpectrumDoesNotDependOnTheTurnOfTheMolecule)
{
    HydrogenPeroxide();
    atom_types[0].charge = 0.4;   // H
    atom_types[1].charge = -0.4;  // O
    atom_types[0].use_charge = atom_types[1].use_charge = 1;
    bond_specs[1].polarizability = 2.5;
    struct Values {
        double w, ir, raman, dp;
    };
    std::vector<Values> reference;
    const double turns[][3] = {{0, 0, 0}, {23, 0, 0}, {0, 0, 71}, {17, 29, 41}, {-130, 64, 5}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn[0] + 1000 * turn[1] + 1e6 * turn[2]);
        for (int k = 0; k < 3; ++k) pre_rotation_angles[k] = turn[k];
        std::string listing_path;
        ASSERT_TRUE(RunCalculation(listing_path)) << recorder.All();
        std::vector<Values> modes;
        for (int k = 0; k < mode_counts[0]; ++k) {
            const size_t i = static_cast<size_t>(k);
            modes.push_back({mode_frequencies[0][i], ir_intensities[0][i], raman_intensities[0][i],
                             depolarization_ratios[0][i]});
        }
        for (double& a : pre_rotation_angles) a = 0.0;
        ASSERT_EQ(modes.size(), 6u);
        if (reference.empty()) {
            reference = modes;
            for (const Values& v : modes) {
                EXPECT_GT(v.ir, 0.0);
                EXPECT_GT(v.raman, 0.0);
            }
            continue;
        }
        for (size_t k = 0; k < modes.size(); ++k) {
            SCOPED_TRACE(reference[k].w);
            EXPECT_NEAR(modes[k].w, reference[k].w, 1e-7 * reference[k].w);
            EXPECT_NEAR(modes[k].ir, reference[k].ir, 1e-6 * reference[k].ir);
            EXPECT_NEAR(modes[k].raman, reference[k].raman, 1e-6 * reference[k].raman);
            EXPECT_NEAR(modes[k].dp, reference[k].dp, 1e-6);
        }
    }
}

}  // namespace
