// The P1 structure model of the drawing benchmarks: n atoms of four
// types in a random cube, each bonded to its next two atoms, labels on.
#pragma once

#include "base/app_globals.h"
#include "base/utilities.h"
#include "engine/internal_coordinates.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "output/output_state.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "view/structure_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace bench {

// A P1 model of n atoms of four types in a cube of 10 A^3 per atom, each
// bonded to its next two atoms in the order of their positions along the
// cube's diagonal (so that bonds stay short).
inline void BuildStructureModel(int n)
{
    genat.Free();
    totco.Free();
    atom_types.Free();
    FreeForceConstantSpecs();
    GrowArray(atom_types, 4);
    const int colours[4][3] = {{255, 0, 0}, {0, 0, 255}, {200, 200, 200}, {40, 160, 40}};
    for (int t = 0; t < 4; ++t) {
        AtomType& type = atom_types[atom_types.count++];
        type = AtomType{};
        type.red = colours[t][0];
        type.green = colours[t][1];
        type.blue = colours[t][2];
        type.shade = 4 * t;
    }
    GrowArray(genat, n);
    const double side = std::cbrt(10.0 * n);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(-side / 2, side / 2);
    struct Placed {
        double key, p[3];
    };
    std::vector<Placed> placed(static_cast<size_t>(n));
    for (Placed& a : placed) {
        for (double& c : a.p)
            c = along(random);
        a.key = a.p[0] + a.p[1] + a.p[2];
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.key < b.key; });
    for (int j = 0; j < n; ++j) {
        GeneratedAtom& a = genat[genat.count++];
        a = GeneratedAtom{};
        std::memcpy(a.coordinates, placed[static_cast<size_t>(j)].p, sizeof a.coordinates);
        a.type_index = 1 + j % 4;
        std::snprintf(a.label, sizeof a.label, "%c%d", "ONCS"[j % 4], (j + 1) % 100000);
    }
    genat_count = primary_atom_count = n;
    GrowArray(bond_specs, 1);
    bond_specs.count = 1;
    GrowArray(totco, 2 * n);
    for (int j = 1; j <= n; ++j)
        for (int step = 1; step <= 2 && j + step <= n; ++step) {
            InternalCoordinate& k = totco[totco.count++];
            k = InternalCoordinate{};
            k.atom_slots[0] = j;
            k.atom_slots[2] = j + step;
            k.fcon = 1;
            const double* p = genat[j - 1].coordinates;
            const double* q = genat[j + step - 1].coordinates;
            k.value = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                (p[2] - q[2]) * (p[2] - q[2]));
        }
    located_bond_count = totco.count;
    for (int& count : mode_counts)
        count = 0;
    AtomPlotParams = AtomPlotSettings{};
    AtomPlotParams.label_font.point_size = 10;
    AtomPlotParams.label_font.face = "DejaVu Sans";
    output_dots_per_inch = 96.0;
}

} // namespace bench
