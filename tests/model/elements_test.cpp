/*
 * Checks the two readers of ELEMENTS.DAT and the code that builds on them. ReadElementsFile fills
 * the atom types, starting from built-in defaults, while LoadElementTable fills the separate table
 * in which LookupElement finds the atomic number for a label. A test first points program_folder
 * at the shipped data or at a temporary folder, then calls a reader and looks at the global tables
 * and at the messages kept by the recorder. The table must be loaded before any lookup. The last
 * tests hold RemoveDuplicateAtoms against a plain pairwise rule.
 */
#include "support/model_fixture.h"

#include "model/elements.h"
#include "support/test_paths.h"

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ElementsTest : public ModelTest {
protected:
    void UseFolder(const std::string& folder) { program_folder = folder; }
    void UseElementsFile(const std::string& bytes)
    {
        folder_.Write("ELEMENTS.DAT", bytes);
        program_folder = folder_.path();
    }
    // Atom types count from 0, so element z is at z - 1. This holds once ReadElementsFile has put
    // the 102 types in order.
    const AtomType& Type(int z) { return atom_types[z - 1]; }

    TempDir folder_;
};

// Symbols of the elements 1-102, written independently of the shipped file.
const char* const kSymbols =
    "H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr "
    "Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb "
    "Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No";

// Splits the list at its blanks; the symbol of element z ends up at z - 1.
std::vector<std::string> Symbols()
{
    std::istringstream in(kSymbols);
    std::vector<std::string> out;
    for (std::string s; in >> s;) out.push_back(s);
    return out;
}

TEST_F(ElementsTest, WithoutTheFileTheBuiltInDefaultsStandAndTheFailureIsReported)
{
    UseFolder(folder_.path());
    ReadElementsFile();

    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "Failed to open ELEMENTS file " + folder_.File("ELEMENTS.DAT") + " (No such file or directory)");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
    ASSERT_EQ(atom_type_count, 102);
    // The array has room beyond the 102 types; the test with a damaged file looks at those spare
    // places.
    EXPECT_GE(atom_types.capacity(), 108);

    const struct {
        int z;
        double mass;
        double charge;
    } expected[] = {
        {1, 1.0, 1},      {2, 4.0, 0},      {6, 12.0, 4},     {7, 14.0, 5},     {8, 16.0, -2},
        {9, 19.0, -1},    {11, 22.9, 1},    {26, 55.8, 2},    {29, 63.5, 2},    {42, 96.0, 5},
        {43, 97.0, 4},    {47, 107.8, 1},   {51, 121.8, -3},  {52, 127.6, 6},   {61, 145.0, 3},
        {78, 195.0, 4},   {79, 197.0, 1},   {84, 209.0, 1},   {86, 222.0, 0},   {89, 227.0, 3},
        {92, 238.0, 4},   {99, 254.0, 4},   {102, 254.0, 4},
    };
    for (const auto& e : expected) {
        EXPECT_DOUBLE_EQ(Type(e.z).mass, e.mass) << e.z;
        EXPECT_DOUBLE_EQ(Type(e.z).charge, e.charge) << e.z;
    }
    for (int z = 1; z <= 102; ++z) {
        const AtomType& t = Type(z);
        EXPECT_EQ(t.type_number, z);
        EXPECT_EQ(t.use_charge, 1);
        EXPECT_EQ(t.in_use, 0);
        EXPECT_EQ(t.radius, 0.0);
        // With 255 as the top of each colour, the sum of 765 means that all three are at it: the
        // default colour is white.
        EXPECT_EQ(t.red + t.green + t.blue, 3 * 255);
        EXPECT_EQ(t.shade, 0);
        // Built-in weights are the standard ones to within a mass unit
        // (one decimal, or the mass number of a long-lived isotope).
        EXPECT_GT(t.mass, z * 0.99);
    }
}

