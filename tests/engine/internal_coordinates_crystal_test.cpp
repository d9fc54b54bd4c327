// The location on whole structures: completeness against a brute-force
// neighbour search over a large block of cells (centred crystals through the
// real atom generation, and a random triclinic crystal), the order of the
// plain nested loops, and invariance under rotation, shift and a change of
// the cell origin.
#include "location_fixture.h"
#include "support/calc_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

using Key = std::vector<long>;

// Solves P t = d for the primitive cell vectors P (columns).
std::array<long, 3> TranslationOf(int used, int primary)
{
    // The difference must be a whole combination of the cell vectors, so "used" has to be a
    // translated copy of "primary". Atom numbers count from 1 here, as in the loops below that
    // read genat[i - 1].
    const Vec3 d = LocationTest::Position(used) - LocationTest::Position(primary);
    double m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = primitive_cell_vectors[r][c];
    // Cramer's rule: this is the determinant of the matrix whose columns are the cell vectors. It
    // is the divisor below, so the three vectors must be linearly independent.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    std::array<long, 3> t{};
    for (int c = 0; c < 3; ++c) {
        double a[3][3];
        // Column c is replaced by d, and the determinant of that matrix over det gives component c
        // of the translation.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) a[r][k] = k == c ? d[static_cast<size_t>(r)] : m[r][k];
        const double dc = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                          a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                          a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        // Rounding removes the floating-point noise of the division, so 0.9999999 becomes 1 and
        // the translations can be compared exactly as integers in the keys.
        t[static_cast<size_t>(c)] = std::lround(dc / det);
    }
    return t;
}

// The inverse of TranslationOf: adds t[0], t[1] and t[2] times the cell vectors to the atom's
// position. The vectors are the columns, hence the index order [j][k].
Vec3 Image(int atom, const std::array<long, 3>& t)
{
    Vec3 x = LocationTest::Position(atom);
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) x[static_cast<size_t>(j)] += t[static_cast<size_t>(k)] * primitive_cell_vectors[j][k];
    return x;
}

// A bond i - (j, t) and its reading from the other end are one bond.
Key BondKey(int i, int j, const std::array<long, 3>& t)
{
    // For example, 3 - (5, 1 0 0) read from atom 5 is 5 - (3, -1 0 0), and both give {3, 5, 1, 0,
    // 0}. For a bond between an atom and its own image, the two readings differ only in the sign
    // of t, and the smaller one is again taken.
    Key a = {i, j, t[0], t[1], t[2]}, b = {j, i, -t[0], -t[1], -t[2]};
    return std::min(a, b);
}
// The translations are relative to the centre, which stays in its own position. Each leg is sorted
// as a block of atom and translation, so swapping the legs never pairs an atom with the other
// leg's translation.
Key AngleKey(int centre, int j, const std::array<long, 3>& t1, int k, const std::array<long, 3>& t2)
{
    Key a = {j, t1[0], t1[1], t1[2]}, b = {k, t2[0], t2[1], t2[2]};
    if (b < a) std::swap(a, b);
    Key key = {centre};
    key.insert(key.end(), a.begin(), a.end());
    key.insert(key.end(), b.begin(), b.end());
    return key;
}

// The located bonds and angles as keys (each must be new).
std::multiset<Key> LocatedBonds()
{
    // A multiset keeps repeated keys, which lets ExpectSameSet notice a bond that was located
    // twice.
    std::multiset<Key> keys;
    for (int k = 1; k <= located_bond_count; ++k) {
        const InternalCoordinate& c = totco[k - 1];
        // Slots 0 and 1 hold the primary atom numbers, and slot 2 holds the atom actually used for
        // the second end, which may be a translated copy. The key needs the translation between
        // slots 2 and 1.
        keys.insert(BondKey(c.atom_slots[0], c.atom_slots[1], TranslationOf(c.atom_slots[2], c.atom_slots[1])));
    }
    return keys;
}
std::multiset<Key> LocatedAngles()
{
    std::multiset<Key> keys;
    for (int k = located_angle_start; k <= located_angle_end; ++k) {
        const InternalCoordinate& c = totco[k - 1];
        // Slot 0 is the centre and slots 1 and 2 are the primary atoms of the legs. Slots 3 and 4
        // are the atoms used for those legs, in the same order, so 3 pairs with 1 and 4 with 2.
        keys.insert(AngleKey(c.atom_slots[0], c.atom_slots[1], TranslationOf(c.atom_slots[3], c.atom_slots[1]),
                             c.atom_slots[2], TranslationOf(c.atom_slots[4], c.atom_slots[2])));
    }
    return keys;
}

