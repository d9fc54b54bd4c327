// The SHELX reader: the lattice, continuation, end and scattering-factor
// rules on small files; the coordinate coding with free variables; lines
// that are neither commands nor atoms and the table of ignored commands
// kept with the preferences; include files; the cell checks; and files
// written by ASE and a centred cell generated as gemmi generates it.
#include "import_fixture.h"

#include "document/preferences.h"
#include "import/shelx_keywords.h"
#include "import/shelx_reader.h"
#include "support/gemmi_oracle.h"
#include "support/import_oracle.h"
#include "support/private_program_folder.h"

#include <cstring>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

class ShelxTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        std::memset(shelx_keywords, 0, sizeof shelx_keywords);
        for (int k = 0; k < kDefaultShelxKeywordCount; ++k)
            std::strcpy(shelx_keywords[k], default_shelx_keywords[k]);
        shelx_keyword_count = kDefaultShelxKeywordCount;
    }
    bool ImportShelx(const std::string& text) { return ImportText(2, "import.ins", text); }
};

const char kHead[] = "TITL test\nCELL 0.71073 5.0 6.0 7.0 80 100 95\n";
const char kTwoAtoms[] = "SFAC C H\nC1 1 0.1 0.2 0.3 11.0 0.05\nH1 2 0.4 0.3 0.2 11.0 0.05\n";

using Texts = std::vector<std::string>;

} // namespace

TEST_F(ShelxTest, LatticeContinuationEndAndScatteringFactors)
{
    struct Case {
        const char* name;
        std::string text;
        int group;
        Texts labels;
        std::vector<int> types;
        const char* message;   // shown, or null
    } cases[] = {
        {"LATT 1", std::string(kHead) + "LATT 1\n" + kTwoAtoms + "END\n", 2, {"C1", "H1"}, {6, 1}, nullptr},
        {"LATT -1", std::string(kHead) + "LATT -1\n" + kTwoAtoms + "END\n", 1, {"C1", "H1"}, {6, 1}, nullptr},
        {"no LATT", std::string(kHead) + kTwoAtoms + "END\n", 2, {"C1", "H1"}, {6, 1},
         "LATT command not found - centric P lattice will be assumed"},
        {"continued atom line",
         std::string(kHead) + "LATT 1\nSFAC C H\nC1 1 0.1 0.2 =\n   0.3 11.0 0.05\nEND\n", 2, {"C1"}, {6}, nullptr},
        {"HKLF ends the reading",
         std::string(kHead) + "LATT 1\nSFAC C H\nC1 1 0.1 0.2 0.3\nHKLF 4\nH1 2 0.4 0.3 0.2\n", 2, {"C1"}, {6},
         nullptr},
        {"short SFAC", std::string(kHead) + "LATT 1\nSFAC C H N O\nN1 3 0.1 0.2 0.3\nEND\n", 2, {"N1"}, {7}, nullptr},
        {"long SFAC appends one element",
         std::string(kHead) + "LATT 1\nSFAC C H\nSFAC FE 11.7695 4.7611 7.3573 0.3072 3.5222 15.3535 2.3045 76.8805 "
                              "1.0369 0.0 0.0 0.0 55.85\nX1 3 0.1 0.2 0.3\nEND\n",
         2, {"X1"}, {26}, nullptr},
        {"comments", std::string(kHead) + "LATT 1\nREM\nREM some text\nrem = more\nSFAC C H\nC1 1 0.1 0.2 0.3 ! c\nEND\n",
         2, {"C1"}, {6}, nullptr},
        // A page break is no text: before a line, or as a line of its own
        // (with blanks and tabs), as if it were not there.
        {"page breaks",
         "\fTITL test\n\f\v\fCELL 0.71073 5.0 6.0 7.0 80 100 95\n\f\n\fLATT 1\n \t\v\n"
         "\fSFAC C H\n\fC1 1 0.1 0.2 0.3 11.0 0.05\n\v\n\vH1 2 0.4 0.3 0.2 11.0 0.05\n\fEND\n",
         2, {"C1", "H1"}, {6, 1}, nullptr},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        ASSERT_TRUE(ImportShelx(c.text)) << c.name << recorder.All();
        EXPECT_EQ(space_group_number, c.group) << c.name;
        EXPECT_EQ(Labels(), c.labels) << c.name;
        for (int n = 0; n < input_atom_count && n < static_cast<int>(c.types.size()); ++n)
            EXPECT_EQ(input_atoms[n].type % 100, c.types[static_cast<std::size_t>(n)]) << c.name;
        EXPECT_EQ(model_title, "test") << c.name;
        if (c.message)
            EXPECT_TRUE(recorder.Saw(c.message)) << c.name << recorder.All();
        else
            EXPECT_EQ(recorder.All(), "") << c.name;
    }
}

