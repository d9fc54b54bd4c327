// The NRVS numerics: the calculated spectrum at the observed frequencies of
// the window with the scale of each orientation, the residual of the
// refinement, the line heights, the orientation factors, and a model
// without NRVS-active atoms.
#include "spectra/nrvs_scaling.h"

#include "base/app_globals.h"
#include "model/observed_spectra.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "spectra/line_shapes.h"
#include "spectra/settings/spectra_params.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>
#include <ostream>

namespace {

using Factors = std::array<double, 4>;

struct Mode {
    double frequency;
    Factors factors;
};

// The line of half width w at f seen at x, written out from its definition:
// the Gaussian of sigma w / 1.1774 up to 5 sigma, the Lorentzian of half
// width w, or their mixture with the Gaussian fraction c.
double Line(int shape, double x, double f, double w, double c)
{
    const double sigma = w / 1.1774;
    const double gauss = std::fabs(x - f) <= 5 * sigma ? std::exp(-0.5 * (x - f) * (x - f) / (sigma * sigma)) : 0.0;
    const double lorentz = 1.0 / (1.0 + (x - f) * (x - f) / (w * w));
    return shape == 0 ? gauss : shape == 1 ? lorentz : c * gauss + (1 - c) * lorentz;
}

class NrvsScaling : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_parameters_ = NrvsParameters;
        std::copy(&nrvs_orientations[0][0], &nrvs_orientations[0][0] + 12, &saved_orientations_[0][0]);
        FreeObservedSpectra();
        current_isotope_config = 0;
        nrvs_enabled = 1;
        nrvs_low_frequency = 0.0;
        nrvs_high_frequency = 500.0;
        nrvs_line_norm = 0.1;
        for (auto& config : nrvs_orientations)
            for (NrvsOrientation& o : config)
                o.computed_scale = o.fixed_scale = 1.0;
        nrvs_active_atom_count = 1;
    }
    void TearDown() override
    {
        FreeObservedSpectra();
        FreeNrvsScratch();
        for (int c = 0; c < 3; ++c) {
            mode_counts[c] = 0;
            mode_frequencies[c].clear();
            nrvs_factors[c].clear();
        }
        NrvsParameters = saved_parameters_;
        std::copy(&saved_orientations_[0][0], &saved_orientations_[0][0] + 12, &nrvs_orientations[0][0]);
        current_isotope_config = 0;
        nrvs_enabled = 0;
        nrvs_low_frequency = 0.0;
        nrvs_high_frequency = 500.0;
        nrvs_active_atom_count = 0;
        nrvs_no_active_atom_reported = false;
        lsq_refine_target = 0;
        nrvs_point_weight = 2.0;
        lsq_nrvs_deviation_factor = 10000.0;
    }

    static void SetModes(int c, const std::vector<Mode>& modes)
    {
        mode_counts[c] = static_cast<int>(modes.size());
        mode_frequencies[c].clear();
        nrvs_factors[c].clear();
        for (const Mode& m : modes) {
            mode_frequencies[c].push_back(m.frequency);
            nrvs_factors[c].insert(nrvs_factors[c].end(), m.factors.begin(), m.factors.end());
        }
    }
    // Frequencies x and the curves of the four orientations (an empty one is
    // absent) of configuration c.
    static void SetObserved(int c, const std::vector<double>& x, const std::array<std::vector<double>, 4>& curves)
    {
        const int n = static_cast<int>(x.size());
        ASSERT_TRUE(AllocObservedSpectrum(c, 2, 0, n + 20, true));
        std::copy(x.begin(), x.end(), observed_abscissae[c][2].begin());
        observed_abscissa_counts[c][2] = n;
        for (int k = 0; k < 4; ++k) {
            if (curves[k].empty()) {
                observed_ordinates[c][2][k].clear();
                observed_ordinate_counts[c][2][k] = 0;
                continue;
            }
            ASSERT_TRUE(AllocObservedSpectrum(c, 2, k, n + 20, false));
            std::copy(curves[k].begin(), curves[k].end(), observed_ordinates[c][2][k].begin());
            observed_ordinate_counts[c][2][k] = static_cast<int>(curves[k].size());
        }
    }
    // The calculated value of orientation k at x from the modes.
    static double Expected(const std::vector<Mode>& modes, int k, double x)
    {
        const NrvsSettings& p = NrvsParameters;
        double sum = 0.0;
        for (const Mode& m : modes)
            sum += std::max(0.0, m.factors[static_cast<std::size_t>(k)] * nrvs_line_norm) *
                   Line(p.line_shape, x, m.frequency, p.width, p.gaussian_fraction);
        return sum;
    }

    NrvsSettings saved_parameters_;
    NrvsOrientation saved_orientations_[3][4];
    ReportRecorder rec_;
};

