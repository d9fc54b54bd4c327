// Opening a legacy deck as a document: the model becomes the data file
// beside the deck, and a deck that cannot be read leaves the user's model,
// file and title as they were.
#include "document/data_file_fixture.h"

#include "app/document_commands.h"
#include "app/file_commands.h"
#include "document/legacy_deck.h"
#include "support/legacy_decks.h"

#include <ostream>

namespace {

// The user's model is open while a deck is read: a failed read gives it back.
class LegacyDeckOpen : public DataFileTest {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        saved_.Keep(data_state);
        data_state = 1;
    }
};

TEST_F(LegacyDeckOpen, DeckBecomesTheDataFileBesideIt)
{
    const std::string deck = folder_.Write("water.qnv", DeckText(WaterDeck()));
    ASSERT_EQ(legacy_deck_reader, &ReadLegacyDataFile);
    ASSERT_TRUE(ReadModelFile(deck)) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(current_file_path, Path("water.qnr"));
    EXPECT_EQ(current_file_name, "water.qnr");
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(model_title, "Water H2O in C2v");
    EXPECT_EQ(jsymop, 4);
    EXPECT_EQ(ReadWholeFile(deck), DeckText(WaterDeck()));
}

TEST_F(LegacyDeckOpen, FailedDeckLeavesTheUsersModel)
{
    const std::string sample = folder_.Write("water.qnr", ReadWholeFile(SourcePath("data/samples/water.qnr")));
    ASSERT_TRUE(ReadModelFile(sample)) << recorder.All();
    ASSERT_TRUE(WriteDataFile(Path("before.qnr")));
    const std::string path_before = current_file_path;

    const Deck water = WaterDeck();
    std::vector<Deck> bad;
    for (size_t cut = 0; cut < water.size(); cut += 3)
        bad.emplace_back(water.begin(), water.begin() + static_cast<long>(cut));
    bad.push_back(With(water, "18 end of force constants", {"  0"}));
    bad.push_back(With(water, "11 Urey-Bradley model", {"  0", "  1  9  2  2  2  2  2  2  2  2  2"}));
    for (size_t k = 0; k < bad.size(); ++k) {
        recorder.Clear();
        data_modified = false;
        const std::string deck = folder_.Write("bad.qnv", DeckText(bad[k]));
        EXPECT_FALSE(ReadModelFile(deck)) << k;
        EXPECT_EQ(recorder.Count("Error reading data file"), 1) << k << "\n" << recorder.All();
        EXPECT_EQ(current_file_path, path_before) << k;
        EXPECT_FALSE(data_modified) << k;
        ASSERT_TRUE(WriteDataFile(Path("after.qnr")));
        EXPECT_EQ(ReadWholeFile(Path("after.qnr")), ReadWholeFile(Path("before.qnr"))) << k;
    }

    // A deck that does not open is not handed to the reader.
    recorder.Clear();
    EXPECT_FALSE(ReadModelFile(Path("missing.qnv")));
    EXPECT_TRUE(recorder.Saw("File open failed")) << recorder.All();
    EXPECT_FALSE(recorder.Saw("Data file not found")) << recorder.All();
}

// The display defaults saved, or read, in a running program are what a
// deck opened afterwards starts from, as after a new start; the settings
// that are no display defaults start as at the start.
TEST_F(LegacyDeckOpen, DeckStartsFromTheDisplayDefaultsSavedOrRead)
{
    const std::string deck = folder_.Write("water.qnv", DeckText(WaterDeck()));
    AtomPlotSettings& a = AtomPlotParams;
    const auto set_model_look = [&] {
        a.background_rgb[0] = a.background_rgb[1] = a.background_rgb[2] = 7;
        a.rim_width = 0.5;
        angle_force_units = 1;
    };
    a.background_rgb[0] = 10;
    a.background_rgb[1] = 20;
    a.background_rgb[2] = 30;
    a.rim_width = 0.025;
    angle_force_units = 1;
    SaveDefaultSettings();
    set_model_look();
    ASSERT_TRUE(ReadModelFile(deck)) << recorder.All();
    EXPECT_EQ(a.background_rgb[0], 10);
    EXPECT_EQ(a.background_rgb[1], 20);
    EXPECT_EQ(a.background_rgb[2], 30);
    EXPECT_EQ(a.rim_width, 0.025);
    EXPECT_EQ(angle_force_units, 0);
    const auto saved = DumpModel();
    StartProgram();
    ASSERT_TRUE(ReadModelFile(deck)) << recorder.All();
    EXPECT_EQ(DumpModel(), saved);

    // Display defaults that another run stored.
    config->Write("defaults/line02", "40 50 60 0 15 1 0 255 0 0 ");
    ReadDefaultSettings();
    set_model_look();
    ASSERT_TRUE(ReadModelFile(deck)) << recorder.All();
    EXPECT_EQ(a.background_rgb[0], 40);
    EXPECT_EQ(a.background_rgb[1], 50);
    EXPECT_EQ(a.background_rgb[2], 60);
    EXPECT_EQ(a.rim_width, 0.025);
    EXPECT_EQ(angle_force_units, 0);
}

// A deck carries part of a model: what it leaves out is what a started
// program holds, never what the model open before it held (its atom types'
// shades, colours and charges, its symmetry, its settings). Each deck of the
// tests, opened after each sample, saves the bytes it saves opened alone.
struct DeckCase {
    const char* name;
    Deck (*deck)();
};
void PrintTo(const DeckCase& c, std::ostream* out) { *out << c.name; }

class DeckAfterEverySample : public LegacyDeckOpen, public ::testing::WithParamInterface<DeckCase> {
protected:
    // The deck opened through the command, as the data file it saves.
    std::string OpenedAndSaved(const std::string& deck)
    {
        EXPECT_TRUE(ReadModelFile(deck)) << recorder.All();
        EXPECT_TRUE(WriteDataFile(Path("saved.qnr"))) << recorder.All();
        return ReadWholeFile(Path("saved.qnr"));
    }
};

TEST_P(DeckAfterEverySample, SavesWhatItSavesOpenedAlone)
{
    const std::string deck = folder_.Write("deck.qnv", DeckText(GetParam().deck()));
    const std::string alone = OpenedAndSaved(deck);
    for (const char* sample : {"carbon_dioxide", "iron_tetrachloride", "methane", "rock_salt", "water"}) {
        SCOPED_TRACE(sample);
        StartProgram();
        const std::string path =
            folder_.Write(std::string(sample) + ".qnr", ReadWholeFile(SourcePath("data/samples/" + std::string(sample) + ".qnr")));
        ASSERT_TRUE(ReadModelFile(path)) << recorder.All();
        EXPECT_EQ(OpenedAndSaved(deck), alone);
    }
}

const DeckCase kDeckCases[] = {
    {"Water", &WaterDeck},
    {"WaterSymmetryOnly", &SymmetryOnlyWaterDeck},
    {"EveryRecordKind", &FullDeck},
};

INSTANTIATE_TEST_SUITE_P(Decks, DeckAfterEverySample, ::testing::ValuesIn(kDeckCases),
                         [](const ::testing::TestParamInfo<DeckCase>& info) { return std::string(info.param.name); });

} // namespace
