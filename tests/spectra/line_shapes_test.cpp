// The line shapes of the simulated spectra: areas of a line of unit height
// found by numerical integration, the Gaussian's cut-off, the Voigt
// mixture at its ends, and the NRVS line norm per active atom.
#include "spectra/line_shapes.h"

#include "run/generated_atoms.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <ostream>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Composite Simpson rule over [a, b] with n (even) intervals.
double Simpson(const std::function<double(double)>& f, double a, double b, int n)
{
    const double h = (b - a) / n;
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i)
        sum += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
    return sum * h / 3.0;
}

// Area of a line that reaches to infinity: x = f + w tan(t) maps the line
// onto (-pi/2, pi/2); the midpoint rule keeps off the ends.
double AreaToInfinity(const std::function<double(double)>& line, double f, double w, int n)
{
    const double h = kPi / n;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = -kPi / 2 + (i + 0.5) * h;
        const double c = std::cos(t);
        sum += line(f + w * std::tan(t)) * w / (c * c);
    }
    return sum * h;
}

struct ShapeCase {
    const char* name;
    double width;
};
// Case names in the test list, not byte dumps.
inline void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class LineAreas : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LineAreas, GaussianAndLorentzianOfUnitHeight)
{
    const double w = GetParam().width;
    const double f = 250.0;
    // Half width at half height: both shapes are 1/2 there.
    EXPECT_NEAR(GaussianLine(f + w, f, w), 0.5, 1e-4);
    EXPECT_DOUBLE_EQ(LorentzianLine(f - w, f, w), 0.5);
    EXPECT_DOUBLE_EQ(GaussianLine(f, f, w), 1.0);

    // The Gaussian is 0 beyond 5 sigma, so its area is the integral over
    // +-5 sigma: sqrt(2 pi) sigma erf(5 / sqrt 2), with sigma = w / 1.1774.
    const double sigma = w / 1.1774;
    const double gaussian = Simpson([&](double x) { return GaussianLine(x, f, w); }, f - 5 * sigma, f + 5 * sigma, 20000);
    EXPECT_NEAR(gaussian, std::sqrt(2 * kPi) * sigma * std::erf(5 / std::sqrt(2.0)), 1e-8 * gaussian);
    EXPECT_NEAR(gaussian / (w * 2.1289522), 1.0, 1e-6);
    EXPECT_NEAR(LineArea(kGaussianLine, w, 0.3) / gaussian, 1.0, 1e-6);

    const double lorentzian = AreaToInfinity([&](double x) { return LorentzianLine(x, f, w); }, f, w, 200000);
    EXPECT_NEAR(lorentzian / (kPi * w), 1.0, 1e-6);
    EXPECT_NEAR(LineArea(kLorentzianLine, w, 0.3) / lorentzian, 1.0, 1e-6);

    // Voigt: the mixture of the two areas, and of the two shapes at its ends.
    const double c = 0.3;
    EXPECT_NEAR(LineArea(kVoigtLine, w, c) / (c * gaussian + (1 - c) * lorentzian), 1.0, 1e-6);
    for (double x : {f - 3 * w, f - 0.2 * w, f, f + w, f + 7 * w}) {
        EXPECT_DOUBLE_EQ(VoigtLine(x, f, w, 1.0), GaussianLine(x, f, w)) << x;
        EXPECT_DOUBLE_EQ(VoigtLine(x, f, w, 0.0), LorentzianLine(x, f, w)) << x;
    }
    EXPECT_EQ(LineArea(7, w, c), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Widths, LineAreas,
                         ::testing::Values(ShapeCase{"narrow", 0.75}, ShapeCase{"default", 6.0},
                                           ShapeCase{"wide", 20.0}),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(LineShapes, GaussianReachesExactlyFiveSigma)
{
    // w = 1.1774 gives sigma = 1: the line at f + 5 is exp(-12.5), a
    // hair further it is 0.
    const double w = 1.1774, f = 100.0;
    EXPECT_DOUBLE_EQ(GaussianLine(f + 5.0, f, w), std::exp(-12.5));
    EXPECT_DOUBLE_EQ(GaussianLine(f - 5.0, f, w), std::exp(-12.5));
    EXPECT_EQ(GaussianLine(f + 5.0 + 1e-9, f, w), 0.0);
    EXPECT_EQ(GaussianLine(f - 5.0 - 1e-9, f, w), 0.0);
    EXPECT_NEAR(GaussianReach(w), 5.0, 1e-12);
    // The Lorentzian has no cut-off.
    EXPECT_NEAR(LorentzianLine(f + 1000.0, f, w), 1.0 / (1.0 + std::pow(1000.0 / w, 2)), 1e-18);
}

// The norm of one active atom's line, and what the count does to it.
TEST(NrvsLineNorm, AreaPerActiveAtomForEachShape)
{
    ReportRecorder rec;
    const NrvsSettings saved = NrvsParameters;
    const int saved_count = nrvs_active_atom_count;
    NrvsParameters.width = 20.0;
    nrvs_active_atom_count = 1;
    const struct {
        int shape;
        double fraction;
        double expected_norm;
    } cases[] = {
        {kGaussianLine, 0.4, 1 / 42.579044},
        {kLorentzianLine, 0.4, 1 / 62.831854},
        {kVoigtLine, 1.0, 1 / 42.579044},
        {kVoigtLine, 0.0, 1 / 62.831854},
        {kVoigtLine, 0.25, 1 / (0.25 * 42.579044 + 0.75 * 62.831854)},
    };
    for (const auto& c : cases) {
        NrvsParameters.line_shape = c.shape;
        NrvsParameters.gaussian_fraction = c.fraction;
        nrvs_line_norm = -1.0;
        UpdateNrvsLineNorm();
        EXPECT_NEAR(nrvs_line_norm / c.expected_norm, 1.0, 1e-8)
            << c.shape << " " << c.fraction;
    }
    // Three atoms share the area.
    NrvsParameters.line_shape = kGaussianLine;
    nrvs_active_atom_count = 3;
    UpdateNrvsLineNorm();
    EXPECT_NEAR(nrvs_line_norm * 3 * 42.579044, 1.0, 1e-8);
    // An unknown shape leaves the norm alone.
    NrvsParameters.line_shape = 5;
    nrvs_line_norm = 0.125;
    UpdateNrvsLineNorm();
    EXPECT_EQ(nrvs_line_norm, 0.125);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    NrvsParameters = saved;
    nrvs_active_atom_count = saved_count;
}

} // namespace
