// One crystal in every form its operators come in -- the program's own half
// list from the symbol, a file's whole list with -x,-y,-z (in any order), a
// whole list with its centre away from the origin, origin choice 1 kept or
// converted -- gives the wavenumbers of its P 1 expansion, which the program
// calculates from the atoms it generates, to the listing's last digit. No
// form of the list is doubled or halved on the way, and none is called
// invalid.
#include "calculation_stages_fixture.h"
#include "location_fixture.h"

#include "symmetry/spacegroup_kit.h"

#include <array>
#include <functional>
#include <ostream>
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
    bool listed;                     // its list as a file lists it (every centring written out), or
    std::vector<const char*> texts;  // the operators, derived as an import derives them
    std::vector<int> answers;        // to the questions on the way, the last one to the rest
    double shift[3];                 // added to the crystal's sites
    int operators;                   // the operators of the model afterwards
};

struct Crystal {
    const char* name;
    double cell[6];
    double rotation[3];   // before the calculation: a monoclinic unique axis b onto z
    std::vector<Site> sites;
    std::function<void()> specs;
    // The first form's P 1 expansion is the reference; without expand, the
    // first form's own wavenumbers are (a centred cell expands to another
    // crystal).
    bool expand;
    std::vector<Form> forms;
};

void PrintTo(const Crystal& c, std::ostream* os) { *os << c.name; }

