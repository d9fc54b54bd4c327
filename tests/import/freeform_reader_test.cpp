// The free-format reader: the keyword lines before the atoms, the layouts
// of FIELDS lines and the values of DEFAULT lines, and every message about a
// line that cannot be read, with what OK and Cancel do there.
#include "import_fixture.h"

#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The format number that ImportCase and ImportWithReader get here; it picks the reader, so another
// value would send these texts to a different one.
constexpr int kFreeForm = 0;

// A cell and a group, so that the builder has nothing to say about them.
const std::string kHead = "CELL 5 6 7 80 85 95\nSPGP P 1\n";

// An empty class gives the parameterised tests a suite name of their own, to which the rows of
// kCases are bound below.
class FreeFormTest : public ReaderCaseTest {};

// Reads atom n, counted from 0, without a range check, so the atom must exist. The vectors are
// compared bit for bit, which suits coordinates taken over unchanged; scaled ones need
// EXPECT_NEAR.
std::vector<double> Coordinates(int n) { return {input_atoms[n].x, input_atoms[n].y, input_atoms[n].z}; }

// The list runs over input_atom_count atoms, so comparing it also catches an atom too many or too
// few.
std::vector<int> Types()
{
    std::vector<int> types;
    for (int n = 0; n < input_atom_count; ++n)
        types.push_back(input_atoms[n].type);
    return types;
}

