// The CCDC FDAT reader: entries as data sets, the integer coordinates, the
// crystal-system codes, operators, text and element blocks over several
// records, and a failing record at each step.
#include "fixed_layout_files.h"
#include "import_fixture.h"
#include "import/fortran_unit.h"
#include "import/import_lines.h"

#include <string>
#include <vector>

namespace {

// Builds FDAT entries in memory, lays them out as records with FdatText, imports the text through
// the fixture and compares the global model and the recorded messages with what the entry holds. A
// test starts from Entry and changes just the fields it is about. Import options such as
// import_as_molecule are globals too, so a test sets them before the import that depends on them.
constexpr int kFdat = 1;

// Gives the entry the identity as its one operator; the fields not set here keep the defaults of
// FdatEntry, and tests about symmetry replace the operators.
FdatEntry Entry(const std::string& refcode, std::vector<FdatAtom> atoms)
{
    FdatEntry e;
    e.refcode = refcode;
    e.atoms = std::move(atoms);
    e.operators = {"x,y,z"};
    return e;
}

class FdatTest : public ImportTest {
protected:
    // data_set answers the data-set chooser, counted from 1; a file with one entry never asks, so
    // the default 0 serves there.
    bool ImportFdat(const std::string& text, int data_set = 0) { return ImportText(kFdat, "import.fdt", text, data_set); }
};

} // namespace

TEST_F(FdatTest, TheChosenEntryOfThreeIsReadAlone)
{
    recorder.SetDefaultAnswer(wxOK);
    // Reference codes that differ only in their last digit.
    const std::string text = FdatText(Entry("ABCDEF01", {{"C1", 10000, 20000, 30000}})) +
                             FdatText(Entry("ABCDEF02", {{"O1", 40000, 50000, 60000}, {"O2", 1000, 2000, 3000}})) +
                             FdatText(Entry("ABCDEF03", {{"N1", 70000, 80000, 90000}}));
    ASSERT_TRUE(ImportFdat(text, 2)) << recorder.All();
    EXPECT_EQ(script.asked, (std::vector<std::string>{"options", "file", "data set"}));
    ASSERT_EQ(import_data_set_count, 3);
    // The offered name keeps the blank before the reference code, while the model title below is
    // without it.
    EXPECT_EQ(GetDataSetName(1), " ABCDEF01");
    EXPECT_EQ(GetDataSetName(3), " ABCDEF03");
    EXPECT_EQ(model_title, "ABCDEF02");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"O1", "O2"}));
    // Coordinates are stored in units of 1/100000: 3000 reads as 0.03.
    EXPECT_NEAR(input_atoms[1].z, 0.03, 1e-12);
}

TEST_F(FdatTest, OneEntryIsReadWithoutAChoice)
{
    recorder.SetDefaultAnswer(wxOK);
    // A line before the entry is passed over.
    ASSERT_TRUE(ImportFdat("exported entries\n" + FdatText(Entry("SINGLE", {{"C1", 10000, 20000, 30000}}))))
        << recorder.All();
    EXPECT_EQ(script.asked, (std::vector<std::string>{"options", "file"}));
    EXPECT_EQ(model_title, "SINGLE");
}

TEST_F(FdatTest, IntegerCoordinatesAndThreeLabelsToARecord)
{
    recorder.SetDefaultAnswer(wxOK);
    // Four atoms at three to a record put the last one on a second record. Its label "H 1" holds a
    // blank, which the model's label drops.
    FdatEntry e = Entry("COORDS", {{"C1", 123456, -12345, 50000}, {"O1", 10000, 20000, 30000}, {"N1", 5, 6, 7},
                                   {"H 1", 1, 2, 3}});
    ASSERT_TRUE(ImportFdat(FdatText(e))) << recorder.All();
    ASSERT_EQ(Labels(), (std::vector<std::string>{"C1", "O1", "N1", "H1"}));
    // 123456 stands for 1.23456 and loses its whole cell, leaving 0.23456; the negative -12345
    // stays -0.12345 and is not moved up to 0.87655.
    EXPECT_DOUBLE_EQ(input_atoms[0].x, 0.23456);
    EXPECT_DOUBLE_EQ(input_atoms[0].y, -0.12345);
    EXPECT_DOUBLE_EQ(input_atoms[0].z, 0.5);
    EXPECT_EQ(input_atoms[2].type, 7);
}

