// One crystal in every form its operators come in -- the program's own half
// list from the symbol, a file's whole list with -x,-y,-z (in any order), a
// whole list with its centre away from the origin, origin choice 1 kept or
// converted, a centred group's whole list with its centring written out
// (gemmi's list of the group, as a file gives it) kept with no group name --
// gives the wavenumbers of its P 1 expansion on its primitive cell, which
// the program calculates from the atoms it generates, to the listing's last
// digit (a mode of a degenerate species once for each of its partners). No
// form of the list is doubled or halved on the way, and none is called
// invalid. Silicon's one mode is also the closed form of the diamond
// lattice with bond stretching alone.
#include "calculation_stages_fixture.h"
#include "location_fixture.h"

#include "run/generated_atoms.h"
#include "support/gemmi_oracle.h"
#include "symmetry/spacegroup_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Site {
    const char* label;
    int type;
    double x, y, z;
};

struct Form {
    const char* name;
    const char* symbol;              // built from the symbol, or
    bool listed;                     // gemmi's list of it, as a file lists it (every centring written out), or
    std::vector<const char*> texts;  // the operators, derived as an import derives them
    std::vector<int> answers;        // to the questions on the way, the last one to the rest
    double shift[3];                 // added to the crystal's sites
    int operators;                   // the operators of the model afterwards
    const char* lattice;             // its lattice letter afterwards
};

struct Crystal {
    const char* name;
    double cell[6];
    double rotation[3];   // before the calculation: a monoclinic unique axis b onto z
    std::vector<Site> sites;
    std::function<void()> specs;
    // The first form's P 1 expansion on the primitive cell is the reference.
    std::vector<Form> forms;
    // The wavenumbers in closed form, where the crystal has one.
    std::vector<double> closed_form;
};

void PrintTo(const Crystal& c, std::ostream* os) { *os << c.name; }

const std::vector<const char*> kP21cWhole = {"X,Y,Z", "-X,1/2+Y,1/2-Z", "-X,-Y,-Z", "X,1/2-Y,1/2+Z"};

// The optical mode of the diamond lattice with a bond-stretching constant k
// (mdyn/A) between nearest neighbours of mass m (amu), three partners: each
// atom is held by its four bonds, whose directions give sum e e^T = 4/3,
// against the other sublattice moving the other way, so m w^2 = 8 k / 3.
std::vector<double> DiamondOpticalMode(double k, double m)
{
    const double c = 2.99792458e10;        // cm/s
    const double amu = 1.66053906660e-27;  // kg
    const double nu = std::sqrt(8.0 * k * 100.0 / (3.0 * m * amu)) / (2.0 * M_PI * c);
    return {nu, nu, nu};
}

