// The SIESTA import: the cell and atoms of .XV files with every choice of
// periodic axes, against ASE's reader; the force matrix of .FC files
// against numpy; and the files and lines that must refuse the import.
#include "exchange_fixtures.h"
#include "import_fixture.h"

#include "base/utilities.h"
#include "import/siesta_settings.h"
#include "model/siesta_cell.h"
#include "run/calc_settings.h"

#include <deque>
#include <fstream>
#include <sys/stat.h>

namespace {

using exchange_test::Numbers;

// Feeds small .XV and .FC texts, built in memory and written to the test's folder, through the
// structure import and checks the global model state it leaves. The fixture puts lambdas in the
// place of the option and file questions: a test sets the answers as fields, calls ImportSiesta,
// then reads the cell, the atoms, the messages and the .car file. The asker and the settings are
// globals, so they are set before a test and put back after it. Expected values come from hand
// arithmetic or from a Python script that reads the same file.
constexpr int kSiesta = 26;
// Angstrom per bohr. The import is held to this value within 1e-12, so it must use the same
// digits.
constexpr double kBohr = 0.529177210903;

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

// An atom of an .XV file: atomic number and position in bohr.
struct XvAtom {
    int number;
    double r[3];
};

std::string XvText(const double cell[3][3], const std::vector<XvAtom>& atoms, bool velocities = true)
{
    std::string text;
    char line[200];
    for (int u = 0; u < 3; ++u) {
        std::snprintf(line, sizeof line, "   %18.9f%18.9f%18.9f%s\n", cell[u][0], cell[u][1], cell[u][2],
                      velocities ? "          0.000000000       0.000000000       0.000000000" : "");
        text += line;
    }
    std::snprintf(line, sizeof line, "%12zu\n", atoms.size());
    text += line;
    for (std::size_t a = 0; a < atoms.size(); ++a) {
        // The first field merely alternates between 1 and 2, whatever the element, so an import
        // that took the element from it would fail. The atomic number is field 2.
        std::snprintf(line, sizeof line, "%3zu%6d%18.9f%18.9f%18.9f%s\n", a % 2 + 1, atoms[a].number, atoms[a].r[0],
                      atoms[a].r[1], atoms[a].r[2], velocities ? "          0.000000000       0.001000000       0.000000000" : "");
        text += line;
    }
    return text;
}

// An .FC file: the header, then for every displacement two blocks of one
// line per atom.
std::string FcText(const std::vector<double>& plus, const std::vector<double>& minus, int atoms)
{
    std::string text = "Force constants matrix\n";
    // The matrix has one row for each atom and direction, so two atoms give 6 rows, 12 blocks and
    // 24 data lines.
    const int m = 3 * atoms;
    char line[100];
    for (int r = 0; r < m; ++r)
        for (const std::vector<double>* block : {&plus, &minus})
            for (int a = 0; a < atoms; ++a) {
                // Both blocks are row-major m by m matrices, and atom a's three values start at
                // column 3a. With two atoms, r = 1 and a = 1 give index 1 * 6 + 3 = 9.
                const double* v = &(*block)[static_cast<std::size_t>(r * m + 3 * a)];
                std::snprintf(line, sizeof line, "%15.7f%15.7f%15.7f\n", v[0], v[1], v[2]);
                text += line;
            }
    return text;
}

const double kCubic[3][3] = {{10.2, 0, 0}, {0, 10.2, 0}, {0, 0, 10.2}};
// In bohr, one vector a row: a lies along x, b is also 7 long at 60 degrees to it, and c leans in
// both x and y. A swap of rows and columns therefore changes the results, which the cubic cell
// would hide.
const double kOblique[3][3] = {{7.0, 0.0, 0.0}, {3.5, 6.062177826, 0.0}, {1.0, 2.0, 9.5}};

class SiestaTest : public ImportTest {
protected:
    // The lambdas read the fixture's fields when they are called, not here, so a test may change
    // its answers between two imports.
    void SetUp() override
    {
        ImportTest::SetUp();
        saved_ = siesta_asker;
        ResetSiestaSettings();
        siesta_asker.options = [this] {
            asked.push_back("options");
            // A cancelled dialog leaves before it touches the settings.
            if (!options_ok) return false;
            for (int u = 0; u < 3; ++u) siesta_no_translation[u] = no_translation[u];
            siesta_read_force_matrix = read_forces;
            return true;
        };
        siesta_asker.choose_file = [this](const std::string& title, const std::string& ext, const std::string&,
                                          std::string& path) {
            asked.push_back(title + " (" + ext + ")");
            // Paths are handed out in the order they are asked for, the .XV file before the .FC
            // file. An empty queue or an empty path stands for Cancel.
            path = files.empty() ? std::string() : files.front();
            if (!files.empty()) files.pop_front();
            return !path.empty();
        };
        // A value other than 1, so that a later check for 1.0 shows the import has set it.
        cartesian_scale_factor = 3.0;
    }
    void TearDown() override
    {
        // The installed lambdas hold this fixture's address and must not outlive it.
        siesta_asker = saved_;
        cartesian_scale_factor = 1.0;
        ImportTest::TearDown();
    }
    // Replaces what is left of the queue. Without fc, a question for the .FC file finds the queue
    // empty and counts as cancelled. The asked list is not cleared here, so a test that imports
    // more than once clears it itself.
    bool ImportSiesta(const std::string& xv, const std::string& fc = std::string())
    {
        files = {xv};
        if (!fc.empty()) files.push_back(fc);
        return ImportStructureFile(kSiesta);
    }