TEST_F(ElementsTest, TheShippedFileOverridesEveryElementWithoutMessages)
{
    UseFolder(SourcePath("data"));
    ReadElementsFile();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    ASSERT_EQ(atom_type_count, 102);

    // Standard atomic weights (IUPAC) and covalent radii (Angstrom).
    const struct {
        int z;
        double mass, radius, charge;
    } expected[] = {
        {1, 1.008, 0.31, 1},      {6, 12.011, 0.76, 4},    {7, 14.007, 0.71, 5},
        {8, 15.999, 0.66, -2},    {17, 35.45, 1.02, -1},   {20, 40.078, 1.76, 2},
        {26, 55.845, 1.32, 2},    {79, 196.97, 1.36, 1},   {92, 238.03, 1.96, 4},
    };
    // The radii get a wider margin than the masses, and the charges have to match exactly.
    for (const auto& e : expected) {
        EXPECT_NEAR(Type(e.z).mass, e.mass, 0.01) << e.z;
        EXPECT_NEAR(Type(e.z).radius, e.radius, 0.05) << e.z;
        EXPECT_DOUBLE_EQ(Type(e.z).charge, e.charge) << e.z;
    }
    EXPECT_EQ(Type(1).red + Type(1).green + Type(1).blue, 3 * 255);   // hydrogen white
    EXPECT_GT(Type(8).red, 2 * Type(8).green);                           // oxygen red
    EXPECT_GT(Type(7).blue, 2 * Type(7).red);                            // nitrogen blue
    // Bounds that every shipped element must keep. Note the two ways of counting: Type(z) looks at
    // place z - 1, while builtin_element_masses is indexed by z itself.
    for (int z = 1; z <= 102; ++z) {
        const AtomType& t = Type(z);
        EXPECT_GE(t.shade, 0);
        EXPECT_LE(t.shade, 15);
        EXPECT_GT(t.radius, 0.2);
        EXPECT_LT(t.radius, 3.0);
        // The file agrees with the built-ins (nobelium: 259 against the old 254).
        EXPECT_NEAR(t.mass, builtin_element_masses[z], z == 102 ? 5.0 : 2.0) << z;
    }
    EXPECT_LT(Type(1).shade, Type(6).shade);   // white lighter than carbon's grey
}

TEST_F(ElementsTest, EveryShippedSymbolLooksUpItsOwnAtomicNumber)
{
    UseFolder(SourcePath("data"));
    ASSERT_TRUE(LoadElementTable());
    EXPECT_EQ(element_count, 102);
    const std::vector<std::string> symbols = Symbols();
    ASSERT_EQ(symbols.size(), 102u);
    for (int z = 1; z <= 102; ++z) {
        // The element table counts from 1, unlike the atom types, so entry z is element z.
        EXPECT_EQ(element_numbers[z], z);
        // The added "1" makes a label such as H1 or Fe1, so that a symbol of one letter is tried
        // with a digit behind it.
        EXPECT_EQ(LookupElement(symbols[z - 1] + "1"), z) << symbols[z - 1];
    }
}

TEST_F(ElementsTest, LookupTakesTwoLettersThenOneThenTheFirstEntry)
{
    UseFolder(SourcePath("data"));
    ASSERT_TRUE(LoadElementTable());
    // Symbols are held in upper case and two characters wide; a single letter has a blank in
    // front, as in " N".
    EXPECT_EQ(element_symbols[17], "CL");
    EXPECT_EQ(element_symbols[7], " N");
    // CL1 is chlorine because two letters are tried before one. C12 finds no "C1" and falls back
    // to carbon. Q, ZZ and the empty label match nothing and get the first entry, hydrogen. Blanks
    // in front of a label do not count.
    const struct {
        const char* label;
        int z;
    } cases[] = {
        {"CL1", 17}, {"Cl", 17}, {"cl2", 17}, {"N1", 7},  {"Ca", 20}, {"CA", 20}, {"C12", 6},
        {"O", 8},    {" C", 6},  {" N7", 7},  {"Fe3", 26}, {"Q", 1},  {"", 1},    {"ZZ", 1},
        {"HE", 2},   {"H1A", 1}, {"NA", 11},  {"NB", 41},
    };
    for (const auto& c : cases) EXPECT_EQ(LookupElement(c.label), c.z) << "'" << c.label << "'";
}

