// The model builder: how FinishImport completes a structure (symmetry from
// a symbol, a number or the operators, molecule or crystal, the polymer
// question, the cell), the cell normalisation, the limits of the tables, and
// the atom labels and types.
#include "import_fixture.h"

#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"

#include <vector>

namespace {


// Callers give the angles in degrees as in the file, while the model keeps radians: 90 is compared
// as about 1.5708. Lengths are compared as given.
void ExpectCellInRadians(double a, double b, double c, double alpha, double beta, double gamma)
{
    EXPECT_NEAR(cell_a, a, 1e-12);
    EXPECT_NEAR(cell_b, b, 1e-12);
    EXPECT_NEAR(cell_c, c, 1e-12);
    EXPECT_NEAR(cell_alpha, alpha * M_PI / 180, 1e-9);
    EXPECT_NEAR(cell_beta, beta * M_PI / 180, 1e-9);
    EXPECT_NEAR(cell_gamma, gamma * M_PI / 180, 1e-9);
}

} // namespace

TEST_F(ImportTest, NoSymbolAndNoNumberFallsBackToPMinus1)
{
    // The fixture starts with this option at 0. Set to 1, it makes the import look for a symbol or
    // a number, and the file below has neither, nor any operators.
    import_symmetry_from_symbol = 1;
    ASSERT_TRUE(Import("CELL 5 6 7 80 85 95\nATOM C1 0.1 0.2 0.3\nATOM O1 0.3 0.2 0.1\n"));
    EXPECT_TRUE(recorder.Saw("Insufficient information to assign symmetry - default P-1 will be used"));
    EXPECT_EQ(recorder.entries[0].caption, "Warning");
    // The model holds the group the message names: the identity and the
    // inversion through the origin.
    EXPECT_EQ(space_group_number, 2);
    EXPECT_EQ(acentric_group, 0);
    // One text stands for two operators: acentric_group 0 says that the inversion is added to the
    // listed ones, so only the identity is stored.
    EXPECT_EQ(symop_text_count, 1);
    EXPECT_EQ(input_atom_count, 2);
    ExpectCellInRadians(5, 6, 7, 80, 85, 95);
}

TEST_F(ImportTest, ANumberAloneAssignsItsGroup)
{
    import_symmetry_from_symbol = 1;
    ASSERT_TRUE(Import("CELL 5 6 7 90 90 90\nNUMBER 62\nATOM C1 0.1 0.25 0.3\n"));
    EXPECT_FALSE(recorder.Saw("Insufficient information"));
    // The kind is 2 when the group came from a number and 0 when it came from a Hermann-Mauguin
    // symbol, as in the I4/mmm test.
    EXPECT_EQ(space_group_symbol_kind, 2);
    EXPECT_EQ(space_group_number, 62);
    // jsymop records where the symmetry came from: 1 for a symbol or number, 4 for operators in
    // the file, 5 for a molecule.
    EXPECT_EQ(jsymop, 1);
    EXPECT_EQ(symop_text_count, 4);   // Pnma: 8 operators, the inversion added
    EXPECT_EQ(acentric_group, 0);
    ExpectCellInRadians(5, 6, 7, 90, 90, 90);
}

TEST_F(ImportTest, TheCentringComesFromTheSymbolWhenNotGiven)
{
    import_symmetry_from_symbol = 1;
    ASSERT_TRUE(Import("CELL 4 4 6 90 90 90\nSPGR I4/mmm\nATOM Ti1 0 0 0\n"));
    EXPECT_STREQ(lattice_letter, "I");
    EXPECT_EQ(lattice_centring, 6);
    EXPECT_EQ(space_group_number, 139);
    EXPECT_EQ(space_group_symbol_kind, 0);
}

TEST_F(ImportTest, OlderSymbolsOfImportedFilesAssignTheirGroups)
{
    import_symmetry_from_symbol = 1;
    // Each cell has the shape its group needs: a beta of 100 for the monoclinic symbol and equal
    // edges for the cubic one. Cmca is the older name of group 64, now written Cmce.
    struct Case {
        const char* symbol;
        const char* cell;
        int number;
    } cases[] = {
        {"Cmca", "CELL 5 6 7 90 90 90", 64},
        {"P 1 21/c 1", "CELL 5 6 7 90 100 90", 14},
        {"Fm-3m", "CELL 5 5 5 90 90 90", 225},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the messages printed on a failure belong to that symbol alone.
        recorder.Clear();
        ASSERT_TRUE(Import(std::string(c.cell) + "\nSPGR " + c.symbol + "\nATOM C1 0.1 0.2 0.3\n")) << c.symbol;
        EXPECT_EQ(space_group_number, c.number) << c.symbol << recorder.All();
    }
}

