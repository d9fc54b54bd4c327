// The GSAS reader: the phases of an experiment file as data sets, the
// records of the chosen phase, the label and record widths, the cell
// records, the older cubic symbols, and occupancies and atom counts that
// are refused at their fields.
#include "import_fixture.h"

#include <string>
#include <vector>

namespace {

// A record of the file: the text padded to 80 columns.
std::string Record(const std::string& text)
{
    std::string line = text;
    line.resize(80, ' ');
    return line + "\r\n";
}

// One phase: name, cell edges, symbol and atoms ("type x y z label").
std::string Phase(char number, const std::string& name, const std::string& abc, const std::string& symbol,
                  const std::vector<std::string>& atoms)
{
    const std::string crs = std::string("CRS") + number;
    std::string text = Record(crs + "    PNAM  " + name) + Record(crs + "   NATOM    " + std::to_string(atoms.size())) +
                       Record(crs + "  ABC    " + abc + "    Y    0") +
                       Record(crs + "  ABCSIG  0.000650  0.000650  0.000650") +
                       Record(crs + "  ANGLES   90.0000   90.0000   90.0000");
    for (std::size_t n = 0; n < atoms.size(); ++n) {
        std::string number_text = std::to_string(n + 1);
        number_text.insert(0, 3 - number_text.size(), ' ');
        text += Record(crs + "  AT" + number_text + "A  " + atoms[n]);
        text += Record(crs + "  AT" + number_text + "B  0.007186                                                    I  U");
    }
    return text + Record(crs + "  SG SYM  " + symbol);
}

const char kHeader[] = "     VERSION   1\r\n";

class GsasTest : public ImportTest {
protected:
    bool ImportGsas(const std::string& text, int data_set = 0) { return ImportText(12, "import.exp", text, data_set); }
};

using Texts = std::vector<std::string>;

} // namespace

TEST_F(GsasTest, TwoPhasesOfferTheirNamesAndTheChosenOneIsRead)
{
    const std::string text =
        kHeader +
        Phase('1', "rocksalt", " 5.640000  5.640000  5.640000", "F m 3 m",
              {"NA        0.000000  0.000000  0.000000  1.000000NA1        4 000",
               "CL        0.500000  0.500000  0.500000  1.000000CL1        4 000"}) +
        Phase('2', "rutile contaminant", " 4.594000  4.594000  2.959000", "P 42/m n m",
              {"TI        0.000000  0.000000  0.000000  1.000000TI1        2 000",
               "O         0.304900  0.304900  0.000000  1.000000O1         4 000"}) +
        Record("ZZZZZZZZZZZZ  Last EXP file record");
    ASSERT_TRUE(ImportGsas(text, 2)) << recorder.All();
    EXPECT_EQ(script.asked, (Texts{"options", "file", "data set"}));
    EXPECT_EQ(GetDataSetName(1), "rocksalt");
    EXPECT_EQ(GetDataSetName(2), "rutile contaminant");
    EXPECT_EQ(Labels(), (Texts{"TI1", "O1"}));
    EXPECT_EQ(model_title, "rutile contaminant");
    EXPECT_EQ(space_group_number, 136);
    EXPECT_NEAR(cell_c, 2.959, 1e-12);
    EXPECT_EQ(input_atoms[1].type % 100, 8);
    EXPECT_NEAR(input_atoms[1].x, 0.3049, 1e-12);

    // The first phase, in the older cubic notation.
    ASSERT_TRUE(ImportGsas(text, 1)) << recorder.All();
    EXPECT_EQ(Labels(), (Texts{"NA1", "CL1"}));
    EXPECT_EQ(space_group_number, 225);
}

TEST_F(GsasTest, OnePhaseAsksNothingAndKeepsSixCharactersOfALabel)
{
    ASSERT_TRUE(ImportGsas(kHeader + Phase('1', "garnet", "12.187720 12.187720 12.187720", "I a 3 d",
                                           {"Y         0.125000  0.000000  0.250000  1.000000Y1LONGER  24 000",
                                            "O        -0.029366  0.053912  0.150731  1.000000O6        96 000"})))
        << recorder.All();
    EXPECT_EQ(script.asked, (Texts{"options", "file"}));
    EXPECT_EQ(Labels(), (Texts{"Y1LONG", "O6"}));
    EXPECT_EQ(space_group_number, 230);
    EXPECT_EQ(model_title, "garnet");
    EXPECT_NEAR(input_atoms[1].x, -0.029366, 1e-12);
}