TEST(ShelxCoordinates, FixedAndFreeVariableCodes)
{
    const std::vector<double> fv = {1.0, 0.3};
    struct Case {
        double coded;
        double value;
    } cases[] = {
        {0.3, 0.3},  {-0.7, -0.7}, {8.0, 8.0},   {10.25, 0.25}, {-10.5, -0.5},
        {20.5, 0.15}, {-21.0, 0.7}, {19.0, -0.3}, {-19.0, -0.7}, {16.5, 6.5},
    };
    for (const Case& c : cases) {
        double value = 0;
        ASSERT_TRUE(DecodeShelxCoordinate(c.coded, fv, value)) << c.coded;
        EXPECT_NEAR(value, c.value, 1e-12) << c.coded;
    }
    double value = 0;
    EXPECT_FALSE(DecodeShelxCoordinate(31.0, fv, value));
    EXPECT_FALSE(DecodeShelxCoordinate(-30.5, fv, value));
}

TEST_F(ShelxTest, CoordinatesThroughTheFile)
{
    ASSERT_TRUE(ImportShelx(std::string(kHead) + "LATT 1\nSFAC C\nFVAR 1.0 0.3\nC1 1 10.25 20.5 -21.0\n"
                                                 "C3 1 -10.5 0.1 0.2\nEND\n"))
        << recorder.All();
    EXPECT_EQ(Labels(), (Texts{"C1", "C3"}));
    EXPECT_NEAR(input_atoms[0].x, 0.25, 1e-12);
    EXPECT_NEAR(input_atoms[0].y, 0.15, 1e-12);
    EXPECT_NEAR(input_atoms[0].z, 0.7, 1e-12);
    EXPECT_NEAR(input_atoms[1].x, -0.5, 1e-12);
}

