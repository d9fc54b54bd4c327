// The FullProf reader: phases as data sets and the chosen phase's fields
// alone, the atom layouts of the phase kinds, files that end early, the
// phase limit and the user-format warnings; the distance lines before the
// symbol, the origin choice from the occupancies, and symbols outside the
// table.
#include "import_fixture.h"

#include "import/fullprof_reader.h"
#include "run/generated_atoms.h"
#include "symmetry/operators.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One atom as it is to be printed. The occupancy is the site's multiplicity divided by that of the
// general position, not a filling between 0 and 1. The two texts are bare pointers and must
// outlive the atom, as the literals used here do.
struct PcrAtom {
    const char* label;
    const char* type;
    double x, y, z, occupancy;
};

// The constructor takes what every phase needs; the other fields start as a plain phase, whose
// symmetry comes from the symbol, and tests set them afterwards.
struct PcrPhaseText {
    PcrPhaseText(std::string n, std::string s, std::vector<PcrAtom> a, std::array<double, 6> c)
        : name(std::move(n)), symbol(std::move(s)), atoms(std::move(a))
    {
        for (int i = 0; i < 6; ++i)
            cell[i] = c[static_cast<std::size_t>(i)];
    }
    std::string name;
    std::string symbol;
    std::vector<PcrAtom> atoms;
    // a, b, c and then alpha, beta, gamma in degrees, the order in which PhaseText prints them.
    double cell[6] = {0, 0, 0, 0, 0, 0};
    // Goes into the phase's control line and also picks the layout in AtomLines, so the two agree.
    int jbt = 0;
    // 0 leaves the symmetry to the symbol. Any other value makes PhaseText write the operator
    // block: in these tests -1 goes with SYMM texts and 1 with rows of matrix numbers.
    int isy = 0;
    int cen = 0;                         // line 11.31 with isy
    std::vector<std::string> operators;  // the lines 11.32
    bool distances = false;              // More = 1 with Jdi = 3: the limits line before the symbol
};

// An atom line 11.41 in the layout of jbt, and the lines that follow it.
std::string AtomLines(const PcrAtom& a, int jbt)
{
    // snprintf cuts what does not fit, and the line end would be the first thing lost; longer
    // layouts need a larger buffer.
    char line[256];
    // The sign of jbt plays no part in the layout.
    const int kind = std::abs(jbt);
    if (kind == 0 || kind == 4)
        std::snprintf(line, sizeof line, "%-6s %-6s %9.5f %9.5f %9.5f  0.50000 %9.5f   0   0   0    0\n", a.label,
                      a.type, a.x, a.y, a.z, a.occupancy);
    else if (kind == 10)
        std::snprintf(line, sizeof line, "%-6s %-6s   0   0 %9.5f %9.5f %9.5f  0.50000 %9.5f   0\n", a.label,
                      a.type, a.x, a.y, a.z, a.occupancy);
    else
        std::snprintf(line, sizeof line, "%-6s %-6s   0   0 %9.5f %9.5f %9.5f  0.50000 %9.5f  0.0 0.0 0.0\n",
                      a.label, a.type, a.x, a.y, a.z, a.occupancy);
    std::string text = line;
    text += "                  0.00     0.00     0.00     0.00      0.00\n";
    // Kind 4 shares the atom line of kind 0 but not its length: like kinds 1 and 5 it has two more
    // lines per atom. Left out, they would shift all that follows.
    if (kind != 0 && kind != 10)
        text += "   0.0 0.0 0.0\n   0.0 0.0 0.0\n";
    return text;
}