    bool options_ok = true;
    // One flag for each of a, b and c; 1 marks an axis without translations.
    int no_translation[3] = {0, 0, 0};
    int read_forces = 0;
    std::deque<std::string> files;
    std::vector<std::string> asked;

private:
    SiestaAsker saved_;
};

TEST_F(SiestaTest, ACubicCellOfBohrEdgesBecomesAngstromAndFractions)
{
    // The second atom is at 2.55, 5.1 and 7.65 bohr on edges of 10.2, hence the fractions 0.25,
    // 0.5 and 0.75.
    const std::string xv = dir.Write("cube.XV", XvText(kCubic, {{14, {0, 0, 0}}, {8, {2.55, 5.1, 7.65}}}));
    ASSERT_TRUE(ImportSiesta(xv)) << recorder.All();
    EXPECT_EQ(asked, (std::vector<std::string>{"options", "Read a SIESTA .XV file (xv)"}));
    // 10.2 * 0.529177210903 = 5.3976076.
    for (double edge : {cell_a, cell_b, cell_c}) EXPECT_NEAR(edge, 5.397608, 5e-7);
    for (double angle : {cell_alpha, cell_beta, cell_gamma}) EXPECT_NEAR(Degrees(angle), 90.0, 1e-9);
    ASSERT_EQ(input_atom_count, 2);
    // The file holds no labels; these are derived from the atomic numbers 14 and 8.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"SI", "O"}));
    EXPECT_EQ(input_atoms[1].type, 8);
    EXPECT_NEAR(input_atoms[1].x, 0.25, 1e-12);
    EXPECT_NEAR(input_atoms[1].y, 0.5, 1e-12);
    EXPECT_NEAR(input_atoms[1].z, 0.75, 1e-12);
    EXPECT_EQ(siesta_fixed_orientation, 1);
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 0);
    EXPECT_NEAR(siesta_cell_vectors[2][2], 10.2 * kBohr, 1e-12);
    // For a diagonal cell the inverse is simply the reciprocal of each edge.
    EXPECT_NEAR(siesta_cell_inverse[2][2], 1.0 / (10.2 * kBohr), 1e-12);
    EXPECT_EQ(model_title, xv);
    EXPECT_EQ(data_folder, dir.path());

    // A long path is cut at the title's width.
    const std::string long_path = dir.Write(std::string(100, 'x') + ".XV", ReadWholeFile(xv));
    ASSERT_TRUE(ImportSiesta(long_path)) << recorder.All();
    EXPECT_EQ(model_title, long_path.substr(0, 81));
}

