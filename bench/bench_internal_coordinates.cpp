// links: calc_core
// Locating bonds and angles in P1 cells of growing size at a fixed density
// (a jittered rock-salt-like arrangement, about 6 bonds per atom): with the
// cell list the work grows about linearly with the number of atoms. The
// plain pair loop over the 14 translations is timed beside it for scale.
#include "base/app_globals.h"
#include "engine/interaction_pairs.h"
#include "engine/internal_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"
#include "symmetry/state.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr double kSpacing = 2.4;   // Angstrom between neighbouring sites

void Dimensions(int atoms, int d[3])
{
    switch (atoms) {
    case 100: d[0] = 4; d[1] = 5; d[2] = 5; break;
    case 400: d[0] = 8; d[1] = 5; d[2] = 10; break;
    case 1600: d[0] = 10; d[1] = 10; d[2] = 16; break;
    default: d[0] = d[1] = d[2] = 4; break;
    }
}

void AddType(int number, double mass)
{
    if (atom_types.full()) GrowArray(atom_types, 0);
    AtomType& t = atom_types[atom_types.count++];
    t = AtomType{};
    t.type_number = number;
    t.mass = mass;
}

// A P1 cell of d[0] x d[1] x d[2] sites, types alternating like rock salt,
// each site moved at random by up to 0.25 A per axis.
void BuildCell(int atoms)
{
    InitConstants();
    default_max_bond_length = 3.5;
    FreeForceConstantSpecs();
    atom_types.Free();
    genat.Free();
    iprim.Free();
    totco.Free();
    kint.Free();
    AddType(1, 23.0);
    AddType(8, 35.5);
    int d[3];
    Dimensions(atoms, d);
    no_translation_a = no_translation_b = no_translation_c = 0;
    isolated_molecule = 0;
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) primitive_cell_vectors[j][k] = j == k ? d[k] * kSpacing : 0.0;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(-0.25, 0.25);
    GrowArray(genat, atoms);
    for (int i = 0; i < d[0]; ++i)
        for (int j = 0; j < d[1]; ++j)
            for (int k = 0; k < d[2]; ++k) {
                GeneratedAtom& g = genat[genat.count++];
                g = GeneratedAtom{};
                const int site[3] = {i, j, k};
                for (int c = 0; c < 3; ++c) g.coordinates[c] = g.fractional[c] = (site[c] + 0.25) * kSpacing + jitter(rng);
                g.type_number = (i + j + k) % 2 ? 8 : 1;
                g.type_index = g.type_number == 1 ? 1 : 2;
                g.source = genat.count;
            }
    primary_atom_count = genat.count;

    GrowArray(bond_specs, 0);
    BondSpec& b = bond_specs[bond_specs.count++];
    b = BondSpec{};
    GrowArray(b.pairs, 0);
    b.pairs[b.pairs.count++] = {1, 8};
    b.d_max = 2.9;
    b.force = 1.0;
    b.fcon = 1;
    GrowArray(angle_specs, 0);
    for (int centre : {1, 8}) {
        AngleSpec& a = angle_specs[angle_specs.count++];
        a = AngleSpec{};
        GrowArray(a.triples, 0);
        const int leg = centre == 1 ? 8 : 1;
        a.triples[a.triples.count++] = {centre, leg, leg};
        a.d_max1 = a.d_max2 = 2.9;
        a.force = 0.1;
        a.fcon = 1 + angle_specs.count;
    }

    ListingOptions = ListingFlags();
    listing_file = nullptr;
    symmetry_only = cartesian_force_mode = conversion_mode = 0;
    max_modes = 3 * atoms + 3;
}

void BM_LocateBondsAndAngles(benchmark::State& state)
{
    const int atoms = static_cast<int>(state.range(0));
    BuildCell(atoms);
    for (auto _ : state) {
        if (!LocateInternalCoordinates()) state.SkipWithError("location failed");
        benchmark::DoNotOptimize(totco.count);
    }
    state.counters["atoms"] = atoms;
    state.counters["bonds"] = located_bond_count;
    state.counters["angles"] = located_angle_count;
    state.counters["secondary"] = secondary_atom_count;
    state.SetComplexityN(atoms);
}
BENCHMARK(BM_LocateBondsAndAngles)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Complexity();

