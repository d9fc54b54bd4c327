// The mean-square listing after real calculations: the thermal mean-square
// change of the CO bond against the closed form of a harmonic oscillator,
// the groups of equal neighbours, modes below the minimum wavenumber, and
// the listing's refusals.
#include "support/calc_fixture.h"

#include "calc/mean_square.h"
#include "calc/plain_calculation.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/species.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One group of the mean-square table as listed.
struct ListedGroup {
    int number = 0, type = 0, input = 0, members = 0;
    std::string label;
    double distance = 0;
    std::vector<double> mean_squares, fractions;   // counted modes
    int below_minimum = 0;
    double total = 0, total_fraction = 0;
};

std::vector<ListedGroup> ReadGroups(const std::string& text)
{
    std::vector<ListedGroup> groups;
    std::istringstream lines(text.substr(text.find("Mean-square distance changes")));
    std::string line;
    while (std::getline(lines, line)) {
        ListedGroup g;
        char label[16] = "";
        if (std::sscanf(line.c_str(), " Group %d  Label: %15s  Type: %d  Input: %d   Distance: %lf  No. Atoms: %d",
                        &g.number, label, &g.type, &g.input, &g.distance, &g.members) == 6) {
            g.label = label;
            groups.push_back(g);
            continue;
        }
        if (groups.empty()) continue;
        int mode = 0;
        double frequency = 0, ms = 0, fraction = 0;
        if (line.find("** Less than minimum frequency") != std::string::npos)
            ++groups.back().below_minimum;
        else if (std::sscanf(line.c_str(), "    Mode %d %lf %lf %lf", &mode, &frequency, &ms, &fraction) == 4) {
            groups.back().mean_squares.push_back(ms);
            groups.back().fractions.push_back(fraction);
        } else if (std::sscanf(line.c_str(), "    Totals: %lf %lf", &ms, &fraction) == 2) {
            groups.back().total = ms;
            groups.back().total_fraction = fraction;
        }
    }
    return groups;
}

class MeanSquareTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        SetCell(1, 1, 1, 90, 90, 90);
        SetMolecule(true);
        InstallCalculationStages(LocateInternalCoordinates);
        // Actual atomic motions, unscaled, energies per molecule: what the
        // listing needs.
        displacement_display = 0;
        displacement_scale = 1.0;
        energy_per_cell = 1;
        MeanSquareParams = MeanSquareSettings();
    }
    void TearDown() override
    {
        amplitude_atoms.Free();
        amplitude_groups.Free();
        CalcTest::TearDown();
    }

    static void AddBond(int a, int b, double force)
    {
        const int k = bond_specs.count;
        GrowArray(bond_specs, k + 1);
        bond_specs.count = k + 1;
        GrowArray(bond_specs[k].pairs, 1);
        bond_specs[k].pairs.count = 1;
        bond_specs[k].pairs[0] = {a, b};
        bond_specs[k].force = force;
        bond_specs[k].d_min = 0.5;
        bond_specs[k].d_max = 1.5;
        bond_specs[k].distance_exponent = 9;
        bond_specs[k].distance_d0 = 1.5;
    }
    void Calculate()
    {
        std::string listing_path;
        ASSERT_TRUE(RunCalculation(listing_path)) << recorder.All();
        ASSERT_EQ(results_valid, 1);
    }
    // Both listings into one file, as the main window's command writes them.
    std::string List(bool expect_distances = true)
    {
        const std::string path = dir.File("MNSQ.QND");
        FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr);
        if (!f) return "";
        const bool listed = ListAmplitudeDistances(f);
        EXPECT_EQ(listed, expect_distances) << recorder.All();
        if (listed) ListMeanSquareDistanceChanges(f);
        std::fclose(f);
        return ReadAll(path);
    }
};

// Carbon monoxide: C 12.000, O 15.995, k = 19.02 mdyn/A.
class CarbonMonoxide : public MeanSquareTest {
protected:
    void SetUp() override
    {
        MeanSquareTest::SetUp();
        AddType(6, 12.000);
        AddType(8, 15.995);
        AddAtom("C1", 6, 0.0, 0.0, 0.0);
        AddAtom("O1", 8, 0.0, 0.0, 1.128);
        AddBond(6, 8, 19.02);
    }
};

// The harmonic oscillator of reduced mass mu (amu) and wavenumber nu (cm-1)
// at T (K): <dr^2> = h / (8 pi^2 c mu nu) coth(h c nu / 2 k T), with
// h / (8 pi^2 c) in the program's units 1302.8^2 x 1.98648e-5 / 2
// amu A^2 cm-1, and hc/k = 1.438776877 cm K (CODATA 2018).
double ClosedForm(double mu, double nu, double temperature)
{
    const double h_over_8pi2c = 1302.8 * 1302.8 * 1.98648e-5 / 2.0;
    const double c2 = 1.438776877;
    const double coth = temperature > 0.0 ? 1.0 / std::tanh(c2 * nu / (2.0 * temperature)) : 1.0;
    return h_over_8pi2c / (mu * nu) * coth;
}

