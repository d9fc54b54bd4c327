// Support of the normal-mode tests: a calculation fixture whose internal
// coordinates are made here from the generated atoms (bonds within a
// distance window, the angles between them, with the textbook S-vectors),
// and the dense oracle: the mass-weighted Cartesian force matrix built from
// the same coordinates, diagonalised by LAPACK.
#pragma once

#include "calculation_stages_fixture.h"
#include "support/calc_fixture.h"

#include "engine/cartesian_force_matrix.h"
#include "engine/internal_coordinates.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_analysis.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/species.h"

#include <lapacke.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace hand {

using Vec = std::array<double, 3>;

inline Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec Scale(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double Norm(const Vec& a) { return std::sqrt(Dot(a, a)); }
inline Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// One coordinate on primary atoms (0-based); rows of svec belong to atoms.
struct Coordinate {
    int kind = 0;             // 0 bond, 1 angle
    std::vector<int> atoms;   // bond: 2; angle: centre, leg 1, leg 2
    std::vector<Vec> svec;
    double force = 0.0;
};

// An atom of the neighbour search: primary atom and its position (an image
// when the lattice translation is not zero).
struct Site {
    int atom;
    Vec position;
};

// What the force field of a test looks like: the force of a bond between
// two atom types at a distance (0: no bond) and of an angle at a centre type
// (0: no angle).
struct ForceField {
    std::function<double(int, int, double)> bond;
    std::function<double(int, int, int)> angle;
    double angle_force_both_linear = 0.0;   // unused when 0: linear angles take angle()
};

inline Vec Position(int atom)
{
    return {genat[atom].coordinates[0], genat[atom].coordinates[1], genat[atom].coordinates[2]};
}
inline int TypeOf(int atom) { return genat[atom].type_number; }

// Builds the coordinates of the generated atoms. Periodic axes take the
// images in the 27 neighbouring cells.
inline std::vector<Coordinate> MakeCoordinates(const ForceField& field)
{
    const int n = primary_atom_count;
    std::vector<Vec> translations;
    const int ra = no_translation_a ? 0 : 1, rb = no_translation_b ? 0 : 1, rc = no_translation_c ? 0 : 1;
    for (int i = -ra; i <= ra; ++i)
        for (int j = -rb; j <= rb; ++j)
            for (int k = -rc; k <= rc; ++k) {
                Vec t{};
                for (int c = 0; c < 3; ++c)
                    t[c] = i * lattice_orientation[0][c] + j * lattice_orientation[1][c] + k * lattice_orientation[2][c];
                translations.push_back(t);
            }
    std::vector<Coordinate> out;
    std::vector<std::vector<Site>> neighbours(static_cast<size_t>(n));
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            for (size_t t = 0; t < translations.size(); ++t) {
                const Vec pb = Sub(Position(b), Scale(translations[t], -1.0));
                const double d = Norm(Sub(pb, Position(a)));
                if (d < 1e-6) continue;
                const double f = field.bond(TypeOf(a), TypeOf(b), d);
                if (f == 0.0) continue;
                neighbours[static_cast<size_t>(a)].push_back({b, pb});
                // Each bond once: from the lower atom, or for an image of the
                // atom itself from the first half of the translations.
                if (b < a || (b == a && t >= translations.size() / 2)) continue;
                Coordinate q;
                q.kind = 0;
                q.atoms = {a, b};
                const Vec e = Scale(Sub(pb, Position(a)), 1.0 / d);
                q.svec = {Scale(e, -1.0), e};
                q.force = f;
                out.push_back(q);
            }
    for (int c = 0; c < n; ++c) {
        const auto& list = neighbours[static_cast<size_t>(c)];
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                const Site& a = list[i];
                const Site& b = list[j];
                const double f = field.angle(TypeOf(c), TypeOf(a.atom), TypeOf(b.atom));
                if (f == 0.0) continue;
                const Vec d1 = Sub(a.position, Position(c)), d2 = Sub(b.position, Position(c));
                const double r1 = Norm(d1), r2 = Norm(d2);
                const Vec e1 = Scale(d1, 1.0 / r1), e2 = Scale(d2, 1.0 / r2);
                const double cs = Dot(e1, e2);
                if (1.0 - cs * cs > 1e-8) {
                    const double sn = std::sqrt(1.0 - cs * cs);
                    const Vec s1 = Scale(Sub(Scale(e1, cs), e2), 1.0 / (r1 * sn));
                    const Vec s2 = Scale(Sub(Scale(e2, cs), e1), 1.0 / (r2 * sn));
                    Coordinate q;
                    q.kind = 1;
                    q.atoms = {c, a.atom, b.atom};
                    q.svec = {Scale(Sub(Scale(s1, -1.0), s2), 1.0), s1, s2};
                    q.force = f;
                    out.push_back(q);
                } else {
                    // A straight angle bends in two directions normal to it.
                    Vec helper = std::fabs(e1[0]) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
                    const Vec p1 = Scale(Cross(e1, helper), 1.0 / Norm(Cross(e1, helper)));
                    const Vec p2 = Cross(e1, p1);
                    for (const Vec& p : {p1, p2}) {
                        Coordinate q;
                        q.kind = 1;
                        q.atoms = {c, a.atom, b.atom};
                        const Vec s1 = Scale(p, 1.0 / r1), s2 = Scale(p, 1.0 / r2);
                        q.svec = {Scale(Sub(Scale(s1, -1.0), s2), 1.0), s1, s2};
                        q.force = f;
                        out.push_back(q);
                    }
                }
            }
    }
    return out;
}

