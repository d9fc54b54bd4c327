// An imported model reads back from its data file as itself: whatever
// reader brings them, the title and the operator texts lose the blanks at
// their ends, a page break (a form feed or vertical tab) between their
// words reads as a blank (any other control character is refused at its
// line, which the readers' own tests tell), and a group
// the space-group builder refuses leaves the model without a group (point
// group C1, no centre of inversion), as its file then reads back.
#include "import_fixture.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "support/saved_settings.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A case's description as a test name.
std::string TestName(const char* description)
{
    std::string name;
    for (const char* p = description; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// What a file read back gives of the model's texts and group.
struct ReadBack {
    std::string title;
    Texts operators;
    int point_group = 0;
    int acentric = 0;
    Texts group;   // the space group's number text, H-M and Hall symbols
};

// The group's texts without the blanks at their ends, which say nothing
// (the table's Hall symbols begin with one) and which the data file drops.
Texts GroupTexts()
{
    Texts texts = {space_group_number_text, space_group_hm, space_group_hall};
    for (std::string& text : texts) {
        const std::size_t first = text.find_first_not_of(' ');
        text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    }
    return texts;
}

class ImportedModelTest : public ImportTest {
protected:
    void SetUp() override
    {
        KeepProgramSettings(saved_);
        KeepSymmetry(saved_);
        saved_.Keep(model_title, cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, data_file_version);
        ImportTest::SetUp();
    }
    void TearDown() override
    {
        ClearModelForLoad();
        ImportTest::TearDown();
    }

    // The model saved and opened again as Open does.
    ReadBack SavedAndReopened()
    {
        const std::string path = dir.File("saved.qnr");
        EXPECT_TRUE(WriteDataFile(path)) << recorder.All();
        FreeObservedData();
        FreeForceConstantSpecs();
        EXPECT_TRUE(ReadDataFile(path)) << recorder.All();
        return {model_title, Operators(), point_group_number, acentric_group, GroupTexts()};
    }

    SavedGlobals saved_;
};

// One import file with page breaks and blanks in its title and, where the
// format has operator texts, in one of them. The group's texts read back
// whole, blanks and all.
struct TextCase {
    const char* name;
    int format;
    std::string file;
    std::string title;    // the model's title
    Texts operators;      // the model's operator texts; none for formats without
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ImportedTexts : public ImportedModelTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ImportedTexts, AreThoseTheFileReadsBack)
{
    const TextCase& c = GetParam();
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportWithReader(c.format, c.file)) << recorder.All();
    EXPECT_EQ(model_title, c.title);
    if (!c.operators.empty()) {
        EXPECT_EQ(Operators(), c.operators);
    }
    const Texts operators = Operators();
    const Texts group = GroupTexts();
    const ReadBack back = SavedAndReopened();
    EXPECT_EQ(back.title, c.title);
    EXPECT_EQ(back.operators, operators);
    EXPECT_EQ(back.group, group);
}


const TextCase kTextCases[] = {
    {"CIF block name and operator", 3,
     "data_CuO\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_beta 100\n"
     "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, \f 1/2+y, 1/2-z'\n"
     "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nCu1 0.1 0.2 0.3\n",
     "CuO", Texts{"x,y,z", "-x,1/2+y,1/2-z"}},
    {"SHELX title and SYMM", 2,
     "TITL  copper\foxide \t\nCELL 0.71 5 6 7 90 100 90\nLATT -1\nSYMM -X, \f 1/2+Y, -Z\nSFAC C\n"
     "C1 1 0.1 0.2 0.3 11.0 0.05\nEND\n",
     "copper oxide", Texts{"X,Y,Z", "-X,1/2+Y,-Z"}},
    {"IZA title line and material name", 22,
     "NAC\nMaterial name: rock\vsalt \t\nCrystal data:  Space group: Fm-3m (# 225)\n"
     "  a = 5.64 A   b = 5.64 A   c = 5.64 A\n  alpha = 90.0  beta = 90.0  gamma = 90.0\n"
     "Atomic coordinates\n  Na1 Na 0 0 0 1 1\n",
     "NAC-rock salt", Texts{}},
    {"XAFS title up to its comment", 20,
     "title  La\fCoO3  ! rhombohedral\nspace P m -3 m\na = 4\natom\n Co 0 0 0 Co1\n-----\n",
     "La CoO3", Texts{}},
    {"FreeForm TITL and SYMM", 0,
     "TITL \f copper\voxide\f\nCELL 5 6 7 90 95 90\nSYMM X,Y,Z\nSYMM -X,1/2+Y, \f 1/2-Z\nCU1 0.1 0.2 0.3\n",
     "COPPER OXIDE", Texts{"X,Y,Z", "-X,1/2+Y,1/2-Z"}},
    {"GSAS phase name", 12,
     "CRS1    PNAM  al\fpha \nCRS1   NATOM    1\nCRS1  ABC     5.64 5.64 5.64\n"
     "CRS1  ANGLES   90.0 90.0 90.0\nCRS1  AT  1A  NA        0.000000  0.000000  0.000000  1.000000NA1\n"
     "CRS1  SG SYM  P 1\n",
     "al pha", Texts{}},
    {"ICSD mineral name and symmetry", 6,
     " COL  Collection Code 11\n NAME Cop\fper\n CELL a=3.61 b=3.61 c=3.61 A=90.0 B=90.0 G=90.0\n"
     " SGR  P 1        (1)\n SYM  X, \f Y,Z\n PARM Atom__No OxStat Wyck\n      Cu 1 0 1a 0 0 1/2\n",
     "Cop per", Texts{"X,Y,Z"}},
    {"PDB header", 15,
     "HEADER    DE NOVO\fPROTEIN" + std::string(25, ' ') + "09-OCT-15   5E5Z              \n"
     "CRYST1    9.643    9.609   19.029  90.00 101.22  90.00 P 1 21 1      2          \n"
     "ATOM      1  N   LEU A   1       6.078  -0.306  -5.753  1.00  0.00           N  \n",
     "5E5Z DE NOVO PROTEIN" + std::string(25, ' ') + "09-OCT-15   5", Texts{}},
    {"RIETAN title", 11,
     "  ti\ftle  \nNBEAM = 0\nENDCON1\n35\nSi1   a  1.0  0.1  0.2  0.3  0.5\n"
     "O 1      1.0  0.4  0.0  0.25 0.1 0.1 0.1 0.0 0.0 0.0\nO2LONGER 1.0  0.2  0.7  0.1  0.5\nafter\n2\nx\nx\n"
     "  5.0  5.0  6.0  0.0  0.0  -0.5\nx\nx\n     0.0000 1 0     0.0000 2 0     0.0000 3 0\nsecond\nENDSYM\n",
     "ti tle", Texts{}},
    {"WIEN2K title", 21,
     " seed\fstructure \nP   LATTICE,NONEQUIV.ATOMS:  1  1_P1\nMODE OF CALC=RELA unit=bohr\n"
     " 10.000000 11.000000 12.000000 90.000000 90.000000 90.000000\n"
     "ATOM  -1: X=0.10000000 Y=0.20000000 Z=0.30000000\n          MULT= 1          ISPLIT= 8\n"
     "Cu1        NPT=  781  R0=0.00010000 RMT=    2.5000   Z:  29.00000\n"
     "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n                     0.0000000 1.0000000 0.0000000\n"
     "                     0.0000000 0.0000000 1.0000000\n   0      NUMBER OF SYMMETRY OPERATIONS\n",
     "seed structure", Texts{}},
    {"American Mineralogist name", 13,
     "Diamond\n Smith\fJ (2000) \n 3.567 3.567 3.567 90 90 90 P1\n"
     "atom x y z\n  C 0 0 0\n<END>\n",
     "Smith J (2000)", Texts{}},
    {"ORTEP title", 9,
     " de\vck \n   5.0000   6.0000   7.0000   0.0000   0.0000   0.0000\n"
     "1   0.000000000  1  0  0    0.000000000  0  1  0    0.000000000  0  0  1\n"
     "C1        0.000000 0.000000 0.100000 0.200000 0.300000      1.0\n"
     "00.010000 0.010000 0.010000 0.000000 0.000000 0.000000      0.0\n",
     "de ck", Texts{}},
    {"XTLVIEW title", 10,
     " fi\frst \nremark\nSPACE GROUP = P1\n5 6 7 90 95 90 0\n0\nISO\nC1\n0.1 0.2 0.3\nEND\n",
     "fi rst", Texts{}},
    // A group text with a blank, beside an operator no group of the table
    // is named by: the text stays as the file gives it.
    {"PLEXO group text with a blank", 16,
     "PXUNIV2\nSYMXYZ-X,Y,1/2-Z\nPXBAS11 6 1 0 0\nPXBAS20\nCPTGPS C 2v\nCPTGPI m m 2\nCNSPG  P 1\n", "", Texts{}},
    // PLEXO's "*" for a group it does not name: the data file's sign of an
    // empty text, which the text is not.
    {"PLEXO group text a star", 16,
     "PXUNIV2\nSYMXYZ-X,Y,1/2-Z\nPXBAS11 6 1 0 0\nPXBAS20\nCPTGPS C 2v\nCPTGPI m m 2\nCNSPG  *\n", "", Texts{}},
    {"GAUSSIAN checkpoint title", 23,
     " wa\fter \nFreq      RB3LYP       STO-3G\nNumber of atoms                         I                1\n"
     "Atomic numbers                          I   N=           1\n           8\n"
     "Current cartesian coordinates           R   N=           3\n"
     "  0.00000000E+00  0.00000000E+00  2.20000000E-01\n",
     "wa ter", Texts{}},
};

INSTANTIATE_TEST_SUITE_P(EveryReader, ImportedTexts, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return TestName(info.param.name); });

