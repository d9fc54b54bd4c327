// The ICSD text exports: the layout recognised from the marker lines, the
// data sets offered by code and name, the chosen one read in each of the
// five layouts, and the values and messages of their records.
#include "import_fixture.h"

#include "import/icsd_reader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The coordinates are kept as text so that a set holds exactly the characters a test gives: "0.5"
// goes into the file as it stands, with no number formatting in between.
struct Site {
    std::string element;
    int number;
    std::string x, y, z;
};

// Brings text to exactly width characters: "Na" at width 4 becomes "Na" and two blanks, while text
// longer than width is cut, since resize works both ways.
std::string Pad(const std::string& text, std::size_t width)
{
    std::string out = text;
    out.resize(width, ' ');
    return out;
}

// Right-aligns text: "1" at width 3 becomes two blanks and the digit. Unlike Pad it leaves a
// longer text whole. The comparison comes before the subtraction because std::size_t has no
// negative values and would wrap to a huge count.
std::string PadLeft(const std::string& text, std::size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// One data set of layout kind (1..5): code, name, a cubic cell of edge 4,
// the group P m -3 m and the sites.
std::string DataSet(int kind, int code, const std::string& name, const std::vector<Site>& sites)
{
    const std::string c = std::to_string(code);
    std::string text;
    switch (kind) {
    case 1:
        // Layout 1 has no DATE= on its marker line; that word is what separates it from layout 4,
        // whose lines are otherwise nearly the same.
        text = " COL  Collection Code " + c + "\n NAME " + name +
               "\n CELL a=4.000 b=4.000 c=4.000 A=90.0 B=90.0 G=90.0\n SGR  P m -3 m        (221)\n"
               " PARM Atom__No OxStat Wyck -----X----- -----Y----- -----Z----- -SOF-\n";
        for (const Site& s : sites)
            text += "      " + s.element + " " + std::to_string(s.number) + " +1 1a " + s.x + " " + s.y + " " + s.z +
                    " 1.\n";
        // A displacement block follows the atoms. Its row "X 1 0.01" looks like the start of an
        // atom line, so the exact label lists in the tests would show an extra atom if a reader
        // took it for one.
        text += " TF   Atom  U11\n      X 1 0.01\n";
        break;
    case 4:
        // DATE= on the marker line makes this layout 4. The cell and group lines are the same as
        // those of layout 1.
        text = " COL  ICSD Collection Code " + c + "   DATE=01-Jan-2000\n NAME " + name +
               "\n CELL a=4.000 b=4.000 c=4.000 A=90.0 B=90.0 G=90.0\n SGR  P m -3 m        (221)\n"
               " PARM Atom__No OxStat Wyck -----X----- -----Y----- -----Z----- -SOF-\n";
        // The element fills four columns and the number is right-aligned in the next three, so Na
        // 1 is written as "Na", four blanks and "1". Layout 1 parts the two with a single blank
        // instead.
        for (const Site& s : sites)
            text += "      " + Pad(s.element, 4) + PadLeft(std::to_string(s.number), 3) + " +1 1a " + s.x + " " + s.y +
                    " " + s.z + "\n";
        // The heading "Atom  U11 U22" stands between the atoms and the displacement row, so the
        // row for X must not add an atom to the model.
        text += "      Atom  U11 U22\n      X     1  0.01\n";
        break;
    case 2:
        // Layout 2 names the angles ALP, BET and GAM, and its group line carries no number in
        // brackets, so 221 has to come from the symbol.
        text = " **** COLL ICSD CODE " + c + "\n NAME " + name +
               "\n CELL A=4.000 B=4.000 C=4.000 ALP=90.0 BET=90.0 GAM=90.0\n SGR  P m -3 m\n At   OxSt Wyck X Y Z\n";
        for (const Site& s : sites)
            text += " " + Pad(s.element, 4) + PadLeft(std::to_string(s.number), 3) + "  1.0 1a " + s.x + " " + s.y +
                    " " + s.z + "\n";
        // The REM line closes the atom list, so the marker of a set appended after this one is not
        // met while atoms are still being read.
        text += " REM end of atoms\n";
        break;
    case 3:
        // The line after CE: belongs to the cell and is not examined for a heading, so the angles
        // stand there. With AT COORDS: directly below CE: the atoms would be lost.
        text = "ID: " + c + "\nNA: " + name + "\nCE: A=4.000 B=4.000 C=4.000 SYS=CUB SPGR=PM-3M\n"
               "   ALPHA=90 BETA=90 GAMMA=90\nAT COORDS:\n";
        // Eleven blanks come first, then the label as one word, element and number joined, in six
        // columns: "Na1" and three blanks.
        for (const Site& s : sites)
            text += std::string(11, ' ') + Pad(s.element + std::to_string(s.number), 6) + " " + s.x + " " + s.y + " " +
                    s.z + "\n";
        // The dashes end the coordinate list, and with it the data set.
        text += "---\n";
        break;
    // Layout 5 is reached through default, so any kind other than 1 to 4 also gives this text.
    default:
        text = "*data for ICSD #" + c + "\nColl Code    " + c + "\nChem Name    " + name +
               "\nUnit Cell    4.000 4.000 4.000 90.0 90.0 90.0\nSpace Group  P m -3 m\n"
               "Atom  #   OX  SITE      x        y        z     SOF\n";
        // The words follow the heading: element, number, oxidation state, the site as two words
        // ("1 a"), x, y, z and the occupancy. The other layouts write the site as the single word
        // "1a".
        for (const Site& s : sites)
            text += " " + s.element + " " + std::to_string(s.number) + " 1.0 1 a " + s.x + " " + s.y + " " + s.z +
                    " 1.0\n";
        text += "*end\n";
        break;
    }
    return text;
}

// Three data sets of kind: codes 101, 202, 303, two atoms each.
std::string ThreeSets(int kind)
{
    // The sets differ in element, so the labels alone tell which one was read: Cl1 and Cl2 can
    // come from code 202 and from neither neighbour.
    return DataSet(kind, 101, "sodium", {{"Na", 1, "0", "0", "0"}, {"Na", 2, "0.5", "0.5", "0.5"}}) +
           DataSet(kind, 202, "chlorine", {{"Cl", 1, "0", "0", "0"}, {"Cl", 2, "0.5", "0.5", "0.5"}}) +
           DataSet(kind, 303, "potassium", {{"K", 1, "0", "0", "0"}, {"K", 2, "0.5", "0.5", "0.5"}});
}

// Shared base of the ICSD tests. It adds one helper to ImportTest, so the tests need to give
// little more than the text and the choice.
class IcsdTest : public ImportTest {
protected:
    // data_set is the answer to the question which set to read, counted from 1. With several sets
    // in the file, 0 stands for a cancelled choice and the import returns false; a file of one set
    // is read without the question, so 0 does no harm there.
    bool ImportIcsd(const std::string& text, int data_set = 0, int format = 6)
    {
        // The file name is fixed, which lets the tests build the expected messages from
        // dir.File("import.ret").
        return ImportText(format, "import.ret", text, data_set);
    }
};

} // namespace

