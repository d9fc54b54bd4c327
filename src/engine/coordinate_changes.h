// Changes of the internal coordinates in one mode: the structure is
// displaced by the mode's normalised displacements and every located
// coordinate is measured again with the full geometry (bond lengths,
// angles, torsions, bond-plane angles, Urey-Bradley X-X distances). The
// changes give each force constant its energy terms (ForceConstantEntry
// mode sums, the interactions' mode energies), the mode total T (summed in
// mode_potential_energy) and, when calc_type is not 0, the derivatives of
// the mode energy by each force constant (fcon_mode_derivatives).
#pragma once

// The common rule of an energy term e of force constant k (1-based): its
// value x e goes to k's mode_energy and to the mode total, and e to k's
// derivative when calc_type is not 0.
void AddEnergyTerm(int k, double e);

// Angle changes enter the energy in radians, times the coordinate's scale
// in "md/A" units: the term of a change of `change` degrees of coordinate c
// (1-based).
double AngleEnergyTerm(double change, int c);

// The bond step of a mode: clears the derivatives (calc_type not 0), then,
// when bonds are there to take part (cartesian_force_mode at most 1 with
// bond specifications, or manual bonds), the bond changes and the
// polarisability tensor; otherwise the tensor, S and rho stay 0.
void RunBondStep();

// Changes, energies and per-mode sums of every bond coordinate.
void ComputeBondChanges();

// Angles, torsions, bond-plane angles, Urey-Bradley terms and interactions
// (cartesian_force_mode 0 only).
void ComputeCoordinateChanges();

// Between these two the part of ComputeCoordinateChanges that no mode
// changes is made once, at the Begin, for all the modes of a species: the
// located coordinates, the atoms and the numbering of the force constants
// must not change in between. Outside them each call makes it anew.
void BeginModeCoordinateChanges();
void EndModeCoordinateChanges();

// out = (w x s) x w with w the fourth S-vector row (the reference
// direction) of coordinate c (1-based): the part of s normal to w times
// |w|^2.
void CrossProduct(const double s[3], double out[3], int c);

// The per-coordinate lines of the listing of mode m.
void ListCoordinateChanges(int m);
