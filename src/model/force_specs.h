// The twelve kinds of force-constant specification and their tables.
//
// A specification gives one force-constant value with its limits and its
// least-squares word, and the set of internal coordinates it applies to:
// by atom type (tuples of AtomType::type_number; a negative -t stands for
// every type whose number mod 100 is t), by atom number ("manual": tuples
// of 1-based generated-atom numbers), interactions between coordinates, and
// the Urey-Bradley polyhedra and ligand-ligand bonds.
//
// Common fields: force (the value), fcon (1-based number in the
// force-constant vector, rewritten by BuildForceConstantVector), lsq_fixed
// (0 = a least-squares run refines it, nonzero = held fixed), Nfound (work:
// coordinates located by the current calculation, never stored in files).
// Distances are in Angstrom, angles in degrees.
#pragma once

#include "base/growable_table.h"

#include <array>

using AtomPair = std::array<int, 2>;
using AtomTriple = std::array<int, 3>;
using AtomQuad = std::array<int, 4>;
// spare value (0), primary type 1, primary type 2, common type 1, common type 2
using InteractionEntry = std::array<int, 5>;

constexpr int kMaxManualInteractionPairs = 100;
constexpr int kMaxUbLigandTypes = 12;
// Growth request of a tuple list that is full: its tuple count + 6.
constexpr int kTupleGrowth = 6;

// Defaults of the distance factor when a record comes without its companion
// line ("BBDG", "BBGM", "UBDG").
constexpr int kDefaultDistanceExponent = 9;
constexpr double kDefaultDistanceD0 = 1.5;
constexpr int kBadgerMode = 3;   // distance_mode of a bond under Badger's rule

// A bond force constant by atom types ("BOND", "BBDG").
struct BondSpec {
    GrowableTable<AtomPair> pairs;   // pair_count = pairs.count
    double force, polarizability, d_min, d_max;
    int fcon, lsq_fixed;
    int distance_mode;       // 0 none, 3 Badger's rule f' = 1.86 / (d-d0)^3
    int distance_exponent;   // 1-12, default 9
    int hidden;              // the editors show "Show" = !hidden
    double distance_d0;      // 0.5-5, default 1.5
    int Nfound;              // work
    double distance_sum;     // work: sum, then mean of the located bond lengths
};

// A bond force constant between numbered atoms ("BNDM", "BBGM").
struct ManualBondSpec {
    GrowableTable<AtomPair> pairs;
    double force, polarizability;
    int fcon, lsq_fixed;
    int distance_mode, distance_exponent, hidden;
    double distance_d0;
    int Nfound;
    double distance_sum;
};

// An angle force constant by atom types ("ANGL"): centre, leg 1, leg 2.
struct AngleSpec {
    GrowableTable<AtomTriple> triples;   // triple_count = triples.count
    double force, d_max1, d_max2, angle_min, angle_max;
    int fcon, lsq_fixed;
    int angle_type;          // 0 "in plane", 1 "perpend.", 2 "both"
    int Nfound;
};

// An angle force constant between numbered atoms ("ANGM").
struct ManualAngleSpec {
    GrowableTable<AtomTriple> triples;
    double force;
    int fcon, lsq_fixed, angle_type;
    int Nfound;
};

// A torsion force constant by atom types ("TAUC"): the angle between the
// planes 1-2-3 and 2-3-4. d_min23 is edited but not stored in files.
struct TauSpec {
    GrowableTable<AtomQuad> quads;   // quad_count = quads.count
    double force, d_min23, d_max12, d_max23, d_max34, tau_min, tau_max;
    int fcon, lsq_fixed;
    int Nfound;
};

// A torsion force constant between numbered atoms ("TAUM").
struct ManualTauSpec {
    GrowableTable<AtomQuad> quads;
    double force;
    int fcon, lsq_fixed;
    int Nfound;
};

// A bond-plane force constant by atom types ("PSIC"): bond 1-2 out of the
// plane of the angle 3-2-4.
struct PsiSpec {
    GrowableTable<AtomQuad> quads;
    double force, d_max12, d_max23, d_max34, psi_min, psi_max;
    int fcon, lsq_fixed;
    int one_only;            // "One Only": atoms 3 and 4 are interchangeable
    int Nfound;
};

// A bond-plane force constant between numbered atoms ("PSIM").
struct ManualPsiSpec {
    GrowableTable<AtomQuad> quads;
    double force;
    int fcon, lsq_fixed, one_only;
    int Nfound;
};

// An automatic interaction between two primary coordinates by atom types
// ("INTC"). No fcon: its numbers follow the valence ones in the vector.
struct InteractionSpec {
    GrowableTable<InteractionEntry> entries;   // entry_count = entries.count
    double force, angle_min, angle_max;
    int lsq_fixed;
    int interaction_type;    // 0, 1 or 2 (the editor's "Type")
    int Nfound;
    double mode_energy;      // work: energy of the current mode
};

