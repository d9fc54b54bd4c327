// A clean state for the internal-coordinate tests: primary atoms placed
// directly in Cartesian coordinates, a cell given by its Cartesian vectors,
// specification builders, a listing in a temporary file, and independent
// measures of bonds, angles, torsions and bond-plane angles for
// finite-difference checks of the S-vectors.
#pragma once

#include "base/app_globals.h"
#include "engine/internal_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"
#include "support/recorder.h"
#include "support/table_records.h"
#include "support/test_paths.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Vec3 = std::array<double, 3>;

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 operator*(double s, const Vec3& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double DotV(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 CrossV(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Norm(const Vec3& a) { return std::sqrt(DotV(a, a)); }
inline Vec3 Unit(const Vec3& a) { return (1.0 / Norm(a)) * a; }

// ---- independent measures (radians for angles) -------------------------------------------
inline double BondLength(const std::vector<Vec3>& x) { return Norm(x[1] - x[0]); }
// Angle at x[0] between x[1] and x[2].
inline double BendAngle(const std::vector<Vec3>& x)
{
    return std::acos(DotV(Unit(x[1] - x[0]), Unit(x[2] - x[0])));
}
// Signed dihedral 1-2-3-4 (IUPAC: clockwise seen from 2 towards 3 is positive).
inline double Dihedral(const std::vector<Vec3>& x)
{
    const Vec3 b1 = x[1] - x[0], b2 = x[2] - x[1], b3 = x[3] - x[2];
    return std::atan2(Norm(b2) * DotV(b1, CrossV(b2, b3)), DotV(CrossV(b1, b2), CrossV(b2, b3)));
}
// Angle of bond x[1]-x[0] out of the plane x[2]-x[1]-x[3].
inline double OutOfPlane(const std::vector<Vec3>& x)
{
    const Vec3 e1 = Unit(x[0] - x[1]), e3 = Unit(x[2] - x[1]), e4 = Unit(x[3] - x[1]);
    const Vec3 n = CrossV(e3, e4);
    return std::asin(DotV(e1, n) / Norm(n));
}

// Central finite-difference gradient of f for the atom in slot a.
inline Vec3 Gradient(const std::function<double(const std::vector<Vec3>&)>& f, std::vector<Vec3> x, int a,
                     double h = 1e-6)
{
    Vec3 g{};
    for (int k = 0; k < 3; ++k) {
        const double keep = x[static_cast<size_t>(a)][static_cast<size_t>(k)];
        x[static_cast<size_t>(a)][static_cast<size_t>(k)] = keep + h;
        const double up = f(x);
        x[static_cast<size_t>(a)][static_cast<size_t>(k)] = keep - h;
        const double down = f(x);
        x[static_cast<size_t>(a)][static_cast<size_t>(k)] = keep;
        g[static_cast<size_t>(k)] = (up - down) / (2 * h);
    }
    return g;
}

class LocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitConstants();
        default_max_bond_length = 3.5;
        FreeForceConstantSpecs();
        atom_types.Free();
        genat.Free();
        iprim.Free();
        totco.Free();
        kint.Free();
        primary_atom_count = 0;
        ListingOptions = ListingFlags();
        symmetry_only = cartesian_force_mode = conversion_mode = 0;
        angle_force_units = 0;
        max_modes = 100000;
        mode_vectors.clear();
        SetMolecule();
        listing_path_ = dir.File("listing.qnd");
        listing_file = std::fopen(listing_path_.c_str(), "w");
        AddType(1, 12.0);
        AddType(8, 16.0);
        AddType(108, 17.0);
        AddType(1001, 1.0);
    }
    void TearDown() override
    {
        if (listing_file) std::fclose(listing_file);
        listing_file = nullptr;
        FreeForceConstantSpecs();
        atom_types.Free();
        genat.Free();
        iprim.Free();
        totco.Free();
        kint.Free();
        primary_atom_count = 0;
        SetMolecule();
    }

public:
    // A fresh state inside a table-driven test.
    void Reset()
    {
        TearDown();
        SetUp();
    }

    // ---- model ------------------------------------------------------------------------------
    static int AddType(int number, double mass, double charge = 0.0, int use_charge = 0)
    {
        AddAtomType(number, mass, charge, use_charge);
        return atom_types.count;
    }
    static int TypeIndex(int number)
    {
        for (int i = 0; i < atom_types.count; ++i)
            if (atom_types[i].type_number == number) return i + 1;
        return 0;
    }
    // A primary atom at Cartesian x (only before the first secondary atom).
    static int AddAtom(int type, const Vec3& x, const char* label = "A")
    {
        GeneratedAtom& g = NewRecord(genat);
        for (int k = 0; k < 3; ++k) g.coordinates[k] = g.fractional[k] = x[static_cast<size_t>(k)];
        g.type_number = type;
        g.type_index = TypeIndex(type);
        g.source = genat.count;
        std::snprintf(g.label, sizeof g.label, "%s", label);
        primary_atom_count = genat.count;
        return genat.count;
    }
    static void SetMolecule()
    {
        no_translation_a = no_translation_b = no_translation_c = 1;
        isolated_molecule = 1;
        for (auto& row : primitive_cell_vectors)
            for (double& v : row) v = 0.0;
    }
    // Periodic along every axis with cell vectors a, b, c (Cartesian).
    static void SetCrystal(const Vec3& a, const Vec3& b, const Vec3& c, int open_a = 1, int open_b = 1,
                           int open_c = 1)
    {
        no_translation_a = !open_a;
        no_translation_b = !open_b;
        no_translation_c = !open_c;
        isolated_molecule = 0;
        for (int j = 0; j < 3; ++j) {
            primitive_cell_vectors[j][0] = a[static_cast<size_t>(j)];
            primitive_cell_vectors[j][1] = b[static_cast<size_t>(j)];
            primitive_cell_vectors[j][2] = c[static_cast<size_t>(j)];
        }
    }
    static Vec3 Position(int n)
    {
        const GeneratedAtom& g = genat[n - 1];
        return {g.coordinates[0], g.coordinates[1], g.coordinates[2]};
    }

    // ---- specifications ----------------------------------------------------------------------
    static BondSpec& AddBondSpec(int t1, int t2, double d_min, double d_max, double force = 5.0)
    {
        BondSpec& s = NewRecord(bond_specs);
        GrowArray(s.pairs, 0);
        s.pairs[s.pairs.count++] = {t1, t2};
        s.d_min = d_min;
        s.d_max = d_max;
        s.force = force;
        s.fcon = bond_specs.count;
        return s;
    }
    static ManualBondSpec& AddManualBondSpec(std::vector<AtomPair> pairs, double force = 5.0)
    {
        ManualBondSpec& s = NewRecord(manual_bond_specs);
        CopyEntries(s.pairs, pairs);
        s.force = force;
        s.fcon = 100 + manual_bond_specs.count;
        return s;
    }
    static AngleSpec& AddAngleSpec(int tc, int t1, int t2, double d1, double d2, int type = 0,
                                   double ang_min = 0.0, double ang_max = 0.0)
    {
        AngleSpec& s = NewRecord(angle_specs);
        GrowArray(s.triples, 0);
        s.triples[s.triples.count++] = {tc, t1, t2};
        s.d_max1 = d1;
        s.d_max2 = d2;
        s.angle_min = ang_min;
        s.angle_max = ang_max;
        s.angle_type = type;
        s.force = 0.5;
        s.fcon = 200 + angle_specs.count;
        return s;
    }
    static ManualAngleSpec& AddManualAngleSpec(std::vector<AtomTriple> triples, int type = 0)
    {
        ManualAngleSpec& s = NewRecord(manual_angle_specs);
        CopyEntries(s.triples, triples);
        s.angle_type = type;
        s.force = 0.5;
        s.fcon = 300 + manual_angle_specs.count;
        return s;
    }
    static TauSpec& AddTauSpec(AtomQuad types, double d12, double d23, double d34, double tau_min = 0.0,
                               double tau_max = 0.0, double d_min23 = 0.0)
    {
        TauSpec& s = NewRecord(tau_specs);
        GrowArray(s.quads, 0);
        s.quads[s.quads.count++] = types;
        s.d_max12 = d12;
        s.d_max23 = d23;
        s.d_max34 = d34;
        s.d_min23 = d_min23;
        s.tau_min = tau_min;
        s.tau_max = tau_max;
        s.force = 0.1;
        s.fcon = 400 + tau_specs.count;
        return s;
    }
    static ManualTauSpec& AddManualTauSpec(std::vector<AtomQuad> quads)
    {
        ManualTauSpec& s = NewRecord(manual_tau_specs);
        CopyEntries(s.quads, quads);
        s.force = 0.1;
        s.fcon = 500 + manual_tau_specs.count;
        return s;
    }
    static PsiSpec& AddPsiSpec(AtomQuad types, double d12, double d23, double d34, double psi_min = 0.0,
                               double psi_max = 0.0, int one_only = 0)
    {
        PsiSpec& s = NewRecord(psi_specs);
        GrowArray(s.quads, 0);
        s.quads[s.quads.count++] = types;
        s.d_max12 = d12;
        s.d_max23 = d23;
        s.d_max34 = d34;
        s.psi_min = psi_min;
        s.psi_max = psi_max;
        s.one_only = one_only;
        s.force = 0.2;
        s.fcon = 600 + psi_specs.count;
        return s;
    }
    static ManualPsiSpec& AddManualPsiSpec(std::vector<AtomQuad> quads)
    {
        ManualPsiSpec& s = NewRecord(manual_psi_specs);
        CopyEntries(s.quads, quads);
        s.force = 0.2;
        s.fcon = 700 + manual_psi_specs.count;
        return s;
    }

    // ---- results -------------------------------------------------------------------------------
    static const InternalCoordinate& Record(int k) { return totco[k - 1]; }
    // Positions of the atoms as used by record k: slots first..first+count-1.
    static std::vector<Vec3> UsedPositions(int k, const std::vector<int>& slots)
    {
        std::vector<Vec3> x;
        for (int s : slots) x.push_back(Position(totco[k - 1].atom_slots[s - 1]));
        return x;
    }
    static Vec3 Row(int k, int r)
    {
        const InternalCoordinate& c = totco[k - 1];
        return {c.svec[r][0], c.svec[r][1], c.svec[r][2]};
    }
    std::string Listing()
    {
        if (listing_file) std::fflush(listing_file);
        return ReadWholeFile(listing_path_);
    }

    ReportRecorder recorder;
    TempDir dir;

private:
    std::string listing_path_;
};

// Every row equals scale times the finite-difference gradient of f.
#define EXPECT_ROWS_ARE_GRADIENT(k, f, x, rows, scale, tol)                                      \
    do {                                                                                          \
        for (int r_ = 0; r_ < (rows); ++r_) {                                                     \
            const Vec3 g_ = Gradient((f), (x), r_);                                               \
            const Vec3 s_ = LocationTest::Row((k), r_);                                                       \
            for (int c_ = 0; c_ < 3; ++c_)                                                        \
                EXPECT_NEAR(s_[static_cast<size_t>(c_)], (scale) * g_[static_cast<size_t>(c_)], (tol)) \
                    << "record " << (k) << " row " << r_ + 1 << " component " << c_;              \
        }                                                                                         \
    } while (0)
