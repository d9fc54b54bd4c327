// Intensities of modes: infrared from charges, Raman from bond
// polarisabilities, NRVS factors; checked against closed forms and, for
// complete sets of modes from LAPACK, against the infrared and NRVS sum
// rules of a crystal.
#include "mode_results_fixture.h"

#include "calculation_stages_fixture.h"
#include "spectra/nrvs_scaling.h"
#include "support/calc_fixture.h"

#include <lapacke.h>

#include <random>

namespace {

using mr::V;

// One mode's results as StoreModeIntensities hands them back: infrared intensity, Raman activity
// and depolarisation ratio.
struct Intensities {
    double ir, raman, depolarization;
};

// The steps of the secular equation for one mode with displacements x.
Intensities RunMode(int m, const std::vector<double>& x, bool bond_step = false)
{
    // The calls depend on this order: the atom sums feed the NRVS fractions, the bond step adds
    // the polarisability part, and the store turns the sums into intensities. The caller has to
    // set the mode frequency, the species, its degeneracy and the per-cell switch beforehand,
    // because they are read from globals rather than passed in.
    BeginModeIntensities();
    AddDipoleAndNrvsSums(x.data());
    ComputeNrvsFractions();
    // The bond step takes the displacements from the global vector, not from x, so they are copied
    // first. The potential energy is zeroed so that nothing from an earlier call is carried over.
    if (bond_step) {
        mode_displacements = x;
        mode_potential_energy = 0.0;
        RunBondStep();
    }
    // Value-initialised, so a field that the store does not write reads as 0 and not as garbage.
    Intensities r{};
    StoreModeIntensities(m, r.ir, r.raman, r.depolarization);
    return r;
}

std::vector<double> Flat(const std::vector<V>& d)
{
    // Atom after atom, x, y, z each: {{-d, 0, 0}, {d, 0, 0}} becomes -d, 0, 0, d, 0, 0. The atoms
    // must come in the order in which the test added them.
    std::vector<double> x;
    for (const V& v : d)
        for (size_t k = 0; k < 3; ++k) x.push_back(v[k]);
    return x;
}

class IntensitiesTest : public ModeResultTest {};

TEST_F(IntensitiesTest, OppositeChargesGiveDipoleOnlyWhenMovingAgainstEachOther)
{
    const double q = 0.8, d = 0.015;
    // The last argument switches the type's own charge on; the end of this test clears that flag
    // for the second type.
    const int plus = AddType(1, 12.0, q, 1);
    const int minus = AddType(2, 16.0, -q, 1);
    AddAtom(plus, {0.0, 0.0, 0.0});
    AddAtom(minus, {1.2, 0.0, 0.0});
    Allocate();
    struct Case {
        int degeneracy, per_cell;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{1, 0}, Case{2, 0}}) {
        SCOPED_TRACE(testing::Message() << "g " << c.degeneracy << " per cell " << c.per_cell);
        current_species_degeneracy = c.degeneracy;
        energy_per_cell = c.per_cell;
        // Per cell the intensity is only multiplied by the degeneracy; otherwise a factor 10000 /
        // 4 = 2500 comes in for this pair. With g = 2 and per cell 0 the scale is 5000, so (2 x
        // 0.8 x 0.015)^2 = 5.76e-4 becomes 2.88.
        const double scale = c.degeneracy * (c.per_cell ? 1.0 : 10000.0 / (2 * 2));
        // In phase: the pair carries no dipole.
        EXPECT_NEAR(RunMode(1, Flat({{d, 0, 0}, {d, 0, 0}})).ir, 0.0, 1e-20);
        // Against each other along the bond: (2 q d)^2.
        const Intensities r = RunMode(2, Flat({{-d, 0, 0}, {d, 0, 0}}));
        EXPECT_NEAR(r.ir, scale * std::pow(2 * q * d, 2), 1e-12 * scale);
        // Each mode owns three consecutive components, so mode 2 starts at index 3. They hold
        // squared, already scaled values, which is why x alone equals the whole intensity here.
        EXPECT_NEAR(dipole_derivatives[0][3], scale * std::pow(2 * q * d, 2), 1e-12 * scale);
        EXPECT_EQ(dipole_derivatives[0][4], 0.0);
        EXPECT_EQ(dipole_derivatives[0][5], 0.0);
    }
    // A type that does not use its charge takes the default charge.
    atom_types[1].use_charge = 0;
    // The second type now counts with +0.2 instead of -0.8. Moving the atoms against each other
    // along z gives 0.8 x 0.015 - 0.2 x 0.015 = 0.009, and its square is the intensity.
    default_atomic_charge = 0.2;
    current_species_degeneracy = 1;
    energy_per_cell = 1;
    EXPECT_NEAR(RunMode(1, Flat({{0, 0, d}, {0, 0, -d}})).ir, std::pow((q - 0.2) * d, 2), 1e-15);
    ListTensorAndDipole(1);
    // With Cartesian force constants the tensor line is left out, so the second call adds only a
    // dipole line and the expected listing has one tensor line and two dipole lines.
    cartesian_force_mode = 2;
    ListTensorAndDipole(1);
    // (0.6 x 0.015)^2 = 8.1e-5.
    const std::string dipole = " Dipole Comps:   0.00E+00   0.00E+00   8.10E-05\n";
    EXPECT_EQ(Listing(), " Pol. Tensor:    0.00E+00   0.00E+00   0.00E+00   0.00E+00   0.00E+00   0.00E+00\n" +
                             dipole + dipole);
}

