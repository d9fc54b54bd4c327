// Eigenvalues and eigenvectors of small real symmetric matrices by the
// cyclic Jacobi method with a falling threshold.
//
// Packed symmetric storage: the upper triangle column by column, 1-based;
// element (i, j), i <= j, at position i + (j^2 - j)/2 (0-based: one less).
// Eigenvector matrices are n x n, column-major, 1-based: component k of
// eigenvector j at (j - 1) n + k.
#pragma once

// Diagonalises the packed symmetric matrix a of order *n in place; on return
// its diagonal holds the eigenvalues in descending order (equal values keep
// their order). *mode == 1: eigenvalues only, z is neither read nor written;
// otherwise z receives the eigenvectors, column j for the j-th eigenvalue.
// Before each sweep it polls for a halt (CheckCalculationHalt). Returns
// false when the user stopped the calculation there (a and z are then left
// part-way).
bool JacobiEigen(double* a, double* z, int* n, int* mode);

// The generalised problem A x = lambda B x for symmetric A and symmetric
// non-singular B, both full n x n column-major (both overwritten). w receives
// the eigenvalues in descending order, z the eigenvectors as columns of unit
// length. Returns false when the user stopped the calculation.
bool JacobiScaled(int* n, double* a, double* b, double* w, double* z);