const Crystal kCrystals[] = {
    {"P21c",
     {5, 6, 7, 90, 100, 90},
     {-90, 0, 0},
     {{"C1", 6, 0.06, 0.09, 0.07}, {"O1", 8, 0.2, 0.15, 0.16}},
     [] {
         LocationTest::AddBondSpec(6, 6, 1.2, 1.7, 4.5);
         LocationTest::AddBondSpec(6, 8, 0.5, 1.2, 6.0);
         LocationTest::AddAngleSpec(6, 6, 8, 1.7, 1.2);
     },
     {{"symbol", "P 1 21/c 1", false, {}, {wxCANCEL}, {0, 0, 0}, 4, "P"},
      {"whole list", nullptr, false, kP21cWhole, {wxCANCEL}, {0, 0, 0}, 4, "P"},
      {"whole list inversion first", nullptr, false, {"-X,-Y,-Z", "X,1/2-Y,1/2+Z", "X,Y,Z", "-X,1/2+Y,1/2-Z"},
       {wxCANCEL}, {0, 0, 0}, 4, "P"},
      {"whole list centre at 0 0 1/4", nullptr, false, {"X,Y,Z", "-X,1/2+Y,-Z", "-X,-Y,1/2-Z", "X,1/2-Y,1/2+Z"},
       {wxCANCEL}, {0, 0, 0.25}, 4, "P"}},
     {}},
    {"Pminus1_centre_at_0_0_quarter",
     {5, 6, 7, 90, 90, 90},
     {0, 0, 0},
     {{"C1", 6, 0.1, 0.2, 0.05}},
     [] { LocationTest::AddBondSpec(6, 6, 2.0, 2.8, 4.5); },
     {{"symbol", "P -1", false, {}, {wxCANCEL}, {0, 0, 0}, 2, "P"},
      {"whole list centre at 0 0 1/4", nullptr, false, {"X,Y,Z", "-X,-Y,1/2-Z"}, {wxCANCEL}, {0, 0, 0.25}, 2, "P"}},
     {}},
    {"Pnnn_origin_choices",
     {5, 6, 7, 90, 90, 90},
     {0, 0, 0},
     {{"C1", 6, 0.11, 0.13, 0.07}, {"O1", 8, 0.19, 0.26, 0.1}},
     [] {
         LocationTest::AddBondSpec(6, 6, 1.2, 1.95, 4.5);
         LocationTest::AddBondSpec(6, 8, 0.5, 1.2, 6.0);
         LocationTest::AddAngleSpec(6, 6, 8, 1.95, 1.2);
     },
     {{"origin choice 1 converted", "P n n n :1", false, {}, {wxOK}, {0, 0, 0}, 8, "P"},
      {"symbol origin 1 declined", "P n n n :1", false, {}, {wxCANCEL}, {0, 0, 0}, 8, "P"}},
     {}},
    {"P4n_origin_choices",
     {6, 6, 7, 90, 90, 90},
     {0, 0, 0},
     {{"C1", 6, 0.11, 0.13, 0.07}, {"O1", 8, 0.19, 0.26, 0.1}},
     [] {
         LocationTest::AddBondSpec(6, 6, 1.2, 2.1, 4.5);
         LocationTest::AddBondSpec(6, 8, 0.5, 1.2, 6.0);
         LocationTest::AddAngleSpec(6, 6, 8, 2.1, 1.2);
     },
     {{"origin choice 1 converted", "P 4/n :1", false, {}, {wxOK}, {0, 0, 0}, 8, "P"},
      {"symbol origin 1 declined", "P 4/n :1", false, {}, {wxCANCEL}, {0, 0, 0}, 8, "P"}},
     {}},
    {"Fd3m_silicon",
     {5.431, 5.431, 5.431, 90, 90, 90},
     {0, 0, 0},
     {{"Si1", 14, 0, 0, 0}},
     [] { LocationTest::AddBondSpec(14, 14, 2.0, 2.5, 1.7); },
     {{"origin choice 1 converted to 2", "F d -3 m :1", false, {}, {wxOK}, {0, 0, 0}, 48, "F"},
      {"symbol origin 1 declined", "F d -3 m :1", false, {}, {wxCANCEL}, {0, 0, 0}, 48, "F"},
      // The 192 operators of a file with no group name, rewritten as the
      // table gives them (lattice F), the origin kept.
      {"listed origin 1 rewritten", "F d -3 m :1", true, {}, {wxOK, wxCANCEL}, {0, 0, 0}, 48, "F"},
      // ... and kept whole, the centring among them.
      {"listed origin 1 kept whole", "F d -3 m :1", true, {}, {wxCANCEL}, {0, 0, 0}, 192, "F"}},
     DiamondOpticalMode(1.7, 28.086)},
    {"C2c",
     {9, 8, 6, 90, 105, 90},
     {-90, 0, 0},
     {{"C1", 6, 0.06, 0.09, 0.07}, {"O1", 8, 0.2, 0.15, 0.16}},
     [] {
         LocationTest::AddBondSpec(6, 6, 1.5, 2.2, 4.5);
         LocationTest::AddBondSpec(6, 8, 1.0, 1.5, 6.0);
         LocationTest::AddAngleSpec(6, 6, 8, 2.2, 1.5);
     },
     {{"symbol", "C 1 2/c 1", false, {}, {wxCANCEL}, {0, 0, 0}, 4, "C"},
      {"listed rewritten", "C 1 2/c 1", true, {}, {wxOK}, {0, 0, 0}, 4, "C"},
      {"listed kept whole", "C 1 2/c 1", true, {}, {wxCANCEL}, {0, 0, 0}, 8, "C"}},
     {}},
    {"I41a_origin_choices",
     {6, 6, 11, 90, 90, 90},
     {0, 0, 0},
     {{"C1", 6, 0.09, 0.3, 0.15}, {"O1", 8, 0.21, 0.37, 0.19}},
     [] {
         LocationTest::AddBondSpec(6, 6, 1.2, 1.6, 4.5);
         LocationTest::AddBondSpec(6, 8, 0.5, 1.2, 6.0);
         LocationTest::AddAngleSpec(6, 6, 8, 1.6, 1.2);
     },
     {{"origin choice 1 converted", "I 41/a :1", false, {}, {wxOK}, {0, 0, 0}, 8, "I"},
      {"symbol origin 1 declined", "I 41/a :1", false, {}, {wxCANCEL}, {0, 0, 0}, 8, "I"},
      {"listed origin 1 kept whole", "I 41/a :1", true, {}, {wxCANCEL}, {0, 0, 0}, 16, "I"}},
     {}},
};

