// The PDB reader: the element of each atom from its element columns or its
// name, the alternate locations, the title, the molecule and the crystal
// that the SCALE records offer, the element-table question, bad records,
// and a file read as gemmi reads it.
#include "import_fixture.h"

#include "import/pdb_reader.h"
#include "support/gemmi_oracle.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// The fields of one atom record, written out by Record. The blanks in name matter, because the
// column where the name starts helps to tell elements apart: " CA " is a carbon and "CA  "
// calcium. Most atoms leave record at its default.
struct PdbAtom {
    const char* name;      // columns 13-16, as written
    char location;         // column 17
    const char* residue;   // columns 18-20
    double x, y, z;
    const char* element;   // columns 77-78
    const char* record = "ATOM";
};

// An ATOM or HETATM record in the fixed columns of the format, in residue
// number residue (0: the serial number).
std::string Record(const PdbAtom& a, int serial, int residue = 0)
{
    // The precisions in the format cut long texts and the widths pad short ones, so x, y and z
    // stay in columns 31-38, 39-46 and 47-54 and the element in 77-78. The tests below that cut a
    // record at a column rely on this.
    char line[96];
    std::snprintf(line, sizeof line, "%-6s%5d %-4.4s%c%3.3s A%4d    %8.3f%8.3f%8.3f  1.00 20.00          %2.2s  ",
                  a.record, serial, a.name, a.location, a.residue, residue > 0 ? residue : serial, a.x, a.y, a.z,
                  a.element);
    return line;
}

// A record of an old file: an identifier and a serial number in columns 73-80.
std::string OldRecord(const PdbAtom& a, int serial)
{
    // Cutting at column 72 removes the element, and the tail then covers its columns: with serial
    // number 1 the tail is "1GDR 101", so columns 77-78 hold " 1", which is no element symbol.
    std::string line = Record(a, serial).substr(0, 72);
    char tail[16];
    std::snprintf(tail, sizeof tail, "1GDR%4d", 100 + serial);
    return line + tail;
}

// A monoclinic cell with b as the unique axis; the tests put it before SCALE records or on its
// own.
const char kCryst1[] = "CRYST1    9.643    9.609   19.029  90.00 101.22  90.00 P 1 21 1      2          \n";

// Line number (from 1) of text.
std::string ReadLineOf(const std::string& text, int number)
{
    // Used to rebuild the start of a refused record, which the error message quotes.
    std::istringstream in(text);
    std::string line;
    for (int k = 0; k < number; ++k)
        std::getline(in, line);
    return line;
}

class PdbTest : public ImportTest {
protected:
    bool ImportPdb(const std::string& text)
    {
        // The path is given to script first, since ImportStructureFile is passed only the format
        // number, here 15. The same file name is used each time, and the expected messages contain
        // it.
        script.File(dir.Write("import.pdb", text));
        return ImportStructureFile(15);
    }
};

} // namespace

