// The PLEXO reader: the two layouts told apart by the first line, the
// V3.0 layout by version, operator lines, the keyword layout's atoms, and
// counts that no file can hold.
#include "fixed_layout_files.h"
#include "import_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kPlexo = 16;

// The structure most tests start from, P 21/c with a beta of 100. The title has blanks around it
// that the import must strip, each operator line holds two operators, and O1 has element 0, so
// that its element must come from the label. Fields not set here keep the defaults of
// PlexoStructure.
PlexoStructure Monoclinic(double version)
{
    PlexoStructure s;
    s.version = version;
    s.title = "  monoclinic test  ";
    s.cell[4] = 100;
    s.crystal_system = 2;
    s.symbol = "P 1 21/c 1";
    s.operator_lines = {"X,Y,Z;-X,1/2+Y,1/2-Z;", "-X,-Y,-Z; X,1/2-Y,1/2+Z;"};
    s.atoms = {{"C1", 6, 0.1, 0.2, 0.3}, {"O1", 0, 0.4, 0.5, 0.6}};
    return s;
}

// The text with the first `from` replaced.
std::string WithReplaced(std::string text, const std::string& from, const std::string& to)
{
    // A text that is not found is reported as a failure and the input returned unchanged, because
    // replace would throw at npos. A changed file layout thus shows up here and not as a puzzling
    // import result.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class PlexoTest : public ImportTest {
protected:
    bool ImportPlexo(const std::string& text) { return ImportText(kPlexo, "import.str", text); }
};

} // namespace

TEST_F(PlexoTest, TheFirstLineSelectsTheLayout)
{
    // The same structure is written in both layouts, so the reader has to tell them apart from the
    // text alone.
    const PlexoStructure s = Monoclinic(4.3);
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportPlexo(PlexoV3Text(s))) << recorder.All();
    EXPECT_EQ(model_title, "monoclinic test");
    ASSERT_TRUE(ImportPlexo(PlexoKeywordText(s))) << recorder.All();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"C1", "O1"}));

    const ModelPicture before;
    // The lower-case "pxuniv" shows that case counts in the first line. The @ in a message stands
    // for the path, which is known only when the test runs.
    const struct {
        std::string text;
        const char* message;
    } refused[] = {{"pxuniv\n" + PlexoV3Text(s).substr(PlexoV3Text(s).find('\n') + 1),
                    "[Error] Only V3.0 or later PLEXO files can be read - line 1 of @: the line does not begin with "
                    "\"PXUNIV\""},
                   {"", "[Error] Error reading file - line 1 of @: the file ends before its first line"}};
    for (const auto& c : refused) {
        recorder.Clear();
        EXPECT_FALSE(ImportPlexo(c.text));
        std::string message = c.message;
        message.replace(message.find('@'), 1, dir.File("import.str"));
        EXPECT_EQ(recorder.Shown(), (std::vector<std::string>{message}));
        EXPECT_TRUE(ModelPicture() == before);
    }
}

TEST_F(PlexoTest, AVersion43FileStopsBeforeTheHallSymbol)
{
    recorder.SetDefaultAnswer(wxOK);
    PlexoStructure s = Monoclinic(4.3);
    import_symmetry_from_symbol = 1;
    ASSERT_TRUE(ImportPlexo(PlexoV3Text(s))) << recorder.All();
    EXPECT_EQ(space_group_number, 14);
    // Monoclinic sets no Hall symbol, so this one must have been found from the symbol "P 1 21/c
    // 1".
    EXPECT_EQ(std::string(space_group_hall), "-P 2ybc");
    ASSERT_EQ(Labels(), (std::vector<std::string>{"C1", "O1"}));
    EXPECT_EQ(input_atoms[0].type, 6);
    // The file gives element 0 for this atom; oxygen comes from the label O1.
    EXPECT_EQ(input_atoms[1].type, 8);
    EXPECT_DOUBLE_EQ(input_atoms[1].y, 0.5);
    EXPECT_DOUBLE_EQ(cell_c, 7.0);
    // Without its tail it imports as well.
    s.tail = false;
    recorder.Clear();
    ASSERT_TRUE(ImportPlexo(PlexoV3Text(s))) << recorder.All();
    EXPECT_EQ(space_group_number, 14);
}

