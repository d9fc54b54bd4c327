// Test helpers (header only): point groups built by closure from generators, and the
// generated atoms and images of a small model placed in them.
#pragma once

#include <array>
#include <vector>

#include "engine/symmetry_coordinates.h"
#include "model/tables.h"
#include "run/generated_atoms.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <stdexcept>

using Mat3 = std::array<std::array<double, 3>, 3>;
using Vec3 = std::array<double, 3>;

namespace gen {
inline Mat3 Diag(double a, double b, double c);
}  // namespace gen

namespace gen {
inline Mat3 Identity() { return Diag(1, 1, 1); }
inline Mat3 Diag(double a, double b, double c) { return Mat3{{{a, 0, 0}, {0, b, 0}, {0, 0, c}}}; }
inline Mat3 RotZ(int n) {
    const double t = 2.0 * std::acos(-1.0) / n;
    const double c = std::fabs(std::cos(t)) < 1e-15 ? 0.0 : std::cos(t);
    const double s = std::fabs(std::sin(t)) < 1e-15 ? 0.0 : std::sin(t);
    return Mat3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
inline Mat3 C3Diagonal() { return Mat3{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}; }
inline Mat3 SwapXY() { return Mat3{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}; }
inline Mat3 Mul(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}
}  // namespace gen

namespace test_groups_detail {
inline bool Same(const Mat3& a, const Mat3& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(a[i][j] - b[i][j]) > 1e-9) return false;
    return true;
}
}  // namespace test_groups_detail

// Every product of the generators (the identity first).
inline std::vector<Mat3> CloseGroup(const std::vector<Mat3>& generators) {
    std::vector<Mat3> group{gen::Identity()};
    for (size_t i = 0; i < group.size(); ++i) {
        for (const Mat3& g : generators) {
            const Mat3 p = gen::Mul(group[i], g);
            bool known = false;
            for (const Mat3& h : group) known = known || test_groups_detail::Same(h, p);
            if (!known) group.push_back(p);
            if (group.size() > 200) throw std::runtime_error("group does not close");
        }
    }
    return group;
}

// Generators of the 32 crystallographic point groups in the orientation the
// species tables expect; a centrosymmetric group gives those of its acentric
// half (the code adds the inverted copies).
inline std::vector<Mat3> PointGroupGenerators(int pg) {
    using namespace gen;
    const Mat3 c2x = Diag(1, -1, -1), c2y = Diag(-1, 1, -1), c2z = Diag(-1, -1, 1);
    const Mat3 sh = Diag(1, 1, -1), sxz = Diag(1, -1, 1), syz = Diag(-1, 1, 1);
    const Mat3 s4 = Mul(RotZ(4), sh);
    switch (pg) {
        case 1: case 2: return {};
        case 3: return {sh};
        case 4: case 16: return {c2z};
        case 5: case 27: return {RotZ(3)};
        case 6: case 18: return {RotZ(4)};
        case 7: case 19: return {RotZ(6)};
        case 8: case 20: return {c2z, c2y};
        case 9: case 25: return {RotZ(3), c2x};
        case 10: case 22: return {RotZ(4), c2x};
        case 11: case 23: return {RotZ(6), c2y};
        case 12: return {c2z, sxz};
        case 13: return {RotZ(3), syz};
        case 14: return {RotZ(4), sxz};
        case 15: return {RotZ(6), syz};
        case 17: return {RotZ(3), sh};
        case 21: return {RotZ(3), c2x, sh};
        case 24: return {s4, c2x};
        case 26: return {s4};
        case 28: case 29: return {c2z, C3Diagonal()};
        case 30: return {s4, C3Diagonal()};
        case 31: case 32: return {RotZ(4), C3Diagonal()};
    }
    return {};
}

