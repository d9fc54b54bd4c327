// Operator lists that give every operator of a centrosymmetric group, its
// centre of inversion away from the origin: every reader that takes listed
// operators gives the cell the file's atoms, no inverted copies through the
// origin, whether the group is found in the list or not. The atoms are
// counted as a run makes them, after the species of the group are set up.
// A kept whole list, its centre at the origin or not, keeps its count and
// its centre through save and reopen.
#include "fixed_layout_files.h"
#include "import_fixture.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "run/generated_atoms.h"
#include "support/gemmi_oracle.h"
#include "support/saved_settings.h"
#include "support/test_paths.h"
#include "symmetry/operators.h"
#include "symmetry/species.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Position = std::array<double, 3>;

// The atoms of the cell as a run makes them: the species of the group set
// up (which take the centrosymmetry from its point group), the operators
// parsed, the atoms generated; positions in [0, 1), sorted.
std::vector<Position> AtomsOfARun()
{
    SetupSpeciesList();
    EXPECT_TRUE(ParseSymmetryOperators());
    double lattice[3][3];
    EXPECT_TRUE(GenerateAtoms(0, lattice));
    std::vector<Position> atoms;
    for (int g = 0; g < primary_atom_count; ++g) {
        Position p;
        for (int k = 0; k < 3; ++k) {
            p[k] = genat[g].fractional[k] - std::floor(genat[g].fractional[k]);
            if (p[k] > 1 - 1e-9)
                p[k] = 0;
        }
        atoms.push_back(p);
    }
    std::sort(atoms.begin(), atoms.end());
    return atoms;
}

// The smallest such list: x,y,z and -x,-y,1/2-z (P-1 with its centre at
// 0,0,1/4), on a cell of 5, 6, 7 with right angles, and one atom C1 at
// 0.1, 0.2, 0.3. Its cell holds C1 and its image at -0.1, -0.2, 0.2.
const std::vector<Position> kSmallestCell = {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.2}};

std::string XtlviewText()
{
    return "shifted\nremark\nSPACE GROUP = P -1\n5 6 7 90 90 90 0\n1\n-1 0 0 0\n0 -1 0 0\n0 0 -1 0.5\n0 0 0\n"
           "C1\n0.1 0.2 0.3\nEND\n";
}

std::string FullprofText()
{
    return "COMM  shifted\n"
           "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n"
           "   1   5   1   2   1   0   0   1   0   0   1   0   0   0   0   0   0   1   1\n"
           "!Ipr Ppl Ioc Mat Pcr Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana\n"
           "   0   0   1   0   1   0   4   0   0   3  10   1   1  -2   0   0   0\n"
           " 1.494000 1.494000  0.00000   60.000  5.0000  0.0000  0.0000  160.00    0.5000  0.0000\n"
           " 50  0.02  0.10  0.10  0.10  0.10     10.3000   0.050018   164.8500   0.000  30.000\n"
           "        10.0000       174.3000          0.00\n"
           "       165.0000       171.1000          0.00\n"
           "        0.00       10.00\n"
           "       0    !Number of refined parameters\n"
           "  0.62250    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0\n"
           "!-------------------------------------------------------------------------------\n"
           "shifted\n!\n!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n"
           "   1   0   0 0.0 0.0 1.0   0   0  -1   0   0        245.167   0   7   0\n!\n"
           "P -1                       <--Space group symbol\n"
           "!Nsym   Cen    Laue MagMat\n   2   1   1   0\nSYMM x,y,z\nSYMM -x,-y,1/2-z\n"
           "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
           "C1     C        0.10000   0.20000   0.30000  0.50000   1.00000   0   0   0    0\n"
           "                  0.00     0.00     0.00     0.00      0.00\n"
           "!-------> Profile Parameters for Pattern #   1  ----> Phase #   1\n"
           "  9.097600       0.00000   0.00000   0.00000   0.00000   0.00000       0\n"
           "       0.00000     0.000     0.000     0.000     0.000     0.000\n"
           "     0.083400    -0.116800     0.123000     0.000000     0.079700     0.000000     0.000000       0\n"
           "         0.00         0.00         0.00         0.00         0.00         0.00         0.00\n"
           "!     a          b         c        alpha      beta       gamma      #Cell Info\n"
           "  5  6  7  90  90  90\n"
           "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n"
           "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000\n"
           "     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n"
           "!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n      10.300     164.850       1\n";
}