// A line that is a cell, a lattice or an atom line (a label and four
// numbers or more) and cannot be read whole refuses the import with one
// message naming the file, the line and the field, and the model stays:
// no atom is left out, no question asked about it.
TEST_F(ShelxTest, ALineThatCannotBeReadWholeRefusesTheImport)
{
    ASSERT_TRUE(ImportShelx(std::string(kHead) + "LATT 1\n" + kTwoAtoms + "END\n")) << recorder.All();
    const ModelPicture before;
    dir.Write("part.ins", "C2 1 0.4 0.3 0.2\nC3 1 0.4 0,3 0.2 11.0 0.05\nEND\n");
    struct Case {
        const char* name;
        std::string body;   // after the cell line
        const char* line;   // the start of the line refused
        int number;         // its number
        const char* reason;
        const char* file;   // the file refused, when not the one imported
    } cases[] = {
        {"a free variable that no FVAR gives", "LATT 1\nSFAC C\nFVAR 1.0 0.3\nC1 1 0.1 0.2 0.3\nC2 1 31.0 0.1 0.1\nEND\n",
         "C2 1 31.0 0.1 0.1", 7, "x \"31.0\" names free variable 3, which no FVAR line gives", nullptr},
        {"a coordinate of 1e13", "LATT 1\nSFAC C O\nO1 2 1e13 0.30478 0.00000 10.25000 0.01\nEND\n",
         "O1 2 1e13 0.30478 0.", 5, "x \"1e13\" is out of range (-1e12 to 1e12)", nullptr},
        {"a word for the scattering-factor number", "LATT 1\nSFAC C O\nO1 abc 0.30478 0.00000 10.25000 0.01\nEND\n",
         "O1 abc 0.30478 0.000", 5, "scattering-factor number \"abc\" is not a whole number", nullptr},
        // A whole value written as a real is no command's first value.
        {"a scattering-factor number written as a real", "LATT 1\nSFAC C O\nO1 2.0 0.30478 0.00000 10.25000 0.01\nEND\n",
         "O1 2.0 0.30478 0.000", 5, "scattering-factor number \"2.0\" is not a whole number", nullptr},
        {"a scattering-factor number of 1e13", "LATT 1\nSFAC C O\nO1 1e13 0.30478 0.00000 10.25000 0.01\nEND\n",
         "O1 1e13 0.30478 0.00", 5, "scattering-factor number \"1e13\" is not a whole number", nullptr},
        {"a word for the occupancy", "LATT 1\nSFAC C\nC1 1 0.1 0.2 0.3 abc 0.05\nEND\n", "C1 1 0.1 0.2 0.3 abc", 5,
         "occupancy \"abc\" is not a number", nullptr},
        {"a word for a displacement parameter", "LATT 1\nSFAC C\nC1 1 0.1 0.2 0.3 11.0 0x10\nEND\n",
         "C1 1 0.1 0.2 0.3 11.", 5, "displacement parameter 1 \"0x10\" is not a number", nullptr},
        {"an atom line continued", "LATT 1\nSFAC C\nC1 1 0.1 0.2 =\n 0.3 11.0 nan\nEND\n", "C1 1 0.1 0.2  0.3 11", 6,
         "displacement parameter 1 \"nan\" is not a number", nullptr},
        {"an atom line of an include file", "LATT 1\nSFAC C\n+part.ins\nEND\n", "C3 1 0.4 0,3 0.2 11.", 2,
         "y \"0,3\" is not a number", "part.ins"},
        {"LATT 1e13", "LATT 1e13\nSFAC C\nC1 1 0.1 0.2 0.3\nEND\n", "LATT 1e13", 3,
         "LATT number 1 \"1e13\" is not a lattice type (a whole number from -7 to 7 but 0)", nullptr},
        {"LATT 0", "LATT 0\nSFAC C\nC1 1 0.1 0.2 0.3\nEND\n", "LATT 0", 3,
         "LATT number 1 \"0\" is not a lattice type (a whole number from -7 to 7 but 0)", nullptr},
        {"LATT -8", "LATT -8\nSFAC C\nC1 1 0.1 0.2 0.3\nEND\n", "LATT -8", 3,
         "LATT number 1 \"-8\" is not a lattice type (a whole number from -7 to 7 but 0)", nullptr},
        {"LATT 2.5", "LATT 2.5\nSFAC C\nC1 1 0.1 0.2 0.3\nEND\n", "LATT 2.5", 3,
         "LATT number 1 \"2.5\" is not a lattice type (a whole number from -7 to 7 but 0)", nullptr},
        // Blanks and tabs alone separate the fields: a control character
        // inside a number makes it no number, and no field after it moves.
        {"a NUL inside x", "LATT 1\nSFAC C O\nO1    2  0\0.30478  0.30478  0.00000 10.25 0.01\nEND\n"s,
         "O1    2  0<NUL>.30478  0", 5, "x \"0<NUL>.30478\" is not a number", nullptr},
        {"a NUL inside the wavelength", "CELL 0\0.71073 4.5937 4.5937 2.9587 90 90 90\nLATT 1\nEND\n"s,
         "CELL 0<NUL>.71073 4.5937", 3, "CELL number 1 \"0<NUL>.71073\" is not a number", nullptr},
        {"a form feed inside a FVAR number", "FVAR 1\f.0 0.3\nLATT 1\nEND\n", "FVAR 1<FF>.0 0.3", 3,
         "FVAR number 1 \"1<FF>.0\" is not a number", nullptr},
        {"a tab beside a NUL", "LATT 1\nSFAC C\nC1\t1\t0.1\t0.2\t0.3\t11\0.0\nEND\n"s, "C1\t1\t0.1\t0.2\t0.3\t11<NUL>",
         5, "occupancy \"11<NUL>.0\" is not a number", nullptr},
        // A line of too few numbers for an atom line is asked about, unless
        // a number of it holds a control character: it may be one cut in two.
        // An operator is read whole: a control character in it is no
        // character to drop, nor one that cuts a number in two.
        {"a NUL after a row of an operator", "LATT 1\nSYMM 0.5-Y,0.5+X\0,0.5+Z\nSFAC C\nC1 1 0.1 0.2 0.3\nEND\n"s,
         "SYMM 0.5-Y,0.5+X<NUL>,0.", 4, "symmetry operator \"0.5-Y,0.5+X<NUL>,0.5+Z\" holds a control character",
         nullptr},
        {"a NUL inside a number of an operator",
         "LATT 1\nSYMM 0\0" "5-Y,0.5+X,0.5+Z\nSFAC C\nC1 1 0.1 0.2 0.3\nEND\n"s, "SYMM 0<NUL>5-Y,0.5+X,0.5", 4,
         "symmetry operator \"0<NUL>5-Y,0.5+X,0.5+Z\" holds a control character", nullptr},
        {"a form feed in a short atom line", "LATT 1\nSFAC C\nC1 1 0\f.1 0.2 0.3\nEND\n", "C1 1 0<FF>.1 0.2 0.3", 5,
         "field 3 \"0<FF>.1\" holds a control character", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        EXPECT_FALSE(ImportShelx(std::string(kHead) + c.body));
        const std::string path = dir.File(c.file ? c.file : "import.ins");
        EXPECT_EQ(recorder.Shown(), Texts{"[Error] File read error: " + std::string(c.line) + " - line " +
                                          std::to_string(c.number) + " of " + path + ": " + c.reason});
        EXPECT_TRUE(ModelPicture() == before);
    }
}

TEST_F(ShelxTest, UnknownScatteringFactorNumberGivesAnEmptyTypeText)
{
    ASSERT_TRUE(ImportShelx(std::string(kHead) + "LATT 1\nSFAC C H\nO1 5 0.1 0.2 0.3\nEND\n"));
    EXPECT_TRUE(recorder.Saw("Scattering-factor number 5 names no SFAC element: \"O1 5 0.1 0.2 0.3\""));
    // The type comes from the label then.
    ASSERT_EQ(input_atom_count, 1);
    EXPECT_EQ(input_atoms[0].type % 100, 8);
}

TEST_F(ShelxTest, AnsweredCommandsStayIgnoredAcrossPreferenceFiles)
{
    const std::string text = std::string(kHead) + "LATT 1\nSFAC C\nxyzw 1 2\nC1 1 0.1 0.2 0.3\nEND\n";
    recorder.Answer(wxYES);
    ASSERT_TRUE(ImportShelx(text)) << recorder.All();
    EXPECT_TRUE(recorder.Saw("The line \"xyzw 1 2\" - cannot be interpreted - do you want to add \"xyzw\" to the list "
                             "of commands to be ignored ?"));
    EXPECT_EQ(input_atom_count, 1);
    ASSERT_EQ(shelx_keyword_count, kDefaultShelxKeywordCount + 1);

    // Written with the preferences and read back in a later run.
    TempDir folder;
    PrivateProgramFolder program;
    program.Enter(folder.path(), folder.File("config.ini"));
    WriteScrptrFile();
    shelx_keyword_count = kDefaultShelxKeywordCount;
    std::memset(shelx_keywords[kDefaultShelxKeywordCount], 0, sizeof shelx_keywords[0]);
    ReadScrptrFile();
    program.Leave();
    ASSERT_EQ(shelx_keyword_count, kDefaultShelxKeywordCount + 1);

    recorder.Clear();
    ASSERT_TRUE(ImportShelx(std::string(kHead) + "LATT 1\nSFAC C\nXYZW 3 4 5\nC1 1 0.1 0.2 0.3\nEND\n"));
    EXPECT_EQ(recorder.All(), "");
    EXPECT_EQ(input_atom_count, 1);
}

// A word added to the table of ignored commands outlives the file it was
// met in: an atom line of a later file that begins with it is read all
// the same. A command whose first value is a real number is asked about,
// as any line that is no atom line.
TEST_F(ShelxTest, ALaterImportAfterAYesToTheQuestionKeepsItsAtoms)
{
    recorder.Answer(wxYES).Answer(wxYES);
    ASSERT_TRUE(ImportShelx(std::string(kHead) + "LATT 1\nSFAC C O\nO1 0.30478 0.00000\n"
                                                 "ANSC 0.1 0.2 0.3 0.4 0.5 0.6\nC1 1 0.1 0.2 0.3\nEND\n"))
        << recorder.All();
    EXPECT_EQ(recorder.Count("cannot be interpreted"), 2) << recorder.All();
    EXPECT_EQ(Labels(), (Texts{"C1"}));
    ASSERT_EQ(shelx_keyword_count, kDefaultShelxKeywordCount + 2);
    EXPECT_STREQ(shelx_keywords[kDefaultShelxKeywordCount], "O1");
    EXPECT_STREQ(shelx_keywords[kDefaultShelxKeywordCount + 1], "ANSC");

    recorder.Clear();
    ASSERT_TRUE(ImportShelx(std::string(kHead) + "LATT 1\nSFAC C O\nC1 1 0.1 0.2 0.3\n"
                                                 "O1 2 0.30478 0.00000 10.25000 0.01\nANSC 0.1 0.2 0.3 0.4 0.5 0.6\n"
                                                 "O1 abc\nEND\n"))
        << recorder.All();
    EXPECT_EQ(recorder.All(), "");
    EXPECT_EQ(Labels(), (Texts{"C1", "O1"}));
    EXPECT_NEAR(input_atoms[1].z, 0.25, 1e-12);
    EXPECT_EQ(input_atoms[1].type % 100, 8);
}

TEST_F(ShelxTest, NoSkipsTheLineAndCancelCanAbandonTheImport)
{
    const std::string text = std::string(kHead) + "LATT 1\nSFAC C\nXYZW 1 2\nC1 1 0.1 0.2 0.3\nEND\n";
    // No: the line is skipped, the table stays.
    recorder.Answer(wxNO);
    ASSERT_TRUE(ImportShelx(text));
    EXPECT_EQ(shelx_keyword_count, kDefaultShelxKeywordCount);
    EXPECT_EQ(input_atom_count, 1);

    // Cancel, then No to abandoning: the line is skipped.
    recorder.Clear();
    recorder.Answer(wxCANCEL).Answer(wxNO);
    ASSERT_TRUE(ImportShelx(text));
    EXPECT_TRUE(recorder.Saw("Do you really want to abort input?"));

    // Cancel, then Yes: the import ends and the model stays as it was.
    const ModelPicture before;
    recorder.Clear();
    recorder.Answer(wxCANCEL).Answer(wxYES);
    EXPECT_FALSE(ImportShelx(text));
    EXPECT_TRUE(ModelPicture() == before);
}

TEST_F(ShelxTest, AFullTableOfIgnoredCommandsIsReported)
{
    shelx_keyword_count = kShelxKeywordSlots;
    for (int k = kDefaultShelxKeywordCount; k < kShelxKeywordSlots; ++k)
        std::snprintf(shelx_keywords[k], sizeof shelx_keywords[k], "K%d", k);
    recorder.Answer(wxYES);
    ASSERT_TRUE(ImportShelx(std::string(kHead) + "LATT 1\nSFAC C\nXYZW 1 2\nC1 1 0.1 0.2 0.3\nEND\n"));
    EXPECT_TRUE(recorder.Saw("The list of commands to be ignored is full (100) - \"XYZW\" is not added"));
    EXPECT_EQ(shelx_keyword_count, kShelxKeywordSlots);
}

TEST_F(ShelxTest, IncludeFilesBesideTheIncludingFile)
{
    dir.Write("part.ins", "C2 1 0.4 0.3 0.2\nEND\n");
    dir.Write("open.ins", "C3 1 0.6 0.3 0.2\n");   // no END
    const std::string text = std::string(kHead) + "LATT 1\nSFAC C\n+part.ins\n+open.ins\nC1 1 0.1 0.2 0.3\nEND\n";
    // The working folder is elsewhere.
    TempDir elsewhere;
    char* saved = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
    const bool imported = ImportShelx(text);
    EXPECT_EQ(chdir(saved), 0);
    std::free(saved);
    ASSERT_TRUE(imported) << recorder.All();
    EXPECT_EQ(Labels(), (Texts{"C2", "C3", "C1"}));
    // An include file ends where its text ends.
    EXPECT_EQ(recorder.All().find("[Error]"), std::string::npos) << recorder.All();

    // One that cannot be read would leave its atoms out: the import is
    // refused at the line that names it.
    const ModelPicture before;
    recorder.Clear();
    EXPECT_FALSE(ImportShelx(std::string(kHead) + "LATT 1\nSFAC C\n+missing.ins\nC1 1 0.1 0.2 0.3\nEND\n"));
    ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.Shown()[0].rfind("[Error] Open failed for include file \"missing.ins\" - line ", 0), 0u)
        << recorder.All();
    EXPECT_TRUE(ModelPicture() == before);
}

