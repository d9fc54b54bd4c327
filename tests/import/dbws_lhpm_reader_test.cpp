// The DBWS and LHPM readers: the chosen phase of several, the older DBWS
// layout on a second attempt, the phase limit, both atom-record forms and
// a failing record.
#include "fixed_layout_files.h"
#include "import_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The reader numbers passed to the import. The tests also derive from them which file name and
// which layout to write.
constexpr int kDbws = 4;
constexpr int kLhpm = 5;

RietveldPhase Phase(const std::string& name, const std::string& symbol, double a, std::vector<RietveldAtom> atoms)
{
    RietveldPhase p{name, symbol, {a, a + 1, a + 2, 90, 100, 90}, std::move(atoms)};
    return p;
}

// The phases differ in name, symbol, cell and number of atoms, so data taken from the wrong one
// cannot pass unnoticed.
const std::vector<RietveldPhase>& TwoPhases()
{
    static const std::vector<RietveldPhase> phases = {
        Phase("first phase", "P 21/c", 5.0, {{"C1", "C", 0.1, 0.2, 0.3}, {"O1", "O", 0.4, 0.5, 0.6}}),
        Phase("second phase", "P 1 2/m 1", 7.5, {{"Na1", "NA", 0.25, 0.125, 0.5}}),
    };
    return phases;
}

class RietveldControlTest : public ImportTest {
protected:
    // The data set is the phase to pick, counted from 1. With 0 no choice is made, which is right
    // for a file with one phase and cancels the import of a file with several.
    bool ImportControl(int format, const std::string& text, int data_set = 0)
    {
        return ImportText(format, format == kDbws ? "import.dbw" : "import.lhp", text, data_set);
    }
};

} // namespace

TEST_F(RietveldControlTest, TheChosenPhaseGivesCellSymbolAndAtoms)
{
    for (int format : {kDbws, kLhpm}) {
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        // The second phase is chosen because reaching it means passing over all the records of the
        // first, its two atoms included.
        ASSERT_TRUE(ImportControl(format, ControlFileText(format == kLhpm, TwoPhases()), 2)) << recorder.All();
        ASSERT_EQ(import_data_set_count, 2) << format;
        EXPECT_EQ(GetDataSetName(1), "first phase");
        EXPECT_EQ(GetDataSetName(2), "second phase");
        EXPECT_EQ(model_title, "second phase");
        EXPECT_EQ(Labels(), (std::vector<std::string>{"Na1"}));
        // Sodium, atomic number 11. The file has the element as "NA", so the capitals must be
        // understood too.
        EXPECT_EQ(input_atoms[0].type, 11);
        EXPECT_DOUBLE_EQ(input_atoms[0].y, 0.125);
        EXPECT_DOUBLE_EQ(cell_a, 7.5);
        EXPECT_DOUBLE_EQ(cell_c, 9.5);
        // P 1 2/m 1 is group 10; the first phase, P 21/c, would give 14.
        EXPECT_EQ(space_group_number, 10) << format;
    }
}

TEST_F(RietveldControlTest, OnePhaseIsReadWithoutAChoice)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportControl(kDbws, ControlFileText(false, {TwoPhases()[0]}))) << recorder.All();
    // The full list of questions: had the reader asked for a phase, "data set" would stand here as
    // well.
    EXPECT_EQ(script.asked, (std::vector<std::string>{"options", "file"}));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"C1", "O1"}));
    EXPECT_EQ(model_title, "first phase");
    EXPECT_EQ(space_group_number, 14);
}

TEST_F(RietveldControlTest, BothAtomRecordFormsRead)
{
    recorder.SetDefaultAnswer(wxOK);
    // The flag on O12 selects the other form of atom record, placed between two of the usual form
    // so that a misjudged length would spoil the atom after it. The blank in "N 1" must be gone
    // from the label read.
    RietveldPhase p = Phase("forms", "P 1", 5.0,
                            {{"C1", "C", 0.1, 0.2, 0.3}, {"O12", "O", 0.4, 0.5, 0.6, true}, {"N 1", "N", 0.7, 0.8, 0.9}});
    for (int format : {kDbws, kLhpm}) {
        ASSERT_TRUE(ImportControl(format, ControlFileText(format == kLhpm, {p}))) << recorder.All();
        ASSERT_EQ(Labels(), (std::vector<std::string>{"C1", "O12", "N1"})) << format;
        EXPECT_EQ(input_atoms[1].type, 8);
        EXPECT_DOUBLE_EQ(input_atoms[1].x, 0.4);
        EXPECT_DOUBLE_EQ(input_atoms[2].z, 0.9);
    }
}