const ReaderCase kCases[] = {
    {"atom lines alone are read as label and coordinates",
     "CU1 0.5 0.5 0.5\nO1 0.25 0 0.75\n",
     {},
     {"[Warning] Unit-cell not found - Cartesian axes will be used",
      "[Warning] Insufficient information to assign symmetry - default P-1 will be used"},
     [] {
         EXPECT_EQ(ImportTest::Labels(), (Texts{"CU1", "O1"}));
         // Without a TYP field the type comes from the letters of the label: CU1 gives 29, O1
         // gives 8.
         EXPECT_EQ(Types(), (std::vector<int>{29, 8}));
         EXPECT_EQ(Coordinates(1), (std::vector<double>{0.25, 0, 0.75}));
     }},
    {"page breaks before lines and lines of page breaks, blanks and tabs are no text",
     "\fTITL  copper oxide (test)  \n\f\n\v\fCELL 4.684 3.423 5.129 90 99.54 90\n\t\n \f\t\v\n\fSPGP C 1 2/c 1\n"
     "\fCU1 0.25 0.25 0\n\f\n\t\t\n\vO1 0 0.4184 0.25\n",
     {},
     {},
     [] {
         // The blanks around the title are dropped, the one between its words stays.
         EXPECT_EQ(model_title, "COPPER OXIDE (TEST)");
         EXPECT_DOUBLE_EQ(cell_a, 4.684);
         // The angle is converted before it can be compared with the 99.54 of the file, hence the
         // small tolerance.
         EXPECT_NEAR(ImportTest::Degrees(cell_beta), 99.54, 1e-9);
         EXPECT_EQ(space_group_number, 15);
         EXPECT_EQ(ImportTest::Labels(), (Texts{"CU1", "O1"}));
         EXPECT_EQ(Coordinates(1), (std::vector<double>{0, 0.4184, 0.25}));
     }},
    {"the header gives title, cell and symbol",
     "TITL  copper oxide (test)  \nCELL 4.684 3.423 5.129 90 99.54 90\nSPGP C 1 2/c 1\nCU1 0.25 0.25 0\n"
     "O1 0 0.4184 0.25\n",
     {},
     {},
     [] {
         EXPECT_EQ(model_title, "COPPER OXIDE (TEST)");
         EXPECT_DOUBLE_EQ(cell_a, 4.684);
         EXPECT_DOUBLE_EQ(cell_b, 3.423);
         EXPECT_NEAR(ImportTest::Degrees(cell_beta), 99.54, 1e-9);
         EXPECT_EQ(space_group_number, 15);
     }},
    {"a coordinate factor scales every coordinate read after it",
     kHead + "FACTOR 0.1\nCU1 5 2.5 1\nO1 1 2 3\n",
     {},
     {},
     [] {
         // The lines below index two atoms, so a wrong count has to end the check here.
         ASSERT_EQ(input_atom_count, 2);
         EXPECT_NEAR(input_atoms[0].x, 0.5, 1e-12);
         EXPECT_NEAR(input_atoms[0].y, 0.25, 1e-12);
         // 3 times 0.1 is 0.30000000000000004 in doubles, so an exact comparison with 0.3 would
         // fail.
         EXPECT_NEAR(input_atoms[1].z, 0.3, 1e-12);
     }},
    {"a FACTOR line among the atoms is an atom",
     kHead + "CU1 0.5 0.5 0.5\nFACTOR 0.1 0.2 0.3\n",
     {},
     {},
     [] {
         EXPECT_EQ(ImportTest::Labels(), (Texts{"CU1", "FACTOR"}));
         // The numbers stay 0.1, 0.2 and 0.3: once atoms have begun, the word is a label and
         // scales nothing.
         EXPECT_EQ(Coordinates(1), (std::vector<double>{0.1, 0.2, 0.3}));
     }},
    {"a FIELDS layout puts the type after label and coordinates",
     kHead + "FIELDS COO LAB TYP\n0.1 0.2 0.3 O1 8\n0.4 0.5 0.6 X2 26\n",
     {},
     {},
     [] {
         EXPECT_EQ(ImportTest::Labels(), (Texts{"O1", "X2"}));
         // O1 would give 8 from its label as well; X2 names no element, so its 26 can have come
         // from the TYP field alone.
         EXPECT_EQ(Types(), (std::vector<int>{8, 26}));
         EXPECT_EQ(Coordinates(0), (std::vector<double>{0.1, 0.2, 0.3}));
     }},
    {"a DEFAULT type replaces the type of every later atom",
     kHead + "FIELDS COO LAB TYP\n0.1 0.2 0.3 O1 8\nDEFAULT TYP=3\n0.4 0.5 0.6 O2 8\n0.7 0.8 0.9 N1 7\n",
     {},
     {},
     [] { EXPECT_EQ(Types(), (std::vector<int>{8, 3, 3})); }},
    {"a later DEFAULT line clears the earlier defaults",
     kHead + "DEFAULT TYP=3\nC1 0 0 0\nDEFAULT RAD=1.5\nC2 0.5 0 0\n",
     {},
     {},
     [] { EXPECT_EQ(Types(), (std::vector<int>{3, 6})); }},
    {"commas separate the tokens of atom lines, and uncertainties are dropped",
     kHead + "FIELDS,LAB,COO\nC1,0.125(3),0.25,0.5\n",
     {},
     {},
     [] { EXPECT_EQ(Coordinates(0), (std::vector<double>{0.125, 0.25, 0.5})); }},
    {"with TFB every atom line takes the line after it",
     kHead + "FIELDS LAB COO TFB \nC1 0.1 0.2 0.3\n0.01 0.02 0.03 0 0 0\nO1 0.4 0.5 0.6\n0.01 0.01 0.01 0 0 0\n",
     {},
     {},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"C1", "O1"})); }},
    {"a missing extra line at the end: OK keeps the atom",
     kHead + "FIELDS LAB COO VEC\nC1 0.1 0.2 0.3\n",
     {wxOK},
     {"[] Error reading vector line 1"},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"C1"})); }},
    {"a field code after TFB is still read in its order",
     kHead + "FIELDS LAB COO TFB TYP\nC1 0.1 0.2 0.3 26\n0 0 0 0 0 0\n",
     {},
     {},
     [] { EXPECT_EQ(Types(), (std::vector<int>{26})); }},
    {"a FORM line cut short is told and changes nothing the model keeps",
     kHead + "FORM 1 2 3\nC1 0.5 0.5 0.5\n",
     {},
     {"[Warning] Error in FORM line - line will be ignored"},
     [] { EXPECT_EQ(Coordinates(0), (std::vector<double>{0.5, 0.5, 0.5})); }},
    {"a line is read whole: a number that runs past column 127 is that number",
     kHead + "C1 0.1 0.2" + std::string(113, ' ') + "0.375\n",
     {},
     {},
     [] { EXPECT_EQ(Coordinates(0), (std::vector<double>{0.1, 0.2, 0.375})); }},
    {"lower-case keywords work and everything is read in upper case",
     "titl rock salt\ncell 5.64 5.64 5.64 90 90 90\nspgp f m -3 m\nna1 0 0 0\ncl1 0.5 0.5 0.5\n",
     {},
     {},
     [] {
         EXPECT_EQ(model_title, "ROCK SALT");
         EXPECT_EQ(ImportTest::Labels(), (Texts{"NA1", "CL1"}));
         // Two-letter symbols must be recognised after the change to upper case: NA is 11 and not
         // nitrogen's 7, CL is 17 and not carbon's 6.
         EXPECT_EQ(Types(), (std::vector<int>{11, 17}));
         EXPECT_EQ(space_group_number, 225);
     }},
    {"a Hall symbol with blanks is read whole",
     "CELL 5 6 7 90 90 90\nHALL -P 2ac 2n\nC1 0.1 0.2 0.3\n",
     {},
     {},
     [] { EXPECT_EQ(space_group_number, 62); }},
    {"the operators and the lattice letter give the group",
     "CELL 5 6 7 90 95 90\nLATT C 1\nSYMM X,Y,Z\nSYMM -X, Y, -Z\nC1 0.1 0.2 0.3\n",
     {},
     {},
     [] {
         // No symbol is given: the twofold axis along b from "-X, Y, -Z" together with C centring
         // makes C 2, number 5.
         EXPECT_EQ(space_group_number, 5);
         EXPECT_EQ(lattice_centring, 4);
     }},
    {"a missing z: OK leaves the atom out",
     kHead + "C1 0 0 0\nCUPRUM1 0.5 0.5\nO1 0.1 0.2 0.3\n",
     {wxOK},
     {"[] 3rd fractional coordinate field not found in line 2"},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"C1", "O1"})); }},
    {"a missing z: Cancel keeps the atoms before it",
     kHead + "C1 0 0 0\nCU1 0.5 0.5\nO1 0.1 0.2 0.3\n",
     {wxCANCEL},
     {"[] 3rd fractional coordinate field not found in line 2"},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"C1"})); }},
    {"a missing y: OK leaves the atom out",
     kHead + "CU1 0.5\nO1 0.1 0.2 0.3\n",
     {wxOK},
     {"[] 2nd fractional coordinate field not found in line 1"},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"O1"})); }},
    {"a label alone has no coordinates: OK leaves it out",
     kHead + "CU1\nO1 0.1 0.2 0.3\n",
     {wxOK},
     {"[] Field 2 in line 1 not found"},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"O1"})); }},
    {"a missing type after the coordinates: OK keeps the atom",
     kHead + "FIELDS LAB COO TYP\nC1 0.1 0.2 0.3\n",
     {wxOK},
     {"[] Field 3 in line 1 not found"},
     [] {
         EXPECT_EQ(ImportTest::Labels(), (Texts{"C1"}));
         // The type field is missing, so the 6 comes from the label C1. Label and coordinates were
         // complete, which is why OK keeps this atom, while a missing coordinate leaves the atom
         // out.
         EXPECT_EQ(Types(), (std::vector<int>{6}));
     }},
    {"missing colour components: OK reads them as zero",
     kHead + "FIELDS LAB COO RMC FLC TYP\nC1 0 0 0 255\n",
     {wxOK, wxOK, wxOK},
     {"[] Green rim color component field not found in line 1",
      "[] Blue rim color component field not found in line 1", "[] Field 4 in line 1 not found"},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"C1"})); }},
    {"a missing fill colour component: Cancel stops",
     kHead + "FIELDS LAB COO FLC\nC1 0 0 0\nC2 0 0 0.5 1 2\n",
     {wxOK, wxCANCEL},
     {"[] Field 3 in line 1 not found", "[] Blue fill color component field not found in line 2"},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"C1"})); }},
    {"a DEFAULT colour without its components: OK leaves the key unset",
     kHead + "DEFAULT TYP=8 RMC=5 6\nC1 0 0 0\n",
     {wxOK},
     {"[] Error reading DEFAULT line - line 1"},
     [] { EXPECT_EQ(Types(), (std::vector<int>{8})); }},
    {"a DEFAULT colour without its components: Cancel stops",
     kHead + "C1 0 0 0\nDEFAULT FLC=5\nC2 0 0 0\n",
     {wxCANCEL},
     {"[] Error reading DEFAULT line - line 2"},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"C1"})); }},
};

} // namespace