TEST_F(PdbTest, TheElementComesFromItsColumnsOrTheAtomName)
{
    // element_label is the raw result of PdbElementLabel, blanks included; type is the atomic
    // number the import stores, and label the atom name without its blanks. Cases with a blank
    // element field depend on the name and residue: "HG  " in residue HG is mercury (80), " HG1"
    // in SER is hydrogen, and "NC1 " in NAD is carbon. A leading digit, as in "1HG1", is passed
    // over.
    struct Case {
        const char* name;
        const char* element;
        bool old_file;
        const char* residue;
        std::string element_label;
        int type;
        const char* label;
    } cases[] = {
        {" CA ", "  ", false, "GLY", "C", 6, "CA"},
        {" CA ", " C", false, "GLY", " C", 6, "CA"},
        {" HG1", "  ", false, "SER", "H", 1, "HG1"},
        {"HG  ", "  ", false, "HG ", "HG  ", 80, "HG"},
        {"HG11", " H", false, "LEU", " H", 1, "HG11"},
        {"HG11", "H ", false, "LEU", " H", 1, "HG11"},
        {"CA  ", "CA", false, " CA", "CA", 20, "CA"},
        {"RH  ", "  ", false, " RH", "RH  ", 45, "RH"},
        {"1HG1", "  ", false, "THR", "H", 1, "1HG1"},
        {"NC1 ", "  ", false, "NAD", "C1 ", 6, "NC1"},
        {" CA ", "", true, "MET", "C", 6, "CA"},
        {" N  ", "", true, "MET", "N", 7, "N"},
    };
    for (const Case& c : cases) {
        const PdbAtom atom{c.name, ' ', c.residue, 1.5, -2.25, 3.125, c.element};
        const std::string record = c.old_file ? OldRecord(atom, 1) : Record(atom, 1);
        SCOPED_TRACE("[" + record + "]");
        // The label function is checked on its own before the import, so a failure shows whether
        // the columns or the later element lookup went wrong.
        EXPECT_EQ(PdbElementLabel(record), c.element_label);
        recorder.Clear();
        ASSERT_TRUE(ImportPdb(record + "\nEND\n")) << recorder.All();
        ASSERT_EQ(input_atom_count, 1);
        EXPECT_EQ(input_atoms[0].type, c.type);
        EXPECT_EQ(input_atoms[0].label, c.label);
        // The coordinates are binary fractions that three decimals write exactly, so the value
        // must come back without any tolerance.
        EXPECT_DOUBLE_EQ(input_atoms[0].y, -2.25);
    }
}

TEST_F(PdbTest, OnlyTheFirstAlternateLocationIsKept)
{
    // Six records, of which two are marked B. The A and B positions differ by 0.1 in x, so the x
    // values checked below tell which one was kept.
    const std::string text = Record({" N  ", ' ', "SER", 1, 2, 3, " N"}, 1) + "\n" +
                             Record({" CB ", 'A', "SER", 2, 2, 3, " C"}, 2) + "\n" +
                             Record({" CB ", 'B', "SER", 2.1, 2, 3, " C"}, 3) + "\n" +
                             Record({" OG ", 'A', "SER", 3, 2, 3, " O"}, 4) + "\n" +
                             Record({" OG ", 'B', "SER", 3.1, 2, 3, " O"}, 5) + "\n" +
                             Record({" C  ", ' ', "SER", 4, 2, 3, " C"}, 6) + "\n";
    ASSERT_TRUE(ImportPdb(text)) << recorder.All();
    ASSERT_EQ(input_atom_count, 4);
    EXPECT_DOUBLE_EQ(input_atoms[1].x, 2.0);
    EXPECT_DOUBLE_EQ(input_atoms[2].x, 3.0);
    // Two atoms are left out, but the user gets one warning for the file and not one for each
    // atom.
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, "Atoms in alternate locations found - accepted only those designated 'A'");
    EXPECT_EQ(recorder.entries[0].caption, "Warning");
}

TEST_F(PdbTest, AMoleculeWithoutAQuestionUnlessTheScaleMakesACrystal)
{
    // The negative x of the sulphur shows further down that the coordinates were kept as written
    // and not converted or moved into a cell.
    const std::string atoms = Record({" O  ", ' ', "HOH", 1, 2, 3, " O", "HETATM"}, 1) + "\n" +
                              Record({" S  ", ' ', "SO4", -4, 5, 6, " S", "HETATM"}, 2) + "\n";
    // With a unit matrix the fractions equal the coordinates themselves, so there is no crystal to
    // go back to and no question is expected, even with a CRYST1 record in the file.
    const std::string identity = "SCALE1      1.000000  0.000000  0.000000        0.00000\n"
                                 "SCALE2      0.000000  1.000000  0.000000        0.00000\n"
                                 "SCALE3      0.000000  0.000000  1.000000        0.00000\n";
    const std::string title = "HEADER    DE NOVO PROTEIN, MEMBRANE PROTEIN       09-OCT-15   5E5Z              \n";
    // The first text has no cell at all, the second a CRYST1 record with the unit SCALE matrix;
    // both must end as the same molecule.
    for (const std::string& text : {title + atoms, title + kCryst1 + identity + atoms}) {
        recorder.Clear();
        ASSERT_TRUE(ImportPdb(text)) << recorder.All();
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
        ASSERT_EQ(input_atom_count, 2);
        EXPECT_EQ(input_atoms[1].type, 16);
        EXPECT_DOUBLE_EQ(input_atoms[1].x, -4.0);
        // This is how a plain molecule looks in the model: jsymop is 5 and the three
        // no_translation values add up to 3. A converted crystal has a sum of 0, as the next test
        // checks.
        EXPECT_EQ(jsymop, 5);
        EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 3);
        // The title is the identifier, a blank, and the record from column 11 on, cut at 58
        // characters in all. That leaves only the first character of the identifier in its old
        // place at the end.
        EXPECT_EQ(model_title, "5E5Z DE NOVO PROTEIN, MEMBRANE PROTEIN       09-OCT-15   5");
    }
}