TEST_F(RietveldControlTest, AnOlderDbwsFileIsReadOnTheSecondAttempt)
{
    // The last argument asks for the older layout, which the reader tries only after the newer one
    // has failed.
    const std::string older = ControlFileText(false, {TwoPhases()[0]}, false);
    // This answers the question whether to try again; the default covers whatever the second
    // attempt may show.
    recorder.Answer(wxOK);
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportControl(kDbws, older)) << recorder.All();
    EXPECT_EQ(recorder.Shown()[0], "[] Error reading file - line: 11.93 - line 29 of " + dir.File("import.dbw") +
                                       ": the file ends before record 11.93 - do you want to try again assuming old "
                                       "(9002) format?");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"C1", "O1"}));
    EXPECT_DOUBLE_EQ(cell_b, 6.0);

    // Cancel keeps the model.
    const ModelPicture before;
    recorder.Clear();
    // The refusal must leave the model of the successful import above as it was, hence the picture
    // taken before it.
    recorder.Answer(wxCANCEL);
    EXPECT_FALSE(ImportControl(kDbws, older));
    EXPECT_TRUE(ModelPicture() == before);
}

// Only where the layouts part, and the second attempt reads the older one,
// is the question asked: a record before 11.93 fails the same way in both.
TEST_F(RietveldControlTest, TheOlderLayoutIsOfferedOnlyWhereItReadsOtherwise)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportControl(kDbws, ControlFileText(false, TwoPhases()), 1)) << recorder.All();
    // Taken after a good import, so there is a real model to lose. Each refused file below is
    // compared with this same picture.
    const ModelPicture before;
    const std::string path = dir.File("import.dbw");
    // A file that ends before its first atom record is done.
    const std::string two = ControlFileText(false, TwoPhases());
    recorder.Clear();
    // The text is cut just before the first "O1" in it. Both layouts fail there alike, so one
    // error is expected and no question.
    EXPECT_FALSE(ImportControl(kDbws, two.substr(0, two.find("O1"))));
    EXPECT_EQ(recorder.Shown(), (std::vector<std::string>{"[Error] Error reading file - line: 11.41 - line 15 of " +
                                                          path + ": the file ends before record 11.41"}));
    EXPECT_TRUE(ModelPicture() == before);

    // A field that is no number, before the layouts part: refused once.
    std::string text = ControlFileText(false, {TwoPhases()[0]});
    const std::size_t atom = text.find("\nC1") + 1;
    // The replacement is eight characters wide like the field it covers, so the columns behind it
    // stay in place and only this number is wrong.
    text.replace(atom + 16, 8, "   1.2.3");
    // The line number is counted from the text, as the newlines before the record plus one, so it
    // stays right if the header of the test file grows.
    const long line = static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(atom), '\n')) + 1;
    recorder.Clear();
    EXPECT_FALSE(ImportControl(kDbws, text));
    EXPECT_EQ(recorder.Shown(), (std::vector<std::string>{"[Error] Error reading file - line: 11.41 - line " +
                                                          std::to_string(line) + " of " + path +
                                                          ": field 3 \"1.2.3\" is not a number"}));
    EXPECT_TRUE(ModelPicture() == before);

    // A file whose record 2 keeps the newer layout (I2 negative) is not
    // offered the older one: it ends before record 11.93 in both.
    const std::string older = ControlFileText(false, {TwoPhases()[0]}, false);
    std::string newer = older;
    // Goes to the start of the second line and overwrites the second field of four columns with
    // -1, keeping the width.
    newer.replace(newer.find('\n') + 1 + 4, 4, "  -1");
    recorder.Clear();
    EXPECT_FALSE(ImportControl(kDbws, newer));
    EXPECT_EQ(recorder.Shown(), (std::vector<std::string>{"[Error] Error reading file - line: 11.93 - line 29 of " +
                                                          path + ": the file ends before record 11.93"}));
    EXPECT_TRUE(ModelPicture() == before);

    // Past the parting, a second failure in the older layout asks no more:
    // the newer layout reads the second phase's name as record 11.93, the
    // older one fails at a field of that phase's atom.
    std::string both = ControlFileText(false, TwoPhases(), false);
    // Finds the end of the line with the second phase's symbol; the line after it is that phase's
    // atom record, where the broken number goes.
    const std::size_t second = both.find("\n", both.find("P 1 2/m 1\n")) + 1;
    both.replace(second + 16, 8, "   1.2.3");
    recorder.Clear();
    // Just one OK is given, for the one question expected. The count of two messages below shows
    // that no second question followed.
    recorder.Answer(wxOK);
    EXPECT_FALSE(ImportControl(kDbws, both));
    const std::vector<std::string> shown = recorder.Shown();
    ASSERT_EQ(shown.size(), 2u) << recorder.All();
    EXPECT_EQ(shown[0].rfind("[] Error reading file - line: 11.93 - ", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1].rfind("[Error] Error reading file - line: 11.41 - ", 0), 0u) << shown[1];
    EXPECT_TRUE(ModelPicture() == before);
}