class OneCrystalManyLists : public WholeCalculationTest, public ::testing::WithParamInterface<Crystal> {
protected:
    void TearDown() override
    {
        ClearModel();
        WholeCalculationTest::TearDown();
    }
    static void ClearModel()
    {
        FreeCalculationResults();
        input_atoms.Free();
        ResetSymmetryState();
    }
    static void SetUpCell(const Crystal& c)
    {
        SetCell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        SetMolecule(false);
        DetermineCrystalSystem();
        for (int k = 0; k < 3; ++k) pre_rotation_angles[k] = c.rotation[k];
    }
    void SetUpForm(const Crystal& c, const Form& f)
    {
        ClearModel();
        SetUpCell(c);
        const std::vector<std::string> texts =
            f.listed ? ListedByGemmi(f.symbol) : std::vector<std::string>(f.texts.begin(), f.texts.end());
        if (f.listed) {
            ASSERT_FALSE(texts.empty()) << "python3-gemmi is needed";
        }
        for (const Site& s : c.sites) AddAtom(s.label, s.type, s.x + f.shift[0], s.y + f.shift[1], s.z + f.shift[2]);
        for (size_t k = 0; k + 1 < f.answers.size(); ++k) recorder.Answer(f.answers[k]);
        recorder.SetDefaultAnswer(f.answers.back());
        if (f.symbol && !f.listed) {
            ASSERT_TRUE(UseSpaceGroup(f.symbol)) << recorder.All();
            return;
        }
        // As an import keeps a file's list: the operators parsed, the group
        // derived from them.
        jsymop = 4;
        symop_text_count = 0;
        for (const std::string& text : texts)
            std::snprintf(symop_text[symop_text_count++].text, kSymopTextWidth, "%s", text.c_str());
        // A CIF's list comes without a word on the centre, nor a group name.
        acentric_group = f.listed ? 1 : 0;
        lattice_centring = 1;
        std::strcpy(lattice_letter, "P");
        ParseSymmetryOperators();
        DeriveSpaceGroupFromOperators();
        ASSERT_TRUE(ParseSymmetryOperators()) << recorder.All();
        if (f.listed) {
            EXPECT_TRUE(recorder.Saw("Change symmetry operators as just noted?")) << recorder.All();
            EXPECT_EQ(recorder.Saw("origin off-center"), std::string(f.symbol).find(":1") != std::string::npos)
                << recorder.All();
            // Declined, the rewrite leaves every text of the file.
            if (f.answers.front() == wxCANCEL) {
                std::vector<std::string> kept;
                for (int n = 0; n < symop_text_count; ++n) kept.push_back(symop_text[n].text);
                EXPECT_EQ(kept, texts);
            }
        }
    }
    // The operators of a symbol as a file lists them, every centring
    // translation written out, in gemmi's order; none without python3-gemmi.
    static std::vector<std::string> ListedByGemmi(const char* symbol)
    {
        std::istringstream lines(RunGemmi(std::string("for op in gemmi.SpaceGroup('") + symbol +
                                          "').operations():\n    print(op.triplet())\n"));
        std::vector<std::string> texts;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) texts.push_back(line);
        return texts;
    }
    std::vector<double> Run()
    {
        std::string listing;
        EXPECT_TRUE(RunCalculation(listing)) << recorder.All();
        return EveryWavenumber();
    }
    // The wavenumbers above 1 cm-1, highest first, a mode of a degenerate
    // species once for each of its partners: as a model without symmetry
    // lists them.
    static std::vector<double> EveryWavenumber()
    {
        std::vector<double> out;
        for (int k = 0; k < mode_counts[0]; ++k) {
            const double nu = mode_frequencies[0][static_cast<size_t>(k)];
            if (nu <= 1.0) continue;
            const int s = mode_species[static_cast<size_t>(k)];
            const int partners = s >= 1 && s <= kMaxSpecies ? std::max(SecondDegeneracy(species_table[s]), 1) : 1;
            out.insert(out.end(), static_cast<size_t>(partners), nu);
        }
        std::sort(out.rbegin(), out.rend());
        return out;
    }
    // The crystal in P 1 on the primitive cell of the last run, with the
    // atoms it generated there.
    void SetUpExpansion(const Crystal& c)
    {
        ASSERT_GT(primary_atom_count, 0);
        std::vector<std::array<double, 3>> atoms;
        std::vector<GeneratedAtom> names;
        for (int g = 0; g < primary_atom_count; ++g) {
            std::array<double, 3> z;
            PrimitiveCoordinates(g, z.data());
            atoms.push_back(z);
            names.push_back(genat[g]);
        }
        // The primitive vectors from the cell's, the columns of the
        // primitive translations.
        double l[3][3];
        CellLatticeMatrix(c.cell[0], c.cell[1], c.cell[2], c.cell[3] * deg_to_rad, c.cell[4] * deg_to_rad,
                          c.cell[5] * deg_to_rad, l);
        double v[3][3] = {};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j) v[i][j] += primitive_translations[k][i] * l[k][j];
        const auto dot = [&](int i, int j) { return v[i][0] * v[j][0] + v[i][1] * v[j][1] + v[i][2] * v[j][2]; };
        const auto angle = [&](int i, int j) {
            return std::acos(dot(i, j) / std::sqrt(dot(i, i) * dot(j, j))) / deg_to_rad;
        };
        ClearModel();
        SetP1();
        Crystal primitive = c;
        const double cell[6] = {std::sqrt(dot(0, 0)), std::sqrt(dot(1, 1)), std::sqrt(dot(2, 2)),
                                angle(1, 2),          angle(0, 2),          angle(0, 1)};
        std::copy(cell, cell + 6, primitive.cell);
        SetUpCell(primitive);
        for (size_t g = 0; g < atoms.size(); ++g)
            AddAtom(names[g].label, names[g].type_number, atoms[g][0], atoms[g][1], atoms[g][2]);
        ASSERT_TRUE(ParseSymmetryOperators());
    }
    static void ExpectSame(const std::vector<double>& expected, const std::vector<double>& got)
    {
        ASSERT_EQ(got.size(), expected.size()) << ::testing::PrintToString(got);
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], 0.05) << "mode " << k + 1;
    }
};

} // namespace

