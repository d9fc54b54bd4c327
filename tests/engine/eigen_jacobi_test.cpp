// Jacobi eigen solver: closed forms, ordering, the halt poll and LAPACK as oracle.
#include "engine/eigen_jacobi.h"
#include "run/calc_progress.h"
#include "support/recorder.h"

#include <gtest/gtest.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Packed upper storage, column by column, from a full symmetric matrix
// given row by row.
std::vector<double> Pack(const std::vector<double>& full, int n)
{
    std::vector<double> p;
    // Only elements on or above the diagonal are read, in the order (0,0), (0,1), (1,1), (0,2),
    // and so on. A 3 by 3 matrix therefore becomes six numbers, with its diagonal at indexes 0, 2
    // and 5.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i <= j; ++i)
            p.push_back(full[i * n + j]);
    return p;
}

// Column i of the packed triangle ends with its diagonal element, so i = 3 gives 3 * 4 / 2 - 1 =
// 5. Passing 0 would index before the array.
double Diagonal(const std::vector<double>& packed, int i)  // 1-based
{
    return packed[i * (i + 1) / 2 - 1];
}

std::vector<double> RandomSymmetric(int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> a(n * n);
    // Each pair is drawn once and stored on both sides, which makes the matrix exactly symmetric,
    // not just to rounding. The generator belongs to the caller, so successive calls give
    // different matrices while a fixed seed keeps the run repeatable.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            a[i * n + j] = a[j * n + i] = u(rng);
    return a;
}

// Both values are at file scope because the progress object and the tests share them; PollGuard
// resets them. A negative stop_after means that no poll ever asks for a stop.
int poll_calls = 0;
int stop_after = -1;

// A running calculation's progress whose user presses Esc at every halt
// poll after the first stop_after ones (and answers Cancel: stop).
class CountingProgress : public CalculationProgress {
public:
    bool RefreshStatus() override { return true; }
    int TakeKeyPress() override
    {
        // The call is counted before the comparison, so stop_after = 0 stops at the first poll and
        // stop_after = 2 lets two pass and stops at the third.
        ++poll_calls;
        return stop_after >= 0 && poll_calls > stop_after ? 27 : 0;
    }
};

// Installs the counting progress for the life of a test.
struct PollGuard {
    CountingProgress progress;
    ReportRecorder answers;
    explicit PollGuard(int stop = -1)
    {
        poll_calls = 0;
        stop_after = stop;
        calculation_halted = false;
        progress_window = &progress;
        answers.SetDefaultAnswer(wxCANCEL);
    }
    ~PollGuard()
    {
        // This body runs before the members are destroyed, so the global pointer is cleared while
        // progress still exists. Clearing the halt flag keeps a stopped run from affecting the
        // next test.
        progress_window = nullptr;
        calculation_halted = false;
    }
};

}  // namespace

TEST(JacobiEigen, TwoByTwoGivesThreeThenOne)
{
    // The packed form of the matrix with rows (2, 1) and (1, 2), whose eigenvalues are 2 + 1 and 2
    // - 1. Filling z with -9 makes any element left unwritten show up.
    std::vector<double> a = {2, 1, 2};
    std::vector<double> z(4, -9.0);
    int n = 2, mode = 0;
    ASSERT_TRUE(JacobiEigen(a.data(), z.data(), &n, &mode));
    EXPECT_NEAR(a[0], 3.0, 1e-15);
    EXPECT_NEAR(a[2], 1.0, 1e-15);
    EXPECT_NEAR(a[1], 0.0, 1e-15);
    const double h = std::sqrt(0.5);
    // An eigenvector is fixed only up to its sign, so the checks compare magnitudes and the
    // relative sign of the two components. Vector 1 is z[0], z[1] and vector 2 is z[2], z[3].
    EXPECT_NEAR(std::fabs(z[0]), h, 1e-15);
    EXPECT_NEAR(z[1], z[0], 1e-15);   // (1, 1) for 3
    EXPECT_NEAR(z[3], -z[2], 1e-15);  // (1, -1) for 1
    EXPECT_NEAR(std::fabs(z[2]), h, 1e-15);
}

