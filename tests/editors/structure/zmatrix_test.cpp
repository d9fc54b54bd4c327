// The Z-matrix conversion, checked against closed forms (the water
// molecule in every orientation) and against the geometry measured on the
// converted atoms of random Z-matrices: the distances, angles and dihedral
// angles must be the rows' values, and atoms 1-3 must sit as the
// orientation says. Rows that cannot be converted give a message and no
// atoms; the orientation is made usable before any conversion.
#include "zmatrix_rows.h"

#include "base/growable_table.h"
#include "editors/structure/zmatrix.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

// More digits than the 3.1415927 the conversion uses. The two differ by about 4.6e-8, which turns
// a 165 degree angle by some 2.4e-6 degrees, so angles measured here need a tolerance above that.
constexpr double kPi = 3.14159265358979323846;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Norm(const Vec& a) { return std::sqrt(Dot(a, a)); }
// Needs a vector with length: a zero vector gives 0/0, and the NaN spreads into every later
// product.
Vec Unit(const Vec& a)
{
    const double n = Norm(a);
    return {a[0] / n, a[1] / n, a[2] / n};
}

// The geometry of the atoms, measured the textbook way.
double Distance(const Vec& a, const Vec& b) { return Norm(Sub(a, b)); }
// The angle at b between a and c, in degrees.
double Angle(const Vec& a, const Vec& b, const Vec& c)
{
    // atan2 of sine and cosine parts stays accurate near 0 and 180 degrees, where acos of a
    // normalized dot product loses digits. The common factor |u||v| cancels, so neither vector
    // needs unit length, and the result lies in 0 to 180.
    const Vec u = Sub(a, b), v = Sub(c, b);
    return std::atan2(Norm(Cross(u, v)), Dot(u, v)) * 180.0 / kPi;
}
// The dihedral angle p0-p1-p2-p3 (IUPAC sign), in degrees.
double Dihedral(const Vec& p0, const Vec& p1, const Vec& p2, const Vec& p3)
{
    // With p1 = (0,0,0), p2 = (1,0,0) and p0 = (0,1,0), a p3 of (1,1,0) gives 0 and a p3 of
    // (1,0,1) gives +90.
    const Vec b1 = Sub(p1, p0), b2 = Sub(p2, p1), b3 = Sub(p3, p2);
    const Vec n2 = Cross(b2, b3);
    // Norm(b2) gives the sine part the same scale as the cosine part, which holds b2 twice. If b2
    // and b3 are parallel, n2 is zero and the result says nothing about the geometry.
    return std::atan2(Norm(b2) * Dot(b1, n2), Dot(Cross(b1, b2), n2)) * 180.0 / kPi;
}
// The difference of two angles in degrees, brought into (-180, 180].
double AngleGap(double a, double b) { return std::remainder(a - b, 360.0); }

// Writes the global orientation as given, without scaling or checking it, so that tests can also
// hand the conversion vectors it must refuse.
void SetOrientation(const Vec& position, const Vec& vector, const Vec& normal)
{
    for (int c = 0; c < 3; ++c) {
        zmatrix_orientation[kZmatrixPosition][c] = position[static_cast<size_t>(c)];
        zmatrix_orientation[kZmatrixVector][c] = vector[static_cast<size_t>(c)];
        zmatrix_orientation[kZmatrixNormal][c] = normal[static_cast<size_t>(c)];
    }
}

// Takes a 0-based index, while the references in the rows are 1-based, hence the "- 1" at the
// callers. The result is a copy and outlives a later conversion or Free.
Vec AtomAt(int i)
{
    const double* p = zmatrix_atoms[i].position;
    return {p[0], p[1], p[2]};
}

// Rows, atoms, orientation and the injected growth failure are globals shared by the tests. Each
// test starts from the default orientation and cleans up after itself, so the tests can run in any
// order.
class Zmatrix : public ::testing::Test {
protected:
    void SetUp() override { SetOrientation({0, 0, 0}, {1, 0, 0}, {0, 0, -1}); }
    void TearDown() override
    {
        zmatrix_rows.Free();
        zmatrix_atoms.Free();
        SetOrientation({0, 0, 0}, {1, 0, 0}, {0, 0, -1});
        // A test that ends early may leave a failure armed; this resets the injection so that the
        // next test's allocation is not hit by it.
        InjectGrowArrayFailure(-1);
    }
    ReportRecorder recorder;
};

