// The GAUSSIAN readers: checkpoint files of one atom, of bohr coordinates
// and of 250 atoms; listings of an optimisation followed by a frequency
// run; the .car files both write, against the Hessian the test put in; bad
// input that must leave the model and the disk as they were; Open Babel's
// reading of the same files; and a calculation from an imported Hessian
// against numpy's diagonalisation of the mass-weighted matrix.
#include "exchange_fixtures.h"
#include "import_fixture.h"

#include "base/utilities.h"
#include "calc/cartesian_force_file.h"
#include "run/calc_settings.h"
#include "support/calc_fixture.h"
#include "support/cartesian_runs.h"
#include "support/saved_globals.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <tuple>

namespace {

using exchange_test::FchkText;
using exchange_test::Molecule;
using exchange_test::Numbers;

constexpr int kFchk = 23;
constexpr int kLog = 24;
// mdyn/A per hartree/bohr^2 as the program's files carry it.
constexpr double kHartreeFactor = 15.56914;

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

// A packed triangle of order n with values that differ everywhere.
std::vector<double> MadeUpTriangle(int n)
{
    std::vector<double> values;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c <= r; ++c) values.push_back(0.001 * (r + 1) - 0.0003 * (c + 1) + (r == c ? 0.5 : 0.0));
    return values;
}

// The lines of a text, the last line end included as an empty last line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

class GaussianTest : public ImportTest {
protected:
    // Every atom was read but no force constants: that is all the user is
    // told, and the model stays on its valence force field, so that a
    // calculation looks for no force-matrix file.
    void ExpectValenceModelWithoutForceConstants()
    {
        EXPECT_EQ(recorder.All(), "[Message] No force constants found in the file\n");
        EXPECT_EQ(cartesian_force_mode, 0);
        EXPECT_TRUE(cartesian_force_file.empty()) << cartesian_force_file;
    }
};

TEST_F(GaussianTest, OneAtomGivesAnAtomAtTheOriginAndATriangleOfThreeRows)
{
    const Molecule oxygen{{8}, {0.0, 0.0, 0.0}};
    const std::vector<double> hessian = {1.0, 0.25, 2.0, -0.5, 0.0, 3.0};
    ASSERT_TRUE(ImportWithReader(kFchk, FchkText("oxygen atom", oxygen, hessian), "oxygen.fchk")) << recorder.All();
    ASSERT_EQ(input_atom_count, 1);
    EXPECT_EQ(input_atoms[0].type, 8);
    EXPECT_EQ(input_atoms[0].label, "O");
    EXPECT_EQ(input_atoms[0].x, 0.0);
    EXPECT_EQ(model_title, "oxygen atom");
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 3);   // a molecule

    const std::string car = dir.File("oxygen.car");
    EXPECT_EQ(cartesian_force_file, car);
    EXPECT_EQ(cartesian_force_mode, 2);
    const std::string text = ReadWholeFile(car);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0], "   1.556914e+01");
    EXPECT_EQ(lines[3], "");
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(Numbers(lines[row]).size(), row + 1) << lines[row];
        EXPECT_EQ(lines[row].size(), 15 * (row + 1)) << lines[row];
    }
    const std::vector<double> values = Numbers(text);
    for (std::size_t k = 0; k < hessian.size(); ++k)
        EXPECT_NEAR(values[k], hessian[k] * kHartreeFactor, 5e-7 * std::fabs(hessian[k] * kHartreeFactor)) << k;
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"oxygen.car", "oxygen.fchk"}));
}

TEST_F(GaussianTest, BohrBecomeAngstromAndEveryAtomOfALargeFileIsTaken)
{
    Molecule two{{1, 1}, {0.0, 0.0, 0.0, 1.0, 0.0, 0.0}};
    ASSERT_TRUE(ImportWithReader(kFchk, FchkText("H2", two, {}), "h2.fchk")) << recorder.All();
    ASSERT_EQ(input_atom_count, 2);
    EXPECT_NEAR(input_atoms[1].x, 0.529177, 5e-7);
    // Without force constants the model keeps no Cartesian force mode.
    EXPECT_EQ(cartesian_force_mode, 0);

    Molecule big;
    for (int a = 0; a < 250; ++a) {
        big.numbers.push_back(a % 2 ? 6 : 14);
        big.xyz.insert(big.xyz.end(), {0.1 * a, 0.05 * (a % 7), -0.02 * (a % 11)});
    }
    ASSERT_TRUE(ImportWithReader(kFchk, FchkText("big", big, {}), "big.fchk")) << recorder.All();
    ASSERT_EQ(input_atom_count, 250);
    EXPECT_EQ(input_atoms[249].label, "C");
    EXPECT_EQ(input_atoms[248].label, "SI");
    EXPECT_NEAR(input_atoms[249].x, 24.9 * 0.529177, 1e-5);
}

