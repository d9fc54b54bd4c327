// Spectral text files: the grid and its rows, the header and row formats as
// whole files, the curve area against its closed form, rows at observed
// frequencies and interpolated ones, the meV unit end to end through the
// observed-spectrum reader, the scaling rules, bar and PED tables, the
// refusals, and every table read back by an independent reader.
#include "spectra/spectral_text.h"

#include "base/app_globals.h"
#include "spectra/observed_reader.h"
#include "spectra_results.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const double kPi = std::acos(-1.0);

std::string Format(const char* format, double a, double b, double c)
{
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Column c of every data row (after the header) as numbers.
std::vector<double> Column(const std::string& text, int c, int header_lines = 1)
{
    std::vector<double> values;
    const std::vector<std::string> lines = Lines(text);
    for (std::size_t i = static_cast<std::size_t>(header_lines); i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        double v = 0.0;
        for (int k = 0; k <= c; ++k)
            in >> v;
        values.push_back(v);
    }
    return values;
}

class SpectralTextTest : public SpectraPictureTest {
protected:
    void SetUp() override
    {
        SpectraPictureTest::SetUp();
        saved_text_ = SpectralTextSettings;
        SpectralTextSettings = SpectralTextOptions{};
        SpectralTextSettings.use_observed = 0;
    }
    void TearDown() override
    {
        SpectralTextSettings = saved_text_;
        SpectraPictureTest::TearDown();
    }
    static void Grid(double low, double high, double interval)
    {
        SpectralTextSettings.low_limit = low;
        SpectralTextSettings.high_limit = high;
        SpectralTextSettings.interval = interval;
    }

    ReportRecorder rec_;
    TempDir dir_;
    SpectralTextOptions saved_text_;
};

TEST_F(SpectralTextTest, GridRowsEndBeforeTheHighLimitAndPedRowsReachIt)
{
    SetModes({Band(250.0, 1.0)});
    ped_curve_fcon_counts[0] = 1;
    const struct {
        const char* name;
        int kind;
        double high;
        std::size_t rows;
        double last;
    } cases[] = {
        {"infrared curve 0-500", kSpectralInfrared, 500.0, 500, 499.0},
        {"PED 0-500", kSpectralPed, 500.0, 501, 500.0},
        {"infrared curve, high limit 0 is 1300", kSpectralInfrared, 0.0, 1300, 1299.0},
        {"PED, high limit 0 is 1300", kSpectralPed, 0.0, 1301, 1300.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid(0.0, c.high, 1.0);
        ASSERT_TRUE(SpectralTableAllowed(c.kind));
        const std::vector<double> f = Column(FormatSpectralTable(c.kind), 0);
        ASSERT_EQ(f.size(), c.rows);
        EXPECT_EQ(f.front(), 0.0);
        EXPECT_EQ(f.back(), c.last);
    }
    // Rows come from adding the interval: 0.1 ten times is not 1.0 exactly,
    // yet there are 10 rows (the nearest whole number of intervals).
    Grid(0.0, 1.0, 0.1);
    EXPECT_EQ(Column(FormatSpectralTable(kSpectralInfrared), 0).size(), 10u);
}

TEST_F(SpectralTextTest, WholeFilesInEachFormat)
{
    // Two modes, listed in descending frequency as the mode list keeps them.
    SetModes({Band(120.0, 3.0, 2.0), Band(100.0, 1.0, 4.0)});
    ped_curve_fcon_counts[0] = 1;
    ped_curve_fcon_counts[1] = 0;
    ped_curve_fcon_counts[2] = 1;
    ped_curve_fcon_counts[3] = 0;
    ped_group_energies[0] = {0.5, 0.0, 0.25, 0.0, 1.0, 0.0, 0.0, 0.0};
    SpectraPlotParams.ped_mode = 0;
    SpectraPlotParams.ped_line_width = 10;
    SpectraPlotParams.ir_line_width = 30.0;
    Grid(100.0, 103.0, 1.0);

    std::string ir = " Frq\t  IRclc\t  IRobs\n";
    for (double f : {100.0, 101.0, 102.0}) {
        const double v = 3.0 * GaussianAt(f, 120.0, 30.0) + GaussianAt(f, 100.0, 30.0);
        ir += Format(" %12g\t  %12g\t  %12g\n", f, v, 0.0);
    }
    EXPECT_EQ(FormatSpectralTable(kSpectralInfrared), ir);

    // Bars relative to the strongest line within the limits (none here but
    // the 100 cm-1 mode, 120 lies above 103).
    SpectralTextSettings.bars = 1;
    EXPECT_EQ(FormatSpectralTable(kSpectralRaman), " Frq\t  RAMbar\n"
                                                   " 100\t 0\t\n"
                                                   " 100\t 0\n 100\t 1\n 100\t 0\n"
                                                   " 103\t 0\n");
    Grid(0.0, 500.0, 1.0);
    EXPECT_EQ(FormatSpectralTable(kSpectralRaman), " Frq\t  RAMbar\n"
                                                   " 0\t 0\t\n"
                                                   " 100\t 0\n 100\t 1\n 100\t 0\n"
                                                   " 120\t 0\n 120\t 0.5\n 120\t 0\n"
                                                   " 500\t 0\n");
    // The curve the window drew last is the reference when there is one.
    spectra_curve_maxima[kRamanPanel] = 8.0;
    EXPECT_EQ(Lines(FormatSpectralTable(kSpectralRaman))[3], " 100\t 0.5");

    // PED: every row up to the high limit, unnormalised sums, groups
    // without force constants 0.
    Grid(100.0, 102.0, 1.0);
    std::string ped = " Frq\t  PED1\t  PED2\t  PED3\t  PED4\n";
    for (double f : {100.0, 101.0, 102.0}) {
        const double g1 = 0.5 * GaussianAt(f, 120.0, 10.0) + 1.0 * GaussianAt(f, 100.0, 10.0);
        const double g3 = 0.25 * GaussianAt(f, 120.0, 10.0);
        char line[200];
        std::snprintf(line, sizeof line, " %g\t  %g\t  %g\t  %g\t  %g\n", f, g1, 0.0, g3, 0.0);
        ped += line;
    }
    EXPECT_EQ(FormatSpectralTable(kSpectralPed), ped);
}

TEST_F(SpectralTextTest, AGaussianCurveHoldsItsArea)
{
    // One infrared line of intensity 2 at 250 cm-1, half width 25: summed
    // over the 1 cm-1 grid it is I sigma sqrt(2 pi).
    SetModes({Band(250.0, 2.0)});
    SpectraPlotParams.ir_line_width = 25.0;
    Grid(0.0, 500.0, 1.0);
    double sum = 0.0;
    for (double v : Column(FormatSpectralTable(kSpectralInfrared), 1))
        sum += v;
    const double sigma = 25.0 / 1.1774;
    EXPECT_NEAR(sum / (2.0 * sigma * std::sqrt(2.0 * kPi)), 1.0, 1e-4);
}

// A band's written height is its line's height at its own wavenumber (the
// intensity), within 1 %, whatever the interval: a grid that passes a
// narrow band by gets a row at its peak; the grid's own rows stay.
TEST_F(SpectralTextTest, EveryBandWritesItsOwnHeight)
{
    const double strong = 9.25e-5, weak = 4e-5;
    const struct {
        const char* name;
        int kind;
        double width, interval, first, second;
    } cases[] = {
        {"infrared, width 1, interval 1", kSpectralInfrared, 1.0, 1.0, 500.5, 733.3},
        {"Raman, width 2, interval 1", kSpectralRaman, 2.0, 1.0, 3850.5, 1595.6},
        {"Raman, width 2, interval 2", kSpectralRaman, 2.0, 2.0, 3851.1, 1594.0},
        {"Raman, width 10, interval 4", kSpectralRaman, 10.0, 4.0, 3850.0, 1598.0},
        {"PED, width 1, interval 1", kSpectralPed, 1.0, 1.0, 500.5, 733.3},
        {"PED, width 2, interval 5", kSpectralPed, 2.0, 5.0, 3852.0, 1597.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MadeUpMode a = Band(c.first, strong, strong), b = Band(c.second, weak, weak);
        a.ped[0] = strong;
        b.ped[0] = weak;
        SetModes({a, b});
        SpectraPlotParams.ir_line_width = SpectraPlotParams.raman_line_width = c.width;
        SpectraPlotParams.ped_line_width = static_cast<int>(c.width);
        Grid(0.0, 4000.0, c.interval);
        ASSERT_TRUE(SpectralTableAllowed(c.kind));
        const std::string table = FormatSpectralTable(c.kind);
        const std::vector<double> f = Column(table, 0), v = Column(table, 1);
        for (const auto& [at, height] : {std::pair{c.first, strong}, std::pair{c.second, weak}}) {
            double written = 0.0;
            for (std::size_t r = 0; r < f.size(); ++r)
                if (std::fabs(f[r] - at) <= c.width)
                    written = std::max(written, v[r]);
            EXPECT_NEAR(written / height, 1.0, 0.01) << "band at " << at;
        }
        // Every grid row is there, in ascending order.
        std::size_t grid = 0;
        for (std::size_t r = 0; r < f.size(); ++r) {
            if (r > 0) {
                EXPECT_LT(f[r - 1], f[r]);
            }
            if (std::fabs(f[r] - static_cast<double>(grid) * c.interval) < 1e-6)
                ++grid;
        }
        EXPECT_EQ(grid, static_cast<std::size_t>(4000.0 / c.interval) + (c.kind == kSpectralPed ? 1 : 0));
    }

    // Bars relative to the curve the window drew: the strongest 1 within
    // 1 %, also for a narrow Raman band on the wide grid of 0-4000 cm-1.
    SetModes({Band(3850.3, 0.0, strong), Band(1595.0, 0.0, weak)});
    SpectraPlotParams.raman_line_width = 2.0;
    SpectraPlotParams.min_wavenumber = 0.0;
    SpectraPlotParams.max_wavenumber = 4000.0;
    ir_curve = 0;
    ComputeSpectrumPlot(0, 1078, 600, 96.0, 0);
    SpectralTextSettings.bars = 1;
    Grid(0.0, 4000.0, 1.0);
    const std::vector<double> heights = Column(FormatSpectralTable(kSpectralRaman), 1);
    double tallest = 0.0;
    for (double h : heights)
        tallest = std::max(tallest, h);
    EXPECT_NEAR(tallest, 1.0, 0.01);
}

TEST_F(SpectralTextTest, RowsAtObservedFrequenciesAndInterpolatedOnTheGrid)
{
    // An observed infrared curve on the line y = 2 + 0.01 f, points every
    // 50 cm-1 from 100 to 1000.
    std::vector<double> x, y;
    for (double f = 100.0; f <= 1000.0; f += 50.0) {
        x.push_back(f);
        y.push_back(2.0 + 0.01 * f);
    }
    SetObserved(0, kObservedInfrared, 0, x, y);
    SetModes({Band(500.0, 1.0)});
    Grid(0.0, 1200.0, 1.0);
    std::string table = FormatSpectralTable(kSpectralInfrared);
    std::vector<double> f = Column(table, 0), observed = Column(table, 2);
    ASSERT_EQ(f.size(), 901u);
    EXPECT_EQ(f.front(), 100.0);
    EXPECT_EQ(f.back(), 1000.0);
    EXPECT_NEAR(observed.back(), 12.0, 1e-9);
    for (std::size_t i = 0; i < f.size(); i += 37)
        EXPECT_NEAR(observed[i], 2.0 + 0.01 * f[i], 1e-5) << f[i];

    // At the observed frequencies within the limits, with their own values.
    SpectralTextSettings.use_observed = 1;
    Grid(300.0, 420.0, 1.0);
    table = FormatSpectralTable(kSpectralInfrared);
    EXPECT_EQ(Column(table, 0), (std::vector<double>{300.0, 350.0, 400.0}));
    EXPECT_EQ(Column(table, 2), (std::vector<double>{5.0, 5.5, 6.0}));

    // At most one observed point: every grid row, observed 0.
    SetObserved(0, kObservedInfrared, 0, {300.0}, {1.0});
    SpectralTextSettings.use_observed = 0;
    Grid(0.0, 10.0, 1.0);
    table = FormatSpectralTable(kSpectralInfrared);
    EXPECT_EQ(Column(table, 0).size(), 10u);
    for (double v : Column(table, 2))
        EXPECT_EQ(v, 0.0);
}

TEST_F(SpectralTextTest, InfraredAndRamanCalculatedColumnsFollowTheObservedOnes)
{
    // The calculated column's largest value is 50 (a line of intensity 50
    // on a grid point); the observed curve's 2 or 0.005.
    SetModes({Band(100.0, 50.0, 50.0)});
    const struct {
        const char* name;
        int kind;
        int normalized;
        double observed_max;
        double calculated_factor;
        double observed_factor;
    } cases[] = {
        {"infrared, 2 over 50", kSpectralInfrared, 0, 2.0, 0.04, 1.0},
        {"Raman, 2 over 50", kSpectralRaman, 0, 2.0, 0.04, 1.0},
        {"infrared, observed too small", kSpectralInfrared, 0, 0.005, 1.0, 1.0},
        {"infrared normalised", kSpectralInfrared, 1, 2.0, 1.0 / 50.0, 0.5},
        {"NRVS keeps both", kSpectralNrvs, 0, 2.0, 1.0, 1.0},
        {"NRVS normalised is written as not", kSpectralNrvs, 1, 2.0, 1.0, 1.0},
    };
    nrvs_enabled = 1;
    nrvs_curve_index = 0;
    nrvs_line_norm = 1.0;
    nrvs_factors[0] = {50.0, 50.0, 50.0, 50.0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreeObservedSpectra();
        SetObserved(0, c.kind, 0, {90.0, 110.0}, {c.observed_max, c.observed_max});
        if (c.kind == kSpectralNrvs)
            nrvs_orientations[0][0].computed_scale = nrvs_orientations[0][0].fixed_scale = 1.0;
        SpectralTextSettings.normalized = c.normalized;
        Grid(100.0, 101.0, 1.0);
        const std::string table = FormatSpectralTable(c.kind);
        ASSERT_EQ(Column(table, 1).size(), 1u);
        EXPECT_NEAR(Column(table, 1)[0], 50.0 * c.calculated_factor, 1e-4);
        EXPECT_NEAR(Column(table, 2)[0], c.observed_max * c.observed_factor, 1e-6);
    }
}

TEST_F(SpectralTextTest, MevTablesReadBackAsTheyWereCalculated)
{
    // An observed infrared point at 100 meV: the row is written as 100, its
    // values per eV.
    const double f100 = 100.0 * cm_per_mev;
    SetModes({Band(f100, 2.0)});
    SetObserved(0, kObservedInfrared, 0, {f100 - 1.0, f100, f100 + 1.0}, {1.0, 3.0, 1.0});
    SpectralTextSettings.units = 1;
    SpectralTextSettings.use_observed = 1;
    Grid(f100 - 0.5, f100 + 0.5, 1.0);
    SpectralTextSettings.normalized = 1;   // keeps the calculated value as it is at the peak: 1
    std::vector<std::string> lines = Lines(FormatSpectralTable(kSpectralInfrared));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], Format(" %12g\t  %12g\t  %12g\n", 100.0, cm_per_ev, cm_per_ev).substr(0, lines[1].size()));
    EXPECT_EQ(Column(lines[0] + "\n" + lines[1], 0)[0], 100.0);

    // PED sums stay as they are; only the frequency is converted.
    SetModes({Band(f100, 0.0)});
    ped_group_energies[0] = {1.0, 0.0, 0.0, 0.0};
    ped_curve_fcon_counts[0] = 1;
    SpectraPlotParams.ped_line_width = 10;
    Grid(f100, f100 + 0.5, 1.0);
    const std::string ped = FormatSpectralTable(kSpectralPed);
    EXPECT_NEAR(Column(ped, 0)[0], 100.0, 1e-9);
    EXPECT_NEAR(Column(ped, 1)[0], 1.0, 1e-9);

    // NRVS in meV read back by the observed-spectrum reader in its eV units:
    // the frequencies and values of the cm-1 table, to the printed digits.
    SpectralTextSettings.normalized = 0;
    SpectralTextSettings.use_observed = 0;
    SetModes({Band(200.0, 0.0)});
    nrvs_factors[0] = {0.5, 0.5, 0.5, 0.5};
    nrvs_enabled = 1;
    nrvs_curve_index = 0;
    nrvs_line_norm = 1.0;
    NrvsParameters.width = 8.0;
    FreeObservedSpectra();
    Grid(180.0, 220.0, 2.0);
    SpectralTextSettings.units = 0;
    const std::string in_cm = FormatSpectralTable(kSpectralNrvs);
    SpectralTextSettings.units = 1;
    const std::string in_mev = FormatSpectralTable(kSpectralNrvs);
    const ObservedReadOptions saved = ObservedReadSettings;
    ObservedReadSettings = ObservedReadOptions{};
    ObservedReadSettings.units = 0;   // eV: meV frequencies, values per eV
    ObservedReadSettings.column = 2;
    const bool read = ReadObservedSpectrumFile(kObservedNrvs, 0, dir_.Write("nrvs.txt", in_mev),
                                               [](const std::string&) { return 0; });
    ObservedReadSettings = saved;
    ASSERT_TRUE(read) << rec_.All();
    const std::vector<double> f = Column(in_cm, 0), v = Column(in_cm, 1);
    ASSERT_EQ(observed_abscissa_counts[0][kObservedNrvs], static_cast<int>(f.size()));
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_NEAR(observed_abscissae[0][kObservedNrvs][i], f[i], 2e-5 * f[i]) << i;
        EXPECT_NEAR(observed_ordinates[0][kObservedNrvs][0][i], v[i], 2e-5 * std::fabs(v[i]) + 1e-12) << i;
    }
}

