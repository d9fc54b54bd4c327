// The ORTEP reader: the cell given by angles or cosines, the coordinate
// codes, labels, the deck's operators as the symmetry, and decks that end
// early.
#include "fixed_layout_files.h"
#include "import_fixture.h"

#include <string>
#include <vector>

namespace {

constexpr int kOrtep = 9;

class OrtepTest : public ImportTest {
protected:
    // The deck is imported under the fixed name import.ort in the test's folder, which is the path
    // the expected messages are built from.
    bool ImportOrtep(const std::string& text) { return ImportText(kOrtep, "import.ort", text); }
};

// Three different edges and right angles: a coordinate in length units becomes a fraction by one
// division, and a mixed-up edge shows in the result.
const double kCell[6] = {5.0, 8.0, 10.0, 90, 90, 90};

} // namespace

TEST_F(OrtepTest, AnglesAreDegreesOrCosines)
{
    // The first case gives cosines: 0.5, 0 and -0.5 are 60, 90 and 120 degrees. The second gives
    // the degrees themselves. Three zeros are cosines too, and so give right angles.
    const struct {
        double alpha, beta, gamma;
        double degrees[3];
    } cases[] = {{0.5, 0.0, -0.5, {60, 90, 120}}, {90, 90, 120, {90, 90, 120}}, {0, 0, 0, {90, 90, 90}}};
    for (const auto& c : cases) {
        const double cell[6] = {4, 4, 4, c.alpha, c.beta, c.gamma};
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        ASSERT_TRUE(ImportOrtep(OrtepText("cell", cell, {"x,y,z"}, {{"C1", 0.1, 0.2, 0.3}}))) << recorder.All();
        EXPECT_NEAR(Degrees(cell_alpha), c.degrees[0], 1e-9) << c.alpha;
        EXPECT_NEAR(Degrees(cell_beta), c.degrees[1], 1e-9) << c.alpha;
        EXPECT_NEAR(Degrees(cell_gamma), c.degrees[2], 1e-9) << c.alpha;
    }
}

TEST_F(OrtepTest, CoordinateCodesAndLabels)
{
    recorder.SetDefaultAnswer(wxOK);
    // The last number is the coordinate code. Codes 0 and 4 carry fractions that are kept as they
    // are; codes 1 and 2 carry lengths along the edges. For "O 1" that is 2.5/5, 4/8 and 1/10, so
    // 0.5, 0.5 and 0.1.
    const std::vector<OrtepAtom> atoms = {
        {"C1", 0.1, 0.2, 0.3, 0}, {"O 1", 2.5, 4.0, 1.0, 1}, {"N1", 0.4, 0.5, 0.6, 4}, {"S1", 1.0, 2.0, 3.0, 2}};
    ASSERT_TRUE(ImportOrtep(OrtepText("codes", kCell, {"x,y,z"}, atoms))) << recorder.All();
    // The blank inside "O 1" is dropped from the label, and the element is still found as oxygen.
    ASSERT_EQ(Labels(), (std::vector<std::string>{"C1", "O1", "N1", "S1"}));
    EXPECT_EQ(input_atoms[1].type, 8);
    const double expected[4][3] = {{0.1, 0.2, 0.3}, {0.5, 0.5, 0.1}, {0.4, 0.5, 0.6}, {0.2, 0.25, 0.3}};
    for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(input_atoms[n].x, expected[n][0], 1e-12) << n;
        EXPECT_NEAR(input_atoms[n].y, expected[n][1], 1e-12) << n;
        EXPECT_NEAR(input_atoms[n].z, expected[n][2], 1e-12) << n;
    }
    EXPECT_EQ(model_title, "codes");
}