TEST_F(ImportTest, AMoleculeHasNoSymmetryAndNoTranslations)
{
    // The file names Pnma, but MOLECULE overrules it: the checks below expect P1 with the identity
    // as its only operator.
    ASSERT_TRUE(Import("MOLECULE\nSPGR Pnma\nATOM O 0 0 0.1173\nATOM H1 0 0.7572 -0.4692\nATOM H2 0 -0.7572 -0.4692\n"));
    EXPECT_TRUE(recorder.Saw("Unit-cell not found - Cartesian axes will be used"));
    EXPECT_EQ(jsymop, 5);
    ASSERT_EQ(symop_text_count, 1);
    EXPECT_STREQ(symop_text[0].text, "X,Y,Z;");
    EXPECT_STREQ(space_group_hm, "P1");
    EXPECT_STREQ(space_group_hall, "P 1");
    EXPECT_STREQ(space_group_number_text, "1");
    EXPECT_STREQ(lattice_letter, "P");
    EXPECT_EQ(lattice_centring, 1);
    EXPECT_EQ(acentric_group, 1);
    EXPECT_EQ(point_group_number, 1);
    // The sum of 3 means that all three flags are set: a molecule repeats along no axis.
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 3);
    // Without a CELL line the cell becomes a unit cube, so the Cartesian coordinates pass through
    // unchanged, as the y of 0.7572 shows.
    ExpectCellInRadians(1, 1, 1, 90, 90, 90);
    ASSERT_EQ(input_atom_count, 3);
    // The type is the atomic number, so 1 is hydrogen.
    EXPECT_EQ(input_atoms[1].type, 1);
    EXPECT_DOUBLE_EQ(input_atoms[1].y, 0.7572);
}

TEST_F(ImportTest, OperatorsDefineTheGroupAndThePointGroupButton)
{
    // ACENTRIC 0 adds the inversion to the two operators listed, which makes the four of P21/c.
    // Group 14 is worked out from these, as the file has neither a SPGR nor a NUMBER line.
    ASSERT_TRUE(Import("TITLE a P21/c crystal\nCELL 5 6 7 90 100 90\nACENTRIC 0\nSYMM x, y, z\n"
                       "SYMM -x, 1/2+y, 1/2-z\nATOM C1 0.1 0.2 0.3\n"));
    EXPECT_EQ(jsymop, 4);
    EXPECT_EQ(space_group_number, 14);
    // The point-group number and its dialog button are counted separately: group 16 has button 5,
    // the entry at index 16 of the table in the next test.
    EXPECT_EQ(point_group_number, 16);                  // C2h
    EXPECT_EQ(point_group_choice, 5);                    // its button
    EXPECT_EQ(model_title, "a P21/c crystal");
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 0);
    ExpectCellInRadians(5, 6, 7, 90, 100, 90);
}

TEST_F(ImportTest, PointGroupButtonsOfTheOperatorRoad)
{
    // The button of every crystallographic point group in the point-group
    // dialog, as the operator road sets it.
    const int expected[33] = {0,  0,  1,  2,  3,  9,  15, 28, 6,  12, 18, 31, 4,  10, 16, 29, 5,
                              11, 17, 30, 7,  13, 19, 32, 8,  14, 21, 34, 48, 49, 50, 51, 52};
    // Entry 0 of the table is only a filler, so that the index equals the point-group number; the
    // loop starts at 1.
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(ChoiceOfPointGroup(n), expected[n]) << n;
}

TEST_F(ImportTest, TheSymbolSourceIgnoresTheOperatorsUnlessForced)
{
    import_symmetry_from_symbol = 1;
    // The operators contradict the symbol on purpose. Identity and a twofold axis along z give P2,
    // while the symbol says P212121, so the resulting number shows which source was used.
    const std::string text = "CELL 5 6 7 90 90 90\nSPGR P 21 21 21\nSYMM x,y,z\nSYMM -x,-y,z\nATOM C1 0.1 0.2 0.3\n";
    ASSERT_TRUE(Import(text));
    EXPECT_EQ(space_group_number, 19);
    EXPECT_EQ(jsymop, 1);
    // FORCE lets the operators win although import_symmetry_from_symbol is still 1, and jsymop
    // changes from 1 to 4 with it.
    ASSERT_TRUE(Import("FORCE\n" + text));
    EXPECT_EQ(space_group_number, 3);   // P2 from the two operators
    EXPECT_EQ(jsymop, 4);
}