// A P1 crystal: random positive force matrix without the three translations,
// modes from LAPACK normalised to one quantum each, as the solver does.
struct CrystalModes {
    // Eigenvalues in ascending order, without the three translations; entry j belongs to x[j].
    std::vector<double> lambda;                  // mdyn/A/amu
    // Each entry has 3n components in the layout of Flat, ready for RunMode.
    std::vector<std::vector<double>> x;          // normalised displacements
};

// Builds a random force matrix, projects the translations out, weights it by the masses,
// diagonalises it and scales each eigenvector to one quantum. Returns 3n - 3 modes; the same seed
// and masses give the same matrix.
CrystalModes RandomCrystalModes(const std::vector<double>& masses, unsigned seed)
{
    const int n = static_cast<int>(masses.size()), m = 3 * n;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> a(static_cast<size_t>(m * m)), b(static_cast<size_t>(m * m), 0.0);
    for (double& v : a) v = unit(random);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            // Starting from the identity makes b = I + A A' positive definite, since v'bv is at
            // least |v|^2. After the projection only the three translations can have eigenvalue 0,
            // and the loop below that skips the first three eigenvalues relies on this.
            double s = i == j ? 1.0 : 0.0;
            for (int k = 0; k < m; ++k) s += a[static_cast<size_t>(i * m + k)] * a[static_cast<size_t>(j * m + k)];
            b[static_cast<size_t>(i * m + j)] = s;
        }
    // Q = I - T T' removes the rigid translations (every atom moving alike).
    std::vector<double> qm(static_cast<size_t>(m * m));
    // For five atoms a diagonal element is 0.8 and the elements to the same axis of the four other
    // atoms are -0.2 each, so every row gives 0.8 - 4 x 0.2 = 0 for a rigid shift.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) qm[static_cast<size_t>(i * m + j)] = (i == j ? 1.0 : 0.0) - (i % 3 == j % 3 ? 1.0 / n : 0.0);
    // Plain product of two m by m matrices stored by rows. The result is accumulated, so it has to
    // start at zero.
    auto product = [m](const std::vector<double>& x, const std::vector<double>& y) {
        std::vector<double> z(static_cast<size_t>(m * m), 0.0);
        for (int i = 0; i < m; ++i)
            for (int k = 0; k < m; ++k)
                for (int j = 0; j < m; ++j) z[static_cast<size_t>(i * m + j)] += x[static_cast<size_t>(i * m + k)] * y[static_cast<size_t>(k * m + j)];
        return z;
    };
    // Projecting from both sides keeps the matrix symmetric, which the symmetric eigenvalue solver
    // requires.
    std::vector<double> fc = product(product(qm, b), qm);
    // Mass weighting divides element (i, j) by the root of both atoms' masses; i / 3 is the atom
    // of coordinate i. The masses are positive, so the matrix still has exactly three zero
    // eigenvalues.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) fc[static_cast<size_t>(i * m + j)] /= std::sqrt(masses[static_cast<size_t>(i / 3)] * masses[static_cast<size_t>(j / 3)]);
    std::vector<double> w(static_cast<size_t>(m));
    // The eigenvectors overwrite fc. In row-major order eigenvector j is column j, hence the index
    // p * m + j further down. EXPECT is used because a fatal assertion cannot stand in a function
    // that returns a value.
    EXPECT_EQ(LAPACKE_dsyev(LAPACK_ROW_MAJOR, 'V', 'U', m, fc.data(), m, w.data()), 0);
    CrystalModes out;
    // Ascending: the first three are the translations.
    for (int j = 3; j < m; ++j) {
        const double lambda = w[static_cast<size_t>(j)];
        // For lambda = 1 this gives nu = 1302.8, a quantum of about 0.02588 and s = sqrt(2 x
        // 0.02588), about 0.2275.
        const double nu = 1302.8 * std::sqrt(lambda);
        const double quantum = 1.98648e-5 * nu;
        const double s = std::sqrt(2.0 * quantum / lambda);   // 1/2 s^2 lambda = one quantum
        std::vector<double> x(static_cast<size_t>(m));
        // Dividing by the root of the mass turns the mass-weighted unit vector into displacements,
        // so the sum of mass times x^2 over all coordinates is s^2.
        for (int p = 0; p < m; ++p) x[static_cast<size_t>(p)] = s * fc[static_cast<size_t>(p * m + j)] / std::sqrt(masses[static_cast<size_t>(p / 3)]);
        out.lambda.push_back(lambda);
        out.x.push_back(x);
    }
    return out;
}

