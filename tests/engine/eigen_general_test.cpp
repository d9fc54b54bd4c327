// General real eigen solver: closed forms, edge cases and LAPACK as oracle.
#include "engine/eigen_general.h"

#include <gtest/gtest.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "support/recorder.h"

namespace {

// A dense n x n matrix with the row-pointer view the solver takes.
struct Matrix {
    int n;
    std::vector<double> data;
    std::vector<double*> rows;

    explicit Matrix(int n_, double fill = 0.0) : n(n_), data(static_cast<size_t>(n_) * n_, fill), rows(n_)
    {
        for (int i = 0; i < n; ++i)
            rows[i] = data.data() + static_cast<size_t>(i) * n;
    }
    Matrix(const Matrix& o) : Matrix(o.n) { data = o.data; }
    Matrix& operator=(const Matrix& o)
    {
        Matrix copy(o);
        std::swap(n, copy.n);
        std::swap(data, copy.data);
        std::swap(rows, copy.rows);
        return *this;
    }
    static Matrix From(std::initializer_list<std::initializer_list<double>> init)
    {
        Matrix m(static_cast<int>(init.size()));
        int i = 0;
        for (const auto& row : init) {
            int j = 0;
            for (double v : row)
                m(i, j++) = v;
            ++i;
        }
        return m;
    }
    double& operator()(int i, int j) { return data[static_cast<size_t>(i) * n + j]; }
    double operator()(int i, int j) const { return data[static_cast<size_t>(i) * n + j]; }
    double** ptr() { return rows.data(); }
};

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix c(a.n);
    for (int i = 0; i < a.n; ++i)
        for (int k = 0; k < a.n; ++k) {
            const double aik = a(i, k);
            for (int j = 0; j < a.n; ++j)
                c(i, j) += aik * b(k, j);
        }
    return c;
}

Matrix RandomMatrix(int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Matrix m(n);
    for (double& v : m.data)
        v = u(rng);
    return m;
}

// A symmetric positive definite matrix like a force-constant or kinematic
// block: M M' plus a diagonal shift, scaled.
Matrix RandomSpd(int n, std::mt19937& rng, double scale)
{
    const Matrix m = RandomMatrix(n, rng);
    Matrix s(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k)
                sum += m(i, k) * m(j, k);
            s(i, j) = scale * (sum + (i == j ? 0.1 * n : 0.0)) / n;
        }
    return s;
}

double MaxAbs(const Matrix& m)
{
    double big = 0.0;
    for (double v : m.data)
        big = std::max(big, std::fabs(v));
    return big;
}

struct Solution {
    int rc = -1;
    std::vector<double> wr, wi;
    std::vector<int> cnt;
    Matrix z{1};
};

Solution Solve(Matrix a, int vec, int ortho, int ev_norm)
{
    Solution s;
    const int n = a.n;
    s.wr.assign(n, -7.0);
    s.wi.assign(n, -7.0);
    s.cnt.assign(n, -7);
    s.z = Matrix(n, -7.0);
    s.rc = feigen(vec, ortho, ev_norm, n, a.ptr(), s.z.ptr(), s.wr.data(), s.wi.data(), s.cnt.data());
    return s;
}

std::vector<std::complex<double>> Eigenvalues(const Solution& s)
{
    std::vector<std::complex<double>> v;
    for (size_t i = 0; i < s.wr.size(); ++i)
        v.emplace_back(s.wr[i], s.wi[i]);
    return v;
}

// Eigenvalues of a from LAPACK dgeev.
std::vector<std::complex<double>> LapackEigenvalues(const Matrix& a)
{
    const int n = a.n;
    std::vector<double> m(a.data), wr(n), wi(n);
    EXPECT_EQ(LAPACKE_dgeev(LAPACK_ROW_MAJOR, 'N', 'N', n, m.data(), n, wr.data(), wi.data(),
                            nullptr, n, nullptr, n),
              0);
    std::vector<std::complex<double>> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(wr[i], wi[i]);
    return v;
}

