// The WIEN2k structure reader: the columns of its records, the
// rhombohedral cell of an R lattice, atomic numbers, multiplicities,
// symmetry rows, the files that name no group and list no operations, the
// records that are missing or short; and structure files written by ASE,
// imported as ASE reads them back.
#include "import_fixture.h"

#include "base/physical_constants.h"
#include "base/utilities.h"
#include "run/generated_atoms.h"
#include "support/gemmi_oracle.h"
#include "support/import_oracle.h"
#include "symmetry/operators.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr int kWien2k = 21;

struct Position {
    double x, y, z;
};

struct Site {
    const char* name;
    double z;                          // atomic number as the file writes it
    std::vector<Position> positions;   // the first, then the further ones
};

// A symmetry row: rotation entries for x, y, z and the translation.
struct Row {
    int r[3];
    double t;
};

// A structure file in WIEN2k's columns.
std::string StructFile(const char* lattice, const char* group, const double cell[6], const std::vector<Site>& sites,
                       const std::vector<std::vector<Row>>& operations)
{
    std::string text = "test structure\n";
    text += FormatString("%-3s LATTICE,NONEQUIV.ATOMS:%3d %s\n", lattice, static_cast<int>(sites.size()), group);
    text += "MODE OF CALC=RELA unit=bohr\n";
    text += FormatString("%10.6f%10.6f%10.6f%10.6f%10.6f%10.6f\n", cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    int n = 0;
    for (const Site& site : sites) {
        ++n;
        for (std::size_t k = 0; k < site.positions.size(); ++k) {
            const Position& p = site.positions[k];
            text += FormatString("%s%3d: X=%10.8f Y=%10.8f Z=%10.8f\n", k == 0 ? "ATOM " : "     ", -n, p.x, p.y, p.z);
            if (k == 0)
                text += FormatString("          MULT=%2d          ISPLIT= 8\n", static_cast<int>(site.positions.size()));
        }
        text += FormatString("%-10s NPT=  781  R0=0.00010000 RMT=    2.5000   Z:%10.5f\n", site.name, site.z);
        text += "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
                "                     0.0000000 1.0000000 0.0000000\n"
                "                     0.0000000 0.0000000 1.0000000\n";
    }
    text += FormatString("%4d      NUMBER OF SYMMETRY OPERATIONS\n", static_cast<int>(operations.size()));
    n = 0;
    for (const auto& op : operations) {
        for (const Row& row : op)
            text += FormatString("%2d%2d%2d%11.8f\n", row.r[0], row.r[1], row.r[2], row.t);
        text += FormatString("%8d\n", ++n);
    }
    return text;
}

const double kCubicCell[6] = {10, 10, 10, 90, 90, 90};
const double kOrthorhombicCell[6] = {10, 11, 12, 90, 90, 90};

// The operators of P222 as rows.
const std::vector<std::vector<Row>> kP222 = {
    {{{1, 0, 0}, 0}, {{0, 1, 0}, 0}, {{0, 0, 1}, 0}},
    {{{-1, 0, 0}, 0}, {{0, -1, 0}, 0}, {{0, 0, 1}, 0}},
    {{{-1, 0, 0}, 0}, {{0, 1, 0}, 0}, {{0, 0, -1}, 0}},
    {{{1, 0, 0}, 0}, {{0, -1, 0}, 0}, {{0, 0, -1}, 0}},
};

class Wien2kTest : public ImportTest {
protected:
    bool ImportStruct(const std::string& text) { return ImportWithReader(kWien2k, text, "import.struct"); }

    // The fractional coordinates of the atoms the program generates.
    static std::vector<Position> Generated()
    {
        EXPECT_TRUE(ParseSymmetryOperators());
        double lattice[3][3];
        EXPECT_TRUE(GenerateAtoms(0, lattice));
        std::vector<Position> atoms;
        for (int g = 0; g < primary_atom_count; ++g) {
            const double* f = genat[g].fractional;
            atoms.push_back({f[0] - std::floor(f[0]), f[1] - std::floor(f[1]), f[2] - std::floor(f[2])});
        }
        return atoms;
    }
};

} // namespace