TEST_F(FdatTest, SymmetryGeneratedAtomsAreKeptOnlyForAMolecule)
{
    recorder.SetDefaultAnswer(wxOK);
    FdatEntry e = Entry("MOLEC", {{"C1", 10000, 20000, 30000}, {"C2", 120000, 20000, 30000}});
    // Counts the last atom of the list, C2, as generated by symmetry: a crystal leaves it out
    // because its operators produce it again, a molecule needs it listed.
    e.further = 1;
    ASSERT_TRUE(ImportFdat(FdatText(e))) << recorder.All();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"C1"}));
    import_as_molecule = 1;
    ASSERT_TRUE(ImportFdat(FdatText(e))) << recorder.All();
    ASSERT_EQ(Labels(), (std::vector<std::string>{"C1", "C2"}));
    // A molecule keeps the coordinate as the file gives it.
    EXPECT_DOUBLE_EQ(input_atoms[1].x, 1.2);
}

TEST_F(FdatTest, CrystalSystemCodesAndSettings)
{
    // Code 5 covers two systems, and the symbol decides: a threefold axis gives 4 (trigonal),
    // P63/mmc gives 6 (hexagonal). Under code 7 the trailing r of "R-3r" asks for rhombohedral
    // axes, while plain "R-3" keeps hexagonal ones.
    const struct {
        int code;
        const char* symbol;
        int system;
        int rhombohedral;
    } cases[] = {
        {1, "P-1", 1, 0},   {3, "Pnma", 3, 0},   {4, "P4/mmm", 5, 0},  {6, "Pm-3m", 7, 0},
        {5, "3m", 4, 0},    {5, "-3m", 4, 0},    {5, "P-3m1", 4, 0},   {5, "P63/mmc", 6, 0},
        {7, "R-3r", 4, 1},  {7, "R-3", 4, 0},
    };
    for (const auto& c : cases) {
        FdatEntry e = Entry("SYSTEM", {{"C1", 10000, 20000, 30000}});
        e.system_code = c.code;
        e.symbol = c.symbol;
        e.sg_number = 0;
        // Entries whose symbol names a space group go without operators, so the symbol has to
        // supply the symmetry. The test below looks at the first character after an optional
        // minus: "-3m" gives the digit 3 and gets the identity, "P-1" gives P and gets none.
        e.operators.clear();
        // A point-group symbol names no space group: the entry's operators
        // give it.
        if (std::isdigit(static_cast<unsigned char>(c.symbol[c.symbol[0] == '-' ? 1 : 0])))
            e.operators = {"x,y,z"};
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        ASSERT_TRUE(ImportFdat(FdatText(e))) << c.symbol << recorder.All();
        EXPECT_EQ(crystal_system, c.system) << c.code << " " << c.symbol;
        EXPECT_EQ(rhombohedral_axes, c.rhombohedral) << c.code << " " << c.symbol;
    }
}

TEST_F(FdatTest, MonoclinicUniqueAxisFollowsTheSymbol)
{
    // In a full symbol the axis is the place that is not 1: "P1121/b" has it third, so c, and
    // "P2111" first, so a. The short "P21/c" names no place and falls to b.
    const struct {
        const char* symbol;
        int axis;   // 0 b, 1 a, 2 c
    } cases[] = {{"P121/c1", 0}, {"P21/c", 0}, {"P1121/b", 2}, {"P2111", 1}};
    for (const auto& c : cases) {
        FdatEntry e = Entry("MONO", {{"C1", 10000, 20000, 30000}});
        e.system_code = 2;
        e.symbol = c.symbol;
        e.sg_number = 0;
        // The same twofold axis along b in every case, so a different axis in the result can only
        // come from the symbol.
        e.operators = {"x,y,z", "-x,y,-z"};
        import_symmetry_from_symbol = 0;
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        ASSERT_TRUE(ImportFdat(FdatText(e))) << c.symbol << recorder.All();
        EXPECT_EQ(monoclinic_unique_axis, c.axis) << c.symbol;
    }
}