// Every image (j, t) with |t| <= reach of a primary atom matching type within
// d_max of atom i.
std::vector<std::pair<int, std::array<long, 3>>> Neighbours(int i, int type, double d_max, int reach)
{
    std::vector<std::pair<int, std::array<long, 3>>> found;
    const Vec3 xi = LocationTest::Position(i);
    for (int j = 1; j <= primary_atom_count; ++j) {
        if (!AtomTypeMatches(genat[j - 1].type_number, type)) continue;
        for (long a = -reach; a <= reach; ++a)
            for (long b = -reach; b <= reach; ++b)
                for (long c = -reach; c <= reach; ++c) {
                    // A direction without translation has its component forced to zero. The
                    // comparison below then drops the loop steps this changed, so a translation is
                    // tried once. With no_translation_c set, c = 1 turns into 0 and is skipped;
                    // otherwise the same neighbour would be listed once per value of c.
                    const std::array<long, 3> t = {no_translation_a ? 0 : a, no_translation_b ? 0 : b,
                                                   no_translation_c ? 0 : c};
                    if (t != std::array<long, 3>{a, b, c}) continue;
                    // Only the atom itself is left out. Its images in other cells are genuine
                    // neighbours and stay in.
                    if (j == i && a == 0 && b == 0 && c == 0) continue;
                    if (Norm(Image(j, t) - xi) <= d_max) found.push_back({j, t});
                }
    }
    return found;
}

// Searches from both ends of the bond, with the types exchanged for the second side. A bond met
// from both ends, or twice because the two types are equal, collapses to one entry through BondKey
// and the set. Both distance limits are inclusive.
std::set<Key> BruteBonds(int type1, int type2, double d_min, double d_max)
{
    std::set<Key> keys;
    for (int i = 1; i <= primary_atom_count; ++i) {
        const int ti = genat[i - 1].type_number;
        for (int side = 0; side < 2; ++side) {
            const int mine = side ? type2 : type1, other = side ? type1 : type2;
            if (!AtomTypeMatches(ti, mine)) continue;
            // A reach of 3 tries up to 7 x 7 x 7 = 343 translations per atom, well beyond the
            // -1..1 of the plain loops in the last test.
            for (const auto& n : Neighbours(i, other, d_max, 3))
                if (Norm(Image(n.first, n.second) - LocationTest::Position(i)) >= d_min)
                    keys.insert(BondKey(i, n.first, n.second));
        }
    }
    return keys;
}

// Angles centre - leg - leg with both legs of one type within d_max.
std::set<Key> BruteAngles(int centre_type, int leg_type, double d_max)
{
    std::set<Key> keys;
    for (int i = 1; i <= primary_atom_count; ++i) {
        if (!AtomTypeMatches(genat[i - 1].type_number, centre_type)) continue;
        const auto legs = Neighbours(i, leg_type, d_max, 3);
        // Each unordered pair of legs is taken once, so n legs give n(n - 1)/2 angles: 6 legs give
        // 15 and 8 legs give 28. No lower distance limit or angle range is applied, so this only
        // suits specifications without them.
        for (size_t a = 0; a < legs.size(); ++a)
            for (size_t b = a + 1; b < legs.size(); ++b)
                keys.insert(AngleKey(i, legs[a].first, legs[a].second, legs[b].first, legs[b].second));
    }
    return keys;
}