TEST_F(Wien2kTest, RhombohedralLatticeOnHexagonalAxesBecomesTheRhombohedralCell)
{
    const double cell[6] = {10, 10, 20, 90, 90, 120};
    ASSERT_TRUE(ImportStruct(StructFile("R", "", cell, {{"Bi1", 83, {{0.1, 0.1, 0.1}}}}, {}))) << recorder.All();
    // Hexagonal a = 2 a_r sin(alpha / 2) and c = a_r sqrt(3 (1 + 2 cos alpha)).
    const double a_r = cell_a / kBohrRadius;
    EXPECT_NEAR(cell_a, 4.66690, 1e-4);
    EXPECT_NEAR(cell_b, cell_a, 1e-12);
    EXPECT_NEAR(cell_c, cell_a, 1e-12);
    EXPECT_NEAR(Degrees(cell_alpha), 69.0752, 1e-4);
    EXPECT_NEAR(2 * a_r * std::sin(cell_alpha / 2), 10.0, 1e-9);
    EXPECT_NEAR(a_r * std::sqrt(3 * (1 + 2 * std::cos(cell_alpha))), 20.0, 1e-9);
    EXPECT_DOUBLE_EQ(cell_beta, cell_alpha);
    EXPECT_DOUBLE_EQ(cell_gamma, cell_alpha);
}

TEST_F(Wien2kTest, AtomsTakeNameAndRoundedAtomicNumber)
{
    ASSERT_TRUE(ImportStruct(StructFile("P", "", kCubicCell,
                                        {{"X 1", 25.5, {{0, 0, 0}}}, {"Fe2", 26.0, {{0.5, 0.25, 0.125}}}}, {})))
        << recorder.All();
    EXPECT_EQ(model_title, "test structure");
    ASSERT_EQ(Labels(), (Texts{"X1", "Fe2"}));
    EXPECT_EQ(input_atoms[0].type, 26);
    EXPECT_EQ(input_atoms[1].type, 26);
    EXPECT_DOUBLE_EQ(input_atoms[1].y, 0.25);
    EXPECT_DOUBLE_EQ(input_atoms[1].z, 0.125);
    EXPECT_NEAR(cell_a, 10 * kBohrRadius, 1e-12);
}

TEST_F(Wien2kTest, AtomOfMultiplicityFourWithOperatorsIsOneInputAtom)
{
    const Site site{"Cu1", 29, {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.3}, {0.9, 0.2, 0.7}, {0.1, 0.8, 0.7}}};
    for (int from_symbol : {0, 1}) {
        SCOPED_TRACE(from_symbol ? "by symbol" : "by operators");
        import_symmetry_from_symbol = from_symbol;
        recorder.Clear();
        ASSERT_TRUE(ImportStruct(StructFile("P", " 16_P222", kOrthorhombicCell, {site}, kP222))) << recorder.All();
        EXPECT_EQ(recorder.Shown(), Texts{});
        EXPECT_EQ(Labels(), (Texts{"Cu1"}));
        EXPECT_EQ(space_group_number, 16);
        EXPECT_EQ(Generated().size(), 4u);
    }
}

TEST_F(Wien2kTest, SymmetryRowsGiveTheirTranslations)
{
    // A mirror through y = 1/4 written as 1/2 - y and as -1/2 - y: the atom
    // at y = 0.1 has its image at y = 0.4.
    for (double t : {0.5, -0.5}) {
        SCOPED_TRACE(t);
        const std::vector<std::vector<Row>> operations = {
            {{{1, 0, 0}, 0}, {{0, 1, 0}, 0}, {{0, 0, 1}, 0}},
            {{{1, 0, 0}, 0}, {{0, -1, 0}, t}, {{0, 0, 1}, 0}},
        };
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        ASSERT_TRUE(ImportStruct(StructFile("P", "", kCubicCell, {{"C1", 6, {{0.2, 0.1, 0.3}}}}, operations)))
            << recorder.All();
        ASSERT_EQ(symop_text_count, 2);
        const std::vector<Position> atoms = Generated();
        ASSERT_EQ(atoms.size(), 2u);
        EXPECT_NEAR(atoms[1].x, 0.2, 1e-9);
        EXPECT_NEAR(atoms[1].y, 0.4, 1e-9);
        EXPECT_NEAR(atoms[1].z, 0.3, 1e-9);
    }
}