TEST(JacobiEigen, DiagonalIsOnlyReorderedWithoutPolling)
{
    // Equal values keep their order: the 3 of row 2 stays before the 3 of row 3.
    const std::vector<double> diag = {1, 3, 3, 2};
    std::vector<double> full(16, 0.0);
    for (int i = 0; i < 4; ++i)
        full[i * 4 + i] = diag[i];
    std::vector<double> a = Pack(full, 4);
    std::vector<double> z(16, -9.0);
    int n = 4, mode = 2;
    PollGuard guard;
    ASSERT_TRUE(JacobiEigen(a.data(), z.data(), &n, &mode));
    EXPECT_EQ(poll_calls, 0);
    const double want[] = {3, 3, 2, 1};
    const int from[] = {2, 3, 4, 1};  // eigenvector j is the unit vector e_from[j]
    for (int j = 1; j <= 4; ++j) {
        // Exact comparison is intended: values that are only moved, never rotated, must arrive
        // without rounding.
        EXPECT_EQ(Diagonal(a, j), want[j - 1]);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(z[(j - 1) * 4 + k - 1], k == from[j - 1] ? 1.0 : 0.0) << j << "," << k;
    }
}

TEST(JacobiEigen, OneByOneIsUnchanged)
{
    std::vector<double> a = {-4.25};
    std::vector<double> z = {7.0};
    int n = 1, mode = 0;
    ASSERT_TRUE(JacobiEigen(a.data(), z.data(), &n, &mode));
    EXPECT_EQ(a[0], -4.25);
    // The 7 put in beforehand must be replaced by the unit vector, even though there is nothing to
    // rotate.
    EXPECT_EQ(z[0], 1.0);
}

TEST(JacobiEigen, ValuesOnlyNeitherReadsNorWritesZ)
{
    std::mt19937 rng(4);
    std::vector<double> a = Pack(RandomSymmetric(3, rng), 3);
    // The solver overwrites its matrix with the eigenvalues, so the second call needs its own copy
    // of the same input. The results are then compared exactly, which requires both modes to do
    // the same arithmetic on the matrix.
    std::vector<double> b = a;
    std::vector<double> z(9, 123.0);
    int n = 3, values_only = 1, with_vectors = 0;
    // A NaN read from z would spoil the eigenvalues; a value written into
    // it would replace a NaN.
    std::vector<double> z_unused(9, std::numeric_limits<double>::quiet_NaN());
    ASSERT_TRUE(JacobiEigen(a.data(), z_unused.data(), &n, &values_only));
    for (double v : z_unused) EXPECT_TRUE(std::isnan(v)) << v;
    ASSERT_TRUE(JacobiEigen(b.data(), z.data(), &n, &with_vectors));
    // The eigenvalues do not depend on whether vectors are formed.
    for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(Diagonal(a, j), Diagonal(b, j));
}

TEST(JacobiEigen, RandomSymmetricMatchesDsyev)
{
    std::mt19937 rng(99);
    for (int n : {3, 5, 12, 30}) {
        for (int trial = 0; trial < 3; ++trial) {
            const std::vector<double> full = RandomSymmetric(n, rng);
            std::vector<double> ref(full), w(n);
            ASSERT_EQ(LAPACKE_dsyev(LAPACK_ROW_MAJOR, 'N', 'U', n, ref.data(), n, w.data()), 0);
            // LAPACK returns eigenvalues in ascending order. Sorting through reverse iterators
            // makes them descending, the order expected of JacobiEigen.
            std::sort(w.rbegin(), w.rend());

            std::vector<double> a = Pack(full, n);
            std::vector<double> z(n * n);
            int nn = n, mode = 0;
            ASSERT_TRUE(JacobiEigen(a.data(), z.data(), &nn, &mode));
            double norm = 0.0;
            for (double v : full)
                norm = std::max(norm, std::fabs(v));
            for (int j = 1; j <= n; ++j) {
                const double lambda = Diagonal(a, j);
                // The tolerance is absolute for eigenvalues below 1 in magnitude and relative
                // above, so values near zero do not demand impossible precision.
                EXPECT_NEAR(lambda, w[j - 1], 1e-9 * std::max(1.0, std::fabs(w[j - 1])));
                if (j > 1) {
                    EXPECT_GE(Diagonal(a, j - 1), lambda);
                }
                // A v = lambda v and |v| = 1.
                double len = 0.0, res = 0.0;
                for (int k = 0; k < n; ++k) {
                    const double vk = z[(j - 1) * n + k];
                    len += vk * vk;
                    double av = 0.0;
                    for (int m = 0; m < n; ++m)
                        av += full[k * n + m] * z[(j - 1) * n + m];
                    res = std::max(res, std::fabs(av - lambda * vk));
                }
                EXPECT_NEAR(len, 1.0, 1e-13);
                // The residual limit scales with the largest matrix element and is much looser
                // than the eigenvalue limit, because for a symmetric matrix an eigenvalue's error
                // is only of second order in the error of its vector.
                EXPECT_LT(res, 1e-6 * norm);
            }
        }
    }
}

