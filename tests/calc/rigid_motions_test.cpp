// The rigid motions taken out of the modes of a molecule that is turned a
// little off the axes, and whose centre of mass lies a little off the
// origin: the modes hold no translation or rotation beyond rounding, and
// they are the modes of an exact projection made here (the rigid motions
// about the centre of mass, orthonormalised by LAPACK's QR).
#include "support/cartesian_runs.h"

#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"

#include <gtest/gtest.h>
#include <lapacke.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace cartesian_test;

using Vec3 = std::array<double, 3>;

constexpr double kMassH = 1.008, kMassO = 15.999;

struct Orientation {
    const char* name;
    Vec3 axis;      // turned about this axis (any length) ...
    double angle;   // ... by this many radians
    Vec3 shift;     // then moved by this much (A)
    bool centred;   // the untouched molecule has its centre of mass at the origin
};

void PrintTo(const Orientation& o, std::ostream* out) { *out << o.name; }

// Water in the yz plane, O first, turned and moved as the case says.
std::array<Vec3, 3> WaterAtoms(const Orientation& o)
{
    std::array<Vec3, 3> atoms = {{{0.0, 0.0, 0.0}, {0.0, 0.756950, -0.585882}, {0.0, -0.756950, -0.585882}}};
    if (o.centred) {
        const double z = 2.0 * kMassH * -0.585882 / (kMassO + 2.0 * kMassH);
        for (Vec3& a : atoms) a[2] -= z;
    }
    const double length = std::sqrt(o.axis[0] * o.axis[0] + o.axis[1] * o.axis[1] + o.axis[2] * o.axis[2]);
    const Vec3 u = {o.axis[0] / length, o.axis[1] / length, o.axis[2] / length};
    const double c = std::cos(o.angle), s = std::sin(o.angle);
    for (Vec3& a : atoms) {
        // Rodrigues: a c + (u x a) s + u (u . a)(1 - c).
        const Vec3 cross = {u[1] * a[2] - u[2] * a[1], u[2] * a[0] - u[0] * a[2], u[0] * a[1] - u[1] * a[0]};
        const double dot = u[0] * a[0] + u[1] * a[1] + u[2] * a[2];
        Vec3 turned;
        for (int k = 0; k < 3; ++k) turned[k] = a[k] * c + cross[k] * s + u[k] * dot * (1.0 - c) + o.shift[k];
        a = turned;
    }
    return atoms;
}

// The six rigid motions about the centre of mass, unweighted (scale is
// the square root of each atom's mass for the mass-weighted ones), as the
// orthonormal columns of a QR factorisation (9 x 6, column-major).
std::vector<double> RigidBasis(const std::array<Vec3, 3>& atoms, bool mass_weighted)
{
    const double mass[3] = {kMassO, kMassH, kMassH};
    Vec3 centre = {0.0, 0.0, 0.0};
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k) centre[k] += mass[a] * atoms[a][k] / (kMassO + 2.0 * kMassH);
    const int m = 9;
    std::vector<double> w(static_cast<size_t>(m) * 6, 0.0);
    for (int a = 0; a < 3; ++a) {
        const double scale = mass_weighted ? std::sqrt(mass[a]) : 1.0;
        Vec3 r;
        for (int k = 0; k < 3; ++k) r[k] = atoms[a][k] - centre[k];
        for (int k = 0; k < 3; ++k) w[static_cast<size_t>(k * m + 3 * a + k)] = scale;
        for (int axis = 0; axis < 3; ++axis) {
            double* column = &w[static_cast<size_t>((3 + axis) * m + 3 * a)];
            const int j = (axis + 1) % 3, k = (axis + 2) % 3;
            column[j] = -scale * r[k];
            column[k] = scale * r[j];
        }
    }
    std::vector<double> tau(6);
    EXPECT_EQ(LAPACKE_dgeqrf(LAPACK_COL_MAJOR, m, 6, w.data(), m, tau.data()), 0);
    EXPECT_EQ(LAPACKE_dorgqr(LAPACK_COL_MAJOR, m, 6, 6, w.data(), m, tau.data()), 0);
    return w;
}