// For scale: the distance tests of the plain pair loop over the half set of
// 14 translations, without making any record.
void BM_PlainBondPairLoop(benchmark::State& state)
{
    const int atoms = static_cast<int>(state.range(0));
    BuildCell(atoms);
    const double limit = 2.9 * 2.9;
    for (auto _ : state) {
        long found = 0;
        for (int i = 0; i < atoms; ++i)
            for (int j = 0; j < atoms; ++j)
                for (int ta = -1; ta <= 1; ++ta)
                    for (int tb = 0; tb <= 1; ++tb)
                        for (int tc = tb == 1 ? -1 : 0; tc <= 1; ++tc) {
                            if (ta == -1 && tb == 0 && tc == 0) continue;
                            if (ta == 0 && tb == 0 && tc == 0 && j <= i) continue;
                            double d2 = 0.0;
                            for (int c = 0; c < 3; ++c) {
                                const double x = genat[j].coordinates[c] + ta * primitive_cell_vectors[c][0] +
                                                 tb * primitive_cell_vectors[c][1] + tc * primitive_cell_vectors[c][2] -
                                                 genat[i].coordinates[c];
                                d2 += x * x;
                            }
                            if (d2 <= limit) ++found;
                        }
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(atoms);
}
BENCHMARK(BM_PlainBondPairLoop)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Complexity();

// The same cells with automatic interactions: every pair of bonds at an
// atom, and every bond with an angle at its centre. Only coordinates that
// share an atom are compared, so the pair phase grows with the
// coordinates, not with their square; the plain double loop over all pairs
// of coordinates is timed beside it where it finishes.
void AddInteractions()
{
    auto add = [](std::initializer_list<InteractionEntry> tuples) {
        if (interaction_specs.full()) GrowArray(interaction_specs, 0);
        InteractionSpec& s = interaction_specs[interaction_specs.count++];
        s = InteractionSpec{};
        for (const InteractionEntry& e : tuples) {
            if (s.entries.full()) GrowArray(s.entries, 0);
            s.entries[s.entries.count++] = e;
        }
        s.force = 0.1;
    };
    add({{0, 1, 1, 1, 0}, {0, 1, 1, 8, 0}});   // bond-bond at either type
    add({{0, 1, 2, 1, 0}, {0, 1, 3, 8, 0}});   // bond-angle at the angle's centre
    valence_fcon_count = ub_fcon_start = 3;
}

void BM_LocateWithInteractions(benchmark::State& state)
{
    const int atoms = static_cast<int>(state.range(0));
    BuildCell(atoms);
    AddInteractions();
    for (auto _ : state) {
        if (!LocateInternalCoordinates()) state.SkipWithError("location failed");
        benchmark::DoNotOptimize(kint.count);
    }
    state.counters["atoms"] = atoms;
    state.counters["coordinates"] = located_coordinate_count;
    state.counters["pairs"] = interaction_pair_count;
    state.SetComplexityN(atoms);
}
BENCHMARK(BM_LocateWithInteractions)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PlainInteractionPairLoop(benchmark::State& state)
{
    const int atoms = static_cast<int>(state.range(0));
    BuildCell(atoms);
    AddInteractions();
    if (!LocateInternalCoordinates()) state.SkipWithError("location failed");
    for (auto _ : state) {
        int pairs = 0;
        for (int i = 1; i <= located_coordinate_count; ++i)
            for (int j = 1; j < i; ++j)
                if (FindInteractionSpec(i, j)) ++pairs;
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["atoms"] = atoms;
    state.counters["coordinates"] = located_coordinate_count;
}
BENCHMARK(BM_PlainInteractionPairLoop)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