TEST_F(ImportTest, PolymersAreAskedWhetherToKeepTheTranslationFlags)
{
    // The question comes up when a translation flag is set or when KIND is 6, even with no flag
    // set. Yes keeps the flags as the file gave them, and No clears them: 0 0 1 becomes 0 0 0.
    struct Case {
        const char* lines;
        int answer;   // 0: no question expected
        int flags[3];
    } cases[] = {
        {"NOTRANS 0 0 1\n", wxYES, {0, 0, 1}},
        {"NOTRANS 0 0 1\n", wxNO, {0, 0, 0}},
        {"KIND 6\n", wxYES, {0, 0, 0}},
        {"NOTRANS 1 1 0\nKIND 6\n", wxYES, {1, 1, 0}},
        {"", 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        // The last case scripts no reply because a plain crystal must not be asked at all.
        if (c.answer)
            recorder.Answer(c.answer);
        ASSERT_TRUE(Import(std::string("CELL 3 3 3 90 90 90\nNUMBER 1\n") + c.lines + "ATOM C 0 0 0\n"));
        const int questions = recorder.Count("This file is a polymer or molecule - do you want to keep the "
                                             "translation select flags?");
        EXPECT_EQ(questions, c.answer ? 1 : 0) << c.lines;
        EXPECT_EQ(no_translation_a, c.flags[0]) << c.lines;
        EXPECT_EQ(no_translation_b, c.flags[1]) << c.lines;
        EXPECT_EQ(no_translation_c, c.flags[2]) << c.lines;
    }
}

TEST_F(ImportTest, WhatIsMissingIsReportedAndTheImportStillFinishes)
{
    // Neither missing atoms nor a missing cell stops the import: each is reported, and the model
    // ends with no atoms and a unit cube as its cell. The name of the symmetry file is kept in the
    // model.
    ASSERT_TRUE(Import("TITLE nothing\nCARTSYM C2v.sym\n"));
    EXPECT_TRUE(recorder.Saw("No atoms found in import file"));
    EXPECT_TRUE(recorder.Saw("Unit-cell not found - Cartesian axes will be used"));
    EXPECT_TRUE(recorder.Saw("This file uses Cartesian point symmetry in the file C2v.sym - symmetry may need to "
                             "be reselected"));
    EXPECT_EQ(input_atom_count, 0);
    ExpectCellInRadians(1, 1, 1, 90, 90, 90);
    EXPECT_EQ(symmetry_file_name, "C2v.sym");
}

// Whether the model takes a Cartesian force file is the reader's to say
// (it has written one or not); finishing an import, even of a GAUSSIAN
// listing, starts from the valence force field.
TEST_F(ImportTest, TheModelStartsOnItsValenceForceField)
{
    for (int format : {24, 0}) {
        // Set again on every pass, because the import before it has already put the mode back to
        // 0.
        cartesian_force_mode = 1;
        ASSERT_TRUE(Import("MOLECULE\nATOM O 0 0 0\n", format)) << format;
        EXPECT_EQ(cartesian_force_mode, 0) << format;
    }
}

TEST_F(ImportTest, DuplicateAtomsAreRemoved)
{
    // C2 lies exactly on C1, so one of the two goes and C3 moves up to index 1.
    ASSERT_TRUE(Import("CELL 3 3 3 90 90 90\nNUMBER 1\nATOM C1 0.1 0.1 0.1\nATOM C2 0.1 0.1 0.1\nATOM C3 0.2 0 0\n"));
    EXPECT_TRUE(recorder.Saw("Duplicate atoms (multiple occupancies?) are being removed"));
    ASSERT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[1].label, "C3");
}