// The vibrations of the packed Cartesian force matrix with the rigid
// motions projected out of its mass-weighted form: each mode as the
// program gives raw eigenvectors (the mass-weighted vector times the square
// root of the masses), normalised, highest wavenumber first.
std::vector<std::vector<double>> ExactModes(const std::vector<double>& packed, const std::array<Vec3, 3>& atoms)
{
    const int m = 9;
    const double root[3] = {std::sqrt(kMassO), std::sqrt(kMassH), std::sqrt(kMassH)};
    const std::vector<double> w = RigidBasis(atoms, true);
    std::vector<double> p(static_cast<size_t>(m * m)), h(static_cast<size_t>(m * m)), ph(static_cast<size_t>(m * m), 0.0),
        php(static_cast<size_t>(m * m), 0.0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            double s = i == j ? 1.0 : 0.0;
            for (int k = 0; k < 6; ++k) s -= w[static_cast<size_t>(k * m + i)] * w[static_cast<size_t>(k * m + j)];
            p[static_cast<size_t>(i * m + j)] = s;
            const int u = std::max(i, j), v = std::min(i, j);
            h[static_cast<size_t>(i * m + j)] = packed[static_cast<size_t>(u * (u + 1) / 2 + v)] / (root[i / 3] * root[j / 3]);
        }
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < m; ++k) ph[static_cast<size_t>(i * m + j)] += p[static_cast<size_t>(i * m + k)] * h[static_cast<size_t>(k * m + j)];
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < m; ++k) php[static_cast<size_t>(i * m + j)] += ph[static_cast<size_t>(i * m + k)] * p[static_cast<size_t>(k * m + j)];
    std::vector<double> values(static_cast<size_t>(m));
    EXPECT_EQ(LAPACKE_dsyev(LAPACK_COL_MAJOR, 'V', 'U', m, php.data(), m, values.data()), 0);
    // The three largest eigenvalues are the vibrations; the six zeros stay.
    std::vector<std::vector<double>> modes;
    for (int v = m - 1; v >= m - 3; --v) {
        std::vector<double> x(static_cast<size_t>(m));
        double norm = 0.0;
        for (int p2 = 0; p2 < m; ++p2) {
            x[static_cast<size_t>(p2)] = php[static_cast<size_t>(v * m + p2)] * root[p2 / 3];
            norm += x[static_cast<size_t>(p2)] * x[static_cast<size_t>(p2)];
        }
        for (double& e : x) e /= std::sqrt(norm);
        modes.push_back(x);
    }
    return modes;
}

std::vector<std::vector<double>> watched;

// The program's modes as raw eigenvectors, normalised, in the order found.
void Watch(const double* x)
{
    std::vector<double> v(x, x + 9);
    double norm = 0.0;
    for (double e : v) norm += e * e;
    for (double& e : v) e /= std::sqrt(norm);
    watched.push_back(v);
}

enum class Field { Valence, CartesianFile };