const std::vector<Mode> kModes = {
    {20.0, {2.0, 1.0, 0.5, -1.0}},   // a negative factor adds nothing
    {28.0, {1.0, 1.0, 1.0, 1.0}},
    {0.5, {3.0, 0.0, 0.0, 0.0}},     // low modes still count here
    {400.0, {5.0, 5.0, 5.0, 5.0}},   // far away
};

struct Shape {
    const char* name;
    int shape;
    double fraction;
};
// Case names in the test list, not byte dumps.
inline void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }

class NrvsBroadening : public NrvsScaling, public ::testing::WithParamInterface<Shape> {};

TEST_P(NrvsBroadening, RowsOfTheWindowWithCalculatedAndObservedValues)
{
    NrvsParameters.line_shape = GetParam().shape;
    NrvsParameters.gaussian_fraction = GetParam().fraction;
    NrvsParameters.width = 6.0;
    NrvsParameters.normalization = 2;
    SetModes(0, kModes);
    // Below the window, inside, the first one above ends the scan (15 and
    // 25 lie inside again but are never reached).
    SetObserved(0, {5, 10, 20, 30, 40, 15, 25},
                {std::vector<double>{0, 1, 2, 3, 4, 5, 6}, {9, 9}, {}, {7, 7, 7, 7, 7, 7, 7}});
    nrvs_low_frequency = 10.0;
    nrvs_high_frequency = 30.0;
    AllocNrvsScratch();
    BroadenNrvsSpectrum();
    ASSERT_EQ(nrvs_scratch_count, 3);
    const double abscissae[3] = {10, 20, 30};
    // Observed, unscaled: curve 1 has two points, curve 2 none.
    const double observed[3][4] = {{1, 9, 0, 7}, {2, 0, 0, 7}, {3, 0, 0, 7}};
    for (int r = 0; r < 3; ++r) {
        const NrvsScratchRow& row = nrvs_scratch[static_cast<std::size_t>(r)];
        EXPECT_EQ(row.abscissa, abscissae[r]);
        EXPECT_EQ(row.point, r + 1);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(row.observed[k], observed[r][k]) << r << " " << k;
            const double expected = Expected(kModes, k, abscissae[r]);
            EXPECT_NEAR(row.calculated[k], expected, 1e-13 * std::max(1.0, expected)) << r << " " << k;
        }
    }
    // The negative factor of mode 1 in orientation 3 leaves only mode 2.
    EXPECT_NEAR(nrvs_scratch[1].calculated[3],
                0.1 * Line(GetParam().shape, 20, 28, 6, GetParam().fraction) +
                    0.5 * Line(GetParam().shape, 20, 400, 6, GetParam().fraction),
                1e-15);
}

