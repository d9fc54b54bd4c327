// Arithmetic on one double or, where the machine has the instructions, on
// two at once, written once for both: each operation of a pair is the same
// IEEE operation on each of its numbers, so a loop that takes its numbers
// two at a time gives the same bits as one that takes them singly.
#pragma once

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QUELTAN_DOUBLE_PAIRS 1
#endif

namespace lanes {

// ---- one number ----------------------------------------------------------------------
inline double Broadcast(double x, double) { return x; }
inline double Load(const double* p, double) { return *p; }
inline void Store(double* p, double x) { *p = x; }
inline double Sqrt(double x) { return std::sqrt(x); }
inline double Abs(double x) { return std::fabs(x); }
// As std::clamp: below -1 gives -1, else above 1 gives 1, else x (NaN too).
inline double Clamped(double x) { return std::clamp(x, -1.0, 1.0); }
inline bool Less(double a, double b) { return a < b; }
inline bool And(bool a, bool b) { return a && b; }
inline bool Not(bool a) { return !a; }
inline bool Any(bool a) { return a; }
// x where keep, else +0.
inline double KeptOrZero(bool keep, double x) { return keep ? x : 0.0; }

#if defined(QUELTAN_DOUBLE_PAIRS)
// ---- two numbers ---------------------------------------------------------------------
struct Pair {
    __m128d v;
};
struct PairMask {
    __m128d m;
};
inline Pair operator+(Pair a, Pair b) { return {_mm_add_pd(a.v, b.v)}; }
inline Pair operator-(Pair a, Pair b) { return {_mm_sub_pd(a.v, b.v)}; }
inline Pair operator*(Pair a, Pair b) { return {_mm_mul_pd(a.v, b.v)}; }
inline Pair operator/(Pair a, Pair b) { return {_mm_div_pd(a.v, b.v)}; }
inline Pair Broadcast(double x, Pair) { return {_mm_set1_pd(x)}; }
inline Pair Load(const double* p, Pair) { return {_mm_loadu_pd(p)}; }
// The two numbers at p and q.
inline Pair Load(const double* p, const double* q) { return {_mm_set_pd(*q, *p)}; }
inline void Store(double* p, Pair x) { _mm_storeu_pd(p, x.v); }
inline Pair Sqrt(Pair x) { return {_mm_sqrt_pd(x.v)}; }
inline Pair Abs(Pair x) { return {_mm_andnot_pd(_mm_set1_pd(-0.0), x.v)}; }
inline Pair Clamped(Pair x)
{
    const __m128d low = _mm_set1_pd(-1.0), high = _mm_set1_pd(1.0);
    const __m128d below = _mm_cmplt_pd(x.v, low), above = _mm_cmplt_pd(high, x.v);
    __m128d r = _mm_or_pd(_mm_and_pd(below, low), _mm_andnot_pd(below, x.v));
    r = _mm_or_pd(_mm_and_pd(above, high), _mm_andnot_pd(above, r));
    return {r};
}
inline PairMask Less(Pair a, Pair b) { return {_mm_cmplt_pd(a.v, b.v)}; }
inline PairMask And(PairMask a, PairMask b) { return {_mm_and_pd(a.m, b.m)}; }
inline PairMask Not(PairMask a) { return {_mm_xor_pd(a.m, _mm_castsi128_pd(_mm_set1_epi32(-1)))}; }
inline bool Any(PairMask a) { return _mm_movemask_pd(a.m) != 0; }
inline Pair KeptOrZero(PairMask keep, Pair x) { return {_mm_and_pd(keep.m, x.v)}; }
#endif

}  // namespace lanes