// Two checks are needed because turning the multiset into a set hides repeats. With one of 12
// bonds located twice, the first line compares 13 with 12 and fails, while the second would still
// pass.
void ExpectSameSet(const std::multiset<Key>& located, const std::set<Key>& brute, const char* what)
{
    EXPECT_EQ(located.size(), std::set<Key>(located.begin(), located.end()).size()) << what << " found twice";
    EXPECT_EQ(std::set<Key>(located.begin(), located.end()), brute) << what;
}

// ---- centred crystals through the whole calculation ------------------------------------------

class CentredCrystalTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        // The location stage runs the real search, while the calculation stage only reports
        // success. What the tests read afterwards is therefore the outcome of the atom generation
        // and the location.
        calculation_test_stages.locate_internal_coordinates = LocateInternalCoordinates;
        calculation_test_stages.calculate_and_refine = [] { return true; };
        recorder.SetDefaultAnswer(wxNO);
    }
    bool Run()
    {
        std::string path;
        return RunCalculation(path);
    }
    // Every primary atom lies in the primitive cell (fractional 0..1).
    static void ExpectAtomsInPrimitiveCell()
    {
        // PrimitiveCoordinates is called with an index from 0, unlike Position and Image; the
        // messages add 1 to give the atom number. The tolerance lets an atom on a cell face come
        // out slightly below 0 or at 1.
        for (int i = 0; i < primary_atom_count; ++i) {
            double z[3];
            PrimitiveCoordinates(i, z);
            for (int j = 0; j < 3; ++j) {
                EXPECT_GE(z[j], -1e-5) << "atom " << i + 1;
                EXPECT_LT(z[j], 1.0 + 1e-5) << "atom " << i + 1;
            }
        }
    }
};

// The R centring translations are exact thirds: the twelve Ca-O bonds of
// calcite (six per Ca, two Ca in the primitive cell, each a centring image
// of the other) all have the length of the closed form, the nearest O at
// (-1/3, 1/3 - x, 1/12) in the hexagonal cell. The motion file shows the
// translations to five places, as it always has.
TEST_F(CentredCrystalTest, CalciteCaOBondsAreAllOneLength)
{
    write_modes_text = 1;
    const double a = 4.988, c = 17.061, x = 0.2578;
    SetCell(a, a, c, 90, 90, 120);
    AddType(20, 40.078);
    AddType(8, 15.999);
    AddAtom("Ca", 20, 0, 0, 0);
    AddAtom("O", 8, x, 0, 0.25);
    ASSERT_TRUE(UseSpaceGroup("R -3 c :H"));
    LocationTest::AddBondSpec(20, 8, 0.0, 2.5);
    ASSERT_TRUE(Run()) << recorder.All();
    const double u = -1.0 / 3.0, v = 1.0 / 3.0 - x, w = 1.0 / 12.0;
    // Length in a cell with a = b and an angle of 120 degrees: the cross term 2uv cos 120 becomes
    // -uv. Here u = -0.3333 and v = 0.0755 give 3.533 for the a part and (17.061/12)^2 = 2.021 for
    // the c part, so the bond is about 2.357, inside the limit of 2.5.
    const double expected = std::sqrt(a * a * (u * u + v * v - u * v) + c * c * w * w);
    ASSERT_EQ(located_bond_count, 12);
    // (The cell angle carries the program's pi of eleven digits.)
    for (int k = 1; k <= located_bond_count; ++k) EXPECT_NEAR(totco[k - 1].value, expected, 1e-9) << k;
    std::ifstream motion(dir.File("model.mot"));
    const std::string text((std::istreambuf_iterator<char>(motion)), std::istreambuf_iterator<char>());
    // Read down the columns, these are the centring vectors (2/3, 1/3, 1/3), (-1/3, 1/3, 1/3) and
    // (-1/3, -2/3, 1/3). They are rounded to five places and then printed with six, hence 0.666670
    // and not 0.666667.
    EXPECT_NE(text.find(" 0.666670 -0.333330 -0.333330\n 0.333330 0.333330 -0.666670\n 0.333330 0.333330 0.333330\n"),
              std::string::npos)
        << text;
}