TEST_F(SiestaTest, AxesWithoutTranslationsKeepCartesianAngstrom)
{
    const std::vector<XvAtom> atoms = {{7, {9.45, 9.45, 10.2}}, {1, {11.25, 9.45, 9.45}}};
    no_translation[0] = no_translation[1] = no_translation[2] = 1;
    ASSERT_TRUE(ImportSiesta(dir.Write("nh.XV", XvText(kOblique, atoms)))) << recorder.All();
    // An open axis gets a vector of 1.889727 bohr, and 1.889727 * 0.529177210903 = 1.0000005 A.
    for (double edge : {cell_a, cell_b, cell_c}) EXPECT_NEAR(edge, 1.0000005, 1e-7);
    for (double angle : {cell_alpha, cell_beta, cell_gamma}) EXPECT_NEAR(Degrees(angle), 90.0, 1e-9);
    // The coordinate is the plain conversion from bohr. Dividing by the edge of 1.0000005 as well
    // would shift it by about 3e-6, far outside the tolerance.
    EXPECT_NEAR(input_atoms[1].x, 11.25 * kBohr, 1e-12);
    EXPECT_NEAR(input_atoms[1].z, 9.45 * kBohr, 1e-12);
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 3);
    // Still a crystal in fixed orientation, not a molecule.
    EXPECT_EQ(siesta_fixed_orientation, 1);

    // Only c open: a and b fractional in the cell whose c is 1.889727 bohr
    // along z; z in A.
    no_translation[0] = no_translation[1] = 0;
    ASSERT_TRUE(ImportSiesta(dir.Write("nh2.XV", XvText(kOblique, atoms)))) << recorder.All();
    // r = fa a + fb b + fc (0, 0, 1.889727): solve the two in-plane rows.
    const double ax = 7.0, bx = 3.5, by = 6.062177826;
    // The replaced c has no x or y part, so two rows suffice: fb = 9.45 / 6.062177826 = 1.5588 and
    // fa = (11.25 - 5.4560) / 7 = 0.8277. As fb is above 1, the check also shows that fractions
    // are not wrapped into the cell.
    const double fb = 9.45 / by, fa = (11.25 - fb * bx) / ax;
    EXPECT_NEAR(input_atoms[1].x, fa, 1e-9);
    EXPECT_NEAR(input_atoms[1].y, fb, 1e-9);
    EXPECT_NEAR(input_atoms[1].z, 9.45 * kBohr, 1e-12);
    EXPECT_NEAR(cell_c, 1.0000005, 1e-7);
    EXPECT_EQ(no_translation_c, 1);
    EXPECT_EQ(no_translation_a + no_translation_b, 0);
}

TEST_F(SiestaTest, VelocitiesAfterThePositionChangeNothing)
{
    const std::vector<XvAtom> atoms = {{14, {1.0, 2.0, 3.0}}, {8, {4.0, 1.0, 0.5}}};
    ASSERT_TRUE(ImportSiesta(dir.Write("a.XV", XvText(kOblique, atoms, true))));
    // Copied before the next import overwrites the atoms. Both files print the same digits for the
    // positions, so exact equality can be asked for.
    const double with[3] = {input_atoms[1].x, input_atoms[1].y, input_atoms[1].z};
    ASSERT_TRUE(ImportSiesta(dir.Write("b.XV", XvText(kOblique, atoms, false))));
    EXPECT_EQ(input_atoms[1].x, with[0]);
    EXPECT_EQ(input_atoms[1].y, with[1]);
    EXPECT_EQ(input_atoms[1].z, with[2]);
}

TEST_F(SiestaTest, AtomsAndPositionsEqualThoseOfAse)
{
    // The third atom has a negative x, so positions outside the cell are compared too.
    const std::vector<XvAtom> atoms = {{14, {1.0, 2.0, 3.0}}, {8, {4.0, 1.0, 0.5}}, {1, {-2.0, 7.5, 8.25}}};
    const std::string xv = dir.Write("ase.XV", XvText(kOblique, atoms));
    ASSERT_TRUE(ImportSiesta(xv)) << recorder.All();
    const std::string py = dir.Write("siesta_oracle.py", "import sys\nfrom ase.io.siesta import read_siesta_xv\n"
                                               "a=read_siesta_xv(open(sys.argv[1]))\n"
                                               "for z,p in zip(a.numbers,a.positions): print(z,'%.10f %.10f %.10f'%tuple(p))\n");
    // Python with ASE is required: if the script cannot run, the test fails and is not skipped.
    const ToolRun run = RunTool("/usr/bin/python3 " + Quoted(py) + " " + Quoted(xv), py + ".log");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<double> ase = Numbers(run.output);
    // Four numbers an atom, the atomic number and x, y, z; the indexing below relies on this size.
    ASSERT_EQ(ase.size(), 4u * input_atom_count) << run.output;
    for (int n = 0; n < input_atom_count; ++n) {
        EXPECT_EQ(input_atoms[n].type, static_cast<int>(ase[static_cast<std::size_t>(4 * n)]));
        // Cartesian A from the fractions and the stored cell vectors.
        const double f[3] = {input_atoms[n].x, input_atoms[n].y, input_atoms[n].z};
        for (int k = 0; k < 3; ++k) {
            // Rows of the stored cell are its vectors, so component k sums fraction u times row u.
            // This holds because no axis is open here; an open axis would carry angstrom in place
            // of a fraction.
            const double r = f[0] * siesta_cell_vectors[0][k] + f[1] * siesta_cell_vectors[1][k] +
                             f[2] * siesta_cell_vectors[2][k];
            EXPECT_NEAR(r, ase[static_cast<std::size_t>(4 * n + 1 + k)], 1e-5) << n << " " << k;
        }
    }
}

