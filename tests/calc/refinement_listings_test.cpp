// The closing pages of the listing: the list of frequencies with its
// summary (water against its closed forms), the isotope configurations with
// the matched main mode, the refined values six to a line, and the ranked
// contributions.
#include "refinement_fixture.h"

#include "calc/refinement_listings.h"
#include "model/observed_spectra.h"
#include "spectra/settings/spectra_params.h"

#include <cstdarg>
#include <cstdio>

namespace {

using namespace refinement;

// The listing written by fn into a file of its own.
template <class Fn>
std::string Listed(const TempDir& dir, Fn fn)
{
    const std::string path = dir.File("part.qnd");
    listing_file = std::fopen(path.c_str(), "w");
    fn();
    std::fclose(listing_file);
    listing_file = nullptr;
    return ReadAll(path);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

class FrequencyListTest : public RefinementTest {
protected:
    void SetUp() override
    {
        RefinementTest::SetUp();
        calc_type = 0;
        mode_sort_order = 0;
    }
};

TEST_F(FrequencyListTest, RowsAndSummaryOfWater)
{
    Water(false, 8.4, 0.76);
    // Observed: the A1 stretch, the bend (0.1, no observation) and the B2
    // stretch.
    ObserveWater(false, {3756.0, 3657.0, 0.1});
    const std::string listing = Run();
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.76, 0.0);
    const size_t list = listing.find(
        "\n------------------------------------\n\n     List of Frequencies\n\n Freq:  Calc.    Obs.   Delta   Spc. Deg.  "
        "IR-Int.   R-Int.    Depol\n\n");
    ASSERT_NE(list, std::string::npos) << listing;
    // By species: the A1 stretch and bend, then B2; no delta where nothing
    // was observed.
    const std::string rows[3] = {Format(" %4d %7.1f %7.1f  %7.1f   A1  1  ", 1, nu[1], 3657.0, nu[1] - 3657.0),
                                 Format(" %4d %7.1f %7.1f  %7.1f   A1  1  ", 2, nu[2], 0.1, 0.0),
                                 Format(" %4d %7.1f %7.1f  %7.1f   B2  1  ", 3, nu[0], 3756.0, nu[0] - 3756.0)};
    size_t at = list;
    for (const std::string& row : rows) {
        at = listing.find("\n" + row, at);
        ASSERT_NE(at, std::string::npos) << row << "\n" << listing.substr(list);
    }
    // The summary, worked out from the two observations.
    const double d1 = nu[1] - 3657.0, d2 = nu[0] - 3756.0;
    const std::string separator = "\n------------------------------------\n";
    const size_t line = listing.find("\n Frequencies - Av Sq Dev:", at);
    ASSERT_NE(line, std::string::npos) << listing.substr(at);
    double sq = 0, dev = 0, percent = 0;
    int n = 0;
    ASSERT_EQ(std::sscanf(listing.c_str() + line, " Frequencies - Av Sq Dev:%lf  N-obs.: %d  Av Dev: %lf  Percent: %lf",
                          &sq, &n, &dev, &percent),
              4);
    const std::string expected =
        Format("\n Frequencies - Av Sq Dev:%8.2f  N-obs.: %3d  Av Dev: %7.2f  Percent: %6.2f  \n", sq, n, dev, percent);
    EXPECT_EQ(listing.substr(line - separator.size(), separator.size() + expected.size() + separator.size()),
              separator + expected + separator);
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(sq, (d1 * d1 + d2 * d2) / 2, 0.006);
    EXPECT_NEAR(dev, (d1 + d2) / 2, 0.006);
    EXPECT_NEAR(percent, 100.0 * (d1 / 3657.0 + d2 / 3756.0) / 2, 0.006);
    // One configuration: no table of contributions by configuration.
    EXPECT_EQ(listing.find("Contributions from individual spectra"), std::string::npos);
}

// Without an angle constant the bend of water has wavenumber 0. Its
// observation counts once, against 0, and gives no ratio.
TEST_F(FrequencyListTest, AnObservedModeOfWavenumberZeroCountsOnce)
{
    Water(false, 8.4, 0.0);
    ObserveWater(false, {3756.0, 3657.0, 1595.0});
    const std::string listing = Run();
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.0, 0.0);
    ASSERT_EQ(nu[2], 0.0);
    ASSERT_EQ(mode_counts[0], 3);
    EXPECT_LT(mode_frequencies[0][1], 0.1);
    EXPECT_NE(listing.find("\n ####  EIGENVALUE 2 GIVES FREQUENCY LESS THAN 0.1\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(Format("\n %4d %7.1f %7.1f  %7.1f   A1  1  ", 2, 0.0, 1595.0, -1595.0)), std::string::npos)
        << listing;
    const double d1 = nu[1] - 3657.0, d3 = nu[0] - 3756.0;
    EXPECT_EQ(freq_observation_count, 3);
    EXPECT_NEAR(freq_sum_sq_deviation, d1 * d1 + 1595.0 * 1595.0 + d3 * d3, 1e-6);
    EXPECT_NEAR(freq_sum_deviation, std::fabs(d1) + 1595.0 + std::fabs(d3), 1e-8);
    EXPECT_NEAR(freq_sum_relative_deviation, std::fabs(d1) / 3657.0 + 1.0 + std::fabs(d3) / 3756.0, 1e-12);
    EXPECT_NEAR(freq_ratio_sum, 3657.0 / nu[1] + 3756.0 / nu[0], 1e-9);
    EXPECT_NE(listing.find(Format("\n Frequencies - Av Sq Dev:%8.2f  N-obs.: %3d  ",
                                  (d1 * d1 + 1595.0 * 1595.0 + d3 * d3) / 3, 3)),
              std::string::npos)
        << listing;
}

TEST_F(FrequencyListTest, HeavyWaterListsTheMatchedModeOfWater)
{
    Water(false, 8.4, 0.76);
    ObserveWater(false, {3756.0, 3657.0, 1595.0});
    HeavyWaterAsConfiguration2();
    const std::string listing = Run();
    const std::array<double, 3> h2o = WaterWavenumbers(8.4, 0.76, 0.0);
    const std::array<double, 3> d2o = WaterWavenumbers(8.4, 0.76, 0.0, kMassD);
    EXPECT_NEAR(d2o[2] - h2o[2], -469.70, 0.005);
    const size_t list = listing.find(
        "\n     Isotope Configuration 2: substitute weight    2.01 for atom type 1\n     List of Frequencies for Isotope "
        "Configuration 2\n\n Freq:  Calc.    Obs.    Delta    Main   dIsoC    dIsoO  Spc. Deg.  IR-Int.   R-Int.    "
        "Depol\n\n");
    ASSERT_NE(list, std::string::npos) << listing;
    // Each mode of heavy water beside the water mode of its shape; no
    // observations in configuration 2.
    const int main[3] = {1, 2, 3};
    const double own[3] = {d2o[1], d2o[2], d2o[0]}, water[3] = {h2o[1], h2o[2], h2o[0]};
    const char* species[3] = {" A1 ", " A1 ", " B2 "};
    size_t at = list;
    for (int k = 0; k < 3; ++k) {
        const std::string row = Format(" %4d %7.1f %7.1f  %7.1f   %4d  %7.1f  %7.1f  %s 1  ", k + 1, own[k], 0.0, 0.0,
                                       main[k], own[k] - water[k], 0.0, species[k]);
        at = listing.find("\n" + row, at);
        ASSERT_NE(at, std::string::npos) << row << "\n" << listing.substr(list);
    }
    // Both configurations in the table of contributions.
    EXPECT_NE(listing.find("\n Contributions from individual spectra - average squared deviations and number of "
                           "observations\n\n      Frequencies\n Iso    Freq    N\n\n"),
              std::string::npos);
    const double d1 = h2o[1] - 3657.0, d2 = h2o[2] - 1595.0, d3 = h2o[0] - 3756.0;
    const size_t table = listing.find(" Iso    Freq    N\n\n");
    ASSERT_NE(table, std::string::npos);
    double sq = 0;
    int iso = 0, n = 0;
    ASSERT_EQ(std::sscanf(listing.c_str() + table + 19, "%d %lf %d", &iso, &sq, &n), 3);
    EXPECT_EQ(iso, 1);
    EXPECT_EQ(n, 3);
    EXPECT_NEAR(sq, (d1 * d1 + d2 * d2 + d3 * d3) / 3, 1e-8 * sq);
    const std::string rows = Format("%2d %10.6f %4d \n%2d    -         -  \n", 1, sq, 3, 2);
    EXPECT_EQ(listing.substr(table + 19, rows.size()), rows) << listing.substr(table);
}

TEST_F(FrequencyListTest, ARefinementListsTheMainConfigurationOnly)
{
    calc_type = 1;
    Water(false, 8.0, 0.70);
    ObserveWater(false, WaterWavenumbers(8.4, 0.76, 0.0));
    HeavyWaterAsConfiguration2();
    const std::string listing = Run();
    EXPECT_NE(listing.find("     List of Frequencies\n"), std::string::npos);
    EXPECT_EQ(listing.find("Isotope Configuration 2"), std::string::npos) << listing;
    EXPECT_NEAR(bond_specs[0].force, 8.4, 8.4e-3);
}

TEST_F(FrequencyListTest, FrequenciesOnlyListsNoIntensities)
{
    frequencies_only = 1;
    Water(false, 8.4, 0.76);
    const std::string listing = Run();
    frequencies_only = 0;
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.76, 0.0);
    EXPECT_NE(listing.find(Format(" %4d %7.1f %7.1f  %7.1f   B2  1     0.0e+00   0.0e+00   0.0e+00\n", 3, nu[0], 0.0, 0.0)),
              std::string::npos)
        << listing;
    EXPECT_EQ(ir_intensities[0][2], 0.0);
    EXPECT_EQ(depolarization_ratios[0][2], 0.0) << "no tensor, no ratio";
}

TEST_F(FrequencyListTest, SpectrumFileRowsFollowTheList)
{
    write_spectrum_plot = 1;
    Water(false, 8.4, 0.76);
    bond_specs[0].polarizability = 1.0;
    Run();
    write_spectrum_plot = 0;
    const std::string spc = ReadAll(dir.File("model.spc"));
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.76, 0.0);
    const double order[3] = {nu[1], nu[2], nu[0]};
    const char* heads[3] = {"\n   1 A1    1f", "\n   2 A1    1f", "\n   3 B2    4f"};
    size_t at = 0;
    for (int k = 0; k < 3; ++k) {
        at = spc.find(heads[k], at);
        ASSERT_NE(at, std::string::npos) << heads[k] << "\n" << spc;
        // Wavenumber, IR, Raman, depolarisation, then the tensor and the
        // dipole lines.
        double w = 0, ir = 0, raman = 0, dp = 0;
        ASSERT_EQ(std::sscanf(spc.c_str() + at + 14, "%lf%lf%lf%lf", &w, &ir, &raman, &dp), 4);
        EXPECT_NEAR(w, order[k], 1e-4);
        EXPECT_EQ(spc.substr(at + 14, 53), Format("%13.5f%13.5f%13.5f%13.5f\n", w, ir, raman, dp));
        const size_t tensor = at + 14 + 53;
        double t[6];
        ASSERT_EQ(std::sscanf(spc.c_str() + tensor, "%lf%lf%lf%lf%lf%lf", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]), 6);
        EXPECT_EQ(spc.substr(tensor, 73), Format("%12.3f%12.3f%12.3f%12.3f%12.3f%12.3f\n", t[0], t[1], t[2], t[3], t[4], t[5]));
        double d[3];
        ASSERT_EQ(std::sscanf(spc.c_str() + tensor + 73, "%lf%lf%lf", &d[0], &d[1], &d[2]), 3);
        EXPECT_EQ(spc.substr(tensor + 73, 37), Format("%12.3f%12.3f%12.3f\n", d[0], d[1], d[2]));
        ++at;
    }
}

