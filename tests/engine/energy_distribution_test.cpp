// Potential-energy distribution: ranking of contributions, group lines and
// species averages in their listing formats, PED curves, and for water the
// fractions, energy ratio and recalculated wavenumbers of a whole
// calculation.
#include "mode_results_fixture.h"

#include "calculation_stages_fixture.h"
#include "support/calc_fixture.h"

#include <cstring>
#include <random>
#include <sstream>

namespace {

using mr::V;

class EnergyDistributionTest : public ModeResultTest {};

std::string Labels(const RankedContribution& r)
{
    std::string out;
    for (int i = 0; i < r.count; ++i) out += std::string(r.entries[i].label) + " ";
    return out;
}

TEST_F(EnergyDistributionTest, RankingKeepsTheTwelveLargestMagnitudes)
{
    AllocateRankedContributions();
    // Force constant 1: -0.3 then 0.2; the larger magnitude first.
    RankModeContribution(0, -0.3, "A1  ", 1000.0);
    RankModeContribution(0, 0.2, "B2  ", 900.0);
    // Equal magnitude goes after; below 1 cm-1 never ranked.
    RankModeContribution(0, 0.3, "E   ", 800.0);
    RankModeContribution(0, 0.9, "LOW ", 0.5);
    ASSERT_EQ(ranked_contributions[0].count, 3);
    EXPECT_EQ(Labels(ranked_contributions[0]), "A1   E    B2   ");
    EXPECT_EQ(std::string(ranked_contributions[0].entries[1].label), "E   ");
    EXPECT_EQ(ranked_contributions[0].entries[0].contribution, -0.3);
    EXPECT_EQ(ranked_contributions[0].entries[0].frequency, 1000.0);

    // Force constant 2: twelve modes of falling size, then a thirteenth.
    for (int i = 0; i < 12; ++i) {
        char label[8];
        std::snprintf(label, sizeof label, "M%02d", i + 1);
        RankModeContribution(1, 0.5 - 0.01 * i, label, 100.0 + i);
    }
    RankedContribution& r = ranked_contributions[1];
    ASSERT_EQ(r.count, 12);
    RankModeContribution(1, 0.3, "SMAL", 50.0);   // smaller than the twelfth (0.39): dropped
    EXPECT_EQ(std::string(r.entries[11].label), "M12");
    RankModeContribution(1, 0.395, "BIG", 60.0);   // larger than the twelfth: replaces it
    EXPECT_EQ(r.count, 12);
    EXPECT_EQ(std::string(r.entries[11].label), "BIG");
    EXPECT_EQ(std::string(r.entries[10].label), "M11");
    RankModeContribution(1, -0.6, "TOP", 70.0);   // first; the others move down, the last falls off
    EXPECT_EQ(Labels(r), "TOP M01 M02 M03 M04 M05 M06 M07 M08 M09 M10 M11 ");
    for (int i = 1; i < 12; ++i)
        EXPECT_GE(std::fabs(r.entries[i - 1].contribution), std::fabs(r.entries[i].contribution));
    // Labels keep four characters.
    RankModeContribution(2, 0.1, "ABCDEFG", 10.0);
    EXPECT_EQ(std::string(ranked_contributions[2].entries[0].label), "ABCD");
}

TEST_F(EnergyDistributionTest, GroupLinesSixValuesToALine)
{
    SetSpecCounts(7);
    std::vector<double> values(7, 1.0);
    SetForceConstants(values);
    mode_species_labels.assign(6 * 4, '\0');
    std::memcpy(&mode_species_labels[0], "B2u\0", 4);
    for (int c = 0; c < 3; ++c) mode_frequencies[c].assign(4, 0.0);
    mode_frequencies[0][0] = 1234.5;
    for (int k = 1; k <= 7; ++k) {
        fcon_vector[static_cast<size_t>(k)].mode_net_change = -k * 1e-3;
        fcon_vector[static_cast<size_t>(k)].mode_abs_change = k * 2e-3;
        fcon_vector[static_cast<size_t>(k)].mode_energy = k;
    }
    AllocateRankedContributions();
    ListGroupEnergyLines(1, 28.0);
    EXPECT_EQ(Listing(),
              " Net Bds/Gp:    -1.00E-03  -2.00E-03  -3.00E-03  -4.00E-03  -5.00E-03  -6.00E-03\n"
              "                -7.00E-03\n"
              " Av Bds/Gp:      2.00E-03   4.00E-03   6.00E-03   8.00E-03   1.00E-02   1.20E-02\n"
              "                 1.40E-02\n"
              " Bnd En/Gp:        0.0357     0.0714     0.1071     0.1429     0.1786     0.2143\n"
              "                   0.2500\n");
    for (int k = 1; k <= 7; ++k) {
        EXPECT_NEAR(fcon_species_energy[static_cast<size_t>(k - 1)], k / 28.0, 1e-15);
        ASSERT_EQ(ranked_contributions[static_cast<size_t>(k - 1)].count, 1);
        EXPECT_EQ(std::string(ranked_contributions[static_cast<size_t>(k - 1)].entries[0].label), "B2u");
        EXPECT_EQ(ranked_contributions[static_cast<size_t>(k - 1)].entries[0].frequency, 1234.5);
    }
    // With a Cartesian force matrix without bonds there is nothing to list.
    cartesian_force_mode = 2;
    ListGroupEnergyLines(1, 28.0);
    EXPECT_EQ(Listing(), "");
}

TEST_F(EnergyDistributionTest, EveryKindHasItsLine)
{
    // One force constant of each valence kind and one of each interaction.
    GrowArray(manual_bond_specs, 1);
    manual_bond_specs.count = 1;
    GrowArray(manual_angle_specs, 1);
    manual_angle_specs.count = 1;
    GrowArray(interaction_specs, 1);
    interaction_specs.count = 1;
    GrowArray(manual_interaction_specs, 1);
    manual_interaction_specs.count = 1;
    SetSpecCounts(1, 1, 1, 1);
    SetForceConstants({1, 1, 1, 1, 1, 1});
    located_tau_count = 1;
    // Energies 1..6 of the valence entries, 7 and 8 of the interactions.
    for (int k = 1; k <= 6; ++k) fcon_vector[static_cast<size_t>(k)].mode_energy = k;
    interaction_specs[0].mode_energy = 7;
    manual_interaction_specs[0].mode_energy = 8;
    ListGroupEnergyLines(1, 40.0);
    EXPECT_EQ(Listing(),
              " Net Bds/Gp:     0.00E+00\n"
              " Net MBds/Gp:    0.00E+00\n"
              " Av Bds/Gp:      0.00E+00\n"
              " Av MBds/Gp:     0.00E+00\n"
              " Abs Ang/Gp:     0.00E+00\n"
              " Abs MAng/Gp:    0.00E+00\n"
              " Abs Tau/Gp:     0.00E+00\n"
              " Abs Psi/Gp:     0.00E+00\n"
              " Bnd En/Gp:        0.0250\n"
              " MBnd En/Gp:       0.0500\n"
              " Ang En/Gp:        0.0750\n"
              " MAng En/Gp:       0.1000\n"
              " Tau En/Gp:        0.1250\n"
              " Psi En/Gp:        0.1500\n"
              " A Int En/Gp:      0.1750\n"
              " M Int En/Gp:      0.2000\n");
    double sum = 0.0;
    for (double e : fcon_species_energy) sum += e;
    EXPECT_NEAR(sum, 36.0 / 40.0, 1e-15);
}

TEST_F(EnergyDistributionTest, SpeciesAverageOverItsSymmetryCoordinates)
{
    SetSpecCounts(9);
    SetForceConstants(std::vector<double>(9, 1.0));
    for (int k = 0; k < 9; ++k) fcon_species_energy[static_cast<size_t>(k)] = 0.6 * (k + 1);
    // Six symmetry coordinates, of which a pair-listed species lists three.
    species_coordinate_count = 6;
    ListSpeciesEnergySummary(1);
    frequencies_only = 1;
    ListSpeciesEnergySummary(1);
    EXPECT_EQ(Listing(),
              "\n Average Energy Contributions for Species from Each Force Constant\n"
              "       0.100   0.200   0.300   0.400   0.500   0.600   0.700   0.800\n"
              "       0.900\n");
}

TEST_F(EnergyDistributionTest, PedCurvesSumTheirForceConstants)
{
    show_ped_curves = 1;
    AddAtom(AddType(1, 1.0), {0, 0, 0});
    Allocate();
    GrowArray(interaction_specs, 1);
    interaction_specs.count = 1;
    SetSpecCounts(3);
    SetForceConstants({1, 1, 1});
    for (int k = 1; k <= 3; ++k) fcon_vector[static_cast<size_t>(k)].mode_energy = k;
    interaction_specs[0].mode_energy = -2.0;
    ped_curve_fcon_counts[0] = 2;
    ped_curve_fcons[0][0] = 1;
    ped_curve_fcons[0][1] = 3;
    ped_curve_fcon_counts[1] = 1;
    ped_curve_fcons[1][0] = 4;
    ped_curve_fcon_counts[2] = 0;
    ped_curve_fcon_counts[3] = 1;
    ped_curve_fcons[3][0] = 9;   // beyond the force constants
    ped_group_energies[0][4 + 2] = -1.0;
    ped_fcons_changed = 1;
    ComputePedCurveEnergies(2, 4.0);
    EXPECT_DOUBLE_EQ(ped_group_energies[0][4], 1.0);
    EXPECT_DOUBLE_EQ(ped_group_energies[0][5], -0.5);
    EXPECT_EQ(ped_group_energies[0][6], -1.0);   // a curve without force constants is left alone
    EXPECT_EQ(ped_group_energies[0][7], 0.0);
    EXPECT_EQ(ped_fcons_changed, 0);
    for (int j = 0; j < 4; ++j) ped_curve_fcon_counts[j] = 0;
    show_ped_curves = 0;
}

TEST_F(EnergyDistributionTest, FractionsOfAnyMotionAddUpToOne)
{
    // Water with bonds, an angle and a bond-bond interaction, moved at random.
    const int o = AddType(8, 16.0), h = AddType(1, 1.0);
    const double r0 = 0.9572, half = 104.52 / 2 * M_PI / 180.0;
    AddAtom(o, {0, 0, 0});
    AddAtom(h, {0, r0 * std::sin(half), r0 * std::cos(half)});
    AddAtom(h, {0, -r0 * std::sin(half), r0 * std::cos(half)});
    Allocate();
    GrowArray(interaction_specs, 1);
    interaction_specs.count = 1;
    interaction_specs[0].force = -0.1;
    SetSpecCounts(1, 1);
    SetForceConstants({8.4, 0.76});
    AddBond(1, 2, 2, 1);
    AddBond(1, 3, 3, 1);
    AddAngle(1, 2, 3, 2);
    SetRanges(2, 1);
    GrowArray(kint, 1);
    kint[0] = InteractionPair{1, 1, 3};
    kint.count = 1;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(-0.03, 0.03);
    for (int trial = 0; trial < 5; ++trial) {
        std::vector<V> d(3);
        for (V& v : d)
            for (size_t k = 0; k < 3; ++k) v[k] = unit(random);
        SetDisplacements(d);
        mode_potential_energy = 0.0;
        RunBondStep();
        ComputeCoordinateChanges();
        const double total = mode_potential_energy;
        // The terms one by one from the measured geometry.
        const V b1 = Pos(2) + d[1] - Pos(1) - d[0], b2 = Pos(3) + d[2] - Pos(1) - d[0];
        const double c1 = mr::Norm(b1) - r0, c2 = mr::Norm(b2) - r0;
        EXPECT_NEAR(fcon_vector[1].mode_energy, 8.4 * (c1 * c1 + c2 * c2), 1e-12);
        EXPECT_NEAR(interaction_specs[0].mode_energy, -0.1 * 2 * c1 * totco[2].mode_change * deg_to_rad, 1e-12);
        double sum = 0.0;
        for (int k = 1; k <= fcon_count; ++k) sum += ForceConstantModeEnergy(k) / total;
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
}

// ---- a whole calculation --------------------------------------------------------------------

class WaterPedTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        SetCell(1, 1, 1, 90, 90, 90);
        SetMolecule(true);
        InstallCalculationStages(LocateInternalCoordinates);
        mode_watch.group_lines = [](int m, double total) {
            Totals().push_back({m, total});
            double sum = 0.0;
            for (int k = 1; k <= fcon_count; ++k) sum += ForceConstantModeEnergy(k);
            Sums().push_back(sum);
        };
        Totals().clear();
        Sums().clear();
        displacement_scale = 1.0;
        displacement_display = 0;
        angle_force_units = 0;
        for (int c = 0; c < 3; ++c) isotope_calculate[c] = 0;
        ASSERT_TRUE(UseSpaceGroup("P m m 2"));
        AddType(1, 1.008);
        AddType(8, 15.999);
        AddAtom("O1", 8, 0.0, 0.0, 0.0);
        AddAtom("H1", 1, 0.0, 0.756950, -0.585882);
        GrowArray(bond_specs, 1);
        bond_specs.count = 1;
        BondSpec& b = bond_specs[0];
        GrowArray(b.pairs, 1);
        b.pairs[b.pairs.count++] = {8, 1};
        b.force = 8.4;
        b.polarizability = 1.0;
        b.d_min = 0.5;
        b.d_max = 1.2;
        GrowArray(angle_specs, 1);
        angle_specs.count = 1;
        AngleSpec& a = angle_specs[0];
        GrowArray(a.triples, 1);
        a.triples[a.triples.count++] = {8, 1, 1};
        a.force = 0.76;
        a.d_max1 = a.d_max2 = 1.2;
    }
    void TearDown() override
    {
        mode_watch = ModeWatch();
        totco.Free();
        kint.Free();
        FreeRankedContributions();
        CalcTest::TearDown();
    }
    static std::vector<std::pair<int, double>>& Totals()
    {
        static std::vector<std::pair<int, double>> totals;
        return totals;
    }
    static std::vector<double>& Sums()
    {
        static std::vector<double> sums;
        return sums;
    }
    std::string Run()
    {
        std::string path;
        EXPECT_TRUE(RunCalculation(path)) << recorder.All();
        return ReadWholeFile(path);
    }
};

