// Areas and maxima of the observed NRVS curves (trapezoids; the maximum
// leaves the first point out).
#include "run/calc_settings.h"

#include "model/observed_spectra.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts small curves into the global arrays of observed spectra, has IntegrateObservedSpectra work
// out their areas and maxima, and compares these with values worked by hand. The arrays and the
// configuration count are shared by all cases, so the fixture empties the arrays and restores the
// count around each case.
constexpr int kNrvs = 2;

struct CurveCase {
    const char* name;
    std::vector<double> x, y;
    double area, maximum;
};

void PrintTo(const CurveCase& c, std::ostream* out) { *out << c.name; }

class IntegrateObservedSpectraTest : public ::testing::TestWithParam<CurveCase> {
protected:
    void SetUp() override
    {
        FreeObservedSpectra();
        saved_configs_ = isotope_config_count;
    }
    void TearDown() override
    {
        FreeObservedSpectra();
        isotope_config_count = saved_configs_;
    }
    int saved_configs_ = 1;
};

TEST_P(IntegrateObservedSpectraTest, AreaAndMaximumOfEachCurve)
{
    const CurveCase& c = GetParam();
    isotope_config_count = 2;
    // The curve as the average of configuration 1 and as the z curve of
    // configuration 2; the other curves are empty.
    for (int config : {0, 1}) {
        observed_abscissae[config][kNrvs] = c.x;
        // The counts are stored apart from the vectors, so both have to be set together.
        observed_abscissa_counts[config][kNrvs] = static_cast<int>(c.x.size());
        const int curve = config == 0 ? 0 : 3;
        observed_ordinates[config][kNrvs][curve] = c.y;
        observed_ordinate_counts[config][kNrvs][curve] = static_cast<int>(c.y.size());
    }
    // A value left from before shows that the area of an empty curve is overwritten, not skipped.
    observed_nrvs_areas[0][1] = 7.0;   // an empty curve is set to 0
    IntegrateObservedSpectra();
    EXPECT_DOUBLE_EQ(observed_nrvs_areas[0][0], c.area);
    EXPECT_DOUBLE_EQ(observed_maxima[0][kNrvs][0], c.maximum);
    EXPECT_DOUBLE_EQ(observed_nrvs_areas[1][3], c.area);
    EXPECT_DOUBLE_EQ(observed_maxima[1][kNrvs][3], c.maximum);
    EXPECT_EQ(observed_nrvs_areas[0][1], 0.0);
    EXPECT_EQ(observed_maxima[0][kNrvs][1], 0.0);
}

// UnevenSpacing weighs each pair by its own step: 0.5 * (1 + 3) / 2 = 1 and 2 * (3 + 0) / 2 = 3
// give 4. NegativeOrdinates keeps a negative area, but its maximum stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Curves, IntegrateObservedSpectraTest,
    ::testing::Values(CurveCase{"OnePoint", {3.0}, {4.0}, 0.0, 0.0},
                      CurveCase{"ThreePoints", {0.0, 1.0, 2.0}, {0.0, 2.0, 2.0}, 3.0, 2.0},
                      CurveCase{"FirstPointNotCompared", {0.0, 1.0}, {5.0, 1.0}, 3.0, 1.0},
                      CurveCase{"UnevenSpacing", {10.0, 10.5, 12.5}, {1.0, 3.0, 0.0}, 4.0, 3.0},
                      CurveCase{"NegativeOrdinates", {0.0, 1.0}, {-2.0, -4.0}, -3.0, 0.0}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

}  // namespace
