// Internal coordinates of a calculation: bonds, angles, torsions (tau),
// bond-plane angles (psi) and Urey-Bradley ligand-ligand distances, each
// tied to one force constant, with their values and S-vectors (derivatives
// of the coordinate by the Cartesian coordinates of its atoms), and the
// pairs of coordinates that share an interaction force constant.
//
// Atoms are generated atoms (run/generated_atoms.h): 1..N primary atoms
// (N = primary_atom_count), N+1..N+S secondary atoms, each a lattice image of
// its primary atom iprim[s-1]. The leading slots of a record hold primary
// atoms (the force matrix uses them), the later slots the atoms as bonded.
//
// Everything here belongs to the current run and is reset by the next
// location.
#pragma once

#include "base/growable_table.h"
#include "engine/urey_bradley.h"
#include "model/tables.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

// One located coordinate; totco record k (1-based) sits at index k - 1.
//   bond:   slots 1, 2 = primary atoms of atom 1 and 2; slot 3 = atom 2 as
//           bonded. svec rows 1, 2 belong to atoms 1, 2.
//   angle:  slot 1 = centre (primary); slots 2, 3 = primary atoms of the legs;
//           slots 4, 5 = the legs as bonded. svec rows 1..3 = centre, leg 1,
//           leg 2; row 4 a reference direction.
//   tau, psi: slots 1..4 = primary atoms of atoms 1..4; slots 5..8 = atoms
//           1..4 as bonded. svec rows 1..4 = atoms 1..4.
//   Urey-Bradley X-X: slot 1 = 0; slots 2, 3 primary atoms, slots 4, 5 as
//           bonded; no S-vector.
struct InternalCoordinate {
    int atom_slots[8];
    int ub_member;       // set by the Urey-Bradley search on its bonds and angles
    int fcon;            // force-constant number (1-based)
    double value;        // Angstrom, or degrees
    double mode_change;  // work of the per-mode coordinate changes
    double scale;        // 1, or the length that scales angle-type S-vectors in "md/A"
    double svec[4][3];   // per radian for angles
    double bond_factor;  // Badger factor of a bond; d-factor of an X-X distance
};

// One interaction pair; kint record k (1-based) at index k - 1.
struct InteractionPair {
    int code;     // automatic: 1-based InteractionSpec number; manual: 10000 + number
    int coord1;   // internal-coordinate numbers (1-based)
    int coord2;
};

// ---- the tables ---------------------------------------------------------------------
extern GrowableTable<InternalCoordinate> totco;
extern GrowableTable<InteractionPair> kint;
inline int& located_coordinate_count = totco.count;
inline int& interaction_pair_count = kint.count;
inline int totco_capacity() { return totco.capacity(); }
inline int kint_capacity() { return kint.capacity(); }

// ---- counts that delimit the kinds in totco (1-based record numbers) --------------------
extern int automatic_bond_end;
extern int located_bond_count;
extern int located_angle_start;
extern int automatic_angle_end;
extern int located_angle_end;
extern int located_angle_count;
extern int located_tau_start, automatic_tau_end, located_tau_end, located_tau_count;
extern int located_psi_start, automatic_psi_end, located_psi_end, located_psi_count;
extern int located_ub_bond_start, located_ub_bond_end, located_ub_bond_count;

// Secondary atoms made by the location (genat.count = primary_atom_count +
// secondary_atom_count while it runs).
extern int secondary_atom_count;
// N + S after the location.
extern int genat_count;

// ---- other results ----------------------------------------------------------------------
// Charge of primary atoms whose type does not use its own charge: minus the
// charges set, shared among these atoms (the model stays neutral); 0 when
// every atom's type uses its charge.
extern double default_atomic_charge;
// Centre of mass of the primary atoms before the shift to the origin.
extern double atom_centroid[3];
// Conversion mode: the design of the fit of the force constants to the
// Cartesian force matrix, held sparsely. Every S-vector product above 0.0001
// that falls on a packed position of the matrix adds one term: the weight
// with which force constant column (1-based) enters the element at position
// (0-based, as in cartesian_force_matrix). A position may carry several
// terms of one column. The location clears the list and reserves room for
// the products of the located coordinates; a product for which no memory
// could be had sets conversion_storage_failed.
struct ConversionTerm {
    std::size_t position;
    int column;
    double value;
};
extern std::vector<ConversionTerm> conversion_design_matrix;
extern bool conversion_storage_failed;

// Every global of the location, for a release or a set-aside (see
// base/set_aside.h).
template <class Visit>
void ForEachLocationGlobal(Visit& visit)
{
    visit.Emptied(totco);
    visit.Emptied(kint);
    visit.Emptied(ub_atoms);
    for (int* count : {&automatic_bond_end, &located_bond_count, &located_angle_start, &automatic_angle_end,
                       &located_angle_end, &located_angle_count, &located_tau_start, &automatic_tau_end,
                       &located_tau_end, &located_tau_count, &located_psi_start, &automatic_psi_end,
                       &located_psi_end, &located_psi_count, &located_ub_bond_start, &located_ub_bond_end,
                       &located_ub_bond_count, &secondary_atom_count, &genat_count})
        visit.Emptied(*count);
    visit.Emptied(conversion_design_matrix);
    visit.Emptied(conversion_storage_failed);
    visit.Copied(default_atomic_charge);
    visit.Copied(atom_centroid);
}

// Number of atoms of coordinate k (1-based): 2 for bonds, 3 for angles,
// 4 otherwise (the X-X coordinates have their own code).
int CoordinateAtomCount(int k);

// ---- entry points ---------------------------------------------------------------------
// Locates every internal coordinate of the run (bonds, angles, tau, psi,
// Urey-Bradley X-X, interaction pairs), writes the listing sections, sets the
// default charge and moves all generated atoms to the centre of mass of the
// primary atoms. False when the run must stop.
bool LocateInternalCoordinates();

// The atom-type match rule of every phase, AtomTypeMatches(atom type,
// specification type), is in model/tables.h.

// Sets out to the secondary atom at x (each coordinate within 0.0002), or to
// a new secondary atom copied from primary atom p and placed at x. On a
// failed growth out is left unchanged and false is returned.
bool FindSecondaryAtom(const double x[3], int& out, int p);

// Releases totco, kint and the conversion arrays and clears the counts (the
// driver calls it with the other per-run data before a run).
void FreeInternalCoordinates();

// Phases (each appends to totco in the order of its specifications; false
// when a table could not grow, after its message).
bool LocateBonds();              // bonds by atom type
bool LocateManualBonds();        // bonds by atom number
void ComputeBondFactors(int k);  // Badger factor of bond record k (1-based)
bool LocateAutomaticAngles();    // angles by atom type (header and rows listed)
bool LocateManualAngles();
bool LocateTauAngles();
bool LocateManualTauAngles();
bool LocatePsiAngles();
bool LocateManualPsiAngles();