// Writes one line of the file with a mass of 2z + 0.5: Line(3, "Li") gives "3 Li 1.00 10 20 30 4
// 6.5 1.0". The symbol is not checked, so any text will do where only the number of entries
// matters.
std::string Line(int z, const char* symbol, double radius = 1.0)
{
    char text[100];
    std::snprintf(text, sizeof text, "%d %s %.2f 10 20 30 4 %d.5 1.0\n", z, symbol, radius, 2 * z);
    return text;
}

TEST_F(ElementsTest, TheTableEndsAtZeroAtAnEmptyLineOrLateDamage)
{
    // message is null for a case that must stay silent.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        int count;
        const char* message;
    };
    std::string long_file;
    for (int z = 1; z <= 99; ++z) long_file += Line(z, "X");
    const std::vector<Case> cases = {
        {"zero", Line(1, "H") + Line(2, "He") + Line(0, "Q") + Line(3, "Li"), true, 2, nullptr},
        {"empty line", Line(1, "H") + Line(2, "He") + "\n" + Line(3, "Li"), true, 2, nullptr},
        {"CR LF empty line", Line(1, "H") + "\r\n" + Line(3, "Li"), true, 1, nullptr},
        {"end of file after last line", Line(1, "H") + Line(2, "He"), true, 2, nullptr},
        {"damage before line 100", Line(1, "H") + Line(2, "He") + "3 Li 1.0 x\n", false, 50,
         "Error in ELEMENTS, line 3"},
        {"damage at line 100", long_file + "100 Fm 1.0\n" + Line(101, "Md"), true, 99, nullptr},
        {"empty file", "", false, 50, "Error in ELEMENTS, line 1"},
        // A line is read whole, however long: what follows its fields is
        // no line of its own.
        {"line past column 127", Line(1, "H").substr(0, Line(1, "H").size() - 1) + std::string(140, ' ') + "\n" +
                                     Line(2, "He"),
         true, 2, nullptr},
        {"first line zero", Line(0, "H"), true, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        // Cleared so that the count checked below comes from this load and not from the case
        // before.
        element_count = 0;
        UseElementsFile(c.bytes);
        EXPECT_EQ(LoadElementTable(), c.ok);
        EXPECT_EQ(element_count, c.count);
        if (c.message) {
            ASSERT_EQ(recorder.entries.size(), 1u);
            EXPECT_EQ(recorder.entries[0].text, c.message);
            EXPECT_EQ(recorder.entries[0].caption, "Error");
        } else {
            EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
        }
    }
    // A file that starts with atomic number 0 leaves one placeholder entry.
    EXPECT_EQ(element_numbers[1], 1);
    EXPECT_EQ(element_symbols[1], "XX");
    EXPECT_DOUBLE_EQ(element_radii[1], 0.2);
}

TEST_F(ElementsTest, MissingFileFailsTheTableWithTheMessage)
{
    UseFolder(folder_.path());
    EXPECT_FALSE(LoadElementTable());
    EXPECT_TRUE(recorder.Saw("Failed to open ELEMENTS file"));
}

TEST_F(ElementsTest, DamagedElementsFileKeepsWhatWasReadAndSkipsUnknownAtomicNumbers)
{
    // Three of these atomic numbers lie outside 1 to 102. Their lines are read over without a
    // message, and the reading goes on with carbon.
    UseElementsFile("1 H 0.30 1 2 3 1 1.5 0.5\n"
                    "0 Q 9.0 9 9 9 9 99.0 9.0\n"        // no such element: skipped
                    "103 Lr 9.0 9 9 9 9 99.0 9.0\n"
                    "-4 Q 9.0 9 9 9 9 99.0 9.0\n"
                    "6 C 0.77 4 5 6 7 12.5 -1.0\n"
                    "8 O 0.70 1 1 1 1 x 2.0\n"         // short: reading ends here
                    "26 Fe 1.2 1 1 1 1 56.0 3.0\n");
    ReadElementsFile();
    ASSERT_EQ(recorder.entries.size(), 1u);
    // The skipped lines are counted too, so the damaged oxygen line is number 6.
    EXPECT_EQ(recorder.entries[0].text, "Error reading ELEMENTS, line 6");
    ASSERT_EQ(atom_type_count, 102);
    EXPECT_DOUBLE_EQ(Type(1).mass, 1.5);
    EXPECT_DOUBLE_EQ(Type(1).radius, 0.30);
    EXPECT_EQ(Type(1).blue, 3);
    EXPECT_DOUBLE_EQ(Type(6).mass, 12.5);
    EXPECT_DOUBLE_EQ(Type(6).charge, -1.0);
    EXPECT_EQ(Type(6).shade, 7);
    EXPECT_DOUBLE_EQ(Type(8).mass, 16.0);    // the damaged line stays default
    EXPECT_DOUBLE_EQ(Type(26).mass, 55.8);   // after the damage: defaults
    EXPECT_EQ(atom_types.capacity(), 108);
    // The six spare places behind the 102 types hold no type.
    for (int i = 102; i < 108; ++i) EXPECT_EQ(atom_types[i].type_number, 0);
}