// Matches every expected eigenvalue to a distinct computed one within tol.
void ExpectSameSpectrum(std::vector<std::complex<double>> got, const std::vector<std::complex<double>>& want,
                        double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (const auto& w : want) {
        auto best = got.end();
        double best_d = 1e300;
        for (auto it = got.begin(); it != got.end(); ++it) {
            const double d = std::abs(*it - w);
            if (d < best_d) {
                best_d = d;
                best = it;
            }
        }
        ASSERT_NE(best, got.end());
        EXPECT_LE(best_d, tol) << "eigenvalue " << w << " nearest " << *best;
        got.erase(best);
    }
}

// Largest |A v - lambda v| over all eigenvectors, relative to |A| |v|.
double EigenResidual(const Matrix& a, const Solution& s)
{
    const int n = a.n;
    double worst = 0.0;
    const double anorm = std::max(MaxAbs(a) * n, 1e-300);
    for (int j = 0; j < n; ++j) {
        if (s.wi[j] == 0.0) {
            double vnorm = 0.0, res = 0.0;
            for (int i = 0; i < n; ++i)
                vnorm = std::max(vnorm, std::fabs(s.z(i, j)));
            for (int i = 0; i < n; ++i) {
                double av = 0.0;
                for (int k = 0; k < n; ++k)
                    av += a(i, k) * s.z(k, j);
                res = std::max(res, std::fabs(av - s.wr[j] * s.z(i, j)));
            }
            EXPECT_GT(vnorm, 0.0) << "zero eigenvector " << j;
            worst = std::max(worst, res / (anorm * vnorm));
        } else {
            // Columns j (real part) and j+1 (imaginary part) belong to the
            // eigenvalue with positive imaginary part at j.
            EXPECT_GT(s.wi[j], 0.0);
            EXPECT_EQ(s.wr[j], s.wr[j + 1]);
            EXPECT_EQ(s.wi[j], -s.wi[j + 1]);
            const std::complex<double> lambda(s.wr[j], s.wi[j]);
            double vnorm = 0.0, res = 0.0;
            for (int i = 0; i < n; ++i)
                vnorm = std::max(vnorm, std::abs(std::complex<double>(s.z(i, j), s.z(i, j + 1))));
            for (int i = 0; i < n; ++i) {
                std::complex<double> av = 0.0;
                for (int k = 0; k < n; ++k)
                    av += a(i, k) * std::complex<double>(s.z(k, j), s.z(k, j + 1));
                res = std::max(res, std::abs(av - lambda * std::complex<double>(s.z(i, j), s.z(i, j + 1))));
            }
            EXPECT_GT(vnorm, 0.0) << "zero eigenvector " << j;
            worst = std::max(worst, res / (anorm * vnorm));
            ++j;
        }
    }
    return worst;
}

struct Variant {
    int ortho;
    int ev_norm;
};
const Variant kVariants[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

}  // namespace

TEST(Feigen, OneByOneIsItsOwnEigenvalue)
{
    Matrix a = Matrix::From({{-3.5}});
    const Solution s = Solve(a, 1, 0, 0);
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.wr[0], -3.5);
    EXPECT_EQ(s.wi[0], 0.0);
    EXPECT_EQ(s.z(0, 0), 1.0);
    EXPECT_EQ(s.cnt[0], 0);
}

TEST(Feigen, InvalidArgumentsGiveOne)
{
    Matrix a = Matrix::From({{1, 2}, {3, 4}});
    Matrix z(2);
    double wr[2], wi[2];
    int cnt[2];
    EXPECT_EQ(feigen(1, 0, 0, 0, a.ptr(), z.ptr(), wr, wi, cnt), 1);
    EXPECT_EQ(feigen(1, 0, 0, -1, a.ptr(), z.ptr(), wr, wi, cnt), 1);
    EXPECT_EQ(feigen(1, 0, 0, 2, nullptr, z.ptr(), wr, wi, cnt), 1);
    EXPECT_EQ(feigen(1, 0, 0, 2, a.ptr(), z.ptr(), nullptr, wi, cnt), 1);
    EXPECT_EQ(feigen(1, 0, 0, 2, a.ptr(), z.ptr(), wr, nullptr, cnt), 1);
    EXPECT_EQ(feigen(1, 0, 0, 2, a.ptr(), z.ptr(), wr, wi, nullptr), 1);
    EXPECT_EQ(feigen(1, 0, 0, 2, a.ptr(), nullptr, wr, wi, cnt), 1);
    double* broken_rows[2] = {a.rows[0], nullptr};
    EXPECT_EQ(feigen(1, 0, 0, 2, broken_rows, z.ptr(), wr, wi, cnt), 1);
    double* broken_z[2] = {z.rows[0], nullptr};
    EXPECT_EQ(feigen(1, 0, 0, 2, a.ptr(), broken_z, wr, wi, cnt), 1);
    // Without eigenvectors z is not needed.
    EXPECT_EQ(feigen(0, 0, 0, 2, a.ptr(), nullptr, wr, wi, cnt), 0);
}

