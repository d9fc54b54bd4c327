// A clean state for the per-mode result tests: primary atoms placed
// directly in Cartesian coordinates, internal coordinates written by hand
// into totco, force constants in fcon_vector, the per-mode arrays, and the
// listing in a temporary file.
#pragma once

#include "base/app_globals.h"
#include "calc/calculation_driver.h"
#include "engine/coordinate_changes.h"
#include "engine/energy_distribution.h"
#include "engine/intensities.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "support/table_records.h"
#include "symmetry/state.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace mr {

// A 3-vector of the tests (its own type, so that its operators are found).
struct V {
    double v[3];
    double& operator[](size_t i) { return v[i]; }
    double operator[](size_t i) const { return v[i]; }
};
inline V operator+(const V& a, const V& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline V operator-(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline V operator*(double s, const V& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double Dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V Cross(const V& a, const V& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Norm(const V& a) { return std::sqrt(Dot(a, a)); }
inline V Unit(const V& a) { return (1.0 / Norm(a)) * a; }
// Rotation of x about the unit axis u by angle t (radians), Rodrigues.
inline V Rotate(const V& x, const V& u, double t)
{
    return std::cos(t) * x + std::sin(t) * Cross(u, x) + ((1.0 - std::cos(t)) * Dot(u, x)) * u;
}

}  // namespace mr

class ModeResultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitConstants();
        // No symmetry: every species is active, whatever group a test
        // before this one left.
        ResetSymmetryState();
        FreeCalculationResults();
        FreeForceConstantSpecs();
        atom_types.Free();
        genat.Free();
        iprim.Free();
        totco.Free();
        kint.Free();
        fcon_vector.clear();
        primary_atom_count = 0;
        isotope_config_count = 1;
        current_isotope_config = 0;
        current_species = 1;
        current_species_degeneracy = 1;
        energy_per_cell = 1;
        cartesian_force_mode = 0;
        calc_type = 0;
        angle_force_units = 0;
        frequencies_only = 0;
        print_results = 1;
        default_atomic_charge = 0.0;
        nrvs_enabled = 0;
        show_ped_curves = 0;
        nrvs_nonstandard_orientation = 0;
        NrvsParameters.active_atom_type = 26;
        SpectraPlotParams.raman_factor_a = 45.0;
        SpectraPlotParams.raman_factor_b = 0.3;
        for (double& s : nrvs_factor_sums) s = 0.0;
        ListingOptions = ListingFlags();
        mode_watch = ModeWatch();
        FreeRankedContributions();
        mode_potential_energy = 0.0;
        listing_path_ = dir.File("listing.qnd");
        listing_file = std::fopen(listing_path_.c_str(), "w");
    }
    void TearDown() override
    {
        if (listing_file) std::fclose(listing_file);
        listing_file = nullptr;
        FreeCalculationResults();
        FreeForceConstantSpecs();
        atom_types.Free();
        genat.Free();
        totco.Free();
        kint.Free();
        fcon_vector.clear();
        FreeRankedContributions();
        mode_watch = ModeWatch();
        ResetSymmetryState();
    }

    // Closes the listing and returns its text (the listing is reopened).
    std::string Listing()
    {
        if (listing_file) std::fclose(listing_file);
        const std::string text = ReadWholeFile(listing_path_);
        listing_file = std::fopen(listing_path_.c_str(), "w");
        return text;
    }

    // ---- atoms --------------------------------------------------------------------------------
    static int AddType(int number, double mass, double charge = 0.0, int use_charge = 0)
    {
        AddAtomType(number, mass, charge, use_charge);
        return atom_types.count;
    }
    // A generated atom of the given type (index into atom_types, 1-based)
    // and type number; primary unless secondary is set.
    static int AddAtom(int type_index, const mr::V& x, bool secondary = false)
    {
        GeneratedAtom& g = NewRecord(genat);
        for (int k = 0; k < 3; ++k) g.coordinates[k] = x[static_cast<size_t>(k)];
        g.type_index = type_index;
        g.type_number = atom_types[type_index - 1].type_number;
        if (!secondary) primary_atom_count = genat.count;
        return genat.count;
    }
    // Arrays of the modes of the atoms so far (n primary atoms).
    static void Allocate()
    {
        ASSERT_TRUE(AllocateModeArrays(primary_atom_count));
        cartesian_coordinate_count = 3 * primary_atom_count;
    }
    static void SetDisplacements(const std::vector<mr::V>& d)
    {
        mode_displacements.assign(3 * d.size(), 0.0);
        for (size_t a = 0; a < d.size(); ++a)
            for (int k = 0; k < 3; ++k) mode_displacements[3 * a + static_cast<size_t>(k)] = d[a][static_cast<size_t>(k)];
    }
    static mr::V Pos(int a)
    {
        const double* x = genat[a - 1].coordinates;
        return {x[0], x[1], x[2]};
    }

    // ---- coordinates and force constants ------------------------------------------------------
    // Force constants 1..n: values (and bond polarisabilities).
    static void SetForceConstants(const std::vector<double>& values, const std::vector<double>& second = {})
    {
        fcon_vector.assign(values.size() + 1, ForceConstantEntry{});
        for (size_t k = 0; k < values.size(); ++k) {
            fcon_vector[k + 1].value = values[k];
            if (k < second.size()) fcon_vector[k + 1].second = second[k];
        }
        valence_fcon_count = static_cast<int>(values.size());
        fcon_count = valence_fcon_count + interaction_spec_count + manual_interaction_spec_count;
        ub_fcon_start = ub_fprime_start = valence_fcon_count;
        ub_bond_fcon_count = ub_kappa_count = 0;
        fcon_mode_derivatives.assign(static_cast<size_t>(fcon_count), 0.0);
        fcon_species_energy.assign(static_cast<size_t>(fcon_count), 0.0);
    }
    // Specification counts (the records themselves are not read here).
    static void SetSpecCounts(int bonds, int angles = 0, int taus = 0, int psis = 0)
    {
        GrowArray(bond_specs, bonds > 0 ? bonds : 1);
        bond_specs.count = bonds;
        GrowArray(angle_specs, angles > 0 ? angles : 1);
        angle_specs.count = angles;
        GrowArray(tau_specs, taus > 0 ? taus : 1);
        tau_specs.count = taus;
        GrowArray(psi_specs, psis > 0 ? psis : 1);
        psi_specs.count = psis;
    }
    // Appends a coordinate; returns its number.
    static int AddCoordinate(const InternalCoordinate& c)
    {
        NewRecord(totco) = c;
        return totco.count;
    }
    // A bond from primary atom a1 to atom g2 (primary a2 carries its motion).
    static int AddBond(int a1, int a2, int g2, int fcon)
    {
        InternalCoordinate c{};
        c.atom_slots[0] = a1;
        c.atom_slots[1] = a2;
        c.atom_slots[2] = g2;
        c.fcon = fcon;
        c.value = mr::Norm(Pos(g2) - Pos(a1));
        c.scale = 1.0;
        c.bond_factor = 1.0;
        const mr::V e = mr::Unit(Pos(g2) - Pos(a1));
        for (int k = 0; k < 3; ++k) {
            c.svec[0][k] = -e[static_cast<size_t>(k)];
            c.svec[1][k] = e[static_cast<size_t>(k)];
        }
        return AddCoordinate(c);
    }
    // An in-plane angle at centre between legs l1, l2 (primary atoms).
    static int AddAngle(int centre, int l1, int l2, int fcon)
    {
        InternalCoordinate c{};
        c.atom_slots[0] = centre;
        c.atom_slots[1] = l1;
        c.atom_slots[2] = l2;
        c.atom_slots[3] = l1;
        c.atom_slots[4] = l2;
        c.fcon = fcon;
        c.scale = 1.0;
        const mr::V d1 = Pos(l1) - Pos(centre), d2 = Pos(l2) - Pos(centre);
        const double r1 = mr::Norm(d1), r2 = mr::Norm(d2);
        const mr::V e1 = mr::Unit(d1), e2 = mr::Unit(d2);
        const double cs = mr::Dot(e1, e2), sn = std::sqrt(1.0 - cs * cs);
        c.value = std::acos(cs) / deg_to_rad;
        const mr::V s1 = (1.0 / (r1 * sn)) * (cs * e1 - e2), s2 = (1.0 / (r2 * sn)) * (cs * e2 - e1);
        const mr::V s0 = -1.0 * (s1 + s2);
        const mr::V n = mr::Unit(mr::Cross(e1, e2));
        for (int k = 0; k < 3; ++k) {
            c.svec[0][k] = s0[static_cast<size_t>(k)];
            c.svec[1][k] = s1[static_cast<size_t>(k)];
            c.svec[2][k] = s2[static_cast<size_t>(k)];
            c.svec[3][k] = n[static_cast<size_t>(k)];
        }
        return AddCoordinate(c);
    }
    // The kind boundaries after bonds 1..b, angles b+1..b+a, taus, psis.
    static void SetRanges(int bonds, int angles, int taus = 0, int psis = 0)
    {
        automatic_bond_end = located_bond_count = bonds;
        located_angle_start = bonds + 1;
        automatic_angle_end = located_angle_end = bonds + angles;
        located_angle_count = angles;
        located_tau_start = bonds + angles + 1;
        automatic_tau_end = located_tau_end = bonds + angles + taus;
        located_tau_count = taus;
        located_psi_start = bonds + angles + taus + 1;
        automatic_psi_end = located_psi_end = bonds + angles + taus + psis;
        located_psi_count = psis;
        located_ub_bond_start = located_psi_end + 1;
        located_ub_bond_end = located_psi_end;
        located_ub_bond_count = 0;
    }

    TempDir dir;
    std::string listing_path_;
};
