// Input atoms read from free-format text files through a field string: the
// fields, the fields line, labels and types (from the element table when no
// field gives them), the lines a reader meets, and the failures that must
// leave the input atoms as they were.
#include "editors/structure/atom_list_file.h"
#include "model/elements.h"
#include "support/model_fixture.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test a temporary folder for its input file and points the program at the shipped
// element table. Tests that need the table to be absent move program_folder to the temporary
// folder, which has none.
class AtomListFile : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        program_folder = ProgramDir();   // the shipped ELEMENTS.DAT
    }
    // Each call writes the same file name again, so a test can read several texts one after the
    // other. The default fields are a label followed by three coordinates.
    bool Read(const std::string& text, const std::string& fields = "lab coo")
    {
        return ReadAtomListFile(dir_.Write("atoms.inp", text), fields);
    }
    // A model that a failed read must leave alone.
    void TwoAtoms()
    {
        AppendAtom(MakeAtom("Na1", 11, 0.0, 0.0, 0.0));
        AppendAtom(MakeAtom("Cl1", 17, 0.5, 0.5, 0.5));
    }
    void ExpectTwoAtoms()
    {
        // A wrong count ends this helper before the atoms are indexed, but the calling test goes
        // on.
        ASSERT_EQ(input_atom_count, 2);
        EXPECT_EQ(input_atoms[0].label, "Na1");
        EXPECT_EQ(input_atoms[1].label, "Cl1");
        EXPECT_EQ(input_atoms[1].type, 17);
        EXPECT_EQ(input_atoms[1].x, 0.5);
    }

    TempDir dir_;
};

TEST_F(AtomListFile, LabelAndCoordinatesWithTheTypeFromTheLabel)
{
    ASSERT_TRUE(Read("Si1 0.1 0.2 0.3\n"));
    ASSERT_EQ(input_atom_count, 1);
    EXPECT_EQ(input_atoms[0].label, "Si1");
    EXPECT_EQ(input_atoms[0].x, 0.1);
    EXPECT_EQ(input_atoms[0].y, 0.2);
    EXPECT_EQ(input_atoms[0].z, 0.3);
    // No field gives the type, so it comes from the letters of the label: "Si1" is looked up as
    // Si, element 14.
    EXPECT_EQ(input_atoms[0].type, 14);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(AtomListFile, AFieldsLineGivesTheFieldsAndATypeFieldSparesTheLookup)
{
    // No element table here: a lookup would be reported.
    program_folder = dir_.path();
    // The dialog fields are empty, so the first line of the file must supply them. In "1 O1 8 0 0
    // 0.5" dum passes over the 1, lab takes O1, typ takes 8 and coo takes the last three words.
    ASSERT_TRUE(Read("FIELDS dum lab typ coo\n1 O1 8 0 0 0.5\n", ""));
    ASSERT_EQ(input_atom_count, 1);
    EXPECT_EQ(input_atoms[0].label, "O1");
    EXPECT_EQ(input_atoms[0].type, 8);
    EXPECT_EQ(input_atoms[0].x, 0.0);
    EXPECT_EQ(input_atoms[0].y, 0.0);
    EXPECT_EQ(input_atoms[0].z, 0.5);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(AtomListFile, WordsAreReadAsTheFieldsSay)
{
    const std::string long_word(70, '7');
    // An unknown label falls back to type 1, as Qq9 shows, and "Ca1" must match Ca before C. The
    // word "type" is not the typ field but still uses up a word: in "Fe1 8 2 0 0" the 8 is passed
    // over, x is 2 and the type 26 comes from the label. With 19 dum fields, lab is word 20 and
    // takes Al1; without a coo field x stays 0. After "fields coo lab" the line "5 0 0 Be1" gives
    // x = 5 and the label Be1.
    const struct {
        const char* name;
        std::string file;
        std::string fields;
        std::vector<std::string> labels;
        std::vector<int> types;
        std::vector<double> x;
    } cases[] = {
        {"labels give calcium, carbon and the first element", "Ca1 0 0 0\nC1 0 0 0\nQq9 0 0 0\n", "lab coo",
         {"Ca1", "C1", "Qq9"}, {20, 6, 1}, {0, 0, 0}},
        {"uncertainty in parentheses", "O1 0.1234(5) 0 0\n", "lab coo", {"O1"}, {8}, {0.1234}},
        {"label cut to six", "Fe12345678 1 2 3\n", "lab coo", {"Fe1234"}, {26}, {1.0}},
        {"type is not typ", "Fe1 8 2 0 0\n", "lab type coo", {"Fe1"}, {26}, {2.0}},
        {"names compared in any case", "7 N1 1.5 0 0\n", "TYP LABEL COORDINATES", {"N1"}, {7}, {1.5}},
        {"long words kept whole", long_word + " Mg1 3 0 0\n", "dum lab coo", {"Mg1"}, {12}, {3.0}},
        {"only the first 20 words count",
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 Al1 K1 22\n",
         "dum dum dum dum dum dum dum dum dum dum dum dum dum dum dum dum dum dum dum lab", {"Al1"}, {13}, {0.0}},
        {"a later fields line is an atom", "FIELDS lab coo\nfields 1 2 3\n", "", {"fields"}, {9}, {1.0}},
        {"dialog fields until the fields line", "Li1 4 0 0\nfields coo lab\n5 0 0 Be1\n", "lab coo",
         {"Li1", "Be1"}, {3, 4}, {4.0, 5.0}},
        {"windows line ends", "S1 1 0 0\r\nP1 2 0 0\r\n", "lab coo", {"S1", "P1"}, {16, 15}, {1.0, 2.0}},
    };
    for (const auto& c : cases) {
        // The recorder is shared by the cases, so a message left from one would fail the next.
        recorder.Clear();
        ASSERT_TRUE(Read(c.file, c.fields)) << c.name << "\n" << recorder.All();
        // Must hold before the loop, which uses input_atom_count to index the expected vectors.
        ASSERT_EQ(input_atom_count, static_cast<int>(c.labels.size())) << c.name;
        for (int i = 0; i < input_atom_count; ++i) {
            const size_t k = static_cast<size_t>(i);
            EXPECT_EQ(input_atoms[i].label, c.labels[k]) << c.name;
            EXPECT_EQ(input_atoms[i].type, c.types[k]) << c.name;
            EXPECT_EQ(input_atoms[i].x, c.x[k]) << c.name;
        }
        EXPECT_TRUE(recorder.entries.empty()) << c.name << "\n" << recorder.All();
    }
}

TEST_F(AtomListFile, BlankLinesAreSkippedAndShortLinesReported)
{
    ASSERT_TRUE(Read("\nH1 1 0 0\n\n   \nH2 0.5\nH3 2 0 0\nO1 1 1\n\n"));
    ASSERT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[0].label, "H1");
    EXPECT_EQ(input_atoms[1].label, "H3");
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, "Atom list: line 5 has fewer words than its fields need - 2 such lines skipped");
    EXPECT_EQ(recorder.entries[0].caption, "Warning");
}

