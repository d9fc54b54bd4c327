// links: calc_core document_core lapacke openblas
// The conversion of a Cartesian force matrix into internal force constants
// for P1 crystals of 100, 200, 400 and 1000 atoms with 50 force constants
// (five atom types: 15 bond and 35 angle specifications). The matrix of the
// crystal's own field is written to a .car file first (without solving),
// then the conversion command reads it, locates the coordinates and fits
// the constants:
//   run_s        the conversion (file, location, design terms, fit)
//   peak_MB      the peak resident memory of the conversion
//   matrix_MB    the packed Cartesian force matrix, which the run holds anyway
//   terms_MB     the sparse design terms at their largest
//   dense_MB     a dense design of M(M+1)/2 rows of F doubles, for comparison
//   max_error    the largest difference of a derived constant from its value
//
//   build/bin/bench_conversion
#include "crystal_support.h"

#include "base/report.h"
#include "calc/cartesian_conversion.h"
#include "engine/cartesian_force_matrix.h"
#include "engine/internal_coordinates.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "run/results.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kTypes = 5;

// Answers Yes, so that the derived values reach the specifications.
class Agree : public Reporter {
public:
    int Report(const std::string& text, const std::string&, long style) override
    {
        if (!(style & wxYES_NO)) std::fprintf(stderr, "%s\n", text.c_str());
        return style & wxYES_NO ? wxYES : wxOK;
    }
};

// The carbon crystal with its atoms spread over five types, a bond
// specification for every pair of types and 35 angle specifications.
void SetUpField(int nx, int ny, int nz)
{
    SetUpCrystal(nx, ny, nz);
    atom_types.Free();
    GrowArray(atom_types, kTypes);
    atom_types.count = kTypes;
    for (int t = 0; t < kTypes; ++t) {
        atom_types[t] = AtomType{};
        atom_types[t].type_number = t + 1;
        atom_types[t].mass = 10.0 + t;
    }
    std::mt19937 random(1);
    std::uniform_int_distribution<int> type(1, kTypes);
    for (int i = 0; i < input_atom_count; ++i) input_atoms[i].type = type(random);

    const BondSpec bond_template = bond_specs[0];
    const AngleSpec angle_template = angle_specs[0];
    FreeForceConstantSpecs();
    std::vector<std::array<int, 2>> pairs;
    for (int a = 1; a <= kTypes; ++a)
        for (int b = a; b <= kTypes; ++b) pairs.push_back({a, b});
    GrowArray(bond_specs, static_cast<int>(pairs.size()));
    for (const auto& p : pairs) {
        BondSpec& b = bond_specs[bond_specs.count];
        b.force = 3.0 + 0.1 * bond_specs.count;
        b.d_min = bond_template.d_min;
        b.d_max = bond_template.d_max;
        b.distance_exponent = bond_template.distance_exponent;
        b.distance_d0 = bond_template.distance_d0;
        GrowArray(b.pairs, 1);
        b.pairs.count = 1;
        b.pairs[0] = {p[0], p[1]};
        ++bond_specs.count;
    }
    // Centre c with both legs of one type (25), and with legs of two
    // different types, two such pairs per centre (10).
    std::vector<std::array<int, 3>> triples;
    for (int c = 1; c <= kTypes; ++c)
        for (int a = 1; a <= kTypes; ++a) triples.push_back({c, a, a});
    for (int c = 1; c <= kTypes; ++c) {
        triples.push_back({c, c % kTypes + 1, (c + 1) % kTypes + 1});
        triples.push_back({c, c % kTypes + 1, (c + 2) % kTypes + 1});
    }
    GrowArray(angle_specs, static_cast<int>(triples.size()));
    for (const auto& t : triples) {
        AngleSpec& a = angle_specs[angle_specs.count];
        a.force = 0.3 + 0.01 * angle_specs.count;
        a.d_max1 = a.d_max2 = angle_template.d_max1;
        a.angle_min = angle_template.angle_min;
        a.angle_max = angle_template.angle_max;
        a.angle_type = angle_template.angle_type;
        GrowArray(a.triples, 1);
        a.triples.count = 1;
        a.triples[0] = {t[0], t[1], t[2]};
        ++angle_specs.count;
    }
}

