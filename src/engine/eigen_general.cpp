// Eigen solver for general real matrices (see eigen_general.h).
#include "engine/eigen_general.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "app/report.h"

namespace {

// Machine precision of double (2^-52).
const double kMachEps = 2.220446049250313e-16;
// Columns whose squared length is at most this are not reflected (2^-45).
const double kOrthesTolerance = 2.842170943040401e-14;
const int kMaxIterations = 50;

}  // namespace

double Hypot(double a, double b)
{
    double p = std::fabs(a);
    double q = std::fabs(b);
    if (p == 0.0 && q == 0.0)
        return 0.0;
    if (q > p)
        std::swap(p, q);
    if (q == 0.0)
        return p;
    const double t = q / p;
    return p * std::sqrt(1.0 + t * t);
}

void SwapDoubles(double* a, double* b)
{
    const double t = *a;
    *a = *b;
    *b = t;
}

int ComplexDivide(double ar, double ai, double br, double bi, double* cr, double* ci)
{
    if (br == 0.0 && bi == 0.0)
        return 1;
    if (std::fabs(br) >= std::fabs(bi)) {
        const double r = bi / br;
        const double d = br + r * bi;
        *cr = (ar + r * ai) / d;
        *ci = (ai - r * ar) / d;
    } else {
        const double r = br / bi;
        const double d = bi + r * br;
        *cr = (ar * r + ai) / d;
        *ci = (ai * r - ar) / d;
    }
    return 0;
}

int BalanceMatrix(int n, double** a, double* scale, int* low, int* high, int radix)
{
    const double rdx = radix;
    const double b2 = rdx * rdx;
    int k = 0;
    int l = n - 1;

    // Exchanges row and column j with row and column m (a similarity).
    auto exchange = [&](int j, int m) {
        scale[m] = j;
        if (j == m)
            return;
        for (int i = 0; i <= l; ++i)
            std::swap(a[i][j], a[i][m]);
        for (int i = k; i < n; ++i)
            std::swap(a[j][i], a[m][i]);
    };

    // Rows whose off-diagonal part within columns 0..l is zero isolate an
    // eigenvalue: push them to the bottom.
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int j = l; j >= 0; --j) {
            bool isolated = true;
            const double* row = a[j];
            for (int i = 0; i <= l; ++i) {
                if (i != j && row[i] != 0.0) {
                    isolated = false;
                    break;
                }
            }
            if (!isolated)
                continue;
            exchange(j, l);
            exchanged = true;
            if (l == 0) {
                *low = k;
                *high = l;
                return 0;
            }
            --l;
        }
    }

    // Columns whose off-diagonal part within rows k..l is zero: push them left.
    exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int j = k; j <= l; ++j) {
            bool isolated = true;
            for (int i = k; i <= l; ++i) {
                if (i != j && a[i][j] != 0.0) {
                    isolated = false;
                    break;
                }
            }
            if (!isolated)
                continue;
            exchange(j, k);
            exchanged = true;
            ++k;
        }
    }

    for (int i = k; i <= l; ++i)
        scale[i] = 1.0;

    // Scale rows and columns k..l by powers of the radix until the norms of
    // each row and its column are as close as the radix allows.
    bool noconv = true;
    while (noconv) {
        noconv = false;
        for (int i = k; i <= l; ++i) {
            double c = 0.0;
            double r = 0.0;
            for (int j = k; j <= l; ++j) {
                if (j == i)
                    continue;
                c += std::fabs(a[j][i]);
                r += std::fabs(a[i][j]);
            }
            // A row or column whose only off-diagonal elements lie outside
            // k..l (or underflowed) cannot be balanced.
            if (c == 0.0 || r == 0.0)
                continue;
            double g = r / rdx;
            double f = 1.0;
            const double s = c + r;
            while (c < g) {
                f *= rdx;
                c *= b2;
            }
            g = r * rdx;
            while (c >= g) {
                f /= rdx;
                c /= b2;
            }
            if ((c + r) / f >= 0.95 * s)
                continue;
            g = 1.0 / f;
            scale[i] *= f;
            noconv = true;
            double* row = a[i];
            for (int j = k; j < n; ++j)
                row[j] *= g;
            for (int j = 0; j <= l; ++j)
                a[j][i] *= f;
        }
    }
    *low = k;
    *high = l;
    return 0;
}

