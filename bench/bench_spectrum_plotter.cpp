// links: spectra_gui
// The spectrum plotter drawing the whole picture for device 0 into a
// 1200 x 800 memory bitmap at 96 dpi: all five panels (infrared, Raman,
// NRVS, IXS, energy distribution with four groups), 30, 300 and 3000 modes
// between 20 and 1250 cm-1, and an observed infrared curve of 100 000
// points. Counters:
//   plot_ms       one picture (PlotSpectra: curves, sticks, observed curve,
//                 axis, texts)
//   curves_ms     the display-free half alone (ComputeSpectrumPlot)
//   full_grid_ms  the same curves summed the plain way, every line at every
//                 grid point, for comparison
// The target is plot_ms below 100 for 3000 modes.
// Runs under an X server (xvfb-run -a build/bin/bench_spectrum_plotter).
#include "model/observed_spectra.h"
#include "output/output_state.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "spectra/device_drawing_gui.h"
#include "spectra/line_shapes.h"
#include "spectra/observed_reader.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectra_plot.h"
#include "spectra/spectrum_plot.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Both the bitmap and the two plotting calls take this size, so the full picture and the
// display-free half are worked out for the same area.
constexpr int kWidth = 1200, kHeight = 800;
constexpr int kObservedPoints = 100000;

// These live at namespace scope because ixs_plot_tables keeps their addresses after BuildResults
// has returned.
std::vector<double> ixs_intensities, ixs_frequencies;

// Fills the tables of device 0 with n modes. Every table is assigned afresh, so nothing of a
// larger earlier run remains, and the fixed seed gives the same modes each time for the same n.
void BuildResults(int n)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> frequency(20.0, 1250.0), unit(0.0, 1.0);
    const std::size_t m = static_cast<std::size_t>(n);
    mode_counts[0] = n;
    mode_frequencies[0].assign(m, 0.0);
    ir_intensities[0].assign(m, 0.0);
    raman_intensities[0].assign(m, 0.0);
    depolarization_ratios[0].assign(m, 0.0);
    mode_order[0].assign(m, 0);
    // Four values per mode lie side by side: value k of mode j is at 4 * j + k, so mode 2 owns
    // elements 8 to 11.
    nrvs_factors[0].assign(4 * m, 0.0);
    ped_group_energies[0].assign(4 * m, 0.0);
    raman_tensors[0].assign(6 * m, 0.0);
    dipole_derivatives[0].assign(3 * m, 0.0);
    mode_species.assign(m, 1);
    // One element longer than the other tables because modes count from 1 here: mode j is at j + 1
    // and element 0 stays zero.
    ixs_intensities.assign(m + 1, 0.0);
    ixs_frequencies.assign(m + 1, 0.0);
    for (std::size_t j = 0; j < m; ++j) {
        const double f = frequency(random);
        mode_frequencies[0][j] = f;
        ir_intensities[0][j] = unit(random);
        raman_intensities[0][j] = unit(random);
        depolarization_ratios[0][j] = 0.75 * unit(random);
        // The order table holds mode numbers from 1 in the order of generation; the random
        // frequencies are not sorted.
        mode_order[0][j] = static_cast<int>(j) + 1;
        for (int k = 0; k < 4; ++k) {
            nrvs_factors[0][4 * j + static_cast<std::size_t>(k)] = unit(random);
            ped_group_energies[0][4 * j + static_cast<std::size_t>(k)] = unit(random);
        }
        ixs_intensities[j + 1] = unit(random);
        ixs_frequencies[j + 1] = f;
    }
    ixs_plot_tables = {&ixs_intensities, &ixs_frequencies};
}

// Switches on all panels and installs the observed curve. It sets only selections and observed
// data, while the mode tables come from BuildResults.
void SelectEverything()
{
    current_isotope_config = 0;
    ir_curve = raman_curve = 1;
    nrvs_enabled = 1;
    nrvs_curve = 1;
    nrvs_active_atom_count = 1;
    ixs_enabled = 1;
    show_ped_curves = 1;
    ped_fcons_changed = 0;
    // Group g gets the single force constant g + 1, so no group is empty and no two share one.
    for (int g = 0; g < kPedCurves; ++g) {
        ped_curve_fcon_counts[g] = 1;
        ped_curve_fcons[g][0] = g + 1;
    }
    SpectraPlotParams.font.point_size = 10;
    SpectraPlotParams.font.face = "Times New Roman";
    NrvsParameters.normalization = 2;
    // The observed infrared curve: 100 000 points over 0 - 1300 cm-1.
    std::vector<double> x(kObservedPoints), y(kObservedPoints);
    for (int i = 0; i < kObservedPoints; ++i) {
        // The points are 0.013 cm-1 apart, the last at 1299.987. The leading 1300.0 makes the
        // whole expression floating point, so the division does not truncate.
        x[static_cast<std::size_t>(i)] = 1300.0 * i / kObservedPoints;
        y[static_cast<std::size_t>(i)] = 1.0 + std::sin(i * 0.001) * std::cos(i * 0.013);
    }
    // The slot is allocated first, then its arrays, counts and maximum are filled in directly. The
    // counts must match the vector lengths, and 2.0 bounds the ordinates, since 1 + sin * cos
    // stays within 0 to 2.
    AllocObservedSpectrum(0, kObservedInfrared, 0, kObservedPoints, true);
    observed_abscissae[0][kObservedInfrared] = x;
    observed_abscissa_counts[0][kObservedInfrared] = kObservedPoints;
    observed_ordinates[0][kObservedInfrared][0] = y;
    observed_ordinate_counts[0][kObservedInfrared][0] = kObservedPoints;
    observed_maxima[0][kObservedInfrared][0] = 2.0;
}