// Because the eigenvectors together with the translations form a complete orthonormal set, sums
// over the modes reduce to sums over atoms minus the share of the translations. A wrong mass,
// charge or scale factor in a single mode breaks the totals, whatever the random forces are.
TEST_F(IntensitiesTest, CrystalModesObeyTheInfraredAndNrvsSumRules)
{
    struct Site {
        int number;
        double mass, charge;
    };
    // Two cells: neutral, and charged (the translation term then counts).
    const std::vector<std::vector<Site>> cells = {
        {{126, 57, 1.5}, {8, 16, -0.5}, {1, 12, -1.0}, {126, 57, 0.7}, {8, 16, -0.7}},
        {{226, 56, 2.0}, {8, 16, -0.5}, {9, 19, 0.25}, {3, 7, 0.0}},
    };
    unsigned seed = 7;
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.size());
        // The fixture is started afresh for every cell so that atoms and types do not pile up. The
        // NRVS switch is set after SetUp so that SetUp cannot undo it.
        TearDown();
        SetUp();
        nrvs_enabled = 1;
        std::vector<double> masses;
        double total_mass = 0.0, total_charge = 0.0, q2m = 0.0, active_mass = 0.0;
        int active = 0;
        for (size_t a = 0; a < cell.size(); ++a) {
            const Site& s = cell[a];
            // Every site gets a type of its own, even when the number repeats: the two sites
            // numbered 126 in the first cell carry different charges.
            AddAtom(AddType(s.number, s.mass, s.charge, 1), {1.0 * a, 0.5 * a, 0.0});
            masses.push_back(s.mass);
            total_mass += s.mass;
            total_charge += s.charge;
            q2m += s.charge * s.charge / s.mass;
            // Active are the numbers whose last two digits are 26, such as 126 and 226. One
            // active_mass is enough only as long as all active sites of a cell have the same mass;
            // new cells must keep to that.
            if (s.number % 100 == 26) {
                ++active;
                active_mass = s.mass;
            }
        }
        Allocate();
        const CrystalModes modes = RandomCrystalModes(masses, seed++);
        double ir_sum = 0.0, nrvs_sum = 0.0, axis_sum[3] = {0.0, 0.0, 0.0};
        for (size_t j = 0; j < modes.x.size(); ++j) {
            const int m = static_cast<int>(j) + 1;
            const double nu = 1302.8 * std::sqrt(modes.lambda[j]);
            // Modes at 2 cm-1 or below get no NRVS factors, so such a mode would make the sum fall
            // short for a reason unrelated to the rule.
            ASSERT_GT(nu, 2.0);
            mode_frequencies[0][j] = nu;
            const Intensities r = RunMode(m, modes.x[j]);
            // The displacements carry s^2 = 2 quantum / lambda; dividing it out leaves the squared
            // dipole of the unit eigenvector, which is what adds up to the sum rule.
            ir_sum += r.ir * modes.lambda[j] / (2.0 * 1.98648e-5 * nu);
            nrvs_sum += nrvs_factors[0][4 * j];
            // Each mode has four factors: the average at 4j, then x, y and z.
            for (int u = 0; u < 3; ++u) axis_sum[u] += nrvs_factors[0][4 * j + 1 + static_cast<size_t>(u)];
        }
        // The first cell has total charge 0 and loses nothing to the translations. The second has
        // charge 1.75 and mass 98, so 3 x 1.75^2 / 98 = 0.09375 is taken off.
        const double expected_ir = 3.0 * q2m - 3.0 * total_charge * total_charge / total_mass;
        EXPECT_NEAR(ir_sum, expected_ir, 1e-9 * std::fabs(expected_ir) + 1e-12);
        // First cell: two active atoms of mass 57 in 158 give 6 x (1 - 57/158), about 3.835.
        // Second cell: 3 x (1 - 56/98), about 1.286. Each axis carries a third of it.
        const double expected_nrvs = 3.0 * active * (1.0 - active_mass / total_mass);
        EXPECT_NEAR(nrvs_sum, expected_nrvs, 1e-9);
        for (double s : axis_sum) EXPECT_NEAR(s, expected_nrvs / 3.0, 1e-9);
        // The running sum over all modes must agree too, so it has to build up across the RunMode
        // calls and not restart with each mode.
        EXPECT_NEAR(nrvs_factor_sums[0], expected_nrvs, 1e-9);
    }
}