int ReduceHessenbergElementary(int n, int low, int high, double** a, int* perm)
{
    for (int m = low + 1; m <= high - 1; ++m) {
        const int mm1 = m - 1;
        double x = 0.0;
        int i = m;
        for (int j = m; j <= high; ++j) {
            if (std::fabs(a[j][mm1]) > std::fabs(x)) {
                x = a[j][mm1];
                i = j;
            }
        }
        perm[m] = i;
        if (i != m) {
            for (int j = mm1; j < n; ++j)
                std::swap(a[i][j], a[m][j]);
            for (int j = 0; j <= high; ++j)
                std::swap(a[j][i], a[j][m]);
        }
        if (x == 0.0)
            continue;
        for (int ii = m + 1; ii <= high; ++ii) {
            double y = a[ii][mm1];
            if (y == 0.0)
                continue;
            y /= x;
            a[ii][mm1] = y;
            for (int j = m; j < n; ++j)
                a[ii][j] -= y * a[m][j];
            for (int j = 0; j <= high; ++j)
                a[j][m] += y * a[j][ii];
        }
    }
    return 0;
}

int AccumulateElementary(int n, int low, int high, double** a, const int* perm, double** z)
{
    for (int i = 0; i < n; ++i) {
        std::fill(z[i], z[i] + n, 0.0);
        z[i][i] = 1.0;
    }
    for (int mp = high - 1; mp >= low + 1; --mp) {
        for (int i = mp + 1; i <= high; ++i)
            z[i][mp] = a[i][mp - 1];
        const int i = perm[mp];
        if (i == mp)
            continue;
        for (int j = mp; j <= high; ++j) {
            z[mp][j] = z[i][j];
            z[i][j] = 0.0;
        }
        z[i][mp] = 1.0;
    }
    return 0;
}

int ReduceHessenbergOrthogonal(int n, int low, int high, double** a, double* ort)
{
    for (int m = low + 1; m <= high - 1; ++m) {
        double h = 0.0;
        ort[m] = 0.0;
        for (int i = high; i >= m; --i) {
            ort[i] = a[i][m - 1];
            h += ort[i] * ort[i];
        }
        if (h <= kOrthesTolerance) {
            a[m][m - 1] = 0.0;
            continue;
        }
        const double f = ort[m];
        const double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
        h -= f * g;
        ort[m] = f - g;
        // (I - u u'/h) A
        for (int j = m; j < n; ++j) {
            double s = 0.0;
            for (int i = high; i >= m; --i)
                s += ort[i] * a[i][j];
            s /= h;
            for (int i = m; i <= high; ++i)
                a[i][j] -= s * ort[i];
        }
        // (I - u u'/h) A (I - u u'/h)
        for (int i = 0; i <= high; ++i) {
            double s = 0.0;
            for (int j = high; j >= m; --j)
                s += ort[j] * a[i][j];
            s /= h;
            for (int j = m; j <= high; ++j)
                a[i][j] -= s * ort[j];
        }
        a[m][m - 1] = g;
    }
    return 0;
}

int AccumulateOrthogonal(int n, int low, int high, double** a, double* ort, double** z)
{
    for (int i = 0; i < n; ++i) {
        std::fill(z[i], z[i] + n, 0.0);
        z[i][i] = 1.0;
    }
    // The reflection vector of column mp-1 is ort[mp] followed by the
    // elements below the subdiagonal; ort is reused to hold it.
    double* u = ort;
    for (int mp = high - 1; mp >= low + 1; --mp) {
        if (a[mp][mp - 1] == 0.0)
            continue;
        for (int i = mp + 1; i <= high; ++i)
            u[i] = a[i][mp - 1];
        // The divisor is -h of the reduction.
        const double divisor = u[mp] * a[mp][mp - 1];
        for (int j = mp; j <= high; ++j) {
            double g = 0.0;
            for (int i = mp; i <= high; ++i)
                g += u[i] * z[i][j];
            g /= divisor;
            for (int i = mp; i <= high; ++i)
                z[i][j] += g * u[i];
        }
    }
    return 0;
}