// One file to be refused, with the message it must give; the "@" in the message stands for the
// path, known only when the test runs.
struct BadXv {
    const char* name;
    std::string text;
    const char* message;
};
// Makes a failure show the case's name in place of the raw struct.
void PrintTo(const BadXv& c, std::ostream* os) { *os << c.name; }

class BadXvTest : public SiestaTest, public ::testing::WithParamInterface<BadXv> {};

TEST_P(BadXvTest, IsReportedAndRefused)
{
    // Taken before the import and compared after it: a refused file must leave the model as it
    // was.
    const ModelPicture before;
    EXPECT_FALSE(ImportSiesta(dir.Write("bad.XV", GetParam().text)));
    std::string message = GetParam().message;
    // A message without "@" would make replace throw, so each case needs one.
    message.replace(message.find('@'), 1, dir.File("bad.XV"));
    EXPECT_EQ(recorder.All(), "[Error] " + message + "\n");
    EXPECT_EQ(ModelPicture(), before);
}

// Gives the first lines with their line ends. The text must hold at least that many: past the last
// line end, find gives npos, npos + 1 is 0, and the search would begin again at the top.
std::string Cut(const std::string& text, int lines)
{
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

// Six lines, so Cut to 5 drops the second atom. It must stay defined above the table, whose
// initializer reads it; within one source file such constants are set up in order of definition.
const std::string kGood = XvText(kCubic, {{14, {0, 0, 0}}, {8, {1, 1, 1}}});
const BadXv kBadXv[] = {
    // "@": the file. The first line number counts the lines that are not
    // blank; the place counts every line.
    {"a cell line with two numbers", "1 0\n0 1 0\n0 0 1\n1\n1 1 0 0 0\n",
     "Error reading line 1 - line 1 of @: field 3 is missing"},
    {"blank lines are not counted", "\n1 0 0\n\n0 1 0\n0 0\n", "Error reading line 3 - line 5 of @: field 3 is missing"},
    {"the file ends before the last atom", Cut(kGood, 5),
     "Error reading line 6 - line 6 of @: the file ends before the line of atom 2"},
    {"an atomic number of 0", XvText(kCubic, {{0, {0, 0, 0}}}),
     "Atomic number 0 in line 5 is not in the element table - line 5 of @: field 2, the atomic number"},
    {"an atomic number past the table", XvText(kCubic, {{14, {0, 0, 0}}, {200, {1, 1, 1}}}),
     "Atomic number 200 in line 6 is not in the element table - line 6 of @: field 2, the atomic number"},
    {"cell vectors in one plane", "1 0 0\n0 1 0\n1 1 0\n1\n1 1 0 0 0\n",
     "The cell vectors of the .XV file @ are not independent"},
    // An atom the count leaves out is not dropped in silence.
    {"more atom lines than the count", "10 0 0\n0 10 0\n0 0 10\n1\n1 14 0 0 0\n\n2 8 1 1 1\n",
     "File read error: 2 8 1 1 1 - line 7 of @: more atom lines than the atom count 1 on line 4"},
};
INSTANTIATE_TEST_SUITE_P(Siesta, BadXvTest, ::testing::ValuesIn(kBadXv),
                         [](const ::testing::TestParamInfo<BadXv>& info) {
                             std::string name;
                             // Test names may hold letters, digits and underscores only, so "an
                             // atomic number of 0" becomes "an_atomic_number_of_0". Two cases must
                             // still differ after this.
                             for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                             return name;
                         });

TEST_F(SiestaTest, CancelledQuestionsImportNothingOrTheStructureAlone)
{
    const std::string xv = dir.Write("tri.XV", XvText(kOblique, {{14, {0, 0, 0}}, {8, {1, 1, 1}}}));
    options_ok = false;
    EXPECT_FALSE(ImportSiesta(xv));
    // Cancelling the options ends the import before a file is asked for.
    EXPECT_EQ(asked, (std::vector<std::string>{"options"}));
    options_ok = true;
    asked.clear();
    EXPECT_FALSE(ImportSiesta(""));
    // Cancel in the .FC chooser keeps the structure.
    read_forces = 1;
    asked.clear();
    // No .FC path is queued, so the second chooser is cancelled. The import still succeeds, unlike
    // one whose chosen .FC file is faulty.
    ASSERT_TRUE(ImportSiesta(xv));
    EXPECT_EQ(asked, (std::vector<std::string>{"options", "Read a SIESTA .XV file (xv)", "Read a SIESTA .FC file (fc)"}));
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_EQ(cartesian_force_mode, 0);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(SiestaTest, OneAtomGivesATriangleOfThreeRows)
{
    read_forces = 1;
    // The first elements average to (2.0 + 2.2) / 2 = 2.1 eV/A^2, and 2.1 * 0.1602176634 =
    // 0.3364571 mdyn/A.
    const std::vector<double> plus = {2.0, 0.1, 0.2, 0.3, 3.0, 0.4, 0.5, 0.6, 4.0};
    const std::vector<double> minus = {2.2, 0.1, 0.0, 0.1, 3.0, 0.4, 0.5, 0.4, 4.2};
    const std::string xv = dir.Write("one.XV", XvText(kCubic, {{14, {0, 0, 0}}}));
    ASSERT_TRUE(ImportSiesta(xv, dir.Write("one.FC", FcText(plus, minus, 1)))) << recorder.All();
    const std::string text = ReadWholeFile(dir.File("one.car"));
    EXPECT_EQ(text.substr(0, 16), "   3.364571e-01\n");   // 2.1 eV/A^2
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << text;
    // Row r of the lower triangle holds r + 1 numbers; a blank line closes the matrix.
    for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(Numbers(lines[r]).size(), r + 1);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(cartesian_force_mode, 2);
    EXPECT_EQ(cartesian_scale_factor, 1.0);
    EXPECT_EQ(cartesian_force_file, dir.File("one.car"));
}

TEST_F(SiestaTest, TheForceMatrixIsTheSymmetricMeanInMdynAsNumpyHasIt)
{
    read_forces = 1;
    const int atoms = 3, m = 9;
    std::vector<double> plus, minus;
    for (int i = 0; i < m * m; ++i) {
        // Sine and cosine give blocks that differ from each other and are not symmetric, so
        // leaving out either average, over the two displacements or over the transpose, would
        // show.
        plus.push_back(std::sin(1.3 * i) * 5.0);
        minus.push_back(std::cos(0.7 * i) * 4.0);
    }
    // The .FC file from another folder; a .car of the same name is
    // overwritten.
    mkdir(dir.File("elsewhere").c_str(), 0700);
    const std::string fc = dir.Write("elsewhere/random.FC", FcText(plus, minus, atoms));
    dir.Write("random.car", "old\n");
    const std::string xv = dir.Write("random.XV", XvText(kOblique, {{14, {0, 0, 0}}, {8, {1, 2, 3}}, {8, {3, 1, 2}}}));
    ASSERT_TRUE(ImportSiesta(xv, fc)) << recorder.All();
    // The .car file takes its folder and name from the .XV file, not from the .FC file.
    EXPECT_FALSE(FileExists(dir.File("elsewhere/random.car")));
    const std::vector<double> values = Numbers(ReadWholeFile(dir.File("random.car")));

    // The script reads the printed .FC file, so both sides start from the same rounded numbers.
    // Its 54 data lines become 9 rows of two blocks of 9, and the lower triangle has 9 * 10 / 2 =
    // 45 values.
    const std::string py = dir.Write(
        "fc.py",
        "import sys\nimport numpy as np\nv=np.loadtxt(sys.argv[1],skiprows=1)\nn=3;m=9\n"
        "v=v.reshape(m,2,n*3)\nf=(v[:,0,:]+v[:,1,:])/2\ns=(f+f.T)/2*0.1602176634\n"
        "print(' '.join('%.10e'%s[i,j] for i in range(m) for j in range(i+1)))\n");
    const ToolRun run = RunTool("/usr/bin/python3 " + Quoted(py) + " " + Quoted(fc), py + ".log");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<double> numpy = Numbers(run.output);
    ASSERT_EQ(values.size(), 45u);
    ASSERT_EQ(numpy.size(), 45u) << run.output;
    // The .car numbers carry seven significant digits, which the relative tolerance of 1e-6 allows
    // for.
    for (std::size_t k = 0; k < 45; ++k) EXPECT_NEAR(values[k], numpy[k], 1e-6 * std::fabs(numpy[k]) + 1e-12) << k;
}

// A force constant whose mean in mdyn/A the .car file could not give back
// to the calculation is refused at its place: one message naming the .FC
// file, the line and the field, and no .car file.
TEST_F(SiestaTest, AForceConstantTheCarFileCannotGiveBackIsRefusedAtItsPlace)
{
    read_forces = 1;
    std::vector<double> block(36, 1.0);
    std::vector<double> plus = block;
    // The limit applies to the field as read: its mean with the 1.0 of the other block would be
    // about 8.01e11 mdyn/A, inside the range.
    plus[3] = 1.0e13;   // displacement 1, atom 2, x: line 3, field 1
    const std::string xv = dir.Write("huge.XV", XvText(kOblique, {{14, {0, 0, 0}}, {8, {1, 1, 1}}}));
    const std::string fc = dir.Write("huge.FC", FcText(plus, block, 2));
    EXPECT_FALSE(ImportSiesta(xv, fc));
    // 1e13 eV/A^2 are 1.602176634e12 mdyn/A.
    const std::vector<std::string> shown = recorder.Shown();
    ASSERT_EQ(shown.size(), 1u) << recorder.All();
    EXPECT_EQ(shown[0].rfind("[Error] File read error: ", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(" - line 3 of " + fc +
                            ": field 1 \"10000000000000.0000000\" in mdyn/A holds 1.60218e+12, outside -1e12 to 1e12"),
              std::string::npos)
        << shown[0];
    EXPECT_EQ(cartesian_force_mode, 0);
    EXPECT_FALSE(FileExists(dir.File("huge.car")));
    // The folder holds just the two inputs, so no partly written file stays behind either.
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"huge.FC", "huge.XV"}));
}