// ---------------------------------------------------------------------------
// Water in the orientations of the builder
// ---------------------------------------------------------------------------

struct WaterCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    Vec position, vector, normal;
    Vec o, h1, h2;   // expected atoms
};

// H2 of the standard frame: 0.96 (cos 104.5, sin 104.5, 0).
const double kHx = 0.96 * std::cos(104.5 * kPi / 180.0);   // -0.24036
const double kHy = 0.96 * std::sin(104.5 * kPi / 180.0);   //  0.92942

// The expected H2 follows from one rule: (O to H1) x (O to H2) points along minus the normal. For
// NormalPlusY, x cross z is -y, so H2 lies at +z. The table must stay below kHx and kHy, since
// they are computed at start-up in order of definition.
const WaterCase kWaterCases[] = {
    {"DefaultFrame", {0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 0}, {0.96, 0, 0}, {kHx, kHy, 0}},
    {"NormalPlusZ", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0.96, 0, 0}, {kHx, -kHy, 0}},
    {"NormalPlusY", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0.96, 0, 0}, {kHx, 0, kHy}},
    {"NormalMinusY", {0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 0}, {0.96, 0, 0}, {kHx, 0, -kHy}},
    {"VectorPlusY", {0, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 0}, {0, 0.96, 0}, {-kHy, kHx, 0}},
    {"MovedBy123", {1, 2, 3}, {1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {1.96, 2, 3}, {1 + kHx, 2 + kHy, 3}},
    // A vector along -x has no axis across x from the cross product: the
    // turn is a half turn about z.
    {"VectorMinusX", {0, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 0}, {-0.96, 0, 0}, {-kHx, -kHy, 0}},
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const WaterCase& c, std::ostream* os) { *os << c.name; }

class WaterOrientation : public Zmatrix, public ::testing::WithParamInterface<WaterCase> {};

