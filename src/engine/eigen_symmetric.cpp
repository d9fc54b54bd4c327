#include "engine/eigen_symmetric.h"

#include "engine/species_blocks.h"

#include <cblas.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

bool general_solver_only = false;

namespace {

std::size_t At(int i, int j, int stride)
{
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(j);
}

// Rows r0 .. r0+count-1 of the n-column matrix a (rows of n doubles) in
// reverse order, moved to rows 0 .. count-1; values alike.
void ReverseInto(double* a, int n, int r0, int count, const double* w, double* values)
{
    for (int i = r0, j = r0 + count - 1; i < j; ++i, --j) {
        double* x = a + At(i, 0, n);
        std::swap_ranges(x, x + n, a + At(j, 0, n));
    }
    if (r0 > 0) std::memmove(a, a + At(r0, 0, n), sizeof(double) * static_cast<std::size_t>(count) * static_cast<std::size_t>(n));
    for (int v = 0; v < count; ++v) values[v] = w[r0 + count - 1 - v];
}

// What the result of a LAPACKE driver means here.
int Outcome(lapack_int info)
{
    if (info == 0) return kSymmetricSolved;
    if (info == LAPACK_WORK_MEMORY_ERROR || info == LAPACK_TRANSPOSE_MEMORY_ERROR) return kShortOfMemory;
    return kSolverFailed;
}

// dsyevd's work storage, kept between calls: a large problem does not touch
// fresh memory pages every time.
WorkBuffer eigen_work;
std::vector<lapack_int> eigen_iwork;

// Eigenvalues (ascending) and orthonormal eigenvectors (over a, column-major)
// of the symmetric matrix a of order n, from its uplo triangle.
int SymmetricEigen(char uplo, int n, double* a, int lda, double* w)
{
    double size = 0.0;
    lapack_int isize = 0;
    lapack_int info = LAPACKE_dsyevd_work(LAPACK_COL_MAJOR, 'V', uplo, n, a, lda, w, &size, -1, &isize, -1);
    if (info != 0) return Outcome(info);
    try {
        const std::size_t lwork = static_cast<std::size_t>(size) + 1;
        double* work = eigen_work.Get(lwork);
        if (eigen_iwork.size() < static_cast<std::size_t>(isize)) eigen_iwork.resize(static_cast<std::size_t>(isize));
        info = LAPACKE_dsyevd_work(LAPACK_COL_MAJOR, 'V', uplo, n, a, lda, w, work, static_cast<lapack_int>(lwork),
                                   eigen_iwork.data(), isize);
    } catch (const std::bad_alloc&) {
        return kShortOfMemory;
    }
    return Outcome(info);
}

}  // namespace

int SolveSymmetricDefinite(int n, double* f, double* g, double* values)
{
    if (n < 1) return kSymmetricSolved;
    // Both blocks are full and symmetric, so the row-major storage read as
    // column-major is the same matrix; the lower triangle is used.
    std::vector<double> diagonal(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) diagonal[static_cast<std::size_t>(i)] = g[At(i, i, n)];
    const lapack_int factored = LAPACKE_dpotrf(LAPACK_COL_MAJOR, 'L', n, g, n);
    if (factored < 0) return kSolverFailed;
    if (factored > 0) {
        // The upper triangle was not touched: with the diagonal it gives G
        // back.
        for (int j = 0; j < n; ++j) {
            g[At(j, j, n)] = diagonal[static_cast<std::size_t>(j)];
            for (int i = j + 1; i < n; ++i) g[At(j, i, n)] = g[At(i, j, n)];
        }
        return kNotPositiveDefinite;
    }
    // f becomes L' F L, then its eigenvectors z (column j, ascending
    // eigenvalues), then y = L'^-1 z.
    std::vector<double> w(static_cast<std::size_t>(n));
    LAPACKE_dsygst(LAPACK_COL_MAJOR, 2, 'L', n, f, n, g, n);
    const int solved = SymmetricEigen('L', n, f, n, w.data());
    if (solved != kSymmetricSolved) return solved;
    cblas_dtrsm(CblasColMajor, CblasLeft, CblasLower, CblasTrans, CblasNonUnit, n, n, 1.0, g, n, f, n);
    // Column j of the column-major result is row j of the row-major one.
    ReverseInto(f, n, 0, n, w.data(), values);
    return kSymmetricSolved;
}