TEST_F(ElementsTest, FieldsMaySpreadOverLinesAndAWordEndsTheFileQuietly)
{
    // The hydrogen fields run on over the line break. A word where the next atomic number should
    // stand ends the reading without a message, unlike the "x" in the middle of a line in the test
    // above.
    UseElementsFile("1 H 0.30 1 2 3\n 1 1.5 0.5\nend of data\n");
    ReadElementsFile();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_DOUBLE_EQ(Type(1).mass, 1.5);
}

TEST_F(ElementsTest, ReadElementsFileResetsTypesWhateverTheTableHeld)
{
    UseFolder(SourcePath("data"));
    // These types take the first places of the table. If the reader added to them, Type(1) would
    // still be 500.
    for (int t : {500, 501, 502}) AppendType(t, 7.0);
    ReadElementsFile();
    ASSERT_EQ(atom_type_count, 102);
    EXPECT_EQ(Type(1).type_number, 1);
    EXPECT_EQ(Type(3).type_number, 3);
}

TEST_F(ElementsTest, SetInputAtomElementFromLabelOrOne)
{
    UseFolder(SourcePath("data"));
    ASSERT_TRUE(LoadElementTable());
    AppendAtom(MakeAtom("Fe1", 0, 0, 0, 0));
    AppendAtom(MakeAtom("S2", 0, 0, 0, 0));
    // Atoms are counted from 1 here but from 0 in input_atoms. With true the type comes from the
    // label, so Fe1 gives 26; with false it is 1, whatever the label S2 says.
    SetInputAtomElement(1, true);
    SetInputAtomElement(2, false);
    SetInputAtomElement(3, true);   // no such atom: nothing happens
    SetInputAtomElement(0, true);
    EXPECT_EQ(input_atoms[0].type, 26);
    EXPECT_EQ(input_atoms[1].type, 1);
}

TEST_F(ModelTest, RemoveDuplicateAtomsFollowsItsTolerance)
{
    // Atoms are compared with those that stay, not with those removed. C lies about 2e-7 from B,
    // but B is gone, and the 3e-7 from A is too far for a duplicate. E is 1e-7 from C in each
    // coordinate and goes.
    AppendAtom(MakeAtom("A", 1, 0.5, 0.5, 0.5));
    AppendAtom(MakeAtom("B", 1, 0.5, 0.5, 0.5000001));   // duplicate of A
    AppendAtom(MakeAtom("C", 1, 0.5, 0.5, 0.5000003));   // not
    AppendAtom(MakeAtom("D", 1, 0.5000001, 0.5, 0.5));   // duplicate of A
    AppendAtom(MakeAtom("E", 1, 0.5000001, 0.4999999, 0.5000002));   // duplicate of C
    AppendAtom(MakeAtom("F", 1, 0.1, 0.2, 0.3));
    RemoveDuplicateAtoms();
    ASSERT_EQ(input_atom_count, 3);
    EXPECT_EQ(input_atoms[0].label, "A");
    EXPECT_EQ(input_atoms[1].label, "C");
    EXPECT_EQ(input_atoms[2].label, "F");
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "Duplicate atoms (multiple occupancies?) are being removed");
    EXPECT_EQ(recorder.entries[0].caption, "Warning");

    recorder.Clear();
    // A second pass finds nothing more to remove, so it gives no warning and keeps the count.
    RemoveDuplicateAtoms();
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_EQ(input_atom_count, 3);
}