TEST(NormalizeCellForSystem, CompletesTheCellOfEachSystem)
{
    // Angles are in degrees here, and a 0 marks a value left for the function to fill in. In
    // system 2 the oblique angle moves to beta while the edges stay in place, and unique_axis
    // records where it stood: 1 for alpha, 2 for gamma, 0 for beta or for no oblique angle. System
    // 4 copies a and alpha throughout in the rhombohedral setting 2, but otherwise gets b = a and
    // gamma = 120.
    struct Case {
        int system;
        int rhombohedral_setting;
        double in[6];
        double out[6];
        int unique_axis;
    } cases[] = {
        {2, 0, {5, 6, 7, 104.5, 90, 90}, {5, 6, 7, 90, 104.5, 90}, 1},
        {2, 0, {5, 6, 7, 90, 90, 90}, {5, 6, 7, 90, 90, 90}, 0},
        {2, 0, {5, 6, 7, 90, 90, 110}, {5, 6, 7, 90, 110, 90}, 2},
        {2, 0, {5, 6, 7, 90, 98, 90}, {5, 6, 7, 90, 98, 90}, 0},
        {4, 2, {5, 0, 0, 80, 0, 0}, {5, 5, 5, 80, 80, 80}, 0},
        {4, 0, {5, 0, 9, 90, 90, 0}, {5, 5, 9, 90, 90, 120}, 0},
        {5, 0, {4, 0, 6, 90, 90, 90}, {4, 4, 6, 90, 90, 90}, 0},
        {6, 0, {3, 0, 5, 90, 90, 90}, {3, 3, 5, 90, 90, 120}, 0},
        {7, 0, {5.64, 0, 0, 90, 90, 90}, {5.64, 5.64, 5.64, 90, 90, 90}, 0},
        {1, 0, {5, 6, 7, 80, 85, 95}, {5, 6, 7, 80, 85, 95}, 0},
    };
    for (const Case& c : cases) {
        ImportHeader header;
        header.crystal_system = c.system;
        header.rhombohedral_setting = c.rhombohedral_setting;
        for (int i = 0; i < 6; ++i)
            header.cell[i] = c.in[i];
        // The function works on the header alone, so this test needs no tables, file or model.
        NormalizeCellForSystem(header);
        for (int i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(header.cell[i], c.out[i]) << "system " << c.system << " value " << i;
        EXPECT_EQ(header.unique_axis, c.unique_axis) << "system " << c.system;
    }
}

TEST_F(ImportTest, The193rdOperatorAndThe101stDataSetAreRefused)
{
    ResetImportModel(0);
    int stored = 0;
    // Of 194 attempts 192 are stored, and each of the two refused reports its own error. The
    // repeated text also shows that equal operators are not merged at this stage.
    for (int i = 0; i < 194; ++i)
        stored += AddSymmetryLine("X,Y,Z") ? 1 : 0;
    EXPECT_EQ(stored, 192);
    EXPECT_EQ(ImportedOperators().size(), 192u);
    EXPECT_EQ(recorder.Count("More than 192 symmetry lines"), 2);
    EXPECT_EQ(recorder.entries[0].caption, "Error");

    recorder.Clear();
    // One hundred is the value the fixture gives import_data_set_limit, so every name in this loop
    // still fits.
    for (int n = 1; n <= 100; ++n)
        EXPECT_TRUE(AddDataSetName("set " + std::to_string(n), n));
    // A refused name changes nothing: the count stays at 100, and asking for name 101 gives an
    // empty text.
    EXPECT_FALSE(AddDataSetName("one too many", 101));
    EXPECT_TRUE(recorder.Saw("More than 100 data sets: remainder ignored"));
    EXPECT_EQ(recorder.entries[0].caption, "Warning");
    EXPECT_EQ(import_data_set_count, 100);
    EXPECT_EQ(GetDataSetName(100), "set 100");
    EXPECT_EQ(GetDataSetName(101), "");
    // Numbering starts at 1, so 0 is refused.
    EXPECT_FALSE(AddDataSetName("none", 0));
    // A name is cut to 31 characters, so 31 of these 40 remain.
    EXPECT_TRUE(AddDataSetName(std::string(40, 'n'), 3));
    EXPECT_EQ(GetDataSetName(3), std::string(31, 'n'));
    // The count follows the number of the name stored last, so writing name 3 again brings it down
    // from 100 to 3. Names therefore have to be added in rising order.
    EXPECT_EQ(import_data_set_count, 3);
}

TEST_F(ImportTest, LabelsLoseTheirBlanksAndAreCutToTheModelsLength)
{
    ResetImportModel(0);
    struct Case {
        // Blanks and tabs go wherever they stand, also inside the label, and at most six
        // characters are kept. An empty label is accepted as it is.
        const char* label;
        const char* stored;
    } cases[] = {{"C 1A", "C1A"}, {"ABCDEFGHIJ", "ABCDEF"}, {" O\t2 ", "O2"}, {"", ""}};
    for (const Case& c : cases) {
        ImportAtom atom;
        atom.label = c.label;
        ASSERT_TRUE(AddInputAtom(atom, "C"));
        EXPECT_EQ(ImportedAtoms().back().label, c.stored) << c.label;
    }
}

TEST_F(ImportTest, TypeNumbersComeFromTheTypeTextOrTheLabel)
{
    // A type number that is given wins over the type text: 29 stays although the text says N.
    // Without one the text decides, so Fe gives 26, unless from_label is 1, when the label O1
    // gives 8 in spite of Fe. An empty text falls back on the label, where two-letter symbols are
    // recognised in either case: Cl3 gives 17 and HG1 gives 80.
    struct Case {
        int from_label;
        const char* label;
        const char* type_text;
        int type_number;
        int expected;
    } cases[] = {
        {0, "X1", "Fe", 0, 26}, {0, "Cl3", "", 0, 17},  {1, "O1", "Fe", 0, 8},
        {0, "C1", "N", 29, 29}, {0, " N", "", 0, 7},    {0, "HG1", "", 0, 80},
    };
    ResetImportModel(0);
    for (const Case& c : cases) {
        import_types_from_label = c.from_label;
        ImportAtom atom;
        atom.label = c.label;
        atom.type_number = c.type_number;
        ASSERT_TRUE(AddInputAtom(atom, c.type_text));
        EXPECT_EQ(ImportedAtoms().back().type_number, c.expected) << c.label << " / " << c.type_text;
    }
}

// An atom whose coordinate is not a number is not left out of a model
// taken: the import is refused with one message naming the atom and the
// file, and the model stays.
TEST_F(ImportTest, AnAtomWithoutNumbersRefusesTheImport)
{
    recorder.SetDefaultAnswer(wxOK);
    // A first import gives the refusal something to preserve; the snapshot must follow it.
    ASSERT_TRUE(Import("CELL 5 6 7 90 90 90\nATOM Si1 0.1 0.2 0.3\n")) << recorder.All();
    const ModelPicture before;
    recorder.Clear();
    // The faulty atom stands between two good ones, so a reader that merely skipped it, or stopped
    // at it, would still deliver a model.
    EXPECT_FALSE(Import("CELL 5 6 7 90 90 90\nATOM O1 0.1 0.2 0.3\nATOM C1 0.5 inf 0\nATOM N1 0.4 0.5 0.6\n"));
    // Comparing the whole list demands exactly one message, with no further report on top.
    EXPECT_EQ(recorder.Shown(), std::vector<std::string>{"[Error] Atom C1 has a coordinate that is not a number - " +
                                                         dir.File("import.txt") + " is not imported"});
    EXPECT_TRUE(ModelPicture() == before);
}

// A name is taken whole: one that holds a control character (which the
// label would lose, or at which the element symbol would end) refuses the
// import, naming the name and the file, when its reader let it through.
TEST_F(ImportTest, AnAtomWhoseNameHoldsAControlCharacterRefusesTheImport)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(Import("CELL 5 6 7 90 90 90\nATOM Si1 0.1 0.2 0.3\n")) << recorder.All();
    const ModelPicture before;
    const struct {
        // The escape character and the digit 1 are written as two literals because \x would
        // otherwise take the 1 as another hex digit. The second text is built with its length, 18,
        // since a plain C string would end at the NUL inside it.
        std::string atom;
        // The message writes the character as a visible name, such as <ESC>, because the raw byte
        // could not be seen in it.
        std::string told;
    } cases[] = {
        {"ATOM O\x1b" "1 0.1 0.2 0.3", "Atom label \"O<ESC>1\""},
        {std::string("ATOM Ti1 0 0 0 T\0i", 18), "Atom type \"T<NUL>i\""},
    };
    for (const auto& c : cases) {
        recorder.Clear();
        EXPECT_FALSE(Import("CELL 5 6 7 90 90 90\nATOM N1 0.4 0.5 0.6\n" + c.atom + "\n"));
        EXPECT_EQ(recorder.Shown(), std::vector<std::string>{"[Error] " + c.told + " holds a control character - " +
                                                             dir.File("import.txt") + " is not imported"});
        EXPECT_TRUE(ModelPicture() == before);
    }
}