// Calls the marker recognition directly, without a file. Case must not matter, the DATE= word must
// turn layout 1 into layout 4, and text after the code must not disturb it.
TEST(IcsdMarkerTest, EachMarkerLineGivesItsLayoutAndCode)
{
    struct Case {
        const char* line;
        int kind;
        int code;
    };
    // The last three lines are no markers, though one begins with COL like a real one; both kind
    // and code must then be 0.
    const Case cases[] = {
        {" COL  ICSD Collection Code 54321   DATE=12-Mar-1999", 4, 54321},
        {" COL  ICSD Collection Code 12345", 1, 12345},
        {" col  icsd collection code 12345", 1, 12345},
        {" COL  Collection Code 12345", 1, 12345},
        {"ID: 777    some text", 3, 777},
        {"id: 778", 3, 778},
        {" ***** COLL ICSD CODE 4242", 2, 4242},
        {"*data for ICSD #12345", 5, 12345},
        {"*DATA FOR ICSD #99", 5, 99},
        {" COL  Structure", 0, 0},
        {"NAME Sodium chloride", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts at a value that no row expects. For the lines without a marker the expected code
        // is 0, so the test also proves that the function sets code when it finds nothing.
        int code = -1;
        EXPECT_EQ(IcsdMarkerKind(c.line, code), c.kind);
        EXPECT_EQ(code, c.code);
    }
}

TEST_F(IcsdTest, AFileWithoutMarkerImportsNothingAndKeepsTheModel)
{
    // Puts a real model in place first; comparing two empty models afterwards would prove little.
    ASSERT_TRUE(ImportIcsd(DataSet(1, 11, "copper", {{"Cu", 1, "0", "0", "0"}}))) << recorder.All();
    const ModelPicture before;
    // Without this, messages of the first import could stand in the list compared below.
    recorder.Clear();
    EXPECT_FALSE(ImportIcsd("just some text\nand more\n"));
    EXPECT_EQ(recorder.Shown(), Texts{"[Error] ICSD file type not identified: " + dir.File("import.ret")});
    EXPECT_TRUE(ModelPicture() == before);

    // A cancelled choice keeps it too.
    recorder.Clear();
    EXPECT_FALSE(ImportIcsd(ThreeSets(1), 0));
    // The last question being the data set shows that the import got as far as the choice and
    // ended there, not at an earlier fault.
    EXPECT_EQ(script.asked.back(), "data set");
    EXPECT_TRUE(ModelPicture() == before);
}

// The parameter is the layout, 1 to 5, passed on to DataSet or ThreeSets.
class IcsdLayoutTest : public IcsdTest, public ::testing::WithParamInterface<int> {};

// Choosing the middle set checks both ends of the reading: the reader has to pass over set 101 and
// to stop before set 303.
TEST_P(IcsdLayoutTest, TheChosenMiddleSetIsReadAlone)
{
    const int kind = GetParam();
    // These four format numbers must give the same result for each layout: the layout comes from
    // the marker line, not from the format chosen.
    for (int format : {6, 7, 8, 19}) {
        SCOPED_TRACE(format);
        // The list of questions is compared whole below, so those of the previous format have to
        // go first.
        script.asked.clear();
        ASSERT_TRUE(ImportIcsd(ThreeSets(kind), 2, format)) << recorder.All();
        EXPECT_EQ(script.asked, (Texts{"options", "file", "data set"}));
        EXPECT_EQ(import_data_set_count, 3);
        // An offered name is the code, a blank and the name found for the set. Numbering starts at
        // 1, like the choice.
        EXPECT_EQ(GetDataSetName(1), "101 sodium");
        EXPECT_EQ(GetDataSetName(2), "202 chlorine");
        EXPECT_EQ(GetDataSetName(3), "303 potassium");
        EXPECT_EQ(Labels(), (Texts{"Cl1", "Cl2"}));
        EXPECT_EQ(model_title, "chlorine");
        EXPECT_NEAR(cell_a, 4.0, 1e-12);
        EXPECT_EQ(space_group_number, 221);
        // Only the last two digits of the type are compared; 17 is the atomic number of chlorine.
        EXPECT_EQ(input_atoms[1].type % 100, 17);
        EXPECT_NEAR(input_atoms[1].x, 0.5, 1e-12);
        // An empty list means that nothing was shown: no warning about the group, the axes or the
        // sets passed over.
        EXPECT_EQ(recorder.Shown(), Texts{});
    }
}

// With one set there is nothing to choose, so the list of questions ends at "file". The two atoms
// share number 1 and differ in element, which gives Na1 and Cl1.
TEST_P(IcsdLayoutTest, OneSetAsksNothingAndIsReadFromTheStart)
{
    ASSERT_TRUE(ImportIcsd(DataSet(GetParam(), 5, "rock", {{"Na", 1, "0", "0", "0"}, {"Cl", 1, "0.5", "0.5", "0.5"}})))
        << recorder.All();
    EXPECT_EQ(script.asked, (Texts{"options", "file"}));
    EXPECT_EQ(Labels(), (Texts{"Na1", "Cl1"}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, IcsdLayoutTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Gives names such as kind3 in place of a bare index. GoogleTest
                             // accepts letters, digits and underscores here.
                             return "kind" + std::to_string(info.param);
                         });

// Data sets of two layouts: neither layout's reader reads the other's, and
// the file is refused at the first marker of the second layout.
TEST_F(IcsdTest, MarkersOfTwoKindsRefuseTheFile)
{
    const std::string first = DataSet(1, 11, "copper", {{"Cu", 1, "0", "0", "0"}});
    const std::string text = first + DataSet(2, 22, "silver", {{"Ag", 1, "0", "0", "0"}});
    // The first set has to import by itself; otherwise the refusal below might be due to that set
    // and not to the mixture.
    ASSERT_TRUE(ImportIcsd(first)) << recorder.All();
    const ModelPicture before;
    const long line = std::count(first.begin(), first.end(), '\n') + 1;
    // Both choices are refused, even set 1, which ends before the conflicting marker.
    for (int chosen : {1, 2}) {
        recorder.Clear();
        EXPECT_FALSE(ImportIcsd(text, chosen));
        EXPECT_EQ(recorder.Shown(), Texts{"[Error] Conflicting file types - line " + std::to_string(line) + " of " +
                                          dir.File("import.ret") + ": a data set of layout 2 after one of layout 1"});
        EXPECT_TRUE(ModelPicture() == before);
    }
}

TEST_F(IcsdTest, AMarkerAmongTheNameLinesIsNotCounted)
{
    const std::string text = " COL  Collection Code 11\n NAME first\n COL  Collection Code 12\n NAME hidden\n REM\n REM\n REM\n" +
                             DataSet(1, 13, "third", {{"Cu", 1, "0", "0", "0"}});
    ASSERT_TRUE(ImportIcsd(text, 2)) << recorder.All();
    // Codes 11 and 13 count and 12 does not, so choice 2 is "13 third". Had 12 been counted, the
    // same choice would have been the set named "hidden".
    EXPECT_EQ(import_data_set_count, 2);
    EXPECT_EQ(GetDataSetName(2), "13 third");
    EXPECT_EQ(Labels(), Texts{"Cu1"});
}

TEST_F(IcsdTest, NamesFollowTheNameLinesOfEachLayout)
{
    // Kind 3: "MN:" after "TV:", else the line after "ID:".
    const std::string id = "ID: 1\nNA: Chemical one\nTV: 1\nMN: Mineral one\n"
                           "ID: 2\nNA: Chemical two\nTV: 2\nXX: other\n---\n";
    // Answer 0 cancels the choice, so the import returns false, yet the count and the names
    // collected for the question can still be read afterwards.
    EXPECT_FALSE(ImportIcsd(id, 0));
    // In set 1 the MN: line follows TV: and wins over "Chemical one". In set 2 another line
    // follows TV:, so the name stays the one from the line after ID:.
    EXPECT_EQ(GetDataSetName(1), "1 Mineral one");
    EXPECT_EQ(GetDataSetName(2), "2 Chemical two");

    // Kind 5: the chemical name stops the name lines and wins.
    const std::string data_for = "*data for ICSD #7\nMin Name     Halite\nChem Name    Sodium chloride\n"
                                 "*data for ICSD #8\nChem Name    Potassium chloride\nMin Name     Sylvite\n"
                                 "*data for ICSD #9\nnothing here\n";
    EXPECT_FALSE(ImportIcsd(data_for, 0));
    // The order of the two name lines makes no difference: in set 7 the mineral name comes first
    // and is replaced, in set 8 it comes second and is not reached.
    EXPECT_EQ(GetDataSetName(1), "7 Sodium chloride");
    EXPECT_EQ(GetDataSetName(2), "8 Potassium chloride");
    // A set without a name line still has a name: its code.
    EXPECT_EQ(import_data_set_count, 3);
    EXPECT_EQ(GetDataSetName(3), "9");

    // Kinds 1, 2, 4: a mineral name replaces a chemical one and stops.
    const std::string col = " COL  Collection Code 31\n NAME Sodium chloride\n MINR Halite\n NAME later\n"
                            " COL  Collection Code 32\n MINR Sylvite\n NAME Potassium chloride\n";
    EXPECT_FALSE(ImportIcsd(col, 0));
    // In set 31 MINR replaces the NAME before it and ends the search, so "NAME later" has no
    // effect. In set 32 MINR comes first and ends it at once.
    EXPECT_EQ(GetDataSetName(1), "31 Halite");
    EXPECT_EQ(GetDataSetName(2), "32 Sylvite");
}

// The title of the model follows the same order of preference as the offered name: MINR wins
// whether it stands before or after NAME, and of two NAME lines the first is kept.
TEST_F(IcsdTest, AMineralNameWinsTheTitle)
{
    const std::string cell = " CELL a=4.000 b=4.000 c=4.000 A=90.0 B=90.0 G=90.0\n PARM\n      Cu 1 +1 1a 0 0 0\n";
    ASSERT_TRUE(ImportIcsd(" COL  Collection Code 1\n NAME Copper metal\n MINR Native copper\n NAME Other\n" + cell))
        << recorder.All();
    EXPECT_EQ(model_title, "Native copper");
    ASSERT_TRUE(ImportIcsd(" COL  Collection Code 1\n MINR Native copper\n NAME Copper metal\n" + cell))
        << recorder.All();
    EXPECT_EQ(model_title, "Native copper");
    ASSERT_TRUE(ImportIcsd(" COL  Collection Code 1\n NAME Copper metal\n NAME Other\n" + cell)) << recorder.All();
    EXPECT_EQ(model_title, "Copper metal");
}

// Choice 100 is the last set that can be offered. The atom number equals the number of the set, so
// the label Cu100 proves that set 100 was read and not a neighbour.
TEST_F(IcsdTest, OfAHundredAndTwentySetsAHundredAreOffered)
{
    std::string text;
    for (int n = 1; n <= 120; ++n)
        text += DataSet(1, 1000 + n, "set" + std::to_string(n), {{"Cu", n, "0", "0", "0"}});
    ASSERT_TRUE(ImportIcsd(text, 100)) << recorder.All();
    EXPECT_EQ(import_data_set_count, 100);
    EXPECT_EQ(GetDataSetName(100), "1100 set100");
    EXPECT_EQ(Labels(), Texts{"Cu100"});
    const Texts shown = recorder.Shown();
    ASSERT_FALSE(shown.empty());
    // The warning about the limit must be the first message; others after it are not ruled out
    // here.
    EXPECT_EQ(shown.front(), "[Warning] More than 100 data sets: remainder ignored");
}

namespace {

// Ends before the cell, so a case can add its own CELL, SYM or even a second SGR line; the R -3 M
// cases rely on the later SGR line being the one that counts.
const char kCol[] = " COL  Collection Code 1\n NAME Test\n SGR  P m m m\n";
// Three different edges, as P m m m allows, so that exchanged edges would show in a check.
const char kCubicCell[] = " CELL a=4.000 b=5.000 c=6.000 A=90.0 B=90.0 G=90.0\n";
const char kOneAtom[] = " PARM\n      Cu 1 0 1a 0 0 0\n";
const char kIdHead[] = "ID: 1\nNA: Test\n";
// A CE: line must be followed by one more line before this text, blank if need be, since the
// reader does not look for AT COORDS: in the line directly after CE:.
const char kIdAtom[] = "AT COORDS:\n           Cu1    0.0 0.0 0.0\n";
const char kDataForHead[] = "*data for ICSD #1\nColl Code 1\nChem Name   Test\n"
                            "Unit Cell   4.0 4.0 4.0 90 90 90\nSpace Group P m -3 m\n";
// The heading has no OX column, so the words after the atom number are the site, "1 a", and then
// the coordinates.
const char kDataForAtom[] = "Atom  #   SITE x y z\n Cu 1 1 a 0 0 0 1.0\n*end\n";

// Without a cell the Cartesian axes do not suit the group.
const char kAxisWarning[] = "[Warning] Warning: space group does not match axis type";

void ExpectCell(double a, double b, double c)
{
    EXPECT_NEAR(cell_a, a, 1e-12);
    EXPECT_NEAR(cell_b, b, 1e-12);
    EXPECT_NEAR(cell_c, c, 1e-12);
}

// A kind 5 data set whose atom block holds line between its two atoms.
std::string AtomsAround(const std::string& line)
{
    // The oxygen after the inserted line is the point: it would be lost if that line ended the
    // block.
    return std::string(kDataForHead) + "Atom  #   SITE x y z\n Cu 1 1 a 0 0 0 1.0\n" + line +
           "\n O 1 1 b 0.5 0.5 0.5 1.0\n*end\n";
}

// A plain function without arguments, so that several rows of the table below can name it as their
// check in place of a lambda.
void ExpectBothAtoms() { EXPECT_EQ(ImportTest::Labels(), (std::vector<std::string>{"Cu1", "O1"})); }

// The rows hold a name, the text of the file, two lists and a check of the resulting model. Where
// a warning is expected, it stands in the second list.
const ReaderCase kValueCases[] = {
    {"kind 1 fraction words and uncertainties",
     std::string(kCol) + " CELL a=5.64 b=5.6401(3) c=5.7 A=90 B=90 G=90\n PARM\n      Na 1 +1 4a 1/3 2/3(1) 0.1234(5)\n",
     {},
     {},
     [] {
         // The uncertainty in brackets is dropped: "5.6401(3)" gives 5.6401.
         ExpectCell(5.64, 5.6401, 5.7);
         ASSERT_EQ(ImportTest::Labels(), (std::vector<std::string>{"Na1"}));
         // Compared exactly, not within a tolerance: a fraction word becomes its value at twelve
         // decimals, so "1/3" is 0.333333333333 and "2/3(1)" is 0.666666666667.
         EXPECT_EQ(input_atoms[0].x, 0.333333333333);
         EXPECT_EQ(input_atoms[0].y, 0.666666666667);
         EXPECT_EQ(input_atoms[0].z, 0.1234);
     }},
    {"kind 1 ITF line passed over",
     std::string(kCol) + kCubicCell + kOneAtom + " ITF  Cu 1 0.5\n",
     {},
     {},
     [] { EXPECT_EQ(ImportTest::Labels(), (std::vector<std::string>{"Cu1"})); }},
    {"kind 1 R -3 M R is on rhombohedral axes",
     std::string(kCol) + " CELL a=5.0 b=5.0 c=5.0 A=60 B=60 G=60\n SGR  R -3 M R    (166)\n" + kOneAtom,
     {},
     {},
     [] {
         EXPECT_EQ(space_group_number, 166);
         // The group number is 166 with either choice of axes, so the flag is what tells the
         // ending R from the ending H of the next case.
         EXPECT_EQ(rhombohedral_axes, 1);
     }},
    {"kind 1 R -3 M H is on hexagonal axes",
     std::string(kCol) + " CELL a=5.0 b=5.0 c=13.0 A=90 B=90 G=120\n SGR  R -3 M H    (166)\n" + kOneAtom,
     {},
     {},
     [] {
         EXPECT_EQ(space_group_number, 166);
         EXPECT_EQ(rhombohedral_axes, 0);
     }},
    {"kind 1 operator lines lose their blanks",
     std::string(kCol) + kCubicCell + " SYM  X, Y, Z\n SYM  -X, -Y, Z\n" + kOneAtom,
     {},
     {},
     [] { EXPECT_EQ(ImportTest::Operators(), (std::vector<std::string>{"X,Y,Z", "-X,-Y,Z"})); }},
    // An operator line after RVAL is no isotropic displacement line cut
    // short: it is read, and so is a blank line, in silence.
    {"kind 4 operator line after RVAL is read",
     std::string(" COL  ICSD Collection Code 1  DATE=1-1-2000\n SGR  P m -3 m\n") + kCubicCell + " PARM\n      Cu    1 0 1a 0 0 0\n" +
         " RVAL 0.05\n SYM  X,Y,Z\n REM  x y\n TEST a b c\n Cu 1 0.5\n\n",
     {},
     {},
     [] {
         // " Cu 1 0.5" after RVAL is a displacement line, so there is still a single atom.
         EXPECT_EQ(ImportTest::Labels(), (std::vector<std::string>{"Cu1"}));
         EXPECT_EQ(ImportTest::Operators(), (std::vector<std::string>{"X,Y,Z"}));
     }},
    {"kind 2 displacement and isotropic lines",
     std::string(" **** COLL ICSD CODE 1\n SGR  P m -3 m\n CELL A=4 B=4 C=4 ALP=90 BET=90 GAM=90\n At\n"
                 " Cu    1  0 1a 0 0 0\n Atom U11\n"
                 " Cu   1   0.01      0.01      0.01      0.0       0.0       0.0\n"
                 " Cu   1   0.01(1)   0.01      0.01      0.0       0.0       0.0\n REM\n Cu 1 B= 0.5\n"),
     {},
     {},
     [] { EXPECT_EQ(ImportTest::Labels(), (std::vector<std::string>{"Cu1"})); }},
    {"atoms not located are passed over",
     std::string(kCol) + kCubicCell + " PARM\n      Atoms not located: H 1 0 1a 0 0 0\n      Cu 1 0 1a 0 0 0\n",
     {},
     {},
     [] { EXPECT_EQ(ImportTest::Labels(), (std::vector<std::string>{"Cu1"})); }},
    {"kind 3 hexagonal symbol",
     std::string(kIdHead) + "CE: A=3.0 C=5.0 SYS=HEX SPGR=P63/MMCH\n   \n" + kIdAtom + "---\n",
     {},
     {},
     [] {
         EXPECT_EQ(space_group_number, 194);
         EXPECT_EQ(rhombohedral_axes, 0);
         // The file gives a, c and SYS=HEX, and neither b nor gamma: b has to follow a (3.0) and
         // gamma has to become 120 degrees.
         EXPECT_NEAR(ImportTest::Degrees(cell_gamma), 120.0, 1e-9);
         ExpectCell(3.0, 3.0, 5.0);
     }},
    {"kind 3 cell continuation",
     std::string(kIdHead) + "CE: A=3.0 B=4.0 C=5.0\n   ALPHA=90 BETA=100(2) GAMMA=90 SYS=MON SPGR=P121/C1\n" + kIdAtom +
         "---\n",
     {},
     {},
     [] {
         ExpectCell(3.0, 4.0, 5.0);
         // The angle stands on the continuation line, as do SYS and SPGR, and its uncertainty is
         // dropped: "100(2)" gives 100.
         EXPECT_NEAR(ImportTest::Degrees(cell_beta), 100.0, 1e-9);
         EXPECT_EQ(space_group_number, 14);
     }},
    {"kind 3 line after CE is not examined",
     std::string(kIdHead) + "CE: A=4.0 SYS=CUB SPGR=PM-3M\n" + kIdAtom + "---\n",
     {},
     {"[Warning] No atoms found in import file"},
     [] {}},
    {"kind 3 temperature factors passed over",
     std::string(kIdHead) + "CE: A=4.0 SYS=CUB SPGR=PM-3M\n   \n" + kIdAtom +
         "ANISOTROPIC TEMPERATURE FACTORS\nCu1 0.01        0.01(2)     0.01        0.0         0.0         0.0\n"
         "---\n",
     {},
     {},
     [] { EXPECT_EQ(ImportTest::Labels(), (std::vector<std::string>{"Cu1"})); }},
    {"kind 3 one data set stops at its first dashes",
     std::string(kIdHead) + "CE: A=4.0 SYS=CUB SPGR=PM-3M\n   \n" + kIdAtom +
         "---\nAT COORDS:\n           Cu2    0.5 0.5 0.5\n",
     {},
     {},
     [] { EXPECT_EQ(ImportTest::Labels(), (std::vector<std::string>{"Cu1"})); }},
    {"kind 5 known temperature factor types",
     std::string(kDataForHead) + kDataForAtom + "Lbl  Type  U11\n*end\nLbl  Type  b11\n*end\nLbl  Type  Beta11\n*end\n",
     {},
     {},
     [] {}},
    // The block is passed over: the model is the file's.
    {"kind 5 unknown temperature factor type",
     std::string(kDataForHead) + kDataForAtom + "Lbl  Type  Uiso\n*end\n",
     {},
     {"[Warning] Unknown anisotropic temperature factor type"},
     [] { EXPECT_EQ(ImportTest::Labels(), (std::vector<std::string>{"Cu1"})); }},
    {"kind 5 rhombohedral symbol",
     "*data for ICSD #1\nUnit Cell   5.0 5.0 5.0 60 60 60\nSpace Group R -3 m R\n" + std::string(kDataForAtom),
     {},
     {},
     [] {
         EXPECT_EQ(space_group_number, 166);
         EXPECT_EQ(rhombohedral_axes, 1);
     }},
    // A blank line inside the atom block holds no atom and ends nothing:
    // every atom after it is kept.
    {"kind 5 a line of blanks among the atoms", AtomsAround("    "), {}, {}, ExpectBothAtoms},
    {"kind 5 a line of tabs among the atoms", AtomsAround("\t\t"), {}, {}, ExpectBothAtoms},
    {"kind 5 a line of blanks and a page break among the atoms", AtomsAround(" \f "), {}, {}, ExpectBothAtoms},
    {"kind 5 an empty line among the atoms", AtomsAround(""), {}, {}, ExpectBothAtoms},
    {"kind 5 operator list ends at its first other line",
     std::string(kDataForHead) + "Symmetry    1            x, y, z\n            2            -x, -y, z\n"
                                 "Chem Name   skipped\n" + kDataForAtom,
     {},
     {},
     [] {
         // The running numbers 1 and 2 in front of the operators and the blanks inside them are
         // dropped.
         EXPECT_EQ(ImportTest::Operators(), (std::vector<std::string>{"x,y,z", "-x,-y,z"}));
         // The "Chem Name   skipped" line ends the operator list but does not replace the title
         // read earlier.
         EXPECT_EQ(model_title, "Test");
     }},
};

class IcsdValueTest : public ReaderCaseTest {};

} // namespace

TEST_P(IcsdValueTest, ReadsTheRecords) { ImportCase(6, "import.ret"); }

INSTANTIATE_TEST_SUITE_P(Records, IcsdValueTest, ::testing::ValuesIn(kValueCases), CaseName);

// A displacement line the reader reports as unreadable takes no model with
// it: the import is refused and the model stays.
TEST_F(IcsdTest, DisplacementLinesTheReaderCannotReadTakeNoModel)
{
    // Each text is a valid file up to one damaged displacement line. The message is a fragment to
    // be found in what was shown, without the line number.
    const struct {
        const char* name;
        std::string text;
        const char* message;   // the reader's own
    } cases[] = {
        {"kind 1 short ITF line", std::string(kCol) + kCubicCell + kOneAtom + " ITF  Cu 1\n",
         "field 4 is missing"},
        {"kind 4 short line after RVAL",
         std::string(" COL  ICSD Collection Code 1  DATE=1-1-2000\n SGR  P m -3 m\n") + kCubicCell +
             " PARM\n      Cu    1 0 1a 0 0 0\n RVAL 0.05\n Cu 1\n",
         "field 3 is missing"},
        {"kind 2 anisotropic line with a word",
         " **** COLL ICSD CODE 1\n SGR  P m -3 m\n CELL A=4 B=4 C=4 ALP=90 BET=90 GAM=90\n At\n"
         " Cu    1  0 1a 0 0 0\n Atom U11\n Cu   1   0.01      0.01      0.01      0.0       0.0       zero\n",
         "displacement value 6 \"zero\" is not a number"},
        {"kind 2 isotropic line without its value",
         " **** COLL ICSD CODE 1\n SGR  P m -3 m\n CELL A=4 B=4 C=4 ALP=90 BET=90 GAM=90\n At\n"
         " Cu    1  0 1a 0 0 0\n REM\n Cu 1 B=\n",
         "the value after B= is missing"},
        {"kind 3 temperature factor with a word",
         std::string(kIdHead) + "CE: A=4.0 SYS=CUB SPGR=PM-3M\n   \n" + kIdAtom +
             "ANISOTROPIC TEMPERATURE FACTORS\nCu1 0.01        0.01        0.01        0.0         zero        0.0\n"
             "---\n",
         "displacement value 5 \"zero\" is not a number"},
    };
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportIcsd(DataSet(1, 11, "copper", {{"Cu", 1, "0", "0", "0"}}))) << recorder.All();
    // Taken once for all cases: a refused import must leave the model as it was, so the same
    // picture holds throughout the loop.
    const ModelPicture before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a message from an earlier case could satisfy Saw in this one.
        recorder.Clear();
        EXPECT_FALSE(ImportIcsd(c.text));
        EXPECT_TRUE(recorder.Saw(c.message)) << recorder.All();
        EXPECT_TRUE(ModelPicture() == before);
    }
}