TEST_F(Wien2kTest, CentredLatticeAddsItsTranslationsToTheOperations)
{
    // F222: the operations of P222 and the lattice letter.
    for (int from_symbol : {0, 1}) {
        SCOPED_TRACE(from_symbol ? "by symbol" : "by operators");
        import_symmetry_from_symbol = from_symbol;
        recorder.Clear();
        ASSERT_TRUE(ImportStruct(StructFile("F", " 22_F222", kOrthorhombicCell, {{"C1", 6, {{0.1, 0.2, 0.3}}}}, kP222)))
            << recorder.All();
        EXPECT_EQ(recorder.Shown(), Texts{});
        EXPECT_EQ(space_group_number, 22);
        EXPECT_EQ(lattice_centring, 5);
    }
}

TEST_F(Wien2kTest, RhombohedralGroupTakesTheRhombohedralAxes)
{
    const double cell[6] = {8.5, 8.5, 22.5, 90, 90, 120};
    ASSERT_TRUE(ImportStruct(StructFile("R", "166_R-3m", cell, {{"Bi1", 83, {{0.234, 0.234, 0.234}, {0.766, 0.766, 0.766}}}},
                                        {})))
        << recorder.All();
    EXPECT_EQ(recorder.Shown(), Texts{});
    EXPECT_EQ(space_group_number, 166);
    EXPECT_EQ(rhombohedral_axes, 1);
    EXPECT_EQ(Labels(), (Texts{"Bi1"}));
    EXPECT_EQ(Generated().size(), 2u);
}

TEST_F(Wien2kTest, FileWithGroupAndNoOperationsTakesTheSymbol)
{
    const double cell[6] = {10.65, 10.65, 10.65, 90, 90, 90};
    ASSERT_TRUE(ImportStruct(
        StructFile("F", "225_Fm-3m", cell, {{"Na1", 11, {{0, 0, 0}}}, {"Cl1", 17, {{0.5, 0.5, 0.5}}}}, {})))
        << recorder.All();
    EXPECT_EQ(recorder.Shown(), Texts{});
    EXPECT_EQ(space_group_number, 225);
    EXPECT_EQ(lattice_centring, 5);
    EXPECT_EQ(Generated().size(), 2u);   // one primitive cell
}

TEST_F(Wien2kTest, FileWithoutGroupAndOperationsTakesEveryPositionWithoutSymmetry)
{
    for (int from_symbol : {0, 1}) {
        SCOPED_TRACE(from_symbol ? "by symbol" : "by operators");
        import_symmetry_from_symbol = from_symbol;
        recorder.Clear();
        ASSERT_TRUE(ImportStruct(StructFile("P", "", kCubicCell,
                                            {{"Na", 11, {{0, 0, 0}, {0.5, 0.5, 0}}}, {"Cl", 17, {{0.5, 0, 0}}}}, {})))
            << recorder.All();
        EXPECT_EQ(recorder.Shown(), Texts{});
        EXPECT_EQ(Labels(), (Texts{"Na", "Na", "Cl"}));
        EXPECT_DOUBLE_EQ(input_atoms[1].y, 0.5);
        EXPECT_EQ(space_group_number, 1);
    }
}