TEST_F(CentredCrystalTest, CalciteFindsEveryBondAndAngle)
{
    SetCell(4.988, 4.988, 17.061, 90, 90, 120);
    AddType(20, 40.078);
    AddType(6, 12.011);
    AddType(8, 15.999);
    AddAtom("Ca", 20, 0, 0, 0);
    AddAtom("C", 6, 0, 0, 0.25);
    AddAtom("O", 8, 0.2578, 0, 0.25);
    ASSERT_TRUE(UseSpaceGroup("R -3 c :H"));
    // The distance limits here must agree with those given to BruteBonds and BruteAngles below, or
    // the two searches would answer different questions.
    LocationTest::AddBondSpec(20, 8, 0.0, 2.5);
    LocationTest::AddBondSpec(6, 8, 0.0, 1.4);
    LocationTest::AddAngleSpec(20, 8, 8, 2.5, 2.5);
    LocationTest::AddAngleSpec(6, 8, 8, 1.4, 1.4);
    ASSERT_TRUE(Run()) << recorder.All();
    // The primitive cell holds 2 Ca, 2 C and 6 O. A different count would invalidate the totals
    // expected below, so the test stops here.
    ASSERT_EQ(primary_atom_count, 10);
    ExpectAtomsInPrimitiveCell();
    EXPECT_EQ(bond_specs[0].Nfound, 12);   // 6 per Ca, 2 Ca
    EXPECT_EQ(bond_specs[1].Nfound, 6);    // 3 per C
    EXPECT_EQ(angle_specs[0].Nfound, 30);  // 15 per Ca
    EXPECT_EQ(angle_specs[1].Nfound, 6);   // 3 per C
    // LocatedBonds returns the bonds of both specifications together, so the brute-force sets are
    // merged before the comparison. The type pairs differ, so no key can belong to both sets and
    // be lost in the merge. The angles are handled the same way.
    std::set<Key> bonds = BruteBonds(20, 8, 0.0, 2.5);
    const std::set<Key> co = BruteBonds(6, 8, 0.0, 1.4);
    bonds.insert(co.begin(), co.end());
    ExpectSameSet(LocatedBonds(), bonds, "bonds");
    std::set<Key> angles = BruteAngles(20, 8, 2.5);
    const std::set<Key> oco = BruteAngles(6, 8, 1.4);
    angles.insert(oco.begin(), oco.end());
    ExpectSameSet(LocatedAngles(), angles, "angles");
}