int HessenbergQr(int vec, int n, int low, int high, double** h, double* wr, double* wi,
                 double** z, int* cnt)
{
    // Eigenvalues isolated by balancing.
    for (int i = 0; i < n; ++i) {
        if (i >= low && i <= high)
            continue;
        wr[i] = h[i][i];
        wi[i] = 0.0;
        cnt[i] = 0;
    }

    int en = high;
    double t = 0.0;
    double p = 0.0, q = 0.0, r = 0.0, s = 0.0, w = 0.0, x = 0.0, y = 0.0, zz = 0.0;

    while (en >= low) {
        int its = 0;
        int na = en - 1;
        int enm2 = na - 1;
        for (;;) {
            // Look for a single small subdiagonal element.
            int l = en;
            for (; l > low; --l) {
                if (std::fabs(h[l][l - 1]) <=
                    kMachEps * (std::fabs(h[l - 1][l - 1]) + std::fabs(h[l][l])))
                    break;
            }
            x = h[en][en];
            if (l == en) {
                // One root found.
                h[en][en] = x + t;
                wr[en] = h[en][en];
                wi[en] = 0.0;
                cnt[en] = its;
                en = na;
                break;
            }
            y = h[na][na];
            w = h[en][na] * h[na][en];
            if (l == na) {
                // Two roots found.
                p = (y - x) / 2.0;
                q = p * p + w;
                zz = std::sqrt(std::fabs(q));
                h[en][en] = x + t;
                x = h[en][en];
                h[na][na] = y + t;
                cnt[na] = its;
                if (q >= 0.0) {
                    // Real pair.
                    cnt[en] = its;
                    zz = p + std::copysign(zz, p);
                    wr[na] = x + zz;
                    wr[en] = wr[na];
                    if (zz != 0.0)
                        wr[en] = x - w / zz;
                    wi[na] = 0.0;
                    wi[en] = 0.0;
                    if (vec) {
                        x = h[en][na];
                        s = std::fabs(x) + std::fabs(zz);
                        p = x / s;
                        q = zz / s;
                        r = std::sqrt(p * p + q * q);
                        p /= r;
                        q /= r;
                        for (int j = na; j < n; ++j) {
                            zz = h[na][j];
                            h[na][j] = q * zz + p * h[en][j];
                            h[en][j] = q * h[en][j] - p * zz;
                        }
                        for (int i = 0; i <= en; ++i) {
                            zz = h[i][na];
                            h[i][na] = q * zz + p * h[i][en];
                            h[i][en] = q * h[i][en] - p * zz;
                        }
                        for (int i = low; i <= high; ++i) {
                            zz = z[i][na];
                            z[i][na] = q * zz + p * z[i][en];
                            z[i][en] = q * z[i][en] - p * zz;
                        }
                    }
                } else {
                    // Complex pair.
                    cnt[en] = -its;
                    wr[na] = x + p;
                    wr[en] = x + p;
                    wi[na] = zz;
                    wi[en] = -zz;
                }
                en = enm2;
                break;
            }
            if (its == kMaxIterations) {
                cnt[en] = kMaxIterations + 1;
                ShowMessage("More than 50 iterations in feigen", "Error");
                return en;
            }
            if (its > 0 && its % 10 == 0) {
                // Exceptional shift.
                t += x;
                for (int i = low; i <= en; ++i)
                    h[i][i] -= x;
                s = std::fabs(h[en][na]) + std::fabs(h[na][enm2]);
                x = 0.75 * s;
                y = x;
                w = -0.4375 * s * s;
            }
            ++its;

            // Look for two consecutive small subdiagonal elements.
            int m = enm2;
            for (;; --m) {
                zz = h[m][m];
                r = x - zz;
                s = y - zz;
                p = (r * s - w) / h[m + 1][m] + h[m][m + 1];
                q = h[m + 1][m + 1] - zz - r - s;
                r = h[m + 2][m + 1];
                s = std::fabs(p) + std::fabs(q) + std::fabs(r);
                p /= s;
                q /= s;
                r /= s;
                if (m == l)
                    break;
                if (std::fabs(h[m][m - 1]) * (std::fabs(q) + std::fabs(r)) <=
                    kMachEps * std::fabs(p) *
                        (std::fabs(h[m - 1][m - 1]) + std::fabs(zz) + std::fabs(h[m + 1][m + 1])))
                    break;
            }
            for (int i = m + 2; i <= en; ++i) {
                h[i][i - 2] = 0.0;
                if (i != m + 2)
                    h[i][i - 3] = 0.0;
            }

            // Double QR step on rows l..en and columns m..en. With vectors the
            // whole matrix is transformed, otherwise only the active block.
            const int row_end = vec ? n - 1 : en;
            const int col_start = vec ? 0 : l;
            for (int k = m; k <= na; ++k) {
                const bool notlast = k != na;
                if (k != m) {
                    p = h[k][k - 1];
                    q = h[k + 1][k - 1];
                    r = notlast ? h[k + 2][k - 1] : 0.0;
                    x = std::fabs(p) + std::fabs(q) + std::fabs(r);
                    if (x == 0.0)
                        continue;
                    p /= x;
                    q /= x;
                    r /= x;
                }
                s = std::copysign(std::sqrt(p * p + q * q + r * r), p);
                if (k != m)
                    h[k][k - 1] = -s * x;
                else if (l != m)
                    h[k][k - 1] = -h[k][k - 1];
                p += s;
                x = p / s;
                y = q / s;
                zz = r / s;
                q /= p;
                r /= p;
                const int iend = std::min(en, k + 3);
                if (notlast) {
                    for (int j = k; j <= row_end; ++j) {
                        p = h[k][j] + q * h[k + 1][j] + r * h[k + 2][j];
                        h[k][j] -= p * x;
                        h[k + 1][j] -= p * y;
                        h[k + 2][j] -= p * zz;
                    }
                    for (int i = col_start; i <= iend; ++i) {
                        p = x * h[i][k] + y * h[i][k + 1] + zz * h[i][k + 2];
                        h[i][k] -= p;
                        h[i][k + 1] -= p * q;
                        h[i][k + 2] -= p * r;
                    }
                    if (vec) {
                        for (int i = low; i <= high; ++i) {
                            p = x * z[i][k] + y * z[i][k + 1] + zz * z[i][k + 2];
                            z[i][k] -= p;
                            z[i][k + 1] -= p * q;
                            z[i][k + 2] -= p * r;
                        }
                    }
                } else {
                    for (int j = k; j <= row_end; ++j) {
                        p = h[k][j] + q * h[k + 1][j];
                        h[k][j] -= p * x;
                        h[k + 1][j] -= p * y;
                    }
                    for (int i = col_start; i <= iend; ++i) {
                        p = x * h[i][k] + y * h[i][k + 1];
                        h[i][k] -= p;
                        h[i][k + 1] -= p * q;
                    }
                    if (vec) {
                        for (int i = low; i <= high; ++i) {
                            p = x * z[i][k] + y * z[i][k + 1];
                            z[i][k] -= p;
                            z[i][k + 1] -= p * q;
                        }
                    }
                }
            }
        }
    }

    if (vec && HessenbergEigenvectors(n, low, high, h, wr, wi, z) != 0)
        return 99;
    return 0;
}

