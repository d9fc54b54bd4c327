// links: calc_core document_core lapacke openblas
// A whole plain calculation of a P1 crystal (atom generation, location of
// bonds and angles, symmetry analysis, force matrix, the eigen solution,
// displacements, intensities, energy distribution, listing and modes file)
// of 100, 400 and 1000 atoms, beside LAPACK's dsyevd (eigenvalues and
// vectors) on a symmetric matrix of the same order, the mass-weighted
// Cartesian force matrix of the run. Each size runs on one OpenBLAS thread
// and on all of them (the program's default):
//   run_s        a run in a session that has calculated before
//   first_run_s  the first run, which also pays for fresh memory pages
//   dsyevd_s     one dsyevd of order 3N
//   run/dsyevd   and first_run/dsyevd: the figures to watch
//   peak_MB      the peak resident memory of the run, beside
//   matrix_MB    one 3N x 3N matrix of doubles
// BM_GaussNewton refines 5 force constants (three bonds and two angles of
// a cell of two atom types, started 5 % off) against the wavenumbers of the
// same cell: the time of a least-squares cycle, from the refinement run and
// a plain run of the same cell:
//   plain_s      the plain calculation (the shortest of five runs)
//   refine_s     the refinement: the set-up, the cycles and the final pass
//                (the shortest of five)
//   cycles       its cycles (the final pass is a plain solution)
//   cycle_s      (refine_s - plain_s) / cycles
//   cycle/plain  the figure to watch
// BM_SteppingRefinement refines the 5 constants of a 20-atom cell of the
// same kind step by step, with errors and correlations, and counts the
// solutions of each phase (search, errors, correlations):
//   <phase>_solves, <phase>_s  the solutions and the CPU time of each phase
//   solve_ms     the CPU time of one trial solution
//   core_ms      the force matrix and the program's eigen solution of the
//                whole cell alone (CPU time, the mean of 200)
//   solve/core   the figure to watch: what a trial solution costs beyond
//                its core
// BM_GeneralPath runs the same calculation with the general eigen solver on
// symmetry coordinates (the way every species was solved before), and
// BM_FormBlocks forms F and G of the whole P1 block from its symmetry
// coordinates with the product U Fc taken through the sparse rows of the
// force matrix (sparse = 1) or dense (sparse = 0).
//
//   build/bin/bench_calculation
#include "crystal_support.h"

#include "base/app_globals.h"
#include "calc/calculation_driver.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "engine/cartesian_force_matrix.h"
#include "engine/eigen_symmetric.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_analysis.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"
#include "run/run_settings.h"
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <benchmark/benchmark.h>
#include <cblas.h>
#include <lapacke.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <dirent.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;

double TimeDsyevdOnMassWeightedMatrix()
{
    const int m = cartesian_coordinate_count;
    std::vector<double> a(static_cast<size_t>(m) * static_cast<size_t>(m));
    for (int u = 1; u <= m; ++u)
        for (int v = 1; v <= m; ++v) {
            const double mu = atom_types[genat[(u - 1) / 3].type_index - 1].mass;
            const double mv = atom_types[genat[(v - 1) / 3].type_index - 1].mass;
            a[static_cast<size_t>(u - 1) * static_cast<size_t>(m) + static_cast<size_t>(v - 1)] =
                cartesian_force_matrix[PackedPosition(u, v)] / std::sqrt(mu * mv);
        }
    std::vector<double> w(static_cast<size_t>(m));
    const auto t0 = std::chrono::steady_clock::now();
    LAPACKE_dsyevd(LAPACK_COL_MAJOR, 'V', 'L', m, a.data(), m, w.data());
    const auto t1 = std::chrono::steady_clock::now();
    return Seconds(t0, t1);
}

// One run of the calculation; false when it failed.
bool TimedRun(double& seconds)
{
    std::string listing;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = RunCalculation(listing);
    const auto t1 = std::chrono::steady_clock::now();
    seconds = Seconds(t0, t1);
    return ok;
}

// Arguments: nx, ny, nz, threads (0 = all).
void UseThreads(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(3));
    openblas_set_num_threads(threads > 0 ? threads : openblas_get_num_procs());
    state.counters["threads"] = openblas_get_num_threads();
}