struct BadCheckpoint {
    const char* name;
    std::string text;
    const char* message;   // the reader's, before the place
    const char* what;      // what the file ends before
};
void PrintTo(const BadCheckpoint& c, std::ostream* os) { *os << c.name; }

class BadCheckpointTest : public ImportTest, public ::testing::WithParamInterface<BadCheckpoint> {};

// A checkpoint cut short is refused with one message that names the file,
// the line after its last and what it lacks.
TEST_P(BadCheckpointTest, LeavesTheModelAndTheDiskAsTheyWere)
{
    const BadCheckpoint& c = GetParam();
    input_atoms.Free();
    input_atom_count = 0;
    const ModelPicture before;
    EXPECT_FALSE(ImportWithReader(kFchk, c.text, "water.fchk"));
    const long after_last = std::count(c.text.begin(), c.text.end(), '\n') + 1;
    EXPECT_EQ(recorder.All(), std::string("[Error] ") + c.message + " - line " + std::to_string(after_last) + " of " +
                                  dir.File("water.fchk") + ": the file ends before " + c.what + "\n");
    EXPECT_EQ(ModelPicture(), before);
    EXPECT_EQ(cartesian_force_mode, 0);
    EXPECT_FALSE(FileExists(dir.File("water.car")));
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"water.fchk"});
}

const Molecule kWater{{8, 1, 1}, {0.0, 0.0, 0.2, 0.0, 1.4, -0.9, 0.0, -1.4, -0.9}};

// The water checkpoint up to the end of the line holding marker, and
// after it the text more.
std::string WaterUpTo(const char* marker, const std::string& more)
{
    const std::string text = FchkText("water", kWater, MadeUpTriangle(9));
    return text.substr(0, text.find('\n', text.find(marker)) + 1) + more;
}

const BadCheckpoint kBadCheckpoints[] = {
    {"no atomic numbers", FchkText("water", kWater, MadeUpTriangle(9), {true, false}), "End of file or read error",
     "the \"Atomic numbers\" section"},
    {"no coordinates", FchkText("water", kWater, MadeUpTriangle(9), {false, true}), "End of file or read error",
     "the \"Current cartesian coordinates\" section"},
    {"cut inside the atomic numbers", WaterUpTo("Atomic numbers", "           8           1\n"),
     "Error reading Atomic numbers", "atomic number 3 of 3"},
    {"cut inside the coordinates", WaterUpTo("Current cartesian coordinates", "  0.00000000E+00  0.00000000E+00\n"),
     "Error reading Cartesian coordinates", "coordinate 3 of 9"},
    {"force constants that end early", WaterUpTo("Cartesian Force Constants", "  1.00000000E+00  2.00000000E+00\n"),
     "Error reading Cartesian Force Constants", "force constant 3 of 45"},
};
INSTANTIATE_TEST_SUITE_P(Gaussian, BadCheckpointTest, ::testing::ValuesIn(kBadCheckpoints),
                         [](const ::testing::TestParamInfo<BadCheckpoint>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                             return name;
                         });

// Seven atoms and a dummy in the last orientation block; an optimisation
// step before it with other atoms; a force section before the frequencies
// that must be passed over.
Molecule SevenAtoms()
{
    Molecule m{{6, 6, 8, 1, 1, 1, -1, 1}, {}};
    for (int a = 0; a < 8; ++a) m.xyz.insert(m.xyz.end(), {0.31 * a, -0.17 * a + 0.5, 0.07 * a * a});
    return m;
}