TEST_F(GsasTest, TheEightiethColumnIsKept)
{
    // The label ends in column 80.
    std::string atom = "C         0.100000  0.200000  0.300000  1.000000";
    atom.resize(80 - 14 - 6, ' ');
    atom += "CABCDE";
    const std::string text = kHeader + Phase('1', "one", " 5.0 6.0 7.0", "P 1", {atom});
    ASSERT_EQ(text.find("CABCDE\r\n") - text.rfind("\n", text.find("CABCDE")), 75u);
    ASSERT_TRUE(ImportGsas(text)) << recorder.All();
    EXPECT_EQ(Labels(), (Texts{"CABCDE"}));
}

// A cell or atom record cut short is refused at its line, naming the field:
// never a model without its cell or without the atom.
TEST_F(GsasTest, RecordsCutShortAreRefusedAtTheirLine)
{
    const struct {
        const char* name;
        std::string abc;
        std::string atom;
        int line;
        const char* problem;
    } cases[] = {
        {"edges of two numbers", " 5.0 6.0", "C  0.1 0.2 0.3 1.0 C1", 4, "ABC number 3 is missing"},
        {"atom without z", " 5.0 6.0 7.0", "C  0.1 0.2", 7, "atom record field 4 is missing"},
        {"atom without label", " 5.0 6.0 7.0", "C  0.1 0.2 0.3 1.0", 7, "atom record label is missing"},
    };
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportGsas(kHeader + Phase('1', "one", " 5 6 7", "P 1", {"C  0.1 0.2 0.3 1.0 C1"})))
        << recorder.All();
    const ModelPicture before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        EXPECT_FALSE(ImportGsas(kHeader + Phase('1', "one", c.abc, "P 1", {c.atom})));
        const Texts shown = recorder.Shown();
        ASSERT_EQ(shown.size(), 1u) << recorder.All();
        EXPECT_NE(shown[0].find("line " + std::to_string(c.line) + " of " + dir.File("import.exp") + ": " + c.problem),
                  std::string::npos)
            << shown[0];
        EXPECT_TRUE(ModelPicture() == before);
    }
}

TEST_F(GsasTest, CancellingThePhaseChoiceKeepsTheModel)
{
    const ModelPicture before;
    EXPECT_FALSE(ImportGsas(kHeader + Phase('1', "a", " 5 5 5", "P 1", {"C 0.1 0.2 0.3 1.0 C1"}) +
                            Phase('2', "b", " 5 5 5", "P 1", {"C 0.1 0.2 0.3 1.0 C1"})));
    EXPECT_TRUE(ModelPicture() == before);
}

