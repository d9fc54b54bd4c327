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
     std::string("NAC\n") + kCrystalData + kAtoms + "  see the notes\n   \n  Na2 Na 0.25\n",
     {},
     {},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"Na1", "Cl1"})); }},
    {"cell lines without their numbers",
     std::string("NAC\nCrystal data: Space group: Fm-3m (# 225)\nunit cell\nangles\n") + kAtoms,
     {},
     {"[Error] Error reading a, b, c line", "[Warning] Unit-cell not found - Cartesian axes will be used",
      "[Warning] Warning: space group does not match axis type"},
     [] { EXPECT_EQ(ImportTest::Labels(), (Texts{"Na1", "Cl1"})); }},
};

} // namespace

TEST_P(IzaTest, ReadsAndReports) { ImportCase(kIza, "import.iza"); }

INSTANTIATE_TEST_SUITE_P(Pages, IzaTest, ::testing::ValuesIn(kCases), CaseName);