// Writes the lines of one phase in file order. The atom and operator counts are taken from the
// vectors, so they match the lines that follow; values no test varies are fixed text.
std::string PhaseText(const PcrPhaseText& p)
{
    std::ostringstream out;
    out << "!-------------------------------------------------------------------------------\n"
        << "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:   0.0000\n"
        << "!-------------------------------------------------------------------------------\n"
        << p.name << "\n!\n!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n"
        << "   " << p.atoms.size() << "   0   0 0.0 0.0 1.0   " << p.jbt << "   0   " << p.isy
        << "   0   0        245.167   0   7   " << (p.distances ? 1 : 0) << "\n!\n";
    if (p.distances)
        out << "!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains\n"
            << "   0   3   0   0   0   0  1.0000  0.0000  0.0000  0.0000    1      0      0      0\n"
            << "! Max_dst(dist) (angles)  Bond-Valence Calc.\n      3.0000      3.0000        0  \n";
    // The symbol is padded to 19 characters and followed by a remark on the same line, which the
    // reader must not take as part of the symbol.
    char symbol[64];
    std::snprintf(symbol, sizeof symbol, "%-19s      <--Space group symbol\n", p.symbol.c_str());
    out << symbol;
    if (p.isy != 0) {
        out << "!Nsym   Cen    Laue MagMat\n   " << p.operators.size() << "   " << p.cen << "   1   0\n";
        for (const std::string& op : p.operators)
            out << op << "\n";
    }
    out << "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
    for (const PcrAtom& a : p.atoms)
        out << AtomLines(a, p.jbt);
    out << "!-------> Profile Parameters for Pattern #   1  ----> Phase #   1\n"
        << "  9.097600       0.00000   0.00000   0.00000   0.00000   0.00000       0\n"
        << "       0.00000     0.000     0.000     0.000     0.000     0.000\n"
        << "     0.083400    -0.116800     0.123000     0.000000     0.079700     0.000000     0.000000       0\n"
        << "         0.00         0.00         0.00         0.00         0.00         0.00         0.00\n"
        << "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
    // The stream prints six significant digits, enough for the cells used here; 4.5937012 would
    // arrive as 4.5937.
    for (double v : p.cell)
        out << "  " << v;
    out << "\n    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n"
        << "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000\n"
        << "     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n";
    return out.str();
}

// The default nph of -1 prints the number of phases given; a value from 0 up is printed as it is,
// whatever the vector holds.
std::string PcrFile(const std::vector<PcrPhaseText>& phases, int nph = -1)
{
    std::ostringstream out;
    out << "COMM  test pattern\n"
        << "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n"
        << "   1   5   " << (nph >= 0 ? nph : static_cast<int>(phases.size()))
        << "   2   1   0   0   1   0   0   1   0   0   0   0   0   0   1   1\n"
        << "!Ipr Ppl Ioc Mat Pcr Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana\n"
        << "   0   0   1   0   1   0   4   0   0   3  10   1   1  -2   0   0   0\n"
        << " 1.494000 1.494000  0.00000   60.000  5.0000  0.0000  0.0000  160.00    0.5000  0.0000\n"
        << " 50  0.02  0.10  0.10  0.10  0.10     10.3000   0.050018   164.8500   0.000  30.000\n"
        << "        10.0000       174.3000          0.00\n"
        << "       165.0000       171.1000          0.00\n"
        << "        0.00       10.00\n"
        << "       0    !Number of refined parameters\n"
        << "  0.62250    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0\n";
    // The place in the vector, counted from 1, is the data set number a test asks for.
    for (const PcrPhaseText& p : phases)
        out << PhaseText(p);
    out << "!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n      10.300     164.850       1\n";
    return out.str();
}

// The general position of P m -3 m has multiplicity 48. Sr and Ti sit on sites of 1 and O on a
// site of 3, hence 1/48 and 3/48.
PcrPhaseText Perovskite()
{
    return {"cubic perovskite",
            "P m -3 m",
            {{"Sr", "SR", 0, 0, 0, 1.0 / 48}, {"Ti", "TI", 0.5, 0.5, 0.5, 1.0 / 48}, {"O", "O", 0, 0.5, 0.5, 3.0 / 48}},
            {3.905, 3.905, 3.905, 90, 90, 90}};
}

// The types carry charges. Occupancies refer to a general multiplicity of 16: 2/16 for Ti and 4/16
// for O.
PcrPhaseText Rutile()
{
    return {"rutile", "P 42/m n m", {{"Ti", "TI+4", 0, 0, 0, 0.125}, {"O", "O-2", 0.3049, 0.3049, 0, 0.25}},
            {4.594, 4.594, 2.959, 90, 90, 90}};
}