std::string SevenAtomListing(bool with_forces)
{
    const Molecule early{{6, 8}, {0.0, 0.0, 0.0, 1.2, 0.0, 0.0}};
    std::string text = exchange_test::LogHead() + exchange_test::OrientationBlock(early) +
                       " Stoichiometry    CO(early)\n" + exchange_test::ForceSection(MadeUpTriangle(6), 6) +
                       exchange_test::OrientationBlock(SevenAtoms()) + " Stoichiometry    C2H4O\n" +
                       " Harmonic frequencies (cm**-1), IR intensities (KM/Mole), Raman scattering\n";
    if (with_forces) {
        std::vector<double> packed = MadeUpTriangle(21);
        text += exchange_test::ForceSection(packed, 21);
    }
    return text + " Normal termination of Gaussian 09.\n";
}

TEST_F(GaussianTest, AListingGivesTheLastAtomsTitleAndForceConstants)
{
    ASSERT_TRUE(ImportWithReader(kLog, SevenAtomListing(true), "seven.log")) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(model_title, "C2H4O");
    ASSERT_EQ(input_atom_count, 7);
    const Molecule m = SevenAtoms();
    for (int a = 0, k = 0; a < 8; ++a) {
        if (m.numbers[a] < 1) continue;   // the dummy
        EXPECT_EQ(input_atoms[k].type, m.numbers[a]);
        EXPECT_NEAR(input_atoms[k].y, m.xyz[3 * a + 1], 1e-12);
        ++k;
    }
    EXPECT_EQ(cartesian_force_mode, 2);
    EXPECT_EQ(cartesian_force_file, dir.File("seven.car"));
    const std::string text = ReadWholeFile(dir.File("seven.car"));
    const std::vector<std::string> lines = Lines(text);
    // 231 values, six to a line: 38 full lines, one of three and its line
    // end.
    ASSERT_EQ(lines.size(), 39u) << text;
    for (std::size_t i = 0; i < 38; ++i) EXPECT_EQ(Numbers(lines[i]).size(), 6u) << lines[i];
    EXPECT_EQ(Numbers(lines[38]).size(), 3u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text[text.size() - 2], '\n');
    const std::vector<double> values = Numbers(text);
    const std::vector<double> expected = MadeUpTriangle(21);
    ASSERT_EQ(values.size(), 231u);
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_NEAR(values[k], expected[k] * kHartreeFactor, 1e-6 * std::fabs(expected[k] * kHartreeFactor)) << k;
}

TEST_F(GaussianTest, AListingWithoutForceConstantsImportsItsAtoms)
{
    ASSERT_TRUE(ImportWithReader(kLog, SevenAtomListing(false), "seven.log")) << recorder.All();
    ExpectValenceModelWithoutForceConstants();
    EXPECT_EQ(input_atom_count, 7);
    EXPECT_FALSE(FileExists(dir.File("seven.car")));
    // A single point: atoms and no frequency section at all.
    recorder.Clear();
    const std::string single = exchange_test::LogHead() + exchange_test::OrientationBlock(SevenAtoms()) +
                               " Stoichiometry    C2H4O\n SCF Done:  E(RB3LYP) =  -153.8\n Normal termination\n";
    ASSERT_TRUE(ImportWithReader(kLog, single, "single.log")) << recorder.All();
    ExpectValenceModelWithoutForceConstants();
    EXPECT_EQ(input_atom_count, 7);
}

TEST_F(GaussianTest, AListingWhoseForceSectionEndsEarlyWritesNoFile)
{
    std::string text = SevenAtomListing(true);
    text = text.substr(0, text.find("     20 ", text.find("Harmonic")));
    ASSERT_TRUE(ImportWithReader(kLog, text, "seven.log")) << recorder.All();
    ExpectValenceModelWithoutForceConstants();
    EXPECT_FALSE(FileExists(dir.File("seven.car")));
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"seven.log"});
    EXPECT_TRUE(cartesian_force_file.empty());
}