TEST_F(PdbTest, AMonoclinicScaleConvertsAsGemmiFractionalizes)
{
    // gemmi's fractionalisation of the CRYST1 cell, written as SCALE
    // records, and its fractional coordinates of two positions.
    const double cell[6] = {9.643, 9.609, 19.029, 90, 101.22, 90};
    const std::vector<Xyz> positions = {{6.078, -0.306, -5.753}, {-1.5, 7.25, 12.0}};
    // The reference values come from gemmi run through Python. Without it the test fails with a
    // hint instead of passing unchecked.
    const GemmiFractions gemmi = FractionalizeWithGemmi(cell, positions);
    ASSERT_TRUE(gemmi.ok) << "python3-gemmi is needed";
    std::string text = kCryst1;
    for (int i = 0; i < 3; ++i) {
        char scale[96];
        // Fixed columns again: the three matrix numbers end in columns 20, 30 and 40, and the
        // shift, zero here, in column 55. The matrix is thereby rounded to six decimals.
        std::snprintf(scale, sizeof scale, "SCALE%d    %10.6f%10.6f%10.6f     %10.5f\n", i + 1, gemmi.matrix[i][0],
                      gemmi.matrix[i][1], gemmi.matrix[i][2], 0.0);
        text += scale;
    }
    for (std::size_t n = 0; n < positions.size(); ++n)
        text += Record({" C  ", ' ', "LEU", positions[n][0], positions[n][1], positions[n][2], " C"},
                       static_cast<int>(n) + 1) +
                "\n";
    // Yes is meant for the question whether to convert back to a crystal; any question after it
    // gets OK.
    recorder.Answer(wxYES);
    recorder.SetDefaultAnswer(wxOK);   // the setting checks may offer a rotation
    ASSERT_TRUE(ImportPdb(text)) << recorder.All();
    ASSERT_TRUE(recorder.Saw("Convert back to crystal (fractional) coordinates?")) << recorder.All();
    EXPECT_FALSE(recorder.Saw("mmCIF"));
    ASSERT_EQ(input_atom_count, 2);
    for (int n = 0; n < 2; ++n) {
        const Xyz& f = gemmi.fractions[static_cast<std::size_t>(n)];
        // Rounding a matrix number changes it by up to 5e-7, which over 12 Å shifts a fraction by
        // about 6e-6, well inside this tolerance.
        EXPECT_NEAR(input_atoms[n].x, f[0], 1e-4);   // the SCALE records hold six decimals
        EXPECT_NEAR(input_atoms[n].y, f[1], 1e-4);
        EXPECT_NEAR(input_atoms[n].z, f[2], 1e-4);
    }
    // Wide enough for a cell calculated back from six decimals: for c the error is about 19.029
    // squared times 5e-7, or 2e-4.
    EXPECT_NEAR(cell_a, 9.643, 1e-3);
    EXPECT_NEAR(cell_b, 9.609, 1e-3);
    EXPECT_NEAR(cell_c, 19.029, 1e-3);
    EXPECT_NEAR(Degrees(cell_alpha), 90.0, 0.01);
    EXPECT_NEAR(Degrees(cell_beta), 101.22, 0.01);
    EXPECT_NEAR(Degrees(cell_gamma), 90.0, 0.01);
    // The group is the one named by the symbol in the CRYST1 record, P 1 21 1, which is number 4.
    EXPECT_EQ(jsymop, 1);
    EXPECT_EQ(space_group_number, 4);
    EXPECT_STREQ(space_group_hm, "P 1 21 1");
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 0);

    // No keeps the molecule.
    recorder.Clear();
    // The same text again, now declined: the coordinates stay in ångströms as the records give
    // them.
    recorder.Answer(wxNO);
    ASSERT_TRUE(ImportPdb(text)) << recorder.All();
    EXPECT_EQ(jsymop, 5);
    EXPECT_DOUBLE_EQ(input_atoms[0].x, 6.078);
}

