// Eigenvalues and eigenvectors of a general real matrix.
//
// The path is the classic one for a dense non-symmetric matrix: balancing
// (exact permutations and powers of two), reduction to upper Hessenberg form
// by stabilised elementary or by orthogonal transformations, the shifted
// double-step QR iteration with the transformations accumulated, the
// back-substitution for the eigenvectors of the quasi-triangular result and
// the back-transformation of the balancing.
//
// Matrices are arrays of n row pointers, indexed from 0: a[i][j] is row i,
// column j. Eigenvector j is column j of z. For a complex pair j, j+1 (the
// imaginary part of eigenvalue j positive) column j holds the real part and
// column j+1 the imaginary part of the eigenvector of eigenvalue j.
#pragma once

// Result codes of feigen.
enum FeigenResult {
    kFeigenOk = 0,
    kFeigenBadArguments = 1,   // n <= 0, a null array or row, or no memory for the orthogonal work vector
    kFeigenNoMemory = 2,       // no memory for the work storage
    // Otherwise 100 x stage + the stage's own code; stages: 1 balancing,
    // 2 Hessenberg reduction, 3 accumulation, 4 QR iteration and
    // eigenvectors (400 + en: eigenvalue en did not converge), 5 back-
    // transformation of the balancing, 6 normalisation.
};

// All eigenvalues (wr + i wi) and, when vec is non-zero, the eigenvectors in
// z of the n x n matrix a, which is overwritten. ortho non-zero chooses the
// orthogonal reduction, zero the elementary one; ev_norm non-zero scales
// every eigenvector so that its largest component is 1. cnt[i] receives the
// QR iterations spent on eigenvalue i (0 when balancing isolated it; for a
// complex pair found at rows en-1, en: +its at en-1 and -its at en).
// Returns 0 on success or an error number (see FeigenResult).
int feigen(int vec, int ortho, int ev_norm, int n, double** a, double** z,
           double* wr, double* wi, int* cnt);

// The steps of feigen, on 0-based indices; each returns 0 unless stated.

// Balances a by exact similarity: isolates eigenvalues by permutations
// (scale[i] = index exchanged with, for rows outside low..high) and scales
// rows and columns low..high by powers of radix (scale[i] = the factor).
int BalanceMatrix(int n, double** a, double* scale, int* low, int* high, int radix);

// Upper Hessenberg form by stabilised elementary similarity transformations;
// the multipliers stay below the subdiagonal, the row interchanges in perm.
int ReduceHessenbergElementary(int n, int low, int high, double** a, int* perm);
// z = the transformation of ReduceHessenbergElementary.
int AccumulateElementary(int n, int low, int high, double** a, const int* perm, double** z);

// Upper Hessenberg form by Householder reflections; the reflection vectors
// stay below the subdiagonal and in ort.
int ReduceHessenbergOrthogonal(int n, int low, int high, double** a, double* ort);
// z = the transformation of ReduceHessenbergOrthogonal (ort is used up).
int AccumulateOrthogonal(int n, int low, int high, double** a, double* ort, double** z);

// Shifted double-step QR on the Hessenberg matrix a. With vec set the
// transformations are applied to the whole of a and accumulated into z, and
// HessenbergEigenvectors follows. Returns 0, the row en of an eigenvalue that
// did not converge within 50 iterations (after the message box "More than 50
// iterations in feigen"), or 99 when the eigenvectors failed (no memory for
// the work storage).
int HessenbergQr(int vec, int n, int low, int high, double** a, double* wr, double* wi,
                 double** z, int* cnt);

// Eigenvectors of the quasi-triangular a left by HessenbergQr, multiplied into
// the accumulated transformation z. A matrix whose upper triangle is all
// zero (a zero block) has the transformation's columns as its eigenvectors.
// Returns 1 only when there is no memory for the work storage.
int HessenbergEigenvectors(int n, int low, int high, double** a, const double* wr,
                           const double* wi, double** z);

// Undoes the balancing on the rows of z.
int BalanceBack(int n, int low, int high, const double* scale, double** z);

// Scales each eigenvector so that its component of largest modulus is 1
// (1 + 0i for a complex vector). Returns 1 when n < 1.
int NormalizeEigenvectors(int n, double** z, const double* wi);

// (cr + i ci) = (ar + i ai) / (br + i bi) by Smith's method. Returns 1,
// writing nothing, when the divisor is 0.
int ComplexDivide(double ar, double ai, double br, double bi, double* cr, double* ci);

// sqrt(a^2 + b^2) without needless overflow or underflow.
double Hypot(double a, double b);

void SwapDoubles(double* a, double* b);
