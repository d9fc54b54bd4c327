// links: calc_core document_core lapacke openblas
// A whole plain calculation of a P1 crystal (atom generation, location of
// bonds and angles, symmetry analysis, force matrix, F and G, the eigen
// solution, displacements, listing and modes file) for N = 50 .. 400 atoms,
// beside the parts measured on their own in the same process:
//   run_s      a run in a session that has calculated before (first_run_s:
//              the first run, which also pays for fresh memory pages)
//   feigen_s   the general eigen solver on the run's own F G block
//   rest_s     run_s - feigen_s: everything else of the run
//   dsyevd_s   LAPACK's symmetric divide-and-conquer on the mass-weighted
//              Cartesian force matrix of the same size
// The ratios rest/feigen and feigen/dsyevd are the figures to watch.
#include "base/app_globals.h"
#include "calc/calculation_driver.h"
#include "document/model_reset.h"
#include "engine/cartesian_force_matrix.h"
#include "engine/eigen_general.h"
#include "engine/internal_coordinates.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_analysis.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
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
#include <lapacke.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

std::string ScratchFolder()
{
    char templ[] = "/tmp/queltan_bench_XXXXXX";
    const char* made = mkdtemp(templ);
    return made ? made : "/tmp";
}

// nx x ny x nz carbon atoms 2 A apart with a small random shift, bonds to the
// nearest neighbours and the right angles between them.
void SetUpCrystal(int nx, int ny, int nz)
{
    static const std::string folder = ScratchFolder();
    InitConstants();
    FreeCalculationResults();
    FreeObservedData();
    FreeForceConstantSpecs();
    atom_types.Free();
    ResetSymmetryState();
    program_folder = folder;
    current_file_path = folder + "/crystal.qnr";
    model_title = "P1 crystal";

    jsymop = 1;
    std::strcpy(symop_text[0].text, "X,Y,Z");
    symop_text_count = 1;
    acentric_group = 1;
    lattice_centring = 1;
    std::strcpy(lattice_letter, "P");
    point_group_number = 1;
    std::strcpy(point_group_schoenflies, "C1");
    std::strcpy(point_group_hm, "1");
    std::strcpy(space_group_hm, "P1");
    const double spacing = 2.0;
    cell_a = nx * spacing;
    cell_b = ny * spacing;
    cell_c = nz * spacing;
    cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
    no_translation_a = no_translation_b = no_translation_c = 0;
    for (double& a : pre_rotation_angles) a = 0.0;

    calc_type = symmetry_only = frequencies_only = conversion_mode = 0;
    cartesian_force_mode = refine_scale_factor = supercell_export_mode = 0;
    write_spectrum_plot = write_modes_text = 0;
    isotope_config_count = 1;
    ListingOptions = ListingFlags();

    GrowArray(atom_types, 1);
    atom_types.count = 1;
    atom_types[0] = AtomType{};
    atom_types[0].type_number = 6;
    atom_types[0].mass = 12.011;

    std::mt19937 random(17);
    std::uniform_real_distribution<double> jitter(-0.04, 0.04);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                if (input_atoms.full()) GrowArray(input_atoms, input_atoms.count + 20);
                InputAtom& a = input_atoms[input_atoms.count++];
                a = InputAtom{};
                char label[8];
                std::snprintf(label, sizeof label, "C%d", input_atoms.count);
                a.label = label;
                a.type = 6;
                a.x = (i + 0.25 + jitter(random)) / nx;
                a.y = (j + 0.25 + jitter(random)) / ny;
                a.z = (k + 0.25 + jitter(random)) / nz;
            }

    GrowArray(bond_specs, 1);
    bond_specs.count = 1;
    BondSpec& bond = bond_specs[0];
    GrowArray(bond.pairs, 1);
    bond.pairs.count = 1;
    bond.pairs[0] = {6, 6};
    bond.force = 4.5;
    bond.d_min = 1.5;
    bond.d_max = 2.4;
    bond.distance_exponent = 9;
    bond.distance_d0 = 1.5;

    GrowArray(angle_specs, 1);
    angle_specs.count = 1;
    AngleSpec& angle = angle_specs[0];
    GrowArray(angle.triples, 1);
    angle.triples.count = 1;
    angle.triples[0] = {6, 6, 6};
    angle.force = 0.4;
    angle.d_max1 = angle.d_max2 = 2.4;
    angle.angle_min = 70.0;
    angle.angle_max = 110.0;
    angle.angle_type = 0;

    // The program's own stages: location, then the plain solution.
    calculation_test_stages = CalculationTestStages();
}

double TimeFeigenOnLastBlock()
{
    const int n = species_coordinate_count;
    std::vector<double> e(static_cast<size_t>(n) * static_cast<size_t>(n));
    MatrixProduct(f_block.data(), n, g_block.data(), n, e.data(), n, n, n, n, false);
    std::vector<double> z(e.size()), wr(static_cast<size_t>(n)), wi(static_cast<size_t>(n));
    std::vector<int> cnt(static_cast<size_t>(n));
    std::vector<double*> rows(static_cast<size_t>(n)), zrows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        rows[static_cast<size_t>(i)] = &e[static_cast<size_t>(i) * static_cast<size_t>(n)];
        zrows[static_cast<size_t>(i)] = &z[static_cast<size_t>(i) * static_cast<size_t>(n)];
    }
    const auto t0 = std::chrono::steady_clock::now();
    const int result = feigen(1, 0, 0, n, rows.data(), zrows.data(), wr.data(), wi.data(), cnt.data());
    const auto t1 = std::chrono::steady_clock::now();
    if (result != 0) std::fprintf(stderr, "feigen failed: %d\n", result);
    return Seconds(t0, t1);
}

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
    LAPACKE_dsyevd(LAPACK_ROW_MAJOR, 'V', 'L', m, a.data(), m, w.data());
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

// The first run of a session pays for fresh memory pages; later runs (the
// user calculating again) reuse them. Both are reported.
void BM_PlainCalculation(benchmark::State& state)
{
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1)),
              nz = static_cast<int>(state.range(2));
    double cold = 0, warm = 0, eigen = 0, dsyevd = 0;
    int modes = 0;
    for (auto _ : state) {
        SetUpCrystal(nx, ny, nz);
        if (!TimedRun(cold)) {
            state.SkipWithError("calculation failed");
            return;
        }
        SetUpCrystal(nx, ny, nz);
        if (!TimedRun(warm)) {
            state.SkipWithError("calculation failed");
            return;
        }
        modes = mode_counts[0];
        eigen = TimeFeigenOnLastBlock();
        dsyevd = TimeDsyevdOnMassWeightedMatrix();
        state.SetIterationTime(warm);
    }
    state.counters["atoms"] = nx * ny * nz;
    state.counters["modes"] = modes;
    state.counters["first_run_s"] = cold;
    state.counters["run_s"] = warm;
    state.counters["feigen_s"] = eigen;
    state.counters["rest_s"] = warm - eigen;
    state.counters["dsyevd_s"] = dsyevd;
    state.counters["rest/feigen"] = (warm - eigen) / eigen;
    state.counters["first_rest/feigen"] = (cold - eigen) / eigen;
    state.counters["feigen/dsyevd"] = eigen / dsyevd;
}

BENCHMARK(BM_PlainCalculation)
    ->Args({5, 5, 2})
    ->Args({5, 5, 4})
    ->Args({5, 5, 8})
    ->Args({5, 10, 8})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