// The coordinates as the location leaves them in totco, each with its own
// force constant.
inline void FillTables(const std::vector<Coordinate>& coordinates)
{
    totco.Free();
    kint.Free();
    const int count = static_cast<int>(coordinates.size());
    GrowArray(totco, count > 0 ? count : 1);
    int bonds = 0;
    for (const Coordinate& q : coordinates)
        if (q.kind == 0) ++bonds;
    // Bonds first, then angles, as the location orders them.
    int k = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (const Coordinate& q : coordinates) {
            if (q.kind != pass) continue;
            InternalCoordinate& r = totco[k];
            r = InternalCoordinate{};
            for (size_t a = 0; a < q.atoms.size(); ++a) r.atom_slots[a] = q.atoms[a] + 1;
            r.fcon = k + 1;
            r.scale = 1.0;
            r.bond_factor = 1.0;
            for (size_t a = 0; a < q.svec.size(); ++a)
                for (int c = 0; c < 3; ++c) r.svec[a][c] = q.svec[a][c];
            ++k;
        }
    totco.count = count;
    automatic_bond_end = located_bond_count = bonds;
    located_angle_start = bonds + 1;
    automatic_angle_end = located_angle_end = count;
    located_angle_count = count - bonds;
    located_tau_start = located_psi_start = located_ub_bond_start = count + 1;
    automatic_tau_end = located_tau_end = automatic_psi_end = located_psi_end = located_ub_bond_end = count;
    located_tau_count = located_psi_count = located_ub_bond_count = 0;
    interaction_pair_count = 0;
    fcon_vector.assign(static_cast<size_t>(count) + 1, ForceConstantEntry{});
    k = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (const Coordinate& q : coordinates)
            if (q.kind == pass) fcon_vector[static_cast<size_t>(++k)].value = q.force;
    valence_fcon_count = fcon_count = ub_fcon_start = ub_fprime_start = count;
    cartesian_coordinate_count = 3 * primary_atom_count;
}

// The coordinates of the current run (set by the test before it runs).
inline ForceField& CurrentField()
{
    static ForceField field;
    return field;
}
inline std::vector<Coordinate>& LastCoordinates()
{
    static std::vector<Coordinate> coordinates;
    return coordinates;
}

// The location stage of the driver for these tests.
inline bool LocateByHand()
{
    LastCoordinates() = MakeCoordinates(CurrentField());
    FillTables(LastCoordinates());
    return true;
}

inline double MassOf(int atom) { return atom_types[genat[atom].type_index - 1].mass; }

