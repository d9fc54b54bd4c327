// The coordination listing BONDS.QND against the test's own neighbour
// search: every image of the input atoms under spglib's operators of the
// group (or, for a molecule, its atoms written out by hand), over a block of
// cells in Cartesian coordinates of a lattice matrix of its own.
#include "support/calc_fixture.h"

#include "calc/coordination.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "model/elements.h"
#include "support/gemmi_oracle.h"
#include "symmetry/symmetry_options.h"

#include <spglib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Vec3 = std::array<double, 3>;

// ---- the listing, read back --------------------------------------------------------------

struct ListedNeighbour {
    // The number of the atom in the input list, counted from 1, so a site made by symmetry carries
    // the number of the atom it came from. The running number at the start of a listed line is
    // read but not kept.
    int input_atom;
    int type;
    double distance;
    Vec3 position;
};
// One line of the outer-atom table. The two neighbour numbers are the running numbers of the
// sphere, not input atom numbers, and the line's types and labels are dropped. The tests that
// compare pairs therefore go by distance and angle alone.
struct ListedPair {
    int first, second;   // neighbour numbers
    double distance, angle;
};
// The neighbours and pairs gather under the central atom whose heading was read last, so the order
// of this list is the order of the headings in the file.
struct ListedCentral {
    int atom;
    std::vector<ListedNeighbour> neighbours;
    std::vector<ListedPair> pairs;
};
// A line of the sorted bond list: the two type numbers with the smaller first, as in "11 17" for
// Na-Cl, then how many bonds of that length were counted.
struct ListedBond {
    int lower, higher, count;
    double distance;
};
// A line of the sorted angle list. The type at the vertex comes first and the two outer types
// follow with the smaller first. The distance is the one between the outer atoms, and the legs run
// from the vertex to each of them.
struct ListedAngle {
    int central, lower, higher, count;
    double angle, distance, leg1, leg2;
};
struct Listing {
    std::vector<ListedCentral> centrals;
    std::vector<ListedBond> bonds;
    std::vector<ListedAngle> angles;
    // A total of -1 means that no "Total:" line was read for that list, which keeps a missing line
    // apart from a printed total of 0.
    int bond_total = -1, angle_total = -1;
    std::string text;
};

// Reads the listing with a small state machine: headings switch the section, and a line counts as
// data only if every field of its section's format converts. Column titles and blank lines fail
// the conversion and drop out by themselves. A file that does not open gives an empty listing with
// both totals at -1, so the callers' size checks fail rather than the reader.
Listing ReadListing(const std::string& path)
{
    Listing l;
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    l.text = all.str();
    std::istringstream lines(l.text);
    std::string line;
    // The section outlives the line, because the number lines carry no mark of their own. A
    // "Total:" line too is told apart as bonds or angles only by the heading before it.
    enum { kNone, kNeighbours, kPairs, kBonds, kAngles } section = kNone;
    while (std::getline(lines, line)) {
        int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
        double x = 0, y = 0, z = 0, w = 0;
        // Fifteen characters and the closing zero, which matches the %15s of the formats below.
        char label[16], other[16];
        // Headings are tested before the number formats. A new central atom also leaves the pair
        // section of the atom before it, so its first lines are read as neighbours again.
        if (line.rfind(" Central:", 0) == 0) {
            ListedCentral central{};
            std::sscanf(line.c_str(), " Central:%d", &central.atom);
            l.centrals.push_back(central);
            section = kNeighbours;
        } else if (line.find("Outer atoms - bonds and angles") != std::string::npos) {
            section = kPairs;
        } else if (line.find("Sorted bond list") != std::string::npos) {
            section = kBonds;
        } else if (line.find("Sorted angle list") != std::string::npos) {
            section = kAngles;
        } else if (line.rfind("  Total:", 0) == 0) {
            std::sscanf(line.c_str(), "  Total: %d", &a);
            (section == kBonds ? l.bond_total : l.angle_total) = a;
        } else if (section == kNeighbours &&
                   std::sscanf(line.c_str(), "%d %d %d %15s %lf %lf %lf %lf", &a, &b, &c, label, &x, &y, &z, &w) == 8) {
            // The running number in a is skipped: b is the input atom, c its type, x the distance
            // and y, z, w the fractional position.
            l.centrals.back().neighbours.push_back({b, c, x, {y, z, w}});
        } else if (section == kPairs && std::sscanf(line.c_str(), "%d %d %d %d %15s %d %d %d %15s %lf %lf", &a, &b, &c,
                                                    &d, label, &e, &f, &g, other, &x, &y) == 11) {
            // Of the eleven fields, b and e are the neighbour numbers of the two outer atoms. The
            // last two numbers are their distance and then the angle.
            l.centrals.back().pairs.push_back({b, e, x, y});
        } else if (section == kBonds && std::sscanf(line.c_str(), "%d %d %d %d %lf", &a, &b, &c, &d, &x) == 5) {
            l.bonds.push_back({b, c, d, x});
        } else if (section == kAngles) {
            double v = 0;
            if (std::sscanf(line.c_str(), "%d %d %d %d %d %lf %lf %lf %lf", &a, &b, &c, &d, &e, &x, &y, &z, &v) == 9)
                l.angles.push_back({b, c, d, e, x, y, z, v});
        }
    }
    return l;
}

// ---- the test's own structure ---------------------------------------------------------------

// A lattice matrix of its own (a along x, b in the x-y plane; the program
// puts c along z): rows are the Cartesian vectors of a, b and c.
struct Lattice {
    Vec3 row[3];
    // Multiplies the fractional coordinates as a row vector by the matrix, x = f[0] a + f[1] b +
    // f[2] c. It works for differences of positions as well as for positions, since there is no
    // shift of origin.
    Vec3 Cartesian(const Vec3& f) const
    {
        Vec3 x{0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) x[j] += f[k] * row[k][j];
        return x;
    }
};

// Builds the rows from lengths and angles in degrees. The y part of c follows from b.c = bc
// cos(alpha), and its z part is what is left of the length c. For calcite (a = b = 4.988, gamma
// 120) the b row is (-2.494, 4.320, 0) and c stays along z. Gamma must not be 0 or 180, since
// sin(gamma) is a divisor.
Lattice MakeLattice(double a, double b, double c, double alpha, double beta, double gamma)
{
    const double r = std::acos(-1.0) / 180.0;
    const double ca = std::cos(alpha * r), cb = std::cos(beta * r), cg = std::cos(gamma * r), sg = std::sin(gamma * r);
    const double cy = c * (ca - cb * cg) / sg;
    return {{{a, 0, 0}, {b * cg, b * sg, 0}, {c * cb, cy, std::sqrt(c * c - c * c * cb * cb - cy * cy)}}};
}