// A cell value without a number is missing, not taken from the next word.
TEST_F(IcsdTest, CellValueWithoutANumberIsMissing)
{
    // After "A=" comes a blank and then "B=4.0". A reader that skipped to the next number would
    // take 4.0 as a.
    EXPECT_FALSE(ImportWithReader(6, std::string(kIdHead) + "CE: A= B=4.0 C=5.0 SYS=ORT SPGR=PMMM\n   \n" + kIdAtom +
                                         "---\n",
                                  "import.ret"));
    ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
    EXPECT_NE(recorder.Shown()[0].find(" of " + dir.File("import.ret") + ": a is missing"), std::string::npos)
        << recorder.All();
}

TEST_F(IcsdTest, FilesNamedAtStartUpAreReadByTheirExtension)
{
    const struct {
        const char* name;
        std::string text;
        const char* label;
    } files[] = {
        {"start.ret", DataSet(1, 1, "copper", {{"Cu", 1, "0", "0", "0"}}), "Cu1"},
        {"start.cry", DataSet(3, 1, "copper", {{"Cu", 1, "0", "0", "0"}}), "Cu1"},
        {"start.fnd", DataSet(5, 1, "copper", {{"Cu", 1, "0", "0", "0"}}), "Cu1"},
        {"start.amc", "Copper\n 3.61 3.61 3.61 90 90 90 F_m_-3_m\natom     x     y     z\n  Cu   0.0   0.0   0.0\n",
         "Cu"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        script.asked.clear();
        std::string ext = file.name;
        // Keeps the point, so "start.ret" gives ".ret" and, after the loop, ".RET".
        ext = ext.substr(ext.find('.'));
        // std::toupper is defined for values of unsigned char, hence the inner cast.
        for (char& c : ext)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_TRUE(ImportFileByExtension(ext, dir.Write(file.name, file.text))) << recorder.All();
        // No question may be asked on this path, not even the one for options.
        EXPECT_EQ(script.asked, Texts{});
        EXPECT_EQ(Labels(), Texts{file.label});
    }
}