TEST(JacobiEigen, PolarisabilityTensorEigenvaluesAtOneThreeSix)
{
    // Components xx, xy, yy, xz, yz, zz: a uniaxial tensor with 5 along
    // (1, 1, 0)/sqrt(2) and 1 across it.
    std::vector<double> a = {3, 2, 3, 0, 0, 1};
    int n = 3, mode = 1;
    // Mode 1 asks for values only, which is what allows a null z here.
    ASSERT_TRUE(JacobiEigen(a.data(), nullptr, &n, &mode));
    EXPECT_NEAR(a[0], 5.0, 1e-14);
    EXPECT_NEAR(a[2], 1.0, 1e-14);
    EXPECT_NEAR(a[5], 1.0, 1e-14);
}

TEST(JacobiEigen, EscStopsTheSweeps)
{
    std::mt19937 rng(6);
    std::vector<double> a = Pack(RandomSymmetric(6, rng), 6);
    std::vector<double> z(36);
    int n = 6, mode = 0;
    {
        PollGuard guard(0);
        EXPECT_FALSE(JacobiEigen(a.data(), z.data(), &n, &mode));
        EXPECT_EQ(poll_calls, 1);
    }
    {
        // The array is not refilled, so this run continues from whatever the stopped one left.
        // Requiring at least one poll also shows that the first run stopped before the matrix was
        // diagonal, since a diagonal matrix is not polled for.
        PollGuard guard;
        EXPECT_TRUE(JacobiEigen(a.data(), z.data(), &n, &mode));
        EXPECT_GT(poll_calls, 0);
    }
}

TEST(JacobiScaled, GeneralisedProblemMatchesDsygv)
{
    std::mt19937 rng(12);
    for (int n : {2, 4, 9}) {
        const std::vector<double> afull = RandomSymmetric(n, rng);
        std::vector<double> bfull = RandomSymmetric(n, rng);
        // Make B positive definite: B B' + n I.
        std::vector<double> spd(n * n, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                for (int k = 0; k < n; ++k)
                    spd[i * n + j] += bfull[i * n + k] * bfull[j * n + k];
                // B B' alone is only semidefinite and could be nearly singular. Adding n to the
                // diagonal lifts every eigenvalue to at least n, so the Cholesky factorization
                // inside dsygv succeeds.
                if (i == j)
                    spd[i * n + j] += n;
            }
        std::vector<double> ra(afull), rb(spd), want(n);
        // Problem type 1 is A x = lambda B x. The routine overwrites both matrices, hence the
        // copies; the originals are needed for the residuals below.
        ASSERT_EQ(LAPACKE_dsygv(LAPACK_ROW_MAJOR, 1, 'N', 'U', n, ra.data(), n, rb.data(), n, want.data()), 0);
        std::sort(want.rbegin(), want.rend());

        // Symmetric, so row-major and column-major are the same.
        std::vector<double> a(afull), b(spd), w(n), z(n * n);
        int nn = n;
        ASSERT_TRUE(JacobiScaled(&nn, a.data(), b.data(), w.data(), z.data()));
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(w[j], want[j], 1e-9 * std::max(1.0, std::fabs(want[j]))) << n;
            double len = 0.0, res = 0.0;
            for (int k = 0; k < n; ++k) {
                len += z[j * n + k] * z[j * n + k];
                double ax = 0.0, bx = 0.0;
                for (int m = 0; m < n; ++m) {
                    ax += afull[k * n + m] * z[j * n + m];
                    bx += spd[k * n + m] * z[j * n + m];
                }
                res = std::max(res, std::fabs(ax - w[j] * bx));
            }
            // The vectors are expected to have unit Euclidean length, unlike those of dsygv, which
            // are normalised so that x' B x = 1.
            EXPECT_NEAR(len, 1.0, 1e-13);
            EXPECT_LT(res, 1e-5);
        }
    }
}

TEST(JacobiEigen, NanDiagonalEndsTheSweeps)
{
    // The NaN is the second diagonal element. Ordered comparisons with NaN are false, so a
    // convergence test could fail to end the loop; this test requires only that the call returns
    // true and checks no values.
    std::vector<double> a = {1, 0.5, std::nan(""), 0.25, 0.125, 3};
    std::vector<double> z(9);
    int n = 3, mode = 0;
    EXPECT_TRUE(JacobiEigen(a.data(), z.data(), &n, &mode));
}