// The rule, pair by pair: an atom goes when it lies within 2e-7 in x, y and
// z of an earlier atom that stayed.
std::vector<std::string> PairwiseSurvivors(const std::vector<InputAtom>& atoms)
{
    // Holds pointers into atoms, which must not change while they are in use.
    std::vector<const InputAtom*> kept;
    for (const InputAtom& a : atoms) {
        bool duplicate = false;
        // The comparison is strict, and a coordinate that is not a number makes it false, so such
        // an atom is never a duplicate, not even of an identical one.
        for (const InputAtom* b : kept)
            duplicate = duplicate || (std::fabs(a.x - b->x) < 2e-7 && std::fabs(a.y - b->y) < 2e-7 &&
                                      std::fabs(a.z - b->z) < 2e-7);
        if (!duplicate)
            kept.push_back(&a);
    }
    std::vector<std::string> labels;
    for (const InputAtom* b : kept)
        labels.push_back(b->label);
    return labels;
}

TEST_F(ModelTest, RemoveDuplicateAtomsKeepsWhatThePairwiseRuleKeeps)
{
    // Atoms crowded on a few places, each shifted by a little less or more
    // than the tolerance, so that chains form (b near a, c near b but not
    // near a); places near zero, at cell edges, far out and not a number.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> place(0, 11);
    std::uniform_real_distribution<double> shift(-3.5e-7, 3.5e-7);
    // At 1e16 neighbouring doubles are 2 apart, so the small shifts vanish there and the x values
    // are equal. Places such as 0 and 2e-7 lie close enough for their atoms to mix.
    const double places[12][3] = {{0, 0, 0}, {0.5, 0.5, 0.5}, {1, 1, 1}, {-1e-7, 1e-7, 0}, {0.25, 0.75, 0.125},
                                  {1e16, 0, 0}, {-3e15, 2e-7, 1e-7}, {0.1, 0.2, 0.3}, {4e-7, 4e-7, 4e-7},
                                  {123.456, -78.9, 0.001}, {NAN, 0, 0}, {2e-7, 0, 0}};
    for (int round = 0; round < 200; ++round) {
        // The sizes go from 1 to 60 and start again, so a single atom is tried as well.
        const int n = 1 + round % 60;
        std::vector<InputAtom> atoms;
        for (int k = 0; k < n; ++k) {
            const double* p = places[place(random)];
            // In every third round the shifts are whole multiples of 1e-7, which puts many
            // distances right at the tolerance of 2e-7.
            const double grain = round % 3 == 0 ? 1e-7 : 0.0;   // some shifts exactly on multiples
            auto jitter = [&] { return grain > 0 ? grain * std::round(shift(random) / grain) : shift(random); };
            atoms.push_back(MakeAtom(("A" + std::to_string(k)).c_str(), 1, p[0] + jitter(), p[1] + jitter(),
                                     p[2] + jitter()));
        }
        // Empties the list of the round before; AppendAtom would otherwise add to it.
        input_atoms.Free();
        for (const InputAtom& a : atoms)
            AppendAtom(a);
        recorder.Clear();
        RemoveDuplicateAtoms();
        // Works on the test's own copy, which RemoveDuplicateAtoms has not touched. The labels
        // must agree in order too, so the atoms that stay keep their sequence.
        const std::vector<std::string> expected = PairwiseSurvivors(atoms);
        std::vector<std::string> labels;
        for (int k = 0; k < input_atom_count; ++k)
            labels.push_back(input_atoms[k].label);
        ASSERT_EQ(labels, expected) << "round " << round;
        // One warning for the whole call, however many atoms go, and none when all of them stay.
        EXPECT_EQ(recorder.entries.size(), expected.size() < atoms.size() ? 1u : 0u) << "round " << round;
        // The places freed at the end of the list must be cleared, so that no label of a removed
        // or moved atom remains there.
        for (int k = input_atom_count; k < static_cast<int>(atoms.size()); ++k)
            EXPECT_TRUE(input_atoms[k].label.empty()) << "round " << round;
    }
}

}  // namespace