TEST_F(SpectralTextTest, NrvsBarsAreTheFactorsTimesTheLineNorm)
{
    MadeUpMode strong = Band(300.0, 0.0), weak = Band(200.0, 0.0), none = Band(100.0, 0.0);
    strong.nrvs = 0.25;
    weak.nrvs = 0.0001;   // at the threshold: no bar
    none.nrvs = 0.0;
    SetModes({strong, weak, none});
    nrvs_enabled = 1;
    nrvs_curve_index = 2;
    nrvs_line_norm = 4.0;
    SpectralTextSettings.bars = 1;
    Grid(0.0, 400.0, 1.0);
    EXPECT_EQ(FormatSpectralTable(kSpectralNrvs), " Frq\t  NRVSbar\n 0\t 0\t\n 300\t 0\n 300\t 1\n 300\t 0\n 400\t 0\n");
    // In meV the limits and frequencies are divided, the heights multiplied.
    SpectralTextSettings.units = 1;
    const std::vector<std::string> lines = Lines(FormatSpectralTable(kSpectralNrvs));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NEAR(Column(lines[0] + "\n" + lines[3], 0)[0], 300.0 / cm_per_mev, 1e-3);
    EXPECT_NEAR(Column(lines[0] + "\n" + lines[3], 1)[0], cm_per_ev, 1e-1);
    // Infrared bars without any intensity are flat, not a division by 0.
    SpectralTextSettings.units = 0;
    EXPECT_EQ(Lines(FormatSpectralTable(kSpectralInfrared))[3], " 100\t 0");
}