// Anatase, its atoms at the positions of origin choice 1 or 2 of I41/amd.
PcrPhaseText Anatase(int origin)
{
    PcrPhaseText p{"anatase", "I 41/a m d", {}, {3.785, 3.785, 9.514, 90, 90, 90}};
    // The two sets differ by a shift of 0, 3/4, 1/8, so the z of O goes from 0.2081 to 0.3331. The
    // occupancies are the same in both: 4/32 and 8/32.
    if (origin == 1)
        p.atoms = {{"Ti", "TI", 0, 0, 0, 0.125}, {"O", "O", 0, 0, 0.2081, 0.25}};
    else
        p.atoms = {{"Ti", "TI", 0, 0.75, 0.125, 0.125}, {"O", "O", 0, 0.75, 0.3331, 0.25}};
    return p;
}

class FullprofTest : public ImportTest {
protected:
    // 14 is the format number of this reader. Data sets count from 1; the default 0 is for files
    // of one phase, where no data set is asked for.
    bool ImportPcr(const std::string& text, int data_set = 0) { return ImportText(14, "import.pcr", text, data_set); }
    // The atoms generated in the conventional cell, by input atom.
    std::vector<int> AtomsInCell()
    {
        std::vector<int> counts(static_cast<std::size_t>(input_atom_count), 0);
        // The operators must be parsed before atoms are generated from them. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(ParseSymmetryOperators());
        double lattice[3][3];
        EXPECT_TRUE(GenerateAtoms(0, lattice));
        const int points = lattice_centring == 6 ? 2 : 1;
        for (int g = 0; g < primary_atom_count; ++g)
            counts[static_cast<std::size_t>(genat[g].source - 1)] += points;
        return counts;
    }
};

using Texts = std::vector<std::string>;

} // namespace

TEST_F(FullprofTest, TheChosenPhaseAloneGivesAtomsOperatorsSymbolAndCell)
{
    PcrPhaseText triclinic{"triclinic", "P -1", {{"C1", "C", 0.1, 0.2, 0.3, 1.0}}, {5, 6, 7, 80, 85, 95}};
    triclinic.isy = -1;
    triclinic.cen = 2;
    triclinic.operators = {"SYMM  x,y,z", "SYMM  -x, -y, -z"};
    // Rutile stands in the middle, so the reader has to pass over one phase before it and keep out
    // another after it.
    const std::string text = PcrFile({triclinic, Rutile(), Perovskite()});

    ASSERT_TRUE(ImportPcr(text, 2)) << recorder.All();
    EXPECT_EQ(script.asked, (Texts{"options", "file", "data set"}));
    // All phases are named, not just the one chosen, since the user picks from these names.
    EXPECT_EQ(GetDataSetName(1), "triclinic");
    EXPECT_EQ(GetDataSetName(2), "rutile");
    EXPECT_EQ(GetDataSetName(3), "cubic perovskite");
    EXPECT_EQ(Labels(), (Texts{"Ti", "O"}));
    // The type was written TI+4; the last two digits alone are compared with titanium's 22.
    EXPECT_EQ(input_atoms[0].type % 100, 22);
    EXPECT_EQ(jsymop, 1);   // the group from the symbol, no operator texts
    EXPECT_EQ(space_group_number, 136);
    EXPECT_NEAR(cell_c, 2.959, 1e-12);
    EXPECT_EQ(model_title, "test pattern");
    EXPECT_EQ(recorder.All(), "");

    // The first phase: its operators, centric by Cen 2.
    ASSERT_TRUE(ImportPcr(text, 1)) << recorder.All();
    EXPECT_EQ(jsymop, 4);
    // The blanks after the commas of "-x, -y, -z" are gone, while the lower case is kept.
    EXPECT_EQ(Operators(), (Texts{"x,y,z", "-x,-y,-z"}));
    EXPECT_EQ(space_group_number, 2);
    EXPECT_NEAR(Degrees(cell_gamma), 95, 1e-9);

    // The last one.
    ASSERT_TRUE(ImportPcr(text, 3)) << recorder.All();
    // Three atoms of the last phase and none left from the imports before.
    EXPECT_EQ(Labels(), (Texts{"Sr", "Ti", "O"}));
    EXPECT_EQ(space_group_number, 221);
}

