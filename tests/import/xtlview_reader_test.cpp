// The XTLVIEW reader: data sets, the space-group line, operators with the
// centre of inversion and centring vectors, settings by origin shift or
// axis transposition, and the atom section.
#include "import_fixture.h"
#include "import/xtlview_reader.h"

#include <string>
#include <vector>

namespace {

// The number handed to ImportText so that the text goes through the XTLVIEW reader.
constexpr int kXtlview = 10;

// One data set: name line, a line passed over, the space-group line, the
// cell line with its code, what the code asks for, and the atoms.
std::string DataSet(const std::string& name, const std::string& symbol_line, int code, const std::string& symmetry,
                    const std::string& atoms)
{
    return name + "\nremark line\n" + symbol_line + "\n5.0 6.0 7.0 90 95 90 " + std::to_string(code) + "\n" +
           symmetry + atoms + "END\n";
}

// The second label is written "O 1" with a blank, and the tests expect it back as O1.
const std::string kAtoms = "C1\n0.1 0.2 0.3\nO 1\n0.75 0.5 0.25\n";

class XtlviewTest : public ImportTest {
protected:
    // data_set is passed on as the number of the set to read, counted from 1; 0 is for files that
    // offer no choice.
    bool ImportXtl(const std::string& text, int data_set = 0) { return ImportText(kXtlview, "import.xtl", text, data_set); }
};

} // namespace

TEST_F(XtlviewTest, TwoDataSetsOfferTheirNamesAndTheSecondIsRead)
{
    // The two sets share symbol and cell and differ in name and atoms, so the label N1 proves that
    // the second was read.
    const std::string two = DataSet("first set", "SPACE GROUP = P21/c", 1, "", kAtoms) +
                            DataSet("second set", "SPACE GROUP = P21/c", 1, "", "N1\n0.5 0.5 0.5\n");
    // Whatever follows the last END, be it nothing, a line of text or an empty line, must not be
    // counted as a third data set.
    for (const std::string& tail : {std::string(), std::string("trailing line\n"), std::string("\n")}) {
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        ASSERT_TRUE(ImportXtl(two + tail, 2)) << recorder.All();
        ASSERT_EQ(import_data_set_count, 2) << tail;
        EXPECT_EQ(GetDataSetName(1), "first set");
        EXPECT_EQ(GetDataSetName(2), "second set");
        EXPECT_EQ(model_title, "second set");
        EXPECT_EQ(Labels(), (std::vector<std::string>{"N1"}));
    }
    // One data set: no choice.
    recorder.Clear();
    ASSERT_TRUE(ImportXtl(DataSet("only set", "SPACE GROUP = P21/c", 1, "", kAtoms))) << recorder.All();
    // The last question asked was the one for the file, so no choice of data set came after it.
    EXPECT_EQ(script.asked.back(), "file");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"C1", "O1"}));
    EXPECT_EQ(space_group_number, 14);
}

TEST_F(XtlviewTest, TheSymbolIsTheRestOfTheLine)
{
    // XtlviewSymbol drops the words in front, the "=", ":" or brackets and the blanks, and turns
    // the rest to upper case. "space group (P 1 21/c 1)" thus becomes P121/C1. A line without the
    // words gives the text "not found".
    const struct {
        const char* line;
        const char* symbol;
    } cases[] = {{"SPACE GROUP = P21/c", "P21/C"}, {"SPACE GROUP: P 21/c", "P21/C"}, {"space group (P 1 21/c 1)", "P121/C1"},
                 {"no group here", "not found"}};
    for (const auto& c : cases)
        EXPECT_EQ(XtlviewSymbol(c.line), c.symbol) << c.line;
    for (const char* line : {"SPACE GROUP = P21/c", "SPACE GROUP: P 21/c"}) {
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        ASSERT_TRUE(ImportXtl(DataSet("symbol", line, 1, "", kAtoms))) << recorder.All();
        EXPECT_EQ(space_group_number, 14) << line;
    }
}

TEST_F(XtlviewTest, OperatorsTheCentreOfInversionAndCentringVectors)
{
    // Two operators, three rows each. The first is -x, 1/2+y, 1/2-z. The second is 1-x, -y, -z,
    // whose last two rows leave out the translation, which then counts as zero. It differs from
    // the inversion at the origin by one whole cell edge, so it is still the centre of inversion.
    const std::string two_fold = "2\n-1 0 0 0\n0 1 0 0.5\n0 0 -1 0.5\n-1 0 0 1\n0 -1 0\n0 0 -1\n";
    // Each set of centring vectors with the letter and number it must give. The R vectors carry
    // four decimals, so 0.6667 has to pass for 2/3.
    const struct {
        const char* vectors;
        const char* letter;
        int centring;
    } cases[] = {
        {"", "P", 1},
        {"0.5 0.5 0.5\n", "I", 6},
        {"0 0.5 0.5\n", "A", 2},
        {"0.5 0 0.5\n", "B", 3},
        {"0.5 0.5 0\n", "C", 4},
        {"0.6667 0.3333 0.3333\n0.3333 0.6667 0.6667\n", "R", 7},
        {"0 0.5 0.5\n0.5 0 0.5\n0.5 0.5 0\n", "F", 5},
    };
    for (const auto& c : cases) {
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        import_symmetry_from_symbol = 0;
        ASSERT_TRUE(ImportXtl(DataSet("ops", "SPACE GROUP P21/c", 0, two_fold + c.vectors + "0 0 0\n", kAtoms)))
            << recorder.All();
        // The identity and the two-fold screw; the inversion through a
        // lattice point is the centre.
        EXPECT_EQ(Operators(), (std::vector<std::string>{"X,Y,Z", "-X,1/2+Y,1/2-Z"})) << c.letter;
        // The inversion is missing from the operator list and is recorded here instead: 0 means
        // that the group has a centre.
        EXPECT_EQ(acentric_group, 0) << c.letter;
        EXPECT_EQ(std::string(lattice_letter), c.letter);
        EXPECT_EQ(lattice_centring, c.centring) << c.letter;
        EXPECT_EQ(Labels(), (std::vector<std::string>{"C1", "O1"}));
    }
}