TEST_F(CentredCrystalTest, FaceCentredCrystalsFindEveryBondAndAngle)
{
    // One structure with a cation at the origin and an anion at (anion_x, anion_x, anion_x). The
    // counts are per primitive cell, which holds a single cation, so they equal its coordination
    // number and the number of pairs of its neighbours.
    struct Case {
        const char* name;
        double a;
        int cation, anion;
        double anion_x, d_max;
        int bonds, angles;
    };
    // The limits admit only the nearest shell. In rock salt the distance is 5.64/2 = 2.82, with
    // the next cation-anion distance at about 4.88; in fluorite it is 5.46 x sqrt(3)/4 = 2.36,
    // with the next at about 4.53.
    const std::vector<Case> cases = {
        {"rock salt", 5.64, 11, 17, 0.5, 3.0, 6, 15},
        {"fluorite", 5.46, 20, 9, 0.25, 2.5, 8, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run within one fixture, so the specifications, atoms, types, results and
        // symmetry of the previous case have to be cleared before the next is built.
        FreeForceConstantSpecs();
        input_atoms.Free();
        atom_types.Free();
        FreeCalculationResults();
        ResetSymmetryState();
        SetCell(c.a, c.a, c.a, 90, 90, 90);
        SetMolecule(false);
        AddType(c.cation, 30.0);
        AddType(c.anion, 30.0);
        AddAtom("M", c.cation, 0, 0, 0);
        AddAtom("X", c.anion, c.anion_x, c.anion_x, c.anion_x);
        ASSERT_TRUE(UseSpaceGroup("F m -3 m"));
        LocationTest::AddBondSpec(c.cation, c.anion, 0.0, c.d_max);
        LocationTest::AddAngleSpec(c.cation, c.anion, c.anion, c.d_max, c.d_max);
        ASSERT_TRUE(Run()) << recorder.All();
        ExpectAtomsInPrimitiveCell();
        EXPECT_EQ(located_bond_count, c.bonds);
        EXPECT_EQ(located_angle_count, c.angles);
        ExpectSameSet(LocatedBonds(), BruteBonds(c.cation, c.anion, 0.0, c.d_max), "bonds");
        ExpectSameSet(LocatedAngles(), BruteAngles(c.cation, c.anion, c.d_max), "angles");
    }
}

// ---- a random triclinic crystal -----------------------------------------------------------

using StructureTest = LocationTest;

// The cell vectors are Cartesian. The entries of fractional and types belong together by index.
struct RandomCrystal {
    Vec3 a, b, c;
    std::vector<Vec3> fractional;
    std::vector<int> types;
};

// Draws positions until n atoms keep their distance from one another. The fixed seed makes the
// sequence repeatable. The loop ends only once n atoms fit, so n must stay modest for a cell
// volume of 7.0 x 7.3 x 7.6, about 388.
RandomCrystal MakeRandomCrystal(int n, unsigned seed)
{
    RandomCrystal r{{7.0, 0, 0}, {1.0, 7.3, 0}, {0.8, -0.6, 7.6}, {}, {}};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const int type_cycle[3] = {1, 8, 108};
    while (static_cast<int>(r.fractional.size()) < n) {
        const Vec3 f = {u(rng), u(rng), u(rng)};
        bool clear = true;
        // A new atom is compared with the 27 nearest images of each accepted one, because two
        // atoms near opposite faces of the cell can be close neighbours through the boundary.
        for (const Vec3& g : r.fractional)
            for (int da = -1; da <= 1 && clear; ++da)
                for (int db = -1; db <= 1 && clear; ++db)
                    for (int dc = -1; dc <= 1 && clear; ++dc) {
                        const Vec3 d = f - g + Vec3{double(da), double(db), double(dc)};
                        const Vec3 x = d[0] * r.a + d[1] * r.b + d[2] * r.c;
                        if (Norm(x) < 1.05) clear = false;
                    }
        if (!clear) continue;
        r.fractional.push_back(f);
        // The size is read after the new position was added, so the types run 8, 108, 1, 8 and so
        // on. With 36 atoms there are 12 of each type.
        r.types.push_back(type_cycle[r.fractional.size() % 3]);
    }
    return r;
}

// Places the crystal turned by rot (rows) and moved by shift, with every
// fractional coordinate moved by origin and brought back into 0..1.
void PlaceCrystal(const RandomCrystal& r, const double rot[3][3], const Vec3& shift, const Vec3& origin)
{
    auto turn = [&](const Vec3& v) {
        Vec3 w{};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) w[static_cast<size_t>(i)] += rot[i][k] * v[static_cast<size_t>(k)];
        return w;
    };
    // The cell vectors are turned along with the atoms, which keeps the crystal rigid. The shift
    // is added to the atoms only, since a lattice vector has no position.
    LocationTest::SetCrystal(turn(r.a), turn(r.b), turn(r.c));
    for (size_t n = 0; n < r.fractional.size(); ++n) {
        Vec3 f = r.fractional[n] + origin;
        // Wrapping picks another image of the same atom: 0.90 + 0.37 = 1.27 becomes 0.27. The
        // infinite crystal is unchanged, but the translations between primary atoms are not, which
        // is what a change of origin has to exercise.
        for (double& v : f) v -= std::floor(v);
        LocationTest::AddAtom(r.types[n], turn(f[0] * r.a + f[1] * r.b + f[2] * r.c) + shift);
    }
}