TEST_F(FullprofTest, AtomLayoutsOfThePhaseKinds)
{
    struct Case {
        int jbt;
        const char* warning;
    } cases[] = {
        {0, nullptr},
        {10, nullptr},
        {1, nullptr},
        {4, "User supplied non-magnetic format used - atom parameters may be incorrect"},
        {5, "User supplied magnetic format used - atom parameters may be incorrect"},
    };
    for (const Case& c : cases) {
        // Rutile's O has x = 0.3049 and z = 0, with a Biso of 0.5 printed after z. Kinds 1, 5 and
        // 10 have two whole numbers before x. Read in the wrong layout, x would come out as 0 or z
        // as 0.5.
        PcrPhaseText p = Rutile();
        p.jbt = c.jbt;
        recorder.Clear();
        script.asked.clear();
        ASSERT_TRUE(ImportPcr(PcrFile({p}))) << c.jbt << recorder.All();
        EXPECT_EQ(script.asked, (Texts{"options", "file"}));
        ASSERT_EQ(Labels(), (Texts{"Ti", "O"})) << c.jbt;
        EXPECT_NEAR(input_atoms[1].x, 0.3049, 1e-12) << c.jbt;
        EXPECT_NEAR(input_atoms[1].z, 0.0, 1e-12) << c.jbt;
        // The whole record is compared, so a kind without a warning must be silent.
        EXPECT_EQ(recorder.All(), c.warning ? "[Warning] " + std::string(c.warning) + "\n" : "") << c.jbt;
    }
}

TEST_F(FullprofTest, AProfileMatchingPhaseHasNoAtoms)
{
    PcrPhaseText p = Rutile();
    p.jbt = 2;
    // With no atoms the count in the control line becomes 0 too. The import still succeeds and
    // leaves it to a message to tell the user.
    p.atoms.clear();
    ASSERT_TRUE(ImportPcr(PcrFile({p})));
    EXPECT_TRUE(recorder.Saw("No atoms found in import file")) << recorder.All();
}

TEST_F(FullprofTest, AFileEndingInsideTheAtomsSaysWhere)
{
    const std::string whole = PcrFile({Rutile()});
    // The search text copies the padding of AtomLines: label filled to six columns, a blank, then
    // the type. If that layout changes, find fails and substr returns the file uncut.
    const std::string text = whole.substr(0, whole.find("O      O-2"));
    const ModelPicture before;
    EXPECT_FALSE(ImportPcr(text));
    // The cut text ends with a line end, so the count of line ends is its number of lines, and one
    // more is the line the reader missed.
    const long after_last = std::count(text.begin(), text.end(), '\n') + 1;
    EXPECT_EQ(recorder.All(), "[Error] Error reading file - line: 11.41 - line " + std::to_string(after_last) +
                                  " of " + dir.File("import.pcr") + ": the file ends before PCR line 11.41\n");
    EXPECT_TRUE(ModelPicture() == before);
}

TEST_F(FullprofTest, NinePhasesOfferTheFirstEight)
{
    std::vector<PcrPhaseText> phases;
    for (int j = 1; j <= 9; ++j) {
        phases.push_back(Rutile());
        phases.back().name = "phase " + std::to_string(j);
        // c becomes the phase's own number, which lets the check below tell which phase was read.
        phases.back().cell[2] = j;
    }
    ASSERT_TRUE(ImportPcr(PcrFile(phases), 8)) << recorder.All();
    // The phases offered are read whole: a warning.
    EXPECT_EQ(recorder.All(), "[Warning]  Number of phases larger than 8 - excess ignored\n");
    EXPECT_EQ(import_data_set_count, 8);
    EXPECT_NEAR(cell_c, 8, 1e-12);
}

TEST_F(FullprofTest, DistanceLimitsBeforeTheSymbolArePassedOver)
{
    PcrPhaseText p = Perovskite();
    p.distances = true;
    ASSERT_TRUE(ImportPcr(PcrFile({p}))) << recorder.All();
    // Had the limits line been taken for the symbol, the group could not be 221.
    EXPECT_EQ(space_group_number, 221);
    EXPECT_EQ(input_atom_count, 3);
}