double Length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

struct Atom {
    const char* label;
    int type;
    Vec3 position;   // fractional (a crystal) or Cartesian (a molecule in a unit cube)
};

struct Site {
    Vec3 position;   // fractional; in [0, 1) for a crystal
    int input_atom;  // 1-based
};

// Every site of the input atoms in one cell under the operators of the
// first spglib setting of the space group (centring included), each once.
std::vector<Site> CellSites(int space_group, const std::vector<Atom>& atoms, int& centring_count)
{
    // spglib numbers its settings from 1 to 530, and the search stops at the first one of the
    // wanted group. The coordinates and the symbol that a test gives to the program must therefore
    // belong to that same setting, such as origin choice 1 for group 48.
    int hall = 0;
    for (int h = 1; h <= 530 && !hall; ++h)
        if (spg_get_spacegroup_type(h).number == space_group) hall = h;
    // 192 is the largest number of operators a space group has in its conventional cell, reached
    // by F m -3 m. The arrays are static and are filled again by each call, of which only the
    // first n entries count.
    static int rotations[192][3][3];
    static double translations[192][3];
    const int n = spg_get_symmetry_from_database(rotations, translations, hall);
    // Counts the operators whose rotation part is the identity: the pure translations of the cell,
    // with the zero translation among them. The result is 1 for a P cell, 3 for R on hexagonal
    // axes and 4 for F. Callers divide by it to get from the conventional to the primitive cell.
    centring_count = 0;
    for (int k = 0; k < n; ++k) {
        bool identity = true;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) identity = identity && rotations[k][i][j] == (i == j ? 1 : 0);
        centring_count += identity ? 1 : 0;
    }
    std::vector<Site> sites;
    for (std::size_t a = 0; a < atoms.size(); ++a)
        for (int k = 0; k < n; ++k) {
            Vec3 p{};
            for (int i = 0; i < 3; ++i) {
                p[i] = translations[k][i];
                for (int j = 0; j < 3; ++j) p[i] += rotations[k][i][j] * atoms[a].position[j];
                // Brings the coordinate into the cell. A tiny negative value such as -1e-17 comes
                // out of this as 1.0, so anything within 1e-9 of 1 is folded to 0. Otherwise the
                // same site could be kept once at 0 and once at 1, as the comparison below takes
                // plain differences.
                p[i] -= std::floor(p[i]);
                if (p[i] > 1.0 - 1e-9) p[i] = 0.0;
            }
            // An atom on a symmetry element is reached by several operators, so a site already
            // present is skipped. For rock salt the 192 operators on two atoms leave 4 sodium and
            // 4 chlorine sites. The check runs over the sites of all input atoms, and the first
            // atom to reach a site keeps it.
            bool seen = false;
            for (const Site& s : sites)
                if (std::fabs(s.position[0] - p[0]) < 1e-6 && std::fabs(s.position[1] - p[1]) < 1e-6 &&
                    std::fabs(s.position[2] - p[2]) < 1e-6)
                    seen = true;
            if (!seen) sites.push_back({p, static_cast<int>(a + 1)});
        }
    return sites;
}

struct Neighbour {
    int input_atom;
    double distance;
    Vec3 position;   // fractional, relative to the cell the central atom lies in
};

// Every site within limit of the central point (not the point itself),
// over +-block cells along each periodic axis.
std::vector<Neighbour> BruteNeighbours(const std::vector<Site>& sites, const Lattice& lattice, const Vec3& centre,
                                       double limit, int block)
{
    // The search has no limit on the number of neighbours and uses no symmetry beyond the sites
    // given, so its result depends only on the lattice and the limit. The block must reach past
    // the limit in each direction: 4 cells of rutile's short 2.959 axis cover far more than the
    // 3.0 asked for. With block 0 only the sites as given are searched, which is what a molecule
    // needs.
    std::vector<Neighbour> found;
    for (const Site& s : sites)
        for (int ta = -block; ta <= block; ++ta)
            for (int tb = -block; tb <= block; ++tb)
                for (int tc = -block; tc <= block; ++tc) {
                    const Vec3 p = {s.position[0] + ta, s.position[1] + tb, s.position[2] + tc};
                    const Vec3 d = lattice.Cartesian({p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]});
                    const double r = Length(d);
                    // The lower bound is a squared distance of 2e-7, about 0.00045, and leaves out
                    // the central atom itself. It lies between the 0.0004 and 0.0005 that the test
                    // of close copies places on either side of the program's own bound.
                    if (r > std::sqrt(2e-7) && r <= limit) found.push_back({s.input_atom, r, p});
                }
    return found;
}

// Kinds of bond or angle: type numbers and lengths (or an angle), counted.
// Values within the tolerance are one kind.
struct Kind {
    std::vector<int> types;
    std::vector<double> values;
    int count;
};

// Adds the count to the first kind that agrees in types and in each value, or starts a new kind.
// Types are compared in order, so callers sort those that can be swapped. The values of a kind are
// those of its first member. Lists with the same types must have the same number of values.
void AddKind(std::vector<Kind>& kinds, const std::vector<int>& types, const std::vector<double>& values, int count)
{
    for (Kind& k : kinds) {
        bool same = k.types == types;
        for (std::size_t i = 0; same && i < values.size(); ++i) same = std::fabs(k.values[i] - values[i]) < 1e-4;
        if (same) {
            k.count += count;
            return;
        }
    }
    kinds.push_back({types, values, count});
}

// Every kind of one list is a kind of the other, with the same count.
void ExpectSameKinds(const std::vector<Kind>& listed, const std::vector<Kind>& expected, const char* what)
{
    // Equal sizes together with exactly one partner for each expected kind make the match one to
    // one, so a listed kind that nothing expects also shows. The messages read two types and one
    // value, which each caller supplies.
    EXPECT_EQ(listed.size(), expected.size()) << what;
    for (const Kind& e : expected) {
        int found = 0;
        for (const Kind& k : listed) {
            bool same = k.types == e.types;
            for (std::size_t i = 0; same && i < e.values.size(); ++i) same = std::fabs(k.values[i] - e.values[i]) < 1e-4;
            if (same) {
                ++found;
                EXPECT_EQ(k.count, e.count) << what << " of types " << e.types[0] << "-" << e.types[1] << " at "
                                            << e.values[0];
            }
        }
        EXPECT_EQ(found, 1) << what << " of types " << e.types[0] << "-" << e.types[1] << " at " << e.values[0];
    }
}