TEST_F(Wien2kTest, LinesThatAreNotWhereTheyShouldBe)
{
    const std::string good = StructFile("P", "", kCubicCell, {{"C1", 6, {{0.25, 0, 0}}}}, {});
    // The ATOM line under another name is still read as the ATOM line.
    std::string renamed = good;
    renamed.replace(renamed.find("ATOM "), 5, "ATOX ");
    ASSERT_TRUE(ImportStruct(renamed)) << recorder.All();
    EXPECT_EQ(recorder.Shown(), (Texts{"[Message] ATOM line not found"}));
    EXPECT_DOUBLE_EQ(input_atoms[0].x, 0.25);

    // A cell line with five fields refuses the import at its missing
    // field: the atoms are not taken without their cell.
    const ModelPicture before;
    recorder.Clear();
    std::string short_cell = good;
    const std::size_t line4 = short_cell.find(" 10.000000");
    short_cell.replace(line4, 60, " 10.000000 10.000000 10.000000 90.000000 90.000000");
    EXPECT_FALSE(ImportStruct(short_cell));
    EXPECT_EQ(recorder.Shown(), (Texts{"[Error] Error reading file - line: 4 - line 4 of " + dir.File("import.struct") +
                                       ": gamma (columns 51 to 60) is missing or not above 0"}));
    EXPECT_TRUE(ModelPicture() == before);
}