// The occupancy is one number, a word of its own or, as GSAS writes it,
// ending in column 62 where the label begins: any other word there is
// refused at its field, never read as a number and a label made of the
// rest. The atom count makes room for the atoms: one no import can hold is
// refused at its line.
TEST_F(GsasTest, AnOccupancyOrAtomCountThatIsNoneIsRefusedAtItsField)
{
    // The atom record of a phase ("type x y z" and what follows them), in
    // free layout and in GSAS's columns.
    const std::string free_atom = "C  0.1 0.2 0.3 ";
    const std::string gsas_atom = "C         0.100000  0.200000  0.300000";
    const struct {
        const char* name;
        std::string atom;
        std::string natom;   // the NATOM record's value
        int line;
        std::string problem;
    } cases[] = {
        {"comma", free_atom + "1,5 C1", "1", 7, "atom record occupancy \"1,5\" is not a number"},
        {"two points", free_atom + "1.2.3 C1", "1", 7, "atom record occupancy \"1.2.3\" is not a number"},
        {"letter after the number", free_atom + "7b C1", "1", 7, "atom record occupancy \"7b\" is not a number"},
        {"nan", free_atom + "nan C1", "1", 7, "atom record occupancy \"nan\" is not a number"},
        {"inf", free_atom + "inf C1", "1", 7, "atom record occupancy \"inf\" is not a number"},
        {"hexadecimal", free_atom + "0x10 C1", "1", 7, "atom record occupancy \"0x10\" is not a number"},
        {"beyond a data file", free_atom + "1e13 C1", "1", 7,
         "atom record occupancy \"1e13\" is out of range (-1e12 to 1e12)"},
        // In the columns of the fraction, before the label: the word is
        // quoted as it stands.
        {"comma in the fraction's columns", gsas_atom + "  1,500000C1", "1", 7,
         "atom record occupancy \"1,500000C1\" is not a number"},
        {"letter in the fraction's columns", gsas_atom + "  1.0000b0C1", "1", 7,
         "atom record occupancy \"1.0000b0C1\" is not a number"},
        // The fraction and the label out of their columns.
        {"fraction a column early", gsas_atom + " 1.000000C1", "1", 7,
         "atom record occupancy \"1.000000C1\" is not a number"},
        {"fraction and label in the free layout", free_atom + "1.000000C1", "1", 7,
         "atom record occupancy \"1.000000C1\" is not a number"},
        {"NATOM beyond an import", free_atom + "1.0 C1", "99999999", 3,
         "NATOM number 1 \"99999999\" is below 0 or more than an import holds"},
        {"NATOM below 0", free_atom + "1.0 C1", "-20", 3,
         "NATOM number 1 \"-20\" is below 0 or more than an import holds"},
    };
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportGsas(kHeader + Phase('1', "one", " 5 6 7", "P 1", {gsas_atom + "  1.000000C1"})))
        << recorder.All();
    ASSERT_EQ(Labels(), (Texts{"C1"}));
    const ModelPicture before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        std::string text = kHeader + Phase('1', "one", " 5 6 7", "P 1", {c.atom});
        const std::size_t natom = text.find("NATOM    1");
        ASSERT_NE(natom, std::string::npos);
        text.replace(natom + 9, 1, c.natom);
        EXPECT_FALSE(ImportGsas(text));
        const Texts shown = recorder.Shown();
        ASSERT_EQ(shown.size(), 1u) << recorder.All();
        EXPECT_EQ(shown[0].rfind("[Error] File read error: ", 0), 0u) << shown[0];
        const std::string place = " - line " + std::to_string(c.line) + " of " + dir.File("import.exp") + ": " + c.problem;
        EXPECT_EQ(shown[0].substr(shown[0].size() - std::min(shown[0].size(), place.size())), place) << shown[0];
        EXPECT_TRUE(ModelPicture() == before);
    }
}

// A record is known by its fixed columns and its words by the field
// separators: a tab in the columns of a record's name or of the symbol,
// and a form feed or vertical tab inside the type word (no separator, so
// the words after it stay where they are), refuse the import once, at the
// line, never an empty model with warnings or an atom labelled with its
// occupancy.
TEST_F(GsasTest, ATabInTheFixedColumnsOrAControlByteInTheTypeIsRefusedAtItsLine)
{
    const std::string atom = "CL        0.100000  0.200000  0.300000  1.000000CL1";
    const struct {
        const char* name;
        const char* from;
        const char* to;
        int line;
        const char* problem;
    } cases[] = {
        {"form feed in the type", "CL    ", "CL\fX  ", 7, "atom record field 1 \"CL<FF>X\" holds a control character"},
        {"vertical tab in the type", "CL    ", "CL\vX  ", 7, "atom record field 1 \"CL<VT>X\" holds a control character"},
        {"tab in the columns of the record's name", "CRS1  ABC ", "CRS1\tABC ", 4,
         "column 5 holds a tab, among the fixed columns 1 to 12 of the record's name"},
        {"tab in the columns of the symbol", "SYM  P 1", "SYM  P\t1", 9,
         "column 16 holds a tab, among the fixed columns 13 to 26 of the space-group symbol"},
    };
    recorder.SetDefaultAnswer(wxOK);
    const std::string text = kHeader + Phase('1', "one", " 5 6 7", "P 1", {atom});
    ASSERT_TRUE(ImportGsas(text)) << recorder.All();
    ASSERT_EQ(Labels(), (Texts{"CL1"}));
    const ModelPicture before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        std::string changed = text;
        const std::size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, std::string(c.from).size(), c.to);
        EXPECT_FALSE(ImportGsas(changed));
        const Texts shown = recorder.Shown();
        ASSERT_EQ(shown.size(), 1u) << recorder.All();
        const std::string place = " - line " + std::to_string(c.line) + " of " + dir.File("import.exp") + ": " + c.problem;
        EXPECT_EQ(shown[0].substr(shown[0].size() - std::min(shown[0].size(), place.size())), place) << shown[0];
        EXPECT_TRUE(ModelPicture() == before);
    }
}