// A line that cannot be read is refused at its place, with one message
// naming the file, the line and the field, no model and no .car file: a
// force constant whose value in mdyn/A the .car file could not give back
// to the calculation (larger in size than the program's files hold), an
// atom row of a listing cut short (never a model with an atom left out
// after an Error), a column header of its force constants that is no
// number (never a section read askew).
TEST_F(GaussianTest, ALineThatCannotBeReadIsRefusedAtItsPlace)
{
    const Molecule water{{8, 1, 1}, {0.0, 0.0, 0.2, 0.0, 1.4, -0.9, 0.0, -1.4, -0.9}};
    const auto listing = [&](const std::vector<double>& hessian) {
        return exchange_test::LogHead() + exchange_test::OrientationBlock(water) + " Stoichiometry    H2O\n" +
               " Harmonic frequencies (cm**-1), IR intensities (KM/Mole), Raman scattering\n" +
               exchange_test::ForceSection(hessian, 9);
    };
    // The listing with the line after the one that holds `after` made
    // `line`.
    const auto with_line_after = [&](const std::string& after, const std::string& line) {
        std::string text = listing(MadeUpTriangle(9));
        const std::size_t start = text.find('\n', text.find(after)) + 1;
        text.replace(start, text.find('\n', start) - start, line);
        return text;
    };
    std::vector<double> refused = MadeUpTriangle(9);
    refused[7] = 1.0e13;   // row 4, column 2
    // 1e13 hartree/bohr^2 are 1.556914e14 mdyn/A.
    const std::string beyond = " in mdyn/A holds 1.55691e+14, outside -1e12 to 1e12";
    const std::string table = " (1 to " + std::to_string(element_count) + ")";
    struct Case {
        const char* name;
        int format;
        std::string file;
        std::string text;
        std::string at;       // text of the refused line that stands nowhere else
        std::string reason;
    };
    const Case cases[] = {
        {"checkpoint force constant", kFchk, "water.fchk", FchkText("water", water, refused), "1.00000000E+13",
         "force constant \"1.00000000E+13\"" + beyond},
        {"listing force constant", kLog, "water.log", listing(refused), "1.000000D+13",
         "field 3 \"1.000000D+13\"" + beyond},
        // The second atom's row (after the first's) without its coordinates.
        {"atom row cut short", kLog, "water.log",
         with_line_after("      1          8", "      2          1           0"),
         "      2          1           0\n", "field 4 is missing"},
        {"column header of text", kLog, "water.log", with_line_after(" Force constants in Cartesian", " Columns"),
         " Columns\n", "field 1 \"Columns\" is not a whole number"},
        // An atomic number outside the element table names no element.
        {"checkpoint atomic number 999", kFchk, "water.fchk",
         FchkText("water", Molecule{{8, 999, 1}, water.xyz}, MadeUpTriangle(9)), "         999",
         "atomic number \"999\" is not in the element table" + table},
        {"checkpoint atomic number -1", kFchk, "water.fchk",
         FchkText("water", Molecule{{8, -1, 1}, water.xyz}, MadeUpTriangle(9)), "          -1           1\n",
         "atomic number \"-1\" is not in the element table" + table},
        {"checkpoint atomic number 0", kFchk, "water.fchk",
         FchkText("water", Molecule{{0, 1, 1}, water.xyz}, MadeUpTriangle(9)), "           0           1",
         "atomic number \"0\" is not in the element table" + table},
        // A dummy atom (below 1) is passed over in a listing.
        {"listing atomic number 999", kLog, "water.log",
         exchange_test::LogHead() + exchange_test::OrientationBlock(Molecule{{8, 999, 1}, water.xyz}) +
             " Stoichiometry    H2O\n",
         "      2        999", "field 2 \"999\" is not in the element table" + table},
    };
    // The files imported: all the folder may hold.
    std::set<std::string> imported;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        input_atoms.Free();
        input_atom_count = 0;
        const ModelPicture before;
        imported.insert(c.file);
        EXPECT_FALSE(ImportWithReader(c.format, c.text, c.file));
        const std::size_t at = c.text.find(c.at);
        ASSERT_NE(at, std::string::npos);
        const long line =
            1 + static_cast<long>(std::count(c.text.begin(), c.text.begin() + static_cast<long>(at), '\n'));
        const std::vector<std::string> shown = recorder.Shown();
        EXPECT_EQ(shown.size(), 1u) << recorder.All();
        if (shown.size() != 1u) continue;
        EXPECT_EQ(shown[0].rfind("[Error] File read error: ", 0), 0u) << shown[0];
        const std::string place = " - line " + std::to_string(line) + " of " + dir.File(c.file) + ": " + c.reason;
        EXPECT_EQ(shown[0].size() - std::min(shown[0].size(), shown[0].rfind(place)), place.size()) << shown[0];
        EXPECT_EQ(ModelPicture(), before);
        EXPECT_EQ(cartesian_force_mode, 0);
        const std::string car = dir.File(c.file.substr(0, c.file.find('.')) + ".car");
        EXPECT_FALSE(FileExists(car));
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>(imported.begin(), imported.end()));
    }
}