TEST_F(FdatTest, ACubicEntryReadsAllItsOperatorTextAndElementRecords)
{
    recorder.SetDefaultAnswer(wxOK);
    // P m -3 with its 24 operators, behind a text block of two records
    // and element pairs over two records.
    FdatEntry e = Entry("CUBIC", {{"Fe1", 0, 0, 0}, {"S1", 38500, 38500, 38500}, {"O1", 10000, 20000, 30000},
                                  {"C1", 50000, 10000, 20000}});
    e.system_code = 6;
    e.symbol = "Pm-3";
    e.sg_number = 200;
    e.cell[0] = e.cell[1] = e.cell[2] = 542000;
    e.centro_digit = 2;
    e.text_length = 150;
    e.element_pairs = 20;
    e.operators.clear();
    const char* rotations[] = {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "z,x,y", "z,-x,-y", "-z,-x,y", "-z,x,-y",
                               "y,z,x", "-y,z,-x", "y,-z,-x", "-y,-z,x"};
    for (const char* r : rotations)
        e.operators.push_back(r);
    for (const char* r : rotations) {
        // The centre of inversion times each rotation: every axis flips.
        std::string flipped;
        // A letter behind a minus loses it and a bare letter gains one, with the minus signs
        // themselves skipped: "z,-x,-y" becomes "-z,x,y".
        for (std::size_t i = 0; i < std::string(r).size(); ++i) {
            const char c = r[i];
            if (c >= 'x' && c <= 'z')
                flipped += (i > 0 && r[i - 1] == '-') ? std::string(1, c) : "-" + std::string(1, c);
            else if (c != '-')
                flipped += c;
        }
        e.operators.push_back(flipped);
    }
    ASSERT_EQ(e.operators.size(), 24u);
    // Takes the symmetry from the operators, so that all 24 must be read.
    import_symmetry_from_symbol = 0;
    ASSERT_TRUE(ImportFdat(FdatText(e))) << recorder.All();
    // The group found from the 24 operators: its twelve without the centre.
    EXPECT_EQ(jsymop, 4);
    // The centre is kept apart from the list, as acentric_group 0, so only half of the 24
    // operators remain.
    EXPECT_EQ(Operators().size(), 12u);
    EXPECT_EQ(acentric_group, 0);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Fe1", "S1", "O1", "C1"}));
    // The fourth atom opens the second atom record, behind all the text, operator and element
    // records; a miscount of any of them would shift it.
    EXPECT_DOUBLE_EQ(input_atoms[3].x, 0.5);
    EXPECT_EQ(space_group_number, 200);
}

TEST_F(FdatTest, AFailingRecordIsNamedAndKeepsTheModel)
{
    FdatEntry e = Entry("FAILS", {{"C1", 10000, 20000, 30000}, {"O1", 1, 2, 3}, {"N1", 4, 5, 6}, {"C2", 7, 8, 9}});
    e.text_length = 100;
    e.element_pairs = 3;
    const std::string whole = FdatText(e);
    std::vector<std::string> lines;
    // Cuts the text into records that keep their newline. The text must end with one: a find
    // without a match would wrap end to 0 and the loop would start over.
    for (std::size_t at = 0; at < whole.size();) {
        const std::size_t end = whole.find('\n', at) + 1;
        lines.push_back(whole.substr(at, end - at));
        at = end;
    }
    // entry, cell, two text records, operators, elements, two atom records
    ASSERT_EQ(lines.size(), 8u);
    // The message names the record, the line where the file ends and what
    // it lacks there.
    const struct {
        std::size_t kept;   // lines before the end of the file
        const char* message;
        const char* lacks;
    } cases[] = {
        {0, "[Error] Read failed for FDAT file (1)", "the entry record"},
        {1, "[Error] Read failed for FDAT file (2)", "the cell record"},
        {3, "[Error] Read failed for FDAT file (3)", "the text records"},
        {4, "[Error] Read failed for FDAT file (4)", "the symmetry records"},
        {5, "[Error] Read failed for FDAT file (5)", "the element records"},
        {7, "[Error] Read failed for FDAT file (6)", "atom 4"},
    };
    recorder.SetDefaultAnswer(wxOK);
    // Gives the model something to lose: Si1 occurs in none of the failing files, so a partial
    // import would show against the picture taken next.
    ASSERT_TRUE(ImportFdat(FdatText(Entry("BEFORE", {{"Si1", 1, 2, 3}}))));
    const ModelPicture before;
    for (const auto& c : cases) {
        std::string text;
        for (std::size_t i = 0; i < c.kept; ++i)
            text += lines[i];
        recorder.Clear();
        EXPECT_FALSE(ImportFdat(text)) << c.message;
        EXPECT_EQ(recorder.Shown(),
                  (std::vector<std::string>{std::string(c.message) + " - line " + std::to_string(c.kept + 1) + " of " +
                                            dir.File("import.fdt") + ": the file ends before " + c.lacks}));
        EXPECT_TRUE(ModelPicture() == before) << c.message;
    }
}

TEST_F(FdatTest, AFileNamedAtStartUpIsReadOnTheRecordUnitAlone)
{
    recorder.SetDefaultAnswer(wxOK);
    const std::string path = dir.Write("startup.fdt", FdatText(Entry("STARTUP", {{"C1", 10000, 20000, 30000}})));
    ASSERT_TRUE(ImportFileByExtension(".FDT", path)) << recorder.All();
    // The path is already known, so neither the options nor the file dialog may appear.
    EXPECT_TRUE(script.asked.empty());
    EXPECT_EQ(model_title, "STARTUP");
    // The file the start-up road opened is closed once the unit has the file.
    import_file_name = path;
    // Opened by hand to put the globals in the state that a start-up import leaves before the unit
    // takes over.
    import_file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(import_file, nullptr);
    ASSERT_TRUE(OpenFortranImportFile(4));
    EXPECT_EQ(import_file, nullptr);
    // Unit 4 is released here, since no import runs that would close it.
    FortranClose(4);
}