TEST_F(IntensitiesTest, NrvsFactorsOfActiveAtomsWithDegeneracy)
{
    nrvs_enabled = 1;
    // Atom 1 of the type under test, atom 2 never active.
    struct Case {
        int number;
        bool active;
    };
    const V d1{0.01, 0.02, 0.03}, d2{-0.02, 0.01, 0.005};
    const double m1 = 56.0, m2 = 16.0;
    // 26 with any hundreds digit in front is active. 27 has other last digits, and 2600 contains
    // 26 but ends in 00, so both must give zeros.
    for (const Case c : {Case{26, true}, Case{126, true}, Case{226, true}, Case{27, false}, Case{2600, false}}) {
        SCOPED_TRACE(c.number);
        TearDown();
        SetUp();
        nrvs_enabled = 1;
        AddAtom(AddType(c.number, m1), {0, 0, 0});
        AddAtom(AddType(8, m2), {1.5, 0, 0});
        Allocate();
        // The factors are shares of the mass-weighted squared displacement, so the amplitude
        // cancels. Here atom 1 has 56 x 0.0014 = 0.0784 of 0.0868 in all, an average factor of
        // about 0.903 for g = 1.
        const double total = m1 * mr::Dot(d1, d1) + m2 * mr::Dot(d2, d2);
        const double mx = m1 * d1[0] * d1[0], my = m1 * d1[1] * d1[1], mz = m1 * d1[2] * d1[2];
        const double act = c.active ? 1.0 : 0.0;
        struct Expect {
            int g;
            double x, y, z;
        };
        // A doubly degenerate mode shares x and y evenly and counts z twice; a triply degenerate
        // one spreads the whole over the three axes. In each row x + y + z equals g times the
        // active energy, which is the average checked as f[0].
        const Expect expects[] = {{1, mx, my, mz}, {2, mx + my, mx + my, 2 * mz}, {3, mx + my + mz, mx + my + mz, mx + my + mz}};
        for (const Expect& e : expects) {
            SCOPED_TRACE(e.g);
            current_species_degeneracy = e.g;
            mode_frequencies[0][0] = 250.0;
            RunMode(1, Flat({d1, d2}));
            const double* f = &nrvs_factors[0][0];
            EXPECT_NEAR(f[0], act * e.g * (mx + my + mz) / total, 1e-14);
            EXPECT_NEAR(f[1], act * e.x / total, 1e-14);
            EXPECT_NEAR(f[2], act * e.y / total, 1e-14);
            EXPECT_NEAR(f[3], act * e.z / total, 1e-14);
        }
        // At 2 cm-1 and below no factor, whatever the motion.
        mode_frequencies[0][0] = 2.0;
        RunMode(1, Flat({d1, d2}));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(nrvs_factors[0][static_cast<size_t>(k)], 0.0);
    }
    // The listing line: average factor, then the plain per-axis values (g = 2).
    TearDown();
    SetUp();
    nrvs_enabled = 1;
    AddAtom(AddType(26, 50.0), {0, 0, 0});
    AddAtom(AddType(8, 50.0), {1.5, 0, 0});
    Allocate();
    current_species_degeneracy = 2;
    mode_frequencies[0][0] = 100.0;
    // Active atom: energies 0.1, 0.2, 0.3 of a total of 1.0.
    const double e = std::sqrt(0.1 / 50.0);
    RunMode(1, Flat({{e, std::sqrt(2.0) * e, std::sqrt(3.0) * e}, {0, 0, std::sqrt(4.0) * e}}));
    ListNrvsLine(1);
    // The average includes the degeneracy, 2 x 0.6 = 1.2, but the axis values printed are those of
    // the single partner. The stored factors for g = 2 would be 0.3, 0.3 and 0.6.
    EXPECT_EQ(Listing(), "                          NRVS - average: 1.200   x: 0.100 y: 0.200  z: 0.300\n\n");
}