TEST(Feigen, RotationGivesPlusAndMinusI)
{
    for (const Variant& v : kVariants) {
        const Matrix a = Matrix::From({{0, -1}, {1, 0}});
        const Solution s = Solve(a, 1, v.ortho, v.ev_norm);
        ASSERT_EQ(s.rc, 0);
        EXPECT_EQ(s.wr[0], 0.0);
        EXPECT_EQ(s.wr[1], 0.0);
        EXPECT_EQ(s.wi[0], 1.0);
        EXPECT_EQ(s.wi[1], -1.0);
        EXPECT_EQ(s.cnt[0], 0);
        EXPECT_EQ(s.cnt[1], 0);
        EXPECT_LT(EigenResidual(a, s), 1e-15);
    }
}

TEST(Feigen, SymmetricTwoByTwo)
{
    const Matrix a = Matrix::From({{2, 1}, {1, 2}});
    const Solution s = Solve(a, 1, 0, 1);
    ASSERT_EQ(s.rc, 0);
    ExpectSameSpectrum(Eigenvalues(s), {{3, 0}, {1, 0}}, 1e-15);
    EXPECT_LT(EigenResidual(a, s), 1e-15);
}

TEST(Feigen, TriangularMatrixIsIsolatedByBalancing)
{
    const Matrix upper = Matrix::From({{4, 1, -2, 3}, {0, -1, 5, 2}, {0, 0, 7, 1}, {0, 0, 0, 0.5}});
    Matrix lower(4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            lower(i, j) = upper(j, i);
    for (const Variant& v : kVariants) {
        const Solution s = Solve(upper, 1, v.ortho, v.ev_norm);
        ASSERT_EQ(s.rc, 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s.wr[i], upper(i, i)) << i;
            EXPECT_EQ(s.wi[i], 0.0);
            EXPECT_EQ(s.cnt[i], 0);
        }
        EXPECT_LT(EigenResidual(upper, s), 1e-15);

        const Solution t = Solve(lower, 1, v.ortho, v.ev_norm);
        ASSERT_EQ(t.rc, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(t.cnt[i], 0);
        ExpectSameSpectrum(Eigenvalues(t), {{4, 0}, {-1, 0}, {7, 0}, {0.5, 0}}, 0.0);
        EXPECT_LT(EigenResidual(lower, t), 1e-15);
    }
}

TEST(Feigen, ZeroMatrixHasZeroEigenvaluesAndIndependentVectors)
{
    // A species block without any force constant is exactly zero; it must
    // solve (all eigenvalues 0), not fail.
    for (int n : {2, 3, 7}) {
        for (const Variant& v : kVariants) {
            const Matrix a(n);
            const Solution s = Solve(a, 1, v.ortho, v.ev_norm);
            ASSERT_EQ(s.rc, 0) << n;
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(s.wr[i], 0.0);
                EXPECT_EQ(s.wi[i], 0.0);
                EXPECT_EQ(s.cnt[i], 0);
            }
            // The vectors are the unit vectors in some order.
            std::vector<int> hit(n, 0);
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    ASSERT_TRUE(s.z(i, j) == 0.0 || s.z(i, j) == 1.0);
                    if (s.z(i, j) == 1.0)
                        ++hit[i];
                }
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(hit[i], 1);
        }
    }
}

TEST(Feigen, PartlyZeroBlockKeepsItsZeroEigenvalues)
{
    // F = 0 on one coordinate of an otherwise coupled block.
    std::mt19937 rng(5);
    const Matrix g = RandomSpd(5, rng, 1.0);
    Matrix f = RandomSpd(5, rng, 3.0);
    for (int i = 0; i < 5; ++i)
        f(2, i) = f(i, 2) = 0.0;
    const Matrix e = Multiply(f, g);
    const Solution s = Solve(e, 1, 0, 0);
    ASSERT_EQ(s.rc, 0);
    ExpectSameSpectrum(Eigenvalues(s), LapackEigenvalues(e), 1e-13);
    EXPECT_LT(EigenResidual(e, s), 1e-14);
}