TEST_F(FullprofTest, TheOccupanciesChooseTheOrigin)
{
    recorder.SetDefaultAnswer(wxCANCEL);   // atoms stay where the file puts them
    for (int origin : {1, 2}) {
        recorder.Clear();
        // Anatase is the second phase, and its symbol names no origin, so the choice has to come
        // from the occupancies of the chosen phase.
        ASSERT_TRUE(ImportPcr(PcrFile({Rutile(), Anatase(origin)}), 2)) << origin << recorder.All();
        EXPECT_EQ(space_group_number, 141) << origin;
        EXPECT_EQ(std::string(space_group_hm).substr(std::string(space_group_hm).size() - 2),
                  origin == 1 ? ":1" : ":2");
        EXPECT_FALSE(recorder.Saw("origin choice 2 is taken")) << origin << recorder.All();
        // 4 Ti and 8 O in the conventional cell.
        EXPECT_EQ(AtomsInCell(), (std::vector<int>{4, 8})) << origin;
    }
}

TEST_F(FullprofTest, AnExplicitOriginIsFollowedAndUndecidedOccupanciesTakeOriginTwo)
{
    recorder.SetDefaultAnswer(wxCANCEL);
    // The atoms fit origin 2 while the symbol says ":1"; the symbol must win over what the
    // occupancies suggest.
    PcrPhaseText explicit_origin = Anatase(2);
    explicit_origin.symbol = "I 41/a m d:1";
    ASSERT_TRUE(ImportPcr(PcrFile({explicit_origin}))) << recorder.All();
    EXPECT_EQ(std::string(space_group_hm), "I 41/a m d:1");

    // Occupancies of 1: no multiplicity agrees in either setting.
    PcrPhaseText undecided = Anatase(1);
    // Equal occupancies fit neither setting: these positions have multiplicities 4 and 8 at origin
    // 1, and 8 and 16 at origin 2. Besides, 0.01 times 32 is 0.32, no multiplicity at all.
    for (PcrAtom& a : undecided.atoms)
        a.occupancy = 0.01;
    recorder.Clear();
    ASSERT_TRUE(ImportPcr(PcrFile({undecided}))) << recorder.All();
    EXPECT_TRUE(recorder.Saw("The occupancies do not tell which origin of space group \"I 41/a m d\" is meant - "
                             "origin choice 2 is taken"))
        << recorder.All();
    EXPECT_EQ(std::string(space_group_hm), "I 41/a m d:2");
}

// Calls the decision directly, without a file or a model. The result is 1 or 2 for an origin and 0
// where the sites leave it open.
TEST(PcrOrigin, SiteMultiplicitiesDecide)
{
    // Anatase: Ti 4a and O 8e of either setting, each at its own origin.
    const std::vector<PcrSite> origin1 = {{{0, 0, 0}, 0.125}, {{0, 0, 0.2081}, 0.25}};
    const std::vector<PcrSite> origin2 = {{{0, 0.75, 0.125}, 0.125}, {{0, 0.75, 0.3331}, 0.25}};
    // The ratio of the two occupancies would fit both settings; their size decides, as 0.125 times
    // 32 is 4 and 0.25 times 32 is 8.
    EXPECT_EQ(OriginChoiceOfSites("I 41/a m d", origin1), 1);
    EXPECT_EQ(OriginChoiceOfSites("I 41/a m d", origin2), 2);
    // A general position decides nothing.
    EXPECT_EQ(OriginChoiceOfSites("I 41/a m d", {{{0.11, 0.23, 0.37}, 1.0}}), 0);
}