// Wavenumbers of the non-zero eigenvalues of M^-1/2 Fc M^-1/2, decreasing,
// with Fc built densely from the coordinates' summed S-vectors.
inline std::vector<double> OracleWavenumbers(const std::vector<Coordinate>& coordinates, double floor = 1.0)
{
    const int m = 3 * primary_atom_count;
    std::vector<double> fc(static_cast<size_t>(m) * static_cast<size_t>(m), 0.0);
    for (const Coordinate& q : coordinates) {
        std::vector<double> g(static_cast<size_t>(m), 0.0);
        for (size_t a = 0; a < q.atoms.size(); ++a)
            for (int c = 0; c < 3; ++c) g[static_cast<size_t>(3 * q.atoms[a] + c)] += q.svec[a][c];
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) fc[static_cast<size_t>(i * m + j)] += q.force * g[static_cast<size_t>(i)] * g[static_cast<size_t>(j)];
    }
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) fc[static_cast<size_t>(i * m + j)] /= std::sqrt(MassOf(i / 3) * MassOf(j / 3));
    std::vector<double> w(static_cast<size_t>(m));
    EXPECT_EQ(LAPACKE_dsyev(LAPACK_ROW_MAJOR, 'N', 'U', m, fc.data(), m, w.data()), 0);
    std::vector<double> out;
    for (double lambda : w) {
        const double nu = 1302.8 * std::sqrt(std::max(lambda, 0.0));
        if (nu > floor) out.push_back(nu);
    }
    std::sort(out.rbegin(), out.rend());
    return out;
}

// The wavenumbers of the main configuration above floor, decreasing.
inline std::vector<double> CalculatedWavenumbers(int config = 0, double floor = 1.0)
{
    std::vector<double> out;
    for (int k = 0; k < mode_counts[config]; ++k)
        if (mode_frequencies[config][static_cast<size_t>(k)] > floor) out.push_back(mode_frequencies[config][static_cast<size_t>(k)]);
    std::sort(out.rbegin(), out.rend());
    return out;
}

// Wavenumbers of the modes of one species (by name), decreasing.
inline std::vector<double> SpeciesWavenumbers(const std::string& name, int config = 0)
{
    std::vector<double> out;
    for (int k = 0; k < mode_counts[config]; ++k) {
        const int s = mode_species[static_cast<size_t>(k)];
        std::string species = species_table[s].name;
        species.erase(std::remove(species.begin(), species.end(), ' '), species.end());
        if (species == name) out.push_back(mode_frequencies[config][static_cast<size_t>(k)]);
    }
    std::sort(out.rbegin(), out.rend());
    return out;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace hand

// A calculation with the hand-made coordinates and the plain driver.
class HandCalcTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        SetCell(1, 1, 1, 90, 90, 90);
        SetMolecule(true);
        InstallCalculationStages(hand::LocateByHand);
        // The location by hand does not derive the charge of atoms without
        // one; a whole location in an earlier test may have left it set.
        default_atomic_charge = 0.0;
        displacement_scale = 1.0;
        displacement_display = 0;
        energy_per_cell = 0;
        mode_sort_order = 0;
        for (int c = 0; c < 3; ++c) {
            isotope_calculate[c] = 0;
            isotope_substitution_count[c] = 0;
        }
        for (int s = 0; s <= kMaxSpecies; ++s) species_table[s] = SpeciesRecord();
    }
    void TearDown() override
    {
        totco.Free();
        kint.Free();
        fcon_vector.clear();
        default_atomic_charge = 0.0;
        CalcTest::TearDown();
    }
    // Water in the yz plane (r 0.9572 A, 104.52 deg) with O-H stretch 8.4
    // and bend 0.76.
    void Water(double h_mass = 1.008)
    {
        AddType(1, h_mass);
        AddType(8, 15.999);
        AddAtom("O1", 8, 0.0, 0.0, 0.0);
        AddAtom("H1", 1, 0.0, 0.756950, -0.585882);
        hand::CurrentField().bond = [](int, int, double d) { return d < 1.2 ? 8.4 : 0.0; };
        hand::CurrentField().angle = [](int c, int, int) { return c == 8 ? 0.76 : 0.0; };
    }
    // Carbon dioxide along z (r 1.16 A) with C=O stretch 16.0 and bend
    // 0.766992.
    void CarbonDioxide()
    {
        AddType(6, 12.000);
        AddType(8, 15.995);
        AddAtom("C1", 6, 0.0, 0.0, 0.0);
        AddAtom("O1", 8, 0.0, 0.0, 1.16);
        hand::CurrentField().bond = [](int, int, double d) { return d < 1.2 ? 16.0 : 0.0; };
        hand::CurrentField().angle = [](int c, int, int) { return c == 6 ? 0.766992 : 0.0; };
    }
    // Runs the calculation; returns the listing.
    std::string Run(bool expect_ok = true)
    {
        std::string listing_path;
        const bool ok = RunCalculation(listing_path);
        EXPECT_EQ(ok, expect_ok) << recorder.All();
        return hand::ReadText(listing_path);
    }
};