std::string RietanText()
{
    return "   shifted\nENDCON1\n15\nC1       1.0  0.1  0.2  0.3  0.5\nafter the atoms\n0\n"
           "  5.0  6.0  7.0  0.0  0.0  0.0\npassed over\npassed over\n"
           "     0.0000-1 0     0.0000-2 0     0.5000-3 0\nsecond line of the pair\nENDSYM\n";
}

std::string Wien2kText()
{
    return "shifted\n"
           "P   LATTICE,NONEQUIV.ATOMS:  1\n"
           "MODE OF CALC=RELA unit=bohr\n"
           "  5.000000  6.000000  7.000000 90.000000 90.000000 90.000000\n"
           "ATOM  -1: X=0.10000000 Y=0.20000000 Z=0.30000000\n"
           "          MULT= 2          ISPLIT= 8\n"
           "     -1: X=0.90000000 Y=0.80000000 Z=0.20000000\n"
           "C1         NPT=  781  R0=0.00010000 RMT=    2.5000   Z:   6.00000\n"
           "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
           "                     0.0000000 1.0000000 0.0000000\n"
           "                     0.0000000 0.0000000 1.0000000\n"
           "   2      NUMBER OF SYMMETRY OPERATIONS\n"
           " 1 0 0 0.00000000\n 0 1 0 0.00000000\n 0 0 1 0.00000000\n       1\n"
           "-1 0 0 0.00000000\n 0-1 0 0.00000000\n 0 0-1 0.50000000\n       2\n";
}

PlexoStructure PlexoOfSmallest(double version)
{
    PlexoStructure p;
    p.title = "shifted";
    p.version = version;
    p.operator_lines = {"X,Y,Z;-X,-Y,1/2-Z;"};
    p.atoms = {{"C1", 6, 0.1, 0.2, 0.3}};
    return p;
}

std::string FdatOfSmallest()
{
    FdatEntry e;
    e.operators = {"x,y,z", "-x,-y,-z+1/2"};
    e.atoms = {{"C1", 10000, 20000, 30000}};
    return FdatText(e);
}

struct ListCase {
    const char* name;
    int format;
    const char* file;
    std::string text;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

std::string ListCaseName(const ::testing::TestParamInfo<ListCase>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

const double kCell[6] = {5, 6, 7, 90, 90, 90};

const ListCase kListCases[] = {
    {"CIF", 3, "shifted.cif",
     "data_shifted\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
     "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,1/2-z\n"
     "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0.1 0.2 0.3\n"},
    {"SHELX", 2, "shifted.ins",
     "TITL shifted\nCELL 0.71073 5 6 7 90 90 90\nLATT -1\nSYMM -X,-Y,1/2-Z\nSFAC C\nC1 1 0.1 0.2 0.3 11 0.05\nEND\n"},
    {"FreeForm", 0, "shifted.inp", "CELL 5 6 7 90 90 90\nSYMM X,Y,Z\nSYMM -X,-Y,1/2-Z\nC1 0.1 0.2 0.3\n"},
    {"FreeForm with a centric LATT", 0, "shifted.inp",
     "CELL 5 6 7 90 90 90\nLATT P 0\nSYMM X,Y,Z\nSYMM -X,-Y,1/2-Z\nC1 0.1 0.2 0.3\n"},
    {"FullProf", 14, "shifted.pcr", FullprofText()},
    {"RIETAN", 11, "shifted.xyz", RietanText()},
    {"WIEN2k", 21, "shifted.struct", Wien2kText()},
    {"ICSD", 6, "shifted.ret",
     " COL  Collection Code 1\n NAME Test\n CELL a=5.000 b=6.000 c=7.000 A=90.0 B=90.0 G=90.0\n"
     " SYM  X, Y, Z\n SYM  -X, -Y, 1/2-Z\n PARM\n      C 1 0 2i 0.1 0.2 0.3\n"},
    {"CCDC FDAT", 1, "shifted.fdt", FdatOfSmallest()},
    {"ORTEP", 9, "shifted.ort", OrtepText("shifted", kCell, {"x,y,z", "-x,-y,-z+1/2"}, {{"C1", 0.1, 0.2, 0.3}})},
    {"XTLVIEW", 10, "shifted.xtl", XtlviewText()},
    {"PLEXO", 16, "shifted.str", PlexoV3Text(PlexoOfSmallest(4.3))},
    {"PLEXO with the centric flag", 16, "shifted.str",
     [] {
         PlexoStructure p = PlexoOfSmallest(4.3);
         p.acentric = 0;
         return PlexoV3Text(p);
     }()},
    {"PLEXO keywords", 16, "shifted.str", PlexoKeywordText(PlexoOfSmallest(2.0))},
};

class WholeOperatorListTest : public ImportTest, public ::testing::WithParamInterface<ListCase> {};

} // namespace

TEST_P(WholeOperatorListTest, GivesTheCellTheFilesAtomsOnly)
{
    const ListCase& c = GetParam();
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportWithReader(c.format, c.text, c.file)) << recorder.All();
    ASSERT_EQ(input_atom_count, 1) << recorder.All();
    // The list as the file gives it, nothing added, is derived: the group on
    // these axes is no setting of the table (nor of gemmi's).
    EXPECT_EQ(recorder.Shown(), std::vector<std::string>{"[Message] Unable to assign space-group symbols"});
    const std::vector<Position> atoms = AtomsOfARun();
    ASSERT_EQ(atoms.size(), kSmallestCell.size()) << recorder.All();
    for (std::size_t n = 0; n < atoms.size(); ++n)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(atoms[n][static_cast<std::size_t>(k)], kSmallestCell[n][static_cast<std::size_t>(k)], 1e-6)
                << "atom " << n;
}