TEST(Feigen, NormalisedRealVectorHasPlusOneAtItsLargestComponent)
{
    // Eigenvalue 1 has the vector (1, -3) up to scale: largest component negative.
    const Matrix a = Matrix::From({{4, 1}, {-9, -4}});  // eigenvalues +-sqrt(7)
    const Solution s = Solve(a, 1, 0, 1);
    ASSERT_EQ(s.rc, 0);
    for (int j = 0; j < 2; ++j) {
        double big = 0.0;
        for (int i = 0; i < 2; ++i)
            if (std::fabs(s.z(i, j)) > std::fabs(big))
                big = s.z(i, j);
        EXPECT_EQ(big, 1.0) << j;
    }
    EXPECT_LT(EigenResidual(a, s), 1e-15);
}

TEST(Feigen, NormalisedComplexVectors)
{
    // A 90-degree rotation scaled so that y dominates, beside a real root.
    const Matrix a = Matrix::From({{0, -0.25, 0}, {4, 0, 0}, {0, 0, 2}});
    for (int ortho : {0, 1}) {
        const Solution s = Solve(a, 1, ortho, 1);
        ASSERT_EQ(s.rc, 0);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(std::isfinite(s.z(i, j))) << i << "," << j;
            if (s.wi[j] > 0.0) {
                double big = 0.0;
                int at = 0;
                for (int i = 0; i < 3; ++i) {
                    const double mod = std::hypot(s.z(i, j), s.z(i, j + 1));
                    if (mod > big) {
                        big = mod;
                        at = i;
                    }
                }
                EXPECT_EQ(s.z(at, j), 1.0);
                EXPECT_EQ(s.z(at, j + 1), 0.0);
            }
        }
        EXPECT_LT(EigenResidual(a, s), 1e-15);
    }
}