void BM_PlainCalculation(benchmark::State& state)
{
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1)),
              nz = static_cast<int>(state.range(2));
    UseThreads(state);
    double cold = 0, warm = 0, dsyevd = 0, peak = 0;
    int modes = 0;
    for (auto _ : state) {
        SetUpCrystal(nx, ny, nz);
        FreeCalculationResults();
        ResetPeak();
        if (!TimedRun(cold)) {
            state.SkipWithError("calculation failed");
            return;
        }
        peak = PeakMegabytes();
        SetUpCrystal(nx, ny, nz);
        if (!TimedRun(warm)) {
            state.SkipWithError("calculation failed");
            return;
        }
        modes = mode_counts[0];
        dsyevd = TimeDsyevdOnMassWeightedMatrix();
        state.SetIterationTime(warm);
    }
    const double m = 3.0 * nx * ny * nz;
    state.counters["atoms"] = nx * ny * nz;
    state.counters["modes"] = modes;
    state.counters["first_run_s"] = cold;
    state.counters["run_s"] = warm;
    state.counters["dsyevd_s"] = dsyevd;
    state.counters["run/dsyevd"] = warm / dsyevd;
    state.counters["first_run/dsyevd"] = cold / dsyevd;
    state.counters["peak_MB"] = peak;
    state.counters["matrix_MB"] = m * m * 8.0 / (1024.0 * 1024.0);
}

BENCHMARK(BM_PlainCalculation)
    ->ArgNames({"nx", "ny", "nz", "threads"})
    ->Args({5, 5, 4, 1})
    ->Args({5, 10, 8, 1})
    ->Args({10, 10, 10, 1})
    ->Args({5, 5, 4, 0})
    ->Args({5, 10, 8, 0})
    ->Args({10, 10, 10, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The crystal of SetUpCrystal with every other layer of atom type 7 and
// five force constants, all selected: bonds 6-6, 6-7 and 7-7, and the
// angles at 6 between 6 and at 7 between 7.
void SetUpTwoTypeCrystal(int nx, int ny, int nz, const double force[5])
{
    SetUpCrystal(nx, ny, nz);
    GrowArray(atom_types, 2);
    atom_types.count = 2;
    atom_types[1] = AtomType{};
    atom_types[1].type_number = 7;
    atom_types[1].mass = 14.007;
    for (int i = 0; i < input_atoms.count; ++i)
        if ((i % nz) % 2 == 1) input_atoms[i].type = 7;
    const int bond_types[3][2] = {{6, 6}, {6, 7}, {7, 7}};
    GrowArray(bond_specs, 3);
    bond_specs.count = 3;
    for (int b = 1; b < 3; ++b) {
        BondSpec& bond = bond_specs[b];
        bond = BondSpec{};
        bond.d_min = 1.5;
        bond.d_max = 2.4;
        bond.distance_exponent = 9;
        bond.distance_d0 = 1.5;
        GrowArray(bond.pairs, 1);
        bond.pairs.count = 1;
    }
    for (int b = 0; b < 3; ++b) {
        bond_specs[b].pairs[0] = {bond_types[b][0], bond_types[b][1]};
        bond_specs[b].force = force[b];
        bond_specs[b].lsq_fixed = 0;
    }
    GrowArray(angle_specs, 2);
    angle_specs.count = 2;
    AngleSpec& second = angle_specs[1];
    second = AngleSpec{};
    GrowArray(second.triples, 1);
    second.triples.count = 1;
    second.d_max1 = second.d_max2 = 2.4;
    second.angle_min = 70.0;
    second.angle_max = 110.0;
    angle_specs[0].triples[0] = {6, 6, 6};
    second.triples[0] = {7, 7, 7};
    angle_specs[0].force = force[3];
    second.force = force[4];
    angle_specs[0].lsq_fixed = second.lsq_fixed = 0;
}

// The observed wavenumbers of a refinement: the modes of the cell with the
// true constants. False when the calculation failed.
bool TrueWavenumbers(int nx, int ny, int nz, const double truth[5], std::vector<double>& nu)
{
    SetUpTwoTypeCrystal(nx, ny, nz, truth);
    double seconds = 0;
    if (!TimedRun(seconds)) return false;
    nu.assign(mode_frequencies[0].begin(), mode_frequencies[0].begin() + mode_counts[0]);
    return true;
}

int CountCycles(const std::string& listing_path)
{
    std::FILE* f = std::fopen(listing_path.c_str(), "r");
    if (!f) return 0;
    int cycles = 0;
    char line[512];
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, " -- Cycle ", 10) == 0) ++cycles;
    std::fclose(f);
    return cycles;
}