int SolveWholeStructure(int m, const double* masses, const double* rigid, int r, double* values, double* vectors)
{
    const int n = m - r;
    if (n < 1) return kSymmetricSolved;
    const SparseForceRows& fc = force_matrix_rows;
    std::vector<double> root(static_cast<std::size_t>(m));
    for (int p = 0; p < m; ++p) root[static_cast<std::size_t>(p)] = std::sqrt(masses[p]);

    // The upper triangle of the mass-weighted force matrix, column-major:
    // column u holds rows v <= u, which are the lower row u of the force
    // matrix.
    double* a = vectors;
    for (int u = 0; u < m; ++u) {
        double* column = a + At(u, 0, m);
        std::fill(column, column + u + 1, 0.0);
        if (u >= fc.order) continue;
        const double ru = root[static_cast<std::size_t>(u)];
        for (std::size_t e = fc.lower_start[static_cast<std::size_t>(u)]; e < fc.lower_start[static_cast<std::size_t>(u) + 1]; ++e) {
            const int v = fc.lower_column[e];
            column[v] = fc.lower_value[e] / (ru * root[static_cast<std::size_t>(v)]);
        }
    }

    if (r > 0) {
        // P Fc P with P = I - R' R: Fc - (R' S' + S R), S = Fc R' - R' (R Fc R') / 2,
        // both sides mass-weighted.
        const std::size_t mr = static_cast<std::size_t>(m) * static_cast<std::size_t>(r);
        std::vector<double> t(mr, 0.0);   // Fc R', column k at k m
        for (int k = 0; k < r; ++k) {
            const double* row = rigid + At(k, 0, m);
            double* tk = t.data() + At(k, 0, m);
            for (int p = 0; p < m && p < fc.order; ++p) {
                double s = 0.0;
                for (std::size_t e = fc.full_start[static_cast<std::size_t>(p)]; e < fc.full_start[static_cast<std::size_t>(p) + 1]; ++e)
                    s += fc.full_value[e] * row[fc.full_column[e]];
                tk[p] = s;
            }
        }
        std::vector<double> c(static_cast<std::size_t>(r) * static_cast<std::size_t>(r));
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < r; ++j) c[At(i, j, r)] = cblas_ddot(m, rigid + At(i, 0, m), 1, t.data() + At(j, 0, m), 1);
        std::vector<double> x(mr), y(mr);
        for (int k = 0; k < r; ++k)
            for (int p = 0; p < m; ++p) {
                double s = t[At(k, p, m)];
                for (int j = 0; j < r; ++j) s -= 0.5 * rigid[At(j, p, m)] * 0.5 * (c[At(j, k, r)] + c[At(k, j, r)]);
                x[At(k, p, m)] = rigid[At(k, p, m)] / root[static_cast<std::size_t>(p)];
                y[At(k, p, m)] = s / root[static_cast<std::size_t>(p)];
            }
        cblas_dsyr2k(CblasColMajor, CblasUpper, CblasNoTrans, m, r, -1.0, x.data(), m, y.data(), m, 1.0, a, m);

        // The rigid motions, mass-weighted, are eigenvectors of eigenvalue 0
        // now; shifted far below every mode they come out first and are
        // left out.
        std::vector<double> q(mr);
        int kept = 0;
        for (int k = 0; k < r; ++k) {
            double* qk = q.data() + At(kept, 0, m);
            for (int p = 0; p < m; ++p) qk[p] = rigid[At(k, p, m)] * root[static_cast<std::size_t>(p)];
            for (int j = 0; j < kept; ++j) {
                const double* qj = q.data() + At(j, 0, m);
                cblas_daxpy(m, -cblas_ddot(m, qj, 1, qk, 1), qj, 1, qk, 1);
            }
            const double norm = cblas_dnrm2(m, qk, 1);
            if (norm > 0.0) {
                cblas_dscal(m, 1.0 / norm, qk, 1);
                ++kept;
            }
        }
        const double size = LAPACKE_dlansy(LAPACK_COL_MAJOR, 'I', 'U', m, a, m);
        const double shift = size > 0.0 ? -2.0 * size : -1.0;
        cblas_dsyrk(CblasColMajor, CblasUpper, CblasNoTrans, m, kept, shift, q.data(), m, 1.0, a, m);
    }

    std::vector<double> w(static_cast<std::size_t>(m));
    const int solved = SymmetricEigen('U', m, a, m, w.data());
    if (solved != kSymmetricSolved) return solved;
    ReverseInto(a, m, r, n, w.data(), values);
    return kSymmetricSolved;
}