TEST_P(WaterOrientation, GivesTheClosedFormAtoms)
{
    const WaterCase& c = GetParam();
    SetRows(Water());
    SetOrientation(c.position, c.vector, c.normal);
    ASSERT_TRUE(ConvertZmatrixToCartesian()) << recorder.All();
    // Success must also be silent: a conversion that returns true but reports something fails
    // here.
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    // Stops the test on a wrong count, because the loop below reads three atoms by index.
    ASSERT_EQ(zmatrix_atoms.count, 3);
    const Vec expected[3] = {c.o, c.h1, c.h2};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(zmatrix_atoms[i].position[k], expected[i][static_cast<size_t>(k)], 1e-6)
                << "atom " << i + 1 << " component " << k;
    EXPECT_EQ(zmatrix_atoms[0].label, "O");
    EXPECT_EQ(zmatrix_atoms[2].label, "H2");
    EXPECT_EQ(zmatrix_atoms[0].atom_type, 8);
    EXPECT_EQ(zmatrix_atoms[1].atom_type, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaterOrientation, ::testing::ValuesIn(kWaterCases),
                         [](const ::testing::TestParamInfo<WaterCase>& info) { return std::string(info.param.name); });

TEST_F(Zmatrix, TheWaterExampleMatchesItsPrintedValues)
{
    SetRows(Water());
    ASSERT_TRUE(ConvertZmatrixToCartesian());
    // The tolerance is half a unit of the fifth decimal: 0.96 cos 104.5 is -0.240365, which is
    // within 5e-6 of the printed value.
    EXPECT_NEAR(zmatrix_atoms[2].position[0], -0.24036, 5e-6);
    EXPECT_NEAR(zmatrix_atoms[2].position[1], 0.92942, 5e-6);
}

TEST_F(Zmatrix, OneOrTwoRowsKeepTheStandardFrame)
{
    for (int rows = 1; rows <= 2; ++rows) {
        std::vector<ZMatrixRow> water = Water();
        water.resize(static_cast<size_t>(rows));
        SetRows(water);
        // Unlike the standard frame in position, vector and normal, so applying any part of it
        // would move the atoms.
        SetOrientation({1, 2, 3}, {0, 1, 0}, {1, 0, 0});
        ASSERT_TRUE(ConvertZmatrixToCartesian()) << recorder.All();
        ASSERT_EQ(zmatrix_atoms.count, rows);
        // Compared exactly, since no turn or shift may touch these coordinates: the orientation
        // takes effect only from three rows on.
        EXPECT_EQ(AtomAt(0), (Vec{0, 0, 0}));
        if (rows == 2) {
            EXPECT_EQ(AtomAt(1), (Vec{0.96, 0, 0}));
        }
    }
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(Zmatrix, AStraightAngleContinuesTheLineBeyondTheBondReference)
{
    // O=C=O and a fourth atom straight on beyond the second oxygen; the
    // dihedral references of straight rows are never used.
    SetRows({Row("C", 6), Row("O1", 8, 1, 1.16), Row("O2", 8, 1, 1.16, 2, 180, 0, 37),
             Row("X", 0, 3, 2.0, 1, 180, 2, 55)});
    // Row 4 names atom 2 as its dihedral reference, which lies on the line through atoms 3 and 1.
    // A bent row would be refused for that; a straight one must convert.
    ASSERT_TRUE(ConvertZmatrixToCartesian()) << recorder.All();
    // 1e-12 demands that 180 degrees is treated as exactly straight. Going through the sine with
    // pi as 3.1415927 would put the atom about 5e-8 off the line.
    EXPECT_NEAR(Distance(AtomAt(2), Vec{-1.16, 0, 0}), 0, 1e-12);
    EXPECT_NEAR(Distance(AtomAt(3), Vec{-3.16, 0, 0}), 0, 1e-12);
}

TEST_F(Zmatrix, ARowThreeDihedralOfZeroLiesInThePlaneOnThePlusYSide)
{
    // Bonded to atom 2 this time: still in the xy plane, y positive.
    SetRows({Row("A", 0), Row("B", 0, 1, 1.5), Row("C", 0, 2, 1.2, 1, 70)});
    // Atom 2 sits at x = 1.5, so atom 3 comes to x = 1.5 - 1.2 cos 70 = 1.090 and y = 1.2 sin 70 =
    // 1.128. The default orientation leaves the standard frame as it is.
    ASSERT_TRUE(ConvertZmatrixToCartesian());
    EXPECT_NEAR(zmatrix_atoms[2].position[2], 0.0, 1e-12);
    EXPECT_GT(zmatrix_atoms[2].position[1], 0.0);
    // Degrees become radians with pi taken as 3.1415927.
    EXPECT_NEAR(Angle(AtomAt(2), AtomAt(1), AtomAt(0)), 70.0, 1e-5);
}

// ---------------------------------------------------------------------------
// Random Z-matrices measured on the converted atoms
// ---------------------------------------------------------------------------

TEST_F(Zmatrix, RandomZmatricesGiveTheirOwnDistancesAnglesAndDihedrals)
{
    // A fixed seed lets a failing Z-matrix come back on the next run. Adding, removing or
    // reordering draws below changes all the matrices after that point.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> length(0.7, 2.6);
    // Keeps clear of 0 and 180 degrees, where a row's dihedral has no effect on its atom and could
    // not be measured back.
    std::uniform_real_distribution<double> bend(15.0, 165.0);
    std::uniform_real_distribution<double> twist(-180.0, 180.0);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    // At least three rows, because the orientation checks at the end of the loop need atoms 1 to
    // 3.
    std::uniform_int_distribution<int> size(3, 30);

    int checked = 0;
    int attempts = 0;
    while (checked < 150) {
        // Bounds the loop: 150 matrices must pass the screening within 599 draws, or the test
        // fails instead of running on.
        ASSERT_LT(++attempts, 600) << "too many Z-matrices with ill-conditioned dihedrals";
        const int n = size(random);
        std::vector<ZMatrixRow> rows;
        for (int i = 1; i <= n; ++i) {
            ZMatrixRow r = Row("A", i % 90 + 1);
            if (i >= 2) {
                // References are 1-based and must name an earlier row, so row 2 can only get 1.
                r.bond_ref = std::uniform_int_distribution<int>(1, i - 1)(random);
                r.bond_length = length(random);
            }
            if (i >= 3) {
                // Drawn again until it differs from the bond reference. Row 3 has just rows 1 and
                // 2 to choose from, so it ends up with the other one.
                do
                    r.angle_ref = std::uniform_int_distribution<int>(1, i - 1)(random);
                while (r.angle_ref == r.bond_ref);
                r.bond_angle = bend(random);
            }
            if (i >= 4) {
                // Ends because row 4 and later have at least three earlier rows, of which two are
                // taken.
                do
                    r.dihedral_ref = std::uniform_int_distribution<int>(1, i - 1)(random);
                while (r.dihedral_ref == r.bond_ref || r.dihedral_ref == r.angle_ref);
                r.dihedral_angle = twist(random);
            }
            rows.push_back(r);
        }
        const Vec position = {coordinate(random), coordinate(random), coordinate(random)};
        const Vec vector = Unit({coordinate(random), coordinate(random), coordinate(random)});
        // The cross product is perpendicular to the vector whatever the random third vector is, as
        // the conversion requires of the normal.
        const Vec normal = Unit(Cross(vector, {coordinate(random), coordinate(random), coordinate(random)}));
        SetRows(rows);
        SetOrientation(position, vector, normal);
        // Drops the message of a refused earlier draw, so that the check below sees only this
        // conversion's report.
        recorder.Clear();
        if (!ConvertZmatrixToCartesian()) {
            // Only a reference atom on the line of the other two may stop it.
            EXPECT_TRUE(recorder.Saw("lies on the line")) << recorder.All();
            // A refused matrix counts as an attempt but not as checked.
            continue;
        }
        // Dihedrals whose reference atom lies nearly on the line of the
        // other two are too ill-conditioned to measure: draw again.
        bool well_conditioned = true;
        for (int i = 4; i <= n; ++i) {
            const ZMatrixRow& r = rows[static_cast<size_t>(i - 1)];
            // Only this angle needs screening: the other one that the dihedral depends on, at the
            // bond reference, is the row's own bend of 15 to 165 degrees. An error in the dihedral
            // grows with 1/sin of the angle, about 11 times at 5 degrees.
            const double at_angle_ref = Angle(AtomAt(r.bond_ref - 1), AtomAt(r.angle_ref - 1),
                                              AtomAt(r.dihedral_ref - 1));
            if (at_angle_ref < 5.0 || at_angle_ref > 175.0)
                well_conditioned = false;
        }
        if (!well_conditioned)
            continue;

        ++checked;
        ASSERT_EQ(zmatrix_atoms.count, n);
        for (int i = 2; i <= n; ++i) {
            const ZMatrixRow& r = rows[static_cast<size_t>(i - 1)];
            const Vec atom = AtomAt(i - 1);
            EXPECT_NEAR(Distance(atom, AtomAt(r.bond_ref - 1)), r.bond_length, 1e-5) << "row " << i;
            if (i >= 3) {
                // The shorter pi alone accounts for up to 2.4e-6 degrees, well inside 1e-4.
                EXPECT_NEAR(Angle(atom, AtomAt(r.bond_ref - 1), AtomAt(r.angle_ref - 1)), r.bond_angle, 1e-4)
                    << "row " << i;
            }
            if (i >= 4) {
                // A plain difference would fail at the wrap: 179.99999 measured against -179.99999
                // is 359.99998 apart, which AngleGap turns into -0.00002.
                EXPECT_NEAR(AngleGap(Dihedral(atom, AtomAt(r.bond_ref - 1), AtomAt(r.angle_ref - 1),
                                              AtomAt(r.dihedral_ref - 1)),
                                     r.dihedral_angle),
                            0.0, 1e-4)
                    << "row " << i;
            }
        }
        // Atom 1 at the position, atom 2 along the vector, and the plane of
        // atoms 1-3 with minus the normal on the side of 2 x 3.
        EXPECT_NEAR(Distance(AtomAt(0), position), 0.0, 1e-9);
        const Vec along = Unit(Sub(AtomAt(1), AtomAt(0)));
        // Both are unit vectors, so 1 means the same direction; -1 would be atom 2 on the opposite
        // side of atom 1.
        EXPECT_NEAR(Dot(along, vector), 1.0, 1e-9);
        // Has length because the bend of row 3 keeps atoms 1 to 3 off one line.
        const Vec side = Unit(Cross(Sub(AtomAt(1), AtomAt(0)), Sub(AtomAt(2), AtomAt(0))));
        EXPECT_NEAR(Dot(side, normal), -1.0, 1e-9);
    }
}

TEST_F(Zmatrix, ANormalThatTheTurnAlreadyReachesGivesNoNaN)
{
    // The normal is the standard normal (0, 0, -1) carried along by the
    // turn of (1, 0, 0) onto the vector, computed here by Rodrigues'
    // formula: the turn about the vector is zero, or within rounding of it.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    // Set once for all trials: converting leaves the rows as they are, and each trial changes only
    // the orientation.
    SetRows(Water());
    for (int trial = 0; trial < 500; ++trial) {
        const Vec v = Unit({coordinate(random), coordinate(random), coordinate(random)});
        const Vec axis = Unit(Cross({1, 0, 0}, v));
        // c is the cosine of the turn, as (1,0,0) dot v is v[0]. The sine is never negative,
        // because the axis is taken from the cross product in the same order and the turn is then
        // between 0 and 180 degrees.
        const double c = v[0], s = std::sqrt(1 - c * c);
        const Vec q = {0, 0, -1};
        const Vec kxq = Cross(axis, q);
        const double kq = Dot(axis, q);
        Vec n;
        for (size_t i = 0; i < 3; ++i)
            n[i] = q[i] * c + kxq[i] * s + axis[i] * kq * (1 - c);
        // A turn keeps right angles, so n is perpendicular to v up to rounding and the conversion
        // accepts it.
        SetOrientation({0, 0, 0}, v, n);
        ASSERT_TRUE(ConvertZmatrixToCartesian()) << recorder.All();
        // The cosine between two equal directions can round to just above 1, and acos of that is
        // NaN. Such a value would reach the coordinates while the conversion still returned true.
        for (int a = 0; a < 3; ++a)
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(std::isfinite(zmatrix_atoms[a].position[k])) << "trial " << trial;
        const Vec side = Unit(Cross(Sub(AtomAt(1), AtomAt(0)), Sub(AtomAt(2), AtomAt(0))));
        EXPECT_NEAR(Dot(side, n), -1.0, 1e-9);
    }
}

// ---------------------------------------------------------------------------
// Rows that cannot be converted
// ---------------------------------------------------------------------------

struct BadRowsCase {
    const char* name;
    std::vector<ZMatrixRow> rows;
    // Compared as a whole, so a change of wording in the converter must be made here too.
    const char* message;
};

// Convertible as it stands, so each case built from it fails only for the one field it changes. It
// must be defined above kBadRows, whose start-up initialization copies it.
const std::vector<ZMatrixRow> kFourAtoms = {Row("A", 0), Row("B", 0, 1, 1.0), Row("C", 0, 2, 1.0, 1, 100),
                                            Row("D", 0, 3, 1.0, 2, 100, 1, 60)};

// Takes a 1-based row, as the messages count them, and a pointer to the int member to overwrite.
// It works on a copy, so the cases do not affect each other.
std::vector<ZMatrixRow> FourAtomsWith(int row, int ZMatrixRow::*field, int value)
{
    std::vector<ZMatrixRow> rows = kFourAtoms;
    rows[static_cast<size_t>(row - 1)].*field = value;
    return rows;
}

// An equal bond and angle reference is in range, so it is caught as two atoms on one point, just
// like two different rows joined by a zero bond length. In the last case, the 180 degree bend puts
// A, B and C at x = 0, 1 and 2, so A cannot fix a dihedral about the line B-C, and the 109 degree
// row needs one.
const BadRowsCase kBadRows[] = {
    {"BondReferenceZero", FourAtomsWith(3, &ZMatrixRow::bond_ref, 0),
     "Z-matrix row 3: its bond reference 0 is not an earlier row (1 to 2) - no atoms converted"},
    {"AngleReferenceItself", FourAtomsWith(3, &ZMatrixRow::angle_ref, 3),
     "Z-matrix row 3: its angle reference 3 is not an earlier row (1 to 2) - no atoms converted"},
    {"BondReferenceToALaterRow", FourAtomsWith(3, &ZMatrixRow::bond_ref, 4),
     "Z-matrix row 3: its bond reference 4 is not an earlier row (1 to 2) - no atoms converted"},
    {"BondReferenceBeyondTheRows", FourAtomsWith(4, &ZMatrixRow::bond_ref, 9),
     "Z-matrix row 4: its bond reference 9 is not an earlier row (1 to 3) - no atoms converted"},
    {"DihedralReferenceNegative", FourAtomsWith(4, &ZMatrixRow::dihedral_ref, -1),
     "Z-matrix row 4: its dihedral reference -1 is not an earlier row (1 to 3) - no atoms converted"},
    {"CoincidentReferences", FourAtomsWith(3, &ZMatrixRow::angle_ref, 2),
     "Z-matrix row 3: its bond and angle reference atoms (rows 2 and 2) lie on one point - the angle is "
     "undefined, no atoms converted"},
    {"AtomsOnOnePoint", {Row("A", 0), Row("B", 0, 1, 0.0), Row("C", 0, 1, 1.0, 2, 90)},
     "Z-matrix row 3: its bond and angle reference atoms (rows 1 and 2) lie on one point - the angle is "
     "undefined, no atoms converted"},
    {"DihedralReferenceOnTheLine",
     {Row("A", 0), Row("B", 0, 1, 1.0), Row("C", 0, 2, 1.0, 1, 180), Row("D", 0, 3, 1.0, 2, 109, 1, 60)},
     "Z-matrix row 4: its dihedral reference atom (row 1) lies on the line through its bond and angle reference "
     "atoms - the dihedral is undefined, no atoms converted"},
};

void PrintTo(const BadRowsCase& c, std::ostream* os) { *os << c.name; }

class BadRows : public Zmatrix, public ::testing::WithParamInterface<BadRowsCase> {};

TEST_P(BadRows, StopTheConversionWithAMessageAndLeaveTheAtoms)
{
    SetRows(Water());
    ASSERT_TRUE(ConvertZmatrixToCartesian());
    const Vec h2 = AtomAt(2);
    SetRows(GetParam().rows);
    // The atoms of the last good conversion stand.
    zmatrix_atoms.count = 3;
    // SetRows has freed the atoms, so the earlier result is put back by hand to give the failing
    // conversion something to overwrite.
    for (int k = 0; k < 3; ++k)
        zmatrix_atoms[2].position[k] = h2[static_cast<size_t>(k)];
    EXPECT_FALSE(ConvertZmatrixToCartesian());
    // The recorder is not cleared in this test, so this also shows that the good conversion of
    // water reported nothing.
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, GetParam().message);
    EXPECT_EQ(recorder.entries[0].caption, "Error");
    EXPECT_EQ(zmatrix_atoms.count, 3);
    // Exact equality: the atom must be left alone, not computed anew to nearly the same place.
    EXPECT_EQ(AtomAt(2), h2);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadRows, ::testing::ValuesIn(kBadRows),
                         [](const ::testing::TestParamInfo<BadRowsCase>& info) { return std::string(info.param.name); });

TEST_F(Zmatrix, AnOrientationWithoutLengthOrNotPerpendicularConvertsNothing)
{
    // The last normal, (1,0,1), has a dot product of 1 with the vector, so it is far from
    // perpendicular. The converter refuses such input and does not repair it, which is the job of
    // NormalizeZmatrixOrientation.
    const struct {
        Vec vector, normal;
        const char* message;
    } cases[] = {
        {{0, 0, 0}, {0, 0, -1}, "Z-matrix orientation: the atoms 1-2 vector has no length - no atoms converted"},
        {{1, 0, 0}, {0, 0, 0}, "Z-matrix orientation: the atoms 1-2-3 plane normal has no length - no atoms converted"},
        {{1, 0, 0},
         {1, 0, 1},
         "Z-matrix orientation: the atoms 1-2-3 plane normal is not perpendicular to the atoms 1-2 vector - no "
         "atoms converted"},
    };
    for (const auto& c : cases) {
        SetRows(Water());
        SetOrientation({0, 0, 0}, c.vector, c.normal);
        recorder.Clear();
        EXPECT_FALSE(ConvertZmatrixToCartesian());
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_EQ(recorder.entries[0].text, c.message);
        // SetRows left the atoms table empty, and the refused conversion must not add to it.
        EXPECT_EQ(zmatrix_atoms.count, 0);
    }
}

// ---------------------------------------------------------------------------
// The orientation as the builder takes it over
// ---------------------------------------------------------------------------

TEST_F(Zmatrix, NormalizingMakesUnitVectorsAndResetsAPlaneThatIsNotPerpendicular)
{
    // A replaced plane must be perpendicular to the vector as stored: (0,0,1) serves for vectors
    // along x and y, but for one along z the normal becomes (0,-1,0).
    const struct {
        const char* name;
        Vec vector, normal;
        Vec stored_vector, stored_normal;
        const char* warning;   // empty: none
    } cases[] = {
        {"unit already", {1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, -1}, ""},
        {"long vector", {2, 0, 0}, {0, 0, -3}, {1, 0, 0}, {0, 0, -1}, ""},
        {"normal along x", {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1},
         "Vector and plane not parallel - plane will be reset to default"},
        {"normal along -x", {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1},
         "Vector and plane not parallel - plane will be reset to default"},
        {"normal along y", {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1},
         "Vector and plane not parallel - plane will be reset to default"},
        {"normal without length", {0, 0, 2}, {0, 0, 0}, {0, 0, 1}, {0, -1, 0},
         "Atoms 1-2-3 plane normal has no length - plane will be reset to default"},
        {"vector without length", {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, -1},
         "Atoms 1-2 vector has no length - vector will be reset to default"},
    };
    for (const auto& c : cases) {
        // A local matrix, so the global orientation stays out of it. The rows stand in the order
        // position, vector, normal, and 5, 6, 7 would show if the position were scaled as well.
        double o[3][3] = {{5, 6, 7}, {c.vector[0], c.vector[1], c.vector[2]}, {c.normal[0], c.normal[1], c.normal[2]}};
        recorder.Clear();
        // True only when a vector or normal was replaced by a default. Mere scaling to unit
        // length, as in "long vector", returns false and warns of nothing.
        const bool replaced = NormalizeZmatrixOrientation(o);
        EXPECT_EQ(replaced, c.warning[0] != '\0') << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(o[kZmatrixVector][k], c.stored_vector[static_cast<size_t>(k)], 1e-15) << c.name;
            EXPECT_NEAR(o[kZmatrixNormal][k], c.stored_normal[static_cast<size_t>(k)], 1e-15) << c.name;
        }
        EXPECT_EQ(o[kZmatrixPosition][0], 5.0);
        if (c.warning[0] == '\0') {
            EXPECT_TRUE(recorder.entries.empty()) << c.name;
        } else {
            ASSERT_EQ(recorder.entries.size(), 1u) << c.name;
            EXPECT_EQ(recorder.entries[0].text, c.warning);
            EXPECT_EQ(recorder.entries[0].caption, "Warning");
        }
    }
}