// A file of more atoms than an import holds is refused with one message
// that names the file, and the model stays.
TEST_F(ImportTest, AFileOfMoreAtomsThanAnImportHoldsIsRefusedByItsName)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(Import("CELL 5 6 7 90 90 90\nATOM Si1 0.1 0.2 0.3\n")) << recorder.All();
    const ModelPicture before;
    recorder.Clear();
    std::string text = "CELL 5 6 7 90 90 90\n";
    // The <= writes one line more than the limit: 1000001 atoms for a limit of 1000000.
    for (int i = 0; i <= kMaxImportAtoms; ++i)
        text += "ATOM C 0.1 0.2 0.3\n";
    EXPECT_FALSE(Import(text));
    EXPECT_EQ(recorder.Shown(), std::vector<std::string>{"[Error] New allocation for input atoms failed - " +
                                                         dir.File("import.txt") +
                                                         ": an import holds at most 1000000 atoms"});
    EXPECT_TRUE(ModelPicture() == before);

    // A reader that makes room for a count read first says the same.
    const std::string saved_name = import_file_name;
    // The message takes its file name from import_file_name, so the name is set here without any
    // file being written, and restored afterwards.
    import_file_name = dir.File("counted.txt");
    recorder.Clear();
    // The count is refused at the request for room, before a single atom has been read.
    EXPECT_FALSE(AllocInputAtoms(kMaxImportAtoms + 1));
    EXPECT_EQ(recorder.Shown(), std::vector<std::string>{"[Error] New allocation for input atoms failed - " +
                                                         dir.File("counted.txt") +
                                                         ": an import holds at most 1000000 atoms"});
    import_file_name = saved_name;
}