class TurnedWater : public CartesianRunTest, public ::testing::WithParamInterface<Orientation> {
protected:
    void SetUp() override
    {
        CartesianRunTest::SetUp();
        kept_.Keep(displacement_display, jsymop, shown_symmetry_option, point_group_choice);
        ASSERT_NO_FATAL_FAILURE(Load(WaterSampleText(3657.0, 1595.0, 3756.0)));
        atoms_ = WaterAtoms(GetParam());
        input_atoms.Free();
        const char* labels[3] = {"O1", "H1", "H2"};
        for (int a = 0; a < 3; ++a) AddAtom(labels[a], a == 0 ? 8 : 1, atoms_[a][0], atoms_[a][1], atoms_[a][2]);
        // The sample's right angles are written to six decimals, which
        // would skew the axes by 3e-7.
        cell_a = cell_b = cell_c = 1.0;
        cell_alpha = cell_beta = cell_gamma = std::acos(-1.0) / 2.0;
        // A molecule turned off its axes has no symmetry left.
        ApplyNoSymmetryState();
        point_group_choice = 0;
        // The modes as raw eigenvectors: the displacements are M^1/2 times
        // the mass-weighted eigenvector.
        displacement_display = 2;
        mode_watch.displacements = Watch;
        watched.clear();
    }
    void TearDown() override
    {
        watched.clear();
        CartesianRunTest::TearDown();
    }
    // Runs the model; the Cartesian matrix the modes come from.
    std::vector<double> RunOn(Field field)
    {
        Run();
        std::vector<double> matrix = PackedMatrix();
        if (field == Field::Valence) return matrix;
        // A matrix from a file, as one computed away from a stationary point:
        // it holds translations and rotations.
        for (int i = 0; i < 9; ++i) matrix[static_cast<size_t>(i * (i + 1) / 2 + i)] += 0.4;
        cartesian_force_file = WriteCar(dir, "water.car", matrix);
        cartesian_force_mode = 2;
        watched.clear();
        Run();
        return matrix;
    }
    void ExpectExactModes(Field field)
    {
        const std::vector<double> matrix = RunOn(field);
        ASSERT_EQ(primary_atom_count, 3);
        ASSERT_EQ(matrix.size(), 45u);
        ASSERT_EQ(watched.size(), 3u);
        // The atoms are where they were put, but for the shift that brings a
        // molecule's centre of mass to the origin (the rigid motions are the
        // same wherever the molecule is).
        for (int a = 1; a < 3; ++a)
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(genat[a].coordinates[k] - genat[0].coordinates[k], atoms_[a][k] - atoms_[0][k], 1e-14)
                    << a << " " << k;
        // No rigid motion in the modes: every mode is orthogonal to the
        // unweighted translations and rotations.
        const std::vector<double> rigid = RigidBasis(atoms_, false);
        for (size_t v = 0; v < watched.size(); ++v)
            for (int k = 0; k < 6; ++k) {
                double dot = 0.0;
                for (int p = 0; p < 9; ++p) dot += rigid[static_cast<size_t>(k * 9 + p)] * watched[v][static_cast<size_t>(p)];
                EXPECT_LT(std::fabs(dot), 1e-12) << "mode " << v << ", rigid motion " << k;
            }
        // The modes of the exact projection (the sign of a mode is free).
        const std::vector<std::vector<double>> exact = ExactModes(matrix, atoms_);
        for (size_t v = 0; v < 3; ++v) {
            double dot = 0.0;
            for (int p = 0; p < 9; ++p) dot += exact[v][static_cast<size_t>(p)] * watched[v][static_cast<size_t>(p)];
            EXPECT_NEAR(std::fabs(dot), 1.0, 1e-12) << "mode " << v;
        }
    }
    std::array<Vec3, 3> atoms_{};
    SavedGlobals kept_;
};

TEST_P(TurnedWater, ModesOfTheValenceFieldHoldNoRigidMotion) { ExpectExactModes(Field::Valence); }

TEST_P(TurnedWater, ModesOfACartesianMatrixHoldNoRigidMotion) { ExpectExactModes(Field::CartesianFile); }

INSTANTIATE_TEST_SUITE_P(
    Orientations, TurnedWater,
    ::testing::Values(Orientation{"AboutY", {0.0, 1.0, 0.0}, 3e-5, {0.0, 0.0, 0.0}, true},
                      Orientation{"AboutX", {1.0, 0.0, 0.0}, 3e-5, {0.0, 0.0, 0.0}, true},
                      Orientation{"AboutZ", {0.0, 0.0, 1.0}, 3e-5, {0.0, 0.0, 0.0}, true},
                      Orientation{"AboutAGeneralAxis", {0.3, -0.5, 0.8}, 3e-5, {0.0, 0.0, 0.0}, true},
                      Orientation{"ByAMicroradianAboutY", {0.0, 1.0, 0.0}, 1e-6, {0.0, 0.0, 0.0}, true},
                      Orientation{"CentreOfMassOffTheOrigin", {0.3, -0.5, 0.8}, 3e-5, {0.0, 2e-6, -3e-6}, false},
                      Orientation{"FarFromTheOrigin", {1.0, 1.0, 0.0}, 3e-5, {4.2, -3.1, 7.5}, true}),
    [](const ::testing::TestParamInfo<Orientation>& info) { return std::string(info.param.name); });

}  // namespace
