// links: engine_core
// The symmetry analysis of a P1 crystal: one species holding all 3N
// coordinates, so projection and orthonormalisation grow as (3N)^3.
#include "engine/symmetry_analysis.h"
#include "model/tables.h"
#include "run/generated_atoms.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// N atoms at random positions of a 3-D crystal in P1.
void SetUpP1(int atoms) {
    // The reset comes first, since the lines below fill in the state for a group with a single
    // operator.
    ResetSymmetryState();
    jsymop = 1;
    point_group_number = 1;
    SetupSpeciesList();
    parsed_symop_count = 1;
    symop_count = 1;
    // The only operator is the identity: the matrix is zeroed, then its diagonal set to 1.
    std::memset(cartesian_symop_matrices[0], 0, sizeof cartesian_symop_matrices[0]);
    for (int i = 0; i < 3; ++i) cartesian_symop_matrices[0][i][i] = 1.0;
    for (int& axis : rotated_translation_axes) axis = 0;

    std::mt19937 random(12345);
    std::uniform_real_distribution<double> position(-8.0, 8.0);
    // Freeing before growing lets each benchmark size start from empty tables.
    input_atoms.Free();
    input_atoms.Grow(atoms);
    input_atoms.count = atoms;
    genat.Free();
    genat.Grow(atoms);
    genat.count = atoms;
    for (int a = 0; a < atoms; ++a) {
        // Image numbers count from 1, and with one operator each atom has just the image that is
        // itself.
        input_atoms[a].images[0] = a + 1;
        for (double& c : genat[a].coordinates) c = position(random);
        std::snprintf(genat[a].label, sizeof genat[a].label, "C%d", a % 1000 + 1);
    }
    primary_atom_count = atoms;
}

void BM_SymmetryAnalysisP1(benchmark::State& state) {
    const int atoms = static_cast<int>(state.range(0));
    SetUpP1(atoms);
    FILE* scratch = std::tmpfile();
    SymmetryAnalysisSettings settings;
    settings.scratch_file = scratch;
    for (auto _ : state) {
        // Each pass starts the scratch file again from its beginning, and the two values below are
        // put back so that no pass inherits them from the one before.
        std::rewind(scratch);
        parity_pass = 0;
        max_species_coordinate_count = 1;
        RunSymmetryAnalysis(settings);
        benchmark::DoNotOptimize(species_coordinate_count);
    }
    std::fclose(scratch);
    // The expected count is three short of 3N: 50 atoms must give 147. It is checked once, on the
    // result of the last pass.
    if (species_coordinate_count != 3 * atoms - 3) state.SkipWithError("wrong coordinate count");
    state.counters["coordinates"] = species_coordinate_count;
}

}  // namespace

// Each size doubles the one before, so cubic growth shows as about eight times the time per step.
BENCHMARK(BM_SymmetryAnalysisP1)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
