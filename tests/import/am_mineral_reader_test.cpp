// The American Mineralogist database reader: structures offered by their
// name lines, the cell line with its symbol and origin shift, atom columns
// found by the names of the header line, and the lines it cannot do without.
#include "import_fixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

const char kTwoStructures[] = "Some description of the database\n"
                              "Diamond\n"
                              " 3.567 3.567 3.567 90 90 90 *F_d_-3_m\n"
                              " 0.125 0.125 0.125\n"
                              "atom      x      y      z    occ   Uiso\n"
                              "  C1  0.000  0.000  0.000  1.000  0.010\n"
                              "  C2  0.250  0.250  0.250         0.010\n"
                              "\n"
                              "A second structure, described\n"
                              "Graphite\n"
                              " 2.46 2.46 6.70 90 90 120 P6_3/mmc\n"
                              "atom      x      y      z\n"
                              "  C1  0.000  0.000  0.250\n"
                              "  C2  0.333  0.667  0.250\n"
                              "<END>\n"
                              "  C9  0.100  0.100  0.100\n";

class AmMineralTest : public ImportTest {
protected:
    bool ImportAmc(const std::string& text, int data_set = 0) { return ImportText(13, "import.amc", text, data_set); }
};

} // namespace

TEST_F(AmMineralTest, TwoStructuresOfferTheirNamesAndTheSecondReadsItsOwnAtoms)
{
    ASSERT_TRUE(ImportAmc(kTwoStructures, 2)) << recorder.All();
    EXPECT_EQ(script.asked, (Texts{"options", "file", "data set"}));
    EXPECT_EQ(import_data_set_count, 2);
    EXPECT_EQ(GetDataSetName(1), "Diamond");
    EXPECT_EQ(GetDataSetName(2), "Graphite");
    EXPECT_EQ(model_title, "Graphite");
    // The atom list ends at the line beginning with "<".
    EXPECT_EQ(Labels(), (Texts{"C1", "C2"}));
    EXPECT_EQ(space_group_number, 194);
    EXPECT_NEAR(cell_c, 6.70, 1e-12);
    EXPECT_NEAR(input_atoms[1].x, 0.333, 1e-12);
    EXPECT_NEAR(input_atoms[1].y, 0.667, 1e-12);
    EXPECT_NEAR(input_atoms[1].z, 0.25, 1e-12);
    EXPECT_EQ(input_atoms[1].type % 100, 6);
}

TEST_F(AmMineralTest, AStarredSymbolShiftsTheOrigin)
{
    ASSERT_TRUE(ImportAmc(kTwoStructures, 1)) << recorder.All();
    EXPECT_EQ(model_title, "Diamond");
    EXPECT_EQ(space_group_number, 227);
    // The list ends at the blank line: the second structure's atoms stay out.
    ASSERT_EQ(Labels(), (Texts{"C1", "C2"}));
    EXPECT_NEAR(input_atoms[0].x, 0.125, 1e-12);
    EXPECT_NEAR(input_atoms[0].y, 0.125, 1e-12);
    EXPECT_NEAR(input_atoms[0].z, 0.125, 1e-12);
    EXPECT_NEAR(input_atoms[1].x, 0.375, 1e-12);
    EXPECT_NEAR(cell_a, 3.567, 1e-12);
}

TEST_F(AmMineralTest, OneStructureAsksNothing)
{
    ASSERT_TRUE(ImportAmc("Halite\n 5.64 5.64 5.64 90 90 90 F_m_-3_m\n"
                          "atom     x     y     z\n"
                          "  Na   0.0   0.0   0.0\n"
                          "  Cl   0.5   0.5   0.5\n"))
        << recorder.All();
    EXPECT_EQ(script.asked, (Texts{"options", "file"}));
    EXPECT_EQ(Labels(), (Texts{"Na", "Cl"}));
    EXPECT_EQ(space_group_number, 225);
}