TEST_F(CarbonMonoxide, BondMeanSquareIsTheHarmonicOscillatorsAtEachTemperature)
{
    Calculate();
    const double mu = 12.000 * 15.995 / (12.000 + 15.995);
    const double nu = 1302.8 * std::sqrt(19.02 / mu);
    ASSERT_EQ(mode_counts[0], 1);
    ASSERT_NEAR(mode_frequencies[0][0], nu, 1e-6);

    // 300 K by hand: c2 nu / 2T = 1.438776877 x 2169.904 / 600 = 5.203346,
    // coth = 1.0000608, 16.858142 / (6.856224 x 2169.904) x coth.
    const double by_hand = 16.858142 / (mu * nu) / std::tanh(1.438776877 * nu / 600.0);
    EXPECT_NEAR(ClosedForm(mu, nu, 300.0), by_hand, 1e-9);
    EXPECT_NEAR(by_hand, 0.00113321, 5e-8);

    const double temperatures[] = {0.0, 300.0, 1000.0, 3000.0};
    for (double t : temperatures) {
        SCOPED_TRACE(t);
        MeanSquareParams.temperature = t;
        const std::string text = List();
        const std::vector<ListedGroup> groups = ReadGroups(text);
        ASSERT_EQ(groups.size(), 1u) << text;
        const ListedGroup& o = groups[0];
        EXPECT_EQ(o.label, "O1");
        EXPECT_EQ(o.input, 2);
        EXPECT_EQ(o.members, 1);
        EXPECT_NEAR(o.distance, 1.128, 5e-6);
        ASSERT_EQ(o.mean_squares.size(), 1u) << text;
        EXPECT_NEAR(o.mean_squares[0], ClosedForm(mu, nu, t), 1e-8) << text;
        EXPECT_NEAR(o.fractions[0], 1.0, 5e-4);
        EXPECT_NEAR(o.total, o.mean_squares[0], 1e-8);
        EXPECT_NEAR(o.total_fraction, 1.0, 5e-4);
        char heading[80];
        std::snprintf(heading, sizeof heading, " Mean-square distance changes per atom by group at %7.1f K\n", t);
        EXPECT_NE(text.find(heading), std::string::npos) << text;
    }
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(CarbonMonoxide, DistanceTableAndItsReferenceAtom)
{
    Calculate();
    MeanSquareParams.atom = 2;
    const std::string text = List();
    // The molecule sits at its centre of mass: O is 1.128 x 12 / 27.995 from it.
    const double z_oxygen = 1.128 * 12.000 / 27.995, z_carbon = z_oxygen - 1.128;
    char expected[400];
    std::snprintf(expected, sizeof expected,
                  "\n------------------------------------\n\n Distances by group from generated atom 2 O1 at %8.4f "
                  "%8.4f %8.4f (Cartesian)\n\n     Group  No.  Label  Type   Distance    Gen. atom       Coordinates\n\n"
                  "   1    1    1      C1    6     1.1280        1       %8.4f %8.4f %8.4f\n",
                  0.0, 0.0, z_oxygen, 0.0, 0.0, z_carbon);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(CarbonMonoxide, ModesBelowTheMinimumCountNothing)
{
    Calculate();
    MeanSquareParams.min_frequency = 3000.0;
    const std::vector<ListedGroup> groups = ReadGroups(List());
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].below_minimum, 1);
    EXPECT_TRUE(groups[0].mean_squares.empty());
    EXPECT_EQ(groups[0].total, 0.0);
    EXPECT_EQ(groups[0].total_fraction, 0.0);
}

TEST_F(CarbonMonoxide, AModeNoSpeciesVisitsShowsZerosAndTheShownModeStays)
{
    Calculate();
    const std::vector<double> shown = mode_vectors;
    // The species lists no mode: the mode keeps its zero entry, and a group
    // that no mode moves has no fraction to give.
    const int saved = species_table[1].mode_count;
    species_table[1].mode_count = 0;
    const std::string text = List();
    species_table[1].mode_count = saved;
    EXPECT_NE(text.find("\n    Mode   1    2169.9         0.00000000         0.000"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(mode_vectors, shown);
}

TEST_F(CarbonMonoxide, WithoutAReferenceAtomNothingIsListed)
{
    Calculate();
    const struct {
        int atom;
        const char* message;
    } cases[] = {
        {3, "[Error] Input atom number 3 does not exist - no mean-square listing\n"},
        {0, "[Error] Input atom number 0 does not exist - no mean-square listing\n"},
    };
    for (const auto& c : cases) {
        recorder.Clear();
        MeanSquareParams.atom = c.atom;
        EXPECT_EQ(List(false), "");
        EXPECT_EQ(recorder.All(), c.message);
    }
    // An atom far from the origin of the calculated molecule.
    recorder.Clear();
    MeanSquareParams.atom = 2;
    genat[1].coordinates[0] = 10.5;
    EXPECT_EQ(List(false), "");
    EXPECT_EQ(recorder.All(), "[Error] No atom of input atom 2 lies within 10 A of the origin - no mean-square listing\n");
}

TEST_F(CarbonMonoxide, WithoutModesTheListingStopsAtTheDistances)
{
    Calculate();
    selected_mode = 0;
    const std::string text = List();
    EXPECT_EQ(recorder.All(), "[Error] No modes file - you must calculate\n");
    EXPECT_EQ(text.find("Mean-square distance changes"), std::string::npos);
}

// A linear O1-C-O2 without symmetry: the two oxygens are separate input
// atoms at one distance from C, so they form two groups, the older first.
TEST_F(MeanSquareTest, EqualDistancesOfTwoInputAtomsAreTwoGroupsTheOlderFirst)
{
    AddType(6, 12.000);
    AddType(8, 15.995);
    AddAtom("C", 6, 0, 0, 0);
    AddAtom("O1", 8, 0, 0, 1.16);
    AddAtom("O2", 8, 0, 0, -1.16);
    AddBond(6, 8, 16.0);
    Calculate();
    const std::vector<ListedGroup> groups = ReadGroups(List());
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].input, 2);
    EXPECT_EQ(groups[1].input, 3);
    EXPECT_NEAR(groups[0].distance, 1.16, 5e-6);
    EXPECT_NEAR(groups[1].distance, 1.16, 5e-6);
    EXPECT_EQ(groups[0].members, 1);
    for (const ListedGroup& g : groups) {
        SCOPED_TRACE(g.label);
        double fractions = 0.0;
        for (double f : g.fractions) fractions += f;
        EXPECT_NEAR(g.total_fraction, 1.0, 5e-4);
        EXPECT_NEAR(fractions, 1.0, 5e-3);
    }
}

