// links: engine_core lapacke openblas
// The general eigen solver on the matrix the secular equation hands it
// (E = F G, F and G symmetric positive definite), beside LAPACK on the same
// problem: dgeev on E (general, right eigenvectors) and dsyevd on the
// symmetric matrix L' F L (G = L L') that has the same eigenvalues.
//
// For a single-thread comparison run with OPENBLAS_NUM_THREADS=1; the
// "threads" counter shows what OpenBLAS used.
#include <benchmark/benchmark.h>
#include <lapacke.h>

#include <random>
#include <vector>

#include "engine/eigen_general.h"

extern "C" int openblas_get_num_threads(void);

namespace {

struct Problem {
    int n;
    std::vector<double> e;          // F G, row-major
    std::vector<double> symmetric;  // L' F L, row-major
};

std::vector<double> RandomSpd(int n, std::mt19937& rng, double scale)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> m(static_cast<size_t>(n) * n);
    for (double& v : m)
        v = u(rng);
    std::vector<double> s(m.size(), 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            const double mik = m[static_cast<size_t>(i) * n + k];
            for (int j = 0; j < n; ++j)
                s[static_cast<size_t>(i) * n + j] += mik * m[static_cast<size_t>(j) * n + k];
        }
    for (int i = 0; i < n; ++i)
        s[static_cast<size_t>(i) * n + i] += 0.1 * n;
    for (double& v : s)
        v *= scale / n;
    return s;
}

std::vector<double> Product(const std::vector<double>& a, const std::vector<double>& b, int n)
{
    std::vector<double> c(a.size(), 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            const double aik = a[static_cast<size_t>(i) * n + k];
            for (int j = 0; j < n; ++j)
                c[static_cast<size_t>(i) * n + j] += aik * b[static_cast<size_t>(k) * n + j];
        }
    return c;
}

const Problem& GetProblem(int n)
{
    static std::vector<Problem> cache;
    for (const Problem& p : cache)
        if (p.n == n)
            return p;
    std::mt19937 rng(1000 + n);
    const std::vector<double> f = RandomSpd(n, rng, 5.0);
    const std::vector<double> g = RandomSpd(n, rng, 0.7);
    Problem p;
    p.n = n;
    p.e = Product(f, g, n);
    // L' F L with G = L L' (L lower, row-major).
    std::vector<double> l(g);
    LAPACKE_dpotrf(LAPACK_ROW_MAJOR, 'L', n, l.data(), n);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            l[static_cast<size_t>(i) * n + j] = 0.0;
    std::vector<double> lt(l.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            lt[static_cast<size_t>(i) * n + j] = l[static_cast<size_t>(j) * n + i];
    p.symmetric = Product(Product(lt, f, n), l, n);
    cache.push_back(std::move(p));
    return cache.back();
}

void SetCounters(benchmark::State& state)
{
    state.counters["n"] = static_cast<double>(state.range(0));
    state.counters["threads"] = openblas_get_num_threads();
}

void BM_Feigen(benchmark::State& state)
{
    const Problem& p = GetProblem(static_cast<int>(state.range(0)));
    const int n = p.n;
    std::vector<double> a(p.e.size()), z(p.e.size()), wr(n), wi(n);
    std::vector<int> cnt(n);
    std::vector<double*> arows(n), zrows(n);
    for (int i = 0; i < n; ++i) {
        arows[i] = a.data() + static_cast<size_t>(i) * n;
        zrows[i] = z.data() + static_cast<size_t>(i) * n;
    }
    for (auto _ : state) {
        state.PauseTiming();
        a = p.e;
        state.ResumeTiming();
        // As the secular equation calls it: vectors, elementary reduction, no normalisation.
        const int rc = feigen(1, 0, 0, n, arows.data(), zrows.data(), wr.data(), wi.data(), cnt.data());
        if (rc != 0)
            state.SkipWithError("feigen failed");
        benchmark::DoNotOptimize(z.data());
    }
    SetCounters(state);
}

void BM_LapackDgeev(benchmark::State& state)
{
    const Problem& p = GetProblem(static_cast<int>(state.range(0)));
    const int n = p.n;
    std::vector<double> a(p.e.size()), vr(p.e.size()), wr(n), wi(n);
    for (auto _ : state) {
        state.PauseTiming();
        a = p.e;
        state.ResumeTiming();
        // Column-major on the row-major data: the transpose has the same
        // eigenvalues and costs the same.
        const int rc = LAPACKE_dgeev(LAPACK_COL_MAJOR, 'N', 'V', n, a.data(), n, wr.data(), wi.data(),
                                     nullptr, n, vr.data(), n);
        if (rc != 0)
            state.SkipWithError("dgeev failed");
        benchmark::DoNotOptimize(vr.data());
    }
    SetCounters(state);
}

void BM_LapackDsyevd(benchmark::State& state)
{
    const Problem& p = GetProblem(static_cast<int>(state.range(0)));
    const int n = p.n;
    std::vector<double> a(p.symmetric.size()), w(n);
    for (auto _ : state) {
        state.PauseTiming();
        a = p.symmetric;
        state.ResumeTiming();
        const int rc = LAPACKE_dsyevd(LAPACK_COL_MAJOR, 'V', 'U', n, a.data(), n, w.data());
        if (rc != 0)
            state.SkipWithError("dsyevd failed");
        benchmark::DoNotOptimize(a.data());
    }
    SetCounters(state);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(300)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_Feigen)->Apply(Sizes);
BENCHMARK(BM_LapackDgeev)->Apply(Sizes);
BENCHMARK(BM_LapackDsyevd)->Apply(Sizes);

BENCHMARK_MAIN();