// Text, answers and expected messages come from the current row of kCases; the call adds the
// format and the file name.
TEST_P(FreeFormTest, ReadsAndReports) { ImportCase(kFreeForm, "import.inp"); }

// ValuesIn takes the whole array, so a new row becomes a test by itself. CaseName turns the row
// into the test's name, and GoogleTest does not accept the same name twice in a suite.
INSTANTIATE_TEST_SUITE_P(Files, FreeFormTest, ::testing::ValuesIn(kCases), CaseName);

// An operator the model cannot hold is not left out of a model taken: the
// import is refused and the model stays.
TEST_F(ImportTest, FreeFormOperatorTooLongForTheModelRefusesTheImport)
{
    // Boxes are answered with OK, so the refusal below cannot be the result of a Cancel.
    recorder.SetDefaultAnswer(wxOK);
    // This import supplies the model that has to survive the second one.
    ASSERT_TRUE(ImportWithReader(kFreeForm, kHead + "C1 0.5 0.5 0.5\n", "before.inp")) << recorder.All();
    const ModelPicture before;
    // Drops the messages of the first import, so that the search below sees those of the refused
    // one.
    recorder.Clear();
    // The operator has 13 + 13 + 9 characters and two commas, 37 in all even without its blanks,
    // and so exceeds 31 either way.
    EXPECT_FALSE(ImportWithReader(kFreeForm, "CELL 5 5 5 90 90 90\nSYMM X+1/2+1/2+1/2, Y+1/2+1/2+1/2, Z+1/2+1/2\n"
                                             "C1 0 0 0\n",
                                  "import.inp"));
    EXPECT_TRUE(recorder.Saw("is longer than 31 characters")) << recorder.All();
    // The refused text has a different cell, 5 5 5, on a line before the operator; nothing of it
    // may reach the model.
    EXPECT_TRUE(ModelPicture() == before);
}

TEST_F(ImportTest, FreeFormFileNamedAtStartIsAskedForAgainWithItsOptions)
{
    // The start-up road opens an .inp file; the reader asks for its file.
    const std::string path = dir.Write("start.inp", kHead + "C1 0.5 0.5 0.5\n");
    // Queues the path as the answer to the file question; the path handed to ImportFileByExtension
    // does not spare the user that question.
    script.File(path);
    ASSERT_TRUE(ImportFileByExtension(".INP", path)) << recorder.All();
    // The order counts: options first, then the file, and no question about a data set.
    EXPECT_EQ(script.asked, (Texts{"options", "file"}));
    EXPECT_EQ(Labels(), (Texts{"C1"}));
}