// A chain along c (A-B 1.2 A, period 2.4 A): the two images of an input
// atom at one distance from A form one group, nearer groups first.
TEST_F(MeanSquareTest, LatticeImagesOfOneInputAtomAtOneDistanceAreOneGroup)
{
    SetCell(10, 10, 2.4, 90, 90, 90);
    SetMolecule(false);
    no_translation_a = no_translation_b = 1;
    AddType(6, 12.0);
    AddType(14, 28.0);
    AddAtom("A", 6, 0, 0, 0);
    AddAtom("B", 14, 0, 0, 0.5);
    AddBond(6, 14, 5.0);
    Calculate();
    MeanSquareParams.max_distance = 5.0;
    MeanSquareParams.temperature = 300.0;
    const std::vector<ListedGroup> groups = ReadGroups(List());
    const struct {
        int input;
        double distance;
    } expected[] = {{2, 1.2}, {1, 2.4}, {2, 3.6}, {1, 4.8}};
    ASSERT_EQ(groups.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ListedGroup& g = groups[static_cast<std::size_t>(k)];
        EXPECT_EQ(g.number, k + 1);
        EXPECT_EQ(g.input, expected[k].input);
        EXPECT_NEAR(g.distance, expected[k].distance, 5e-6);
        EXPECT_EQ(g.members, 2);
        // The transverse modes have no force against them.
        EXPECT_GE(g.below_minimum, 1);
        // Modes of the cell move every image of an atom alike: A keeps its
        // distance to its own images, and such a group has no share to give.
        if (expected[k].input == 1) {
            EXPECT_NEAR(g.total, 0.0, 1e-12);
            EXPECT_EQ(g.total_fraction, 0.0);
        } else {
            EXPECT_GT(g.total, 1e-5);
            EXPECT_NEAR(g.total_fraction, 1.0, 5e-4);
        }
    }
}

// Rock salt (F-centred: one Na and one Cl in the primitive cell): the
// neighbours of Na are reached through the centring translations as well,
// six Cl at a/2 and twelve Na at a/sqrt(2). The zone-centre modes move
// every Na alike, so the Na-Na distances do not change.
TEST_F(MeanSquareTest, CentredCellNeighboursThroughThePrimitiveTranslations)
{
    const std::string path = dir.Write("rock_salt.qnr", ReadAll(SourcePath("data/samples/rock_salt.qnr")));
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
    current_file_path = path;
    program_folder = dir.path();
    displacement_display = 0;
    displacement_scale = 1.0;
    energy_per_cell = 1;
    Calculate();
    ASSERT_EQ(primary_atom_count, 2);
    MeanSquareParams = MeanSquareSettings();
    MeanSquareParams.atom = 1;
    MeanSquareParams.max_distance = 4.0;
    const std::string text = List();
    const std::vector<ListedGroup> groups = ReadGroups(text);
    ASSERT_EQ(groups.size(), 2u) << text;
    const double a = 5.6402;
    EXPECT_EQ(groups[0].label, "Cl1");
    EXPECT_NEAR(groups[0].distance, a / 2, 5e-6);
    EXPECT_EQ(groups[0].members, 6);
    EXPECT_GT(groups[0].total, 1e-5);
    EXPECT_NEAR(groups[0].total_fraction, 1.0, 5e-4);
    EXPECT_EQ(groups[1].label, "Na1");
    EXPECT_NEAR(groups[1].distance, a / std::sqrt(2.0), 5e-6);
    EXPECT_EQ(groups[1].members, 12);
    EXPECT_EQ(groups[1].total, 0.0);
}

}  // namespace