// The NRVS factors of the oxygen of water: over the three vibrations they
// add up to what translations and rotations leave of its 3 (the kinetic
// energies of all 3N motions of an atom add up to 3).
TEST_F(FrequencyListTest, NrvsFactorsWithTheirSumAndTheObservedArea)
{
    nrvs_enabled = 1;
    const int saved_active = NrvsParameters.active_atom_type;
    NrvsParameters.active_atom_type = 8;
    Water(false, 8.4, 0.76);
    observed_abscissae[0][2] = {0.0, 1.0, 2.0};
    observed_abscissa_counts[0][2] = 3;
    observed_ordinates[0][2][0] = {0.0, 2.0, 2.0};
    observed_ordinate_counts[0][2][0] = 3;
    const std::string listing = Run();
    nrvs_enabled = 0;
    NrvsParameters.active_atom_type = saved_active;
    FreeObservedSpectra();

    const std::string heading =
        "\n------------------------------------\n\n     List of Frequencies and NRVS Factors\n\n Freq:  Calc.    Obs.   "
        "Delta   Spc. Deg.  NRVS Av.   x      y      z \n\n";
    const size_t list = listing.find(heading);
    ASSERT_NE(list, std::string::npos) << listing;
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.76, 0.0);
    const double order[3] = {nu[1], nu[2], nu[0]};
    const char* species[3] = {" A1 ", " A1 ", " B2 "};
    size_t at = list + heading.size();
    double listed_sum = 0.0;
    for (int k = 0; k < 3; ++k) {
        const std::string head = Format(" %4d %7.1f %7.1f  %7.1f  %4s %1d      ", k + 1, order[k], 0.0, 0.0, species[k], 1);
        ASSERT_EQ(listing.compare(at, head.size(), head), 0) << head << "\n" << listing.substr(at);
        double f[4];
        ASSERT_EQ(std::sscanf(listing.c_str() + at + head.size(), "%lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3]), 4);
        const std::string row = head + Format("%6.3f %6.3f %6.3f %6.3f\n", f[0], f[1], f[2], f[3]);
        EXPECT_EQ(listing.substr(at, row.size()), row);
        listed_sum += f[0];
        at += row.size();
    }
    // Translations take 3 m_O / M; a rotation about an axis through the
    // centre of mass takes m_O r^2 / I, r the distance of O from the axis.
    const double mh = kMassH, mo = kMassO, total = mo + 2 * mh;
    const double zc = 2 * mh * kHz / total;   // centre of mass; O at the origin
    const double o2 = zc * zc;                 // O from the x and y axes
    const double h_x = kHy * kHy + (kHz - zc) * (kHz - zc), h_y = (kHz - zc) * (kHz - zc);
    const double vibrations = 3.0 - 3.0 * mo / total - mo * o2 / (mo * o2 + 2 * mh * h_x) - mo * o2 / (mo * o2 + 2 * mh * h_y);
    EXPECT_NEAR(listed_sum, vibrations, 0.0016);
    const size_t sums = listing.find("\n Sum of NRVS factors per active atom - Average: ", at);
    ASSERT_EQ(sums, at) << listing.substr(at);
    double average = 0, x = 0, y = 0, z = 0, area = 0;
    ASSERT_EQ(std::sscanf(listing.c_str() + sums,
                          " Sum of NRVS factors per active atom - Average: %lf  x: %lf  y: %lf  z: %lf\n Observed area:  %lf",
                          &average, &x, &y, &z, &area),
              5);
    EXPECT_NEAR(average, vibrations, 0.0005);
    EXPECT_EQ(area, 3.0);
    EXPECT_EQ(listing.substr(sums, 100),
              Format("\n Sum of NRVS factors per active atom - Average: %6.3f  x: %6.3f  y: %6.3f  z: %6.3f\n Observed area:  "
                     "%6.3f\n",
                     average, x, y, z, area)
                  .substr(0, 100));
}

// Two separate diatomics: substituting the first makes it the lower mode,
// substituting the second leaves the order. Each configuration lists its own
// matches with the main modes.
TEST_F(FrequencyListTest, EachConfigurationKeepsItsOwnMatches)
{
    SetCell(10, 10, 10, 90, 90, 90);
    AddType(1, 1.0);
    AddType(2, 1.0);
    AddAtom("A1", 1, 0.0, 0.0, 0.0);
    AddAtom("A2", 1, 0.0, 0.0, 0.08);
    AddAtom("B1", 2, 0.5, 0.0, 0.0);
    AddAtom("B2", 2, 0.5, 0.0, 0.08);
    Bond(1, 1, 5.0);
    Bond(2, 2, 4.5);
    isotope_config_count = 3;
    for (int c = 1; c < 3; ++c) {
        isotope_calculate[c] = 1;
        isotope_substitution_count[c] = 1;
        isotope_types[c][0] = c;
    }
    isotope_masses[1][0] = 2.0;
    isotope_masses[2][0] = 1.1;
    const std::string listing = Run();
    const double a = Wavenumber(5.0 * 2.0), b = Wavenumber(4.5 * 2.0);
    const double a2 = Wavenumber(5.0 * 1.0), b3 = Wavenumber(4.5 * 2.0 / 1.1);
    ASSERT_GT(a, b);
    ASSERT_GT(b, a2);
    ASSERT_GT(b3, a2);
    struct Row {
        int config, n;
        double w;
        int main;
        double main_w;
    };
    const Row rows[] = {{2, 1, b, 2, b}, {2, 2, a2, 1, a}, {3, 1, a, 1, a}, {3, 2, b3, 2, b}};
    for (const Row& r : rows) {
        const size_t list = listing.find(Format("List of Frequencies for Isotope Configuration %d\n", r.config));
        ASSERT_NE(list, std::string::npos) << listing;
        const std::string row =
            Format("\n %4d %7.1f %7.1f  %7.1f   %4d  %7.1f  %7.1f  ", r.n, r.w, 0.0, 0.0, r.main, r.w - r.main_w, 0.0);
        const size_t at = listing.find(row, list);
        EXPECT_NE(at, std::string::npos) << row << listing.substr(list);
        EXPECT_LT(at, listing.find("\n------------------------------------\n", list + 1));
    }
}

// ---- refined values ---------------------------------------------------------------------

// The entries of each line of the block that starts at heading.
std::vector<int> EntriesPerLine(const std::string& listing, const std::string& heading)
{
    std::vector<int> out;
    const size_t at = listing.find(heading);
    if (at == std::string::npos) return out;
    std::istringstream in(listing.substr(at + heading.size(), listing.find("\n---", at) - at - heading.size()));
    std::string line;
    while (std::getline(in, line))
        if (CountOf(line, ":") > 0) out.push_back(CountOf(line, ":"));
    return out;
}

TEST_F(RefinementTest, ThirteenRefinedValuesAreListedSixToALine)
{
    for (int last_fixed = 0; last_fixed <= 1; ++last_fixed) {
        SCOPED_TRACE(last_fixed);
        FreeForceConstantSpecs();
        for (int k = 1; k <= 13 + last_fixed; ++k) Bond(1, 1, k * 0.5);
        BuildForceConstantVector();
        for (int k = 1; k <= fcon_count; ++k) fcon_descriptors[static_cast<size_t>(k)].refine = k <= 13 ? k : 0;
        const std::string text = Listed(dir, [] { ListForceConstantValues(true, 4); });
        const std::string heading = " --- Cycle   4 - New values of force constants:\n\n";
        EXPECT_EQ(EntriesPerLine(text, heading), (std::vector<int>{6, 6, 1})) << text;
        EXPECT_EQ(text.find(heading + "   1:   0.5000   2:   1.0000 "), 0u) << text;
        EXPECT_NE(text.find(" 13:   6.5000 "), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 48), "\n---------------------------------------------\n\n");
    }
}