// Called again after each placement, always in the same order, because Summary keeps fcon in its
// keys and the compared runs must number their specifications alike.
void AddStructureSpecs()
{
    LocationTest::AddBondSpec(1, 8, 0.0, 2.2);
    LocationTest::AddBondSpec(8, 108, 1.2, 2.4);
    LocationTest::AddAngleSpec(1, 8, 108, 2.2, 2.4);
    LocationTest::AddAngleSpec(8, 8, 1, 2.5, 2.0, 0, 60, 150);
    LocationTest::AddTauSpec({1, 8, 108, 1}, 2.2, 2.4, 2.2);
    LocationTest::AddTauSpec({8, 1, 8, 108}, 2.2, 2.2, 2.4, 0, 120);
    LocationTest::AddPsiSpec({1, 8, 108, 108}, 2.4, 2.4, 2.4);
}

// Every located coordinate as (kind, fcon, atoms read the same way whatever
// order the search met them in) with its value.
std::vector<std::pair<Key, double>> Summary()
{
    // The keys leave out translations, which depend on the choice of cell origin. Coordinates that
    // share the same atoms are told apart by their values, which also take part in the sort.
    std::vector<std::pair<Key, double>> items;
    for (int k = 1; k <= located_coordinate_count; ++k) {
        const InternalCoordinate& c = totco[k - 1];
        const int* s = c.atom_slots;
        if (k <= located_bond_count) {
            items.push_back({{0, c.fcon, std::min(s[0], s[1]), std::max(s[0], s[1])}, c.value});
        } else if (k <= located_angle_end) {
            items.push_back({{1, c.fcon, s[0], std::min(s[1], s[2]), std::max(s[1], s[2])}, c.value});
        } else if (k <= located_tau_end) {
            // A chain read from either end is the same torsion, so the smaller of the two readings
            // is the key: 7-2-5-3 and 3-5-2-7 both give 3, 5, 2, 7. The value keeps its sign,
            // which does not change when a torsion is read backwards.
            Key forward = {s[0], s[1], s[2], s[3]}, backward = {s[3], s[2], s[1], s[0]};
            Key key = {2, c.fcon};
            const Key& atoms = std::min(forward, backward);
            key.insert(key.end(), atoms.begin(), atoms.end());
            items.push_back({key, c.value});
        } else {
            // The last two atoms are sorted, so their order does not matter. The absolute value is
            // stored so that a sign depending on that order does not count as a difference.
            items.push_back({{3, c.fcon, s[0], s[1], std::min(s[2], s[3]), std::max(s[2], s[3])}, std::fabs(c.value)});
        }
    }
    std::sort(items.begin(), items.end());
    return items;
}

void ExpectSameSummary(const std::vector<std::pair<Key, double>>& a, const std::vector<std::pair<Key, double>>& b)
{
    // Equal sizes are required before the loop indexes both lists. A failure here leaves this
    // helper only; the calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].first, b[i].first) << "item " << i;
        EXPECT_NEAR(a[i].second, b[i].second, 1e-7) << "item " << i;
    }
}

const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

