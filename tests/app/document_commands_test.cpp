// Reading a model file for the document commands: a failed read leaves the
// user's model and document as they were, a good one names the document,
// and a legacy deck becomes the data file beside it.
#include "app/document_commands.h"
#include "base/app_globals.h"
#include "calc/calculation_driver.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/results.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Appends one atom to the global table. A failed ASSERT in here returns from this helper alone, so
// the caller goes on to its next statement.
void AddAtom(const char* label, int type, double x, double y, double z)
{
    if (input_atoms.full()) {
        ASSERT_TRUE(GrowArray(input_atoms, 0));
    }
    InputAtom& atom = input_atoms[input_atom_count++];
    // The slot is set to a default InputAtom first, so fields not assigned below don't depend on
    // what the slot held before.
    atom = InputAtom{};
    atom.label = label;
    atom.type = type;
    atom.x = x;
    atom.y = y;
    atom.z = z;
}

// A small model: a title and a bent three-atom molecule.
void BuildModel(const std::string& title, double y)
{
    FreeObservedData();
    FreeForceConstantSpecs();
    model_title = title;
    atom_types.Free();
    // The type numbers 8 and 1 are the ones the atoms below refer to, with masses 16 and 1.
    for (int number : {8, 1}) {
        if (atom_types.full()) {
            ASSERT_TRUE(GrowArray(atom_types, 0));
        }
        AtomType& type = atom_types[atom_type_count++];
        type = AtomType{};
        type.type_number = number;
        type.mass = number == 8 ? 16.0 : 1.0;
    }
    // With y = 0.75 each O-H distance is sqrt(0.75² + 0.58²) = 0.948, and the H-O-H angle is
    // 2·atan(0.75 / 0.58), about 104.6 degrees.
    AddAtom("O1", 8, 0, 0, 0);
    AddAtom("H1", 1, 0, y, -0.58);
    AddAtom("H2", 1, 0, -y, -0.58);
    // A molecule in the unit cell: a model is refused without a usable cell.
    cell_a = cell_b = cell_c = 1.0;
    // Cell angles are held in radians: 90 degrees is stored as about 1.5708.
    cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
}

// Each test starts with a good file on disk and, in memory, a model whose title differs from the
// one in that file. The title therefore tells which of the two a read left behind.
class DocumentRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The names point to a folder other than the test's own, and the modified flag is set, so
        // a read that touches the document state shows up in the checks.
        current_file_name = "before.qnr";
        current_file_path = "/nowhere/before.qnr";
        data_folder = data_folder_string = "/nowhere";
        data_modified = true;
        document_untitled = false;
        saved_.Keep(data_state);
        data_state = 1;
        BuildModel("the user's model", 0.75);
        {
            // This recorder's scope ends with the write, so the test body starts with a recorder
            // of its own.
            ReportRecorder quiet;
            ASSERT_TRUE(WriteDataFile(dir_.File("good.qnr")));
        }
        BuildModel("the user's model", 0.75);
        // Changed only after the write: good.qnr keeps "the user's model", while memory holds the
        // edited title.
        model_title = "edited, not saved";
    }

    // Tests replace the global reader hook; without this a fake reader would stay in place for the
    // tests that follow.
    void TearDown() override { legacy_deck_reader = saved_reader_; }

    void ExpectUntouched()
    {
        EXPECT_EQ(model_title, "edited, not saved");
        // The count is asserted before element 1 is read, so an emptied table ends the helper here
        // instead of being indexed.
        ASSERT_EQ(input_atom_count, 3);
        EXPECT_EQ(input_atoms[1].label, "H1");
        EXPECT_DOUBLE_EQ(input_atoms[1].y, 0.75);
        EXPECT_EQ(current_file_name, "before.qnr");
        EXPECT_EQ(current_file_path, "/nowhere/before.qnr");
        EXPECT_EQ(data_folder, "/nowhere");
        EXPECT_EQ(data_folder_string, "/nowhere");
        EXPECT_TRUE(data_modified);
    }

    TempDir dir_;
    // Initialised when the fixture is constructed, before any test body can replace the hook.
    bool (*saved_reader_)(const std::string&) = legacy_deck_reader;
    SavedGlobals saved_;
};