TEST_F(SiestaTest, AShortForceFileRefusesTheWholeImport)
{
    read_forces = 1;
    std::vector<double> block(36, 1.0);
    std::string fc = FcText(block, block, 2);
    // Header and 11 data lines of the 24, with a blank line among them.
    fc = "\n" + Cut(fc, 5) + "\n" + Cut(fc, 12).substr(Cut(fc, 5).size());
    const std::string xv = dir.Write("short.XV", XvText(kOblique, {{14, {0, 0, 0}}, {8, {1, 1, 1}}}));
    EXPECT_FALSE(ImportSiesta(xv, dir.Write("short.FC", fc)));
    EXPECT_EQ(recorder.All(), "[Error] Error reading line 13 - line 15 of " + dir.File("short.FC") +
                                  ": the file ends before the forces on atom 2 of displacement 3-\n");
    EXPECT_FALSE(FileExists(dir.File("short.car")));
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"short.FC", "short.XV"}));
}

// Forty thousand atoms call for a force triangle of 57 GB; a force file of
// two lines cannot hold it, so it is refused where it ends, as any short
// file is, with no room made for the triangle first.
TEST_F(SiestaTest, AForceFileTooShortForItsAtomsIsRefusedWithoutRoomForTheMatrix)
{
    // 120000 rows make a triangle of about 7.2e9 numbers, at 8 bytes each.
    read_forces = 1;
    std::vector<XvAtom> atoms;
    for (int a = 0; a < 40000; ++a)
        atoms.push_back({1, {0.1 * (a % 200), 0.1 * (a / 200), 0.0}});
    const std::string xv = dir.Write("many.XV", XvText(kOblique, atoms, false));
    EXPECT_FALSE(ImportSiesta(xv, dir.Write("many.FC", "Force constants matrix\n 1.0 2.0 3.0\n")));
    EXPECT_EQ(recorder.All(), "[Error] Error reading line 3 - line 3 of " + dir.File("many.FC") +
                                  ": the file ends before the forces on atom 2 of displacement 1+\n");
    EXPECT_FALSE(FileExists(dir.File("many.car")));
}

}  // namespace
