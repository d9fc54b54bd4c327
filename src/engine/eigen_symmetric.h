// The symmetric eigen solutions of the secular equation (LAPACK through
// LAPACKE on OpenBLAS).
//
// F is symmetric and G = U M^-1 U' symmetric positive definite for positive
// masses, so F G is similar to the symmetric matrix L' F L (G = L L'): its
// eigenvalues are real and its eigenvectors y = L'^-1 z come from the
// orthonormal eigenvectors z of L' F L. A structure without symmetry needs
// no symmetry coordinates at all: its modes are the eigenvectors of the
// mass-weighted Cartesian force matrix, with the rigid motions left out.
#pragma once

// A test seam: when set, every species is solved the way the program did
// before the symmetric solutions, the reference they are tested against:
// symmetry coordinates by orthonormalisation also for a structure without
// symmetry, and the general eigen solver on E = F G. The program leaves it
// clear.
extern bool general_solver_only;

// Results of the symmetric solutions.
constexpr int kSymmetricSolved = 0;
constexpr int kNotPositiveDefinite = 1;
constexpr int kShortOfMemory = -1;
constexpr int kSolverFailed = -2;   // LAPACK found no solution

// F G y = lambda y for the n x n blocks f (symmetric) and g (symmetric
// positive definite), both full. On success values[0..n-1] holds the
// eigenvalues in decreasing order and f holds the eigenvectors, row v (n
// doubles) the y of values[v]; g is overwritten. kNotPositiveDefinite, with
// f and g as they were, when g is not positive definite; kShortOfMemory or
// kSolverFailed.
int SolveSymmetricDefinite(int n, double* f, double* g, double* values);

// The modes of a structure without symmetry. Input: the order m = 3N, the
// mass on each Cartesian coordinate, and r orthonormal rigid motions (r rows
// of m doubles) that are no modes; the force matrix comes from
// force_matrix_rows (species_blocks.h). The force matrix is taken with the
// rigid motions projected out on both sides, as the symmetry coordinates
// take it. On return values[0..m-r-1] holds the eigenvalues in decreasing
// order and vectors (room for m x m doubles) row v the orthonormal
// mass-weighted eigenvector of values[v] (the Cartesian displacement times
// the square root of the masses). kSymmetricSolved, kShortOfMemory or
// kSolverFailed.
int SolveWholeStructure(int m, const double* masses, const double* rigid, int r, double* values, double* vectors);
