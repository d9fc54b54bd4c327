// The XAFS input reader: the keyword lines of title, symbol and cell (in
// any case, with their blanks before "="), the cells that the symbol
// implies (cubic edges, hexagonal gamma, rhombohedral or hexagonal axes of
// an R group), and the atom list with the lines it must pass over.
#include "import_fixture.h"

#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The number handed to ImportCase for every case below, so that the texts go through the XAFS
// reader.
constexpr int kXafs = 20;

class XafsTest : public ReaderCaseTest {};

// Compares the global cell with the expected one. The expected angles are in degrees, so the
// globals pass through Degrees first and get the wider tolerance of 1e-5; the lengths are compared
// as read, to 1e-12.
void ExpectCell(double a, double b, double c, double alpha, double beta, double gamma)
{
    EXPECT_NEAR(cell_a, a, 1e-12);
    EXPECT_NEAR(cell_b, b, 1e-12);
    EXPECT_NEAR(cell_c, c, 1e-12);
    EXPECT_NEAR(ImportTest::Degrees(cell_alpha), alpha, 1e-5);
    EXPECT_NEAR(ImportTest::Degrees(cell_beta), beta, 1e-5);
    EXPECT_NEAR(ImportTest::Degrees(cell_gamma), gamma, 1e-5);
}

// Closes most of the texts below. The "atom" line opens the atom list, so the space and cell lines
// have to stand before it. The last column, Cu1, is the label that Labels returns.
const char kCopper[] = "atom\n  Cu  0.0 0.0 0.0  Cu1\n";