int HessenbergEigenvectors(int n, int low, int high, double** h, const double* wr,
                           const double* wi, double** z)
{
    double norm = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            norm += std::fabs(h[i][j]);
    // A zero quasi-triangular matrix: every unit vector is an eigenvector of
    // it, so the accumulated transformation already holds the eigenvectors.
    if (norm == 0.0)
        return 0;

    double p, q, r = 0.0, s = 0.0, t, w, x, y, zz = 0.0;
    for (int en = n - 1; en >= 0; --en) {
        p = wr[en];
        q = wi[en];
        const int na = en - 1;
        if (q == 0.0) {
            // Real vector.
            int m = en;
            h[en][en] = 1.0;
            for (int i = en - 1; i >= 0; --i) {
                w = h[i][i] - p;
                r = 0.0;
                for (int j = m; j <= en; ++j)
                    r += h[i][j] * h[j][en];
                if (wi[i] < 0.0) {
                    zz = w;
                    s = r;
                    continue;
                }
                m = i;
                if (wi[i] == 0.0) {
                    t = w;
                    if (t == 0.0)
                        t = kMachEps * norm;
                    h[i][en] = -r / t;
                } else {
                    // Solve the real 2 x 2 equations.
                    x = h[i][i + 1];
                    y = h[i + 1][i];
                    q = (wr[i] - p) * (wr[i] - p) + wi[i] * wi[i];
                    t = (x * s - zz * r) / q;
                    h[i][en] = t;
                    if (std::fabs(x) > std::fabs(zz))
                        h[i + 1][en] = (-r - w * t) / x;
                    else
                        h[i + 1][en] = (-s - y * t) / zz;
                }
            }
        } else if (q < 0.0) {
            // Complex vector; the last component is chosen imaginary so that
            // the eigenvector matrix is triangular.
            int m = na;
            if (std::fabs(h[en][na]) > std::fabs(h[na][en])) {
                h[na][na] = q / h[en][na];
                h[na][en] = -(h[en][en] - p) / h[en][na];
            } else {
                ComplexDivide(0.0, -h[na][en], h[na][na] - p, q, &h[na][na], &h[na][en]);
            }
            h[en][na] = 0.0;
            h[en][en] = 1.0;
            for (int i = na - 1; i >= 0; --i) {
                w = h[i][i] - p;
                double ra = 0.0;
                double sa = 0.0;
                for (int j = m; j <= en; ++j) {
                    ra += h[i][j] * h[j][na];
                    sa += h[i][j] * h[j][en];
                }
                if (wi[i] < 0.0) {
                    zz = w;
                    r = ra;
                    s = sa;
                    continue;
                }
                m = i;
                if (wi[i] == 0.0) {
                    ComplexDivide(-ra, -sa, w, q, &h[i][na], &h[i][en]);
                } else {
                    // Solve the complex 2 x 2 equations.
                    x = h[i][i + 1];
                    y = h[i + 1][i];
                    double vr = (wr[i] - p) * (wr[i] - p) + wi[i] * wi[i] - q * q;
                    const double vi = (wr[i] - p) * 2.0 * q;
                    if (vr == 0.0 && vi == 0.0)
                        vr = kMachEps * norm *
                             (std::fabs(w) + std::fabs(q) + std::fabs(x) + std::fabs(y) + std::fabs(zz));
                    ComplexDivide(x * r - zz * ra + q * sa, x * s - zz * sa - q * ra, vr, vi,
                                  &h[i][na], &h[i][en]);
                    if (std::fabs(x) > std::fabs(zz) + std::fabs(q)) {
                        h[i + 1][na] = (-ra - w * h[i][na] + q * h[i][en]) / x;
                        h[i + 1][en] = (-sa - w * h[i][en] - q * h[i][na]) / x;
                    } else {
                        ComplexDivide(-r - y * h[i][na], -s - y * h[i][en], zz, q, &h[i + 1][na],
                                      &h[i + 1][en]);
                    }
                }
            }
        }
    }

    // Vectors of the eigenvalues isolated by balancing.
    for (int i = 0; i < n; ++i) {
        if (i >= low && i <= high)
            continue;
        for (int j = i; j < n; ++j)
            z[i][j] = h[i][j];
    }

    // Multiply by the transformation to give the vectors of the full matrix.
    for (int j = n - 1; j >= low; --j) {
        const int m = std::min(j, high);
        for (int i = low; i <= high; ++i) {
            zz = 0.0;
            for (int k = low; k <= m; ++k)
                zz += z[i][k] * h[k][j];
            z[i][j] = zz;
        }
    }
    return 0;
}

