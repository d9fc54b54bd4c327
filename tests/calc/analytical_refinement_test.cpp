// The "Analytical" refinement on the samples' real observed wavenumbers,
// which no set of force constants fits exactly: the run must end at the
// least-squares fit of the wavenumbers, from the sample's own constants and
// from others, with the fitted constants stored and saved.
#include "support/cartesian_runs.h"

#include "document/data_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The least-squares optimum of each sample: an independent model (not this
// program) built the Cartesian force matrix of the valence potential
// 1/2 f_r sum (dr)^2 + 1/2 f_a sum (dalpha)^2 by central finite differences
// of the potential, took the eigenvalues of the mass-weighted matrix
// (wavenumber = sqrt(100 N/m / u) / (2 pi c) x sqrt(lambda), CODATA 2018) and
// fitted f_r and f_a to the observed wavenumbers with scipy's general
// least-squares optimiser (scipy.optimize.least_squares, tolerances 1e-14),
// each observed wavenumber counted once.
//  - water (H 1.008, O 15.999, the sample's coordinates), A1 3657 and 1595,
//    B2 3756: f_r 7.673684, f_a 0.644175, mean squared deviation 342.5490
//    (at the sample's 8.4 and 0.76 it is 26250.47, at 10 and 0.5 195622.04);
//  - methane (C 12.011, H 1.008, H at (0.62758, 0.62758, 0.62758) A and its
//    Td images), A1 2917, E 1534, T2 3019 and 1306: f_r 4.943687,
//    f_a 0.527896, mean squared deviation 1045.4692 (at the sample's 5.0
//    and 0.46 it is 5643.86).
struct SampleFit {
    const char* name;
    const char* sample;
    double start_bond, start_angle;   // 0: the sample's own constants
    double start_av_sq_dev;           // at the start
    double bond, angle, av_sq_dev;    // the optimum
};

void PrintTo(const SampleFit& c, std::ostream* out) { *out << c.name; }

// The number after the last occurrence of label in the listing.
double LastNumberAfter(const std::string& listing, const std::string& label)
{
    const std::size_t at = listing.rfind(label);
    if (at == std::string::npos) return -1.0;
    return std::strtod(listing.c_str() + at + label.size(), nullptr);
}

class AnalyticalRefinement : public CartesianRunTest, public ::testing::WithParamInterface<SampleFit> {
protected:
    void TearDown() override
    {
        calc_type = 0;
        CartesianRunTest::TearDown();
    }
};

TEST_P(AnalyticalRefinement, EndsAtTheLeastSquaresFitOfTheWavenumbers)
{
    const SampleFit& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Load(ReadWholeFile(SourcePath(std::string("data/samples/") + c.sample))));
    ASSERT_EQ(bond_spec_count, 1);
    ASSERT_EQ(angle_spec_count, 1);
    // The sample's own least-squares settings are the defaults.
    EXPECT_EQ(lsq_step_factor, 1.0);
    EXPECT_EQ(lsq_end_criterion, 10.0);
    if (c.start_bond > 0.0) {
        bond_specs[0].force = c.start_bond;
        angle_specs[0].force = c.start_angle;
    }
    calc_type = 1;
    const std::string listing = Run();
    EXPECT_FALSE(recorder.Saw("Least squares stopped")) << recorder.All();

    // The fit improved on every accepted cycle and ended at the optimum.
    const std::size_t cycle1 = listing.find("\n -- Cycle   1 -  Av Dev:");
    ASSERT_NE(cycle1, std::string::npos) << listing;
    const double first = LastNumberAfter(listing.substr(0, listing.find('\n', cycle1 + 1)), "Av Sq Dev:");
    EXPECT_NEAR(first, c.start_av_sq_dev, 1e-3 * c.start_av_sq_dev) << listing;
    const double last = freq_sum_sq_deviation / freq_observation_count;
    EXPECT_LT(last, first) << listing;
    EXPECT_LE(last, c.av_sq_dev + 0.5) << listing;
    EXPECT_GE(last, c.av_sq_dev - 0.5) << listing;
    EXPECT_NEAR(LastNumberAfter(listing, "\n Frequencies - Av Sq Dev:"), last, 0.01);
    EXPECT_EQ(listing.find("Revert to Values from Last Cycle"), std::string::npos) << listing;
    EXPECT_NEAR(bond_specs[0].force, c.bond, 0.001 * c.bond) << listing;
    EXPECT_NEAR(angle_specs[0].force, c.angle, 0.001 * c.angle) << listing;
    // Two independent constants: their correlation is not -1 or 1.
    const double correlation = LastNumberAfter(listing, "\n Correlation Coefficients\n");
    EXPECT_GT(correlation, -0.999) << listing;
    EXPECT_LT(correlation, 0.999) << listing;

    // The fitted constants are the ones saved.
    const std::string saved = dir.File("fitted.qnr");
    ASSERT_TRUE(WriteDataFile(saved)) << recorder.All();
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(saved)) << recorder.All();
    ASSERT_EQ(bond_spec_count, 1);
    EXPECT_NEAR(bond_specs[0].force, c.bond, 0.001 * c.bond);
    EXPECT_NEAR(angle_specs[0].force, c.angle, 0.001 * c.angle);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, AnalyticalRefinement,
    ::testing::Values(SampleFit{"WaterFromItsOwnConstants", "water.qnr", 0.0, 0.0, 26250.47, 7.673684, 0.644175, 342.5490},
                      SampleFit{"WaterFromAboveAndBelow", "water.qnr", 10.0, 0.5, 195622.04, 7.673684, 0.644175, 342.5490},
                      SampleFit{"MethaneFromItsOwnConstants", "methane.qnr", 0.0, 0.0, 5643.86, 4.943687, 0.527896, 1045.4692}),
    [](const ::testing::TestParamInfo<SampleFit>& info) { return std::string(info.param.name); });

}  // namespace
