// Picking atoms, without a display: the model point of a click, the atoms
// under it front to back (rim, small radii, omitted secondary atoms, many
// atoms at one point), the marker's rectangle, and the report of a picked
// atom with the geometry of the last picks against closed forms and the
// textbook dihedral and bond-plane formulas.
#include "view/atom_picking.h"

#include "engine/internal_coordinates.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "structure_model.h"
#include "view/atom_plot_params.h"
#include "view/structure_plot.h"
#include "view/structure_view.h"
#include "view/view_rotation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using structure_model::AddAtom;
using structure_model::AddType;
using Point = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;

class AtomPicking : public ::testing::Test {
protected:
    void SetUp() override
    {
        structure_model::Clear();
        ForgetPickedAtoms();
        type_ = AddType(0, 0, 255);
        std::memset(fractional_matrix, 0, sizeof fractional_matrix);
        for (int i = 0; i < 3; ++i)
            fractional_matrix[i][i] = 1.0;
    }
    void TearDown() override
    {
        ForgetPickedAtoms();
        structure_model::Clear();
    }

    // Atoms at the points given (standard orientation), labelled A1, A2, ...
    void Atoms(const std::vector<Point>& points)
    {
        for (const Point& p : points)
            AddAtom(p[0], p[1], p[2], type_, ("A" + std::to_string(genat.count + 1)).c_str());
    }

    PickedAtomReport Pick(int a)
    {
        PickedAtomReport r;
        EXPECT_TRUE(ReportPickedAtom(a, r));
        return r;
    }

    int type_ = 0;
};

// ---- oracles: the textbook formulas -------------------------------------------------

Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point CrossOf(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double DotOf(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const Point& a) { return std::sqrt(DotOf(a, a)); }

// The dihedral K-L-M-N in the IUPAC sign convention, by atan2.
double Dihedral(const Point& K, const Point& L, const Point& M, const Point& N)
{
    const Point b1 = Minus(L, K), b2 = Minus(M, L), b3 = Minus(N, M);
    const Point n1 = CrossOf(b1, b2), n2 = CrossOf(b2, b3);
    return std::atan2(Norm(b2) * DotOf(b1, n2), DotOf(n1, n2)) * 180.0 / kPi;
}

// The angle between the bond L-K and the plane through L, M and N.
double BondPlaneAngle(const Point& K, const Point& L, const Point& M, const Point& N)
{
    const Point n = CrossOf(Minus(M, L), Minus(N, L));
    const Point b = Minus(K, L);
    return std::asin(std::fabs(DotOf(n, b)) / (Norm(n) * Norm(b))) * 180.0 / kPi;
}

double AngleAt(const Point& centre, const Point& a, const Point& b)
{
    const Point u = Minus(a, centre), v = Minus(b, centre);
    return std::acos(DotOf(u, v) / (Norm(u) * Norm(v))) * 180.0 / kPi;
}

} // namespace

// ---- click, hits and marker ----------------------------------------------------------

TEST_F(AtomPicking, ClickPointIsTheModelPointLeftOfTheBarAndUpward)
{
    plot_centre_x = 200.0;
    plot_centre_y = 150.0;
    plot_scale = 40.0;
    double y = 0.0, z = 0.0;
    ModelPointOfClick(84 + 200 + 80, 150 - 40, 84, y, z);
    EXPECT_DOUBLE_EQ(y, 2.0);
    EXPECT_DOUBLE_EQ(z, 1.0);
    ModelPointOfClick(84, 250, 84, y, z);
    EXPECT_DOUBLE_EQ(y, -5.0);
    EXPECT_DOUBLE_EQ(z, -2.5);
}

TEST_F(AtomPicking, PickRadiusIsTheAtomRadiusOrATenthBelowSmallRadii)
{
    const struct {
        double atom_radius, pick;
    } cases[] = {{0.2, 0.2}, {0.05, 0.05}, {0.04, 0.1}, {0.0, 0.1}};
    for (const auto& c : cases) {
        AtomPlotParams.atom_radius = c.atom_radius;
        EXPECT_DOUBLE_EQ(PickRadius(), c.pick) << "atom radius " << c.atom_radius;
    }
}