// ---------------------------------------------------------------------------
// Room for rows
// ---------------------------------------------------------------------------

TEST_F(Zmatrix, RowsCountedBetweenStoredRowsAreEmptyAndGrowthKeepsTheRows)
{
    SetRows(Water());
    // Rows left behind beyond the count (after a Clear) are not revived.
    zmatrix_row_count = 0;
    // The argument is a 0-based row index, so 24 makes 25 rows count.
    ASSERT_TRUE(CountZmatrixRowsThrough(24));
    EXPECT_EQ(zmatrix_row_count, 25);
    // The first allocation has room for 20 rows, so counting 25 must have grown the buffers.
    EXPECT_GE(ZmatrixCapacity(), 40);
    // Each row converts to one atom, so the atoms table may be larger than the rows table but not
    // smaller.
    EXPECT_GE(zmatrix_atoms.capacity(), ZmatrixCapacity());
    // Rows 0 to 2 still held water when the count was set to 0; they must come back blank like the
    // rest.
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(zmatrix_rows[r].label, "") << r;
        EXPECT_EQ(zmatrix_rows[r].bond_ref, 0) << r;
        EXPECT_EQ(zmatrix_rows[r].bond_length, 0.0) << r;
    }
    // Counting up to a row already counted changes nothing.
    zmatrix_rows[3].label = "Kept";
    ASSERT_TRUE(CountZmatrixRowsThrough(3));
    EXPECT_EQ(zmatrix_row_count, 25);
    EXPECT_EQ(zmatrix_rows[3].label, "Kept");

    const int capacity = ZmatrixCapacity();
    ASSERT_TRUE(GrowZmatrixBuffers());
    // Growth adds a fixed step and does not double.
    EXPECT_EQ(ZmatrixCapacity(), capacity + zmatrix_default_capacity);
    EXPECT_EQ(zmatrix_rows[3].label, "Kept");
}