TEST_F(OrtepTest, TheDeckOperatorsAreTheSymmetryWhateverTheOption)
{
    recorder.SetDefaultAnswer(wxOK);
    // This option would ask for the symmetry from a symbol; it is set here to show that the deck's
    // operators are used regardless.
    import_symmetry_from_symbol = 1;
    ASSERT_TRUE(ImportOrtep(OrtepText("ops", kCell, {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"},
                                      {{"C1", 0.1, 0.2, 0.3}})))
        << recorder.All();
    // The deck names no group: its operators give P 21/c.
    EXPECT_EQ(jsymop, 4);
    // The centre comes from -x,-y,-z in the list, so the group must not be marked acentric.
    EXPECT_EQ(acentric_group, 0);
    EXPECT_EQ(space_group_number, 14);
}

TEST_F(OrtepTest, DecksThatEndEarly)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportOrtep(OrtepText("before", kCell, {"x,y,z"}, {{"Si1", 0.1, 0.2, 0.3}})));
    // A ModelPicture records the model when it is constructed. Comparing a later one with this
    // shows whether a refused import changed anything.
    const ModelPicture before;
    const std::string path = dir.File("import.ort");
    const std::string whole =
        OrtepText("short", kCell, {"x,y,z"}, {{"C1", 0.1, 0.2, 0.3}, {"O1", 0.4, 0.5, 0.6}, {"N1", 0.7, 0.8, 0.9}});
    // Gives the offset just after the line that holds text, so that substr(0, offset) cuts the
    // deck between two cards and not inside one.
    const auto line_end = [&whole](const char* text) { return whole.find('\n', whole.find(text)) + 1; };
    // Decks that end before their first atom are refused where they end.
    const struct {
        std::string text;
        std::string message;
    } refused[] = {
        {"", "[Error] Error reading ORTEP file - line 1 of " + path + ": the file ends before the title card"},
        {"title only\n", "[Error] Error reading ORTEP file - line 2 of " + path + ": the file ends before the cell card"},
        {whole.substr(0, whole.find('\n', line_end("short")) + 1),
         "[Error] Error reading ORTEP file - line 3 of " + path +
             ": the file ends before the symmetry card with the end flag"},
        {whole.substr(0, whole.find("C1")),
         "[Error] EOF or other error reading coordinates - line 4 of " + path +
             ": the file ends before the first card of atom 1 - nothing is imported"},
    };
    for (const auto& c : refused) {
        recorder.Clear();
        EXPECT_FALSE(ImportOrtep(c.text));
        // The whole list is compared, so a second message after the first would fail the test as
        // well.
        EXPECT_EQ(recorder.Shown(), (std::vector<std::string>{c.message}));
        EXPECT_TRUE(ModelPicture() == before);
    }
    // Later the atoms read stay, and the message (a warning, as the model
    // is taken) says so. The second atom's end flag says more follow.
    recorder.Clear();
    ASSERT_TRUE(ImportOrtep(whole.substr(0, whole.find("N1")))) << recorder.All();
    EXPECT_EQ(recorder.Shown(), (std::vector<std::string>{"[Warning] EOF or other error reading coordinates - line 8 of " +
                                                          path +
                                                          ": the file ends before the first card of atom 3 - the deck "
                                                          "ends early; the 2 atoms read are imported"}));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"C1", "O1"}));
    // A deck that ends before the second card of an atom keeps it.
    for (const char* last : {"C1", "O1"}) {
        recorder.Clear();
        ASSERT_TRUE(ImportOrtep(whole.substr(0, line_end(last)))) << recorder.All();
        const int atoms = std::string(last) == "C1" ? 1 : 2;
        EXPECT_EQ(recorder.Shown(),
                  (std::vector<std::string>{
                      "[Warning] EOF or other error reading coordinates - line " + std::to_string(3 + 2 * atoms) +
                      " of " + path + ": the file ends before the second card of atom " + std::to_string(atoms) +
                      " - the deck ends early; the " + (atoms == 1 ? "1 atom read is" : "2 atoms read are") +
                      " imported"}));
        EXPECT_EQ(input_atom_count, atoms);
    }
}