void BM_GaussNewton(benchmark::State& state)
{
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1)),
              nz = static_cast<int>(state.range(2));
    UseThreads(state);
    constexpr int kRepeats = 5;
    const double truth[5] = {4.5, 4.0, 5.0, 0.40, 0.35};
    double start[5];
    for (int k = 0; k < 5; ++k) start[k] = truth[k] * 1.05;
    double plain = 0, refine = 0;
    int cycles = 0, observed = 0;
    for (auto _ : state) {
        std::vector<double> nu;
        if (!TrueWavenumbers(nx, ny, nz, truth, nu)) {
            state.SkipWithError("calculation failed");
            return;
        }
        // The cell started off, with the observations.
        const auto prepare = [&]() {
            SetUpTwoTypeCrystal(nx, ny, nz, start);
            for (double w : nu) AppendObservedWavenumber(1, 0, w, 1, 20);
            observed = observed_frequency_count;
        };
        // The shortest of a few runs of each: the machine may be busy.
        plain = refine = 1e30;
        std::string listing;
        for (int repeat = 0; repeat < kRepeats; ++repeat) {
            prepare();
            double t = 0;
            if (!TimedRun(t)) {
                state.SkipWithError("calculation failed");
                return;
            }
            plain = std::min(plain, t);
            calc_type = 1;
            const auto t0 = std::chrono::steady_clock::now();
            const bool ok = RunCalculation(listing);
            refine = std::min(refine, Seconds(t0, std::chrono::steady_clock::now()));
            calc_type = 0;
            if (!ok) {
                state.SkipWithError("refinement failed");
                return;
            }
        }
        cycles = CountCycles(listing);
        state.SetIterationTime(refine);
    }
    const double cycle = cycles > 0 ? (refine - plain) / cycles : 0.0;
    state.counters["atoms"] = nx * ny * nz;
    state.counters["observed"] = observed;
    state.counters["refined"] = 5;
    state.counters["plain_s"] = plain;
    state.counters["refine_s"] = refine;
    state.counters["cycles"] = cycles;
    state.counters["cycle_s"] = cycle;
    state.counters["cycle/plain"] = plain > 0 ? cycle / plain : 0.0;
    // How close the refinement came: the largest relative error.
    double worst = 0.0;
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(bond_specs[k].force / truth[k] - 1.0));
    for (int k = 0; k < 2; ++k) worst = std::max(worst, std::fabs(angle_specs[k].force / truth[3 + k] - 1.0));
    state.counters["worst_rel_error"] = worst;
}