// The energy of the changes measured with the full geometry at one quantum
// of amplitude, over the quantum, recomputed here from each mode's
// displacements: the O-H lengths and the H-O-H angle of the displaced atoms
// with the stretch 8.4 and the bend 0.76. Anharmonic terms make the ratio
// differ from 1 by up to a few percent for a whole cell (the bend swings by
// about 17 degrees per quantum), less per 100 atoms; the ratio also changes
// with the sign of the displacements, which is the program's choice.
double MeasuredEnergyRatio(const double* x, double q)
{
    const auto at = [&](int a) {
        return V{genat[a].coordinates[0] + x[3 * a], genat[a].coordinates[1] + x[3 * a + 1],
                 genat[a].coordinates[2] + x[3 * a + 2]};
    };
    const auto rest = [&](int a) { return V{genat[a].coordinates[0], genat[a].coordinates[1], genat[a].coordinates[2]}; };
    const V b1 = at(1) - at(0), b2 = at(2) - at(0), c1 = rest(1) - rest(0), c2 = rest(2) - rest(0);
    const double d1 = mr::Norm(b1) - mr::Norm(c1), d2 = mr::Norm(b2) - mr::Norm(c2);
    const double bend = std::acos(mr::Dot(b1, b2) / (mr::Norm(b1) * mr::Norm(b2))) -
                        std::acos(mr::Dot(c1, c2) / (mr::Norm(c1) * mr::Norm(c2)));
    return (8.4 * (d1 * d1 + d2 * d2) + 0.76 * bend * bend) / 2.0 / q;
}