TEST_F(Wien2kTest, MissingRecordsKeepTheModel)
{
    const std::string good = StructFile("P", "", kCubicCell, {{"C1", 6, {{0.25, 0, 0}, {0.75, 0, 0}}}}, kP222);
    ASSERT_TRUE(ImportStruct(good));
    const ModelPicture before;
    // Cut after each record kind: the record that is missing is named.
    const struct {
        const char* after;   // the file up to the end of the line holding this
        const char* record;
    } cases[] = {
        {"test structure", "2"}, {"LATTICE", "3"}, {"MODE", "4"}, {"90.000000", "5"}, {"ATOM  -1", "5.1"},
        {"MULT", "5.1"}, {"X=0.75", "5.1"}, {"Z:", "5"}, {"LOCAL", "5"}, {"0.0000000 1.0000000 0.0000000", "5"},
        {"0.0000000 0.0000000 1.0000000", "6"}, {"NUMBER", "6"}, {"       1", "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        recorder.Clear();
        const std::string cut = good.substr(0, good.find('\n', good.find(c.after)) + 1);
        EXPECT_FALSE(ImportStruct(cut));
        const long after_last = std::count(cut.begin(), cut.end(), '\n') + 1;
        EXPECT_EQ(recorder.Shown(), (Texts{std::string("[Error] Error reading file - line: ") + c.record + " - line " +
                                           std::to_string(after_last) + " of " + dir.File("import.struct") +
                                           ": the file ends before record " + c.record}));
        EXPECT_TRUE(ModelPicture() == before);
    }
}

namespace {

struct AseStructure {
    std::string name, path;
    double cell[6] = {0, 0, 0, 0, 0, 0};
    std::vector<int> numbers;
};

// Structure files that ASE writes, and ASE's reading of them back.
std::vector<AseStructure> AseStructureFiles(const std::string& folder)
{
    const std::string script = "folder = r'''" + folder + R"('''
from ase import Atoms
from ase.build import bulk
from ase.io import wien2k
structures = {
    'rocksalt': bulk('NaCl', 'rocksalt', a=5.64, cubic=True),
    'silicon': bulk('Si', 'diamond', a=5.431),
    'magnesium': bulk('Mg', 'hcp', a=3.209, c=5.211),
    'triclinic': Atoms('HCFe', scaled_positions=[(0.1, 0.2, 0.3), (0.5, 0.45, 0.05), (0.8, 0.9, 0.6)],
                       cell=[[4.1, 0, 0], [1.2, 5.3, 0], [0.6, 0.9, 6.2]], pbc=True),
}
for name, atoms in structures.items():
    path = folder + '/' + name + '.struct'
    with open(path, 'w') as f:
        wien2k.write_struct(f, atoms)
    with open(path) as f:
        back = wien2k.read_struct(f)
    print(name, path, *[repr(v) for v in back.cell.cellpar()], *back.get_atomic_numbers())
)";
    std::vector<AseStructure> out;
    std::istringstream lines(RunPython(script));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        AseStructure s;
        in >> s.name >> s.path;
        for (double& v : s.cell)
            in >> v;
        for (int z; in >> z;)
            s.numbers.push_back(z);
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST_F(Wien2kTest, FilesWrittenByAseImportAsAseReadsThem)
{
    const std::vector<AseStructure> structures = AseStructureFiles(dir.path());
    ASSERT_EQ(structures.size(), 4u) << "python3-ase is needed";
    for (const AseStructure& s : structures) {
        SCOPED_TRACE(s.name);
        recorder.Clear();
        script.File(s.path);
        ASSERT_TRUE(ImportStructureFile(kWien2k)) << recorder.All();
        const double cell[6] = {cell_a, cell_b, cell_c, Degrees(cell_alpha), Degrees(cell_beta), Degrees(cell_gamma)};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(cell[i], s.cell[i], 1e-4) << "cell value " << i;
        ASSERT_EQ(input_atom_count, static_cast<int>(s.numbers.size()));
        for (int n = 0; n < input_atom_count; ++n)
            EXPECT_EQ(input_atoms[n].type, s.numbers[static_cast<std::size_t>(n)]) << "atom " << n;
        EXPECT_EQ(Generated().size(), s.numbers.size());
    }
}

// Blank columns of a number field read as zero, as the format has them: a
// symmetry row without its translation and an ATOM line without its x
// import as the file that writes the zeros.
TEST_F(Wien2kTest, BlankNumberColumnsReadAsZero)
{
    const std::string written = StructFile("P", "", kOrthorhombicCell, {{"Cu1", 29, {{0, 0.2, 0.3}}}}, kP222);
    std::string blank = written;
    for (std::size_t at = 0; (at = blank.find(" 0.00000000\n", at)) != std::string::npos; ++at)
        blank.replace(at, 11, std::string(11, ' '));
    blank.replace(blank.find("X=0.00000000"), 12, "X=          ");
    ASSERT_NE(blank, written);
    struct Picture {
        Texts operators;
        std::vector<Position> atoms;
    };
    std::vector<Picture> pictures;
    for (const std::string& text : {written, blank}) {
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        ASSERT_TRUE(ImportStruct(text)) << recorder.All();
        EXPECT_FALSE(recorder.Saw("File read error")) << recorder.All();
        pictures.push_back({Operators(), Generated()});
    }
    EXPECT_EQ(pictures[1].operators, pictures[0].operators);
    ASSERT_EQ(pictures[1].atoms.size(), 4u);
    ASSERT_EQ(pictures[1].atoms.size(), pictures[0].atoms.size());
    for (std::size_t n = 0; n < pictures[0].atoms.size(); ++n) {
        EXPECT_NEAR(pictures[1].atoms[n].x, pictures[0].atoms[n].x, 1e-12);
        EXPECT_NEAR(pictures[1].atoms[n].y, pictures[0].atoms[n].y, 1e-12);
        EXPECT_NEAR(pictures[1].atoms[n].z, pictures[0].atoms[n].z, 1e-12);
    }
}

// Values of the cell record fill their ten columns and touch one another
// ("100.000000120.000000"): each is read from its columns. A value wider
// than its columns, which reads with what it runs into as one number, is
// refused where it stands.
TEST_F(Wien2kTest, CellValuesThatFillTheirColumns)
{
    const double cell[6] = {100, 110, 120, 90, 90, 120};
    const std::string text = StructFile("P", "", cell, {{"C1", 6, {{0.25, 0, 0}}}}, {});
    ASSERT_NE(text.find("100.000000110.000000120.000000 90.000000 90.000000120.000000\n"), std::string::npos);
    ASSERT_TRUE(ImportStruct(text)) << recorder.All();
    EXPECT_NEAR(cell_a, 100 * kBohrRadius, 1e-9);
    EXPECT_NEAR(cell_b, 110 * kBohrRadius, 1e-9);
    EXPECT_NEAR(cell_c, 120 * kBohrRadius, 1e-9);
    EXPECT_NEAR(Degrees(cell_gamma), 120.0, 1e-9);

    const struct {
        const char* line;
        const char* problem;
    } wide[] = {
        {"1000.000000 110.000000 120.000000 90.000000 90.000000 90.000000", "a \"1000.000000\" runs past column 10"},
        {" 10.000000 11.000000 12.000000 90.000000 90.000000  120.00000001",
         "gamma \"120.00000001\" runs past column 60"},
    };
    const ModelPicture before;
    for (const auto& c : wide) {
        SCOPED_TRACE(c.line);
        recorder.Clear();
        std::string bad = text;
        bad.replace(bad.find("100.000000"), 60, c.line);
        EXPECT_FALSE(ImportStruct(bad));
        ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
        EXPECT_NE(recorder.Shown()[0].find(std::string(" - line 4 of ") + dir.File("import.struct") + ": " + c.problem),
                  std::string::npos)
            << recorder.All();
        EXPECT_TRUE(ModelPicture() == before);
    }
}

// A control character in a rotation entry or the sign of a symmetry row
// is no zero: it refuses the file at its own row, naming the entry, never
// at the operation's first row as an operator not understood.
TEST_F(Wien2kTest, AControlCharacterInASymmetryRowIsRefusedAtItsRow)
{
    const std::string text = StructFile("P", "", kCubicCell, {{"C1", 6, {{0.25, 0, 0}}}}, kP222);
    ASSERT_TRUE(ImportStruct(text)) << recorder.All();
    const ModelPicture before;
    // The second row of the first operation, and the columns changed.
    const std::size_t row = text.find(" 0 1 0 0.00000000");
    ASSERT_NE(row, std::string::npos);
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(row), '\n');
    const struct {
        std::size_t column;   // from 0
        char byte;
        const char* problem;
    } cases[] = {
        {3, '\0', "rotation entry 2 \"<NUL>\" holds a control character"},
        {2, '\f', "rotation entry 2 \"<FF>1\" holds a control character"},
        {6, '\v', "translation sign \"<VT>\" holds a control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        recorder.Clear();
        std::string changed = text;
        changed[row + c.column] = c.byte;
        EXPECT_FALSE(ImportStruct(changed));
        ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
        EXPECT_NE(recorder.Shown()[0].find("line " + std::to_string(line) + " of " + dir.File("import.struct") + ": " +
                                           c.problem),
                  std::string::npos)
            << recorder.All();
        EXPECT_TRUE(ModelPicture() == before);
    }
}

// An operation whose operator the model cannot take (a translation that
// is no twelfth) refuses the file at its first row, naming it: the
// symmetry would not be the file's.
TEST_F(Wien2kTest, AnOperatorTheModelCannotTakeIsRefused)
{
    ASSERT_TRUE(ImportStruct(StructFile("P", "", kCubicCell, {{"C1", 6, {{0.25, 0, 0}}}}, kP222))) << recorder.All();
    const ModelPicture before;
    recorder.Clear();
    const std::string text = StructFile("P", "", kCubicCell, {{"C1", 6, {{0.25, 0, 0}}}},
                                        {{{{1, 0, 0}, 0.1234}, {{0, 1, 0}, 0}, {{0, 0, 1}, 0}}});
    const std::size_t at = text.find(" 1 0 0 0.12340000");
    ASSERT_NE(at, std::string::npos);
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
    EXPECT_FALSE(ImportStruct(text));
    ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
    EXPECT_NE(recorder.Shown()[0].find("line " + std::to_string(line) + " of " + dir.File("import.struct") +
                                       ": symmetry operator \".1234+X,+Y,+Z;\" is not understood"),
              std::string::npos)
        << recorder.All();
    EXPECT_TRUE(ModelPicture() == before);
}