int BalanceBack(int n, int low, int high, const double* scale, double** z)
{
    if (high != low) {
        for (int i = low; i <= high; ++i) {
            const double s = scale[i];
            double* row = z[i];
            for (int j = 0; j < n; ++j)
                row[j] *= s;
        }
    }
    auto exchange_row = [&](int i) {
        const int k = static_cast<int>(scale[i]);
        if (k != i)
            std::swap_ranges(z[i], z[i] + n, z[k]);
    };
    for (int i = low - 1; i >= 0; --i)
        exchange_row(i);
    for (int i = high + 1; i < n; ++i)
        exchange_row(i);
    return 0;
}

int NormalizeEigenvectors(int n, double** z, const double* wi)
{
    if (n < 1)
        return 1;
    for (int i = 0; i < n; ++i) {
        if (wi[i] == 0.0) {
            double big = 0.0;
            for (int j = 0; j < n; ++j)
                if (std::fabs(z[j][i]) > std::fabs(big))
                    big = z[j][i];
            if (big != 0.0)
                for (int j = 0; j < n; ++j)
                    z[j][i] /= big;
        } else {
            if (i + 1 >= n)
                break;
            double big = 0.0;
            int at = 0;
            for (int j = 0; j < n; ++j) {
                const double mod = Hypot(z[j][i], z[j][i + 1]);
                if (mod > big) {
                    big = mod;
                    at = j;
                }
            }
            if (big != 0.0) {
                const double br = z[at][i];
                const double bi = z[at][i + 1];
                for (int j = 0; j < n; ++j)
                    ComplexDivide(z[j][i], z[j][i + 1], br, bi, &z[j][i], &z[j][i + 1]);
                z[at][i] = 1.0;
                z[at][i + 1] = 0.0;
            }
            ++i;
        }
    }
    return 0;
}