// The curves of the picture, every line at every grid point.
double FullGridCurves()
{
    const SpectraPlotSettings& s = SpectraPlotParams;
    // Steps of 1 cm-1 with both ends included: a range of 0 to 1300 would give 1301 points.
    const int points = static_cast<int>(s.max_wavenumber - s.min_wavenumber) + 1;
    double checksum = 0.0;
    // Nine running sums per grid point, kept together: infrared, Raman, Raman weighted by
    // depolarization, NRVS, IXS, then the four energy groups in 5 to 8.
    std::vector<double> curves(static_cast<std::size_t>(points) * 9, 0.0);
    for (int i = 0; i < points; ++i) {
        const double x = s.min_wavenumber + i;
        double* c = &curves[static_cast<std::size_t>(i) * 9];
        // No line is skipped however far it lies from x, so each mode costs eight GaussianLine
        // calls per point: 24 000 calls at 3000 modes.
        for (int j = 0; j < mode_counts[0]; ++j) {
            const std::size_t mj = static_cast<std::size_t>(j);
            const double f = mode_frequencies[0][mj];
            c[0] += ir_intensities[0][mj] * GaussianLine(x, f, s.ir_line_width);
            const double raman = raman_intensities[0][mj] * GaussianLine(x, f, s.raman_line_width);
            c[1] += raman;
            c[2] += raman * depolarization_ratios[0][mj];
            c[3] += nrvs_factors[0][4 * mj] * GaussianLine(x, f, NrvsParameters.width);
            // The width at 0 serves for every IXS line here, whatever its frequency.
            c[4] += ixs_intensities[mj + 1] * GaussianLine(x, f, IxsParameters.width_at_0);
            for (int g = 0; g < 4; ++g)
                c[5 + g] += ped_group_energies[0][4 * mj + static_cast<std::size_t>(g)] *
                            GaussianLine(x, f, s.ped_line_width);
        }
        checksum += c[0] + c[8];
    }
    return checksum;
}

// The argument is the number of modes. The benchmark's own time covers clearing, drawing and both
// curve calculations together, so the separate costs have to be read from the counters.
void BM_SpectraPicture(benchmark::State& state)
{
    BuildResults(static_cast<int>(state.range(0)));
    SelectEverything();
    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    using Clock = std::chrono::steady_clock;
    double plot_s = 0.0, curves_s = 0.0, full_s = 0.0;
    for (auto _ : state) {
        // Clearing comes before the first clock reading and so stays out of plot_ms.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // PlotSpectra is given no device context as an argument; the target is set through this
        // global beforehand.
        current_dc = &dc;
        const Clock::time_point start = Clock::now();
        PlotSpectra(kPlotDeviceContext, kWidth, kHeight, 0.0, 96.0, 0.0);
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(ComputeSpectrumPlot(kPlotDeviceContext, kWidth, kHeight, 96.0, 0));
        const Clock::time_point after = Clock::now();
        benchmark::DoNotOptimize(FullGridCurves());
        const Clock::time_point end = Clock::now();
        plot_s += std::chrono::duration<double>(middle - start).count();
        curves_s += std::chrono::duration<double>(after - middle).count();
        full_s += std::chrono::duration<double>(end - after).count();
    }
    // dc is local to this function, so the global pointer must not outlive it.
    current_dc = nullptr;
    const double n = static_cast<double>(state.iterations());
    // Mean milliseconds per picture: 0.5 s summed over 10 iterations gives 50.
    state.counters["plot_ms"] = 1000.0 * plot_s / n;
    state.counters["curves_ms"] = 1000.0 * curves_s / n;
    state.counters["full_grid_ms"] = 1000.0 * full_s / n;
}
BENCHMARK(BM_SpectraPicture)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object is installed by hand because this program has its own main; it must
    // be in place before wxEntryStart.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // wxEntryCleanup destroys the application object, so OnExit has to be called before it.
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