INSTANTIATE_TEST_SUITE_P(Readers, WholeOperatorListTest, ::testing::ValuesIn(kListCases), ListCaseName);

namespace {

struct GemmiCell {
    std::vector<std::string> operators;
    int atoms = 0;
};

// gemmi's operators of symbol with the origin moved to shift (conjugated by
// the translation), and the atoms they make of the sites in the cell
// (coordinates modulo 1, within 1e-4, counted once).
GemmiCell ShiftedGroupWithGemmi(const char* symbol, const char* shift, const std::vector<Position>& sites)
{
    std::ostringstream script;
    script.precision(10);
    script << "sg = gemmi.SpaceGroup('" << symbol << "')\n"
           << "to = gemmi.Op('" << shift << "')\n"
           << "ops = [(to * op * to.inverse()).wrap() for op in sg.operations()]\n"
           << "for op in ops:\n    print('op', op.triplet())\n"
           << "sites = [";
    for (const Position& p : sites)
        script << "[" << p[0] << ", " << p[1] << ", " << p[2] << "], ";
    script << "]\n"
           << "def near(p, q):\n"
           << "    return all(min(abs(a - b) % 1, 1 - abs(a - b) % 1) < 1e-4 for a, b in zip(p, q))\n"
           << "count = 0\n"
           << "for s in sites:\n"
           << "    seen = []\n"
           << "    for op in ops:\n"
           << "        p = op.apply_to_xyz(s)\n"
           << "        if not any(near(p, q) for q in seen):\n"
           << "            seen.append(p)\n"
           << "    count += len(seen)\n"
           << "print('atoms', count)\n";
    GemmiCell cell;
    std::istringstream lines(RunGemmi(script.str()));
    std::string key, value;
    while (lines >> key >> value)
        if (key == "op")
            cell.operators.push_back(value);
        else if (key == "atoms")
            cell.atoms = std::stoi(value);
    return cell;
}

} // namespace