TEST(Feigen, NormalisingAPurelyImaginaryLargestComponent)
{
    // Columns 0, 1: the vector (0.5, 2i); column 2: a real vector (1, -3) / 2.
    Matrix z = Matrix::From({{0.5, 0, 0.5}, {0, 2, -1.5}, {0, 0, 0}});
    const double wi[] = {1, -1, 0};
    ASSERT_EQ(NormalizeEigenvectors(3, z.ptr(), wi), 0);
    EXPECT_EQ(z(1, 0), 1.0);
    EXPECT_EQ(z(1, 1), 0.0);
    EXPECT_EQ(z(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(z(0, 1), -0.25);
    EXPECT_EQ(z(2, 0), 0.0);
    EXPECT_EQ(z(2, 1), 0.0);
    EXPECT_DOUBLE_EQ(z(0, 2), -1.0 / 3.0);
    EXPECT_EQ(z(1, 2), 1.0);
    EXPECT_EQ(NormalizeEigenvectors(0, z.ptr(), wi), 1);
}

TEST(Feigen, ComplexPairsCarryTheirIterationCountWithOppositeSigns)
{
    std::mt19937 rng(11);
    int pairs_seen = 0;
    for (int trial = 0; trial < 10; ++trial) {
        const Matrix a = RandomMatrix(12, rng);
        const Solution s = Solve(a, 1, 0, 0);
        ASSERT_EQ(s.rc, 0);
        for (int j = 0; j < 12; ++j) {
            if (s.wi[j] > 0.0) {
                EXPECT_GE(s.cnt[j], 0);
                EXPECT_EQ(s.cnt[j + 1], -s.cnt[j]);
                pairs_seen += s.cnt[j] > 0;
                ++j;
            } else {
                EXPECT_GE(s.cnt[j], 0);
            }
        }
    }
    EXPECT_GT(pairs_seen, 0);
}

TEST(Feigen, ProductOfSymmetricDefiniteMatchesGeneralisedSymmetricReference)
{
    // E = F G as the secular equation forms it; reference: F G x = lambda x
    // from LAPACK dsygv (itype 2).
    std::mt19937 rng(2026);
    for (int n : {2, 3, 6, 17, 40, 120}) {
        const Matrix f = RandomSpd(n, rng, 5.0);
        const Matrix g = RandomSpd(n, rng, 0.7);
        const Matrix e = Multiply(f, g);

        std::vector<double> fa(f.data), gb(g.data), w(n);
        ASSERT_EQ(LAPACKE_dsygv(LAPACK_ROW_MAJOR, 2, 'N', 'U', n, fa.data(), n, gb.data(), n, w.data()), 0);
        std::sort(w.begin(), w.end());

        for (const Variant& v : kVariants) {
            for (int vec : {0, 1}) {
                const Solution s = Solve(e, vec, v.ortho, v.ev_norm);
                ASSERT_EQ(s.rc, 0) << n;
                std::vector<double> got(s.wr);
                std::sort(got.begin(), got.end());
                for (int i = 0; i < n; ++i) {
                    EXPECT_EQ(s.wi[i], 0.0);
                    EXPECT_NEAR(got[i], w[i], 1e-9 * std::fabs(w[i])) << "n=" << n << " i=" << i;
                }
                if (vec) {
                    EXPECT_LT(EigenResidual(e, s), 1e-13) << "n=" << n;
                }
            }
        }
    }
}

TEST(Feigen, GeneralMatricesMatchDgeev)
{
    std::mt19937 rng(77);
    for (int n : {2, 3, 4, 5, 8, 13, 30, 64}) {
        for (int trial = 0; trial < 3; ++trial) {
            const Matrix a = RandomMatrix(n, rng);
            const auto want = LapackEigenvalues(a);
            for (const Variant& v : kVariants) {
                const Solution s = Solve(a, 1, v.ortho, v.ev_norm);
                ASSERT_EQ(s.rc, 0);
                ExpectSameSpectrum(Eigenvalues(s), want, 1e-11 * n);
                EXPECT_LT(EigenResidual(a, s), 1e-13) << "n=" << n;
                const Solution values_only = Solve(a, 0, v.ortho, 0);
                ASSERT_EQ(values_only.rc, 0);
                ExpectSameSpectrum(Eigenvalues(values_only), want, 1e-11 * n);
            }
        }
    }
}

TEST(Feigen, BadlyScaledMatrixKeepsItsSpectrum)
{
    // D A D^-1 has the spectrum of A; the balancing must cope with the scales.
    std::mt19937 rng(3);
    const int n = 10;
    const Matrix a = RandomMatrix(n, rng);
    Matrix scaled(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            scaled(i, j) = a(i, j) * std::pow(10.0, 2 * i - 2 * j);
    const auto want = LapackEigenvalues(a);
    for (const Variant& v : kVariants) {
        const Solution s = Solve(scaled, 1, v.ortho, v.ev_norm);
        ASSERT_EQ(s.rc, 0);
        ExpectSameSpectrum(Eigenvalues(s), want, 1e-11);
        EXPECT_LT(EigenResidual(scaled, s), 1e-13);
    }
}

TEST(Feigen, IsolatedRowsAndColumnsAnywhere)
{
    // Rows and columns with zero off-diagonal parts scattered through a
    // coupled matrix exercise both permutation searches and the
    // back-transformation of the permutations.
    std::mt19937 rng(19);
    for (int trial = 0; trial < 20; ++trial) {
        const int n = 9;
        Matrix a = RandomMatrix(n, rng);
        std::uniform_int_distribution<int> pick(0, n - 1);
        for (int k = 0; k < 3; ++k) {
            const int r = pick(rng);
            for (int j = 0; j < n; ++j)
                if (j != r)
                    a(r, j) = 0.0;
            const int c = pick(rng);
            for (int i = 0; i < n; ++i)
                if (i != c)
                    a(i, c) = 0.0;
        }
        const auto want = LapackEigenvalues(a);
        for (const Variant& v : kVariants) {
            const Solution s = Solve(a, 1, v.ortho, v.ev_norm);
            ASSERT_EQ(s.rc, 0);
            ExpectSameSpectrum(Eigenvalues(s), want, 1e-12);
            EXPECT_LT(EigenResidual(a, s), 1e-13) << "trial " << trial;
        }
    }
}

TEST(Feigen, RepeatedEigenvaluesOfDiagonalisableMatrix)
{
    // Q diag(2, 2, 2, 5, -1, -1) Q^-1 with a well conditioned Q.
    std::mt19937 rng(8);
    const int n = 6;
    Matrix q = RandomMatrix(n, rng);
    for (int i = 0; i < n; ++i)
        q(i, i) += 4.0;
    std::vector<double> qa(q.data);
    std::vector<lapack_int> ipiv(n);
    ASSERT_EQ(LAPACKE_dgetrf(LAPACK_ROW_MAJOR, n, n, qa.data(), n, ipiv.data()), 0);
    ASSERT_EQ(LAPACKE_dgetri(LAPACK_ROW_MAJOR, n, qa.data(), n, ipiv.data()), 0);
    Matrix qinv(n);
    qinv.data = qa;
    Matrix d(n);
    const double diag[] = {2, 2, 2, 5, -1, -1};
    for (int i = 0; i < n; ++i)
        d(i, i) = diag[i];
    const Matrix a = Multiply(Multiply(q, d), qinv);
    const Solution s = Solve(a, 1, 0, 0);
    ASSERT_EQ(s.rc, 0);
    ExpectSameSpectrum(Eigenvalues(s), {{2, 0}, {2, 0}, {2, 0}, {5, 0}, {-1, 0}, {-1, 0}}, 1e-7);
    EXPECT_LT(EigenResidual(a, s), 1e-12);
}

TEST(Feigen, ComplexDivideAndHypot)
{
    double cr = 7, ci = 7;
    EXPECT_EQ(ComplexDivide(1, 2, 0, 0, &cr, &ci), 1);
    EXPECT_EQ(cr, 7);
    EXPECT_EQ(ci, 7);
    const std::complex<double> cases[][2] = {
        {{1, 2}, {3, 4}}, {{-5, 0.5}, {0.001, -8}}, {{1e300, 1e300}, {1e300, -1e299}}, {{0, 1}, {0, 2}}};
    for (const auto& c : cases) {
        ASSERT_EQ(ComplexDivide(c[0].real(), c[0].imag(), c[1].real(), c[1].imag(), &cr, &ci), 0);
        const std::complex<double> want = c[0] / c[1];
        EXPECT_NEAR(cr, want.real(), 1e-15 * std::abs(want));
        EXPECT_NEAR(ci, want.imag(), 1e-15 * std::abs(want));
    }
    EXPECT_EQ(Hypot(0, 0), 0.0);
    EXPECT_EQ(Hypot(-3, 0), 3.0);
    EXPECT_DOUBLE_EQ(Hypot(3, -4), 5.0);
    EXPECT_DOUBLE_EQ(Hypot(3e200, 4e200), 5e200);
    EXPECT_DOUBLE_EQ(Hypot(3e-200, 4e-200), 5e-200);
    double x = 1, y = 2;
    SwapDoubles(&x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
}

TEST(Feigen, NonConvergenceIsReportedWithItsRow)
{
    // A nilpotent matrix with one Jordan block of order 4: the shifted QR
    // cannot split its fourfold zero eigenvalue within 50 iterations.
    const Matrix a = Matrix::From({{-1, -1, 1, 0}, {1, 1, -1, 0}, {0, 0, 1, -1}, {1, 1, 1, -1}});
    ReportRecorder recorder;
    const Solution s = Solve(a, 1, 0, 0);
    EXPECT_EQ(s.rc, 403);
    EXPECT_EQ(s.cnt[3], 51);
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "More than 50 iterations in feigen");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
}

TEST(Feigen, NonFiniteInputEndsWithoutHanging)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    for (double bad : {nan, inf, -inf}) {
        for (int at : {0, 4, 5}) {
            Matrix a = Matrix::From({{1, 2, 0}, {3, 4, 5}, {0, 6, 7}});
            a.data[at] = bad;
            ReportRecorder recorder;
            const Solution s = Solve(a, 1, 0, 0);
            // Either a failure or an eigenvalue that shows the bad input.
            bool shown = s.rc >= 400;
            for (int i = 0; i < 3 && s.rc == 0; ++i)
                shown = shown || !std::isfinite(s.wr[i]) || !std::isfinite(s.wi[i]);
            EXPECT_TRUE(shown) << bad << " at " << at << " rc " << s.rc;
        }
    }
}