BENCHMARK(BM_GaussNewton)
    ->ArgNames({"nx", "ny", "nz", "threads"})
    ->Args({5, 5, 4, 1})
    ->Args({5, 5, 4, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The stepping refinement (calc_type 2) of the 5 constants of the two-type
// cell, with errors and correlations: its progress lines mark the phases.
int stepping_modes = 0;
void CountSteppingMode() { ++stepping_modes; }

// CPU seconds of this thread: a busy machine stretches the wall clock of
// short steps far more than their work.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

class PhaseClock : public CalculationProgress {
public:
    enum Phase { kSetUp, kSearch, kErrors, kCorrelations, kPhases };
    bool RefreshStatus() override
    {
        Phase now = phase_;
        if (phase_ == kSetUp && std::strncmp(progress_line1, "Least squares cycle", 19) == 0) now = kSearch;
        if (std::strcmp(progress_line3, "Now doing errors") == 0) now = kErrors;
        if (std::strcmp(progress_line3, "Now doing correlations") == 0) now = kCorrelations;
        if (now != phase_) Enter(now);
        return true;
    }
    void Enter(Phase p)
    {
        const double t = ThreadSeconds();
        if (phase_ != kSetUp) {
            seconds[phase_] += t - start_;
            modes[phase_] += stepping_modes - modes_at_start_;
        }
        phase_ = p;
        start_ = t;
        modes_at_start_ = stepping_modes;
    }
    double seconds[kPhases] = {};
    int modes[kPhases] = {};

private:
    Phase phase_ = kSetUp;
    double start_ = 0.0;
    int modes_at_start_ = 0;
};

// The core of one solution on its own, as the last run left the cell (no
// symmetry: the whole structure at once): the Cartesian force matrix, its
// sparse rows, and the eigen solution of the mass-weighted matrix with the
// rigid motions projected out (CPU seconds, the mean of many).
double CoreOfOneSolution()
{
    constexpr int kRepeats = 200;
    const int m = cartesian_coordinate_count, n = species_coordinate_count;
    std::vector<double> values(static_cast<size_t>(m)), vectors(static_cast<size_t>(m) * static_cast<size_t>(m));
    const double t0 = ThreadSeconds();
    for (int r = 0; r < kRepeats; ++r) {
        BuildCartesianForceMatrix();
        BuildSparseForceRows(m);
        SolveWholeStructure(m, coordinate_masses.data(), symmetry_block.data(), m - n, values.data(), vectors.data());
    }
    return (ThreadSeconds() - t0) / kRepeats;
}

void BM_SteppingRefinement(benchmark::State& state)
{
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1)),
              nz = static_cast<int>(state.range(2));
    UseThreads(state);
    const double truth[5] = {4.5, 4.0, 5.0, 0.40, 0.35};
    const double start[5] = {4.6, 3.9, 5.1, 0.42, 0.33};
    PhaseClock clock;
    int per_solution = 0;
    double core = 0, total = 0;
    for (auto _ : state) {
        std::vector<double> nu;
        if (!TrueWavenumbers(nx, ny, nz, truth, nu)) {
            state.SkipWithError("calculation failed");
            return;
        }
        SetUpTwoTypeCrystal(nx, ny, nz, start);
        // Observed a little off the true modes: no field fits exactly, and
        // the errors have a deviation to rise from.
        for (size_t i = 0; i < nu.size(); ++i)
            AppendObservedWavenumber(1, 0, nu[i] + 2.0 * (static_cast<int>(i % 3) - 1), 1, 20);
        calc_type = 2;
        lsq_increment = 0.002;
        lsq_negative_increment = 0;
        lsq_change_limit = 0.5;
        lsq_freq_end_criterion = 0.01;
        lsq_do_errors = lsq_do_correlations = 1;
        lsq_error_relative_change = 0.1;
        lsq_correlation_step_factor = 1.0;
        clock = PhaseClock();
        stepping_modes = 0;
        mode_watch.begin_mode = CountSteppingMode;
        progress_window = &clock;
        std::string listing;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = RunCalculation(listing);
        total = Seconds(t0, std::chrono::steady_clock::now());
        progress_window = nullptr;
        mode_watch = ModeWatch();
        calc_type = 0;
        lsq_do_errors = lsq_do_correlations = 0;
        if (!ok) {
            state.SkipWithError("refinement failed");
            return;
        }
        clock.Enter(PhaseClock::kSetUp);
        per_solution = mode_counts[0];
        core = CoreOfOneSolution();
        state.SetIterationTime(total);
    }
    const char* names[] = {"", "search", "errors", "correlations"};
    double solve_seconds = 0;
    int solves = 0;
    for (int p = PhaseClock::kSearch; p < PhaseClock::kPhases; ++p) {
        const int n = per_solution > 0 ? clock.modes[p] / per_solution : 0;
        state.counters[std::string(names[p]) + "_solves"] = n;
        state.counters[std::string(names[p]) + "_s"] = clock.seconds[p];
        solve_seconds += clock.seconds[p];
        solves += n;
    }
    const double per_solve = solves > 0 ? solve_seconds / solves : 0.0;
    state.counters["atoms"] = nx * ny * nz;
    state.counters["refined"] = 5;
    state.counters["run_s"] = total;
    state.counters["solve_ms"] = 1e3 * per_solve;
    state.counters["core_ms"] = 1e3 * core;
    state.counters["solve/core"] = core > 0 ? per_solve / core : 0.0;
    double worst = 0.0;
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(bond_specs[k].force - truth[k]));
    for (int k = 0; k < 2; ++k) worst = std::max(worst, std::fabs(angle_specs[k].force - truth[3 + k]));
    state.counters["worst_abs_error"] = worst;
}