TEST_P(OneCrystalManyLists, GivesTheWavenumbersOfItsP1Expansion)
{
    const Crystal& c = GetParam();
    AddType(6, 12.011);
    AddType(8, 15.999);
    AddType(14, 28.086);
    c.specs();
    std::vector<double> reference;
    for (size_t n = 0; n < c.forms.size(); ++n) {
        const Form& f = c.forms[n];
        SCOPED_TRACE(f.name);
        recorder.Clear();
        SetUpForm(c, f);
        if (HasFatalFailure()) return;
        EXPECT_EQ(symop_text_count * (InvertedCopiesAdded() ? 2 : 1), f.operators);
        EXPECT_STREQ(lattice_letter, f.lattice);
        const std::vector<double> nu = Run();
        EXPECT_EQ(symop_count, f.operators);
        EXPECT_FALSE(recorder.Saw("apparently invalid")) << recorder.All();
        EXPECT_FALSE(recorder.Saw("do not fit")) << recorder.All();
        EXPECT_FALSE(recorder.Saw("do not pair")) << recorder.All();
        if (n == 0) {
            ASSERT_FALSE(nu.empty());
            SCOPED_TRACE("P 1 expansion");
            SetUpExpansion(c);
            reference = Run();
            ExpectSame(reference, nu);
            if (!c.closed_form.empty()) {
                SCOPED_TRACE("closed form");
                ExpectSame(c.closed_form, nu);
            }
        } else {
            ExpectSame(reference, nu);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Crystals, OneCrystalManyLists, ::testing::ValuesIn(kCrystals),
                         [](const ::testing::TestParamInfo<Crystal>& info) { return std::string(info.param.name); });

// A whole list of P -3 that gives the inversion first: its proper operators
// are put first for the symmetry coordinates, but a message names an
// operator by the line of the user's list. Turned off its axes, the
// threefold axis of line 5 (the first after the identity of line 4) no
// longer maps the species' functions onto each other.
TEST_F(OneCrystalManyLists, AnOperatorIsNamedByTheLineOfItsText)
{
    AddType(6, 12.011);
    LocationTest::AddBondSpec(6, 6, 1.2, 1.9, 4.5);
    SetCell(5, 5, 6, 90, 90, 120);
    SetMolecule(false);
    DetermineCrystalSystem();
    AddAtom("C1", 6, 0.11, 0.07, 0.09);
    jsymop = 4;
    symop_text_count = 0;
    for (const char* text : {"-X,-Y,-Z", "Y,-X+Y,-Z", "X-Y,X,-Z", "X,Y,Z", "-Y,X-Y,Z", "-X+Y,-X,Z"})
        std::snprintf(symop_text[symop_text_count++].text, kSymopTextWidth, "%s", text);
    acentric_group = 0;
    lattice_centring = 1;
    std::strcpy(lattice_letter, "P");
    recorder.SetDefaultAnswer(wxCANCEL);
    ASSERT_TRUE(ParseSymmetryOperators()) << recorder.All();
    ASSERT_TRUE(DeriveSpaceGroupFromOperators()) << recorder.All();
    pre_rotation_angles[0] = 17;
    recorder.Clear();
    std::string listing;
    EXPECT_FALSE(RunCalculation(listing));
    EXPECT_TRUE(recorder.Saw("(symmetry operator 5 does not map the functions of species")) << recorder.All();
}
