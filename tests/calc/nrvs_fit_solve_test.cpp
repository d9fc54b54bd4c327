// A solve that fits observed NRVS intensities: after the configuration is
// solved the calculated NRVS spectrum is broadened at the observed
// frequencies and its weighted squared deviation from the scaled observed
// curve is summed (FeO: one stretching mode).
#include "support/calc_fixture.h"

#include "iron_oxide_nrvs.h"

#include "calc/plain_calculation.h"
#include "calc/symmetry_pass.h"
#include "engine/internal_coordinates.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_analysis.h"
#include "model/observed_spectra.h"
#include "spectra/nrvs_scaling.h"

#include <cmath>
#include <memory>

namespace {

bool fit_solved = false;

class NrvsFitSolve : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        SetCell(1, 1, 1, 90, 90, 90);
        SetMolecule(true);
        calculation_test_stages.locate_internal_coordinates = LocateInternalCoordinates;
        // After the plain solve: the set-up of a fit, then its solve (the
        // plain run's listings closed the scratch file of the symmetry
        // analysis, so the fit makes it again).
        calculation_test_stages.calculate_and_refine = [] {
            if (!CalculateAndRefine() || !RunSymmetryAnalysisPass()) return false;
            UpdateNrvsLineNorm();
            IntegrateObservedSpectra();
            AllocNrvsScratch();
            fit_solved = SolveSpecies(true);
            FreeNrvsScratch();
            CloseSymmetryScratchFile();
            return true;
        };
        fit_solved = false;
        iron_oxide::IronOxide(1.5);   // mdyn/A: the stretch near 450 cm-1
        settings_ = std::make_unique<iron_oxide::NrvsSettingsScope>(0.5, 500.0, 10.0);
        // Observed: 0, 5, ... 1000 cm-1 with intensity 0.001 per point.
        ASSERT_TRUE(AllocObservedSpectrum(0, 2, 0, 221, true));
        for (int i = 0; i <= 200; ++i) {
            observed_abscissae[0][2][static_cast<std::size_t>(i)] = 5.0 * i;
            observed_ordinates[0][2][0][static_cast<std::size_t>(i)] = 0.001 * i;
        }
        observed_abscissa_counts[0][2] = observed_ordinate_counts[0][2][0] = 201;
    }
    void TearDown() override
    {
        settings_.reset();
        CalcTest::TearDown();
    }
    std::unique_ptr<iron_oxide::NrvsSettingsScope> settings_;
};

TEST_F(NrvsFitSolve, ResidualOfTheBroadenedSpectrumAgainstTheScaledCurve)
{
    std::string listing_path;
    ASSERT_TRUE(RunCalculation(listing_path)) << recorder.All();
    ASSERT_TRUE(fit_solved) << recorder.All();
    ASSERT_EQ(mode_counts[0], 1);
    EXPECT_EQ(nrvs_active_atom_count, 1);
    const double f = mode_frequencies[0][0];
    // Fe carries m(O) / (m(Fe) + m(O)) of the stretching mode's energy.
    const double factor = nrvs_factors[0][0];
    EXPECT_NEAR(factor, 16.0 / 72.0, 1e-9);
    ASSERT_GT(f, 300.0);
    ASSERT_LT(f, 480.0);

    // The Gaussian line of area factor, half width 20, at each observed
    // point of the window 0 - 500 cm-1 (101 points).
    const double sigma = 20.0 / 1.1774;
    const double height = factor / (std::sqrt(2 * 3.14159265358979) * sigma);
    double sum = 0.0;
    for (int i = 0; i <= 100; ++i) {
        const double x = 5.0 * i;
        const double calculated =
            std::fabs(x - f) <= 5 * sigma ? height * std::exp(-0.5 * (x - f) * (x - f) / (sigma * sigma)) : 0.0;
        const double d = (calculated - 0.001 * i * 0.5) * 2.0;
        sum += d * d * 10.0;
    }
    EXPECT_EQ(nrvs_observation_count, 101);
    EXPECT_EQ(nrvs_observation_count_by_component[0][0], 101);
    EXPECT_NEAR(nrvs_sq_deviation_total / (sum / 101), 1.0, 1e-6);
    EXPECT_NEAR(nrvs_sq_deviation_by_component[0][0], nrvs_sq_deviation_total, 1e-15);
}

} // namespace