TEST_F(ImportTest, OperatorTextsThatDoNotFitOrDoNotParseAreRefusedByName)
{
    ResetImportModel(0);
    // The decimal 0.3333 passes as a translation, while 0.3 does not. Three operators on one line
    // and an operator with only two components are refused as well.
    struct Case {
        const char* text;
        bool stored;
    } cases[] = {
        {" -x , 1/2+y , z ", true},
        {"x+0.3333,0.5-y,z", true},
        {"x+0.3,y,z", false},
        {"1/2+X,1/2+Y,1/2+Z;-X,-Y,-Z;X,Y,Z", false},
        {"x,y", false},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        EXPECT_EQ(AddSymmetryLine(c.text), c.stored) << c.text;
        if (!c.stored) {
            ASSERT_EQ(recorder.entries.size(), 1u) << c.text;
            // The message quotes the operator without its blanks, so they are taken out of the
            // expected text before the search.
            std::string compact;
            for (const char* p = c.text; *p; ++p)
                if (*p != ' ')
                    compact += *p;
            EXPECT_NE(recorder.entries[0].text.find(compact), std::string::npos) << recorder.All();
        }
    }
    // Only the two accepted texts were stored. The first has lost its blanks but is otherwise kept
    // as written, with 1/2+y in its original order.
    ASSERT_EQ(ImportedOperators().size(), 2u);
    EXPECT_EQ(ImportedOperators()[0], "-x,1/2+y,z");
}

TEST_F(ImportTest, ASingularFractionalisationMatrixKeepsTheMolecule)
{
    recorder.Answer(wxYES);
    // FRAC gives three rows of four numbers. The first three of each row form the matrix, and the
    // third row (0.2 0 0) is twice the first (0.1 0 0), so the determinant is 0 and no inverse
    // exists.
    ASSERT_TRUE(Import("MOLECULE\nFRAC 0.1 0 0 0 0 0.1 0 0 0.2 0 0 0\nATOM C1 1 2 3\n", 3));
    EXPECT_TRUE(recorder.Saw("Convert back to crystal (fractional) coordinates?"));
    EXPECT_TRUE(recorder.Saw("cannot be inverted"));
    // The user said Yes to the conversion, but it cannot be done, so the atoms stay a molecule
    // with the coordinates as read.
    EXPECT_EQ(jsymop, 5);
    ASSERT_EQ(input_atom_count, 1);
    EXPECT_DOUBLE_EQ(input_atoms[0].z, 3.0);
}

TEST_F(ImportTest, AUnitDiagonalAsksNothing)
{
    // An unscripted question would fail the test.
    ASSERT_TRUE(Import("MOLECULE\nFRAC 1 0 0 0 0 1 0 0 0 0 1 0\nATOM C1 1 2 3\n", 3));
    // With ones on the diagonal and zeros elsewhere, fractional and Cartesian coordinates are the
    // same, so there is nothing to convert and the model stays a molecule.
    EXPECT_FALSE(recorder.Saw("Convert back"));
    EXPECT_EQ(jsymop, 5);
}