// ---- the fixture ---------------------------------------------------------------------------------

class CoordinationTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        // Keeps the working directory for TearDown. If it cannot be read, the empty string tells
        // TearDown to leave the directory alone.
        saved_cwd_ = getcwd(cwd_, sizeof cwd_) ? cwd_ : "";
        saved_data_folder_ = data_folder;
        data_folder = dir.path();
        input_atoms.Free();
        // Limits set by an earlier test are dropped here. The radii screen is then switched off,
        // so that a neighbour is chosen by distance alone unless a test turns the screen on.
        CoordinationParams = CoordinationSettings();
        CoordinationParams.use_radii = 0;
    }
    void TearDown() override
    {
        data_folder = saved_data_folder_;
        if (!saved_cwd_.empty() && chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cwd";
        input_atoms.Free();
        CalcTest::TearDown();
    }

    // Runs the listing for one input atom, counted from 1, or for all of them with -1, and reads
    // the file back from the test's folder. Success is expected even where the program reports
    // something on the way, as with a sphere that overflows; tests of a refused listing call
    // ListAtomCoordination themselves.
    Listing List(int atom)
    {
        EXPECT_TRUE(ListAtomCoordination(atom)) << recorder.All();
        return ReadListing(dir.File("BONDS.QND"));
    }
    void AddAtoms(const std::vector<Atom>& atoms)
    {
        for (const Atom& a : atoms) AddAtom(a.label, a.type, a.position[0], a.position[1], a.position[2]);
    }

    char cwd_[4096];
    std::string saved_cwd_;
    std::string saved_data_folder_;
};

// ---- rock salt: the figures of the closed form ----------------------------------------------------

class RockSalt : public CoordinationTest {
protected:
    // Sodium at the corner and chlorine at the body centre; the F centring makes the rest of the
    // conventional cell. The closed form then gives distances from sodium of 2.820 (6 Cl), 3.988
    // (12 Na) and 4.884 (8 Cl).
    void SetUp() override
    {
        CoordinationTest::SetUp();
        SetCell(5.64, 5.64, 5.64, 90, 90, 90);
        AddType(11, 22.99);
        AddType(17, 35.45);
        AddAtom("Na", 11, 0, 0, 0);
        AddAtom("Cl", 17, 0.5, 0.5, 0.5);
        ASSERT_TRUE(UseSpaceGroup("F m -3 m"));
        symops_parsed = 0;
        recorder.Clear();   // the builder's word on the cell
    }
};

TEST_F(RockSalt, SixChlorineAndTwelveSodiumWithinFour)
{
    // The limit falls between the second shell at 3.988 and the third at 4.884, so exactly two
    // shells are inside.
    CoordinationParams.central_ligand_limit = 4.0;
    CoordinationParams.do_angles = 0;
    const Listing l = List(1);
    ASSERT_EQ(l.centrals.size(), 1u) << l.text;
    const double a = 5.64;
    int chlorine = 0, sodium = 0;
    for (const ListedNeighbour& n : l.centrals[0].neighbours) {
        if (n.input_atom == 2) {
            ++chlorine;
            // The listing prints distances with five decimals, so half a unit of the last place is
            // the closest agreement that can be asked for.
            EXPECT_NEAR(n.distance, a / 2, 5e-6);
        } else {
            ++sodium;
            EXPECT_NEAR(n.distance, a / std::sqrt(2.0), 5e-6);
        }
    }
    EXPECT_EQ(chlorine, 6);
    EXPECT_EQ(sodium, 12);
    EXPECT_NE(l.text.find("\n Central:    1 Na     - Type:  11 - Fr. Co.: 0.000000 0.000000 0.000000 \n"
                          "  No.  Input Type Label     Distance         Fractional Coordinates\n"),
              std::string::npos)
        << l.text;
    // With a single central atom the counts are simply its neighbours, 12 and 6, and the total is
    // 18. The halving of bonds found from both ends applies to the listing of all atoms, which the
    // structure tests check.
    EXPECT_NE(l.text.find("\n  Sorted bond list\n       Types     number   distance\n"
                          "  1   11  11     12     3.98808 \n  2   11  17      6     2.82000 \n\n  Total:        18 \n"),
              std::string::npos)
        << l.text;
    EXPECT_EQ(l.text.find("Sorted angle list"), std::string::npos);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(RockSalt, TwentySixWithinFourPointNineOverflowTheSphere)
{
    // At 4.9 the third shell at 4.884 comes in as well: 6 + 12 + 8 = 26 sites, while the sphere
    // holds 20. The run still succeeds and lists the twenty it has.
    CoordinationParams.central_ligand_limit = 4.9;
    CoordinationParams.do_angles = 0;
    const Listing l = List(1);
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, "Too many atoms in coordination sphere");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
    ASSERT_EQ(l.centrals.size(), 1u);
    ASSERT_EQ(l.centrals[0].neighbours.size(), 20u);
    // Each of the twenty is one of the 26 sites of the test's own search.
    int centring = 0;
    // Which twenty are kept is left open. The test asks only that each is a true site with the
    // right atom, distance and position.
    const std::vector<Site> sites = CellSites(225, {{"Na", 11, {0, 0, 0}}, {"Cl", 17, {0.5, 0.5, 0.5}}}, centring);
    const Lattice lattice = MakeLattice(5.64, 5.64, 5.64, 90, 90, 90);
    const std::vector<Neighbour> all = BruteNeighbours(sites, lattice, {0, 0, 0}, 4.9, 3);
    ASSERT_EQ(all.size(), 26u);
    for (const ListedNeighbour& n : l.centrals[0].neighbours) {
        bool known = false;
        for (const Neighbour& b : all)
            known = known || (b.input_atom == n.input_atom && std::fabs(b.distance - n.distance) < 5e-6 &&
                              std::fabs(b.position[0] - n.position[0]) < 5e-6 &&
                              std::fabs(b.position[1] - n.position[1]) < 5e-6 &&
                              std::fabs(b.position[2] - n.position[2]) < 5e-6);
        EXPECT_TRUE(known) << n.input_atom << " at " << n.distance;
    }
}