// Each case holds its name, the text of the file, two lists and a check of the globals after the
// import. The second list names the messages that the case brings up: a gamma of 100 against the
// hexagonal symbol P 6 is kept, but with a warning.
const ReaderCase kCases[] = {
    {"an a line alone gives a cubic cell",
     std::string("space f m -3 m\na = 3.61\n") + kCopper,
     {},
     {},
     [] {
         ExpectCell(3.61, 3.61, 3.61, 90, 90, 90);
         EXPECT_EQ(space_group_number, 225);
         EXPECT_EQ(ImportTest::Labels(), (Texts{"Cu1"}));
     }},
    {"a hexagonal symbol with blanks gives gamma 120",
     std::string("space  p 63/m m c\na    = 5.873    c    = 23.007\n") + kCopper,
     {},
     {},
     [] {
         // No b is given: it takes the 5.873 of a, while c keeps its own 23.007 from the same
         // line.
         ExpectCell(5.873, 5.873, 23.007, 90, 90, 120);
         EXPECT_EQ(space_group_number, 194);
     }},
    {"a hexagonal symbol without blanks gives gamma 120",
     std::string("space = P6_3/mmc\na=3.2 c=5.2\n") + kCopper,
     {},
     {},
     [] {
         ExpectCell(3.2, 3.2, 5.2, 90, 90, 120);
         EXPECT_EQ(space_group_number, 194);
     }},
    {"a trigonal symbol with a minus sign gives gamma 120",
     std::string("space P -3 m 1\na = 4 c = 6\n") + kCopper,
     {},
     {},
     [] { ExpectCell(4, 4, 6, 90, 90, 120); }},
    {"a gamma line after the symbol overrides it",
     std::string("space P 6\na = 4 c = 6\ngamma = 100\n") + kCopper,
     {},
     {"[Warning] Warning: space group does not match axis type"},
     [] { ExpectCell(4, 4, 6, 90, 90, 100); }},
    {"a non-centrosymmetric group stays without centre",
     std::string("space P 63 m c\na = 4 c = 6\n") + kCopper,
     {},
     {},
     [] {
         // P 63 m c is number 186, a hexagonal group with no inversion, so acentric_group has to
         // be 1.
         EXPECT_EQ(space_group_number, 186);
         EXPECT_EQ(acentric_group, 1);
     }},
    {"an R group with an alpha line is on rhombohedral axes",
     std::string("space R -3 m\na = 5\nalpha = 60\n") + kCopper,
     {},
     {},
     [] {
         // One length and one angle are enough on rhombohedral axes: 5 goes to all three edges and
         // 60 to all three angles.
         ExpectCell(5, 5, 5, 60, 60, 60);
         EXPECT_EQ(space_group_number, 166);
         EXPECT_EQ(rhombohedral_axes, 1);
     }},
    {"an R group with a and c is on hexagonal axes",
     std::string("space  r -3 c\na = 5.44864       c = 13.1035\nrmax = 6.00       core = Co1\n") + kCopper,
     {},
     {},
     [] {
         // The line with rmax and core must leave the cell alone: "core = Co1" begins with the
         // letter c, yet c stays 13.1035.
         ExpectCell(5.44864, 5.44864, 13.1035, 90, 90, 120);
         EXPECT_EQ(space_group_number, 167);
         EXPECT_EQ(rhombohedral_axes, 0);
     }},
    {"an R group with its hexagonal cell written out whole is on hexagonal axes",
     std::string("space R -3 c\na = 4.9896 b = 4.9896 c = 17.061\nalpha = 90.0 beta = 90.0 gamma = 120.0\n") + kCopper,
     {},
     {},
     [] {
         // An alpha line alone does not make the axes rhombohedral. Here alpha is 90 and gamma
         // 120, which is a hexagonal cell, so the flag stays 0.
         ExpectCell(4.9896, 4.9896, 17.061, 90, 90, 120);
         EXPECT_EQ(space_group_number, 167);
         EXPECT_EQ(rhombohedral_axes, 0);
     }},
    {"a, b and c on one line, beta on its own",
     std::string("space  c 2/m\na    = 13.62  b    = 6.30  c    = 5.42\nbeta = 95.8333\n") + kCopper,
     {},
     {},
     [] {
         ExpectCell(13.62, 6.30, 5.42, 90, 95.8333, 90);
         EXPECT_EQ(space_group_number, 12);
     }},
    {"tabs around the equals signs count as blanks",
     std::string("space  c 2/m\na\t=\t5.0000  b = 6.0000  c = 7.0000\nbeta\t = 95.5\n") + kCopper,
     {},
     {},
     [] { ExpectCell(5, 6, 7, 90, 95.5, 90); }},
    {"a tab before the equals sign of a line of its own counts as a blank",
     std::string("space  p m m m\na = 5\nb\t= 6\nc \t = 7\n") + kCopper,
     {},
     {},
     [] { ExpectCell(5, 6, 7, 90, 90, 90); }},
    {"a trigonal symbol written with tabs gives gamma 120",
     std::string("space\tP\t-3\tm\t1\na = 4 c = 6\n") + kCopper,
     {},
     {},
     [] {
         // Tabs part the symbol as blanks do, and the final 1 counts: P -3 m 1 is number 164,
         // while P -3 1 m would be 162.
         ExpectCell(4, 4, 6, 90, 90, 120);
         EXPECT_EQ(space_group_number, 164);
     }},
    {"a b line sets b alone and an upper-case name counts",
     std::string("space P m m m\nA = 5\nb = 6\nC=7\n") + kCopper,
     {},
     {},
     [] { ExpectCell(5, 6, 7, 90, 90, 90); }},
    {"a name without its number sets nothing",
     std::string("space P m m m\na = 4.5 b 5.5\nc =\n") + kCopper,
     {},
     {},
     [] { ExpectCell(4.5, 5.5, 5.5, 90, 90, 90); }},
    {"the first title line counts, up to its comment",
     std::string("# a comment\ntitle LaCoO3 ! rhombohedral\ntitle second\nspace P m -3 m\na = 4\n") + kCopper,
     {},
     {},
     [] { EXPECT_EQ(model_title, "LaCoO3"); }},
    {"the atom list ends at a line of dashes",
     "space P m -3 m\na = 4\natom\n Co 0 0 0 Co1\n# O 0.1 0.1 0.1 O9\n La 0.5 0.5 0.5 La1 extra\n-----\n"
     " O 0.5 0 0 O1\ntitle late\n",
     {},
     {},
     [] {
         // The O9 line is passed over for its "#", La1 is kept despite the extra word after its
         // label, and O1 and the late title stand after the dashes, where neither is read.
         EXPECT_EQ(ImportTest::Labels(), (Texts{"Co1", "La1"}));
         EXPECT_EQ(model_title, "");
     }},
    {"blank and trailing lines in the atom list add nothing",
     "space P m -3 m\na = 4\natom\n Co 0 0 0 Co1\n\n  \n!!&& Local Variables:\n"
     "%# Input-mode\n La 0.5 0.5 0.5 La1\n",
     {},
     {},
     [] {
         // La1 comes after the stray lines, so those are skipped and do not end the list.
         EXPECT_EQ(ImportTest::Labels(), (Texts{"Co1", "La1"}));
         EXPECT_DOUBLE_EQ(input_atoms[1].x, 0.5);
     }},
    {"the element symbol of the first column gives the type",
     "space P m -3 m\na = 4\natom\n Fe 0 0 0 X1\n O 0.5 0 0 site2\n",
     {},
     {},
     [] {
         // Stops the case here if an atom is missing, before the second entry is looked at.
         ASSERT_EQ(input_atom_count, 2);
         // The labels X1 and site2 name neither element, so 26 and 8 have to come from Fe and O in
         // the first column.
         EXPECT_EQ(input_atoms[0].type, 26);
         EXPECT_EQ(input_atoms[1].type, 8);
     }},
};

} // namespace

TEST_P(XafsTest, ReadsAndReports) { ImportCase(kXafs, "import.inp"); }

// CaseName makes the test name of each case. GoogleTest wants these names unique and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Files, XafsTest, ::testing::ValuesIn(kCases), CaseName);