// Beryl as some files give it: the 24 operators of P 6/m c c with the
// centre of inversion at 0, 0, 1/4, a group the table has not on these
// axes. Its cell holds the atoms gemmi makes of the sites with those
// operators (58, Z = 2).
TEST_F(ImportTest, ABerylListWithItsCentreAwayFromTheOriginFillsTheCellAsGemmi)
{
    const std::vector<Position> sites = {{0.5, 0, 0.5},
                                         {0.6666667, 0.3333333, 0.5},
                                         {0.3875, 0.1158, 0.25},
                                         {0.31, 0.2366, 0.25},
                                         {0.4988, 0.1455, 0.3953}};
    const GemmiCell gemmi = ShiftedGroupWithGemmi("P 6/m c c", "x,y,z+1/4", sites);
    ASSERT_EQ(gemmi.operators.size(), 24u) << "python3-gemmi is needed";
    std::ostringstream cif;
    cif.precision(10);
    cif << "data_beryl\n_cell_length_a 9.21\n_cell_length_b 9.21\n_cell_length_c 9.19\n_cell_angle_alpha 90\n"
           "_cell_angle_beta 90\n_cell_angle_gamma 120\nloop_\n_symmetry_equiv_pos_as_xyz\n";
    for (const std::string& op : gemmi.operators)
        cif << op << "\n";
    cif << "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    const char* const labels[] = {"Be1", "Al1", "Si1", "O1", "O2"};
    for (std::size_t n = 0; n < sites.size(); ++n)
        cif << labels[n] << " " << sites[n][0] << " " << sites[n][1] << " " << sites[n][2] << "\n";
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportWithReader(3, cif.str(), "beryl.cif")) << recorder.All();
    EXPECT_TRUE(recorder.Saw("Unable to assign space-group symbols")) << recorder.All();
    EXPECT_EQ(static_cast<int>(AtomsOfARun().size()), gemmi.atoms);
}