TEST_F(RockSalt, RightAndStraightAnglesOfTheOctahedron)
{
    // The three limits work in turn. The first lets both shells in as neighbours, the second keeps
    // only the six chlorines at 2.82 as legs, and the third, above 2 x 2.82 = 5.64, lets the
    // opposite pairs through too.
    CoordinationParams.central_ligand_limit = 4.0;
    CoordinationParams.angle_distance_limit = 3.0;
    CoordinationParams.ligand_ligand_limit = 6.0;
    const Listing l = List(1);
    ASSERT_EQ(l.angles.size(), 2u) << l.text;
    const double leg = 5.64 / 2;
    const struct {
        double angle, distance;
        int count;
    } expected[2] = {{90.0, leg * std::sqrt(2.0), 12}, {180.0, 2 * leg, 3}};
    // Six ligands make 6 x 5 / 2 = 15 pairs: 12 neighbouring ones at 90 degrees, 2.82 x sqrt(2) =
    // 3.98808 apart, and 3 opposite ones at 180 degrees. The angle has a wider tolerance because
    // the sorted list prints it with three decimals.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(expected[k].angle);
        const ListedAngle& e = l.angles[static_cast<std::size_t>(k)];
        EXPECT_EQ(std::make_tuple(e.central, e.lower, e.higher, e.count), std::make_tuple(11, 17, 17, expected[k].count));
        EXPECT_NEAR(e.angle, expected[k].angle, 5e-4);
        EXPECT_NEAR(e.distance, expected[k].distance, 5e-6);
        EXPECT_NEAR(e.leg1, leg, 5e-6);
        EXPECT_NEAR(e.leg2, leg, 5e-6);
    }
    EXPECT_EQ(l.angle_total, 15);
    ASSERT_EQ(l.centrals.size(), 1u);
    EXPECT_EQ(l.centrals[0].pairs.size(), 15u);
    EXPECT_NE(l.text.find("  1   11  17  17    12    90.000    3.98808    2.82000    2.82000 \n"), std::string::npos)
        << l.text;
    // For a straight angle the cosine is -1, and rounding that carries it just past -1 would make
    // the arc cosine a nan.
    EXPECT_EQ(l.text.find("nan"), std::string::npos) << l.text;

    // Every neighbour and pair line, printed again from its values in the
    // listing's formats, is the line as listed (widths, blanks, the label
    // padded to six).
    std::istringstream lines(l.text);
    std::string line;
    int neighbour_lines = 0, pair_lines = 0;
    bool in_pairs = false;
    while (std::getline(lines, line)) {
        // Switches for good at the heading of the pair table, which follows the neighbour table.
        // One central atom is listed, so there is no way back to neighbours.
        in_pairs = in_pairs || line.find("Outer atoms - bonds and angles") != std::string::npos;
        int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
        double x = 0, y = 0, z = 0, w = 0;
        char label[16] = "", other[16] = "", again[160] = "";
        if (!in_pairs &&
            std::sscanf(line.c_str(), "%d %d %d %15s %lf %lf %lf %lf", &a, &b, &c, label, &x, &y, &z, &w) == 8) {
            std::snprintf(again, sizeof again, " %3d  %5d  %3d  %-6s  %10.5f    %10.5f %10.5f %10.5f", a, b, c, label, x,
                          y, z, w);
            EXPECT_EQ(line, again);
            ++neighbour_lines;
        } else if (in_pairs && line.find("Sorted") == std::string::npos &&
                   std::sscanf(line.c_str(), "%d %d %d %d %15s %d %d %d %15s %lf %lf", &a, &b, &c, &d, label, &e, &f, &g,
                               other, &x, &y) == 11) {
            std::snprintf(again, sizeof again, "%3d %3d %5d %3d   %-6s   %3d %5d %3d   %-6s %10.5f   %10.5f ", a, b, c, d,
                          label, e, f, g, other, x, y);
            EXPECT_EQ(line, again);
            ++pair_lines;
        }
        // The sorted lists have line formats of their own, of which samples are compared as
        // literal text.
        if (line.find("Sorted bond list") != std::string::npos) break;
    }
    // These counts keep the loop honest: if no line matched the formats, the comparisons above
    // would pass without having run.
    EXPECT_EQ(neighbour_lines, 18);
    EXPECT_EQ(pair_lines, 15);
}

TEST_F(RockSalt, NoVolumeAndNoSuchAtomWriteNothing)
{
    const std::string path = dir.File("BONDS.QND");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first call. Finding it again at the end shows that each refusal comes before the file is
    // opened for writing.
    std::ofstream(path) << "before";
    EXPECT_FALSE(ListAtomCoordination(3));
    EXPECT_FALSE(ListAtomCoordination(0));
    // With gamma 0 the a and b axes are parallel and the cell encloses nothing. The atom number is
    // a good one here, so that the cell is what stops the listing.
    SetCell(5.64, 5.64, 5.64, 90, 90, 0);
    EXPECT_FALSE(ListAtomCoordination(1));
    EXPECT_EQ(recorder.All(), "[Error] Input atom number 3 does not exist - no coordination listing\n"
                              "[Error] Input atom number 0 does not exist - no coordination listing\n"
                              "[Error] The cell has no volume - check its lengths and angles\n");
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "before");
}

TEST_F(RockSalt, AFileThatCannotBeCreatedIsReported)
{
    // The parent folders do not exist, so creating the file fails although atoms and cell are in
    // order.
    SetRunFolderForTests(dir.File("no/such/folder"));
    EXPECT_FALSE(ListAtomCoordination(1));
    EXPECT_EQ(recorder.All(), "[Error] File open failed: " + dir.File("no/such/folder") + "/BONDS.QND (No such file or directory)\n");
}