TEST_F(SpectralTextTest, RefusedTablesSayWhy)
{
    SetModes({Band(100.0, 1.0)});
    const struct {
        const char* name;
        int kind;
        int ped_changed;
        int nrvs_index;
        int use_observed;
        double low, high, interval;
        std::string message;
    } cases[] = {
        {"PED after its lists changed", kSpectralPed, 1, 0, 0, 0, 500, 1,
         "[Warning] FCONs not specified or changed - must Calculate again"},
        {"NRVS without a curve", kSpectralNrvs, 0, -1, 0, 0, 500, 1,
         "[Error] No NRVS curve is chosen in the spectra window - choose one, then write the table again"},
        {"interval 0", kSpectralInfrared, 0, 0, 0, 0, 500, 0,
         "[Error] The frequency interval 0 cm-1 is not above 0 - no table written"},
        {"negative PED interval", kSpectralPed, 0, 0, 1, 0, 500, -2,
         "[Error] The frequency interval -2 cm-1 is not above 0 - no table written"},
        {"high below low", kSpectralRaman, 0, 0, 0, 600, 500, 1,
         "[Error] The high limit 500 cm-1 is not above the low limit 600 cm-1 - no table written"},
        {"series on a zero grid", kSpectralIxsSeries, 0, 0, 0, 0, 500, 0,
         "[Error] The frequency interval 0 cm-1 is not above 0 - no table written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec_.Clear();
        ped_fcons_changed = c.ped_changed;
        nrvs_curve_index = c.nrvs_index;
        SpectralTextSettings.use_observed = c.use_observed;
        Grid(c.low, c.high, c.interval);
        EXPECT_FALSE(SpectralTableAllowed(c.kind));
        ASSERT_EQ(rec_.entries.size(), 1u);
        EXPECT_EQ("[" + rec_.entries[0].caption + "] " + rec_.entries[0].text, c.message);
    }
    // An interval is not needed at the observed frequencies.
    rec_.Clear();
    ped_fcons_changed = 0;
    SpectralTextSettings.use_observed = 1;
    Grid(0.0, 500.0, 0.0);
    EXPECT_TRUE(SpectralTableAllowed(kSpectralInfrared));
    EXPECT_TRUE(rec_.entries.empty());
}

TEST_F(SpectralTextTest, EveryTableLoadsInAnIndependentReader)
{
    MadeUpMode a = Band(150.0, 2.0, 1.0), b = Band(90.0, 1.0, 3.0);
    a.nrvs = b.nrvs = 0.2;
    a.ped[0] = b.ped[1] = 1.0;
    SetModes({a, b});
    nrvs_enabled = 1;
    nrvs_curve_index = 0;
    nrvs_line_norm = 1.0;
    ped_curve_fcon_counts[1] = 1;
    Grid(0.0, 300.0, 1.0);
    const struct {
        const char* name;
        int kind, bars, units;
        int rows, columns;
    } cases[] = {
        {"infrared_curve", kSpectralInfrared, 0, 0, 300, 3}, {"raman_curve_mev", kSpectralRaman, 0, 1, 300, 3},
        {"nrvs_curve", kSpectralNrvs, 0, 0, 300, 3},         {"infrared_bars", kSpectralInfrared, 1, 0, 8, 2},
        {"nrvs_bars_mev", kSpectralNrvs, 1, 1, 8, 2},        {"ped", kSpectralPed, 0, 0, 301, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpectralTextSettings.bars = c.bars;
        SpectralTextSettings.units = c.units;
        const std::string path = dir_.File(std::string(c.name) + ".txt");
        ASSERT_TRUE(WriteSpectralText(path, FormatSpectralTable(c.kind)));
        const std::string command = "python3 -c \"import csv,sys\n"
                                    "rows=list(csv.reader(open(sys.argv[1]),delimiter='\\t'))[1:]\n"
                                    "cells=[[float(x) for x in r if x.strip()] for r in rows]\n"
                                    "print(len(cells), min(len(r) for r in cells), max(len(r) for r in cells))\" " +
                                    path;
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        int rows = 0, least = 0, most = 0;
        const int got = std::fscanf(p, "%d %d %d", &rows, &least, &most);
        pclose(p);
        ASSERT_EQ(got, 3) << "python3 did not read " << path;
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(least, c.columns);
        EXPECT_EQ(most, c.columns);
    }
    // A table that cannot be written says so.
    EXPECT_FALSE(WriteSpectralText(dir_.File("no/such/folder/x.txt"), "x"));
    ASSERT_FALSE(rec_.entries.empty());
    EXPECT_EQ(rec_.entries.back().text, "File open failed: " + dir_.File("no/such/folder/x.txt") + " (No such file or directory)");
}

} // namespace