TEST_F(WaterPedTest, EnergyOfTheMeasuredChangesIsOneQuantum)
{
    static std::vector<std::vector<double>> shown;
    // The modes of the final pass, which lists them.
    mode_watch.displacements = [](const double* x) {
        if (print_results) shown.emplace_back(x, x + 3 * primary_atom_count);
    };
    // A least-squares run lists the wavenumbers recalculated from the
    // motions in its final pass; with nothing selected nothing moves.
    bond_specs[0].lsq_fixed = 1;
    angle_specs[0].lsq_fixed = 1;
    for (int per_cell : {1, 0}) {
        SCOPED_TRACE(per_cell);
        energy_per_cell = per_cell;
        calc_type = 1;
        Totals().clear();
        Sums().clear();
        shown.clear();
        const std::string listing = Run();
        ASSERT_EQ(mode_counts[0], 3);
        ASSERT_EQ(Totals().size(), 3u);
        ASSERT_EQ(shown.size(), 3u);
        std::vector<double> recalculated;
        std::istringstream lines(listing);
        std::string line;
        const std::string key = " *** Freq Recalculated from Atomic Motions: ";
        while (std::getline(lines, line))
            if (line.compare(0, key.size(), key) == 0) recalculated.push_back(std::stod(line.substr(key.size())));
        ASSERT_EQ(recalculated.size(), 3u) << listing;
        for (size_t i = 0; i < 3; ++i) {
            const int m = Totals()[i].first;
            const double w = mode_frequencies[0][static_cast<size_t>(m - 1)];
            double q = w * 1.98648e-5;
            if (!per_cell) q *= 3.0 / 100.0;
            const double ratio = Totals()[i].second / 2.0 / q;
            EXPECT_NEAR(ratio, 1.0, per_cell ? 0.05 : 0.005) << w;
            const double expected = MeasuredEnergyRatio(shown[i].data(), q);
            EXPECT_NEAR(ratio, expected, 1e-5) << w;   // the program rounds pi to 3.1415927
            EXPECT_NEAR(recalculated[i], expected * w, 0.051);
            EXPECT_NEAR(Sums()[i] / Totals()[i].second, 1.0, 1e-12);
        }
        EXPECT_EQ(listing.find("CALCULATED ENERGY RATIO"), std::string::npos);
        EXPECT_NE(listing.find(" Bnd En/Gp:   "), std::string::npos);
        EXPECT_NE(listing.find(" Ang En/Gp:   "), std::string::npos);
        EXPECT_NE(listing.find(" Individual Angles: "), std::string::npos);
        EXPECT_NE(listing.find(" Pol. Tensor: "), std::string::npos);
        EXPECT_NE(listing.find("Average Energy Contributions for Species"), std::string::npos);
        // Every mode ranked under both force constants, afresh in each run.
        for (const char* section : {"\n Bonds\n  1 ", "\n Angles \n  2 "}) {
            const size_t at = listing.find(section);
            ASSERT_NE(at, std::string::npos) << section << listing;
            const std::string line = listing.substr(at + 1, listing.find('\n', at + std::strlen(section)) - at - 1);
            size_t entries = 0;
            for (size_t p = line.find(" / "); p != std::string::npos; p = line.find(" / ", p + 1)) ++entries;
            EXPECT_EQ(entries, 3u) << line;
        }
    }
}

}  // namespace
