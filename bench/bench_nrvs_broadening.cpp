// links: spectra_core
// The calculated NRVS spectrum at 1000 observed points (0.5 to 999.5 cm-1)
// for 300 and 3000 modes spread over 0 to 1000 cm-1, half width 6 cm-1,
// for each line shape, as the refinement on NRVS intensities computes it
// after every solve. Beside it the plain sum of every mode's line at every
// point (each Gaussian evaluated everywhere, 0 beyond 5 sigma): the
// broadening adds each Gaussian only inside its reach.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "model/observed_spectra.h"
#include "run/calc_settings.h"
#include "run/results.h"
#include "spectra/line_shapes.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"

namespace {

constexpr int kPoints = 1000;

// Both benchmarks read the globals set here, so each calls this before its timed loop; the values
// stay in place until the next call overwrites them.
void Prepare(int shape, int modes)
{
    // The fixed seed gives every call the same draws, so for one mode count all line shapes and
    // both benchmarks work on the same lines.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> frequency(0.0, 1000.0), factor(0.0, 1.0);
    mode_counts[0] = modes;
    mode_frequencies[0].resize(static_cast<std::size_t>(modes));
    // Each mode has four factors side by side, mode j's k-th at 4 * j + k: those of mode 2 are at
    // 8 to 11.
    nrvs_factors[0].resize(4 * static_cast<std::size_t>(modes));
    for (double& f : mode_frequencies[0])
        f = frequency(random);
    for (double& f : nrvs_factors[0])
        f = factor(random);
    AllocObservedSpectrum(0, 2, 0, kPoints + 20, true);
    for (int i = 0; i < kPoints; ++i) {
        observed_abscissae[0][2][static_cast<std::size_t>(i)] = 0.5 + i;
        observed_ordinates[0][2][0][static_cast<std::size_t>(i)] = 1.0;
    }
    observed_abscissa_counts[0][2] = observed_ordinate_counts[0][2][0] = kPoints;
    current_isotope_config = 0;
    nrvs_low_frequency = 0.0;
    nrvs_high_frequency = 2000.0;
    nrvs_line_norm = 0.01;
    NrvsParameters.line_shape = shape;
    NrvsParameters.width = 6.0;
    NrvsParameters.gaussian_fraction = 0.5;
    NrvsParameters.normalization = 0;
    AllocNrvsScratch();
}

void BM_BroadenNrvsSpectrum(benchmark::State& state)
{
    Prepare(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        BroadenNrvsSpectrum();
        benchmark::DoNotOptimize(nrvs_scratch.data());
    }
    // Counts a line for each pair of mode and point, 300000 per iteration for 300 modes, whether
    // or not a Gaussian reaches the point. The rate thus compares directly with that of
    // BM_PlainSum.
    state.counters["lines"] = benchmark::Counter(static_cast<double>(kPoints) * state.range(1),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// Every mode at every point, in the same order of summation.
void BM_PlainSum(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const int modes = static_cast<int>(state.range(1));
    Prepare(shape, modes);
    std::vector<double> sums(4 * static_cast<std::size_t>(kPoints));
    const NrvsSettings& p = NrvsParameters;
    for (auto _ : state) {
        // The loop below only adds, so without clearing, each iteration would pile onto the last;
        // the clearing is part of the measured time.
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int i = 0; i < kPoints; ++i) {
            const double x = observed_abscissae[0][2][static_cast<std::size_t>(i)];
            for (int j = 0; j < modes; ++j) {
                const double f = mode_frequencies[0][static_cast<std::size_t>(j)];
                // Any shape other than the Gaussian and the Lorentzian takes the Voigt line, the
                // one that also needs gaussian_fraction.
                const double value = shape == kGaussianLine    ? GaussianLine(x, f, p.width)
                                     : shape == kLorentzianLine ? LorentzianLine(x, f, p.width)
                                                                : VoigtLine(x, f, p.width, p.gaussian_fraction);
                // One line value serves all four sums of the point. A factor of 0.5 times the norm
                // 0.01 adds 0.005 * value; a negative product would add nothing, though the
                // factors drawn in Prepare are never below 0.
                for (int k = 0; k < 4; ++k)
                    sums[4 * static_cast<std::size_t>(i) + static_cast<std::size_t>(k)] +=
                        std::max(0.0, nrvs_factors[0][4 * static_cast<std::size_t>(j) + static_cast<std::size_t>(k)] *
                                          nrvs_line_norm) *
                        value;
            }
        }
        benchmark::DoNotOptimize(sums.data());
    }
    state.counters["lines"] = benchmark::Counter(static_cast<double>(kPoints) * modes,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// Three shapes by two mode counts make six runs. The order of the arguments matters: the
// benchmarks read the shape from range(0) and the modes from range(1).
void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"shape", "modes"});
    for (int shape : {kGaussianLine, kLorentzianLine, kVoigtLine})
        for (int modes : {300, 3000})
            b->Args({shape, modes});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_BroadenNrvsSpectrum)->Apply(Sizes);
BENCHMARK(BM_PlainSum)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
