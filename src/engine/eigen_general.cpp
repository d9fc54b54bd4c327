// Eigen solver for general real matrices (see eigen_general.h).
#include "engine/eigen_general.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "base/report.h"

namespace {

// Machine precision of double (2^-52).
const double kMachEps = 2.220446049250313e-16;
// Columns whose squared length is at most this are not reflected (2^-45).
const double kOrthesTolerance = 2.842170943040401e-14;
const int kMaxIterations = 50;

// Two doubles processed together; the arithmetic of each lane is exactly
// the scalar arithmetic, so results do not depend on the vector width.
typedef double v2d __attribute__((vector_size(16)));

inline v2d Load2(const double* p)
{
    v2d v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store2(double* p, v2d v)
{
    std::memcpy(p, &v, sizeof v);
}

inline v2d Splat(double s)
{
    return v2d{s, s};
}

// One reflection of a double QR step: size 3 (rows or columns k..k+2),
// size 2 (the last step, k..k+1) or 0 (nothing to do).
struct Reflection {
    int size;
    double x, y, zz, q, r;
};

// The kernels that take most of the time (the reflections of the QR sweeps
// and the back-transformation of the eigenvectors) are written once for a
// vector V of W doubles and built for two widths: SSE2 (every x86-64) and,
// where the processor has it, AVX2. None uses fused multiply-adds, so every
// lane computes exactly what the scalar code computes and the results do not
// depend on the processor. The kernels take no vector arguments (those
// would change the calling convention between the two builds).
#define EIGEN_KERNEL __attribute__((always_inline)) inline

template <class V>
EIGEN_KERNEL void LoadV(V& v, const double* p)
{
    std::memcpy(&v, p, sizeof v);
}

template <class V>
EIGEN_KERNEL void StoreV(double* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

// v = s in every lane (exactly, -0.0 included).
template <class V>
EIGEN_KERNEL void SplatV(V& v, double s)
{
    if constexpr (std::is_same<V, double>::value) {
        v = s;
    } else {
        for (size_t w = 0; w < sizeof(V) / sizeof(double); ++w)
            v[w] = s;
    }
}

// The five coefficients of a reflection in every lane.
template <class V>
struct Coefficients {
    V x, y, zz, q, r;
    EIGEN_KERNEL explicit Coefficients(const Reflection& f)
    {
        SplatV(x, f.x);
        SplatV(y, f.y);
        SplatV(zz, f.zz);
        SplatV(q, f.q);
        SplatV(r, f.r);
    }
};

// Applies reflection f from the left to rows k.. of h, columns j0..j1.
template <class V>
EIGEN_KERNEL void ReflectRowsT(double** h, int k, const Reflection& f, int j0, int j1)
{
    constexpr int W = sizeof(V) / sizeof(double);
    double* r0 = h[k];
    double* r1 = h[k + 1];
    const Coefficients<V> c(f);
    const V &vx = c.x, &vy = c.y, &vq = c.q, &vz = c.zz, &vr = c.r;
    int j = j0;
    if (f.size == 3) {
        double* r2 = h[k + 2];
        for (; j + W - 1 <= j1; j += W) {
            V a0, a1, a2;
            LoadV(a0, r0 + j);
            LoadV(a1, r1 + j);
            LoadV(a2, r2 + j);
            const V p = a0 + vq * a1 + vr * a2;
            StoreV(r0 + j, V(a0 - p * vx));
            StoreV(r1 + j, V(a1 - p * vy));
            StoreV(r2 + j, V(a2 - p * vz));
        }
        for (; j <= j1; ++j) {
            const double p = r0[j] + f.q * r1[j] + f.r * r2[j];
            r0[j] -= p * f.x;
            r1[j] -= p * f.y;
            r2[j] -= p * f.zz;
        }
    } else if (f.size == 2) {
        for (; j + W - 1 <= j1; j += W) {
            V a0, a1;
            LoadV(a0, r0 + j);
            LoadV(a1, r1 + j);
            const V p = a0 + vq * a1;
            StoreV(r0 + j, V(a0 - p * vx));
            StoreV(r1 + j, V(a1 - p * vy));
        }
        for (; j <= j1; ++j) {
            const double p = r0[j] + f.q * r1[j];
            r0[j] -= p * f.x;
            r1[j] -= p * f.y;
        }
    }
}

// Applies reflection f from the right to columns k.. of rows i0..i1 of h.
void ReflectColumns(double** h, int k, const Reflection& f, int i0, int i1)
{
    if (f.size == 3) {
        for (int i = i0; i <= i1; ++i) {
            double* row = h[i] + k;
            const double p = f.x * row[0] + f.y * row[1] + f.zz * row[2];
            row[0] -= p;
            row[1] -= p * f.q;
            row[2] -= p * f.r;
        }
    } else if (f.size == 2) {
        for (int i = i0; i <= i1; ++i) {
            double* row = h[i] + k;
            const double p = f.x * row[0] + f.y * row[1];
            row[0] -= p;
            row[1] -= p * f.q;
        }
    }
}

// Applies the reflections of a whole QR sweep, steps k0 .. k0+count-1 (the
// last one the two-element step), from the right to kGroups x W rows of m
// from row i on. Nothing else touches these rows during the sweep, so each
// row can take all its reflections in one pass, its three active elements
// kept in registers (a lane per row); the groups go together so that the
// dependent chain of one row overlaps with those of the others.
template <class V, int kGroups>
EIGEN_KERNEL void ReflectRowBlockT(double** m, int i, int k0, const Reflection* refl, int count)
{
    constexpr int W = sizeof(V) / sizeof(double);
    double* rows[kGroups][W];
    V a0[kGroups], a1[kGroups];
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
#pragma GCC unroll 8
        for (int w = 0; w < W; ++w) {
            rows[g][w] = m[i + g * W + w];
            a0[g][w] = rows[g][w][k0];
            a1[g][w] = rows[g][w][k0 + 1];
        }
    }
    const int last = k0 + count - 1;
    for (int k = k0; k < last; ++k) {
        const Reflection& f = refl[k - k0];
        if (f.size == 3) {
            const Coefficients<V> c(f);
            const V &vx = c.x, &vy = c.y, &vz = c.zz, &vq = c.q, &vr = c.r;
#pragma GCC unroll 8
            for (int g = 0; g < kGroups; ++g) {
                V a2;
#pragma GCC unroll 8
                for (int w = 0; w < W; ++w)
                    a2[w] = rows[g][w][k + 2];
                const V p = vx * a0[g] + vy * a1[g] + vz * a2;
                const V done = a0[g] - p;
#pragma GCC unroll 8
                for (int w = 0; w < W; ++w)
                    rows[g][w][k] = done[w];
                a0[g] = a1[g] - p * vq;
                a1[g] = a2 - p * vr;
            }
        } else {
#pragma GCC unroll 8
            for (int g = 0; g < kGroups; ++g) {
#pragma GCC unroll 8
                for (int w = 0; w < W; ++w) {
                    rows[g][w][k] = a0[g][w];
                    a0[g][w] = a1[g][w];
                    a1[g][w] = rows[g][w][k + 2];
                }
            }
        }
    }
    const Reflection& f = refl[count - 1];
    const Coefficients<V> c(f);
    const V &vx = c.x, &vy = c.y, &vq = c.q;
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
        if (f.size == 2) {
            const V p = vx * a0[g] + vy * a1[g];
            a0[g] = a0[g] - p;
            a1[g] = a1[g] - p * vq;
        }
#pragma GCC unroll 8
        for (int w = 0; w < W; ++w) {
            rows[g][w][last] = a0[g][w];
            rows[g][w][last + 1] = a1[g][w];
        }
    }
}

// The same reflections on z held transposed: col points at column k0 of z
// (a row of the transposed store, contiguous over the rows of z) at the
// first of kGroups x W consecutive rows of z; the next column is stride
// further on. Loads and stores are whole vectors here.
template <class V, int kGroups>
EIGEN_KERNEL void ReflectTransposedT(double* col, size_t stride, const Reflection* refl, int count)
{
    constexpr int W = sizeof(V) / sizeof(double);
    V a0[kGroups], a1[kGroups];
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
        LoadV(a0[g], col + g * W);
        LoadV(a1[g], col + stride + g * W);
    }
    const int last = count - 1;
    for (int t = 0; t < last; ++t) {
        const Reflection& f = refl[t];
        double* c0 = col + t * stride;
        const double* c2 = c0 + 2 * stride;
        if (f.size == 3) {
            const Coefficients<V> c(f);
#pragma GCC unroll 8
            for (int g = 0; g < kGroups; ++g) {
                V a2;
                LoadV(a2, c2 + g * W);
                const V p = c.x * a0[g] + c.y * a1[g] + c.zz * a2;
                StoreV(c0 + g * W, V(a0[g] - p));
                a0[g] = a1[g] - p * c.q;
                a1[g] = a2 - p * c.r;
            }
        } else {
#pragma GCC unroll 8
            for (int g = 0; g < kGroups; ++g) {
                StoreV(c0 + g * W, a0[g]);
                a0[g] = a1[g];
                LoadV(a1[g], c2 + g * W);
            }
        }
    }
    const Reflection& f = refl[last];
    double* c0 = col + last * stride;
    if (f.size == 2) {
        const Coefficients<V> c(f);
#pragma GCC unroll 8
        for (int g = 0; g < kGroups; ++g) {
            const V p = c.x * a0[g] + c.y * a1[g];
            a0[g] = a0[g] - p;
            a1[g] = a1[g] - p * c.q;
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
        StoreV(c0 + g * W, a0[g]);
        StoreV(c0 + stride + g * W, a1[g]);
    }
}

// Columns j0..j0+J-1 of the back-transformation for kGroups x W rows of z
// from lane i of the transposed store t (column k of z at t + k * stride):
// out(i, j) = sum over k = low..min(j, high) of z(i, k) x(k, j), summed in
// increasing k from 0, as the plain triple loop sums it. The results go to
// rows lane + zrow0 of z.
template <class V, int kGroups, int J>
EIGEN_KERNEL void MultiplyPanelT(const double* t, size_t stride, int i, double** x, int low, int high,
                                 int j0, double** z, int zrow0)
{
    constexpr int W = sizeof(V) / sizeof(double);
    V acc[J][kGroups];
#pragma GCC unroll 8
    for (int jj = 0; jj < J; ++jj)
#pragma GCC unroll 8
        for (int g = 0; g < kGroups; ++g)
            SplatV(acc[jj][g], 0.0);
    const int kall = std::min(j0, high);  // up to here every column takes the term
    for (int k = low; k <= kall; ++k) {
        const double* tk = t + static_cast<size_t>(k - low) * stride + i;
        const double* xk = x[k] + j0;
        V zv[kGroups];
#pragma GCC unroll 8
        for (int g = 0; g < kGroups; ++g)
            LoadV(zv[g], tk + g * W);
#pragma GCC unroll 8
        for (int jj = 0; jj < J; ++jj) {
            V xb;
            SplatV(xb, xk[jj]);
#pragma GCC unroll 8
            for (int g = 0; g < kGroups; ++g)
                acc[jj][g] = acc[jj][g] + zv[g] * xb;
        }
    }
    const int kend = std::min(j0 + J - 1, high);
    for (int k = kall + 1; k <= kend; ++k) {
        const double* tk = t + static_cast<size_t>(k - low) * stride + i;
        V zv[kGroups];
        for (int g = 0; g < kGroups; ++g)
            LoadV(zv[g], tk + g * W);
        for (int jj = k - j0; jj < J; ++jj) {
            V xb;
            SplatV(xb, x[k][j0 + jj]);
            for (int g = 0; g < kGroups; ++g)
                acc[jj][g] = acc[jj][g] + zv[g] * xb;
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
        double out[J][W];
        for (int jj = 0; jj < J; ++jj)
            StoreV(out[jj], acc[jj][g]);
        for (int w = 0; w < W; ++w) {
            double* row = z[zrow0 + i + g * W + w] + j0;
            for (int jj = 0; jj < J; ++jj)
                row[jj] = out[jj][w];
        }
    }
}

// The kernels as the solver calls them: reflect rows, and reflect a block
// of kBlockRows rows of a sweep.
const int kBlockRows = 8;

struct QrKernels {
    void (*reflect_rows)(double** h, int k, const Reflection& f, int j0, int j1);
    void (*reflect_block)(double** m, int i, int k0, const Reflection* refl, int count);
    void (*reflect_transposed)(double* col, size_t stride, const Reflection* refl, int count);
    int transposed_lanes;
    // Back-transformation panels: panel_lanes rows by kPanelColumns columns,
    // and by one column.
    void (*multiply_panel)(const double* t, size_t stride, int i, double** x, int low, int high,
                           int j0, double** z, int zrow0);
    void (*multiply_column)(const double* t, size_t stride, int i, double** x, int low, int high,
                            int j0, double** z, int zrow0);
    int panel_lanes;
};

const int kPanelColumns = 4;

void ReflectRowsSse2(double** h, int k, const Reflection& f, int j0, int j1)
{
    ReflectRowsT<v2d>(h, k, f, j0, j1);
}

void ReflectBlockSse2(double** m, int i, int k0, const Reflection* refl, int count)
{
    ReflectRowBlockT<v2d, kBlockRows / 2>(m, i, k0, refl, count);
}

void ReflectPair(double** m, int i, int k0, const Reflection* refl, int count)
{
    ReflectRowBlockT<v2d, 1>(m, i, k0, refl, count);
}

void ReflectTransposedSse2(double* col, size_t stride, const Reflection* refl, int count)
{
    ReflectTransposedT<v2d, 4>(col, stride, refl, count);
}

void ReflectTransposedOne(double* col, size_t stride, const Reflection* refl, int count)
{
    ReflectTransposedT<double, 1>(col, stride, refl, count);
}

void MultiplyPanelSse2(const double* t, size_t stride, int i, double** x, int low, int high, int j0,
                       double** z, int zrow0)
{
    MultiplyPanelT<v2d, 2, kPanelColumns>(t, stride, i, x, low, high, j0, z, zrow0);
}

void MultiplyColumnSse2(const double* t, size_t stride, int i, double** x, int low, int high, int j0,
                        double** z, int zrow0)
{
    MultiplyPanelT<v2d, 2, 1>(t, stride, i, x, low, high, j0, z, zrow0);
}

void MultiplyPanelOne(const double* t, size_t stride, int i, double** x, int low, int high, int j0,
                      double** z, int zrow0)
{
    MultiplyPanelT<double, 1, kPanelColumns>(t, stride, i, x, low, high, j0, z, zrow0);
}

void MultiplyColumnOne(const double* t, size_t stride, int i, double** x, int low, int high, int j0,
                       double** z, int zrow0)
{
    MultiplyPanelT<double, 1, 1>(t, stride, i, x, low, high, j0, z, zrow0);
}

#if defined(__GNUC__) && defined(__x86_64__)
typedef double v4d __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void ReflectRowsAvx2(double** h, int k, const Reflection& f, int j0,
                                                      int j1)
{
    ReflectRowsT<v4d>(h, k, f, j0, j1);
}

__attribute__((target("avx2"))) void ReflectBlockAvx2(double** m, int i, int k0,
                                                       const Reflection* refl, int count)
{
    ReflectRowBlockT<v4d, kBlockRows / 4>(m, i, k0, refl, count);
}

__attribute__((target("avx2"))) void ReflectTransposedAvx2(double* col, size_t stride,
                                                            const Reflection* refl, int count)
{
    ReflectTransposedT<v4d, 4>(col, stride, refl, count);
}

__attribute__((target("avx2"))) void MultiplyPanelAvx2(const double* t, size_t stride, int i,
                                                        double** x, int low, int high, int j0,
                                                        double** z, int zrow0)
{
    MultiplyPanelT<v4d, 2, kPanelColumns>(t, stride, i, x, low, high, j0, z, zrow0);
}

__attribute__((target("avx2"))) void MultiplyColumnAvx2(const double* t, size_t stride, int i,
                                                         double** x, int low, int high, int j0,
                                                         double** z, int zrow0)
{
    MultiplyPanelT<v4d, 2, 1>(t, stride, i, x, low, high, j0, z, zrow0);
}
#endif

const QrKernels& Kernels()
{
    static const QrKernels kernels = [] {
#if defined(__GNUC__) && defined(__x86_64__)
        if (__builtin_cpu_supports("avx2"))
            return QrKernels{ReflectRowsAvx2,   ReflectBlockAvx2,   ReflectTransposedAvx2, 16,
                             MultiplyPanelAvx2, MultiplyColumnAvx2, 8};
#endif
        return QrKernels{ReflectRowsSse2,   ReflectBlockSse2,   ReflectTransposedSse2, 8,
                         MultiplyPanelSse2, MultiplyColumnSse2, 4};
    }();
    return kernels;
}

// Rows i0..i1 of the active block, row i taking the reflections of steps
// max(i, k0) .. k0+count-1: a row of the block is finished with by the
// left-hand reflections once the sweep has passed it.
void ReflectStaggeredRows(double** h, int i0, int i1, int k0, const Reflection* refl, int count)
{
    const int last = k0 + count - 1;
    int i = i0;
    const int b = kBlockRows - 1;
    for (; i + b <= i1 && i + b <= last; i += kBlockRows) {
        // Bring the rows of the block to the same step, then go together.
        for (int r = 0; r < b; ++r)
            for (int k = std::max(i + r, k0); k < i + b; ++k)
                ReflectColumns(h, k, refl[k - k0], i + r, i + r);
        Kernels().reflect_block(h, i, i + b, refl + (i + b - k0), last - (i + b) + 1);
    }
    for (; i <= i1; ++i)
        for (int k = std::max(i, k0); k <= last; ++k)
            ReflectColumns(h, k, refl[k - k0], i, i);
}

// The reflections of the last few sweeps, waiting to be applied to z. The
// iteration only ever writes z, so each row of z can take several sweeps in
// one pass while it is in cache; the queue is emptied before z is read.
const int kQueuedSweeps = 8;

struct SweepQueue {
    Reflection* store;  // room for kQueuedSweeps sweeps of n reflections
    int n;
    int count;
    int first[kQueuedSweeps];
    int length[kQueuedSweeps];

    Reflection* Slot(int s) const { return store + static_cast<size_t>(s) * n; }
};

// Applies the queued sweeps to rows i0..i1 of m (row-major).
void FlushSweeps(SweepQueue& q, double** m, int i0, int i1)
{
    int i = i0;
    for (; i + kBlockRows - 1 <= i1; i += kBlockRows)
        for (int s = 0; s < q.count; ++s)
            Kernels().reflect_block(m, i, q.first[s], q.Slot(s), q.length[s]);
    for (; i + 1 <= i1; i += 2)
        for (int s = 0; s < q.count; ++s)
            ReflectPair(m, i, q.first[s], q.Slot(s), q.length[s]);
    for (; i <= i1; ++i)
        for (int s = 0; s < q.count; ++s)
            for (int t = 0; t < q.length[s]; ++t)
                ReflectColumns(m, q.first[s] + t, q.Slot(s)[t], i, i);
    q.count = 0;
}

// Rows and columns low..high of z held transposed while the QR iteration
// runs: column c of z is row c - low of the store, contiguous over the rows
// of z, so the reflections of a sweep load and store whole vectors.
struct TransposedZ {
    double* store;  // room for (high - low + 1)^2 doubles
    int low;
    int size;       // high - low + 1

    double* Column(int c) const { return store + static_cast<size_t>(c - low) * size; }

    void Load(double** z) const
    {
        for (int i = 0; i < size; ++i)
            for (int c = 0; c < size; ++c)
                store[static_cast<size_t>(c) * size + i] = z[low + i][low + c];
    }

    void Save(double** z) const
    {
        for (int i = 0; i < size; ++i)
            for (int c = 0; c < size; ++c)
                z[low + i][low + c] = store[static_cast<size_t>(c) * size + i];
    }
};

int FindEigenvectors(int n, int low, int high, double** h, const double* wr, const double* wi,
                     double** z, const TransposedZ& tz);

// Applies the queued sweeps to the transposed z, a strip of rows of z at a
// time so that the strip stays in cache from one sweep to the next.
void FlushSweeps(SweepQueue& q, const TransposedZ& z)
{
    const QrKernels& kernels = Kernels();
    const int lanes = kernels.transposed_lanes;
    const size_t stride = z.size;
    const int strip = 4 * lanes;
    for (int i0 = 0; i0 < z.size; i0 += strip) {
        const int i1 = std::min(z.size, i0 + strip);
        for (int s = 0; s < q.count; ++s) {
            double* col = z.Column(q.first[s]);
            int i = i0;
            for (; i + lanes <= i1; i += lanes)
                kernels.reflect_transposed(col + i, stride, q.Slot(s), q.length[s]);
            for (; i < i1; ++i)
                ReflectTransposedOne(col + i, stride, q.Slot(s), q.length[s]);
        }
    }
    q.count = 0;
}

// Rows i0..i1 of m take all the reflections of one sweep at once.
void ReflectRowsOfSweep(double** m, int i0, int i1, int k0, Reflection* refl, int count)
{
    SweepQueue one{refl, 0, 1, {k0}, {count}};
    FlushSweeps(one, m, i0, i1);
}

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
            // k..l (or underflowed) cannot be balanced; one holding an
            // infinity or a NaN must not be tried (the loops below would
            // never end), the QR iteration then reports the failure.
            if (c == 0.0 || r == 0.0 || !std::isfinite(c) || !std::isfinite(r))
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

namespace {

// The multipliers of one elimination step: column idx[t] of every row is
// added y[t] times into column m, in increasing t.
struct Multipliers {
    const int* idx;
    const double* y;
    int count;
};

// acc[r] += y[t] * rows[r][idx[t]] for t in [t0, t1), the G rows together
// (G is 1 or 4; separate sums so that they stay in registers).
template <int G>
inline void AddMultiples(double* acc, double* const* rows, const Multipliers& mul, int t0, int t1);

template <>
inline void AddMultiples<1>(double* acc, double* const* rows, const Multipliers& mul, int t0, int t1)
{
    double s0 = acc[0];
    const double* r0 = rows[0];
    for (int t = t0; t < t1; ++t)
        s0 += mul.y[t] * r0[mul.idx[t]];
    acc[0] = s0;
}

template <>
inline void AddMultiples<4>(double* acc, double* const* rows, const Multipliers& mul, int t0, int t1)
{
    double s0 = acc[0], s1 = acc[1], s2 = acc[2], s3 = acc[3];
    const double *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
    for (int t = t0; t < t1; ++t) {
        const int c = mul.idx[t];
        const double yt = mul.y[t];
        s0 += yt * r0[c];
        s1 += yt * r1[c];
        s2 += yt * r2[c];
        s3 += yt * r3[c];
    }
    acc[0] = s0;
    acc[1] = s1;
    acc[2] = s2;
    acc[3] = s3;
}

// Rows j..j+G-1, all above the pivot row m: only column m changes.
template <int G>
void EliminateAbove(double** a, int j, int m, const Multipliers& mul)
{
    double acc[G];
    double* rows[G];
    for (int r = 0; r < G; ++r) {
        rows[r] = a[j + r];
        acc[r] = rows[r][m];
    }
    AddMultiples<G>(acc, rows, mul, 0, mul.count);
    for (int r = 0; r < G; ++r)
        rows[r][m] = acc[r];
}

// Rows j0..j0+G-1 below the pivot row m. Each row j takes the column
// additions of the rows before it with its old values, then its own
// subtraction of y_j times the pivot row (before[t] is the pivot row's
// column-m element at that moment), then the remaining additions with its
// new values: the order of the step done one multiplier at a time.
template <int G>
void EliminateBelow(double** a, int j0, int m, int n, const Multipliers& mul, const double* before,
                    int* tfirst)
{
    double acc[G];
    double* rows[G];
    for (int r = 0; r < G; ++r) {
        rows[r] = a[j0 + r];
        acc[r] = rows[r][m];
    }
    int ta = *tfirst;
    while (ta < mul.count && mul.idx[ta] < j0)
        ++ta;
    *tfirst = ta;
    int tb = ta;
    while (tb < mul.count && mul.idx[tb] < j0 + G)
        ++tb;

    AddMultiples<G>(acc, rows, mul, 0, ta);
    const double* pivot = a[m];
    int t = ta;
    for (int r = 0; r < G; ++r) {
        const int j = j0 + r;
        double* row = rows[r];
        int tj = t;
        while (tj < tb && mul.idx[tj] < j)
            ++tj;
        AddMultiples<1>(&acc[r], &row, mul, ta, tj);
        if (tj < tb && mul.idx[tj] == j) {
            const double y = mul.y[tj];
            acc[r] = acc[r] - y * before[tj];
            const v2d vy = Splat(y);
            int c = m + 1;
            for (; c + 1 < n; c += 2)
                Store2(row + c, Load2(row + c) - vy * Load2(pivot + c));
            for (; c < n; ++c)
                row[c] -= y * pivot[c];
        }
        AddMultiples<1>(&acc[r], &row, mul, tj, tb);
        t = tj;
    }
    AddMultiples<G>(acc, rows, mul, tb, mul.count);
    for (int r = 0; r < G; ++r)
        rows[r][m] = acc[r];
}

}  // namespace

int ReduceHessenbergElementary(int n, int low, int high, double** a, int* perm)
{
    std::vector<int> idx;
    std::vector<double> y, before;
    try {
        idx.resize(n);
        y.resize(n);
        before.resize(n);
    } catch (const std::bad_alloc&) {
        return 1;
    }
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
        // For each row ii below m with a non-zero multiplier, row ii loses
        // y times row m and column m gains y times column ii. Column m-1
        // is not touched by either, so the multipliers come first.
        Multipliers mul{idx.data(), y.data(), 0};
        for (int ii = m + 1; ii <= high; ++ii) {
            if (a[ii][mm1] == 0.0)
                continue;
            a[ii][mm1] /= x;
            idx[mul.count] = ii;
            y[mul.count] = a[ii][mm1];
            ++mul.count;
        }
        if (mul.count == 0)
            continue;
        // Row m's own column-m element, as each subtraction sees it.
        double* pivot = a[m];
        for (int t = 0; t < mul.count; ++t) {
            before[t] = pivot[m];
            pivot[m] += y[t] * pivot[idx[t]];
        }
        int j = 0;
        for (; j + 3 < m; j += 4)
            EliminateAbove<4>(a, j, m, mul);
        for (; j < m; ++j)
            EliminateAbove<1>(a, j, m, mul);
        int tfirst = 0;
        j = m + 1;
        for (; j + 3 <= high; j += 4)
            EliminateBelow<4>(a, j, m, n, mul, before.data(), &tfirst);
        for (; j <= high; ++j)
            EliminateBelow<1>(a, j, m, n, mul, before.data(), &tfirst);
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

namespace {

// HessenbergQr with its work storage: store holds kQueuedSweeps x n
// reflections, zt (with vectors) (high - low + 1)^2 doubles.
int RunHessenbergQr(int vec, int n, int low, int high, double** h, double* wr, double* wi,
                    double** z, int* cnt, Reflection* store, double* zt)
{
    SweepQueue queue{store, n, 0, {}, {}};
    const TransposedZ tz{zt, low, high - low + 1};
    if (vec)
        tz.Load(z);
    const QrKernels& kernels = Kernels();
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
                        FlushSweeps(queue, tz);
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
                        double* zna = tz.Column(na);
                        double* zen = tz.Column(en);
                        for (int i = 0; i < tz.size; ++i) {
                            zz = zna[i];
                            zna[i] = q * zz + p * zen[i];
                            zen[i] = q * zen[i] - p * zz;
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
                if (vec) {
                    FlushSweeps(queue, tz);
                    tz.Save(z);
                }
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
            // Each row of h takes its right-hand reflections in order, but
            // only those of rows k+1..k+3 must be applied at once: the rows up
            // to k are touched by nothing else for the rest of the sweep, nor
            // are the rows of z, so they take theirs after the sweep.
            const int row_end = vec ? n - 1 : en;
            const int col_start = vec ? 0 : l;
            const int count = na - m + 1;
            Reflection* refl = queue.Slot(queue.count);
            for (int k = m; k <= na; ++k) {
                Reflection& f = refl[k - m];
                f.size = 0;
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
                f = Reflection{notlast ? 3 : 2, x, y, zz, q, r};
                kernels.reflect_rows(h, k, f, k, row_end);
                ReflectColumns(h, k, f, k + 1, std::min(en, k + 3));
            }
            if (col_start < m)
                ReflectRowsOfSweep(h, col_start, m - 1, m, refl, count);
            ReflectStaggeredRows(h, m, na, m, refl, count);
            if (vec) {
                queue.first[queue.count] = m;
                queue.length[queue.count] = count;
                if (++queue.count == kQueuedSweeps)
                    FlushSweeps(queue, tz);
            }
        }
    }
    if (vec) {
        FlushSweeps(queue, tz);
        if (FindEigenvectors(n, low, high, h, wr, wi, z, tz) != 0)
            return 99;
    }
    return 0;
}

}  // namespace

int HessenbergQr(int vec, int n, int low, int high, double** h, double* wr, double* wi,
                 double** z, int* cnt)
{
    std::vector<Reflection> refl;
    std::vector<double> zt;
    try {
        refl.resize(static_cast<size_t>(kQueuedSweeps) * std::max(n, 1));
        if (vec)
            zt.resize(static_cast<size_t>(high - low + 1) * (high - low + 1));
    } catch (const std::bad_alloc&) {
        return 99;
    }
    return RunHessenbergQr(vec, n, low, high, h, wr, wi, z, cnt, refl.data(), zt.data());
}

namespace {

// HessenbergEigenvectors with rows and columns low..high of the
// transformation held transposed in tz (z holds the rest).
int FindEigenvectors(int n, int low, int high, double** h, const double* wr, const double* wi,
                     double** z, const TransposedZ& tz)
{
    double norm = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            norm += std::fabs(h[i][j]);
    // A zero quasi-triangular matrix: every unit vector is an eigenvector of
    // it, so the accumulated transformation already holds the eigenvectors.
    if (norm == 0.0) {
        tz.Save(z);
        return 0;
    }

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

    // Multiply by the transformation to give the vectors of the full matrix:
    // z(i, j) = sum over k = low..min(j, high) of z(i, k) h(k, j), summed in
    // increasing k, for rows low..high and columns low..n-1, in panels.
    const QrKernels& kernels = Kernels();
    const int lanes = kernels.panel_lanes;
    const size_t stride = tz.size;
    for (int j0 = low; j0 < n; j0 += kPanelColumns) {
        const bool whole = j0 + kPanelColumns <= n;
        int i = 0;
        for (; i + lanes <= tz.size; i += lanes) {
            if (whole)
                kernels.multiply_panel(tz.store, stride, i, h, low, high, j0, z, low);
            else
                for (int j = j0; j < n; ++j)
                    kernels.multiply_column(tz.store, stride, i, h, low, high, j, z, low);
        }
        for (; i < tz.size; ++i) {
            if (whole)
                MultiplyPanelOne(tz.store, stride, i, h, low, high, j0, z, low);
            else
                for (int j = j0; j < n; ++j)
                    MultiplyColumnOne(tz.store, stride, i, h, low, high, j, z, low);
        }
    }
    return 0;
}

}  // namespace

int HessenbergEigenvectors(int n, int low, int high, double** h, const double* wr,
                           const double* wi, double** z)
{
    std::vector<double> zt;
    try {
        zt.resize(static_cast<size_t>(high - low + 1) * (high - low + 1));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    const TransposedZ tz{zt.data(), low, high - low + 1};
    tz.Load(z);
    return FindEigenvectors(n, low, high, h, wr, wi, z, tz);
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
    std::vector<Reflection> refl;
    std::vector<double> zt;
    try {
        scale.assign(n, 0.0);
        refl.resize(static_cast<size_t>(kQueuedSweeps) * n);
        if (vec)
            zt.resize(static_cast<size_t>(n) * n);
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
    rc = RunHessenbergQr(vec, n, low, high, a, wr, wi, z, cnt, refl.data(), zt.data());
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
