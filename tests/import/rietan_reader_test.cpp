// The RIETAN reader: the atom count, the cell given by cosines, the
// operator rows of axis codes, and files that end early or hold a cell
// line that cannot be read.
#include "import_fixture.h"

#include <string>
#include <vector>

namespace {

// A file in the layout the reader walks: title, lines up to ENDCON1, the
// count line, the atom lines, a line, the count of lines to pass, those
// lines, the cell, two lines and the operator pairs up to ENDSYM.
std::string RietanFile(const std::string& cell = "  5.0  5.0  6.0  0.0  0.0  -0.5\n")
{
    return "   hexagonal test structure\n"
           "NBEAM = 0\n"
           "ENDCON1\n"
           "35\n"
           "Si1   a  1.0  0.1  0.2  0.3  0.5\n"
           "O 1      1.0  0.4  0.0  0.25 0.1 0.1 0.1 0.0 0.0 0.0\n"
           "O2LONGER 1.0  0.2  0.7  0.1  0.5\n"
           "after the atoms\n"
           "2\n"
           "passed over\n"
           "passed over\n" +
           cell +
           "passed over\n"
           "passed over\n"
           "     0.5000 1-2     0.0000-2 0     0.0000-3 0\n"
           "second line of the pair\n"
           "ENDSYM\n";
}

class RietanTest : public ImportTest {
protected:
    bool ImportRietan(const std::string& text) { return ImportText(11, "import.xyz", text); }
};

using Texts = std::vector<std::string>;

} // namespace

TEST_F(RietanTest, AtomsCellAndOperatorRows)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportRietan(RietanFile())) << recorder.All();
    ASSERT_EQ(input_atom_count, 3);
    EXPECT_EQ(std::string(input_atoms[0].label), "Si1a");
    EXPECT_EQ(std::string(input_atoms[1].label), "O1");
    EXPECT_EQ(std::string(input_atoms[2].label), "O2LONG");
    EXPECT_NEAR(input_atoms[1].z, 0.25, 1e-12);
    EXPECT_NEAR(input_atoms[2].y, 0.7, 1e-12);
    EXPECT_EQ(model_title, "hexagonal test structure");
    // Exactly 90, 90 and 120 degrees.
    EXPECT_EQ(cell_alpha, 90 * deg_to_rad);
    EXPECT_EQ(cell_beta, 90 * deg_to_rad);
    EXPECT_EQ(cell_gamma, 120 * deg_to_rad);
    std::vector<std::string> operators;
    for (int i = 0; i < symop_text_count; ++i)
        operators.push_back(symop_text[i].text);
    ASSERT_EQ(operators.size(), 2u);
    EXPECT_EQ(operators[1].substr(0, operators[1].find_first_of("; ")), "1/2+X-Y,-Y,-Z");
}

TEST_F(RietanTest, AFileThatEndsEarlySaysWhereAndWhatItLacks)
{
    const std::string whole = RietanFile();
    struct Case {
        const char* after;   // the file ends after the line that begins with it
        int line;            // the line the message names
        const char* lacks;
    } cases[] = {
        {"   hexagonal", 2, "the ENDCON1 line"}, {"ENDCON1", 4, "the atom count"},
        {"Si1", 6, "atom line 2 of 3"},          {"after the atoms", 9, "the count of lines before the cell"},
        {"2\n", 10, "the cell line"},            {"     0.5000", 16, "the second line of the operator pair"},
    };
    for (const Case& c : cases) {
        const std::size_t at = whole.find(c.after);
        ASSERT_NE(at, std::string::npos) << c.after;
        const std::string text = whole.substr(0, whole.find('\n', at) + 1);
        recorder.Clear();
        const ModelPicture before;
        EXPECT_FALSE(ImportRietan(text)) << c.after;
        EXPECT_EQ(recorder.All(), "[Error] File read error: line " + std::to_string(c.line) + " of " +
                                      dir.File("import.xyz") + ": the file ends before " + c.lacks + "\n")
            << c.after;
        EXPECT_TRUE(ModelPicture() == before) << c.after;
    }
}

// A line that holds what its kind needs only in part is refused with its
// place and field, never read with a value made up.
TEST_F(RietanTest, ALineThatCannotBeTakenIsRefusedWithItsField)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportRietan(RietanFile())) << recorder.All();
    const ModelPicture before;
    const std::string whole = RietanFile();
    const struct {
        const char* from;
        const char* to;
        int line;
        const char* problem;
    } cases[] = {
        {"  5.0  5.0  6.0  0.0  0.0  -0.5", "5.0 5.0 6.0 0.0 0.0", 12, "cell number 6 is missing"},
        {"  5.0  5.0  6.0  0.0  0.0  -0.5", "5.0 5.0 6.0 0.0 0.0 -1.5", 12,
         "cell number 6 \"-1.5\" is an angle's cosine outside -1 to 1"},
        {"  5.0  5.0  6.0  0.0  0.0  -0.5", "5.0 5.0 6.0 1.25 0.0 0.0", 12,
         "cell number 4 \"1.25\" is an angle's cosine outside -1 to 1"},
        {"35\n", "35.5\n", 4, "count 1 \"35.5\" is not a whole number of 0 or more"},
        {"35\n", "-10\n", 4, "count 1 \"-10\" is not a whole number of 0 or more"},
        {"2\npassed", "2.5\npassed", 9, "count 1 \"2.5\" is not a whole number of 0 or more"},
        {"Si1   a  1.0  0.1  0.2  0.3  0.5", "Si1   a  1.0  0.1  0.2", 5, "number 4 is missing"},
        {"     0.5000 1-2", "     0.5000 4-2", 15, "first axis code of row 1 \"4\" is not a whole number from -3 to 3"},
    };
    for (const auto& c : cases) {
        std::string text = whole;
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        recorder.Clear();
        EXPECT_FALSE(ImportRietan(text)) << c.to;
        ASSERT_EQ(recorder.Shown().size(), 1u) << recorder.All();
        EXPECT_NE(recorder.Shown()[0].find(" - line " + std::to_string(c.line) + " of " + dir.File("import.xyz") +
                                           ": " + c.problem),
                  std::string::npos)
            << recorder.All();
        EXPECT_TRUE(ModelPicture() == before) << c.to;
    }
}

TEST_F(RietanTest, AnUnreadableAtomLineIsReported)
{
    std::string text = RietanFile();
    text.replace(text.find("O 1      1.0"), 12, "O 1      xyz");
    EXPECT_FALSE(ImportRietan(text));
    EXPECT_EQ(recorder.Shown(), (Texts{"[Error] File read error: O 1      xyz  0.4  0 - line 6 of " +
                                       dir.File("import.xyz") + ": number 1 \"xyz\" is not a number"}));
}

// Blank columns of an operator row read as zero, as the format has them:
// a row without its translation or its second axis code.
TEST_F(RietanTest, BlankOperatorColumnsReadAsZero)
{
    std::string text = RietanFile();
    text.replace(text.find("     0.5000 1-2     0.0000-2 0     0.0000-3 0\n"), 46,
                 "     0.5000 1-2           -2             -3  \n");
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportRietan(text)) << recorder.All();
    EXPECT_FALSE(recorder.Saw("File read error")) << recorder.All();
    const Texts operators = Operators();
    ASSERT_EQ(operators.size(), 2u);
    EXPECT_EQ(operators[1].substr(0, operators[1].find_first_of("; ")), "1/2+X-Y,-Y,-Z");
}