TEST_F(StructureTest, LocatedSetIsInvariantUnderRotationShiftAndCellOrigin)
{
    const RandomCrystal crystal = MakeRandomCrystal(36, 7);
    PlaceCrystal(crystal, kIdentity, {0, 0, 0}, {0, 0, 0});
    AddStructureSpecs();
    ASSERT_TRUE(LocateInternalCoordinates());
    const auto reference = Summary();
    // Lower bounds on the reference keep the comparisons below from passing on empty or nearly
    // empty lists.
    ASSERT_GT(located_bond_count, 20);
    ASSERT_GT(located_angle_count, 20);
    ASSERT_GT(located_tau_count, 5);
    ASSERT_GT(located_psi_count, 5);

    const double t = 0.7, p = -0.4;
    // A turn by p about x followed by a turn by t about z. It is a proper rotation (determinant
    // +1), so signed torsions must survive it unchanged; a reflection would reverse them.
    const double rot[3][3] = {{std::cos(t), -std::sin(t) * std::cos(p), std::sin(t) * std::sin(p)},
                              {std::sin(t), std::cos(t) * std::cos(p), -std::cos(t) * std::sin(p)},
                              {0, std::sin(p), std::cos(p)}};
    struct Case {
        const char* name;
        // Points at the first row of a 3 x 3 matrix, which is not copied, so the matrix has to
        // outlive the list of cases.
        const double (*rot)[3];
        Vec3 shift, origin;
    };
    const std::vector<Case> cases = {
        {"rotated", rot, {0, 0, 0}, {0, 0, 0}},
        {"shifted", kIdentity, {3.3, -1.7, 12.5}, {0, 0, 0}},
        {"other cell origin", kIdentity, {0, 0, 0}, {0.37, 0.81, 0.55}},
        {"all three", rot, {-4, 2, 1}, {0.5, 0.25, 0.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous run's atoms, specifications and results must go first, or the new placement
        // would be added to them.
        Reset();
        PlaceCrystal(crystal, c.rot, c.shift, c.origin);
        AddStructureSpecs();
        ASSERT_TRUE(LocateInternalCoordinates());
        ExpectSameSummary(Summary(), reference);
    }
}

TEST_F(StructureTest, MoleculeSetIsInvariantUnderRotationAndShift)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    std::vector<Vec3> atoms;
    // No cell is set here, so only the direct distance between atoms matters and no images are
    // checked, unlike in MakeRandomCrystal. The atoms fill a cube with sides of 6.
    while (atoms.size() < 30) {
        const Vec3 x = {u(rng), u(rng), u(rng)};
        bool clear = true;
        for (const Vec3& y : atoms) clear = clear && Norm(x - y) >= 1.05;
        if (clear) atoms.push_back(x);
    }
    auto place = [&](const double rot[3][3], const Vec3& shift) {
        const int type_cycle[3] = {1, 8, 108};
        for (size_t n = 0; n < atoms.size(); ++n) {
            Vec3 w{};
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) w[static_cast<size_t>(i)] += rot[i][k] * atoms[n][static_cast<size_t>(k)];
            AddAtom(type_cycle[n % 3], w + shift);
        }
        AddStructureSpecs();
    };
    place(kIdentity, {0, 0, 0});
    ASSERT_TRUE(LocateInternalCoordinates());
    const auto reference = Summary();
    ASSERT_GT(located_tau_count, 3);
    // Sends z to x and turns the x and y components by one radian within the remaining plane. The
    // determinant is +1, so the signs of the torsions are kept.
    const double rot[3][3] = {{0, 0, 1}, {std::cos(1.0), std::sin(1.0), 0}, {-std::sin(1.0), std::cos(1.0), 0}};
    Reset();
    place(rot, {5, -7, 2});
    ASSERT_TRUE(LocateInternalCoordinates());
    ExpectSameSummary(Summary(), reference);
}