TEST_F(AtomPicking, AHitLiesStrictlyInsideTheCircleOnTheScreenPlane)
{
    Atoms({{3.0, 1.0, 1.0}});
    const struct {
        double y, z;
        bool hit;
    } cases[] = {
        {1.0, 1.0, true},  {1.25, 1.0, false},   // the rim (0.25 is exact in binary)
        {1.2499, 1.0, true}, {1.0, 0.75, false}, {1.0, 0.7501, true}, {1.2, 1.2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindAtomsAt(c.y, c.z, 0.25).atoms.size(), c.hit ? 1u : 0u) << "(" << c.y << ", " << c.z << ")";
}

TEST_F(AtomPicking, HitsRunFromNearestToFarthestEqualDepthsInIndexOrder)
{
    // One line of sight: depths -1, 2, 2, 0.5; and one atom beside it.
    Atoms({{-1.0, 0.5, 0.5}, {2.0, 0.5, 0.5}, {2.0, 0.5, 0.5}, {0.5, 0.5, 0.5}, {0.0, 3.0, 0.5}});
    const PickHits hits = FindAtomsAt(0.5, 0.5, 0.2);
    EXPECT_EQ(hits.atoms, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_DOUBLE_EQ(hits.min_y, 0.3);
    EXPECT_DOUBLE_EQ(hits.max_y, 0.7);
    EXPECT_DOUBLE_EQ(hits.min_z, 0.3);
    EXPECT_DOUBLE_EQ(hits.max_z, 0.7);
}

TEST_F(AtomPicking, OmittedSecondaryAtomsAndManyAtomsUnderOnePointAreAllFound)
{
    Atoms({{0.0, 0.0, 0.0}});
    AddAtom(1.0, 0.0, 0.0, type_, "S", false);
    AtomPlotParams.secondary_atoms = 2;
    EXPECT_EQ(FindAtomsAt(0.0, 0.0, 0.2).atoms, (std::vector<int>{1, 0}));

    structure_model::Clear();
    for (int i = 0; i < 250; ++i)
        AddAtom(0.001 * i, 0.0, 0.0, type_, "M");
    const PickHits hits = FindAtomsAt(0.0, 0.0, 0.2);
    ASSERT_EQ(hits.atoms.size(), 250u);
    EXPECT_EQ(hits.atoms.front(), 249);
    EXPECT_EQ(hits.atoms.back(), 0);
}

TEST_F(AtomPicking, MarkerCoversTheHitsCirclesWithSixPixelsAround)
{
    Atoms({{0.0, 1.0, 2.0}, {1.0, 1.5, 2.0}});
    PickHits hits = FindAtomsAt(1.2, 2.0, 0.5);
    ASSERT_EQ(hits.atoms.size(), 2u);
    // y from 0.5 to 2.0 and z from 1.5 to 2.5, at 40 pixels per Angstrom
    // around (200, 150).
    const MarkerRect m = MarkerRectangle(hits, 40.0, 200.0, 150.0);
    EXPECT_EQ(m.left, 220 - 6);
    EXPECT_EQ(m.top, 50 - 6);
    EXPECT_EQ(m.width, 280 - m.left + 6);
    EXPECT_EQ(m.height, 90 - m.top + 6);
    const MarkerShape s = MarkerOf(0, 0.5, 40.0, 200.0, 150.0, 84);
    EXPECT_EQ(s.circle_x, 84 + 240 - 20);
    EXPECT_EQ(s.circle_y, 70 - 20);
    EXPECT_EQ(s.circle_size, 40);
    EXPECT_EQ(std::vector<int>(s.horizontal, s.horizontal + 4), (std::vector<int>{304, 70, 344, 70}));
    EXPECT_EQ(std::vector<int>(s.vertical, s.vertical + 4), (std::vector<int>{324, 90, 324, 50}));
}

// ---- the report of a picked atom -------------------------------------------------------

TEST_F(AtomPicking, HistoryFromAResetGrowsOneGeometryLinePerPick)
{
    Atoms({{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 1, 1}});
    const struct {
        int atom;
        bool distance, angle, tau_psi;
    } picks[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false},
                 {3, true, true, true},    {4, true, true, true}};
    for (const auto& p : picks) {
        const PickedAtomReport r = Pick(p.atom);
        SCOPED_TRACE("pick of atom " + std::to_string(p.atom + 1));
        EXPECT_EQ(r.has_distance, p.distance);
        EXPECT_EQ(r.has_angle, p.angle);
        EXPECT_EQ(r.has_tau, p.tau_psi);
        EXPECT_EQ(r.has_psi, p.tau_psi);
        EXPECT_EQ(r.distance_line == " ", !p.distance);
        EXPECT_EQ(r.angle_line == " ", !p.angle);
        EXPECT_EQ(r.tau_line == " ", !p.tau_psi);
        EXPECT_EQ(r.psi_line == " ", !p.tau_psi);
        EXPECT_EQ(last_picked_atom, p.atom);
    }
    EXPECT_EQ(second_last_picked_atom, 3);
    EXPECT_EQ(third_last_picked_atom, 2);
}

TEST_F(AtomPicking, RightAnglesAndTheirSignsOnTheUnitCorners)
{
    struct Case {
        const char* name;
        Point K, L, M, N;
        const char* distance;
        const char* angle;
        double tau, psi;
    };
    const Case cases[] = {
        {"N above M", {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, "  1.0000", " 90.00", 90.0, 90.0},
        {"N below M", {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, -1}, "  1.0000", " 90.00", -90.0, 90.0},
        {"K off the plane", {1, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, "  1.4142", " 45.00", -90.0, 45.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        structure_model::Clear();
        ForgetPickedAtoms();
        Atoms({c.K, c.L, c.M, c.N});
        PickedAtomReport r;
        for (int a = 0; a < 4; ++a)
            r = Pick(a);
        EXPECT_EQ(r.distance_line, std::string("Distance to last atom (no. 3): ") + c.distance + " Angstroms");
        EXPECT_EQ(r.angle_line, std::string("Angle between last three atoms (2-3-4): ") + c.angle);
        EXPECT_EQ(r.tau_line, FormatString("Dihedral tau angle involving last four atoms (1-2-3-4): %6.2f", c.tau));
        EXPECT_EQ(r.psi_line, FormatString("Psi angle involving last four atoms (1-2-3-4): %6.2f", c.psi));
        EXPECT_NEAR(r.tau, c.tau, 1e-9);
        // acos of the root of 1 - t^2 is steep at 90 degrees.
        EXPECT_NEAR(r.psi, c.psi, 1e-5);
        EXPECT_NEAR(r.tau, Dihedral(c.K, c.L, c.M, c.N), 1e-9);
    }
}

TEST_F(AtomPicking, AnglesAgreeWithTheTextbookFormulasOnRandomChains)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
    for (int trial = 0; trial < 200; ++trial) {
        structure_model::Clear();
        ForgetPickedAtoms();
        Point p[4];
        for (Point& q : p)
            q = {coordinate(random), coordinate(random), coordinate(random)};
        Atoms({p[0], p[1], p[2], p[3]});
        PickedAtomReport r;
        for (int a = 0; a < 4; ++a)
            r = Pick(a);
        SCOPED_TRACE("chain " + std::to_string(trial));
        ASSERT_TRUE(r.has_tau && r.has_psi);
        EXPECT_NEAR(r.distance, Norm(Minus(p[3], p[2])), 1e-12);
        EXPECT_NEAR(r.angle, AngleAt(p[2], p[1], p[3]), 1e-8);
        EXPECT_NEAR(r.tau, Dihedral(p[0], p[1], p[2], p[3]), 1e-6);
        EXPECT_NEAR(r.psi, BondPlaneAngle(p[0], p[1], p[2], p[3]), 1e-6);
    }
}

TEST_F(AtomPicking, ViewTurnsBetweenPicksChangeNoDistanceOrAngle)
{
    const std::vector<Point> points = {{0.3, 1.1, -0.4}, {-0.2, 0.1, 0.5}, {1.4, -0.3, 0.2}, {0.9, 0.8, 1.3}};
    Atoms(points);
    std::vector<PickedAtomReport> still;
    for (int a = 0; a < 4; ++a)
        still.push_back(Pick(a));

    ForgetPickedAtoms();
    for (int a = 0; a < 4; ++a) {
        RotateByButton(a % 6, 17.0 + 11.0 * a);
        const PickedAtomReport r = Pick(a);
        SCOPED_TRACE("pick " + std::to_string(a + 1));
        EXPECT_EQ(r.distance_line, still[static_cast<size_t>(a)].distance_line);
        EXPECT_EQ(r.angle_line, still[static_cast<size_t>(a)].angle_line);
        EXPECT_EQ(r.tau_line, still[static_cast<size_t>(a)].tau_line);
        EXPECT_EQ(r.psi_line, still[static_cast<size_t>(a)].psi_line);
        // The original coordinates are where the atom stood before the turns.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(r.original[k], FormatString("%10.5f", points[static_cast<size_t>(a)][static_cast<size_t>(k)]));
        EXPECT_NE(r.current[0] + r.current[1] + r.current[2], r.original[0] + r.original[1] + r.original[2]);
    }
}

TEST_F(AtomPicking, AtomLinesCoordinatesFractionsAndMotion)
{
    // A cubic cell of 2 A (reciprocal rows 0.5), the centroid at (0.2, 0, 0).
    for (int i = 0; i < 3; ++i)
        fractional_matrix[i][i] = 0.5;
    atom_centroid[0] = 0.2;
    AddAtom(0.8, 0.5, -0.3, type_, "Fe1");
    genat[0].source = 3;
    genat[0].type_number = 26;
    AddAtom(1.8, 0.5, -0.3, type_, "Fe1", false);
    genat[1].source = 3;
    genat[1].type_number = 26;
    GrowArray(iprim, 1);
    iprim.count = 1;
    iprim[0] = 1;

    PickedAtomReport r = Pick(0);
    EXPECT_EQ(r.number_line, "Generated atom number 1");
    EXPECT_EQ(r.atom_line, "    1  Fe1        3    26 ");
    EXPECT_EQ(r.primary_line, "Primary atom");
    EXPECT_EQ(r.current[0], "   0.80000");
    EXPECT_EQ(r.original[2], "  -0.30000");
    EXPECT_EQ(r.fractional[0], "a:    0.50000");
    EXPECT_EQ(r.fractional[1], "b:    0.25000");
    EXPECT_EQ(r.fractional[2], "c:   -0.15000");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.motion_current[i], "   0.00000");
        EXPECT_EQ(r.motion_original[i], "");
    }

    // With a mode: the stored motion, and turned with the view.
    modes_available = 1;
    structure_model::SetDisplacement(2, 0.1, 0.0, 0.0);
    RotateByButton(4, 90.0);
    r = Pick(1);
    EXPECT_EQ(r.primary_line, "Secondary atom - primary atom no. 1");
    EXPECT_EQ(r.motion_original[0], "   0.10000");
    EXPECT_EQ(r.motion_original[1], "   0.00000");
    // The motion along x turns as the translation from atom 1 to atom 2,
    // which also lay along x, did.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(std::stod(r.motion_current[k]), 0.1 * (genat[1].coordinates[k] - genat[0].coordinates[k]), 1e-5)
            << k;
    // The distance to the first pick is the lattice translation.
    EXPECT_EQ(r.distance_line, "Distance to last atom (no. 1):   1.0000 Angstroms");
    EXPECT_EQ(AtomsAtCursorRow(1), "    2 Fe1       3   26 ");
}

TEST_F(AtomPicking, RepickAndCoincidentPicksGiveNoAngle)
{
    Atoms({{0, 0, 0}, {1, 0, 0}, {1.01, 0, 0}, {1.01, 1, 0}});
    Pick(0);
    Pick(1);
    PickedAtomReport r = Pick(1);   // the same atom again
    EXPECT_FALSE(r.has_distance);
    EXPECT_EQ(r.distance_line, " ");
    r = Pick(2);   // 0.01 A away: the squared distance, no angle
    EXPECT_TRUE(r.has_distance);
    EXPECT_EQ(r.distance_line, "Distance to last atom (no. 2):   0.0001 Angstroms");
    EXPECT_FALSE(r.has_angle);
    r = Pick(3);   // the short step blocks the angle of the next pick too
    EXPECT_TRUE(r.has_distance);
    EXPECT_FALSE(r.has_angle);
    EXPECT_FALSE(r.has_tau);
}

TEST_F(AtomPicking, CollinearPicksLeaveTauAndPsiUndefinedWithoutNan)
{
    struct Case {
        const char* name;
        std::vector<Point> points;
        bool tau, psi;
    };
    const Case cases[] = {
        // L, M and N on one line: neither angle exists.
        {"L M N in line", {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, false},
        // K, L and M on one line: no torsion, but K lies in the plane L M N.
        {"K L M in line", {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        structure_model::Clear();
        ForgetPickedAtoms();
        Atoms(c.points);
        PickedAtomReport r;
        for (int a = 0; a < 4; ++a)
            r = Pick(a);
        EXPECT_EQ(r.has_tau, c.tau);
        EXPECT_EQ(r.has_psi, c.psi);
        if (!c.tau) {
            EXPECT_EQ(r.tau_line, "Dihedral tau angle involving last four atoms (1-2-3-4): undefined");
        }
        EXPECT_EQ(r.psi_line, c.psi ? "Psi angle involving last four atoms (1-2-3-4):   0.00"
                                    : "Psi angle involving last four atoms (1-2-3-4): undefined");
        for (const std::string& line : {r.distance_line, r.angle_line, r.tau_line, r.psi_line})
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_TRUE(std::isfinite(r.tau) && std::isfinite(r.psi));
    }
}

TEST_F(AtomPicking, NoAtomNoReportAndTheHistoryStays)
{
    Atoms({{0, 0, 0}});
    Pick(0);
    PickedAtomReport r;
    EXPECT_FALSE(ReportPickedAtom(1, r));
    EXPECT_FALSE(ReportPickedAtom(-1, r));
    EXPECT_EQ(last_picked_atom, 0);
    EXPECT_EQ(second_last_picked_atom, -1);
}