INSTANTIATE_TEST_SUITE_P(Shapes, NrvsBroadening,
                         ::testing::Values(Shape{"Gaussian", 0, 0.7}, Shape{"Lorentzian", 1, 0.7},
                                           Shape{"Voigt", 2, 0.3}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

TEST_F(NrvsScaling, GaussiansAddedInsideTheirReachGiveTheFullSum)
{
    // 1000 observed points against 300 modes, on a rising and on a shuffled
    // grid: each row is the sum over every mode.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> frequency(0.0, 1000.0), factor(-0.2, 1.0);
    std::vector<Mode> modes;
    for (int j = 0; j < 300; ++j)
        modes.push_back({frequency(random), {factor(random), factor(random), factor(random), factor(random)}});
    SetModes(0, modes);
    std::vector<double> x;
    for (int i = 0; i < 1000; ++i)
        x.push_back(0.5 + i);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            std::shuffle(x.begin(), x.end(), random);
        for (const Shape& shape : {Shape{"Gaussian", 0, 1.0}, Shape{"Voigt", 2, 0.6}}) {
            SCOPED_TRACE(std::string(shape.name) + (pass ? " shuffled" : " rising"));
            NrvsParameters.line_shape = shape.shape;
            NrvsParameters.gaussian_fraction = shape.fraction;
            NrvsParameters.width = 4.0;
            SetObserved(0, x, {x, {}, {}, {}});
            nrvs_high_frequency = 2000.0;
            AllocNrvsScratch();
            BroadenNrvsSpectrum();
            ASSERT_EQ(nrvs_scratch_count, 1000);
            double worst = 0.0;
            for (int r = 0; r < 1000; ++r)
                for (int k = 0; k < 4; ++k) {
                    const double expected = Expected(modes, k, x[static_cast<std::size_t>(r)]);
                    worst = std::max(worst, std::fabs(nrvs_scratch[static_cast<std::size_t>(r)].calculated[k] - expected) /
                                                std::max(1e-3, expected));
                }
            EXPECT_LT(worst, 1e-12);
        }
    }
}

TEST_F(NrvsScaling, ScalesOfTheThreeNormalisations)
{
    NrvsParameters.line_shape = 0;
    NrvsParameters.width = 6.0;
    SetModes(1, kModes);
    // Configuration 2 (index 1) is current.
    current_isotope_config = 1;
    SetObserved(1, {10, 20, 30}, {std::vector<double>{1, 4, 2}, {0.5, 2.5, 1}, {}, {0.0005, 0.001, 0}});
    AllocNrvsScratch();

    // 0: largest calculated over largest observed inside the window; no
    // curve, or one not above 0.001, gets 1.
    NrvsParameters.normalization = 0;
    BroadenNrvsSpectrum();
    double calculated_max[4] = {};
    for (int k = 0; k < 4; ++k)
        for (double x : {10.0, 20.0, 30.0})
            calculated_max[k] = std::max(calculated_max[k], Expected(kModes, k, x));
    EXPECT_NEAR(nrvs_orientations[1][0].computed_scale, calculated_max[0] / 4.0, 1e-14);
    EXPECT_NEAR(nrvs_orientations[1][1].computed_scale, calculated_max[1] / 2.5, 1e-14);
    EXPECT_EQ(nrvs_orientations[1][2].computed_scale, 1.0);
    EXPECT_EQ(nrvs_orientations[1][3].computed_scale, 1.0);
    EXPECT_EQ(nrvs_orientations[0][0].computed_scale, 1.0) << "another configuration's row";

    // 1: the calculated factor sums over the current configuration's
    // observed areas (not the main configuration's).
    NrvsParameters.normalization = 1;
    const double sums[4] = {2, 4, 6, 8};
    std::copy(sums, sums + 4, nrvs_factor_sums);
    const double areas[3][4] = {{100, 100, 100, 100}, {4, 8, 0.0005, 2}, {50, 50, 50, 50}};
    std::copy(&areas[0][0], &areas[0][0] + 12, &observed_nrvs_areas[0][0]);
    BroadenNrvsSpectrum();
    const double expected[4] = {0.5, 0.5, 1.0, 4.0};
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(nrvs_orientations[1][k].computed_scale, expected[k]) << k;

    // 2: the fixed scales are used and the computed ones are left.
    NrvsParameters.normalization = 2;
    for (int k = 0; k < 4; ++k) {
        nrvs_orientations[1][k].computed_scale = 7.5;
        nrvs_orientations[1][k].fixed_scale = 1.0 + k;
    }
    BroadenNrvsSpectrum();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(nrvs_orientations[1][k].computed_scale, 7.5);
        EXPECT_EQ(NrvsObservedScale(k), 1.0 + k);
    }
    // The observed point shown, scaled: orientation 1 at point 1.
    nrvs_curve_index = 1;
    EXPECT_DOUBLE_EQ(GetScaledObservedNrvs(1), 2.5 * 2.0);
    nrvs_curve_index = 2;
    EXPECT_EQ(GetScaledObservedNrvs(1), 0.0);
    nrvs_curve_index = 0;
}

// One row of the scratch array as the broadening leaves it.
NrvsScratchRow Row(int point, double base)
{
    NrvsScratchRow row;
    row.point = point;
    row.abscissa = 10.0 * (point + 1);
    for (int k = 0; k < 4; ++k) {
        row.calculated[k] = base + k;
        row.observed[k] = 0.5 + 0.1 * k + 0.2 * base;
    }
    return row;
}

