// The secular equation of one symmetry species: F G y = lambda y is solved
// as a symmetric-definite problem (eigen_symmetric.h), a structure without
// symmetry on its mass-weighted force matrix, and a block whose G is not
// positive definite by the general real eigen solver on E = F G; each
// eigenvalue becomes a wavenumber
// (kWavenumberFactor sqrt(lambda) cm-1), each eigenvector Cartesian displacements
// normalised to one vibrational quantum of potential energy. Every mode is
// registered under a running mode number in the per-mode result arrays
// (run/results.h), put in order, matched with the species' observed
// wavenumber and written to the listing, the modes file and the motion file.
#pragma once

#include <cstddef>

#include "base/physical_constants.h"   // kWavenumberFactor, kQuantumEnergy

// Limits of the mode results.
constexpr double kLowWavenumber = 0.1;           // cm-1
constexpr double kDisplacementThreshold = 1e-14;

// Work of the current mode (read by the intensity, energy and coordinate-
// change steps).
extern double mode_potential_energy;   // energy from the coordinate changes
extern double mode_quantum_energy;     // q: one quantum, per 100 atoms unless per cell

// A test seam: a test may watch the modes as the solver makes them (the
// program watches nothing). Each watch, when set, is called right before
// the step named beside it, with the same arguments.
struct ModeWatch {
    void (*begin_mode)() = nullptr;                             // BeginModeIntensities
    void (*displacements)(const double* x) = nullptr;           // AddDipoleAndNrvsSums
    void (*group_lines)(int m, double total_energy) = nullptr;  // ListGroupEnergyLines
};
extern ModeWatch mode_watch;

// Solves the species whose blocks SolveSpecies has just formed
// (species_coordinate_count, f_block, g_block, symmetry_block; for a whole
// structure, species_block_whole, the force matrix and coordinate_masses).
// False when the user halted the calculation, when the eigen solver failed
// ("feigen failed - error no. %d"), when memory was short or when there were
// too many modes.
bool SolveSecularEquation();

// Eigenvalues and eigenvectors of the n x n row-major matrix e (overwritten)
// by the general real eigen solver: values[j] the real parts sorted in
// decreasing order (equal values keep the solver's order), vectors row j
// (row-major n x n) the eigenvector of values[j]. A zero matrix has only zero eigenvalues and the unit vectors.
// Returns 0 or the eigen solver's error number.
int SortedEigenSolution(int n, double* e, double* values, double* vectors);

// Writes value as printf's "%11.2E" writes it (11 characters and a NUL) and
// returns the number of characters. The displacement listing formats
// millions of numbers; this takes the short way where the rounding is
// clear and asks printf otherwise.
int FormatE11_2(double value, char* out);
// Writes count values so, 11 characters each one after another, without the
// NUL: the short way for the many numbers of a listing.
void FormatE11_2Values(const double* values, std::size_t count, char* out);

// Converts an eigenvalue to its wavenumber (a negative one counts as 0).
double EigenvalueToWavenumber(double lambda);
