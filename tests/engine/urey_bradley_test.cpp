// The Urey-Bradley field: the location of the X-X distances (counts,
// warnings, stops, d-factors, listing), the conversion into valence terms
// against finite-difference Hessians of the U-B energy, and the derived
// kappa terms of the listing.
#include "location_fixture.h"

#include "calc/calculation_driver.h"
#include "engine/cartesian_force_matrix.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_coordinates.h"
#include "engine/urey_bradley.h"

#include <ostream>

namespace {

constexpr int kT = 16, kX = 8;   // central and ligand atom types

// Unit directions of the ligands of regular polyhedra.
std::vector<Vec3> Directions(const std::string& shape)
{
    if (shape == "bent") {
        const double h = 59.75 * deg_to_rad;
        return {{std::sin(h), 0, std::cos(h)}, {-std::sin(h), 0, std::cos(h)}};
    }
    const double k = 1.0 / std::sqrt(3.0);
    if (shape == "pyramid") return {{0.9, 0, -0.43589}, {-0.45, 0.77942, -0.43589}, {-0.45, -0.77942, -0.43589}};
    if (shape == "tetrahedron") return {{k, k, k}, {k, -k, -k}, {-k, k, -k}, {-k, -k, k}};
    if (shape == "octahedron") return {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    ADD_FAILURE() << shape;
    return {};
}

class UreyBradleyTest : public LocationTest {
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        AddType(kT, 32.06);   // the ligand type 8 is the fixture's
        ub_fprime_model = 1;
        ub_print_derived = 0;
        print_results = 1;
        conversion_mode = 0;
    }
    void TearDown() override
    {
        FreeCalculationResults();
        ub_fprime_model = 0;
        ub_print_derived = 0;
        angle_force_units = 0;
        LocationTest::TearDown();
    }

    // Central atom 1 at the origin with ligands at r times the directions
    // (each direction scaled by its own length factor when given).
    static void Polyhedron(const std::vector<Vec3>& directions, double r, std::vector<double> stretch = {})
    {
        AddAtom(kT, {0, 0, 0}, "T");
        for (size_t k = 0; k < directions.size(); ++k)
            AddAtom(kX, (r * (k < stretch.size() ? stretch[k] : 1.0)) * Unit(directions[k]), "X");
    }
    // The valence part: T-X bonds and X-T-X angles (within a range).
    static void Valence(double bond, double angle, double angle_min = 0.0, double angle_max = 0.0)
    {
        AddBondSpec(kT, kX, 0.5, 2.6, bond);
        AddAngleSpec(kT, kX, kX, 2.6, 2.6, 0, angle_min, angle_max).force = angle;
    }
    static UbPolyhedron& Poly(int n, double kappa = 0.0, int centre = kT)
    {
        UbPolyhedron& p = NewRecord(ub_polyhedra);
        p.centre_type = centre;
        p.coordination_number = n;
        p.ligand_types[0] = kX;
        p.ligand_type_count = 1;
        p.kappa = kappa;
        return p;
    }
    static UbBond& Xx(double f, double fprime, double d_min = 0.5, double d_max = 5.0)
    {
        UbBond& b = NewRecord(ub_bonds);
        b.type1 = b.type2 = kX;
        b.f = f;
        b.fprime = fprime;
        b.d_min = d_min;
        b.d_max = d_max;
        b.distance_exponent = kDefaultDistanceExponent;
        b.distance_d0 = kDefaultDistanceD0;
        return b;
    }
    // Numbers the force constants as a run does, then locates.
    static bool Locate()
    {
        BuildForceConstantVector();
        return LocateInternalCoordinates();
    }
    // The Cartesian force matrix of the located field, dense.
    static std::vector<double> DenseMatrix()
    {
        EXPECT_TRUE(AllocateModeArrays(primary_atom_count));
        cartesian_coordinate_count = 3 * primary_atom_count;
        BuildCartesianForceMatrix();
        const int m = cartesian_coordinate_count;
        std::vector<double> dense(static_cast<size_t>(m * m));
        for (int u = 1; u <= m; ++u)
            for (int v = 1; v <= m; ++v)
                dense[static_cast<size_t>((u - 1) * m + v - 1)] = cartesian_force_matrix[PackedPosition(u, v)];
        return dense;
    }
    static std::vector<Vec3> Positions()
    {
        std::vector<Vec3> x;
        for (int a = 1; a <= primary_atom_count; ++a) x.push_back(Position(a));
        return x;
    }
    // Finite-difference Hessian (3N x 3N) of an energy of the positions.
    static std::vector<double> Hessian(const std::function<double(const std::vector<Vec3>&)>& energy, double h = 1e-4)
    {
        std::vector<Vec3> x = Positions();
        const int m = 3 * static_cast<int>(x.size());
        std::vector<double> out(static_cast<size_t>(m * m));
        auto at = [&x](int p) -> double& { return x[static_cast<size_t>(p / 3)][static_cast<size_t>(p % 3)]; };
        for (int p = 0; p < m; ++p)
            for (int q = 0; q < m; ++q) {
                double e[4];
                const int signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
                for (int s = 0; s < 4; ++s) {
                    at(p) += signs[s][0] * h;
                    at(q) += signs[s][1] * h;
                    e[s] = energy(x);
                    at(p) -= signs[s][0] * h;
                    at(q) -= signs[s][1] * h;
                }
                out[static_cast<size_t>(p * m + q)] = (e[0] - e[1] - e[2] + e[3]) / (4 * h * h);
            }
        return out;
    }
    // Summed S-vector of coordinate k as a Cartesian vector.
    static std::vector<double> SVector(int k)
    {
        std::vector<double> g(static_cast<size_t>(3 * primary_atom_count), 0.0);
        const InternalCoordinate& c = totco[k - 1];
        for (int a = 0; a < CoordinateAtomCount(k); ++a)
            for (int j = 0; j < 3; ++j) g[static_cast<size_t>(3 * (c.atom_slots[a] - 1) + j)] += c.svec[a][j];
        return g;
    }
};

// ---- location ---------------------------------------------------------------------------

TEST_F(UreyBradleyTest, OneBondFewerThanTheCoordinationStopsTheRun)
{
    Polyhedron(Directions("pyramid"), 1.5);
    Valence(5.0, 0.5);
    Poly(4);
    Xx(0.5, -0.05);
    EXPECT_FALSE(Locate());
    const std::string text = Listing();
    EXPECT_NE(text.find("\n *** Error:   3 T-X BONDS FOUND FOR  4 COOR. ATOM    1 ***\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\n  ** UB Calculation aborted because of mismatch in valence bonds or angles and U-B "
                        "coordination number\n"),
              std::string::npos);
    EXPECT_TRUE(recorder.Saw(
        "UB Calculation aborted because of mismatch in valence bonds or angles and U-B coordination number"));
}

struct OctahedronCase {
    const char* name;
    double angle_max;    // 0: every angle, trans ones included
    double xx_max;       // largest X-X distance of the U-B bond
    int angles, distances;
    bool angle_warning, distance_warning;
};
void PrintTo(const OctahedronCase& c, std::ostream* out) { *out << c.name; }

class OctahedronTest : public UreyBradleyTest, public ::testing::WithParamInterface<OctahedronCase> {};

TEST_P(OctahedronTest, CountsAndWarnings)
{
    const OctahedronCase& c = GetParam();
    Polyhedron(Directions("octahedron"), 2.0);
    Valence(3.0, 0.3, 0.0, c.angle_max);
    Poly(6);
    Xx(0.3, -0.03, 0.5, c.xx_max);
    ASSERT_TRUE(Locate());
    ASSERT_EQ(ub_atom_count, 1);
    EXPECT_EQ(located_angle_count, c.angles);
    EXPECT_EQ(located_ub_bond_count, c.distances);
    EXPECT_EQ(ub_bonds[0].Nfound, c.distances);
    char angle_line[120], distance_line[120];
    std::snprintf(angle_line, sizeof angle_line,
                  "\n *** Warning: %3d X-T-X ANGLES FOUND FOR  6 COOR. ATOM    1 -   12 expected***\n", c.angles);
    std::snprintf(distance_line, sizeof distance_line,
                  "\n *** Warning: %3d X-X BONDS FOUND FOR  6 COOR. ATOM    1  -   12 expected***\n", c.distances);
    const std::string text = Listing();
    EXPECT_EQ(text.find(angle_line) != std::string::npos, c.angle_warning) << text;
    EXPECT_EQ(text.find(distance_line) != std::string::npos, c.distance_warning) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, OctahedronTest,
                         ::testing::Values(OctahedronCase{"TransAnglesAndDistances", 0.0, 4.5, 15, 15, true, true},
                                           OctahedronCase{"TransAnglesWithoutTransDistances", 0.0, 3.0, 15, 12, true, false},
                                           OctahedronCase{"CisAnglesOnly", 100.0, 4.5, 12, 12, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UreyBradleyTest, CoordinationOneWarnsTwiceAndSevenOrEightNever)
{
    for (const int n : {1, 7, 8}) {
        SCOPED_TRACE(n);
        Reset();
        std::vector<Vec3> directions;
        for (int k = 0; k < n; ++k)
            directions.push_back({std::cos(2.0 * k + 0.3), std::sin(2.0 * k + 0.3), 0.3 * (k % 3) - 0.3});
        Polyhedron(directions, 1.5);
        Valence(5.0, 0.5);
        Poly(n);
        Xx(0.5, -0.05);
        ASSERT_TRUE(Locate());
        const std::string text = Listing();
        const bool warned = n == 1;
        EXPECT_EQ(text.find("\n *** Warning:   0 X-T-X ANGLES FOUND FOR  1 COOR. ATOM    1 -  999 expected***\n") !=
                      std::string::npos,
                  warned)
            << text;
        EXPECT_EQ(text.find("\n *** Warning:   0 X-X BONDS FOUND FOR  1 COOR. ATOM    1  -  999 expected***\n") !=
                      std::string::npos,
                  warned);
        EXPECT_EQ(text.find("*** Warning") != std::string::npos, warned);
    }
}

TEST_F(UreyBradleyTest, CoordinationOutsideTheTablesIsRefusedNamingThePolyhedron)
{
    for (const int n : {0, 9}) {
        SCOPED_TRACE(n);
        Reset();
        Polyhedron(Directions("bent"), 1.43);
        Valence(5.0, 0.5);
        Poly(2);
        Poly(n);
        Xx(0.5, -0.05);
        EXPECT_FALSE(Locate());
        char text[160];
        std::snprintf(text, sizeof text,
                      "Urey-Bradley polyhedron 2 has coordination number %d - it must lie between 1 and 8", n);
        EXPECT_TRUE(recorder.Saw(text)) << recorder.All();
        EXPECT_EQ(ub_atom_count, 0);
    }
}

TEST_F(UreyBradleyTest, MoreThanEightBondsStopAtEightAndAreAMismatch)
{
    std::vector<Vec3> directions;
    for (int k = 0; k < 9; ++k) directions.push_back({std::cos(0.7 * k), std::sin(0.7 * k), 0.2 * (k % 4) - 0.3});
    Polyhedron(directions, 1.5);
    Valence(5.0, 0.5);
    Poly(8);
    Xx(0.5, -0.05);
    EXPECT_FALSE(Locate());
    EXPECT_NE(Listing().find("\n *** Error:   9 T-X BONDS FOUND FOR  8 COOR. ATOM    1 ***\n"), std::string::npos);
    ASSERT_EQ(ub_atom_count, 1);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(ub_atoms[0].bond_coordinate[k], k + 1);
}

TEST_F(UreyBradleyTest, AnAtomOfTwoPolyhedraHasARecordForEach)
{
    Polyhedron(Directions("bent"), 1.43);
    Valence(5.0, 0.5);
    Poly(2);
    Poly(2);
    Xx(0.5, -0.05);
    ASSERT_TRUE(Locate());
    ASSERT_EQ(ub_atom_count, 2);
    EXPECT_EQ(ub_atoms[0].polyhedron, 1);
    EXPECT_EQ(ub_atoms[1].polyhedron, 2);
    EXPECT_EQ(ub_polyhedra[0].Nfound, 1);
    EXPECT_EQ(ub_polyhedra[1].Nfound, 1);
    EXPECT_EQ(located_ub_bond_count, 2);
    EXPECT_EQ(ub_atoms[0].xx_coordinate[0][1], located_ub_bond_start);
    EXPECT_EQ(ub_atoms[1].xx_coordinate[0][1], located_ub_bond_start + 1);
}

TEST_F(UreyBradleyTest, DistanceFactorsByMode)
{
    // A tetrahedron with four bond lengths: six different X-X distances.
    const std::vector<double> stretch = {1.0, 1.05, 0.95, 1.1};
    struct Mode {
        int mode;
        double d0;
        std::function<double(double q, double mean)> factor;
    };
    const Mode modes[] = {
        {0, 1.5, [](double, double) { return 1.0; }},
        {1, 1.5, [](double q, double mean) { return std::pow(mean / q, 9); }},
        {2, 2.0, [](double q, double) { return std::pow(2.0 / q, 9); }},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.mode);
        Reset();
        Polyhedron(Directions("tetrahedron"), 1.5, stretch);
        Valence(5.0, 0.5);
        Poly(4);
        Xx(0.5, -0.05).distance_mode = m.mode;
        ub_bonds[0].distance_d0 = m.d0;
        ASSERT_TRUE(Locate());
        ASSERT_EQ(located_ub_bond_count, 6);
        double mean = 0.0;
        std::vector<double> q;
        for (int i = 2; i <= 5; ++i)
            for (int j = i + 1; j <= 5; ++j) {
                q.push_back(Norm(Position(j) - Position(i)));
                mean += q.back() / 6.0;
            }
        double low = 10.0, high = 0.0;
        for (int x = located_ub_bond_start; x <= located_ub_bond_end; ++x) {
            const InternalCoordinate& c = Record(x);
            EXPECT_NEAR(c.value, Norm(Position(c.atom_slots[2]) - Position(c.atom_slots[1])), 1e-12);
            EXPECT_NEAR(c.bond_factor, m.factor(c.value, mean), 1e-12);
            low = std::min(low, c.bond_factor);
            high = std::max(high, c.bond_factor);
        }
        if (m.mode == 1) {
            EXPECT_LT(low, 0.9);
            EXPECT_GT(high, 1.1);
            EXPECT_NEAR(ub_bonds[0].distance_sum, mean, 1e-12);
        }
    }
    // Mode 2 with d0 at the distance itself gives exactly 1.
    Reset();
    Polyhedron(Directions("bent"), 1.43);
    Valence(5.0, 0.5);
    Poly(2);
    Xx(0.5, -0.05).distance_mode = 2;
    ub_bonds[0].distance_d0 = 2.0 * 1.43 * std::sin(59.75 * deg_to_rad);
    ASSERT_TRUE(Locate());
    EXPECT_NEAR(Record(located_ub_bond_start).bond_factor, 1.0, 1e-12);
}

TEST_F(UreyBradleyTest, AModeOneRecordWithoutDistancesKeepsADefinedMean)
{
    Polyhedron(Directions("bent"), 1.43);
    Valence(5.0, 0.5);
    Poly(2);
    Xx(0.5, -0.05, 3.0, 4.0).distance_mode = 1;   // the X-X distance is 2.47
    ASSERT_TRUE(Locate());
    EXPECT_EQ(ub_bonds[0].Nfound, 0);
    EXPECT_EQ(ub_bonds[0].distance_sum, 0.0);
}

TEST_F(UreyBradleyTest, TheXxSectionListsEveryDistance)
{
    Polyhedron(Directions("bent"), 1.43);
    Valence(5.0, 0.5);
    Poly(2);
    Xx(0.5, -0.05);
    ASSERT_TRUE(Locate());
    const int x = located_ub_bond_start;
    char row[120];
    std::snprintf(row, sizeof row, " %4d %4d  %6d%6d%6d%6d   %10.3f   %8.3f\n", x, ub_fcon_start + 1, 2, 3, 2, 3,
                  2.0 * 1.43 * std::sin(59.75 * deg_to_rad), 1.0);
    EXPECT_NE(Listing().find("\n------------------------------------\n\n U-B X-X Bonds\n"
                             " No.   Fcon    At1p  At2p  At1s  At2s      Distance   d-factor\n\n" +
                             std::string(row)),
              std::string::npos)
        << Listing();
}

// ---- the conversion against finite differences -------------------------------------------

struct FieldCase {
    const char* name;
    const char* shape;
    double angle_max;   // 100: cis angles only
    int units;          // angle_force_units
};
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class ConversionTest : public UreyBradleyTest, public ::testing::WithParamInterface<FieldCase> {
protected:
    // Bonds and angles of no force of their own: the matrix is the U-B part.
    void Build(double f, double fprime)
    {
        const FieldCase& c = GetParam();
        const std::vector<Vec3> d = Directions(c.shape);
        // Bond lengths a little apart, so that the pairs differ.
        std::vector<double> stretch;
        for (size_t k = 0; k < d.size(); ++k) stretch.push_back(1.0 + 0.03 * static_cast<double>(k));
        Polyhedron(d, 1.5, stretch);
        Valence(0.0, 0.0, 0.0, c.angle_max);
        angle_force_units = c.units;
        Poly(static_cast<int>(d.size()));
        Xx(f, fprime, 0.5, 2.9);   // excludes trans distances (3.0 and more)
        ASSERT_TRUE(Locate());
    }
};

TEST_P(ConversionTest, FIsTheHessianOfTheDistanceEnergy)
{
    const double f = 1.7;
    ASSERT_NO_FATAL_FAILURE(Build(f, 0.0));
    ASSERT_GT(located_ub_bond_count, 0);
    std::vector<std::array<int, 2>> pairs;
    std::vector<double> q0, weight;
    for (int x = located_ub_bond_start; x <= located_ub_bond_end; ++x) {
        pairs.push_back({Record(x).atom_slots[1], Record(x).atom_slots[2]});
        q0.push_back(Record(x).value);
        weight.push_back(Record(x).bond_factor);
    }
    auto energy = [&](const std::vector<Vec3>& x) {
        double e = 0.0;
        for (size_t p = 0; p < pairs.size(); ++p) {
            const double q = Norm(x[static_cast<size_t>(pairs[p][1] - 1)] - x[static_cast<size_t>(pairs[p][0] - 1)]);
            e += 0.5 * f * weight[p] * (q - q0[p]) * (q - q0[p]);
        }
        return e;
    };
    const std::vector<double> expected = Hessian(energy);
    const std::vector<double> matrix = DenseMatrix();
    ASSERT_EQ(matrix.size(), expected.size());
    double largest = 0.0;
    for (size_t k = 0; k < matrix.size(); ++k) {
        EXPECT_NEAR(matrix[k], expected[k], 2e-6) << "element " << k;
        largest = std::max(largest, std::fabs(expected[k]));
    }
    EXPECT_GT(largest, 0.1);
}

TEST_P(ConversionTest, FPrimeIsTheSecondDerivativeOfTheDistanceInValenceCoordinates)
{
    const double fprime = 0.3;
    ASSERT_NO_FATAL_FAILURE(Build(0.0, fprime));
    const UreyBradleyAtom& u = ub_atoms[0];
    const int m = 3 * primary_atom_count;
    std::vector<double> expected(static_cast<size_t>(m * m), 0.0);
    int pairs = 0;
    for (int i = 0; i < u.coordination; ++i)
        for (int j = i + 1; j < u.coordination; ++j) {
            const int x = u.xx_coordinate[i][j], a = u.angle_coordinate[i][j];
            if (!x || !a) continue;
            ++pairs;
            const double ri = Record(u.bond_coordinate[i]).value, rj = Record(u.bond_coordinate[j]).value;
            const double alpha = Record(a).value * deg_to_rad;
            // Q(r_i, r_j, alpha) and its finite-difference Hessian.
            auto Q = [](const std::array<double, 3>& v) {
                return std::sqrt(v[0] * v[0] + v[1] * v[1] - 2 * v[0] * v[1] * std::cos(v[2]));
            };
            const std::array<double, 3> v0 = {ri, rj, alpha};
            const double h = 1e-4;
            double hq[3][3];
            for (int p = 0; p < 3; ++p)
                for (int r = 0; r < 3; ++r) {
                    double e[4];
                    const int signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
                    for (int s = 0; s < 4; ++s) {
                        std::array<double, 3> v = v0;
                        v[static_cast<size_t>(p)] += signs[s][0] * h;
                        v[static_cast<size_t>(r)] += signs[s][1] * h;
                        e[s] = Q(v);
                    }
                    hq[p][r] = (e[0] - e[1] - e[2] + e[3]) / (4 * h * h);
                }
            // In mdyn/A units the angle's S-vector is the angle's gradient
            // times sqrt(r_i r_j); Q wants the gradient itself.
            const double angle_scale = GetParam().units ? std::sqrt(ri * rj) : 1.0;
            std::vector<double> angle_row = SVector(a);
            for (double& g : angle_row) g /= angle_scale;
            const std::vector<double> B[3] = {SVector(u.bond_coordinate[i]), SVector(u.bond_coordinate[j]), angle_row};
            const double q = Q(v0);
            EXPECT_NEAR(q, Record(x).value, 1e-6);
            for (int p = 0; p < 3; ++p)
                for (int r = 0; r < 3; ++r)
                    for (int s = 0; s < m; ++s)
                        for (int t = 0; t < m; ++t)
                            expected[static_cast<size_t>(s * m + t)] +=
                                fprime * q * B[p][static_cast<size_t>(s)] * hq[p][r] * B[r][static_cast<size_t>(t)];
        }
    EXPECT_EQ(pairs, located_ub_bond_count);
    const std::vector<double> matrix = DenseMatrix();
    for (size_t k = 0; k < matrix.size(); ++k) EXPECT_NEAR(matrix[k], expected[k], 2e-6) << "element " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Molecules, ConversionTest,
    ::testing::Values(FieldCase{"BentXY2", "bent", 0.0, 0}, FieldCase{"BentXY2PerAngstrom", "bent", 0.0, 1},
                      FieldCase{"TetrahedralXY4", "tetrahedron", 0.0, 0},
                      FieldCase{"TetrahedralXY4PerAngstrom", "tetrahedron", 0.0, 1},
                      FieldCase{"OctahedralXY6", "octahedron", 100.0, 0},
                      FieldCase{"OctahedralXY6PerAngstrom", "octahedron", 100.0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- kappa and the derived-value listing ----------------------------------------------------

struct KappaCase {
    const char* name;
    const char* shape;
    double angle_max;
    double kappa;
    double diagonal;      // kappa term on each angle diagonal
    double angle_angle;   // value of each angle-angle line; 0: no section
};
void PrintTo(const KappaCase& c, std::ostream* out) { *out << c.name; }

class KappaTest : public UreyBradleyTest, public ::testing::WithParamInterface<KappaCase> {};

TEST_P(KappaTest, DerivedTermsOfTheListing)
{
    const KappaCase& c = GetParam();
    const std::vector<Vec3> d = Directions(c.shape);
    Polyhedron(d, 1.5);
    Valence(2.0, 0.2, 0.0, c.angle_max);
    const int n = static_cast<int>(d.size());
    Poly(n, c.kappa);
    Xx(0.0, 0.0, 0.5, 2.9);
    ub_print_derived = 1;
    ASSERT_TRUE(Locate());
    DenseMatrix();
    const std::string text = Listing();
    const size_t at = text.find("\n------------------------------------\n\n Urey-Bradley Forces Converted to Valence "
                                "Forces\n\n Central Atom Number 1\n\n Bonds\n");
    ASSERT_NE(at, std::string::npos) << text;
    // With f and f' at 0 only kappa speaks: each angle line carries the
    // diagonal term, each angle-angle line kappa times its factor.
    const UreyBradleyAtom& u = ub_atoms[0];
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            if (!u.angle_coordinate[j][i]) continue;
            char line[80];
            std::snprintf(line, sizeof line, "%5d %10.5f   %5d%5d %10.5f\n", u.angle_coordinate[j][i], c.diagonal,
                          u.bond_coordinate[i], u.bond_coordinate[j], 0.0);
            EXPECT_NE(text.find(line, at), std::string::npos) << line << text;
        }
    const size_t section = text.find(" Angle-Angle Interactions:\n", at);
    EXPECT_EQ(section != std::string::npos, c.angle_angle != 0.0) << text;
    if (section != std::string::npos) {
        char value[32];
        std::snprintf(value, sizeof value, " %10.5f\n", c.angle_angle);
        int lines = 0;
        for (size_t p = text.find(value, section); p != std::string::npos; p = text.find(value, p + 1)) ++lines;
        // Pairs of angles at a ligand whose other ends form an angle too:
        // 4 x 3 for a tetrahedron; 6 x 4 for an octahedron (cis angles).
        EXPECT_EQ(lines, n == 4 ? 12 : 24) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, KappaTest,
    ::testing::Values(KappaCase{"Tetrahedral", "tetrahedron", 0.0, 0.2, 0.2 * 3.0 / std::sqrt(8.0), 0.2 / std::sqrt(2.0)},
                      KappaCase{"Octahedral", "octahedron", 100.0, 0.2, 0.0, 0.1},
                      KappaCase{"Pyramidal", "pyramid", 0.0, 0.2, 0.0, 0.0},
                      KappaCase{"TetrahedralWithoutKappa", "tetrahedron", 0.0, 0.00005, 0.00005 * 3.0 / std::sqrt(8.0),
                                0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UreyBradleyTest, DerivedTermsAreListedOnlyWhenAskedAndPrinting)
{
    for (const auto& [derived, printing] : {std::pair{0, 1}, std::pair{1, 0}}) {
        Reset();
        Polyhedron(Directions("tetrahedron"), 1.5);
        Valence(2.0, 0.2);
        Poly(4, 0.2);
        Xx(0.4, -0.04);
        ub_print_derived = derived;
        ASSERT_TRUE(Locate());
        print_results = printing;
        DenseMatrix();
        EXPECT_EQ(Listing().find("Urey-Bradley Forces Converted"), std::string::npos);
    }
}

TEST_F(UreyBradleyTest, AnAngleWithoutAnXxDistanceIsReportedAndAddsNothing)
{
    Polyhedron(Directions("bent"), 1.43);
    Valence(0.0, 0.0);
    Poly(2);
    Xx(0.7, 0.2, 3.0, 4.0);   // the X-X distance (2.47) lies outside
    ASSERT_TRUE(Locate());
    ASSERT_EQ(located_ub_bond_count, 0);
    const std::vector<double> matrix = DenseMatrix();
    EXPECT_NE(Listing().find("\n  ** Bad U-B polyhedron - central atom number 1"
                             "\n  ** Calculation probably invalid - check correspondence of angles and U-B X-X bonds"),
              std::string::npos)
        << Listing();
    for (double v : matrix) EXPECT_EQ(v, 0.0);
}

// Kappa k belongs to the k-th polyhedron that carries one: with f' given
// (model 1) a pyramid carries none, so the only kappa is the tetrahedron's.
TEST_F(UreyBradleyTest, TheFirstKappaIsThatOfTheFirstPolyhedronCarryingOne)
{
    constexpr int kS = 14;   // a second central type
    AddType(kS, 28.0);
    Polyhedron(Directions("pyramid"), 1.5);                  // atoms 1-4, centre type kT
    AddAtom(kS, {10, 0, 0}, "S");                            // atom 5
    for (const Vec3& d : Directions("tetrahedron")) AddAtom(kX, Vec3{10, 0, 0} + 1.5 * d, "X");
    AddBondSpec(kT, kX, 0.5, 2.6, 0.0);
    AddBondSpec(kS, kX, 0.5, 2.6, 0.0);
    AddAngleSpec(kT, kX, kX, 2.6, 2.6).force = 0.0;
    AddAngleSpec(kS, kX, kX, 2.6, 2.6).force = 0.0;
    Poly(3, 0.5);
    Poly(4, 0.2, kS);
    Xx(0.0, 0.0, 0.5, 2.9);
    ub_print_derived = 1;
    ASSERT_TRUE(Locate());
    EXPECT_EQ(ub_kappa_count, 1);
    EXPECT_EQ(KappaPolyhedron(1), 2);
    EXPECT_EQ(ForceConstantValue(valence_fcon_count), 0.2);
    DenseMatrix();
    const std::string text = Listing();
    const size_t second = text.find("\n Central Atom Number 5\n");
    ASSERT_NE(second, std::string::npos) << text;
    char diagonal[32];
    std::snprintf(diagonal, sizeof diagonal, " %10.5f   ", 0.2 * 3.0 / std::sqrt(8.0));
    EXPECT_NE(text.find(diagonal, second), std::string::npos);
    EXPECT_EQ(text.find(" Angle-Angle Interactions:\n"), text.find(" Angle-Angle Interactions:\n", second));
    // In conversion mode the kappa terms of the tetrahedron go to the kappa
    // column, and the pyramid has none.
    conversion_mode = 1;
    conversion_design_matrix.clear();
    BuildCartesianForceMatrix();
    conversion_mode = 0;
    int kappa_terms = 0;
    for (const ConversionTerm& t : conversion_design_matrix)
        if (t.column == valence_fcon_count) {
            ++kappa_terms;
            EXPECT_GE(t.position, PackedPosition(13, 13)) << "a kappa term on the pyramid";
        }
    EXPECT_GT(kappa_terms, 0);
}

}  // namespace