// In place of the solver: the force matrix of the field, written to the
// .car file of the conversion.
bool WriteMatrixStage()
{
    BuildCartesianForceMatrix();
    std::FILE* f = std::fopen(cartesian_force_file.c_str(), "w");
    if (!f) return false;
    const std::size_t m = static_cast<std::size_t>(cartesian_coordinate_count);
    for (std::size_t k = 0; k < m * (m + 1) / 2; ++k) std::fprintf(f, "%.17g\n", cartesian_force_matrix[k]);
    return std::fclose(f) == 0;
}

// The design terms at their largest: watched at the fit.
std::size_t largest_terms = 0;
bool LocateAndWatch()
{
    const bool ok = LocateInternalCoordinates();
    largest_terms = std::max(largest_terms, conversion_design_matrix.capacity());
    return ok;
}

void BM_Conversion(benchmark::State& state)
{
    const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1)),
              nz = static_cast<int>(state.range(2));
    Agree agree;
    Reporter* previous = SetReporter(&agree);
    double seconds = 0, peak = 0, max_error = 0;
    int constants = 0;
    for (auto _ : state) {
        SetUpField(nx, ny, nz);
        cartesian_force_file = program_folder + "/crystal.car";
        calculation_test_stages.calculate_and_refine = WriteMatrixStage;
        std::string listing;
        if (!RunCalculation(listing)) {
            state.SkipWithError("the matrix was not written");
            break;
        }
        calculation_test_stages = CalculationTestStages();
        std::vector<double> truth;
        for (int i = 0; i < bond_spec_count; ++i) truth.push_back(bond_specs[i].force);
        for (int i = 0; i < angle_spec_count; ++i) truth.push_back(angle_specs[i].force);
        for (int i = 0; i < bond_spec_count; ++i) bond_specs[i].force = 1.0;
        for (int i = 0; i < angle_spec_count; ++i) angle_specs[i].force = 0.1;

        FreeCalculationResults();
        largest_terms = 0;
        calculation_test_stages.locate_internal_coordinates = LocateAndWatch;
        ResetPeak();
        const auto t0 = std::chrono::steady_clock::now();
        ConvertCartesianToInternal(listing);
        const auto t1 = std::chrono::steady_clock::now();
        peak = PeakMegabytes();
        calculation_test_stages = CalculationTestStages();
        seconds = Seconds(t0, t1);
        state.SetIterationTime(seconds);
        constants = fcon_count;
        max_error = 0;
        for (int i = 0; i < bond_spec_count; ++i) max_error = std::max(max_error, std::fabs(bond_specs[i].force - truth[static_cast<std::size_t>(i)]));
        for (int i = 0; i < angle_spec_count; ++i)
            max_error = std::max(max_error, std::fabs(angle_specs[i].force - truth[static_cast<std::size_t>(bond_spec_count + i)]));
        std::remove(cartesian_force_file.c_str());
    }
    SetReporter(previous);
    const double m = 3.0 * nx * ny * nz;
    const double mb = 1024.0 * 1024.0;
    state.counters["atoms"] = nx * ny * nz;
    state.counters["constants"] = constants;
    state.counters["run_s"] = seconds;
    state.counters["peak_MB"] = peak;
    state.counters["matrix_MB"] = m * (m + 1) / 2 * 8.0 / mb;
    state.counters["terms_MB"] = static_cast<double>(largest_terms) * sizeof(ConversionTerm) / mb;
    state.counters["dense_MB"] = m * (m + 1) / 2 * constants * 8.0 / mb;
    state.counters["max_error"] = max_error;
}

BENCHMARK(BM_Conversion)
    ->ArgNames({"nx", "ny", "nz"})
    ->Args({5, 5, 4})
    ->Args({5, 5, 8})
    ->Args({5, 10, 8})
    ->Args({10, 10, 10})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