TEST_F(PlexoTest, AVersion495AtomNeedsItsExtraFields)
{
    recorder.SetDefaultAnswer(wxOK);
    PlexoStructure s = Monoclinic(4.95);
    s.hall = "-P 2ybc";
    ASSERT_TRUE(ImportPlexo(PlexoV3Text(s))) << recorder.All();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"C1", "O1"}));
    const ModelPicture before;
    // Without these fields the reader, still expecting numbers for the first atom, runs into the
    // label of the second.
    s.extra_atom_fields = false;
    recorder.Clear();
    // The next atom's label stands where a number should.
    EXPECT_FALSE(ImportPlexo(PlexoV3Text(s)));
    ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
    // A result of 0 from rfind means that the message starts with this text. The line number is
    // left open; the reason is checked next.
    EXPECT_EQ(recorder.Shown()[0].rfind("[Error] File read error: O1 - line ", 0), 0u) << recorder.All();
    EXPECT_TRUE(recorder.Saw(": value \"O1\" is not a number")) << recorder.All();
    EXPECT_TRUE(ModelPicture() == before);
}

TEST_F(PlexoTest, OperatorLinesAddThePiecesThatEndInASemicolon)
{
    recorder.SetDefaultAnswer(wxOK);
    // With the option off the symmetry comes from the operator lines and not from the symbol,
    // which names a different axis.
    import_symmetry_from_symbol = 0;
    PlexoStructure s = Monoclinic(4.3);
    s.symbol = "P 1 2 1";
    s.acentric = 1;
    // Two pieces end in a semicolon and are added; "1/2+X" has none and is passed over without an
    // error, so two operators remain.
    s.operator_lines = {"X,Y,Z;-X,-Y,Z;1/2+X"};
    ASSERT_TRUE(ImportPlexo(PlexoV3Text(s))) << recorder.All();
    // X,Y,Z and the two-fold axis along c: P 1 1 2.
    EXPECT_EQ(jsymop, 4);
    EXPECT_EQ(space_group_number, 3);
    EXPECT_EQ(Operators().size(), 2u);
}

TEST_F(PlexoTest, CountsNoFileCanHoldAreRefused)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportPlexo(PlexoV3Text(Monoclinic(4.3))));
    const ModelPicture before;
    const std::string good = PlexoV3Text(Monoclinic(4.3));
    // The counts line is found by its contents: the first number is N, the 2 atoms, the second is
    // K2, and the seventh is S, the 2 operator lines. The cases put other numbers in these places.
    const std::size_t counts = good.find("2 0 0 0 0 0 2 0 0\n");
    ASSERT_NE(counts, std::string::npos);
    // The line number is the count of line ends in front of the counts line, plus one.
    const long line = std::count(good.begin(), good.begin() + static_cast<long>(counts), '\n') + 1;
    const std::string beyond_file = " is below 0 or more than the file holds";
    const struct {
        const char* line;
        const char* message;
        const char* value;
        std::string reason;
        // Blank lines make the file longer. With two million of them a count of one million passes
        // the check against the file's size and meets the separate limit on what an import holds.
        std::size_t padding;   // blank lines after the text
    } cases[] = {{"999999999 0 0 0 0 0 2 0 0\n", "[Error] Invalid count in PLEXO file: N = 999999999", "999999999",
                  beyond_file, 0},
                 {"2 -1 0 0 0 0 2 0 0\n", "[Error] Invalid count in PLEXO file: K2 = -1", "-1", beyond_file, 0},
                 {"2 0 0 0 0 0 5000 0 0\n", "[Error] Invalid count in PLEXO file: S = 5000", "5000", beyond_file, 0},
                 // A file long enough for a million atoms: more than an
                 // import holds all the same.
                 {"1000000 0 0 0 0 0 2 0 0\n", "[Error] Invalid count in PLEXO file: N = 1000000", "1000000",
                  " is more than an import holds", 2000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string text = good;
        text.replace(counts, std::string("2 0 0 0 0 0 2 0 0\n").size(), c.line);
        text.append(c.padding, '\n');
        recorder.Clear();
        EXPECT_FALSE(ImportPlexo(text));
        EXPECT_EQ(recorder.Shown(), (std::vector<std::string>{std::string(c.message) + " - line " +
                                                              std::to_string(line) + " of " + dir.File("import.str") +
                                                              ": the count " + c.value + c.reason}));
        EXPECT_TRUE(ModelPicture() == before);
    }
}