TEST_F(IntensitiesTest, OrientationWeightsProjectOnTheBeamDirection)
{
    nrvs_enabled = 1;
    AddAtom(AddType(26, 56.0), {0, 0, 0});
    AddAtom(AddType(8, 16.0), {1.5, 0, 0});
    Allocate();
    // Theta and phi in degrees. Row 0 is a filler, since the orientations used here are numbered
    // from 1 to 3.
    const double angles[4][2] = {{0, 0}, {30.0, 20.0}, {75.0, 110.0}, {10.0, 250.0}};
    for (int k = 1; k <= 3; ++k) {
        nrvs_orientations[0][k].theta = angles[k][0];
        nrvs_orientations[0][k].phi = angles[k][1];
    }
    // Has to follow every change of the angles: the factors derived from them and the nonstandard
    // flag are updated here, and RunMode works with those.
    UpdateOrientationFactors();
    ASSERT_EQ(nrvs_nonstandard_orientation, 1);
    mode_frequencies[0][0] = 300.0;
    const V d1{0.01, -0.02, 0.015}, d2{0.003, 0.004, -0.002};
    RunMode(1, Flat({d1, d2}));
    const double total = 56.0 * mr::Dot(d1, d1) + 16.0 * mr::Dot(d2, d2);
    for (int k = 1; k <= 3; ++k) {
        const double t = angles[k][0] * M_PI / 180, p = angles[k][1] * M_PI / 180;
        const V n{std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
        double expected = 0.0;
        // Each axis is weighted by the squared direction cosine, without cross terms; this is not
        // the square of the projection d.n. For 30 and 20 degrees the weights are about 0.221,
        // 0.029 and 0.75, and the factor comes to about 0.276.
        for (int u = 0; u < 3; ++u) expected += 56.0 * d1[static_cast<size_t>(u)] * d1[static_cast<size_t>(u)] * n[static_cast<size_t>(u)] * n[static_cast<size_t>(u)];
        EXPECT_NEAR(nrvs_factors[0][static_cast<size_t>(k)], expected / total, 1e-7) << k;
    }
    // The orientations are globals, so they go back to their defaults and the derived factors with
    // them; otherwise a later test could start with these directions.
    for (int k = 1; k <= 3; ++k) nrvs_orientations[0][k] = NrvsOrientation();
    UpdateOrientationFactors();
}

TEST_F(IntensitiesTest, RamanActivityFromThePrincipalPolarisabilities)
{
    // Rotated diag(1, 2, 3): the eigenvalues are found again.
    const V u = mr::Unit({1.0, 2.0, -0.5});
    // Column j is the image of axis j under a rotation by 0.7 about u, so t = R diag(a) R' has the
    // eigenvalues 1, 2 and 3 but is full in the fixed axes.
    double r[3][3];
    for (int j = 0; j < 3; ++j) {
        V e{0, 0, 0};
        e[static_cast<size_t>(j)] = 1.0;
        const V c = mr::Rotate(e, u, 0.7);
        for (int i = 0; i < 3; ++i) r[i][j] = c[static_cast<size_t>(i)];
    }
    const double a[3] = {1.0, 2.0, 3.0};
    double t[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            t[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) t[i][j] += r[i][k] * a[k] * r[j][k];
        }
    // Stored with the off-diagonal components as plain sums (twice).
    const double stored[6] = {t[0][0], 2 * t[0][1], t[1][1], 2 * t[0][2], 2 * t[1][2], t[2][2]};
    // The mean is (1 + 2 + 3) / 3 = 2, squared 4. The anisotropy is half of (1-2)^2 + (2-3)^2 +
    // (3-1)^2, that is 3.
    const double mean2 = 4.0, gamma2 = 3.0;
    struct Case {
        int species;
        double a, b, activity, rho;
    };
    // Species 1 keeps the mean and the anisotropic part: (45 x 4 + 0.3 x 3) / 45 = 4.02.
    // Coefficients of 0 and 0 stand for the default pair 45 and 0.3, so the second case expects
    // the same numbers as the first. Species 3 loses the mean part, 7 x 3 / 45 = 0.467, and its
    // ratio is the fixed 0.75.
    const Case cases[] = {
        {1, 45.0, 0.3, (45.0 * mean2 + 0.3 * gamma2) / 45.0, 0.75 * 0.3 * gamma2 / 45.0 / ((45.0 * mean2 + 0.3 * gamma2) / 45.0)},
        {1, 0.0, 0.0, (45.0 * mean2 + 0.3 * gamma2) / 45.0, 0.75 * 0.3 * gamma2 / 45.0 / ((45.0 * mean2 + 0.3 * gamma2) / 45.0)},
        {1, 45.0, 7.0, (45.0 * mean2 + 7.0 * gamma2) / 45.0, 0.75 * 7.0 * gamma2 / 45.0 / ((45.0 * mean2 + 7.0 * gamma2) / 45.0)},
        {3, 45.0, 7.0, 7.0 * gamma2 / 45.0, 0.75},
    };
    for (const Case& c : cases) {
        double s = 0.0, rho = 0.0;
        RamanActivity(stored, c.species, c.a, c.b, s, rho);
        EXPECT_NEAR(s, c.activity, 1e-12);
        EXPECT_NEAR(rho, c.rho, 1e-12);
    }
    // Isotropic: no anisotropy; totally symmetric rho = 0, otherwise S = 0.
    const double iso[6] = {0.4, 0.0, 0.4, 0.0, 0.0, 0.4};
    // rho starts at 1 so that the expected 0 proves that the call wrote it.
    double s = 0.0, rho = 1.0;
    RamanActivity(iso, 1, 45.0, 0.3, s, rho);
    EXPECT_NEAR(s, 0.16, 1e-15);
    EXPECT_EQ(rho, 0.0);
    RamanActivity(iso, 2, 45.0, 0.3, s, rho);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(rho, 0.0) << "no activity, no ratio";
    // No tensor at all: no ratio either.
    const double zero[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    rho = 1.0;
    RamanActivity(zero, 1, 45.0, 0.3, s, rho);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(rho, 0.0);
}

namespace {

// A tensor of closed-form symmetry with rounding noise added: every part
// that symmetry makes zero is zero again, what is real stays.
struct NoisyTensor {
    // Becomes part of the test name, so it must be unique and consist of letters, digits and
    // underscores.
    const char* name;
    double stored[6];     // xx, 2xy, yy, 2xz, 2yz, zz as summed
    int species;
    double cleared[6];    // the tensor after the noise is cleared
    // A negative value means that no closed form is given and the ratio only has to be positive.
    double rho;           // closed form
};
// GoogleTest finds this by argument lookup and prints the name in messages instead of the raw
// bytes.
void PrintTo(const NoisyTensor& t, std::ostream* os) { *os << t.name; }

// Relative to the largest component, with off-diagonals halved, the noise is at most about 1e-7,
// while the real small component is 1e-4. The limit for clearing has to lie between the two.
// Diagonal elements that differ by a few parts in 1e9 are not noise in this sense and stay as they
// are.
const NoisyTensor kNoisyTensors[] = {
    // Totally symmetric, isotropic: no anisotropy, rho exactly 0.
    {"isotropic", {0.4, 3e-8, 0.4 * (1 + 2e-9), -2e-8, 1e-8, 0.4 * (1 - 3e-9)}, 1,
     {0.4, 0.0, 0.4 * (1 + 2e-9), 0.0, 0.0, 0.4 * (1 - 3e-9)}, 0.0},
    // T2 partner x of a tetrahedron: yz alone.
    {"yz_alone", {3e-9, -4e-9, 2e-9, 5e-9, 0.06, -1e-9}, 3, {0, 0, 0, 0, 0.06, 0}, 0.75},
    // E: diagonal, traceless.
    {"traceless_diagonal", {-0.02, 1e-9, -0.02, 8e-9, -6e-9, 0.04}, 2, {-0.02, 0, -0.02, 0, 0, 0.04}, 0.75},
    // A real small component, 1e-4 of the largest, stays.
    {"small_but_real", {1.0, 2e-4, 1.0, 0.0, 0.0, 1.0}, 1, {1.0, 2e-4, 1.0, 0.0, 0.0, 1.0}, -1.0},
};

class NoisyTensorTest : public ::testing::TestWithParam<NoisyTensor> {};

}  // namespace

TEST_P(NoisyTensorTest, LosesTheNoiseAndKeepsWhatIsReal)
{
    const NoisyTensor& c = GetParam();
    double t[6];
    std::copy(c.stored, c.stored + 6, t);
    // The off-diagonals are stored as twice the component. Halving them for the comparison puts
    // all six on one scale.
    static const double kHalfOffDiagonal[6] = {1.0, 0.5, 1.0, 0.5, 0.5, 1.0};
    ClearRoundingNoise(t, 6, kHalfOffDiagonal);
    // Compared exactly: what is cleared must be 0 and what stays must not change by a single bit.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t[k], c.cleared[k]) << "component " << k;
    double s = 0.0, rho = -1.0;
    RamanActivity(t, c.species, 45.0, 0.3, s, rho);
    if (c.rho == 0.0) {
        // The cleared diagonal still differs in the ninth digit, so an exact 0 also requires that
        // so slight an anisotropy counts as none.
        EXPECT_EQ(rho, 0.0);
    } else if (c.rho > 0.0) {
        EXPECT_NEAR(rho, c.rho, 1e-12);
    } else {
        EXPECT_GT(rho, 0.0) << "the small component is anisotropy";
    }
}

INSTANTIATE_TEST_SUITE_P(Tensors, NoisyTensorTest, ::testing::ValuesIn(kNoisyTensors),
                         [](const ::testing::TestParamInfo<NoisyTensor>& info) { return std::string(info.param.name); });

// A dipole along one axis with rounding noise across: the noise is 0 in the
// stored components and the listing.
TEST_F(IntensitiesTest, DipoleNoiseAcrossItsAxisIsZero)
{
    // Across the axis the charges leave -8e-18 along y and -1.6e-17 along z, against 0.024 along
    // x. Both must come out as exactly 0, not as tiny squares.
    const double q = 0.8, d = 0.015, noise = 1e-17;
    const int plus = AddType(1, 12.0, q, 1);
    const int minus = AddType(2, 16.0, -q, 1);
    AddAtom(plus, {0.0, 0.0, 0.0});
    AddAtom(minus, {1.2, 0.0, 0.0});
    Allocate();
    current_species_degeneracy = 1;
    energy_per_cell = 1;
    const Intensities r = RunMode(1, Flat({{-d, noise, -noise}, {d, 2 * noise, noise}}));
    EXPECT_NEAR(r.ir, std::pow(2 * q * d, 2), 1e-15);
    EXPECT_NEAR(dipole_derivatives[0][0], std::pow(2 * q * d, 2), 1e-15);
    EXPECT_EQ(dipole_derivatives[0][1], 0.0);
    EXPECT_EQ(dipole_derivatives[0][2], 0.0);
}

TEST_F(IntensitiesTest, BondPolarisabilityTensorOfModes)
{
    // Tetrahedral XY4 breathing: an isotropic tensor.
    const int x = AddType(14, 28.0), y = AddType(9, 19.0);
    const double r0 = 1.55, delta = 0.01, alpha = 2.0;
    // Alternate corners of a cube: the products of the direction cosines cancel in the sum, which
    // leaves the sum of e e' as 4/3 of the unit matrix.
    const V dirs[4] = {mr::Unit({1, 1, 1}), mr::Unit({1, -1, -1}), mr::Unit({-1, 1, -1}), mr::Unit({-1, -1, 1})};
    AddAtom(x, {0, 0, 0});
    for (const V& d : dirs) AddAtom(y, r0 * d);
    Allocate();
    SetSpecCounts(1);
    SetForceConstants({5.0}, {alpha});
    for (int b = 0; b < 4; ++b) AddBond(1, b + 2, b + 2, 1);
    SetRanges(4, 0);
    // The centre stays at rest and each ligand moves outwards by delta, so every bond stretches by
    // the same amount.
    std::vector<V> breathing{{0, 0, 0}};
    for (const V& d : dirs) breathing.push_back(delta * d);
    // The tensor is the same for both species, with 4/3 x 2 x 0.01 = 0.0267 on the diagonal. Only
    // species 1 turns it into activity, because the tensor has a mean part and no anisotropy.
    for (int species : {1, 2}) {
        current_species = species;
        const Intensities r = RunMode(1, Flat(breathing), true);
        // Each bond: P d r' = (alpha / r0) delta r0 e e'; four of them 4/3 alpha delta I.
        const double a = 4.0 / 3.0 * alpha * delta;
        const double* t = &raman_tensors[0][0];
        EXPECT_NEAR(t[0], a, 1e-15);
        EXPECT_NEAR(t[2], a, 1e-15);
        EXPECT_NEAR(t[5], a, 1e-15);
        for (int k : {1, 3, 4}) EXPECT_EQ(t[k], 0.0);
        if (species == 1) {
            EXPECT_NEAR(r.raman, a * a, 1e-15);
            EXPECT_EQ(r.depolarization, 0.0);
        } else {
            EXPECT_NEAR(r.raman, 0.0, 1e-15);
            EXPECT_EQ(r.depolarization, 0.0) << "no activity, no ratio";
        }
    }
    // A bond whose polarisability is 0 adds nothing.
    fcon_vector[1].second = 0.0;
    current_species = 1;
    const Intensities none = RunMode(1, Flat(breathing), true);
    EXPECT_EQ(none.raman, 0.0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(raman_tensors[0][static_cast<size_t>(k)], 0.0);
    // A Cartesian force matrix without bonds: no Raman, no tensor line.
    fcon_vector[1].second = alpha;
    // The polarisability was put back first, so a zero activity can only come from the Cartesian
    // mode.
    cartesian_force_mode = 2;
    const Intensities cart = RunMode(1, Flat(breathing), true);
    EXPECT_EQ(cart.raman, 0.0);
    EXPECT_EQ(cart.depolarization, 0.0) << "no tensor, no ratio";
}

TEST_F(IntensitiesTest, StretchingDiatomicListsItsTensorWhateverItsDirection)
{
    const int a = AddType(6, 12.0), b = AddType(8, 16.0);
    const double r0 = 1.2, alpha = 1.5, delta = 0.01;
    struct Case {
        V direction;
        // Null where the direction is checked for activity and ratio only.
        const char* tensor_line;
    };
    const Case cases[] = {
        {{1, 0, 0}, " Pol. Tensor:    3.00E-02   0.00E+00   0.00E+00   0.00E+00   0.00E+00   0.00E+00\n"},
        {{0, 0, 1}, " Pol. Tensor:    0.00E+00   0.00E+00   0.00E+00   0.00E+00   0.00E+00   3.00E-02\n"},
        // Along (1, 1, 0): xx = yy = 0.015, xy the plain sum 0.03.
        {{1, 1, 0}, " Pol. Tensor:    1.50E-02   3.00E-02   1.50E-02   0.00E+00   0.00E+00   0.00E+00\n"},
        {{1, 1, 1}, nullptr},
    };
    // Principal polarisabilities of the stretch: (2 delta alpha, 0, 0).
    const double p = 2 * delta * alpha;
    const double mean2 = p * p / 9.0, gamma2 = p * p;
    const double activity = (45.0 * mean2 + 0.3 * gamma2) / 45.0;
    const double rho = 0.75 * 0.3 * gamma2 / 45.0 / activity;
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // The types are registered again in the order used before the loop, which keeps the
        // indices a and b valid.
        AddType(6, 12.0);
        AddType(8, 16.0);
        const V e = mr::Unit(c.direction);
        AddAtom(a, {0, 0, 0});
        AddAtom(b, r0 * e);
        Allocate();
        SetSpecCounts(1);
        SetForceConstants({10.0}, {alpha});
        AddBond(1, 2, 2, 1);
        SetRanges(1, 0);
        // Both atoms move outwards by delta, so the bond grows by 2 delta.
        const Intensities r = RunMode(1, Flat({-delta * e, delta * e}), true);
        EXPECT_NEAR(r.raman, activity, 1e-15);
        EXPECT_NEAR(r.depolarization, rho, 1e-9);
        if (!c.tensor_line) continue;
        ListTensorAndDipole(1);
        EXPECT_EQ(Listing(), std::string(c.tensor_line) + " Dipole Comps:   0.00E+00   0.00E+00   0.00E+00\n");
    }
}

}  // namespace

// ---- the sum rules through a whole calculation ----------------------------------------------

namespace {

// Runs the calculation from specifications to stored intensities, where the tests above call the
// single steps. The options set here are globals; those that would rescale the intensities are
// given plain values, because the sum rule holds only for unscaled ones.
class CrystalSumRuleTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        InstallCalculationStages(LocateInternalCoordinates);
        displacement_scale = 1.0;
        displacement_display = 0;
        energy_per_cell = 1;
        angle_force_units = 0;
        nrvs_nonstandard_orientation = 0;
        NrvsParameters.active_atom_type = 26;
        for (int c = 0; c < 3; ++c) isotope_calculate[c] = 0;
    }
    void TearDown() override
    {
        // The coordinate and interaction tables are freed and the NRVS switch cleared before the
        // base class tears down, so that the next test starts without them.
        mode_watch = ModeWatch();
        totco.Free();
        kint.Free();
        nrvs_enabled = 0;
        CalcTest::TearDown();
    }
};