const std::vector<const char*> kP21cWhole = {"X,Y,Z", "-X,1/2+Y,1/2-Z", "-X,-Y,-Z", "X,1/2-Y,1/2+Z"};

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
     true,
     {{"symbol", "P 1 21/c 1", false, {}, {wxCANCEL}, {0, 0, 0}, 4},
      {"whole list", nullptr, false, kP21cWhole, {wxCANCEL}, {0, 0, 0}, 4},
      {"whole list inversion first", nullptr, false, {"-X,-Y,-Z", "X,1/2-Y,1/2+Z", "X,Y,Z", "-X,1/2+Y,1/2-Z"},
       {wxCANCEL}, {0, 0, 0}, 4},
      {"whole list centre at 0 0 1/4", nullptr, false, {"X,Y,Z", "-X,1/2+Y,-Z", "-X,-Y,1/2-Z", "X,1/2-Y,1/2+Z"},
       {wxCANCEL}, {0, 0, 0.25}, 4}}},
    {"Pminus1_centre_at_0_0_quarter",
     {5, 6, 7, 90, 90, 90},
     {0, 0, 0},
     {{"C1", 6, 0.1, 0.2, 0.05}},
     [] { LocationTest::AddBondSpec(6, 6, 2.0, 2.8, 4.5); },
     true,
     {{"symbol", "P -1", false, {}, {wxCANCEL}, {0, 0, 0}, 2},
      {"whole list centre at 0 0 1/4", nullptr, false, {"X,Y,Z", "-X,-Y,1/2-Z"}, {wxCANCEL}, {0, 0, 0.25}, 2}}},
    {"Pnnn_origin_choices",
     {5, 6, 7, 90, 90, 90},
     {0, 0, 0},
     {{"C1", 6, 0.11, 0.13, 0.07}, {"O1", 8, 0.19, 0.26, 0.1}},
     [] {
         LocationTest::AddBondSpec(6, 6, 1.2, 1.95, 4.5);
         LocationTest::AddBondSpec(6, 8, 0.5, 1.2, 6.0);
         LocationTest::AddAngleSpec(6, 6, 8, 1.95, 1.2);
     },
     true,
     {{"origin choice 1 converted", "P n n n :1", false, {}, {wxOK}, {0, 0, 0}, 8},
      {"symbol origin 1 declined", "P n n n :1", false, {}, {wxCANCEL}, {0, 0, 0}, 8}}},
    {"P4n_origin_choices",
     {6, 6, 7, 90, 90, 90},
     {0, 0, 0},
     {{"C1", 6, 0.11, 0.13, 0.07}, {"O1", 8, 0.19, 0.26, 0.1}},
     [] {
         LocationTest::AddBondSpec(6, 6, 1.2, 2.1, 4.5);
         LocationTest::AddBondSpec(6, 8, 0.5, 1.2, 6.0);
         LocationTest::AddAngleSpec(6, 6, 8, 2.1, 1.2);
     },
     true,
     {{"origin choice 1 converted", "P 4/n :1", false, {}, {wxOK}, {0, 0, 0}, 8},
      {"symbol origin 1 declined", "P 4/n :1", false, {}, {wxCANCEL}, {0, 0, 0}, 8}}},
    {"Fd3m_silicon",
     {5.431, 5.431, 5.431, 90, 90, 90},
     {0, 0, 0},
     {{"Si1", 14, 0, 0, 0}},
     [] { LocationTest::AddBondSpec(14, 14, 2.0, 2.5, 1.7); },
     false,
     {{"origin choice 1 converted to 2", "F d -3 m :1", false, {}, {wxOK}, {0, 0, 0}, 48},
      {"symbol origin 1 declined", "F d -3 m :1", false, {}, {wxCANCEL}, {0, 0, 0}, 48},
      // The 192 operators of a file, put as the table gives them (lattice
      // F), the origin kept.
      {"listed origin 1 kept", "F d -3 m :1", true, {}, {wxOK, wxCANCEL}, {0, 0, 0}, 48}}},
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
        const std::vector<const char*> texts = f.listed ? WrittenOut(f.symbol) : f.texts;
        ClearModel();
        SetUpCell(c);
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
        for (const char* text : texts) std::snprintf(symop_text[symop_text_count++].text, kSymopTextWidth, "%s", text);
        // A CIF's list comes without a word on the centre.
        acentric_group = f.listed ? 1 : 0;
        lattice_centring = 1;
        std::strcpy(lattice_letter, "P");
        ParseSymmetryOperators();
        DeriveSpaceGroupFromOperators();
        ASSERT_TRUE(ParseSymmetryOperators()) << recorder.All();
        if (f.listed) {
            EXPECT_TRUE(recorder.Saw("Change symmetry operators as just noted?")) << recorder.All();
            EXPECT_TRUE(recorder.Saw("origin off-center")) << recorder.All();
        }
    }
    // The operators of a symbol as a file lists them: the group's list
    // times its centring translations (built without atoms: no question).
    std::vector<const char*> WrittenOut(const char* symbol)
    {
        EXPECT_TRUE(UseSpaceGroup(symbol)) << recorder.All();
        std::vector<std::array<int, 3>> centring = {{0, 0, 0}};
        if (lattice_letter[0] == 'F') centring = {{0, 0, 0}, {0, 6, 6}, {6, 0, 6}, {6, 6, 0}};
        if (lattice_letter[0] == 'I') centring = {{0, 0, 0}, {6, 6, 6}};
        listed_.clear();
        for (const auto& t : centring)
            for (int n = 0; n < symop_text_count; ++n) {
                SeitzMx op;
                EXPECT_EQ(ParseSymXYZ(symop_text[n].text, &op, 12), 0) << symop_text[n].text;
                for (int k = 0; k < 3; ++k) op.t[k] = (op.t[k] + t[static_cast<size_t>(k)]) % 12;
                listed_.push_back(FormatSymmetryOperator(op));
            }
        std::vector<const char*> out;
        for (const std::string& text : listed_) out.push_back(text.c_str());
        return out;
    }
    std::vector<double> Run()
    {
        std::string listing;
        EXPECT_TRUE(RunCalculation(listing)) << recorder.All();
        return Wavenumbers();
    }
    // The crystal in P 1 with the atoms the last run generated.
    void SetUpExpansion(const Crystal& c)
    {
        ASSERT_GT(primary_atom_count, 0);
        std::vector<GeneratedAtom> atoms;
        for (int g = 0; g < primary_atom_count; ++g) atoms.push_back(genat[g]);
        ClearModel();
        SetP1();
        SetUpCell(c);
        for (const GeneratedAtom& a : atoms)
            AddAtom(a.label, a.type_number, a.fractional[0], a.fractional[1], a.fractional[2]);
        ASSERT_TRUE(ParseSymmetryOperators());
    }
    static void ExpectSame(const std::vector<double>& expected, const std::vector<double>& got)
    {
        ASSERT_EQ(got.size(), expected.size()) << ::testing::PrintToString(got);
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], 0.05) << "mode " << k + 1;
    }

    std::vector<std::string> listed_;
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
        const std::vector<double> nu = Run();
        EXPECT_EQ(symop_count, f.operators);
        EXPECT_FALSE(recorder.Saw("apparently invalid")) << recorder.All();
        EXPECT_FALSE(recorder.Saw("do not fit")) << recorder.All();
        if (n == 0) {
            reference = nu;
            if (c.expand) {
                SCOPED_TRACE("P 1 expansion");
                SetUpExpansion(c);
                reference = Run();
                ExpectSame(reference, nu);
            }
            ASSERT_FALSE(reference.empty());
        } else {
            ExpectSame(reference, nu);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Crystals, OneCrystalManyLists, ::testing::ValuesIn(kCrystals),
                         [](const ::testing::TestParamInfo<Crystal>& info) { return std::string(info.param.name); });
