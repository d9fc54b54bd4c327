// The zeolite-page reader: title and material name, the group and cell of
// "Crystal data:", P-1 without them, and the atom list with the lines in it
// that hold no atom; the messages of a page that ends too early.
#include "import_fixture.h"

#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr int kIza = 22;

const char kCrystalData[] = "Crystal data:  Space group: Fm-3m (# 225)\n"
                            "  a = 5.64 \xC5   b = 5.64 \xC5   c = 5.64 \xC5\n"
                            "  alpha = 90.0\xB0  beta = 90.0\xB0  gamma = 90.0\xB0\n";
const char kAtoms[] = "Atomic coordinates\n\n  Atom   type    x      y      z     occupancy  B\n"
                      "  Na1    Na    0.0    0.0    0.0    1.0   1.0\n"
                      "  Cl1    Cl    0.5    0.5    0.5    1.0   1.0\n";

class IzaTest : public ReaderCaseTest {};
class IzaPageTest : public ImportTest {};

const ReaderCase kCases[] = {
    {"title, material, group, cell and atoms",
     std::string("\nNAC\nMaterial name: rock salt\n") + kCrystalData + kAtoms,
     {},
     {},
     [] {
         EXPECT_EQ(model_title, "NAC-rock salt");
         EXPECT_EQ(space_group_number, 225);
         EXPECT_DOUBLE_EQ(cell_a, 5.64);
         EXPECT_DOUBLE_EQ(cell_c, 5.64);
         EXPECT_NEAR(ImportTest::Degrees(cell_gamma), 90, 1e-9);
         EXPECT_EQ(ImportTest::Labels(), (Texts{"Na1", "Cl1"}));
         EXPECT_EQ(input_atoms[1].type, 17);
         EXPECT_DOUBLE_EQ(input_atoms[1].y, 0.5);
     }},
    {"without crystal data the atoms are in P-1 without a cell",
     std::string("NAC\n") + kAtoms,
     {},
     {"[Warning] Unit-cell not found - Cartesian axes will be used",
      "[Warning] Warning: space group does not match axis type"},
     [] {
         EXPECT_EQ(space_group_number, 2);
         EXPECT_EQ(ImportTest::Labels(), (Texts{"Na1", "Cl1"}));
     }},
    {"the type decides the element, the label is cut",
     std::string("ABW\n") + kCrystalData + "ATOMIC COORDINATES\nT1longlabel Si 0.1 0.2 0.3\nO1 O 0.25 0.25 0.25 0.5\n",
     {},
     {},
     [] {
         EXPECT_EQ(ImportTest::Labels(), (Texts{"T1long", "O1"}));
         EXPECT_EQ(input_atoms[0].type, 14);
         EXPECT_DOUBLE_EQ(input_atoms[1].z, 0.25);
     }},
    {"lines among the atoms without coordinates add nothing",
     std::string("NAC\n") + kCrystalData + kAtoms + "  see the notes\n   \n  Na2 Na\n",
     {},
     {},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"Na1", "Cl1"})); }},
};

} // namespace

TEST_P(IzaTest, ReadsAndReports) { ImportCase(kIza, "import.iza"); }

INSTANTIATE_TEST_SUITE_P(Pages, IzaTest, ::testing::ValuesIn(kCases), CaseName);

// A page that cannot be read whole is no structure: a page cut before its
// cell values or its atoms is told as the format's messages tell it, with
// the file and where it ends; a
// line that is there and holds no value of its field, or too few, is
// refused naming the file, the line and the field. The model stays.
TEST_F(IzaPageTest, APageThatCannotBeReadWholeIsRefused)
{
    ASSERT_TRUE(ImportWithReader(kIza, std::string("NAC\n") + kCrystalData + kAtoms, "import.iza")) << recorder.All();
    const ModelPicture before;
    struct Case {
        const char* name;
        std::string text;
        std::string message;   // "@": the path
    } cases[] = {
        {"a page without atom list", std::string("NAC\n") + kCrystalData,
         "[Error] End of file or read error - line 5 of @: the file ends before the atom list (\"Atomic coordinates\")"},
        {"a page that ends after crystal data", "NAC\nCrystal data: Space group: Fm-3m (# 225)\n",
         "[Error] a, b, c line not found - line 3 of @: the file ends before the a, b, c line"},
        {"a page that ends after the a, b, c line", "NAC\nCrystal data: Space group: Pm-3m (# 221)\na = 4 A b = 4 A c = 4\n",
         "[Error] alpha, beta, gamma line not found - line 4 of @: the file ends before the alpha, beta, gamma line"},
        {"cell lines without their numbers",
         std::string("NAC\nCrystal data: Space group: Fm-3m (# 225)\nunit cell\nangles\n") + kAtoms,
         "[Error] File read error: unit cell - line 3 of @: a is missing"},
        {"a cell line cut short", std::string("NAC\nCrystal data: Space group: Fm-3m (# 225)\na = 5 A b = 5 A\n") +
                                      "alpha = 90 beta = 90 gamma = 90\n" + kAtoms,
         "[Error] File read error: a = 5 A b = 5 A - line 3 of @: c is missing"},
        {"a cell edge of 1e13", std::string("NAC\nCrystal data: Space group: Fm-3m (# 225)\na = 1e13 A b = 5 A c = 5\n") +
                                    "alpha = 90 beta = 90 gamma = 90\n" + kAtoms,
         "[Error] File read error: a = 1e13 A b = 5 A c - line 3 of @: a \"1e13\" is out of range (-1e12 to 1e12)"},
        {"a group number that is no number", std::string("NAC\nCrystal data:  Space group: Fm-3m (No. abc)\n") + kAtoms,
         "[Error] File read error: Crystal data:  Space - line 2 of @: space-group number \"abc\" is not a whole number"},
        {"an atom line cut short", std::string("NAC\n") + kCrystalData + kAtoms + "  Na2 Na 0.25\n",
         "[Error] File read error:   Na2 Na 0.25 - line 10 of @: field 4 is missing"},
        {"a coordinate of 1e13", std::string("NAC\n") + kCrystalData + kAtoms + "  Na2 Na 0.25 1e13 0\n",
         "[Error] File read error:   Na2 Na 0.25 1e13 0 - line 10 of @: field 4 \"1e13\" is out of range (-1e12 to 1e12)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        EXPECT_FALSE(ImportWithReader(kIza, c.text, "import.iza"));
        std::string message = c.message;
        if (message.find('@') != std::string::npos)
            message.replace(message.find('@'), 1, dir.File("import.iza"));
        EXPECT_EQ(recorder.Shown(), Texts{message});
        EXPECT_TRUE(ModelPicture() == before);
    }
}