TEST_F(RockSalt, TheCalculatedAtomsStayCartesian)
{
    // A calculation's atoms: two primary atoms in Cartesian coordinates and
    // a lattice image; the listing generates its own and puts these back.
    GrowArray(genat, 3);
    genat.count = 3;
    primary_atom_count = 2;
    // Marks in the first and the last generated atom, one of them an image beyond the primary
    // atoms, show whether the whole array comes back and not just the primary part.
    genat[0].coordinates[0] = 1.5;
    genat[2].coordinates[2] = -2.82;
    GrowArray(iprim, 1);
    iprim[0] = 1;
    lattice_orientation[0][0] = 5.64;
    hexagonal_axes = 0;
    CoordinationParams.central_ligand_limit = 3.0;
    List(-1);
    EXPECT_EQ(primary_atom_count, 2);
    ASSERT_EQ(genat.count, 3);
    EXPECT_EQ(genat[0].coordinates[0], 1.5);
    EXPECT_EQ(genat[2].coordinates[2], -2.82);
    EXPECT_EQ(iprim[0], 1);
    EXPECT_EQ(lattice_orientation[0][0], 5.64);
    // The listing's own generation counted the sites of each input atom.
    EXPECT_EQ(input_atoms[0].image_count, 1);
    EXPECT_EQ(input_atoms[1].image_count, 1);
}

// ---- real structures against the test's own search ---------------------------------------------

struct Structure {
    const char* name;
    const char* symbol;   // the model's group ("" for the molecule)
    int space_group;
    double cell[6];
    std::vector<Atom> atoms;
    double central_ligand, angle_limit, ligand_ligand;
};

void PrintTo(const Structure& s, std::ostream* os) { *os << s.name; }