// ---- ranked contributions -----------------------------------------------------------------

RankedContribution Ranked(std::initializer_list<std::pair<double, double>> modes)
{
    RankedContribution r{};
    for (const auto& m : modes) {
        RankedContribution::Entry& e = r.entries[r.count++];
        std::snprintf(e.label, sizeof e.label, " A1 ");
        e.frequency = m.first;
        e.contribution = m.second;
    }
    return r;
}

TEST_F(RefinementTest, RankedModesFourToALineWithHalvesAwayFromZero)
{
    ranked_contributions.assign(3, RankedContribution{});
    ranked_contributions[1] =
        Ranked({{3850.2, 0.125}, {1732.4, -0.125}, {100.0, 0.5}, {90.0, 0.004}, {80.0, -0.006}, {70.0, 1.0}});
    const std::string text = Listed(dir, [] {
        PrintRankedContributionLine(1, 8.4);
        PrintRankedContributionLine(2, -0.25);
    });
    EXPECT_EQ(text,
              "  2  8.400 / 3850.2  A1   13 / 1732.4  A1  -13 /  100.0  A1   50 /   90.0  A1    0\n"
              "           /   80.0  A1   -1 /   70.0  A1  100\n"
              "  3 -0.250\n");
}

TEST_F(RefinementTest, RankedTableListsTheUreyBradleyFAndFPrime)
{
    // Two X-X bonds with their f and f' (model 1) and one polyhedron of
    // coordination 4, which carries a kappa.
    ub_fprime_model = 1;
    Bond(1, 8, 5.0);
    UbPolyhedron& p = NewRecord(ub_polyhedra);
    p.coordination_number = 4;
    p.kappa = 0.03;
    for (double f : {0.4, 0.2}) {
        UbBond& b = NewRecord(ub_bonds);
        b.f = f;
        b.fprime = -f / 10;
    }
    BuildForceConstantVector();
    ASSERT_EQ(fcon_count, 6);   // bond, f, f, f', f', kappa
    AllocateRankedContributions();
    ranked_contributions[3] = Ranked({{500.0, 0.25}});
    const std::string text = Listed(dir, [] { ListRankedContributions(); });
    ub_fprime_model = 0;
    EXPECT_EQ(text.substr(text.find(" Bonds\n")),
              " Bonds\n  1  5.000\n UB f\n  2  0.400\n  3  0.200\n UB f'\n  4 -0.040 /  500.0  A1   25\n  5 -0.020\n"
              " UB Kappa\n  6  0.030\n")
        << text;
    EXPECT_TRUE(ranked_contributions.empty());
}

}  // namespace