// A force constant just inside what the .car file holds is taken, and its
// .car file reads back: 6.4e10 hartree/bohr^2 are 9.96425e11 mdyn/A.
TEST_F(GaussianTest, AForceConstantJustInsideTheBoundIsTakenAndReadsBack)
{
    const Molecule water{{8, 1, 1}, {0.0, 0.0, 0.2, 0.0, 1.4, -0.9, 0.0, -1.4, -0.9}};
    SavedGlobals kept;
    kept.Keep(primary_atom_count, refine_scale_factor, cartesian_force_matrix);
    std::vector<double> taken = MadeUpTriangle(9);
    taken[7] = 6.4e10;
    const std::string listing = exchange_test::LogHead() + exchange_test::OrientationBlock(water) +
                                " Stoichiometry    H2O\n Harmonic frequencies (cm**-1)\n" +
                                exchange_test::ForceSection(taken, 9);
    for (const auto& [format, file, text] :
         {std::tuple<int, std::string, std::string>{kFchk, "large.fchk", FchkText("water", water, taken)},
          std::tuple<int, std::string, std::string>{kLog, "large.log", listing}}) {
        SCOPED_TRACE(file);
        recorder.Clear();
        ASSERT_TRUE(ImportWithReader(format, text, file)) << recorder.All();
        ASSERT_EQ(cartesian_force_mode, 2);
        primary_atom_count = 3;
        refine_scale_factor = 1;
        ASSERT_TRUE(ReadCartesianForceFile()) << recorder.All();
        EXPECT_NEAR(cartesian_force_matrix[7], 6.4e10 * kHartreeFactor, 1e-6 * 6.4e10 * kHartreeFactor);
    }
}

// A force section of a listing with very many atoms: the triangle the atoms
// call for is far larger than the rest of the file, so it is taken as
// incomplete without room being made for it.
TEST_F(GaussianTest, AForceSectionTheFileCannotHoldIsIncomplete)
{
    Molecule many{{}, {}};
    for (int a = 0; a < 50000; ++a) {
        many.numbers.push_back(1);
        many.xyz.insert(many.xyz.end(), {0.75 * a, 0.0, 0.0});
    }
    const std::string text = exchange_test::LogHead() + exchange_test::OrientationBlock(many) +
                             " Stoichiometry    H50000\n Harmonic frequencies (cm**-1)\n" +
                             exchange_test::ForceSection(MadeUpTriangle(3), 3);
    ASSERT_TRUE(ImportWithReader(kLog, text, "many.log")) << recorder.All();
    ExpectValenceModelWithoutForceConstants();
    EXPECT_EQ(input_atom_count, 50000);
    EXPECT_DOUBLE_EQ(input_atoms[49999].x, 0.75 * 49999);
    EXPECT_FALSE(FileExists(dir.File("many.car")));
    EXPECT_TRUE(cartesian_force_file.empty());
}

// Open Babel reads the same atoms from both layouts.
TEST_F(GaussianTest, OpenBabelReadsTheSameAtoms)
{
    Molecule m{{8, 1, 1, 6}, {0.0, 0.0, 0.22, 0.0, 1.43, -0.9, 0.0, -1.43, -0.9, 2.1, 0.3, -0.4}};
    struct Layout {
        int format;
        const char* babel;
        std::string name, text;
        double unit;
    };
    Molecule angstrom = m;
    const Layout layouts[] = {
        {kFchk, "fchk", "babel.fchk", FchkText("babel", m, {}), 0.529177210903},
        {kLog, "g09", "babel.log", exchange_test::LogHead() + exchange_test::OrientationBlock(m), 1.0},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.babel);
        recorder.Clear();
        const std::string path = dir.Write(layout.name, layout.text);
        ASSERT_TRUE(ImportWithReader(layout.format, layout.text, layout.name)) << recorder.All();
        const exchange_test::Reading babel = exchange_test::OpenBabelReading(path, layout.babel);
        ASSERT_TRUE(babel.ok) << babel.output;
        ASSERT_EQ(input_atom_count, static_cast<int>(babel.symbols.size()));
        for (int a = 0; a < input_atom_count; ++a) {
            std::string symbol = babel.symbols[static_cast<std::size_t>(a)];
            for (char& ch : symbol) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_EQ(input_atoms[a].label, symbol);
            const double xyz[3] = {input_atoms[a].x, input_atoms[a].y, input_atoms[a].z};
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz[k], babel.xyz[static_cast<std::size_t>(3 * a + k)], 1e-5);
        }
    }
}