// A file that names a group the builder refuses: a model without the group
// is not the file's structure, and the import fails (the Import command
// puts the model back). The last message says so (the builder's before
// it), or the reader refuses the symbol itself. A group the builder builds
// but objects to on the file's cell (rhombohedral axes or not) is no model
// of the file either: the import fails with that one message, no error
// beside a model taken.
struct RefusedCase {
    const char* name;
    int format;
    std::string file;
    std::string last;   // "@": the file
    bool alone = false; // the only message
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedGroup : public ImportedModelTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedGroup, FailsTheImport)
{
    const RefusedCase& c = GetParam();
    recorder.SetDefaultAnswer(wxOK);
    EXPECT_FALSE(ImportWithReader(c.format, c.file));
    std::string last = c.last;
    last.replace(last.find('@'), 1, dir.File("import.txt"));
    ASSERT_FALSE(recorder.Shown().empty());
    EXPECT_EQ(recorder.Shown().back(), last) << recorder.All();
    if (c.alone) {
        EXPECT_EQ(recorder.Shown().size(), 1u) << recorder.All();
    }
}

const RefusedCase kRefusedCases[] = {
    {"IZA", 22,
     "NAC\nCrystal data:  Space group: Qq (# 2)\n  a = 5.64 A   b = 5.64 A   c = 5.64 A\n"
     "  alpha = 90.0  beta = 90.0  gamma = 90.0\nAtomic coordinates\n  Na1 Na 0.1 0.2 0.3 1 1\n",
     "[Error] File not imported after the error above: @"},
    {"XAFS", 20, "title q\nspace Qq\na = 4\natom\n Co 0.1 0.2 0.3 Co1\n-----\n",
     "[Error] File not imported after the error above: @"},
    // Without a cell line the cell is the unit cube, whose axes are not
    // rhombohedral.
    {"XAFS rhombohedral group without a cell", 20, "title q\nspace r -3 c\natom\n Co 0.1 0.2 0.3 Co1\n-----\n",
     "[Error] Error - space group is rhombohedral and crystal axes are non-rhombohedral - file not imported: @", true},
    {"ICSD rhombohedral axes asked for on a hexagonal cell", 6,
     "ID: 1\nNA: Test\nCE: A=5.0 C=13.0 SYS=HEX SPGR=R-3MR\n   \nAT COORDS:\n           Cu1    0.0 0.0 0.0\n---\n",
     "[Error] Error - space group is rhombohedral and crystal axes are non-rhombohedral - file not imported: @", true},
    {"FreeForm orthorhombic group on rhombohedral axes", 0,
     "TITL q\nCELL 5 5 5 70 70 70\nHALL -P 2 2\nCU1 0.1 0.2 0.3\n",
     "[Error] Error - crystal axes are rhombohedral and space group is non-rhombohedral - file not imported: @", true},
    {"XTLVIEW with a centre of inversion", 10,
     "first\nremark\nSPACE GROUP = Qq\n5 6 7 90 95 90 0\n1\n-1 0 0 0\n0 -1 0 0\n0 0 -1 0\n0 0 0\nISO\nC1\n"
     "0.1 0.2 0.3\nEND\n",
     "[Error] File not imported after the error above: @"},
    {"FullProf centric", 14,
     "COMM  q\n   1   5   1   2   1   0   0   1   0   0   1   0   0   0   0   0   0   1   1\n"
     "   0   0   1   0   1   0   4   0   0   3  10   1   1  -2   0   0   0\n"
     " 1.494000 1.494000  0.00000   60.000  5.0000  0.0000  0.0000  160.00    0.5000  0.0000\n"
     " 50  0.02  0.10  0.10  0.10  0.10     10.3000   0.050018   164.8500   0.000  30.000\n"
     "        10.0000       174.3000          0.00\n       165.0000       171.1000          0.00\n"
     "        0.00       10.00\n       0    !Number of refined parameters\n"
     "  0.62250    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0\nq\n"
     "   1   0   0 0.0 0.0 1.0   0   0   1   0   0        245.167   0   7   0\n"
     "Qq                <--Space group symbol\n   0   2   0   0\n"
     "Ti     TI      0.10000  0.20000  0.30000  0.50000   0.12500   0   0   0    0\n"
     "                  0.00     0.00     0.00     0.00      0.00\n"
     "  9.097600       0.00000   0.00000   0.00000   0.00000   0.00000       0\n"
     "       0.00000     0.000     0.000     0.000     0.000     0.000\n"
     "     0.083400    -0.116800     0.123000     0.000000     0.079700     0.000000     0.000000       0\n"
     "         0.00         0.00         0.00         0.00         0.00         0.00         0.00\n"
     "   3.785   3.785   9.514  90.000000  90.000000  90.000000\n"
     "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n",
     "[Error] Space-group symbol \"Qq                <\" of phase \"q\" is not known - line 13 of @: the symbol (PCR line 11.3) names "
     "no group"},
};

INSTANTIATE_TEST_SUITE_P(Readers, RefusedGroup, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return TestName(info.param.name); });

} // namespace