TEST_F(FullprofTest, SymbolsOutsideTheTable)
{
    // "C 1" is a Hall symbol: a C-centred cell without further symmetry.
    PcrPhaseText kaolinite{"kaolinite", "C 1", {{"Al1", "AL", 0.367, 0.49, 0.443, 1.0}}, {5.15, 8.94, 7.39, 91.9, 105.0, 89.8}};
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportPcr(PcrFile({kaolinite}))) << recorder.All();
    EXPECT_EQ(std::string(space_group_hall), "C 1");
    EXPECT_EQ(lattice_centring, 4);
    EXPECT_TRUE(recorder.Saw("The Hall symbol is not one of the settings of the Int. Tables list")) << recorder.All();

    // A symbol that names no group refuses the import where it gives the
    // group, at its line; where the phase's operators give it, it is left
    // out.
    PcrPhaseText unknown = kaolinite;
    unknown.symbol = "Q 9 z";
    const std::string text = PcrFile({unknown});
    // Line ends before the symbol plus one give its line, so the expected place follows any change
    // of PhaseText.
    const long symbol_line = std::count(text.begin(), text.begin() + static_cast<long>(text.find("Q 9 z")), '\n') + 1;
    const ModelPicture before;
    recorder.Clear();
    EXPECT_FALSE(ImportPcr(text));
    EXPECT_EQ(recorder.Shown(),
              std::vector<std::string>{"[Error] Space-group symbol \"Q 9 z\" of phase \"kaolinite\" is not known - line " +
                                       std::to_string(symbol_line) + " of " + dir.File("import.pcr") +
                                       ": the symbol (PCR line 11.3) names no group"});
    EXPECT_TRUE(ModelPicture() == before);

    // The same unknown symbol, now with operators to give the group: the file is taken.
    unknown.isy = -1;
    unknown.cen = 1;
    unknown.operators = {"SYMM x,y,z"};
    recorder.Clear();
    ASSERT_TRUE(ImportPcr(PcrFile({unknown}))) << recorder.All();
    // Rules out errors but not warnings, so a message about the symbol left out would not fail the
    // test.
    EXPECT_EQ(recorder.All().find("[Error]"), std::string::npos) << recorder.All();
    EXPECT_EQ(input_atom_count, 1);
}

// An operator the model cannot take, as text or as a matrix, refuses the
// file at its line, naming it: the symmetry would not be the file's.
TEST_F(FullprofTest, OperatorsTheModelCannotTakeAreRefused)
{
    const struct {
        int isy;
        const char* line;
        const char* problem;
    } cases[] = {
        {-1, "SYMM  x,y,q", "symmetry operator \"x,y,q\" is not understood"},
        {1, "  1 0 0 0.1234  0 1 0 0.0  0 0 1 0.0", "symmetry operator \".1234+X,+Y,+Z;\" is not understood"},
        {1, "  1 0 0 0.0  0 2 0 0.0  0 0 1 0.0", "rotation entry 2 of row 2 is 2, not -1, 0 or 1"},
    };
    // Gives the model something to lose; the picture taken next is what each refusal must leave
    // behind.
    ASSERT_TRUE(ImportPcr(PcrFile({Rutile()}))) << recorder.All();
    const ModelPicture before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        PcrPhaseText p{"monoclinic", "P 21/c", {{"C1", "C", 0.1, 0.2, 0.3, 1.0}}, {7.1, 8.2, 9.3, 90, 104.5, 90}};
        p.isy = c.isy;
        p.operators = {c.line};
        const std::string text = PcrFile({p});
        const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(text.find(c.line)), '\n');
        recorder.Clear();
        EXPECT_FALSE(ImportPcr(text));
        // An ASSERT, since the next check reads the first entry.
        ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
        EXPECT_NE(recorder.Shown()[0].find("line " + std::to_string(line) + " of " + dir.File("import.pcr") + ": " +
                                           c.problem),
                  std::string::npos)
            << recorder.All();
        EXPECT_TRUE(ModelPicture() == before);
    }
}

TEST_F(FullprofTest, OperatorMatricesOfIsyOne)
{
    PcrPhaseText p{"monoclinic", "P 21/c", {{"C1", "C", 0.1, 0.2, 0.3, 1.0}}, {7.1, 8.2, 9.3, 90, 104.5, 90}};
    p.isy = 1;
    p.cen = 2;
    // Three groups of four numbers, one per row: three rotation entries and then the translation.
    // The second line thus means -x, y+1/2, -z+1/2.
    p.operators = {"  1 0 0 0.0  0 1 0 0.0  0 0 1 0.0", " -1 0 0 0.0  0 1 0 0.5  0 0 -1 0.5"};
    ASSERT_TRUE(ImportPcr(PcrFile({p}))) << recorder.All();
    // Translations are written as fractions in front of the letter, 0.5 as 1/2. The inversion from
    // Cen 2 is not listed, yet it is needed to reach P 21/c, number 14.
    EXPECT_EQ(Operators(), (Texts{"+X,+Y,+Z", "-X,1/2+Y,1/2-Z"}));
    EXPECT_EQ(space_group_number, 14);
}