// The group's matrices, the generated atoms of the input atoms (Cartesian
// positions), the image of every input atom under every operator (r M) and
// the translation-axis flags.
inline void PlaceModel(const std::vector<Mat3>& ops, bool centric, const std::vector<Vec3>& inputs,
                       const std::array<int, 3>& no_translation = {1, 1, 1}) {
    const int p = static_cast<int>(ops.size());
    parsed_symop_count = p;
    acentric_group = centric ? 0 : 1;
    symop_count = centric ? 2 * p : p;
    for (int i = 0; i < symop_count; ++i) {
        const Mat3& m = ops[i % p];
        const double s = i >= p ? -1.0 : 1.0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) cartesian_symop_matrices[i][r][c] = s * m[r][c];
    }
    for (int a = 0; a < 3; ++a) rotated_translation_axes[a] = no_translation[a];

    input_atoms.Free();
    input_atoms.Grow(static_cast<int>(inputs.size()));
    input_atoms.count = static_cast<int>(inputs.size());
    genat.Free();
    std::vector<Vec3> atoms;
    for (size_t a = 0; a < inputs.size(); ++a) {
        InputAtom& in = input_atoms[static_cast<int>(a)];
        in.image_count = 0;
        for (int op = 0; op < symop_count; ++op) {
            // Image r M (row vector times the stored matrix).
            Vec3 img{};
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k) img[c] += inputs[a][k] * cartesian_symop_matrices[op][k][c];
            int found = 0;
            for (size_t g = 0; g < atoms.size() && !found; ++g)
                if (std::fabs(atoms[g][0] - img[0]) + std::fabs(atoms[g][1] - img[1]) +
                        std::fabs(atoms[g][2] - img[2]) < 1e-6)
                    found = static_cast<int>(g) + 1;
            if (!found) {
                atoms.push_back(img);
                found = static_cast<int>(atoms.size());
            }
            in.images[op] = found;
        }
    }
    genat.Grow(static_cast<int>(atoms.size()));
    genat.count = static_cast<int>(atoms.size());
    for (size_t g = 0; g < atoms.size(); ++g) {
        GeneratedAtom& ga = genat[static_cast<int>(g)];
        for (int c = 0; c < 3; ++c) ga.coordinates[c] = atoms[g][c];
        std::snprintf(ga.label, sizeof ga.label, "A%d", static_cast<int>(g % 1000) + 1);
    }
    primary_atom_count = static_cast<int>(atoms.size());
}

// ---------------------------------------------------------------------------
// Representation matrices, as the coordinate listing shows them
// ---------------------------------------------------------------------------

#include "engine/symmetry_coordinates.h"
#include "symmetry/species.h"

#include <sstream>
#include <string>

// Builds the current species with the representations listed and reads them
// back: reps[op][row][column], for the operators of the acentric half.
inline std::vector<std::vector<std::vector<double>>> ListedRepresentations(int& functions) {
    FILE* f = std::tmpfile();
    SymmetryListing l;
    l.file = f;
    l.skip_species_representations = 0;
    BuildSymmetryCoordinates(l);
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
    const SpeciesRecord& s = species_table[current_species];
    const int b = s.function_count;
    functions = b;
    std::vector<std::vector<std::vector<double>>> reps(
        parsed_symop_count, std::vector<std::vector<double>>(b, std::vector<double>(b, 0.0)));
    const size_t at = text.find(" Representations ");
    if (at == std::string::npos) {
        functions = 0;
        return {};
    }
    std::istringstream in(text.substr(at));
    std::string line;
    std::getline(in, line);
    std::vector<int> seen(parsed_symop_count, 0);
    while (std::getline(in, line)) {
        if (line.find("Symmetry Coordinates") != std::string::npos) break;
        std::istringstream ls(line);
        int op = 0;
        if (!(ls >> op) || op < 1 || op > parsed_symop_count) continue;
        const int column = seen[op - 1]++;
        for (int row = 0; row < b && column < b; ++row) ls >> reps[op - 1][row][column];
    }
    return reps;
}

// Largest |G(a b) - G(a) G(b)| over all pairs of operators of the acentric
// half (the listing has five significant digits).
inline double RepresentationDefect() {
    int b = 0;
    const auto reps = ListedRepresentations(b);
    if (b <= 0) return 1e9;   // nothing listed
    const int p = parsed_symop_count;
    auto index_of = [&](const double m[3][3]) {
        for (int k = 0; k < p; ++k) {
            double d = 0;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) d += std::fabs(cartesian_symop_matrices[k][r][c] - m[r][c]);
            if (d < 1e-6) return k;
        }
        return -1;
    };
    double worst = 0.0;
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) {
            double prod[3][3] = {};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 3; ++k)
                        prod[r][c] += cartesian_symop_matrices[i][r][k] * cartesian_symop_matrices[j][k][c];
            const int k = index_of(prod);
            if (k < 0) return 1e9;   // not closed
            for (int r = 0; r < b; ++r)
                for (int c = 0; c < b; ++c) {
                    double v = 0;
                    for (int m = 0; m < b; ++m) v += reps[i][r][m] * reps[j][m][c];
                    worst = std::max(worst, std::fabs(v - reps[k][r][c]));
                }
        }
    return worst;
}

// Makes species k (1-based) of the parity pass the current species, as the
// species loop does before it builds the symmetry coordinates; returns its
// record.
inline const SpeciesRecord& MakeCurrentSpecies(int pass, int k)
{
    parity_pass = pass;
    current_species = pass * species_per_pass + k;
    species_loop_index = k;
    const SpeciesRecord& s = species_table[current_species];
    current_species_name = s.name;
    current_species_degeneracy = s.degeneracy;
    return s;
}