TEST_F(StructureTest, TriclinicCrystalMatchesBruteForceAndTheOrderOfThePlainLoops)
{
    const RandomCrystal crystal = MakeRandomCrystal(70, 3);
    PlaceCrystal(crystal, kIdentity, {0, 0, 0}, {0, 0, 0});
    LocationTest::AddBondSpec(1, 8, 0.0, 2.2);
    LocationTest::AddAngleSpec(8, 1, 1, 2.3, 2.3);
    // The plain nested loops over atoms and translations, before the
    // location moves the atoms: every translation component -1..1 in
    // lexicographic order; the bond search takes the half of them.
    std::vector<std::array<long, 3>> full, half;
    for (long ta = -1; ta <= 1; ++ta)
        for (long tb = -1; tb <= 1; ++tb)
            for (long tc = -1; tc <= 1; ++tc) {
                full.push_back({ta, tb, tc});
                // Takes exactly one of t and -t for a non-zero translation, plus zero itself: 9
                // with tb = 1, 3 with tb = 0 and tc = 1, and 2 with both zero and ta = 0 or 1,
                // which makes 14.
                const bool in_half = tb == 1 || (tb == 0 && (tc == 1 || (tc == 0 && ta >= 0)));
                if (in_half) half.push_back({ta, tb, tc});
            }
    ASSERT_EQ(half.size(), 14u);
    const int n = primary_atom_count;
    // Squared distances, compared below with squared limits.
    auto d2 = [](int i, int j, const std::array<long, 3>& t) {
        const Vec3 d = Image(j, t) - LocationTest::Position(i);
        return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    };
    std::vector<Key> loop_bonds, loop_angles;
    for (int i = 1; i <= n; ++i) {
        const int ti = genat[i - 1].type_number;
        if (ti != 1 && ti != 8) continue;
        const int partner = ti == 1 ? 8 : 1;
        for (int j = 1; j <= n; ++j) {
            if (genat[j - 1].type_number != partner) continue;
            for (const auto& t : half) {
                // The zero translation is its own opposite, so halving the list does not prevent a
                // second reading there. Requiring j > i does.
                if (t == std::array<long, 3>{0, 0, 0} && j <= i) continue;
                if (d2(i, j, t) <= 2.2 * 2.2) loop_bonds.push_back({i, j, t[0], t[1], t[2]});
            }
        }
    }
    for (int i = 1; i <= n; ++i) {
        if (genat[i - 1].type_number != 8) continue;
        for (int j = 1; j <= n; ++j) {
            if (genat[j - 1].type_number != 1) continue;
            for (size_t t1 = 0; t1 < full.size(); ++t1) {
                // Index 13 is the zero translation: ta = tb = tc = 0 lies at 1 x 9 + 1 x 3 + 1 in
                // the list. With j == i it would be the centre itself.
                if (t1 == 13 && j == i) continue;
                if (!(d2(i, j, full[t1]) <= 2.3 * 2.3)) continue;
                for (int k = j; k <= n; ++k) {
                    if (genat[k - 1].type_number != 1) continue;
                    for (size_t t2 = 0; t2 < full.size(); ++t2) {
                        if (t2 == 13 && k == i) continue;
                        // When both legs are images of the same atom, only later translations are
                        // taken, so a pair is counted once and a leg is never paired with itself.
                        // For different atoms, starting k at j does the same job, and all 27
                        // translations are tried.
                        if (k == j && t2 <= t1) continue;
                        if (!(d2(i, k, full[t2]) <= 2.3 * 2.3)) continue;
                        loop_angles.push_back({i, j, full[t1][0], full[t1][1], full[t1][2], k, full[t2][0],
                                               full[t2][1], full[t2][2]});
                    }
                }
            }
        }
    }
    ASSERT_TRUE(LocateInternalCoordinates());
    std::vector<Key> bonds, angles;
    for (int k = 1; k <= located_bond_count; ++k) {
        const int* s = totco[k - 1].atom_slots;
        const auto t = TranslationOf(s[2], s[1]);
        // Written in the order in which the search stored the atoms, not through BondKey, because
        // sorting the ends would hide a difference in order.
        bonds.push_back({s[0], s[1], t[0], t[1], t[2]});
    }
    for (int k = located_angle_start; k <= located_angle_end; ++k) {
        const int* s = totco[k - 1].atom_slots;
        const auto t1 = TranslationOf(s[3], s[1]), t2 = TranslationOf(s[4], s[2]);
        angles.push_back({s[0], s[1], t1[0], t1[1], t1[2], s[2], t2[0], t2[1], t2[2]});
    }
    ASSERT_GT(bonds.size(), 20u);
    ASSERT_GT(angles.size(), 10u);
    // Comparing vectors checks the sequence as well as the content. The set comparisons that
    // follow ignore order, but reach 3 cells out, so they would also reveal a neighbour that the
    // -1..1 translations miss.
    EXPECT_EQ(bonds, loop_bonds);
    EXPECT_EQ(angles, loop_angles);
    ExpectSameSet(LocatedBonds(), BruteBonds(1, 8, 0.0, 2.2), "bonds");
    ExpectSameSet(LocatedAngles(), BruteAngles(8, 1, 2.3), "angles");
}

}  // namespace