// ---- a calculation from an imported Hessian ----------------------------------------

// Central springs between every pair of atoms at their places (A): the
// Hessian of such a field is k u u^T in the blocks of each pair, free of
// translations and rotations.
std::vector<double> SpringHessian(const std::vector<double>& xyz, const std::vector<double>& k)
{
    const int n = static_cast<int>(xyz.size() / 3);
    std::vector<double> full(static_cast<std::size_t>(9 * n * n), 0.0);
    int pair = 0;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b, ++pair) {
            double u[3], length = 0;
            for (int i = 0; i < 3; ++i) {
                u[i] = xyz[3 * b + i] - xyz[3 * a + i];
                length += u[i] * u[i];
            }
            length = std::sqrt(length);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const double v = k[static_cast<std::size_t>(pair)] * u[i] * u[j] / (length * length);
                    const auto at = [&](int p, int q) -> double& {
                        return full[static_cast<std::size_t>((3 * p + i) * 3 * n + 3 * q + j)];
                    };
                    at(a, a) += v;
                    at(b, b) += v;
                    at(a, b) -= v;
                    at(b, a) -= v;
                }
        }
    std::vector<double> packed;
    for (int r = 0; r < 3 * n; ++r)
        for (int c = 0; c <= r; ++c) packed.push_back(full[static_cast<std::size_t>(r * 3 * n + c)]);
    return packed;
}

class GaussianCalculationTest : public CartesianRunTest {
protected:
    void SetUp() override
    {
        CartesianRunTest::SetUp();
        dir.Write("ELEMENTS.DAT", ReadWholeFile(ProgramDir() + "/ELEMENTS.DAT"));
        InitImportTablesAndConstants();
        ASSERT_TRUE(LoadElementTable());
        import_as_molecule = 0;
    }
    ImportScript script;
};

TEST_F(GaussianCalculationTest, AnImportedWaterHessianGivesNumpysFrequencies)
{
    // Water in bohr; springs in hartree/bohr^2 for O-H, O-H, H-H.
    const Molecule water{{8, 1, 1}, {0.0, 0.0, 0.2217, 0.0, 1.4309, -0.8867, 0.0, -1.4309, -0.8867}};
    const std::vector<double> hessian = SpringHessian(water.xyz, {0.52, 0.52, 0.031});
    script.File(dir.Write("water.fchk", FchkText("water", water, hessian)));
    ASSERT_TRUE(ImportStructureFile(kFchk)) << recorder.All();
    ASSERT_EQ(cartesian_force_mode, 2);
    Run();
    const std::vector<double> program = cartesian_test::Wavenumbers();

    // numpy: eigenvalues of M^-1/2 H M^-1/2 in mdyn/A/amu, as wavenumbers
    // from 1 mdyn/A = 100 N/m, the atomic mass constant and c.
    std::string script_text = "import numpy as np\nm=np.repeat([15.999,1.008,1.008],3)\nh=np.zeros((9,9))\nv=[";
    for (double v : hessian) script_text += std::to_string(v * kHartreeFactor) + ",";
    script_text +=
        "]\nk=0\nfor r in range(9):\n  for c in range(r+1):\n    h[r,c]=h[c,r]=v[k]; k+=1\n"
        "w=np.linalg.eigvalsh(h/np.sqrt(np.outer(m,m)))\n"
        "nu=np.sqrt(np.clip(w,0,None)*100/1.66053906660e-27)/(2*np.pi*2.99792458e10)\n"
        "print(' '.join('%.6f'%x for x in sorted(nu,reverse=True)[:3]))\n";
    const std::string py = dir.Write("eigen.py", script_text);
    const ToolRun run = RunTool("/usr/bin/python3 " + Quoted(py), py + ".log");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<double> numpy = Numbers(run.output);
    ASSERT_EQ(numpy.size(), 3u) << run.output;
    ASSERT_EQ(program.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(program[static_cast<std::size_t>(i)], numpy[static_cast<std::size_t>(i)], 0.1);
}

}  // namespace