TEST_F(PlexoTest, KeywordAtomsAreAddedOnceAndMayGoUnlabelled)
{
    recorder.SetDefaultAnswer(wxOK);
    PlexoStructure s = Monoclinic(2.0);
    // The label "*" stands for no label and becomes an empty one. Its element is given as 8, while
    // N1 has 0 and gets nitrogen from its label.
    s.atoms = {{"C1", 6, 0.1, 0.2, 0.3}, {"*", 8, 0.4, 0.5, 0.6}, {"N1", 0, 0.7, 0.8, 0.9}};
    // The text is written with three different sets of records. Each time there must be exactly
    // the three atoms, with no message about multiple ones.
    for (const char* records : {"PXBAS2 PXVEC ", "PXBAS2 PXTFS PXVEC ", "PXVEC "}) {
        recorder.Clear();
        ASSERT_TRUE(ImportPlexo(PlexoKeywordText(s, records))) << records << recorder.All();
        EXPECT_FALSE(recorder.Saw("multiple")) << records;
        ASSERT_EQ(Labels(), (std::vector<std::string>{"C1", "", "N1"})) << records;
        EXPECT_EQ(input_atoms[1].type, 8);
        EXPECT_EQ(input_atoms[2].type, 7);
        EXPECT_DOUBLE_EQ(input_atoms[1].y, 0.5);
        EXPECT_EQ(model_title, "monoclinic test");
        EXPECT_EQ(space_group_number, 14);
    }
    // A record whose values cannot be read.
    const ModelPicture before;
    recorder.Clear();
    EXPECT_FALSE(ImportPlexo("PXUNIV2\nGNFP1  five six seven\n"));
    // The quoted line is cut after 20 characters, which is why "seven" loses its last letter.
    // Fields are counted after the keyword, so "five" is field 1.
    EXPECT_EQ(recorder.Shown(), (std::vector<std::string>{"[Error] File read error: GNFP1  five six seve - line 2 of " +
                                                          dir.File("import.str") + ": field 1 \"five\" is not a number"}));
    EXPECT_TRUE(ModelPicture() == before);
}

// A cell value or a coordinate, which the model keeps, refuses the import
// when no data file holds it, in either layout; a value the reader passes
// over does not.
TEST_F(PlexoTest, KeptValuesNoDataFileHoldsAreRefused)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportPlexo(PlexoV3Text(Monoclinic(4.3))));
    const ModelPicture before;
    PlexoStructure large_cell = Monoclinic(4.3);
    // 1e13 lies beyond the limit of 1e12. The writer prints it with six decimals, and the message
    // repeats the number in that form.
    large_cell.cell[1] = 1e13;
    PlexoStructure large_x = Monoclinic(4.3);
    large_x.atoms[1].x = -2e12;
    // In this layout the values are swapped in the finished text, so that the short form "4e12"
    // reaches the reader. It is field 3 because the label and the element come before x.
    const std::string keyword_x = PlexoKeywordText(Monoclinic(2.0));
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {PlexoV3Text(large_cell), ": value \"10000000000000.000000\" is out of range (-1e12 to 1e12)"},
        {PlexoV3Text(large_x), ": value \"-2000000000000.000000\" is out of range (-1e12 to 1e12)"},
        {WithReplaced(keyword_x, "PXBAS1 C1 6 0.100000", "PXBAS1 C1 6 4e12"),
         " - line 12 of @: field 3 \"4e12\" is out of range (-1e12 to 1e12)"},
        {WithReplaced(keyword_x, "6.000000", "6e13"), " - line 5 of @: field 2 \"6e13\" is out of range (-1e12 to 1e12)"},
    };
    for (const auto& c : cases) {
        recorder.Clear();
        EXPECT_FALSE(ImportPlexo(c.text)) << c.text;
        ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
        std::string problem = c.problem;
        if (problem.find('@') != std::string::npos)
            problem.replace(problem.find('@'), 1, dir.File("import.str"));
        // Only a part of the message is looked for, since the cases for the V3.0 layout leave the
        // line number out.
        EXPECT_NE(recorder.Shown()[0].find(problem), std::string::npos) << recorder.All();
        EXPECT_TRUE(ModelPicture() == before);
    }
    // The values after the position are not the model's.
    recorder.Clear();
    // The replaced number follows the z of O1. It is as large as the refused cell value, so
    // passing here shows that the range is checked only for values that are kept.
    EXPECT_TRUE(ImportPlexo(WithReplaced(keyword_x, "0.600000 0 0", "0.600000 1e13 0"))) << recorder.All();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"C1", "O1"}));
}