// SCALE records hold six decimals: the cell of their inverse is not
// exactly hexagonal. Where CRYST1 gives the SCALE matrix to within those
// decimals, the crystal takes the CRYST1 cell; where it does not, the
// cell of the SCALE matrix as before.
TEST_F(PdbTest, TheCryst1CellStandsWhenTheScaleRecordsAgreeWithIt)
{
    struct Case {
        const char* name;
        double cryst1[6];   // the cell the CRYST1 record states
        bool exact;         // the crystal takes it
    } cases[] = {
        {"hexagonal, agreeing", {60.2, 60.2, 170.1, 90, 90, 120}, true},
        {"monoclinic, agreeing", {9.643, 9.609, 19.029, 90, 101.22, 90}, true},
        {"an edge off by 0.1 A", {60.3, 60.2, 170.1, 90, 90, 120}, false},
        {"gamma off by 0.01 degree", {60.2, 60.2, 170.1, 90, 90, 120.01}, false},
    };
    // Where the SCALE records come from: gemmi's fractionalisation of this
    // hexagonal cell (the PDB convention), rounded to six decimals.
    const double scale_cell[6] = {60.2, 60.2, 170.1, 90, 90, 120};
    const std::vector<Xyz> positions = {{0.0, 34.756, 42.525}, {-12.5, 7.25, 101.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool hexagonal = c.cryst1[5] == 120.0 && c.cryst1[4] == 90.0;
        // The SCALE records are made from scale_cell in all cases but the monoclinic one, which
        // uses its own cell. In the last two cases the CRYST1 cell therefore differs from the one
        // behind the SCALE records, by 0.1 in a or by 0.01 degree in gamma.
        const double* scale_from = hexagonal || !c.exact ? scale_cell : c.cryst1;
        const GemmiFractions gemmi = FractionalizeWithGemmi(scale_from, positions);
        ASSERT_TRUE(gemmi.ok) << "python3-gemmi is needed";
        char line[96];
        // Comparing the pointers tells whether the case's own cell was used, which is so only for
        // the monoclinic one, and picks the symbol that fits the lattice.
        std::snprintf(line, sizeof line, "CRYST1%9.3f%9.3f%9.3f%7.2f%7.2f%7.2f %-11s%4d\n", c.cryst1[0], c.cryst1[1],
                      c.cryst1[2], c.cryst1[3], c.cryst1[4], c.cryst1[5], scale_from == c.cryst1 ? "P 1 21 1" : "P 61 2 2",
                      12);
        std::string text = line;
        for (int i = 0; i < 3; ++i) {
            std::snprintf(line, sizeof line, "SCALE%d    %10.6f%10.6f%10.6f     %10.5f\n", i + 1, gemmi.matrix[i][0],
                          gemmi.matrix[i][1], gemmi.matrix[i][2], 0.0);
            text += line;
        }
        for (std::size_t n = 0; n < positions.size(); ++n)
            text += Record({" ZN ", ' ', " ZN", positions[n][0], positions[n][1], positions[n][2], "ZN", "HETATM"},
                           static_cast<int>(n) + 1) +
                    "\n";
        recorder.Clear();
        recorder.Answer(wxYES);
        recorder.SetDefaultAnswer(wxOK);
        ASSERT_TRUE(ImportPdb(text)) << recorder.All();
        ASSERT_TRUE(recorder.Saw("Convert back to crystal (fractional) coordinates?")) << recorder.All();
        ASSERT_EQ(input_atom_count, 2);
        if (c.exact) {
            // The valid file gives its cell and nothing more to say.
            EXPECT_EQ(recorder.entries.size(), 1u) << recorder.All();
            // Exact equality is intended. An edge calculated from rounded SCALE numbers would
            // differ in its last digits, so this passes only when the CRYST1 number itself was
            // taken.
            EXPECT_EQ(cell_a, c.cryst1[0]);
            EXPECT_EQ(cell_b, c.cryst1[1]);
            EXPECT_EQ(cell_c, c.cryst1[2]);
            // Angles in radians through the program's degree factor.
            EXPECT_NEAR(Degrees(cell_alpha), c.cryst1[3], 1e-8);
            EXPECT_NEAR(Degrees(cell_beta), c.cryst1[4], 1e-8);
            EXPECT_NEAR(Degrees(cell_gamma), c.cryst1[5], 1e-8);
            // 6 stands for hexagonal and 2 for monoclinic.
            EXPECT_EQ(crystal_system, hexagonal ? 6 : 2);
            // The coordinates through the exact cell: gemmi's fractions of
            // the positions as written in the records.
            for (int n = 0; n < 2; ++n) {
                // Much tighter than six decimals allow: an error of 5e-7 in a matrix number could
                // move a position at 101 Å by 5e-5 in its fraction. The conversion must therefore
                // use a matrix made from the cell.
                const Xyz& f = gemmi.fractions[static_cast<std::size_t>(n)];
                EXPECT_NEAR(input_atoms[n].x, f[0], 1e-9) << n;
                EXPECT_NEAR(input_atoms[n].y, f[1], 1e-9) << n;
                EXPECT_NEAR(input_atoms[n].z, f[2], 1e-9) << n;
            }
        } else {
            // The SCALE cell, to its six decimals, not the CRYST1 one.
            EXPECT_NEAR(cell_a, 60.2, 2e-3);
            EXPECT_NEAR(cell_b, 60.2, 2e-3);
            // The rounding makes the two edges unequal, and that is why the crystal is not
            // recognised as hexagonal below.
            EXPECT_NE(cell_a, cell_b);
            // The tolerance is half of the 0.01 degree by which the last case differs, so a gamma
            // of 120.01 would fail here.
            EXPECT_NEAR(Degrees(cell_gamma), 120.0, 5e-3);
            EXPECT_NE(crystal_system, 6);
        }
    }
}

// A record the molecule or its crystal needs and that cannot be read whole
// refuses the import, with one message naming the file, the line and the
// field: no atom is left out and no crystal left unoffered.
TEST_F(PdbTest, ARecordThatCannotBeReadWholeRefusesTheImport)
{
    // Each record is 56 characters long with its line end, so substr(0, 56) is the first record
    // and substr(112) the third. The cases below depend on that.
    const std::string scale = "SCALE1      0.103702  0.000000  0.020579        0.00000\n"
                              "SCALE2      0.000000  0.104069  0.000000        0.00000\n"
                              "SCALE3      0.000000  0.000000  0.053567        0.00000\n";
    const std::string n = Record({" N  ", ' ', "LEU", 6.078, -0.306, -5.753, " N"}, 1);
    const std::string ca = Record({" CA ", ' ', "LEU", 5.166, -0.026, -4.647, " C"}, 2);
    const std::string c = Record({" C  ", ' ', "LEU", 5.930, 0.065, -3.328, " C"}, 3);
    recorder.Answer(wxYES);
    // A complete crystal is imported first, so that the comparisons below would notice any part of
    // it being lost.
    ASSERT_TRUE(ImportPdb(kCryst1 + scale + n + "\n" + ca + "\n" + c + "\n")) << recorder.All();
    const ModelPicture before;
    // A number far longer than its field. The message quotes only its first 24 characters followed
    // by dots, so it stays readable.
    const std::string digits(5000, '1');
    struct Case {
        const char* name;
        std::string text;
        int line;   // of the record refused
        std::string reason;
    } cases[] = {
        {"an x of 5000 digits", scale + n + "\n" + ca.substr(0, 30) + digits + ca.substr(38) + "\n" + c + "\n", 5,
         "coordinate 1 \"" + digits.substr(0, 24) + "...\" runs past column 54"},
        {"a z that runs on", n.substr(0, 53) + "12.5\n", 1, "coordinate 3 \"-5.7512.5\" runs past column 54"},
        {"a record cut short", n.substr(0, 46) + "\n" + ca + "\n", 1, "coordinate 3 is missing"},
        {"no coordinates", n.substr(0, 30) + "\n", 1, "coordinate 1 is missing"},
        {"a coordinate of 1e13", ca.substr(0, 38) + "    1e13" + ca.substr(46) + "\n", 1,
         "coordinate 2 \"1e13\" is out of range (-1e12 to 1e12)"},
        {"a SCALE record cut short", scale.substr(0, 56) + "SCALE2      0.000000  0.104069\n" + scale.substr(112) + n + "\n",
         2, "SCALE2 number 3 is missing"},
        {"a SCALE number of 1e13", "SCALE1      1e13      0.000000  0.020579        0.00000\n" + scale.substr(56) + n + "\n",
         1, "SCALE1 number 1 \"1e13\" is out of range (-1e12 to 1e12)"},
        {"a CRYST1 edge of 1e13", "CRYST1 1e13       9.609   19.029  90.00 101.22  90.00 P 1 21 1      2          \n" +
                                      scale + n + "\n",
         1, "a \"1e13\" is out of range (-1e12 to 1e12)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        recorder.Clear();
        EXPECT_FALSE(ImportPdb(k.text));
        // The message quotes the first 20 characters of the record without trailing blanks, for an
        // atom "ATOM      1  N   LEU". Building it from the text keeps the expectation right for
        // every case.
        std::string line = ReadLineOf(k.text, k.line).substr(0, 20);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        EXPECT_EQ(recorder.Shown(), std::vector<std::string>{"[Error] File read error: " + line + " - line " +
                                                            std::to_string(k.line) + " of " + dir.File("import.pdb") +
                                                            ": " + k.reason});
        EXPECT_TRUE(ModelPicture() == before);
    }
}

TEST_F(PdbTest, CancelInTheElementTableQuestionKeepsTheModel)
{
    // The water molecule is the model that has to survive the cancelled import.
    ASSERT_TRUE(ImportPdb(Record({" O  ", ' ', "HOH", 1, 2, 3, " O", "HETATM"}, 1) + "\n"));
    const ModelPicture before;
    TempDir empty;
    program_folder = empty.path();   // no ELEMENTS.DAT
    recorder.Clear();
    recorder.SetDefaultAnswer(wxOK);
    // Cancel is queued for the one question expected, so the default answer OK does not apply to
    // it.
    recorder.Answer(wxCANCEL);
    EXPECT_FALSE(ImportPdb(Record({" CA ", ' ', "GLY", 4, 5, 6, " C"}, 1) + "\n"));
    EXPECT_TRUE(recorder.Saw("Error in file ELEMENTS - standard defaults will be used")) << recorder.All();
    EXPECT_TRUE(ModelPicture() == before);

    // OK goes on with every atom of element 1.
    recorder.Clear();
    recorder.Answer(wxOK);
    ASSERT_TRUE(ImportPdb(Record({" CA ", ' ', "GLY", 4, 5, 6, " C"}, 1) + "\n")) << recorder.All();
    ASSERT_EQ(input_atom_count, 1);
    // The record states carbon, yet the type is 1: without the table the atom does not get its own
    // element.
    EXPECT_EQ(input_atoms[0].type, 1);
}

TEST_F(PdbTest, AFileReadsAsGemmiReadsIt)
{
    // The list mixes what could be read differently: A and B positions, a hydrogen whose name
    // fills all four columns, selenium and iron with two-letter symbols, a HETATM water, and
    // coordinates that nearly fill their columns.
    const PdbAtom atoms[] = {
        {" N  ", ' ', "SER", 6.078, -0.306, -5.753, " N"},  {" CA ", ' ', "SER", 5.166, -0.026, -4.647, " C"},
        {" CB ", 'A', "SER", 4.1, 1.2, -3.9, " C"},         {" CB ", 'B', "SER", 4.3, 1.1, -3.8, " C"},
        {" OG ", 'A', "SER", 3.2, 1.9, -4.7, " O"},         {" OG ", 'B', "SER", 3.4, 1.8, -4.5, " O"},
        {" HG ", 'A', "SER", 2.9, 2.6, -4.1, " H"},         {"HB11", ' ', "SER", 4.6, 1.9, -3.2, " H"},
        {"SE  ", ' ', "MSE", -12.345, 100.5, -99.999, "SE"}, {"FE  ", ' ', "HEM", 10.0, 11.0, 12.0, "FE"},
        {" O  ", ' ', "HOH", 20.5, -20.5, 0.001, " O", "HETATM"},
    };
    std::string text = "HEADER    TEST                                    01-JAN-20   1TST              \n" +
                       std::string(kCryst1);
    int serial = 0, residue = 0;
    std::string last;
    for (const PdbAtom& a : atoms) {
        // The residue number goes up when the residue name changes, which gives SER 1, MSE 2, HEM
        // 3 and HOH 4. Atoms of one residue must share a number, or gemmi would not see the A and
        // B positions as alternatives.
        if (last != a.residue)
            ++residue;
        last = a.residue;
        text += Record(a, ++serial, residue) + "\n";
    }
    text += "TER\nEND\n";
    const std::string path = dir.Write("gemmi.pdb", text);
    // Prints the atomic number and position of each atom in the first chain, which is enough
    // because Record writes chain A for all of them. Alternate positions are removed first, to
    // match what the reader keeps.
    const std::string out = RunGemmi("st = gemmi.read_structure(r'''" + path + R"(''')
st.remove_alternative_conformations()
for res in st[0][0]:
    for a in res:
        print(a.element.atomic_number, repr(a.pos.x), repr(a.pos.y), repr(a.pos.z))
)");
    ASSERT_FALSE(out.empty()) << "python3-gemmi is needed";
    std::istringstream lines(out);
    std::vector<std::vector<double>> expected;
    std::vector<double> v(4);
    // Takes four numbers for each atom and stops at the end of the output.
    while (lines >> v[0] >> v[1] >> v[2] >> v[3])
        expected.push_back(v);
    // The path is passed on directly, so that the program reads the very file gemmi has read.
    script.File(path);
    ASSERT_TRUE(ImportStructureFile(15)) << recorder.All();
    // Eleven records less the two marked B leave nine atoms, compared one by one in file order.
    ASSERT_EQ(input_atom_count, static_cast<int>(expected.size()));
    for (int n = 0; n < input_atom_count; ++n) {
        const std::vector<double>& e = expected[static_cast<std::size_t>(n)];
        // Only the last two digits of the type are compared with the atomic number.
        EXPECT_EQ(input_atoms[n].type % 100, static_cast<int>(e[0])) << n;
        EXPECT_NEAR(input_atoms[n].x, e[1], 1e-3) << n;
        EXPECT_NEAR(input_atoms[n].y, e[2], 1e-3) << n;
        EXPECT_NEAR(input_atoms[n].z, e[3], 1e-3) << n;
    }
}