TEST_F(CrystalSumRuleTest, InfraredAndNrvsSumsOverTheModesOfACell)
{
    // Three atoms in a P1 cell, every pair bonded within 3.3 A: a rigid
    // crystal whose 3N - 3 modes are all vibrations.
    SetCell(3.0, 3.2, 3.4, 90, 95, 100);
    struct Site {
        int type;
        double mass, charge, x, y, z;
    };
    // The charges add up to 0, so the infrared sum has no translation term to subtract.
    const Site sites[] = {{126, 57.0, 1.2, 0.0, 0.0, 0.0}, {8, 16.0, -0.8, 0.45, 0.1, 0.3}, {3, 7.0, -0.4, 0.2, 0.6, 0.7}};
    double q2m = 0.0, total_mass = 0.0;
    for (const Site& s : sites) {
        AddType(s.type, s.mass);
        // The type added last is the last in the table; its charge is set there directly.
        AtomType& t = atom_types[atom_types.count - 1];
        t.charge = s.charge;
        t.use_charge = 1;
        AddAtom("X", s.type, s.x, s.y, s.z);
        q2m += s.charge * s.charge / s.mass;
        total_mass += s.mass;
    }
    const int types[] = {126, 8, 3};
    // The six pairs with j not below i, like pairs included. A like pair joins an atom to its own
    // images, at 3.0 and 3.2 A for the two shorter axes. The forces run from 1.0 to 2.8 and are
    // all different.
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) {
            BondSpec& b = NewRecord(bond_specs);
            GrowArray(b.pairs, 1);
            b.pairs[b.pairs.count++] = {types[i], types[j]};
            b.force = 1.0 + 0.3 * (i + 2 * j);
            b.d_min = 0.5;
            b.d_max = 3.3;
        }
    nrvs_enabled = 1;
    std::string path;
    ASSERT_TRUE(RunCalculation(path)) << recorder.All();
    ASSERT_EQ(primary_atom_count, 3);
    // 3 x 3 - 3 = 6: the translations are not kept as modes.
    ASSERT_EQ(mode_counts[0], 6);
    double ir_sum = 0.0, nrvs_sum = 0.0;
    for (int k = 0; k < mode_counts[0]; ++k) {
        const double w = mode_frequencies[0][static_cast<size_t>(k)];
        ASSERT_GT(w, 2.0);
        // Inverts nu = 1302.8 sqrt(lambda), as the calculation stores the frequency and not the
        // eigenvalue.
        const double lambda = std::pow(w / 1302.8, 2), quantum = 1.98648e-5 * w;
        ir_sum += ir_intensities[0][static_cast<size_t>(k)] * lambda / (2.0 * quantum);
        nrvs_sum += nrvs_factors[0][4 * static_cast<size_t>(k)];
    }
    // Expected are about 0.264 for the infrared sum and 3 x (1 - 57/80) = 0.8625 for NRVS.
    EXPECT_NEAR(ir_sum, 3.0 * q2m, 1e-6 * q2m);
    EXPECT_NEAR(nrvs_sum, 3.0 * (1.0 - 57.0 / total_mass), 1e-6);
}

}  // namespace