TEST_F(ShelxTest, TheFifthNestedIncludeIsRefused)
{
    // level1 includes level2 ... up to level5; each adds one atom first.
    for (int level = 1; level <= 5; ++level) {
        std::string text = "C" + std::to_string(level) + " 1 0." + std::to_string(level) + " 0.2 0.3\n";
        if (level < 5)
            text += "+level" + std::to_string(level + 1) + ".ins\n";
        dir.Write("level" + std::to_string(level) + ".ins", text + "END\n");
    }
    ASSERT_TRUE(ImportShelx(std::string(kHead) + "LATT 1\nSFAC C\n+level1.ins\nEND\n")) << recorder.All();
    EXPECT_TRUE(recorder.Saw("Limit reached for nested include files: 5"));
    EXPECT_EQ(Labels(), (Texts{"C1", "C2", "C3", "C4"}));
}

// A file without a cell line has no cell; a cell line cut short is a line
// the import cannot do without.
TEST_F(ShelxTest, MissingCellIsNoCellAndAShortOneRefusesTheImport)
{
    ASSERT_TRUE(ImportShelx("TITL t\nLATT 1\nSFAC C\nC1 1 0.1 0.2 0.3\nEND\n"));
    EXPECT_TRUE(recorder.Saw("Unit-cell not found - Cartesian axes will be used")) << recorder.All();

    const ModelPicture before;
    recorder.Clear();
    EXPECT_FALSE(ImportShelx("TITL t\nCELL 0.71 5.0 6.0 7.0 90 90\nLATT 1\nSFAC C\nC1 1 0.1 0.2 0.3\nEND\n"));
    EXPECT_EQ(recorder.Shown(), Texts{"[Error] File read error: CELL 0.71 5.0 6.0 7. - line 2 of " +
                                      dir.File("import.ins") +
                                      ": CELL number 7 is missing (the wavelength and six cell values)"});
    EXPECT_TRUE(ModelPicture() == before);
}