TEST_F(NrvsScaling, ResidualTakesTheOrientationsOfTheRefinement)
{
    const double weight = 2.0, factor = 10.0;
    nrvs_point_weight = weight;
    lsq_nrvs_deviation_factor = factor;
    const struct {
        const char* name;
        int config;
        int target;           // lsq_refine_target
        int flags[4];         // refine flags
        int normalization;
        std::vector<std::pair<int, int>> terms;   // (orientation, row) taken
    } cases[] = {
        {"isotopes take the average whatever the flags", 0, 0, {1, 1, 1, 1}, 0, {{0, 0}, {0, 1}}},
        {"isotopes, no flags, second configuration", 1, 0, {0, 0, 0, 0}, 2, {{0, 0}, {0, 1}}},
        {"orientations take the flagged rows", 0, 1, {0, 1, 0, 1}, 0, {{1, 0}, {1, 1}, {3, 0}}},
        {"orientations without flags take none", 1, 1, {0, 0, 0, 0}, 2, {}},
        {"orientations, average flagged", 1, 1, {1, 0, 1, 0}, 2, {{0, 0}, {0, 1}, {2, 0}, {2, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Curve 3 has observed only point 0.
        SetObserved(c.config, {10, 20}, {std::vector<double>{1, 1}, {1, 1}, {1, 1}, {1}});
        current_isotope_config = c.config;
        lsq_refine_target = c.target;
        NrvsParameters.normalization = c.normalization;
        for (int k = 0; k < 4; ++k) {
            nrvs_orientations[c.config][k].refine = c.flags[k];
            nrvs_orientations[c.config][k].computed_scale = 2.0 + k;
            nrvs_orientations[c.config][k].fixed_scale = 0.5 + k;
        }
        nrvs_scratch = {Row(0, 1.0), Row(1, 2.0)};
        nrvs_scratch_count = 2;
        nrvs_sq_deviation_total = 0.25;   // sums go on from where they are
        nrvs_observation_count = 3;
        for (int cc = 0; cc < 3; ++cc)
            for (int k = 0; k < 4; ++k) {
                nrvs_sq_deviation_by_component[cc][k] = 0.0;
                nrvs_observation_count_by_component[cc][k] = 0;
            }
        AccumulateNrvsResidual();

        double total = 0.25, by[4] = {};
        int counts[4] = {};
        for (const auto& [k, r] : c.terms) {
            const double calc = (r == 0 ? 1.0 : 2.0) + k;
            const double obs = 0.5 + 0.1 * k + 0.2 * (r == 0 ? 1.0 : 2.0);
            const double scale = c.normalization == 2 ? 0.5 + k : 2.0 + k;
            const double e = std::pow((calc - obs * scale) * weight, 2) * factor;
            total += e;
            by[k] += e;
            ++counts[k];
        }
        EXPECT_NEAR(nrvs_sq_deviation_total, total, 1e-12);
        EXPECT_EQ(nrvs_observation_count, 3 + static_cast<int>(c.terms.size()));
        for (int cc = 0; cc < 3; ++cc)
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(nrvs_sq_deviation_by_component[cc][k], cc == c.config ? by[k] : 0.0, 1e-12) << cc << k;
                EXPECT_EQ(nrvs_observation_count_by_component[cc][k], cc == c.config ? counts[k] : 0) << cc << k;
            }
    }
}

TEST_F(NrvsScaling, ResidualCountsOnlyObservedPointsBehindSkippedOnes)
{
    // The window skips point 0; the curve has observed points 0 and 1 only,
    // so of the rows (points 1, 2) only the first is an observation.
    SetModes(0, kModes);
    SetObserved(0, {5, 10, 20}, {std::vector<double>{1, 2}, {}, {}, {}});
    nrvs_low_frequency = 8.0;
    NrvsParameters.normalization = 2;
    lsq_refine_target = 0;
    nrvs_sq_deviation_total = 0.0;
    nrvs_observation_count = 0;
    AllocNrvsScratch();
    BroadenNrvsSpectrum();
    ASSERT_EQ(nrvs_scratch_count, 2);
    AccumulateNrvsResidual();
    EXPECT_EQ(nrvs_observation_count, 1);
}

TEST_F(NrvsScaling, LineHeightsOfSingleModes)
{
    SetModes(0, {{100.0, {4.0, -2.0, 0.0, 1.0}}, {1.0, {3.0, 3.0, 3.0, 3.0}}, {1.0001, {3.0, 3.0, 3.0, 3.0}}});
    nrvs_line_norm = 0.25;
    const struct {
        const char* name;
        int enabled, orientation, mode;
        double height;
        int skip;
        double frequency;   // -1: not written
    } cases[] = {
        {"height is factor times norm", 1, 0, 1, 1.0, 0, 100.0},
        {"negative factor gives 0", 1, 1, 1, 0.0, 0, 100.0},
        {"at 1 cm-1 skipped", 1, 0, 2, 0.75, 1, 1.0},
        {"above 1 cm-1 kept", 1, 3, 3, 0.75, 0, 1.0001},
        {"NRVS off skips", 0, 0, 1, 0.0, 1, -1.0},
        {"no such mode", 1, 0, 4, 0.0, 1, -1.0},
    };
    for (const auto& c : cases) {
        nrvs_enabled = c.enabled;
        double frequency = -1.0;
        int skip = -5;
        EXPECT_DOUBLE_EQ(GetNrvsIntensity(c.orientation, c.mode, frequency, skip), c.height) << c.name;
        EXPECT_EQ(skip, c.skip) << c.name;
        EXPECT_EQ(frequency, c.frequency) << c.name;
    }
}

TEST_F(NrvsScaling, OrientationFactorsAndTheStandardAxes)
{
    const double axes[4][2] = {{0, 0}, {90, 0}, {90, 90}, {0, 90}};
    auto standard = [&] {
        for (auto& config : nrvs_orientations)
            for (int row = 1; row < 4; ++row) {
                config[row].theta = axes[row][0];
                config[row].phi = axes[row][1];
            }
    };
    // Each of the six angles a little off its axis, both ways.
    for (int row = 1; row < 4; ++row)
        for (int angle = 0; angle < 2; ++angle)
            for (double off : {0.0015, -0.0015, 0.0025, -0.0025}) {
                standard();
                (angle == 0 ? nrvs_orientations[0][row].theta : nrvs_orientations[0][row].phi) += off;
                nrvs_nonstandard_orientation = 5;
                UpdateOrientationFactors();
                EXPECT_EQ(nrvs_nonstandard_orientation, std::fabs(off) > 0.002 ? 1 : 0)
                    << "row " << row << " angle " << angle << " off " << off;
            }
    // Only the current configuration counts; the average row not at all.
    standard();
    nrvs_orientations[1][1].theta = 45.0;
    nrvs_orientations[0][0].theta = 33.0;
    UpdateOrientationFactors();
    EXPECT_EQ(nrvs_nonstandard_orientation, 0);
    current_isotope_config = 1;
    UpdateOrientationFactors();
    EXPECT_EQ(nrvs_nonstandard_orientation, 1);

    // The squares of the sines and cosines of the angles.
    nrvs_orientations[1][2].theta = 30.0;
    nrvs_orientations[1][2].phi = 60.0;
    UpdateOrientationFactors();
    const NrvsOrientation& o = nrvs_orientations[1][2];
    EXPECT_NEAR(o.sin2_theta, 0.25, 1e-10);
    EXPECT_NEAR(o.cos2_theta, 0.75, 1e-10);
    EXPECT_NEAR(o.sin2_phi, 0.75, 1e-10);
    EXPECT_NEAR(o.cos2_phi, 0.25, 1e-10);
    EXPECT_NEAR(nrvs_orientations[1][1].sin2_theta, 0.5, 1e-10);
}

TEST_F(NrvsScaling, ModelWithoutActiveAtomsHasAnEmptySpectrum)
{
    NrvsParameters.line_shape = 0;
    NrvsParameters.width = 6.0;
    nrvs_active_atom_count = 0;
    UpdateNrvsLineNorm();
    EXPECT_EQ(nrvs_line_norm, 0.0);
    UpdateNrvsLineNorm();
    ASSERT_EQ(rec_.entries.size(), 1u) << "told once";
    EXPECT_EQ(rec_.entries[0].text, "No atom of the NRVS-active atom type 26 - the NRVS spectrum is empty");
    EXPECT_EQ(rec_.entries[0].caption, "Warning");

    SetModes(0, kModes);
    SetObserved(0, {10, 20, 30}, {std::vector<double>{1, 2, 3}, {}, {}, {}});
    NrvsParameters.normalization = 0;
    AllocNrvsScratch();
    BroadenNrvsSpectrum();
    ASSERT_EQ(nrvs_scratch_count, 3);
    for (int r = 0; r < 3; ++r)
        for (double v : nrvs_scratch[static_cast<std::size_t>(r)].calculated)
            EXPECT_EQ(v, 0.0);
    EXPECT_EQ(nrvs_orientations[0][0].computed_scale, 0.0);   // 0 over 3, finite
    double frequency = 0.0;
    int skip = 0;
    EXPECT_EQ(GetNrvsIntensity(0, 1, frequency, skip), 0.0);

    // A model with active atoms gets its norm; without them again the user
    // is told again.
    nrvs_active_atom_count = 2;
    UpdateNrvsLineNorm();
    EXPECT_NEAR(nrvs_line_norm * 2 * 6 * 2.1289522, 1.0, 1e-12);
    nrvs_active_atom_count = 0;
    UpdateNrvsLineNorm();
    EXPECT_EQ(rec_.entries.size(), 2u);
    // With NRVS off nobody is told.
    nrvs_no_active_atom_reported = false;
    nrvs_enabled = 0;
    UpdateNrvsLineNorm();
    EXPECT_EQ(rec_.entries.size(), 2u);
}

} // namespace