namespace {

struct KeptCase {
    const char* name;
    int format;
    const char* file;
    const char* text;
    int operators;     // texts, and operators in use
    int off_origin;    // where the centre is
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

const KeptCase kKeptCases[] = {
    {"P21c_with_its_centre_at_the_origin", 2, "p21c.ins",
     "TITL p21c\nCELL 0.71073 5 6 7 90 100 90\nLATT 1\nSYMM -X,1/2+Y,1/2-Z\nSYMM -X,-Y,-Z\nSYMM X,1/2-Y,1/2+Z\n"
     "SFAC C O\nC1 1 0.06 0.09 0.07 11 0.05\nO1 2 0.2 0.15 0.16 11 0.05\nEND\n",
     4, 0},
    {"Pminus1_with_its_centre_at_0_0_quarter", 2, "shifted.ins",
     "TITL shifted\nCELL 0.71073 5 6 7 90 90 90\nLATT -1\nSYMM -X,-Y,1/2-Z\nSFAC C\nC1 1 0.1 0.2 0.3 11 0.05\nEND\n", 2,
     1},
};

class KeptWholeListTest : public ImportTest, public ::testing::WithParamInterface<KeptCase> {
protected:
    void SetUp() override
    {
        KeepSymmetry(saved_);
        saved_.Keep(model_title, cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, data_file_version);
        ImportTest::SetUp();
    }
    void TearDown() override
    {
        ClearModelForLoad();
        ImportTest::TearDown();
    }
    SavedGlobals saved_;
};

} // namespace

// A file's whole list, its centre at the origin or away from it, keeps its
// operators (no inverted copies added, none taken away) and the flag its
// meaning (the centre away from the origin) through the save of the model
// and its reopening.
TEST_P(KeptWholeListTest, KeepsItsCountAndCentreThroughSaveAndReopen)
{
    const KeptCase& c = GetParam();
    recorder.SetDefaultAnswer(wxCANCEL);
    ASSERT_TRUE(ImportWithReader(c.format, c.text, c.file)) << recorder.All();
    const auto expect_kept = [&c](const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(symop_text_count, c.operators);
        EXPECT_EQ(acentric_group, 0);
        EXPECT_EQ(inversion_off_origin, c.off_origin);
        SetupSpeciesList();
        EXPECT_TRUE(ParseSymmetryOperators());
        EXPECT_EQ(symop_count, c.operators);
    };
    expect_kept("imported");
    const std::string path = dir.File("saved.qnr");
    ASSERT_TRUE(WriteDataFile(path)) << recorder.All();
    ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
    expect_kept("saved and reopened");
    EXPECT_FALSE(recorder.Saw("apparently invalid")) << recorder.All();
    // The build before this one wrote the flag 1 for every whole list: such
    // a file keeps its operators and makes the same atoms (the list is
    // whole by its texts; the run reads no flag).
    const std::vector<Position> atoms = AtomsOfARun();
    std::string text = ReadWholeFile(path);
    const std::size_t line = text.find("\nSYM1 ");
    ASSERT_NE(line, std::string::npos);
    const std::size_t end = text.find('\n', line + 1);
    const std::size_t last = text.rfind(' ', end);
    text.replace(last + 1, end - last - 1, "1");
    dir.Write("saved.qnr", text);
    ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
    EXPECT_EQ(inversion_off_origin, 1);
    SetupSpeciesList();
    EXPECT_TRUE(ParseSymmetryOperators());
    EXPECT_EQ(symop_count, c.operators);
    EXPECT_EQ(AtomsOfARun(), atoms);
    EXPECT_FALSE(recorder.Saw("apparently invalid")) << recorder.All();
}

INSTANTIATE_TEST_SUITE_P(Files, KeptWholeListTest, ::testing::ValuesIn(kKeptCases),
                         [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

namespace {

// A centred group in origin choice 1 given by all its operators (the
// centring translations among them), kept as listed: the centring goes to
// the lattice, and the conventional cell holds the atoms gemmi makes of the
// sites (8 for silicon, 12 for anatase).
struct CentredCase {
    const char* name;
    const char* symbol;   // gemmi's symbol of the setting
    double cell[6];
    std::vector<Position> sites;
    const char* letter;
    int centring;
};

void PrintTo(const CentredCase& c, std::ostream* os) { *os << c.name; }

const CentredCase kCentredCases[] = {
    {"Si_Fd3m_origin_1", "F d -3 m :1", {5.431, 5.431, 5.431, 90, 90, 90}, {{0, 0, 0}}, "F", 5},
    {"anatase_I41amd_origin_1", "I 41/a m d :1", {3.785, 3.785, 9.514, 90, 90, 90}, {{0, 0, 0}, {0, 0, 0.2083}},
     "I", 6},
    {"gamma_Pu_Fddd_origin_1", "F d d d :1", {3.159, 5.768, 10.162, 90, 90, 90}, {{0, 0, 0}}, "F", 5},
};

class CentredOriginOneTest : public ImportTest, public ::testing::WithParamInterface<CentredCase> {};

} // namespace

TEST_P(CentredOriginOneTest, KeptAsListedKeepsTheLatticeAndFillsTheCellAsGemmi)
{
    const CentredCase& c = GetParam();
    const GemmiCell gemmi = ShiftedGroupWithGemmi(c.symbol, "x,y,z", c.sites);
    ASSERT_GT(gemmi.atoms, 0) << "python3-gemmi is needed";
    std::ostringstream cif;
    cif.precision(10);
    cif << "data_centred\n_cell_length_a " << c.cell[0] << "\n_cell_length_b " << c.cell[1] << "\n_cell_length_c "
        << c.cell[2] << "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
        << "loop_\n_symmetry_equiv_pos_as_xyz\n";
    for (const std::string& op : gemmi.operators)
        cif << op << "\n";
    cif << "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    for (std::size_t n = 0; n < c.sites.size(); ++n)
        cif << "X" << n + 1 << " " << c.sites[n][0] << " " << c.sites[n][1] << " " << c.sites[n][2] << "\n";
    // The operators as the group's table entry gives them, the origin kept.
    recorder.Answer(wxOK).Answer(wxCANCEL);
    ASSERT_TRUE(ImportWithReader(3, cif.str(), "centred.cif")) << recorder.All();
    EXPECT_TRUE(recorder.Saw("Change symmetry operators as just noted?")) << recorder.All();
    EXPECT_TRUE(recorder.Saw("origin off-center")) << recorder.All();
    EXPECT_EQ(lattice_centring, c.centring);
    EXPECT_STREQ(lattice_letter, c.letter);
    // The run works in the primitive cell: its atoms and their images by the
    // centring translations fill the conventional cell.
    const std::vector<Position> points =
        c.centring == 5 ? std::vector<Position>{{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}}
                        : std::vector<Position>{{0, 0, 0}, {0.5, 0.5, 0.5}};
    std::vector<Position> cell;
    for (const Position& atom : AtomsOfARun())
        for (const Position& t : points) {
            Position p;
            for (std::size_t k = 0; k < 3; ++k) {
                p[k] = atom[k] + t[k] - std::floor(atom[k] + t[k]);
                if (p[k] > 1 - 1e-6)
                    p[k] = 0;
            }
            const bool seen = std::any_of(cell.begin(), cell.end(), [&](const Position& q) {
                return std::fabs(p[0] - q[0]) < 1e-6 && std::fabs(p[1] - q[1]) < 1e-6 && std::fabs(p[2] - q[2]) < 1e-6;
            });
            if (!seen)
                cell.push_back(p);
        }
    EXPECT_EQ(static_cast<int>(cell.size()), gemmi.atoms) << recorder.All();
}

INSTANTIATE_TEST_SUITE_P(Groups, CentredOriginOneTest, ::testing::ValuesIn(kCentredCases),
                         [](const ::testing::TestParamInfo<CentredCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// A CIF's whole list, with or without a group name: an operator given twice
// is the same operator; a list whose improper operators are not its proper
// ones after its inversion, exactly or off by a centring vector of the
// lattice, is no group and is refused, naming the operator by its line.
struct PairingCase {
    const char* name;
    const char* symbol;   // the file's group name, "" for none
    std::vector<const char*> texts;
    const char* refusal;  // what the message says of the operator, "" when imported
    int operators;        // in use, when imported
};

void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.name; }

const PairingCase kPairingCases[] = {
    {"P21c_with_its_identity_twice", "", {"x,y,z", "-x,1/2+y,1/2-z", "x,y,z", "-x,-y,-z", "x,1/2-y,1/2+z"}, "", 4},
    {"inversion_first_and_a_partner_off_by_half_c",
     "",
     {"-x,-y,-z", "x,y,z", "-x,1/2+y,1/2-z", "x,1/2-y,z"},
     "symmetry operator 3 (-x,1/2+y,1/2-z) has no partner",
     0},
    {"C2c_one_operator_a_coset_off_by_the_centring",
     "C 1 2/c 1",
     {"x,y,z", "-x,y,1/2-z", "1/2-x,1/2-y,-z", "x,-y,1/2+z"},
     "",
     4},
};

class PairingTest : public ImportTest, public ::testing::WithParamInterface<PairingCase> {};

} // namespace

TEST_P(PairingTest, PairsAGroupAndRefusesTheRestByTheLine)
{
    const PairingCase& c = GetParam();
    std::ostringstream cif;
    cif << "data_pairs\n_cell_length_a 9\n_cell_length_b 8\n_cell_length_c 6\n_cell_angle_alpha 90\n"
           "_cell_angle_beta 105\n_cell_angle_gamma 90\n";
    if (*c.symbol)
        cif << "_symmetry_space_group_name_H-M '" << c.symbol << "'\n";
    cif << "loop_\n_symmetry_equiv_pos_as_xyz\n";
    for (const char* text : c.texts)
        cif << text << "\n";
    cif << "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0.06 0.09 0.07\n";
    recorder.SetDefaultAnswer(wxCANCEL);
    const bool imported = ImportWithReader(3, cif.str(), "pairs.cif");
    const std::string message =
        std::string("The improper operators of the symmetry list do not pair with its proper ones: ") + c.refusal;
    if (*c.refusal) {
        EXPECT_FALSE(imported);
        EXPECT_TRUE(recorder.Saw(message)) << recorder.All();
        return;
    }
    ASSERT_TRUE(imported) << recorder.All();
    EXPECT_FALSE(recorder.Saw("do not pair")) << recorder.All();
    EXPECT_EQ(symop_text_count, static_cast<int>(c.texts.size()));
    SetupSpeciesList();
    EXPECT_TRUE(ParseSymmetryOperators()) << recorder.All();
    EXPECT_EQ(symop_count, c.operators);
}

INSTANTIATE_TEST_SUITE_P(Lists, PairingTest, ::testing::ValuesIn(kPairingCases),
                         [](const ::testing::TestParamInfo<PairingCase>& info) { return std::string(info.param.name); });