TEST_F(XtlviewTest, AnOperatorCountThatIsNoCountIsRefusedWithItsPlace)
{
    // A good import first, so that there is a model which each refused import has to leave as it
    // was.
    ASSERT_TRUE(ImportXtl(DataSet("before", "SPACE GROUP P21/c", 1, "", kAtoms))) << recorder.All();
    const ModelPicture before;
    // The first two counts lie just outside the range at either end. 192 is the largest number of
    // general positions that a space group has, as in F m -3 m.
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {{"193", "the number of symmetry operators 193 is outside 0 to 192"},
                 {"-1", "the number of symmetry operators -1 is outside 0 to 192"},
                 {"", "the number of symmetry operators is missing"},
                 {"2 ops", "field 2 \"ops\" follows the number of symmetry operators"}};
    for (const auto& c : cases) {
        recorder.Clear();
        EXPECT_FALSE(ImportXtl(DataSet("count", "SPACE GROUP P21/c", 0, std::string(c.line) + "\n", kAtoms)));
        ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
        EXPECT_NE(recorder.Shown()[0].find("line 5 of " + dir.File("import.xtl") + ": " + c.problem),
                  std::string::npos)
            << recorder.All();
        EXPECT_TRUE(ModelPicture() == before) << c.line;
    }
}

TEST_F(XtlviewTest, SettingsByOriginShiftOrAxisTransposition)
{
    recorder.SetDefaultAnswer(wxOK);
    // Code -1 asks for an origin shift and then a 3 by 3 matrix, here the identity. With a shift
    // of 0.5 along x, the x of O1 goes from 0.75 to 0.25 and that of C1 from 0.1 to 0.6, both
    // within 0 to 1; y is unchanged.
    ASSERT_TRUE(ImportXtl(DataSet("shift", "SPACE GROUP P21/c", -1, "0.5 0 0\n1 0 0\n0 1 0\n0 0 1\n", kAtoms)))
        << recorder.All();
    EXPECT_DOUBLE_EQ(input_atoms[1].x, 0.25);
    EXPECT_DOUBLE_EQ(input_atoms[0].x, 0.6);
    EXPECT_DOUBLE_EQ(input_atoms[1].y, 0.5);

    // The suffix is read down the columns: the row of the entry that is not zero gives the letter,
    // and -1 gives a minus sign. In the first matrix the columns have their 1 in rows 3, 1 and 2,
    // hence ":cab". The identity needs no suffix.
    const struct {
        double m[3][3];
        const char* suffix;
    } cases[] = {
        {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, ":cab"},  {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, ":bca"},
        {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, ":a-cb"}, {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, ":ba-c"},
        {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, ":-cba"}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AxisTranspositionSuffix(c.m), c.suffix) << c.suffix;

    recorder.Clear();
    ASSERT_TRUE(ImportXtl(DataSet("cab", "SPACE GROUP P21/c", -1, "0 0 0\n0 1 0\n0 0 1\n1 0 0\n", kAtoms)))
        << recorder.All();
    EXPECT_FALSE(recorder.Saw("Unknown axis transposition"));
    // A matrix that is no transposition would leave the group in its
    // standard setting, not the file's: the import is refused.
    const ModelPicture before;
    recorder.Clear();
    // The rows 0 1 0, 1 0 0, 1 0 0 use the first axis twice and the third not at all.
    EXPECT_FALSE(ImportXtl(DataSet("odd", "SPACE GROUP P21/c", -1, "0 0 0\n0 1 0\n1 0 0\n1 0 0\n", kAtoms)));
    ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
    // rfind from position 0 matches at the start alone, so the place named after "line " is left
    // open.
    EXPECT_EQ(recorder.Shown()[0].rfind("[Error] Unknown axis transposition - try using symbol - line ", 0), 0u)
        << recorder.All();
    EXPECT_TRUE(ModelPicture() == before);
}

TEST_F(XtlviewTest, AtomSectionKeywords)
{
    recorder.SetDefaultAnswer(wxOK);
    // ANIONS shares its first three letters with ANISOU, yet C1 after it is read with three
    // numbers. After ANISOU an atom carries six more numbers behind its coordinates, and ISO goes
    // back to three. None of these words may turn up as a label.
    const std::string atoms = "ANIONS\n"
                              "C1\n0.1 0.2 0.3\n"
                              "ANISOU\n"
                              "O1\n0.4 0.5 0.6 0.01 0.01 0.01 0 0 0\n"
                              "ISO\n"
                              "N1\n0.7 0.8 0.9\n";
    ASSERT_TRUE(ImportXtl(DataSet("keywords", "SPACE GROUP P21/c", 1, "", atoms))) << recorder.All();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"C1", "O1", "N1"}));
    EXPECT_DOUBLE_EQ(input_atoms[1].z, 0.6);
    EXPECT_DOUBLE_EQ(input_atoms[2].x, 0.7);
    EXPECT_DOUBLE_EQ(cell_b, 6.0);
}