BENCHMARK(BM_SteppingRefinement)
    ->ArgNames({"nx", "ny", "nz", "threads"})
    ->Args({5, 2, 2, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_GeneralPath(benchmark::State& state)
{
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1)),
              nz = static_cast<int>(state.range(2));
    UseThreads(state);
    double seconds = 0;
    for (auto _ : state) {
        SetUpCrystal(nx, ny, nz);
        general_solver_only = true;
        const bool ok = TimedRun(seconds);
        general_solver_only = false;
        if (!ok) {
            state.SkipWithError("calculation failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["atoms"] = nx * ny * nz;
    state.counters["run_s"] = seconds;
}

BENCHMARK(BM_GeneralPath)
    ->ArgNames({"nx", "ny", "nz", "threads"})
    ->Args({5, 5, 4, 1})
    ->Args({5, 10, 8, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The symmetry coordinates of the P1 block as the general path builds them,
// the force matrix of the run, and the masses.
struct BlockProblem {
    int n = 0, m = 0;
    std::vector<double> u, masses;
};

const BlockProblem& P1Block(int nx, int ny, int nz)
{
    static BlockProblem p;
    static int made = -1;
    const int key = nx * 10000 + ny * 100 + nz;
    if (made == key) return p;
    SetUpCrystal(nx, ny, nz);
    symmetry_only = 1;
    general_solver_only = true;
    std::string listing;
    RunCalculation(listing);
    general_solver_only = false;
    symmetry_only = 0;
    // The run closed its scratch file; the block of the only species is
    // built again here.
    current_species = 1;
    BuildSymmetryCoordinates();
    p.n = species_coordinate_count;
    p.m = cartesian_coordinate_count;
    p.u.assign(symmetry_block.begin(), symmetry_block.begin() + static_cast<std::ptrdiff_t>(p.n) * p.m);
    p.masses.assign(static_cast<size_t>(p.m), 12.011);
    BuildCartesianForceMatrix();
    BuildSparseForceRows(p.m);
    made = key;
    return p;
}

void BM_FormBlocks(benchmark::State& state)
{
    const BlockProblem& p = P1Block(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                    static_cast<int>(state.range(2)));
    openblas_set_num_threads(1);
    const bool sparse = state.range(3) != 0;
    const size_t nm = static_cast<size_t>(p.n) * static_cast<size_t>(p.m);
    std::vector<double> dense, a(nm), b(nm), f(static_cast<size_t>(p.n) * p.n), g(f.size());
    if (!sparse) {
        dense.assign(static_cast<size_t>(p.m) * p.m, 0.0);
        for (int u = 1; u <= p.m; ++u)
            for (int v = 1; v <= p.m; ++v)
                dense[static_cast<size_t>(u - 1) * p.m + static_cast<size_t>(v - 1)] = cartesian_force_matrix[PackedPosition(u, v)];
    }
    symmetry_block = p.u;
    cartesian_coordinate_count = p.m;
    for (auto _ : state) {
        if (sparse) {
            FormSpeciesBlocks(p.n, p.masses.data());
        } else {
            // The same products with U Fc dense.
            cblas_dsymm(CblasRowMajor, CblasRight, CblasLower, p.n, p.m, 1.0, dense.data(), p.m, p.u.data(), p.m, 0.0,
                        a.data(), p.m);
            for (size_t i = 0; i < nm; ++i) b[i] = p.u[i] / std::sqrt(p.masses[i % static_cast<size_t>(p.m)]);
            cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasTrans, p.n, p.n, p.m, 1.0, a.data(), p.m, p.u.data(), p.m, 0.0,
                        f.data(), p.n);
            cblas_dsyrk(CblasRowMajor, CblasLower, CblasNoTrans, p.n, p.m, 1.0, b.data(), p.m, 0.0, g.data(), p.n);
        }
        benchmark::ClobberMemory();
    }
    state.counters["order"] = p.n;
}

BENCHMARK(BM_FormBlocks)
    ->ArgNames({"nx", "ny", "nz", "sparse"})
    ->Args({5, 10, 8, 1})
    ->Args({5, 10, 8, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