// An interaction between listed internal coordinates ("INTM"); the pairs
// stand in the record, at most 100.
struct ManualInteractionSpec {
    std::array<AtomPair, kMaxManualInteractionPairs> pairs;   // (Coor1, Coor2)
    int lsq_fixed, pair_count;
    double force;
    double mode_energy;      // work
};

// A Urey-Bradley polyhedron ("UBTY").
struct UbPolyhedron {
    int centre_type, coordination_number;
    std::array<int, kMaxUbLigandTypes> ligand_types;
    int ligand_type_count;
    int kappa_lsq_fixed;     // least-squares word of kappa
    // Work, written when the force constants are counted: in the k-th record
    // the 1-based number of the polyhedron that carries the k-th kappa.
    int kappa_polyhedron;
    int Nfound;
    double kappa, max_distance;   // max_distance <= 0.0001: no limit
};

// A Urey-Bradley ligand-ligand bond ("UBBO", "UBDG").
struct UbBond {
    int type1, type2;
    int f_lsq_fixed, fprime_lsq_fixed;
    int Nfound;
    double d_max, d_min, f, fprime;
    int distance_mode;       // f' = f (d0/d)^n: 0 off, 1 d0 = average, 2 d0 fixed
    int distance_exponent;   // n, 1-12, default 9
    double distance_sum;     // work: sum, then mean of the X-X distances
    double distance_d0;      // 0.5-5, default 1.5
};

// ---- the twelve tables -----------------------------------------------------
extern GrowableTable<BondSpec> bond_specs;
extern GrowableTable<ManualBondSpec> manual_bond_specs;
extern GrowableTable<AngleSpec> angle_specs;
extern GrowableTable<ManualAngleSpec> manual_angle_specs;
extern GrowableTable<TauSpec> tau_specs;
extern GrowableTable<ManualTauSpec> manual_tau_specs;
extern GrowableTable<PsiSpec> psi_specs;
extern GrowableTable<ManualPsiSpec> manual_psi_specs;
extern GrowableTable<UbPolyhedron> ub_polyhedra;
extern GrowableTable<UbBond> ub_bonds;
extern GrowableTable<InteractionSpec> interaction_specs;
extern GrowableTable<ManualInteractionSpec> manual_interaction_specs;

inline int& bond_spec_count = bond_specs.count;
inline int& manual_bond_spec_count = manual_bond_specs.count;
inline int& angle_spec_count = angle_specs.count;
inline int& manual_angle_spec_count = manual_angle_specs.count;
inline int& tau_spec_count = tau_specs.count;
inline int& manual_tau_spec_count = manual_tau_specs.count;
inline int& psi_spec_count = psi_specs.count;
inline int& manual_psi_spec_count = manual_psi_specs.count;
inline int& ub_polyhedron_count = ub_polyhedra.count;
inline int& ub_bond_count = ub_bonds.count;
inline int& interaction_spec_count = interaction_specs.count;
inline int& manual_interaction_spec_count = manual_interaction_specs.count;

// The valence specifications (bond, angle, tau and psi, by atom type and by
// atom number) that give a model its primary forces.
inline int ValenceSpecCount()
{
    return bond_spec_count + manual_bond_spec_count + angle_spec_count + manual_angle_spec_count + tau_spec_count +
           manual_tau_spec_count + psi_spec_count + manual_psi_spec_count;
}

// Frees the twelve tables with their tuple lists (counts and capacities 0)
// and the force-constant vector with its descriptors.
void FreeForceConstantSpecs();

// A copy of all twelve tables, taken when an editor opens and put back when
// the user cancels it.
struct ForceSpecSnapshot {
    GrowableTable<BondSpec> bond_specs;
    GrowableTable<ManualBondSpec> manual_bond_specs;
    GrowableTable<AngleSpec> angle_specs;
    GrowableTable<ManualAngleSpec> manual_angle_specs;
    GrowableTable<TauSpec> tau_specs;
    GrowableTable<ManualTauSpec> manual_tau_specs;
    GrowableTable<PsiSpec> psi_specs;
    GrowableTable<ManualPsiSpec> manual_psi_specs;
    GrowableTable<UbPolyhedron> ub_polyhedra;
    GrowableTable<UbBond> ub_bonds;
    GrowableTable<InteractionSpec> interaction_specs;
    GrowableTable<ManualInteractionSpec> manual_interaction_specs;
    int ub_fprime_model = 0;
    int angle_force_units = 0;

    static ForceSpecSnapshot Take();
    void Restore() const;
};
