// Cyclic Jacobi eigen solver for packed symmetric matrices (see eigen_jacobi.h).
#include "engine/eigen_jacobi.h"

#include "run/calc_progress.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const double kSqrt2 = std::sqrt(2.0);

// 0-based position of element (i, j), 1-based, in packed upper storage.
inline int Packed(int i, int j)
{
    // Either index order reaches the same stored element, so the rotation loop may pass k on both
    // sides of l and m.
    if (i > j)
        std::swap(i, j);
    // Element (2, 3) lands at 2 + (9 - 3)/2 - 1 = 4.
    return i + (j * j - j) / 2 - 1;
}

// 0-based position of element (k, j), 1-based, of an n x n column-major matrix.
inline int Full(int k, int j, int n)
{
    return (j - 1) * n + k - 1;
}

}  // namespace

// Sweeps over all pairs l < m, rotating each element that reaches the current threshold, and
// lowers the threshold once a sweep rotates nothing. The sort runs only after that, so a halted
// call leaves the diagonal unsorted.
bool JacobiEigen(double* a, double* z, int* n_in, int* mode)
{
    const int n = *n_in;
    const bool vectors = *mode != 1;
    if (n < 1)
        return true;
    if (vectors) {
        std::fill(z, z + static_cast<size_t>(n) * n, 0.0);
        for (int j = 1; j <= n; ++j)
            z[Full(j, j, n)] = 1.0;
    }

    double s = 0.0;
    for (int j = 2; j <= n; ++j)
        for (int i = 1; i < j; ++i)
            s += a[Packed(i, j)] * a[Packed(i, j)];

    // A diagonal matrix, n = 1 included, goes straight to the sort, as does one whose sum is NaN.
    // Past this test n is at least 2, so dividing the threshold by n really lowers it.
    if (s > 0.0) {
        // s counts each symmetric pair once; the factor sqrt(2) makes this the norm of all
        // off-diagonal elements.
        const double norm = kSqrt2 * std::sqrt(s);
        // For n = 3 this is norm / 3e6, and the loop works through 14 thresholds, from norm / 3 to
        // norm / 3^14.
        const double final_threshold = norm * 1e-6 / n;
        double threshold = norm;
        do {
            threshold /= n;
            for (;;) {
                if (CheckCalculationHalt())
                    return false;
                bool rotated = false;
                for (int l = 1; l < n; ++l) {
                    for (int m = l + 1; m <= n; ++m) {
                        const double alm = a[Packed(l, m)];
                        // Written so that a NaN is never rotated (it would be
                        // again on every sweep).
                        if (!(std::fabs(alm) >= threshold))
                            continue;
                        rotated = true;
                        const double all = a[Packed(l, l)];
                        const double amm = a[Packed(m, m)];
                        const double x = 0.5 * (all - amm);
                        // y is the sine of twice the rotation angle, signed so that the angle
                        // stays within 45 degrees. With all = amm = 2 and alm = 1: x = 0, y = -1,
                        // sn = -0.707, cs = 0.707, and the diagonal becomes 3 and 1 with a zero
                        // between them.
                        double y = -alm / std::sqrt(alm * alm + x * x);
                        if (x < 0.0)
                            y = -y;
                        const double sn = y / std::sqrt(2.0 * (1.0 + std::sqrt(1.0 - y * y)));
                        const double sn2 = sn * sn;
                        const double cs = std::sqrt(1.0 - sn2);
                        const double cs2 = cs * cs;
                        for (int k = 1; k <= n; ++k) {
                            if (k == l || k == m)
                                continue;
                            double& akl = a[Packed(k, l)];
                            double& akm = a[Packed(k, m)];
                            // The old value is kept because the update of akm still needs it after
                            // akl has been overwritten.
                            const double old_kl = akl;
                            akl = old_kl * cs - akm * sn;
                            akm = old_kl * sn + akm * cs;
                        }
                        if (vectors) {
                            for (int k = 1; k <= n; ++k) {
                                double& zkl = z[Full(k, l, n)];
                                double& zkm = z[Full(k, m, n)];
                                const double old_kl = zkl;
                                zkl = old_kl * cs - zkm * sn;
                                zkm = old_kl * sn + zkm * cs;
                            }
                        }
                        const double sc = sn * cs;
                        const double t = 2.0 * alm * sc;
                        // These three updates use the saved all, amm and alm, not the array, so
                        // their order does not matter.
                        a[Packed(l, m)] = (all - amm) * sc + alm * (cs2 - sn2);
                        a[Packed(l, l)] = all * cs2 + amm * sn2 - t;
                        a[Packed(m, m)] = all * sn2 + amm * cs2 + t;
                    }
                }
                if (!rotated)
                    break;
            }
        } while (threshold > final_threshold);
    }

    // Descending order; only a strictly larger later value moves forward.
    for (int i = 1; i <= n; ++i) {
        for (int j = i; j <= n; ++j) {
            double& ai = a[Packed(i, i)];
            double& aj = a[Packed(j, j)];
            if (!(aj > ai))
                continue;
            std::swap(ai, aj);
            // The whole column moves with its eigenvalue to keep the pairs matched.
            if (vectors)
                std::swap_ranges(z + Full(1, i, n), z + Full(1, i, n) + n, z + Full(1, j, n));
        }
    }
    return true;
}

bool JacobiScaled(int* n_in, double* a, double* b, double* w, double* z)
{
    const int n = *n_in;
    if (n < 1)
        return true;
    // Any value other than 1 asks JacobiEigen for eigenvectors.
    int with_vectors = 0;

    // B = Z L Z'.
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= j; ++i)
            b[Packed(i, j)] = b[Full(i, j, n)];
    if (!JacobiEigen(b, z, n_in, &with_vectors))
        return false;

    // W = Z |L|^-1/2, full in b.
    for (int j = 1; j <= n; ++j)
        w[j - 1] = b[Packed(j, j)];
    for (int j = 1; j <= n; ++j) {
        // Needs a non-zero eigenvalue, hence the demand that B be non-singular.
        const double f = 1.0 / std::sqrt(std::fabs(w[j - 1]));
        for (int k = 1; k <= n; ++k)
            b[Full(k, j, n)] = z[Full(k, j, n)] * f;
    }

    // T = W' A in z, then P = T W packed into a.
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) {
            double sum = 0.0;
            for (int k = 1; k <= n; ++k)
                sum += b[Full(k, i, n)] * a[Full(k, j, n)];
            z[Full(i, j, n)] = sum;
        }
    }
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= j; ++i) {
            double sum = 0.0;
            for (int k = 1; k <= n; ++k)
                sum += z[Full(i, k, n)] * b[Full(k, j, n)];
            a[Packed(i, j)] = sum;
        }
    }

    // P = V L' V'.
    if (!JacobiEigen(a, z, n_in, &with_vectors))
        return false;
    for (int j = 1; j <= n; ++j)
        w[j - 1] = a[Packed(j, j)];

    // X = W V, then columns of unit length into z.
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i) {
            double sum = 0.0;
            for (int k = 1; k <= n; ++k)
                sum += b[Full(i, k, n)] * z[Full(k, j, n)];
            a[Full(i, j, n)] = sum;
        }
    }
    for (int j = 1; j <= n; ++j) {
        double len = 0.0;
        for (int i = 1; i <= n; ++i)
            len += a[Full(i, j, n)] * a[Full(i, j, n)];
        len = std::sqrt(len);
        for (int i = 1; i <= n; ++i)
            z[Full(i, j, n)] = len > 0.0 ? a[Full(i, j, n)] / len : a[Full(i, j, n)];
    }
    return true;
}