// A word that is no number where a coordinate or the type must stand
// refuses the list, with the line and the word: the atoms read before stay.
// A coordinate may carry its uncertainty in parentheses.
TEST_F(AtomListFile, AWordThatIsNoNumberRefusesTheList)
{
    // This list is read successfully and then serves as the model that each bad file below must
    // leave in place.
    ASSERT_TRUE(Read("O1 0.5(2) 0 0\nN1 1.25(13) 0.25 -0.5(1)\n"));
    ASSERT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[0].x, 0.5);
    EXPECT_EQ(input_atoms[1].x, 1.25);
    EXPECT_EQ(input_atoms[1].z, -0.5);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();

    // The @ stands for the path, which is known only after the file is written. Fields are counted
    // from 1 with the label included, so the x in "Label x y z" is field 2. Several cases have a
    // good first line, which shows that atoms read before the bad word are not kept either.
    const struct {
        std::string text;
        const char* fields;
        const char* message;
    } cases[] = {
        {"Label x y z\nO1 0.5 0 0\n", "lab coo", "File read error: Label x y z - line 1 of @: field 2 \"x\" is not a number"},
        {"O1 0.5 0 0\nN1 7x 0.25 0\n", "lab coo", "File read error: N1 7x 0.25 0 - line 2 of @: field 2 \"7x\" is not a number"},
        {"O1 0.5 0 0\nC1 0 0 --\n", "lab coo", "File read error: C1 0 0 -- - line 2 of @: field 4 \"--\" is not a number"},
        {"O1 0.5(2 0 0\n", "lab coo", "File read error: O1 0.5(2 0 0 - line 1 of @: field 2 \"0.5(2\" is not a number"},
        {"Fe1 26 0 0 0\nC1 C 0 0 0\n", "lab typ coo",
         "File read error: C1 C 0 0 0 - line 2 of @: field 2 \"C\" is not a whole number"},
        // A line is read whole, however long: the word is told, not read in pieces.
        {"O1 0.5 0 0\nH1 0.1 " + std::string(5000, '1') + " 0.3\n", "lab coo",
         "File read error: H1 0.1 1111111111111 - line 2 of @: field 3 \"111111111111111111111111...\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        recorder.Clear();
        const std::string path = dir_.Write("bad.inp", c.text);
        EXPECT_FALSE(ReadAtomListFile(path, c.fields));
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        std::string message = c.message;
        message.replace(message.find('@'), 1, path);
        EXPECT_EQ(recorder.entries[0].text, message);
        ASSERT_EQ(input_atom_count, 2);
        // N1 comes from the good list above. The bad files hold other atoms or fail on their N1
        // line, so a partly stored list would show here or in the count.
        EXPECT_EQ(input_atoms[1].label, "N1");
    }
}