TEST_F(AmMineralTest, AMissingLineEndsTheImportAndKeepsTheModel)
{
    ASSERT_TRUE(ImportAmc(kTwoStructures, 2)) << recorder.All();
    const ModelPicture before;
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // Each message names the file and the line after its last.
    const Case cases[] = {
        {"an empty file", "", "[Error] Error at data location - line 1 of @: the file ends before the name line of a "
                              "structure"},
        {"no origin-shift line", "Diamond\n 3.567 3.567 3.567 90 90 90 *F_d_-3_m\n",
         "[Error] Error reading origin offset line - line 3 of @: the file ends before the origin offset line"},
        {"no atom header", "Halite\n 5.64 5.64 5.64 90 90 90 F_m_-3_m\n  Na 0 0 0\n",
         "[Error] Error reading atom format line - line 4 of @: the file ends before the atom format line (the "
         "column header that begins with \"atom\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        EXPECT_FALSE(ImportAmc(c.text));
        std::string message = c.message;
        message.replace(message.find('@'), 1, dir.File("import.amc"));
        EXPECT_EQ(recorder.Shown(), Texts{message});
        EXPECT_TRUE(ModelPicture() == before);
    }
}

// A line the structure needs that cannot be read whole refuses the import
// with one message naming the file, the line and the field: a cell value
// that is no number (where the cell line stands above the column header),
// an origin shift cut short, a coordinate left out.
TEST_F(AmMineralTest, ALineThatCannotBeReadWholeRefusesTheImport)
{
    ASSERT_TRUE(ImportAmc(kTwoStructures, 2)) << recorder.All();
    const ModelPicture before;
    const std::string digits(5000, '1');
    const std::string head = "atom      x      y      z\n";
    struct Case {
        const char* name;
        std::string text;
        int line;   // of the line refused
        std::string reason;
    };
    const Case cases[] = {
        {"a cell edge of 0x10", "Halite\n 0x10 5.64 5.64 90 90 90 F_m_-3_m\n" + head + "  Na 0 0 0\n", 2,
         "a \"0x10\" is not a number"},
        {"a word for a cell edge", "Halite\n Smith J (2000)\n 5.64 abc 5.64 90 90 90 F_m_-3_m\n" + head + "  Na 0 0 0\n",
         3, "b \"abc\" is not a number"},
        {"a word for an angle above the origin shift",
         "Diamond\n 3.567 3.567 3.567 90 ninety 90 *F_d_-3_m\n 0.125 0.125 0.125\n" + head + "  C 0 0 0\n", 2,
         "beta \"ninety\" is not a number"},
        {"a cell edge of 1e13", "Halite\n 1e13 5.64 5.64 90 90 90 F_m_-3_m\n" + head + "  Na 0 0 0\n", 2,
         "a \"1e13\" is out of range (-1e12 to 1e12)"},
        {"an origin shift cut short", "Diamond\n 3.567 3.567 3.567 90 90 90 *F_d_-3_m\n 0.125 0.125\n" + head +
                                          "  C 0 0 0\n",
         3, "origin offset 3 is missing"},
        {"an origin shift of 5000 digits",
         "Diamond\n 3.567 3.567 3.567 90 90 90 *F_d_-3_m\n " + digits + " 0.125 0.125\n" + head + "  C 0 0 0\n", 3,
         "origin offset 1 \"" + digits.substr(0, 24) + "...\" is not a number"},
        {"a coordinate left out", "Halite\n 5.64 5.64 5.64 90 90 90 F_m_-3_m\n" + head + "  Na   0.0   0.0\n", 4,
         "z is missing"},
        {"an unknown coordinate", "Halite\n 5.64 5.64 5.64 90 90 90 F_m_-3_m\n" + head + "  Na     ?   0.0   0.0\n", 4,
         "x \"?\" is not a number"},
        {"a coordinate of 1e13", "Halite\n 5.64 5.64 5.64 90 90 90 F_m_-3_m\n" + head + "  Na   0.0  1e13   0.0\n", 4,
         "y \"1e13\" is out of range (-1e12 to 1e12)"},
        // The symbol is one word: a page break in it is no blank that
        // leaves it as its underscores do.
        {"a page break in the symbol", "Rutile\n 4.59 4.59 2.96 90 90 90 P4\f_2/mnm\n" + head + "  Ti 0 0 0\n", 2,
         "space-group symbol \"P4<FF>_2/mnm\" holds a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        EXPECT_FALSE(ImportAmc(c.text));
        std::istringstream in(c.text);
        std::string line;
        for (int k = 0; k < c.line; ++k)
            std::getline(in, line);
        line = line.substr(0, 20);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        EXPECT_EQ(recorder.Shown(), Texts{"[Error] File read error: " + line + " - line " + std::to_string(c.line) +
                                          " of " + dir.File("import.amc") + ": " + c.reason});
        EXPECT_TRUE(ModelPicture() == before);
    }
}
