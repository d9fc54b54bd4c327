// The Urey-Bradley field: coordination polyhedra of a central atom T and
// its ligands X (UbPolyhedron), with a force constant f (and f') per
// ligand-ligand distance X-X (UbBond) and a kappa per polyhedron.
//
// The location finds, per central atom, its T-X bond and X-T-X angle
// coordinates and adds one X-X distance coordinate per angle whose ligand
// pair fits a UbBond; the conversion turns f, f' and kappa into bond,
// angle, bond-bond, bond-angle and angle-angle terms of the Cartesian force
// matrix (or of the conversion design).
#pragma once

#include "base/growable_table.h"

// Most ligands of one central atom.
constexpr int kMaxUbLigands = 8;

// One central atom of a run. Ligands are numbered 0..n-1 in the order their
// T-X bonds were found; tables are indexed [row][column] by ligand.
//   t(i, j) = xx_bond_factor[j][i] = (r_i - r_j cos alpha) / q, the change
//             of q with r_i;
//   s(i, j) = xx_angle_factor[j][i] = r_j sin alpha / q;
//   y(i, j) = bond_root_product[i][j] = sqrt(r_i r_j).
struct UreyBradleyAtom {
    int polyhedron;     // 1-based UbPolyhedron
    int coordination;   // its n
    int central_atom;   // primary number
    int xx_coordinate[kMaxUbLigands][kMaxUbLigands];      // totco number, 0 when none
    int angle_coordinate[kMaxUbLigands][kMaxUbLigands];   // totco number, 0 when none
    int bond_coordinate[kMaxUbLigands];                    // totco number of each T-X bond
    double bond_root_product[kMaxUbLigands][kMaxUbLigands];
    double xx_angle_factor[kMaxUbLigands][kMaxUbLigands];
    double xx_bond_factor[kMaxUbLigands][kMaxUbLigands];
};

extern GrowableTable<UreyBradleyAtom> ub_atoms;
inline int& ub_atom_count = ub_atoms.count;

// The location step (after the bond, angle, tau and psi coordinates): the
// UreyBradleyAtom records and the X-X coordinates with their d-factors,
// listed. False when the run must stop: a coordination number outside
// 1..8, a central atom whose T-X bonds do not number n (after the listing
// lines and the message), or a table that could not grow.
bool LocateUreyBradleyBonds();

// Adds the valence terms of the field through AddSVectorProduct (in
// conversion mode, the design terms of f, f' and kappa), listing them when
// ub_print_derived and print_results are set.
void ConvertUreyBradleyForces();