TEST_F(ShelxTest, FilesWrittenByAseImportWithAsesCellAndAtoms)
{
    // ASE builds known structures, writes them as .res files and reads them
    // back: its cell, atom count and fractional coordinates.
    const std::string out = RunGemmi(
        "import ase.io, ase.build\n"
        "structures = {'rocksalt': ase.build.bulk('NaCl', 'rocksalt', a=5.64, cubic=True),\n"
        "              'copper': ase.build.bulk('Cu', 'fcc', a=3.6),\n"
        "              'triclinic': ase.Atoms('CO2', scaled_positions=[[0.1, 0.2, 0.3], [0.25, 0.05, 0.4],\n"
        "                                     [0.4, 0.3, 0.12]], cell=[7.1, 8.2, 9.3, 80, 104.5, 95], pbc=True)}\n"
        "folder = '" + dir.path() + "'\n"
        "for name, atoms in structures.items():\n"
        "    path = folder + '/' + name + '.res'\n"
        "    ase.io.write(path, atoms, format='res')\n"
        "    back = ase.io.read(path, format='res')\n"
        "    print(name, len(back), *['%.10f' % v for v in back.cell.cellpar()],\n"
        "          *['%.10f' % v for p in back.get_scaled_positions(wrap=False) for v in p])\n");
    ASSERT_FALSE(out.empty()) << "python3-ase is needed";
    std::istringstream lines(out);
    std::string line;
    int structures = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string name;
        int count = 0;
        double cell[6];
        in >> name >> count;
        for (double& v : cell)
            in >> v;
        recorder.Clear();
        script.File(dir.File(name + ".res"));
        ASSERT_TRUE(ImportStructureFile(2)) << name << recorder.All();
        ++structures;
        const double model[6] = {cell_a, cell_b, cell_c, Degrees(cell_alpha), Degrees(cell_beta), Degrees(cell_gamma)};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(model[i], cell[i], 1e-5) << name << " cell value " << i;
        ASSERT_EQ(input_atom_count, count) << name;
        for (int n = 0; n < count; ++n) {
            double xyz[3];
            in >> xyz[0] >> xyz[1] >> xyz[2];
            EXPECT_NEAR(input_atoms[n].x, xyz[0], 1e-5) << name << " atom " << n;
            EXPECT_NEAR(input_atoms[n].y, xyz[1], 1e-5) << name << " atom " << n;
            EXPECT_NEAR(input_atoms[n].z, xyz[2], 1e-5) << name << " atom " << n;
        }
        EXPECT_EQ(space_group_number, 1) << name;   // ASE writes LATT -1 and no SYMM
    }
    EXPECT_EQ(structures, 3);
}