int feigen(int vec, int ortho, int ev_norm, int n, double** a, double** z, double* wr, double* wi,
           int* cnt)
{
    if (n <= 0 || !wr || !wi || !a || !cnt)
        return kFeigenBadArguments;
    for (int i = 0; i < n; ++i)
        if (!a[i])
            return kFeigenBadArguments;
    std::fill(cnt, cnt + n, 0);
    if (n == 1) {
        wr[0] = a[0][0];
        wi[0] = 0.0;
        if (vec && z && z[0])
            z[0][0] = 1.0;
        return kFeigenOk;
    }
    if (vec) {
        if (!z)
            return kFeigenBadArguments;
        for (int i = 0; i < n; ++i)
            if (!z[i])
                return kFeigenBadArguments;
    }

    std::vector<double> scale;
    std::vector<double> ort;
    try {
        scale.assign(n, 0.0);
    } catch (const std::bad_alloc&) {
        return kFeigenNoMemory;
    }
    if (ortho) {
        try {
            ort.assign(n, 0.0);
        } catch (const std::bad_alloc&) {
            return kFeigenBadArguments;
        }
    }

    int low = 0;
    int high = 0;
    int rc = BalanceMatrix(n, a, scale.data(), &low, &high, 2);
    if (rc)
        return 100 + rc;
    rc = ortho ? ReduceHessenbergOrthogonal(n, low, high, a, ort.data())
               : ReduceHessenbergElementary(n, low, high, a, cnt);
    if (rc)
        return 200 + rc;
    if (vec) {
        rc = ortho ? AccumulateOrthogonal(n, low, high, a, ort.data(), z)
                   : AccumulateElementary(n, low, high, a, cnt, z);
        if (rc)
            return 300 + rc;
    }
    rc = HessenbergQr(vec, n, low, high, a, wr, wi, z, cnt);
    if (rc)
        return 400 + rc;
    if (!vec)
        return kFeigenOk;
    rc = BalanceBack(n, low, high, scale.data(), z);
    if (rc)
        return 500 + rc;
    if (ev_norm) {
        rc = NormalizeEigenvectors(n, z, wi);
        if (rc)
            return 600 + rc;
    }
    return kFeigenOk;
}