TEST_F(RietveldControlTest, TwelvePhasesReadTen)
{
    std::vector<RietveldPhase> phases;
    for (int p = 1; p <= 10; ++p)
        phases.push_back(Phase("phase " + std::to_string(p), "P 1", 4.0 + p, {{"C1", "C", 0.01 * p, 0.2, 0.3}}));
    recorder.SetDefaultAnswer(wxOK);
    // The file claims 12 phases but holds ten, so the reader must limit the count before it goes
    // on to the phases. The tenth is chosen to show that the last one allowed is still read.
    ASSERT_TRUE(ImportControl(kDbws, ControlFileText(false, phases, true, 12), 10)) << recorder.All();
    EXPECT_TRUE(recorder.Saw(" Number of phases larger than 10 - excess ignored"));
    EXPECT_EQ(import_data_set_count, 10);
    EXPECT_EQ(model_title, "phase 10");
    // Follows from the number of the phase: 0.01 times 10 is 0.1, and the edge below is 4 + 10 =
    // 14.
    EXPECT_DOUBLE_EQ(input_atoms[0].x, 0.1);
    EXPECT_DOUBLE_EQ(cell_a, 14.0);
}

TEST_F(RietveldControlTest, AFailingLhpmRecordIsNamedAndKeepsTheModel)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportControl(kLhpm, ControlFileText(true, {TwoPhases()[1]}))) << recorder.All();
    const ModelPicture before;
    const std::string whole = ControlFileText(true, {TwoPhases()[0]});
    // Each case cuts the file after a different line, so that a different record is the first one
    // missing. With "P 21/c" the symbol is the last line left, and the atom record 11.41 is the
    // one not found.
    const struct {
        const char* after;   // the file ends after the line that begins with it
        const char* line;
        int ends;   // the line where the file ends
    } cases[] = {{"control", "2", 2}, {"background", "11.1", 8}, {"P 21/c", "11.41", 11}};
    for (const auto& c : cases) {
        const std::size_t at = whole.find(c.after);
        recorder.Clear();
        // The cut keeps the newline of the last line, so that line is complete and the failure
        // belongs to the record after it.
        EXPECT_FALSE(ImportControl(kLhpm, whole.substr(0, whole.find('\n', at) + 1))) << c.after;
        EXPECT_EQ(recorder.Shown(), (std::vector<std::string>{std::string("[Error] Error reading file - line: ") +
                                                              c.line + " - line " + std::to_string(c.ends) + " of " +
                                                              dir.File("import.lhp") + ": the file ends before record " +
                                                              c.line}));
        EXPECT_TRUE(ModelPicture() == before);
    }
}

TEST_F(RietveldControlTest, CancellingThePhaseChoiceKeepsTheModel)
{
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportControl(kLhpm, ControlFileText(true, {TwoPhases()[1]}))) << recorder.All();
    const ModelPicture before;
    // No phase number is passed for a file with two phases, which makes the script cancel the
    // choice. The check below makes sure that the import stopped at that question and not earlier.
    EXPECT_FALSE(ImportControl(kLhpm, ControlFileText(true, TwoPhases())));
    EXPECT_EQ(script.asked.back(), "data set");
    EXPECT_TRUE(ModelPicture() == before);
}