TEST_F(DocumentRead, FailedReadsKeepTheModelAndTheDocument)
{
    struct Case {
        const char* name;
        const char* bytes;   // nullptr: the file does not exist
        const char* message;
    };
    const Case cases[] = {
        {"vanished.qnr", nullptr, "File open failed: "},
        {"MODEL.TXT", "A title\nATOM 1 C1 6 0 0 0\n", "Not a valid .QNR file"},
        {"short.qnr", "A title\nVERS 0.905000 \nATOM\n", "File read error: "},
        {"empty.qnr", "", "File read error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Write creates the file with these bytes, whereas File only gives a path, so the null
        // case names a file that isn't there.
        std::string path = c.bytes ? dir_.Write(c.name, c.bytes) : dir_.File(c.name);
        ReportRecorder rec;
        EXPECT_FALSE(ReadModelFile(path));
        EXPECT_TRUE(rec.Saw(c.message)) << rec.All();
        EXPECT_TRUE(rec.Saw(path)) << "the refusal names the file\n" << rec.All();
        if (!c.bytes) {
            EXPECT_TRUE(rec.Saw(c.message + path + " (No such file or directory)")) << rec.All();
        }
        // One refusal gives exactly one message; a second report of the same failure would break
        // this.
        EXPECT_EQ(rec.entries.size(), 1u) << rec.All();
        ExpectUntouched();
        // The same through the open-by-name of the recent-file list.
        rec.Clear();
        EXPECT_FALSE(OpenDataFileByName(path));
        EXPECT_TRUE(rec.Saw(c.message));
        ExpectUntouched();
    }
}

// Water cut right after its bond record, the atom line of the record
// missing: the file is refused with one message naming it and the line, and
// the model stays the user's.
TEST_F(DocumentRead, AFileCutInsideARecordKeepsTheModel)
{
    const std::string water = ReadWholeFile(SourcePath("data/samples/water.qnr"));
    // The match begins at the newline before the record, so bond + 1 is the first character of the
    // BOND line.
    const std::size_t bond = water.find("\nBOND 1 1 0 1 8.400000");
    ASSERT_NE(bond, std::string::npos);
    const std::size_t end = water.find('\n', bond + 1);
    const std::string path = dir_.Write("cut.qnr", water.substr(0, end + 1));
    const std::string line = std::to_string(std::count(water.begin(), water.begin() + bond + 1, '\n') + 1);
    ReportRecorder rec;
    EXPECT_FALSE(ReadModelFile(path));
    // The message quotes just the first 20 characters of the record, which is why 8.400000 appears
    // as 8.40000.
    EXPECT_EQ(rec.Shown(),
              std::vector<std::string>{"[Error] File read error: BOND 1 1 0 1 8.40000 - line " + line + " of " + path +
                                       ": the file ends after 0 of the 1 sub-lines of the record"});
    ExpectUntouched();
}

TEST_F(DocumentRead, AGoodReadNamesTheDocument)
{
    ReportRecorder rec;
    // Both flags start at the opposite of what is expected below, so the read itself has to set
    // them.
    energy_per_cell = 0;
    results_valid = 1;
    ASSERT_TRUE(ReadModelFile(dir_.File("good.qnr")));
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_EQ(model_title, "the user's model");
    EXPECT_EQ(current_file_name, "good.qnr");
    EXPECT_EQ(current_file_path, dir_.File("good.qnr"));
    EXPECT_EQ(data_folder, dir_.path());
    EXPECT_EQ(data_folder_string, dir_.path());
    EXPECT_FALSE(data_modified);
    EXPECT_EQ(energy_per_cell, 1);
    EXPECT_EQ(results_valid, 0);
}

// Opening by name replaces the model and puts calc_type back to 0, but the path and the modified
// flag stay as SetUp left them until the caller names the document.
TEST_F(DocumentRead, OpenByNameLeavesTheNamesToTheCaller)
{
    ReportRecorder rec;
    calc_type = 2;
    ASSERT_TRUE(OpenDataFileByName(dir_.File("good.qnr")));
    EXPECT_EQ(model_title, "the user's model");
    EXPECT_EQ(calc_type, 0);
    EXPECT_EQ(current_file_path, "/nowhere/before.qnr");
    EXPECT_TRUE(data_modified);
}

TEST_F(DocumentRead, ALegacyDeckBecomesTheDataFileBesideIt)
{
    legacy_deck_reader = [](const std::string&) {
        model_title = "from the deck";
        return true;
    };
    std::string deck = dir_.Write("MODEL.QNV", "deck cards\n");
    ReportRecorder rec;
    // Cleared first, because SetUp sets it and the check below would otherwise pass without the
    // read doing anything.
    data_modified = false;
    ASSERT_TRUE(ReadModelFile(deck));
    EXPECT_EQ(model_title, "from the deck");
    EXPECT_EQ(current_file_path, dir_.File("MODEL.qnr"));
    EXPECT_EQ(current_file_name, "MODEL.qnr");
    EXPECT_TRUE(data_modified);   // nothing is written yet
    EXPECT_EQ(ReadWholeFile(deck), "deck cards\n");
}

TEST_F(DocumentRead, AFailedDeckIsNotOpened)
{
    legacy_deck_reader = [](const std::string&) {
        model_title = "half a deck";
        // The atoms are gone by the time the reader returns false, so ExpectUntouched can find
        // three of them only if the model is put back.
        input_atoms.Free();
        return false;
    };
    std::string deck = dir_.Write("broken.qnv", "x\n");
    ReportRecorder rec;
    EXPECT_FALSE(ReadModelFile(deck));
    ExpectUntouched();
}

// Whatever escapes a reader (here the deck reader, after it has emptied
// part of the model) is told once, with the file and the reason, and the
// model comes back whole, with the results of its last calculation.
TEST_F(DocumentRead, AnExceptionFromAReaderIsToldAndTheModelStays)
{
    struct Case {
        const char* name;
        bool (*reader)(const std::string&);
        const char* reason;
    };
    // The lambdas need their explicit bool return type: their bodies only throw, so a deduced type
    // would be void and would not convert to the reader pointer.
    const Case cases[] = {
        {"runtime_error",
         [](const std::string&) -> bool {
             model_title = "half a deck";
             input_atoms.Free();
             throw std::runtime_error("atom count 12 beyond the 3 cards read");
         },
         "atom count 12 beyond the 3 cards read"},
        {"bad_alloc",
         [](const std::string&) -> bool {
             model_title = "half a deck";
             input_atoms.Free();
             throw std::bad_alloc();
         },
         "not enough memory"},
        {"not a standard exception",
         [](const std::string&) -> bool {
             input_atoms.Free();
             // An int is not a std::exception, so only a catch-all handler can stop it, and there
             // is no text to quote.
             throw 7;
         },
         "an unknown error"},
    };
    std::string deck = dir_.Write("thrown.qnv", "x\n");
    // Results of an earlier calculation, with the count matching the three frequencies. A good
    // read clears results_valid, but a failed one must keep all of this.
    mode_frequencies[0] = {1595.0, 3657.0, 3756.0};
    mode_counts[0] = 3;
    results_valid = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        legacy_deck_reader = c.reader;
        ReportRecorder rec;
        EXPECT_FALSE(ReadModelFile(deck));
        // Comparing the whole text also rules out a second message.
        EXPECT_EQ(rec.All(), "[Error] Reading " + deck + " failed: " + c.reason + "\n");
        ExpectUntouched();
        EXPECT_EQ(mode_counts[0], 3);
        EXPECT_EQ(mode_frequencies[0], (std::vector<double>{1595.0, 3657.0, 3756.0}));
        EXPECT_EQ(results_valid, 1);
    }
    // The fixture does not put the results back, so they are dropped here, after the loop, for the
    // sake of later tests.
    FreeCalculationResults();
    results_valid = 0;
}