// A line longer than any buffer is one line: its words are read whole.
TEST_F(AtomListFile, ALongLineIsOneLine)
{
    // The 3000 zeros after 0.1 do not change its value, so a word cut in two would show up as a
    // wrong y or a surplus coordinate. The 400 spaces further on make the same check for the gap
    // between words.
    const std::string x = "0.1" + std::string(3000, '0');
    ASSERT_TRUE(Read("O1 0.5 0 0\nH1 " + x + " 0.25" + std::string(400, ' ') + " 0.75\n")) << recorder.All();
    ASSERT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[1].label, "H1");
    EXPECT_EQ(input_atoms[1].x, 0.1);
    EXPECT_EQ(input_atoms[1].y, 0.25);
    EXPECT_EQ(input_atoms[1].z, 0.75);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(AtomListFile, ASecondFileReplacesTheAtomsOfTheFirst)
{
    std::string many;
    // 45 atoms are more than the first allocation of 20 holds, so the list has to grow while it is
    // read.
    for (int i = 0; i < 45; ++i)
        many += "C" + std::to_string(i) + " " + std::to_string(i) + " 0 0\n";
    ASSERT_TRUE(Read(many));
    ASSERT_EQ(input_atom_count, 45);
    EXPECT_EQ(input_atoms[44].x, 44.0);
    ASSERT_TRUE(Read("N1 1 2 3\n"));
    // The second file replaces the list: appending would give 46 atoms, and a stale count would
    // leave 45.
    ASSERT_EQ(input_atom_count, 1);
    EXPECT_EQ(input_atoms[0].label, "N1");
    EXPECT_EQ(input_atoms[0].type, 7);
}

TEST_F(AtomListFile, FailuresLeaveTheInputAtomsAsTheyWere)
{
    TwoAtoms();
    EXPECT_FALSE(ReadAtomListFile(dir_.File("missing.inp"), "lab coo"));
    ExpectTwoAtoms();
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "File open failed: " + dir_.File("missing.inp") + " (No such file or directory)");
    EXPECT_EQ(recorder.entries[0].caption, "Error");

    recorder.Clear();
    // Fields made of spaces count as no fields, and the file has no fields line to make up for it.
    EXPECT_FALSE(Read("Si1 0 0 0\n", "   "));
    ExpectTwoAtoms();
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "No FIELDS line detected, either in the dialog or the file - reading aborted");
    EXPECT_EQ(recorder.entries[0].caption, "Error");

    // No room at the start, or when the list grows past its first 20.
    std::string many;
    for (int i = 0; i < 30; ++i)
        many += "C1 0 0 0\n";
    // The number is how many allocations succeed before one fails. With 0 the first one fails;
    // with 1 the list gets its 20 places and fails when atom 21 needs more. Both must give the
    // same single message.
    for (int successes : {0, 1}) {
        recorder.Clear();
        InjectGrowArrayFailure(successes);
        EXPECT_FALSE(Read(many));
        ExpectTwoAtoms();
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_EQ(recorder.entries[0].text, "New allocation for input atoms failed");
    }
}

// Something that escapes the read (here memory that runs out where the
// short lines are reported, after the list was read) is told once, with
// the file, and the input atoms stay as they were.
TEST_F(AtomListFile, WhatEscapesTheReadLeavesTheInputAtomsAsTheyWere)
{
    TwoAtoms();
    const std::string path = dir_.Write("atoms.inp", "Si1 0 0 0\nO1 0.5\nO2 0.25 0.25 0.25\n");
    OutOfMemoryAtMessage reader_fails("fewer words than its fields need");
    EXPECT_FALSE(ReadAtomListFile(path, "lab coo"));
    EXPECT_EQ(reader_fails.All(), "[Error] Reading " + path + " failed: not enough memory\n");
    ExpectTwoAtoms();
}

TEST_F(AtomListFile, AFailedElementTableAsksForTheStandardDefaults)
{
    program_folder = dir_.path();   // no ELEMENTS.DAT
    // OK to the question gives type 1 to each atom and Cancel gives type 0. The read succeeds in
    // both cases.
    const struct {
        int answer;
        int type;
    } cases[] = {{wxOK, 1}, {wxCANCEL, 0}};
    for (const auto& c : cases) {
        recorder.Clear();
        recorder.Answer(c.answer);
        ASSERT_TRUE(Read("Si1 0 0 0\nO1 1 0 0\n"));
        ASSERT_EQ(input_atom_count, 2);
        EXPECT_EQ(input_atoms[0].type, c.type);
        EXPECT_EQ(input_atoms[1].type, c.type);
        // Two atoms need a type, but the failed table is reported and asked about once, not once
        // for each atom.
        ASSERT_EQ(recorder.entries.size(), 2u) << recorder.All();
        EXPECT_EQ(recorder.entries[0].text, "Failed to open ELEMENTS file " + dir_.File("ELEMENTS.DAT") + " (No such file or directory)");
        EXPECT_EQ(recorder.entries[1].text, "Error in file ELEMENTS - standard defaults will be used");
        EXPECT_EQ(recorder.entries[1].caption, "");
        EXPECT_EQ(recorder.entries[1].style & (wxOK | wxCANCEL), wxOK | wxCANCEL);
    }
}

} // namespace