TEST_F(ShelxTest, CentredCellWithItsSymmetryCardsGeneratesAsGemmi)
{
    // Fluorite in Fm-3m: LATT 4 (F, centric) and the 23 proper rotations of
    // the group that gemmi lists, as SYMM cards.
    const std::string ops = RunGemmi(
        "g = gemmi.SpaceGroup('F m -3 m')\n"
        "for op in g.operations().sym_ops:\n"
        "    if op.det_rot() > 0 and op.tran == [0, 0, 0] and op.triplet() != 'x,y,z':\n"
        "        print(op.triplet())\n");
    ASSERT_FALSE(ops.empty()) << "python3-gemmi is needed";
    std::ostringstream res;
    res << "TITL fluorite\nCELL 0.71 5.463 5.463 5.463 90 90 90\nLATT 4\n";
    std::istringstream lines(ops);
    std::string op;
    int cards = 0;
    while (std::getline(lines, op)) {
        res << "SYMM " << op << "\n";
        ++cards;
    }
    ASSERT_EQ(cards, 23);
    res << "SFAC Ca F\nCa1 1 0 0 0 10.02083 0.01\nF1 2 0.25 0.25 0.25 10.04167 0.01\nEND\n";
    const std::string cif = "data_fluorite\n_cell_length_a 5.463\n_cell_length_b 5.463\n_cell_length_c 5.463\n"
                            "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                            "_symmetry_space_group_name_H-M 'F m -3 m'\n"
                            "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                            "_atom_site_fract_y\n_atom_site_fract_z\nCa1 Ca 0 0 0\nF1 F 0.25 0.25 0.25\n";
    const GemmiStructure gemmi = ReadCifWithGemmi(dir.Write("fluorite.cif", cif));
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportShelx(res.str())) << recorder.All();
    ExpectModelMatchesGemmi(gemmi, "fluorite");
}

TEST_F(ShelxTest, CentredCellWithoutSymmetryCardsKeepsItsCentring)
{
    // LATT -2: an I-centred cell without further symmetry, a setting of P1
    // outside the table.
    ASSERT_TRUE(ImportShelx(std::string(kHead) + "LATT -2\nSFAC C\nC1 1 0.1 0.2 0.3\nEND\n")) << recorder.All();
    EXPECT_EQ(lattice_centring, 6);
    EXPECT_EQ(acentric_group, 1);
    EXPECT_EQ(jsymop, 4);
}