TEST(DocumentNames, LegacyDeckPaths)
{
    // The extension counts in any letter case, but only at the end of the path: a folder called
    // d.qnv does not make its file a deck.
    const std::pair<const char*, bool> cases[] = {
        {"MODEL.QNV", true}, {"/d/a.qnv", true},     {"/d/a.QnV", true},
        {"MODEL.TXT", false}, {"/d.qnv/file", false}, {"/d/a.qnr", false},
    };
    for (const auto& [path, deck] : cases)
        EXPECT_EQ(IsLegacyDeckPath(path), deck) << path;
    // Only the extension changes; the folder and the upper-case base name stay.
    EXPECT_EQ(DataFilePathOfDeck("/d/x/MODEL.QNV"), "/d/x/MODEL.qnr");
}

TEST(DocumentNames, NewStartsFromP1AndAUnitCell)
{
    // Every value set here differs from the one expected after the reset, so none of the checks
    // can pass on a leftover.
    jsymop = 3;
    std::strcpy(space_group_hm, "P_1_21/c_1");
    symop_text_count = 4;
    cell_a = 5;
    cell_beta = 1.9;
    model_title = "old";
    fcon_count = 7;
    cartesian_force_mode = 2;
    cartesian_force_file = "x.car";
    InitConstants();
    ResetModelForNew();
    EXPECT_EQ(jsymop, 0);
    // These are character arrays, so STREQ is needed to compare the text and not the addresses.
    EXPECT_STREQ(space_group_hm, "P1");
    EXPECT_STREQ(point_group_schoenflies, "C1");
    EXPECT_STREQ(lattice_letter, "P");
    EXPECT_EQ(symop_text_count, 1);
    EXPECT_STREQ(symop_text[0].text, "X,Y,Z;");
    EXPECT_EQ(point_group_number, 1);
    EXPECT_DOUBLE_EQ(cell_a, 1.0);
    // acos(0) is pi/2, the 90 degrees of the unit cell in radians; the tolerance leaves room for
    // rounding in the conversion.
    EXPECT_NEAR(cell_beta, std::acos(0.0), 1e-9);
    EXPECT_EQ(model_title, "");
    EXPECT_EQ(fcon_count, 0);
    EXPECT_EQ(cartesian_force_mode, 0);
    EXPECT_EQ(cartesian_force_file, "");
}

} // namespace