// NH3: N-H 1.012 A, H-N-H 106.7 degrees; the hydrogens on the mirror planes
// of C3v through the y axis and its 120-degree turns.
std::vector<Vec3> Ammonia()
{
    // Two N-H bonds at angle t from the axis and 120 degrees apart round it give cos(HNH) = 1.5
    // cos^2(t) - 0.5. For 106.7 degrees cos(t) is 0.3765 and sin(t) 0.9264, which puts the
    // hydrogens 0.381 below the nitrogen and 0.938 from the axis.
    const double pi = std::acos(-1.0), r = 1.012, hnh = 106.7 * pi / 180.0;
    // cos(HNH) = cos^2(t) - sin^2(t) / 2 with t the angle of N-H from -z.
    const double cos_t = std::sqrt((std::cos(hnh) + 0.5) / 1.5), sin_t = std::sqrt(1.0 - cos_t * cos_t);
    std::vector<Vec3> atoms = {{0, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        // The first hydrogen lies on the y axis at 90 degrees and the others follow in thirds of a
        // turn. Only the first is given to the program, so it must lie on a mirror plane of the
        // group: off it, C3v would make six hydrogens instead of three.
        const double phi = pi / 2 + k * 2 * pi / 3;
        atoms.push_back({r * sin_t * std::cos(phi), r * sin_t * std::sin(phi), -r * cos_t});
    }
    return atoms;
}

std::vector<Structure> Structures()
{
    const std::vector<Vec3> nh3 = Ammonia();
    // In each row the limit for angle legs is below the one for neighbours, so some neighbours can
    // make bonds but no angles. In rutile the titanium atoms 2.959 apart along c are within 3.0
    // but beyond 2.5. The operators come from the symbol for the program and from the group number
    // for the test, so both must describe the same setting.
    return {
        {"Rutile", "P 42/m n m", 136, {4.594, 4.594, 2.959, 90, 90, 90},
         {{"Ti", 22, {0, 0, 0}}, {"O", 8, {0.3053, 0.3053, 0}}}, 3.0, 2.5, 3.2},
        {"Calcite", "R -3 c :H", 167, {4.988, 4.988, 17.061, 90, 90, 120},
         {{"Ca", 20, {0, 0, 0}}, {"C", 6, {0, 0, 0.25}}, {"O", 8, {0.2578, 0, 0.25}}}, 2.6, 2.5, 3.2},
        // Origin choice 1, kept: the centres of inversion away from the
        // origin, every operator listed.
        {"CentreAwayFromTheOrigin", "P n n n :1", 48, {6, 7, 8, 90, 90, 90},
         {{"Si", 14, {0.1, 0.2, 0.3}}, {"O", 8, {0.35, 0.15, 0.4}}}, 3.2, 2.5, 3.5},
        {"AmmoniaMolecule", "", 0, {1, 1, 1, 90, 90, 90}, {{"N", 7, nh3[0]}, {"H1", 1, nh3[1]}}, 2.0, 1.5, 2.0},
    };
}

class RealStructures : public CoordinationTest, public ::testing::WithParamInterface<Structure> {
protected:
    // The sites of the whole structure as the test sees them; mult is the
    // number of sites of each input atom in the primitive cell.
    std::vector<Site> Sites(const Structure& s, std::map<int, int>& mult)
    {
        // Centring stays 1 for the molecule, so its counts remain 1 nitrogen and 3 hydrogens. The
        // hydrogens all carry input number 2, as the one given hydrogen generates them.
        std::vector<Site> sites;
        int centring = 1;
        if (s.space_group > 0) {
            sites = CellSites(s.space_group, s.atoms, centring);
        } else {
            // The molecule written out: N and its three hydrogens.
            const std::vector<Vec3> nh3 = Ammonia();
            for (std::size_t k = 0; k < nh3.size(); ++k) sites.push_back({nh3[k], k == 0 ? 1 : 2});
        }
        for (const Site& site : sites) ++mult[site.input_atom];
        // The division is exact, because each centring translation carries a site to a different
        // site of the same atom. Calcite has 6 Ca, 6 C and 18 O in the hexagonal cell, which
        // become 2, 2 and 6. These are the weights of the sorted lists.
        for (auto& m : mult) m.second /= centring;
        return sites;
    }
};

TEST_P(RealStructures, EveryNeighbourAndAngleOfTheBruteForceSearch)
{
    const Structure& s = GetParam();
    const bool molecule = s.space_group == 0;
    SetCell(s.cell[0], s.cell[1], s.cell[2], s.cell[3], s.cell[4], s.cell[5]);
    SetMolecule(molecule);
    for (const Atom& a : s.atoms) AddType(a.type, 10.0);
    AddAtoms(s.atoms);
    if (molecule) {
        jsymop = 2;
        selected_point_group = RepresentativeRow(13);   // C3v
        AssignPointGroupFromTable();
        point_group_number = 13;
    } else {
        // The answer is set before the group is chosen because the choice may ask about moving the
        // atoms. The test's own sites are computed from the positions as given, so a shift would
        // spoil the comparison of fractional coordinates.
        recorder.SetDefaultAnswer(wxCANCEL);   // the atoms stay where they are
        ASSERT_TRUE(UseSpaceGroup(s.symbol));
        symops_parsed = 0;
        recorder.Clear();   // the builder's word on the cell
    }
    CoordinationParams.central_ligand_limit = s.central_ligand;
    CoordinationParams.angle_distance_limit = s.angle_limit;
    CoordinationParams.ligand_ligand_limit = s.ligand_ligand;
    const Listing l = List(-1);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    ASSERT_EQ(l.centrals.size(), s.atoms.size()) << l.text;

    std::map<int, int> mult;
    const std::vector<Site> sites = Sites(s, mult);
    // The identity matrix makes fractional and Cartesian coordinates the same for the molecule, so
    // one search serves both cases.
    const Lattice lattice = molecule ? Lattice{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}
                                     : MakeLattice(s.cell[0], s.cell[1], s.cell[2], s.cell[3], s.cell[4], s.cell[5]);
    std::vector<Kind> bonds, angles;
    for (std::size_t c = 0; c < s.atoms.size(); ++c) {
        SCOPED_TRACE(s.atoms[c].label);
        const ListedCentral& listed = l.centrals[c];
        EXPECT_EQ(listed.atom, static_cast<int>(c + 1));
        const std::vector<Neighbour> brute =
            BruteNeighbours(sites, lattice, s.atoms[c].position, s.central_ligand, molecule ? 0 : 4);
        // Equal numbers here, with exactly one partner for each listed neighbour below, mean that
        // the listing has no site missing and none twice. A wrong number ends the test, as the
        // pair comparison would then say little.
        ASSERT_EQ(listed.neighbours.size(), brute.size());
        for (const ListedNeighbour& n : listed.neighbours) {
            int matches = 0;
            for (const Neighbour& b : brute)
                matches += b.input_atom == n.input_atom && std::fabs(b.distance - n.distance) < 5e-6 &&
                           std::fabs(b.position[0] - n.position[0]) < 5e-6 &&
                           std::fabs(b.position[1] - n.position[1]) < 5e-6 &&
                           std::fabs(b.position[2] - n.position[2]) < 5e-6;
            EXPECT_EQ(matches, 1) << n.input_atom << " at " << n.distance;
        }
        // The pairs within the angle limits, with the angle at the centre.
        const int t0 = s.atoms[c].type;
        const int sites_of_central = mult[static_cast<int>(c + 1)];
        // The pairs of one central atom are compared without types, as the reader keeps none for
        // them; both sides use {0, 0}. The types are checked in the sorted list after the loop.
        std::vector<Kind> expected_pairs, listed_pairs;
        auto type_of = [&](const Neighbour& n) { return s.atoms[static_cast<std::size_t>(n.input_atom - 1)].type; };
        auto from_centre = [&](const Neighbour& n) {
            return lattice.Cartesian({n.position[0] - s.atoms[c].position[0], n.position[1] - s.atoms[c].position[1],
                                      n.position[2] - s.atoms[c].position[2]});
        };
        for (std::size_t i = 0; i < brute.size(); ++i) {
            const int ti = type_of(brute[i]);
            // The neighbours are weighted with the sites of the central atom in the primitive
            // cell. Sorting the types makes a bond found from its other end fall into the same
            // kind.
            AddKind(bonds, {std::min(t0, ti), std::max(t0, ti)}, {brute[i].distance}, sites_of_central);
            // Starting at i + 1 takes each pair of outer atoms once. Both legs must be within the
            // angle limit and the outer atoms within their own limit.
            for (std::size_t k = i + 1; k < brute.size(); ++k) {
                if (brute[i].distance > s.angle_limit || brute[k].distance > s.angle_limit) continue;
                const Vec3 di = from_centre(brute[i]), dk = from_centre(brute[k]);
                const double r = Length({dk[0] - di[0], dk[1] - di[1], dk[2] - di[2]});
                if (r > s.ligand_ligand) continue;
                const double dot = di[0] * dk[0] + di[1] * dk[1] + di[2] * dk[2];
                const double angle =
                    std::acos(std::clamp(dot / (Length(di) * Length(dk)), -1.0, 1.0)) * 180.0 / std::acos(-1.0);
                // The angle is divided by 100 so that the one tolerance of AddKind, 1e-4, stands
                // for 0.01 degree as well as for 0.0001 in length.
                AddKind(expected_pairs, {0, 0}, {r, angle / 100.0}, 1);
                const int tk = type_of(brute[k]);
                AddKind(angles, {t0, std::min(ti, tk), std::max(ti, tk)}, {r, angle / 100.0}, sites_of_central);
            }
        }
        for (const ListedPair& p : listed.pairs) AddKind(listed_pairs, {0, 0}, {p.distance, p.angle / 100.0}, 1);
        ExpectSameKinds(listed_pairs, expected_pairs, "pair");
    }

    // The sorted lists: each bond once (found from both ends, halved), each
    // angle with the sites of its central atom in the cell.
    std::vector<Kind> listed_bonds, listed_angles;
    int bond_total = 0;
    for (const ListedBond& b : l.bonds) {
        AddKind(listed_bonds, {b.lower, b.higher}, {b.distance}, b.count);
        bond_total += b.count;
    }
    // Each bond was counted from both ends. In ammonia nitrogen gives 1 x 3 and the hydrogens 3 x
    // 1, in all 6 for the 3 N-H bonds. Angles need no halving, since each has a single vertex.
    for (Kind& b : bonds) b.count /= 2;
    ExpectSameKinds(listed_bonds, bonds, "bond");
    // The printed total is checked against the sum of the printed counts, which have just been
    // compared with the test's own.
    EXPECT_EQ(l.bond_total, bond_total);
    for (const ListedAngle& a : l.angles)
        AddKind(listed_angles, {a.central, a.lower, a.higher}, {a.distance, a.angle / 100.0}, a.count);
    ExpectSameKinds(listed_angles, angles, "angle");
}

INSTANTIATE_TEST_SUITE_P(Structures, RealStructures, ::testing::ValuesIn(Structures()),
                         [](const ::testing::TestParamInfo<Structure>& info) { return std::string(info.param.name); });

// ---- the edges of the search -----------------------------------------------------------------------

using CoordinationEdges = CoordinationTest;

TEST_F(CoordinationEdges, CloseCopiesAndAMoleculeOnlyInItsCell)
{
    // A molecule in a unit cube: nothing of a neighbouring cube is found.
    SetCell(1, 1, 1, 90, 90, 90);
    SetMolecule(true);
    AddType(6, 12.0);
    AddType(8, 16.0);
    AddAtom("C", 6, 0, 0, 0);
    AddAtom("X1", 6, 0.0004, 0, 0);      // sqrt(1.6e-7): not a neighbour
    AddAtom("X2", 6, 0, 0.0005, 0);      // sqrt(2.5e-7): one
    AddAtom("O", 8, 0, 0, 1.5);
    AddAtom("O2", 8, 0.0001, 0, 1.5);    // within 0.0002 of O: counted once
    recorder.Answer(wxCANCEL);           // the generation's question: keep it
    // The limit reaches past the cube edge of 1. If the cube were repeated, copies of the carbon
    // itself would be found at a distance of 1.
    CoordinationParams.central_ligand_limit = 2.0;
    CoordinationParams.do_angles = 0;
    const Listing l = List(1);
    ASSERT_EQ(l.centrals.size(), 1u);
    std::vector<std::pair<int, double>> found;
    for (const ListedNeighbour& n : l.centrals[0].neighbours) found.push_back({n.input_atom, n.distance});
    // What is left is X2, just beyond the bound on coincident atoms, and one of the two oxygens.
    // The surviving oxygen is the earlier in the input, number 4.
    ASSERT_EQ(found.size(), 2u) << l.text;
    EXPECT_EQ(found[0].first, 3);
    EXPECT_NEAR(found[0].second, 0.0005, 5e-6);
    EXPECT_EQ(found[1].first, 4);
    EXPECT_NEAR(found[1].second, 1.5, 5e-6);
}

TEST_F(CoordinationEdges, RadiiScreenTheSphereAndTheLists)
{
    SetCell(1, 1, 1, 90, 90, 90);
    SetMolecule(true);
    // The screen compares the distance with the factor times the sum of the two radii. A radius of
    // 0 adds nothing but still counts as known, so hydrogen is screened with carbon's 0.77 alone,
    // unlike atom Q, which has no type at all.
    AddAtomType(6, 12.0, 0.0, 0).radius = 0.77;
    AddAtomType(8, 16.0, 0.0, 0).radius = 0.66;
    AddAtomType(1, 1.0, 0.0, 0).radius = 0.0;
    AddAtom("C", 6, 0, 0, 0);
    AddAtom("O", 8, 0, 0, 1.2);     // 1.2 <= 1.3 * 1.43
    AddAtom("O2", 8, 0, 2.0, 0);    // 2.0 >  1.3 * 1.43 = 1.859: left out
    AddAtom("H", 1, 1.9, 0, 0);     // radii sum 0.77: 1.3 * 0.77 < 1.9, left out
    AddAtom("Q", 9, -1.95, 0, 0);   // no atom type: not screened
    // All four atoms are within 3.0, so whatever is missing from the first listing was removed by
    // the radii.
    CoordinationParams.central_ligand_limit = 3.0;
    CoordinationParams.use_radii = 1;
    CoordinationParams.radii_factor = 1.3;
    const Listing l = List(1);
    ASSERT_EQ(l.centrals.size(), 1u);
    std::vector<int> atoms;
    for (const ListedNeighbour& n : l.centrals[0].neighbours) atoms.push_back(n.input_atom);
    EXPECT_EQ(atoms, (std::vector<int>{2, 5})) << l.text;
    // The sorted list holds only bonds to the atoms that passed the screen, with the unknown type
    // 9 entered under its own number.
    ASSERT_EQ(l.bonds.size(), 2u);
    EXPECT_EQ(std::make_tuple(l.bonds[0].lower, l.bonds[0].higher), std::make_tuple(6, 8));
    EXPECT_EQ(std::make_tuple(l.bonds[1].lower, l.bonds[1].higher), std::make_tuple(6, 9));
    // The generation names the type it does not know; the listing goes on.
    EXPECT_TRUE(recorder.Saw("type of input atom number 5 not found")) << recorder.All();

    // A factor of 0 switches the screen off.
    recorder.Clear();
    CoordinationParams.radii_factor = 0.0;
    const Listing all = List(1);
    // The radii stay switched on; only the factor has changed. The atoms at 1.2, 2.0, 1.9 and 1.95
    // are now all listed, the distance limit alone deciding.
    EXPECT_EQ(all.centrals[0].neighbours.size(), 4u);
}

TEST_F(CoordinationEdges, GrowthFailureOfTheBondListIsReportedAndTheListingGoesOn)
{
    SetCell(1, 1, 1, 90, 90, 90);
    SetMolecule(true);
    AddType(6, 12.0);
    AddAtom("C", 6, 0, 0, 0);
    AddAtom("C2", 6, 0, 0, 1.5);
    CoordinationParams.do_angles = 0;
    // Arms the failure just before the listing, after the atoms and types are in place, so that it
    // cannot hit their arrays. It is disarmed straight after, so that later growth works again.
    InjectGrowArrayFailure(0);
    const Listing l = List(-1);
    InjectGrowArrayFailure(-1);
    EXPECT_EQ(recorder.All(), "[Error] New allocation for bond list failed\n");
    EXPECT_EQ(l.centrals.size(), 2u);
    EXPECT_TRUE(l.bonds.empty());
    // A total of 0, not the reader's -1, shows that the bond section and its "Total:" line are
    // still written. Both central atoms are listed too.
    EXPECT_EQ(l.bond_total, 0);
}

// ---- right after an import that rewrote the operator texts ------------------------------------------

// A CIF that lists the operators of a group in origin choice 1 (gemmi's
// list) and names no group: the import derives the group, and the answers
// rewrite the texts, convert the origin, or keep them. The listing right
// after the import is the listing after a Calculate: the operators it
// applies are those of the texts the model holds.
struct ImportedList {
    const char* name;
    const char* symbol;   // gemmi's
    double a, c;
    std::vector<Atom> atoms;
    std::vector<int> answers;   // to the rewrite, to the conversion of the origin
    double limit;
    double bond;                // the one bond length within the limit, 0 where not checked
};

void PrintTo(const ImportedList& c, std::ostream* os) { *os << c.name; }

class ImportThenCalculate : public CoordinationTest, public ::testing::WithParamInterface<ImportedList> {
protected:
    void SetUp() override
    {
        CoordinationTest::SetUp();
        // The values are kept before anything below changes them, so this has to come first.
        kept_.Keep(program_folder, import_symmetry_from_symbol, import_as_molecule, import_types_from_label,
                   import_data_set_limit, import_file_name);
        InitImportTablesAndConstants();
        // The element table is read from the program's own folder; after that the program folder
        // is the test's temporary one.
        program_folder = ProgramDir();
        ASSERT_TRUE(LoadElementTable());
        program_folder = dir.path();
        // With the symbol switch off the symmetry must come from the operator list of the CIF,
        // which is the case under test.
        import_symmetry_from_symbol = 0;
        import_as_molecule = 0;
        import_types_from_label = 0;
        import_data_set_limit = 100;
    }
    SavedGlobals kept_;
};

TEST_P(ImportThenCalculate, ListsWhatACalculateLeaves)
{
    const ImportedList& c = GetParam();
    std::ostringstream cif;
    // The cell has b = a and right angles throughout, enough for the tetragonal and cubic groups
    // of the table. The file names no space group, so the operator list is all the import has to
    // go by.
    cif << "data_listed\n_cell_length_a " << c.a << "\n_cell_length_b " << c.a << "\n_cell_length_c " << c.c
        << "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_symmetry_equiv_pos_as_xyz\n"
        << RunGemmi(std::string("for op in gemmi.SpaceGroup('") + c.symbol + "').operations():\n    print(op.triplet())\n")
        << "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    for (const Atom& a : c.atoms)
        cif << a.label << " " << a.position[0] << " " << a.position[1] << " " << a.position[2] << "\n";
    const std::string path = dir.Write("listed.cif", cif.str());
    // The answers are queued in the order of the questions: first the rewrite of the operators,
    // then the conversion of the origin. The two checks after the import make sure that both were
    // really asked.
    for (int answer : c.answers) recorder.Answer(answer);
    ASSERT_TRUE(ImportFileByExtension(".CIF", path)) << recorder.All();
    EXPECT_TRUE(recorder.Saw("Change symmetry operators as just noted?")) << recorder.All();
    EXPECT_TRUE(recorder.Saw("origin off-center - do you want to convert?")) << recorder.All();
    for (int t = 0; t < atom_type_count; ++t) atom_types[t].mass = 10.0;
    CoordinationParams.central_ligand_limit = c.limit;
    // This listing has to be made before the calculation, which could otherwise bring the
    // operators into line and hide a difference. The whole texts are compared, so atoms, positions
    // and both sorted lists must agree.
    const Listing imported = List(-1);
    recorder.Clear();
    std::string listing;
    ASSERT_TRUE(RunCalculation(listing)) << recorder.All();
    const Listing calculated = List(-1);
    EXPECT_EQ(imported.text, calculated.text);
    // Two equal listings could still be wrong in the same way, so silicon is also held to its
    // known bond, 5.431 x sqrt(3) / 4 = 2.3517. Moving the origin does not alter a length, so one
    // value serves all four sets of answers, provided that atoms and operators moved together.
    if (c.bond > 0) {
        ASSERT_EQ(imported.bonds.size(), 1u) << imported.text;
        EXPECT_NEAR(imported.bonds[0].distance, c.bond, 1e-4) << imported.text;
    }
}

// Silicon: each atom has its four neighbours at a sqrt(3) / 4, the next at
// a / sqrt(2), beyond the limit.
INSTANTIATE_TEST_SUITE_P(
    Lists, ImportThenCalculate,
    ::testing::Values(
        ImportedList{"P4n_rewritten_and_converted", "P 4/n :1", 6, 6, {{"C1", 6, {0.1, 0.2, 0.3}}}, {wxOK, wxOK}, 2.0, 0},
        ImportedList{"P4n_kept_and_converted", "P 4/n :1", 6, 6, {{"C1", 6, {0.1, 0.2, 0.3}}}, {wxCANCEL, wxOK}, 2.0, 0},
        ImportedList{"Si_rewritten_and_converted", "F d -3 m :1", 5.431, 5.431, {{"Si1", 14, {0, 0, 0}}}, {wxOK, wxOK},
                     3.0, 5.431 * std::sqrt(3.0) / 4},
        ImportedList{"Si_rewritten_origin_kept", "F d -3 m :1", 5.431, 5.431, {{"Si1", 14, {0, 0, 0}}},
                     {wxOK, wxCANCEL}, 3.0, 5.431 * std::sqrt(3.0) / 4},
        ImportedList{"Si_kept_and_converted", "F d -3 m :1", 5.431, 5.431, {{"Si1", 14, {0, 0, 0}}},
                     {wxCANCEL, wxOK}, 3.0, 5.431 * std::sqrt(3.0) / 4},
        ImportedList{"Si_kept_whole", "F d -3 m :1", 5.431, 5.431, {{"Si1", 14, {0, 0, 0}}}, {wxCANCEL, wxCANCEL},
                     3.0, 5.431 * std::sqrt(3.0) / 4}),
    [](const ::testing::TestParamInfo<ImportedList>& info) { return std::string(info.param.name); });

TEST(CellMetric, DistancesOfAMonoclinicCell)
{
    cell_a = 5.0;
    cell_b = 6.0;
    cell_c = 7.0;
    // The angles are set directly in radians here, unlike the degrees that SetCell takes in the
    // other tests.
    cell_alpha = cell_gamma = std::acos(-1.0) / 2;
    cell_beta = 100.0 * std::acos(-1.0) / 180.0;
    ASSERT_TRUE(ComputeCellMetric());
    // a + c has the length of the law of cosines.
    const double x[3] = {1, 0, 1};
    // The value compared is the squared length: 25 + 49 + 70 cos(100 degrees) = 61.84, for a
    // vector of length 7.86. The same vector stands on both sides of the metric.
    EXPECT_NEAR(CellDistance(x, cell_metric, x), 25.0 + 49.0 + 2 * 35.0 * std::cos(cell_beta), 1e-12);
    // The reciprocal metric is the inverse.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Each element of the product of the two matrices must be that of the unit matrix,
            // which also checks the off-diagonal terms that beta brings in.
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += cell_metric[i][k] * reciprocal_metric[k][j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
        }
}

}  // namespace