TEST_F(Zmatrix, AFailedGrowthIsReportedAndKeepsCapacityAndRows)
{
    SetRows(Water());
    const int capacity = ZmatrixCapacity();
    // The number is how many growths succeed before one fails. With 1 the atoms table has already
    // grown when the rows fail, yet the capacity reported must stay the old one.
    for (int successes : {0, 1}) {   // the atoms fail, then the rows
        recorder.Clear();
        InjectGrowArrayFailure(successes);
        EXPECT_FALSE(GrowZmatrixBuffers());
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_EQ(recorder.entries[0].text, "Increased allocation of memory for Z-matrix FAILED");
        EXPECT_EQ(ZmatrixCapacity(), capacity);
        EXPECT_EQ(zmatrix_row_count, 3);
        EXPECT_EQ(zmatrix_rows[2].label, "H2");
    }
    // Counting rows beyond the room fails the same way.
    recorder.Clear();
    // Armed again, because an injected failure strikes once and is then used up.
    InjectGrowArrayFailure(0);
    EXPECT_FALSE(CountZmatrixRowsThrough(capacity + 5));
    EXPECT_EQ(zmatrix_row_count, 3);
}

TEST_F(Zmatrix, TheFirstAllocationMakesRoomForTwentyRows)
{
    // AllocateZmatrix keeps existing buffers, so they must be gone for the injected failure to be
    // reached.
    zmatrix_rows.Free();
    zmatrix_atoms.Free();
    InjectGrowArrayFailure(0);
    EXPECT_FALSE(AllocateZmatrix());
    EXPECT_TRUE(recorder.Saw("Buffer allocation for Z-matrix FAILED"));
    // Succeeds without resetting the injection, and shows that a failed first allocation can
    // simply be tried again.
    ASSERT_TRUE(AllocateZmatrix());
    EXPECT_EQ(ZmatrixCapacity(), 20);
    EXPECT_EQ(zmatrix_atoms.capacity(), 20);
    ASSERT_TRUE(AllocateZmatrix());   // a second call keeps what is there
    EXPECT_EQ(ZmatrixCapacity(), 20);
}

} // namespace
