// What the program saves it opens again, as the same model: every sample
// and every data file and input deck the tests keep (the seeds of the fuzz
// targets), opened, saved and opened again, and saved a second time to the
// same bytes. A file the reader refuses is refused at the first open, with
// one message, never after a save. A model owes nothing to the one open
// before it: every file opened after each sample saves what it saves opened
// alone. A record cut in the middle refuses the file.
#include "document/data_file_fixture.h"
#include "document/legacy_deck.h"
#include "support/legacy_decks.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct DataFileCase {
    std::string name;   // readable test name: folder and file
    std::string path;
    bool deck;   // an input deck (.qnv), else a data file
};

// A failed case names its file.
void PrintTo(const DataFileCase& c, std::ostream* os) { *os << c.path; }

// Every data file under the samples and the fuzz seeds.
std::vector<DataFileCase> DataFilesOfTheTests()
{
    namespace fs = std::filesystem;
    std::vector<DataFileCase> files;
    auto add = [&files](const fs::path& file, const std::string& prefix) {
        std::string ext = file.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext != ".qnr" && ext != ".qnv") return;
        std::string name = prefix + "_" + file.stem().string();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        files.push_back({name, file.string(), ext == ".qnv"});
    };
    for (const auto& entry : fs::directory_iterator(SourcePath("data/samples"))) add(entry.path(), "sample");
    for (const auto& target : fs::directory_iterator(SourcePath("tests/fuzz/seeds")))
        if (target.is_directory())
            for (const auto& entry : fs::directory_iterator(target.path()))
                add(entry.path(), "seed_" + target.path().filename().string());
    std::sort(files.begin(), files.end(), [](const DataFileCase& a, const DataFileCase& b) { return a.name < b.name; });
    return files;
}

class DataFileRoundTrip : public DataFileTest, public ::testing::WithParamInterface<DataFileCase> {};

TEST_P(DataFileRoundTrip, TheSavedFileOpensAsTheSameModel)
{
    // A setting rotation offered at the first open is taken: it is saved
    // with the model and not offered again.
    recorder.SetDefaultAnswer(wxOK);
    auto errors = [this] {
        int count = 0;
        for (const auto& e : recorder.entries) count += e.caption == "Error";
        return count;
    };
    if (GetParam().deck) {
        // A deck holds no fonts: its model has those of the preferences,
        // made usable as a data file's load makes them (here a size below 6
        // points and no face).
        AtomPlotParams.label_font.point_size = 3;
        AtomPlotParams.label_font.face.clear();
        SpectraPlotParams.font.point_size = 0;
        starting_model_settings = TakeModelSettings();
    }
    ClearModelForLoad();
    if (!(GetParam().deck ? ReadLegacyDataFile(GetParam().path) : ReadDataFile(GetParam().path))) {
        EXPECT_EQ(errors(), 1) << "a refused file is told with one reason\n" << recorder.All();
        return;
    }
    if (GetParam().deck) {
        // A deck's model holds what the data file rounds (the cell angles in
        // radians): it is compared with the model its saved file gives as
        // precisely as the file keeps it, and that model is compared with the
        // next one exactly.
        const std::string saved = Path("deck.qnr");
        ASSERT_TRUE(WriteDataFile(saved)) << recorder.All();
        const auto deck_model = DumpModel();   // as saved: types no atom uses are dropped
        recorder.Clear();
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(saved)) << "the saved deck is refused:\n" << recorder.All();
        EXPECT_EQ(ModelDifferences(deck_model, DumpModel()), std::vector<std::string>{});
        // The type beside every label is read as the type.
        for (const InputAtom& atom : input_atoms) EXPECT_GT(atom.type, 0) << atom.label;
    }
    const auto opened = DumpModel();
    const std::string first = Path("first.qnr");
    ASSERT_TRUE(WriteDataFile(first)) << recorder.All();

    recorder.Clear();
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(first)) << "the saved file is refused:\n" << recorder.All();
    EXPECT_EQ(errors(), 0) << recorder.All();
    const auto reopened = DumpModel();
    for (const auto& [name, value] : opened) {
        if (!ResetByReader(name)) {
            EXPECT_EQ(reopened.at(name), value) << name;
        }
    }

    const std::string second = Path("second.qnr");
    ASSERT_TRUE(WriteDataFile(second)) << recorder.All();
    EXPECT_EQ(ReadWholeFile(second), ReadWholeFile(first));
}

INSTANTIATE_TEST_SUITE_P(EveryDataFile, DataFileRoundTrip, ::testing::ValuesIn(DataFilesOfTheTests()),
                         [](const ::testing::TestParamInfo<DataFileCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// A file opened after another
// ---------------------------------------------------------------------------

// A model file of the table: a file of the tests, or a text written for the
// case (into the test's folder).
struct ModelFile {
    std::string name;
    std::string path;   // empty: the text is the file
    std::string text;
    bool deck;
};

struct AfterSampleCase {
    std::string name;
    std::string sample;   // opened first
    ModelFile file;       // then this
};
void PrintTo(const AfterSampleCase& c, std::ostream* os) { *os << c.sample << ", then " << c.file.name; }

// Small files that leave out what a sample has: the symmetry, the settings,
// the force field.
std::vector<ModelFile> MinimalFiles()
{
    const std::string atom = "ATOM 1 Na1 11 0.000000 0.000000 0.000000\n"
                             "ATTY 1 0 1 0 128 128 128 22.990000 0.000000 1.000000 11\n";
    return {
        {"cell_only", "", "Cell only\nVERS 0.905\nCELL 5 5 5\n" + atom, false},
        {"version_only", "", "Version only\nVERS 0.905\n", false},
        {"point_group_without_flags", "", "Point group\nVERS 0.905\nSYM1 2\nCELL 5 5 5\n" + atom, false},
        {"symbol_before_option", "", "Symbol first\nVERS 0.905\nSSTR C2v mm2 25\nSYM1 2 0 0 25 8 0 0 4\n" + atom,
         false},
    };
}

// Every sample first, then every data file and input deck of the tests and
// the small files.
std::vector<AfterSampleCase> FilesAfterEachSample()
{
    std::vector<ModelFile> files;
    for (const DataFileCase& c : DataFilesOfTheTests())
        files.push_back({c.name, c.path, "", c.deck});
    for (const ModelFile& f : MinimalFiles()) files.push_back(f);
    files.push_back({"water_deck", "", DeckText(WaterDeck()), true});
    std::vector<AfterSampleCase> cases;
    for (const DataFileCase& sample : DataFilesOfTheTests()) {
        if (sample.name.rfind("sample_", 0) != 0) continue;
        for (const ModelFile& file : files)
            cases.push_back({sample.name.substr(7) + "_then_" + file.name, sample.path, file});
    }
    return cases;
}

class FileAfterSample : public DataFileTest, public ::testing::WithParamInterface<AfterSampleCase> {
protected:
    // Opens the file of the case as Open does (the observed data and force
    // records freed, the rest the reader's); true when it was read.
    bool OpenFile()
    {
        const ModelFile& file = GetParam().file;
        const std::string path = file.path.empty() ? folder_.Write(file.deck ? "model.qnv" : "model.qnr", file.text)
                                                   : file.path;
        FreeObservedData();
        FreeForceConstantSpecs();
        return file.deck ? ReadLegacyDataFile(path) : ReadDataFile(path);
    }
};

TEST_P(FileAfterSample, SavesWhatItSavesOpenedAlone)
{
    recorder.SetDefaultAnswer(wxOK);
    const bool alone = OpenFile();
    const std::string alone_messages = recorder.All();
    std::string alone_bytes;
    std::map<std::string, std::string> alone_model;
    if (alone) {
        ASSERT_TRUE(WriteDataFile(Path("alone.qnr"))) << recorder.All();
        alone_bytes = ReadWholeFile(Path("alone.qnr"));
        alone_model = DumpModel();
    }

    StartProgram();
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ReadDataFile(GetParam().sample)) << recorder.All();
    recorder.Clear();
    ASSERT_EQ(OpenFile(), alone) << recorder.All();
    EXPECT_EQ(recorder.All(), alone_messages);
    if (!alone) return;
    ASSERT_TRUE(WriteDataFile(Path("after.qnr"))) << recorder.All();
    EXPECT_EQ(ReadWholeFile(Path("after.qnr")), alone_bytes);
    std::vector<std::string> differences;
    for (const auto& [name, value] : DumpModel()) {
        const auto other = alone_model.find(name);
        if (other == alone_model.end() || other->second != value)
            differences.push_back(name + ": " + value + " | " + (other == alone_model.end() ? "(none)" : other->second));
    }
    for (const auto& [name, value] : alone_model)
        if (!DumpModel().count(name)) differences.push_back(name + ": (none) | " + value);
    EXPECT_EQ(differences, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryFile, FileAfterSample, ::testing::ValuesIn(FilesAfterEachSample()),
                         [](const ::testing::TestParamInfo<AfterSampleCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// A record cut in the middle
// ---------------------------------------------------------------------------

// The keywords of the records; every other line belongs to the record above
// it (the atom lines of a force record, a font's face, a Cartesian block).
bool StartsARecord(const std::string& line)
{
    static const char* const keywords[] = {
        "VERS", "FLG1", "FLG2", "FLG3", "FLG4", "PFLG", "CON1", "CON2", "CON3", "ORIE", "SYM1", "SSTR", "INTN",
        "HALL", "OPER", "CELL", "LATT", "ROTA", "FCAR", "FFAC", "ATOM", "FFLG", "BOND", "BBDG", "BNDM", "BBGM",
        "ANGL", "ANGM", "TAUC", "TAUM", "PSIC", "PSIM", "UBTY", "UBBO", "UBDG", "INTC", "INTM", "ATTY", "SPFL",
        "ATFT", "SPFT", "OBS0", "OBS1", "OBS2", "LSQC", "NRPR", "NRP2", "NRP3", "SPCV", "SIE1", "SIE2", "SIE3",
        "SIE4", "SIE5", "IRNO", "IRNM", "IROB", "RANO", "RANM", "RAOB", "IXNO", "IXNM", "IXOB", "CFTT", "FCPM",
        "FCUR", "IXS1", "IXS2", "ISO1", "ISO2", "NRVD", "NRVO", "THRM"};
    for (const char* k : keywords)
        if (line.compare(0, 4, k) == 0) return true;
    return false;
}

struct CutCase {
    std::string name;
    std::string sample;
    int lines_kept;    // the file up to this line
    int record_line;   // the line of the record that is cut (1-based)
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.sample << " cut after line " << c.lines_kept; }

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

// Every sample and Cartesian-block seed cut after each line that a line of
// the same record follows.
std::vector<CutCase> RecordsCutInTheMiddle()
{
    std::vector<CutCase> cases;
    for (const DataFileCase& file : DataFilesOfTheTests()) {
        if (file.deck || (file.name.rfind("sample_", 0) != 0 && file.name != "seed_data_file_water_c2_block"))
            continue;
        const std::vector<std::string> lines = Lines(ReadWholeFile(file.path));
        int record = 0;
        for (int k = 1; k < static_cast<int>(lines.size()); ++k) {
            if (StartsARecord(lines[k - 1])) record = k;
            if (record > 1 && !StartsARecord(lines[k]))
                cases.push_back({file.name + "_after_line_" + std::to_string(k), file.path, k, record});
        }
    }
    return cases;
}

class CutRecord : public DataFileTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutRecord, RefusesTheFileNamingItAndTheLine)
{
    const std::vector<std::string> lines = Lines(ReadWholeFile(GetParam().sample));
    std::string text;
    for (int k = 0; k < GetParam().lines_kept; ++k) text += lines[static_cast<std::size_t>(k)] + "\n";
    const std::string path = folder_.Write("cut.qnr", text);
    recorder.SetDefaultAnswer(wxOK);
    EXPECT_FALSE(ReadDataFile(path));
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    const std::string& message = recorder.entries[0].text;
    EXPECT_NE(message.find("line " + std::to_string(GetParam().record_line) + " of " + path), std::string::npos)
        << message;
}

INSTANTIATE_TEST_SUITE_P(EveryMultiLineRecord, CutRecord, ::testing::ValuesIn(RecordsCutInTheMiddle()),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });


// ---------------------------------------------------------------------------
// Records in orders the writer does not use
// ---------------------------------------------------------------------------

struct FixedPointCase {
    std::string name;
    std::string text;
    bool refused;   // the file is refused at once, with one message
};
void PrintTo(const FixedPointCase& c, std::ostream* os) { *os << c.name; }

// A file of the tests with a record after its end.
std::string SeedWith(const std::string& seed, const std::string& record)
{
    return ReadWholeFile(SourcePath("tests/fuzz/seeds/data_file/" + seed)) + record;
}

std::vector<FixedPointCase> RecordsOutOfTheirPlace()
{
    const std::string head = "Out of place\nVERS 0.905000 \n";
    const std::string atom = "CELL 5 5 5\nATOM 1 Fe1 26 0.1 0.2 0.3\n"
                             "ATTY 1 0 1 0 128 128 128 55.845000 0.000000 1.250000 26\n";
    const std::string nrpr = "NRPR 0 0 6.000000 1.000000 1.000000 26 1\n";
    return {
        {"two_symmetry_options", "Two options\nVERS\nSYM1 3\nSSTR 0\nSYM1 1", false},
        {"symbol_before_its_option", head + "SSTR D2h mmm 47\nSYM1 2 0 0 47 3 0 0 7\n" + atom, false},
        {"empty_point_group_symbol", head + "SYM1 2 0 0 0 0 0 0 4\nSSTR * * *\n" + atom, false},
        {"operator_after_the_block", SeedWith("water_c2_block.qnr", "OPER X,Y,Z;\n"), true},
        {"symbol_after_the_block", SeedWith("water_c2_block.qnr", "SSTR C2 2 3\n"), true},
        {"international_symbol_after_the_block", SeedWith("water_c2_block.qnr", "INTN P_2\n"), true},
        {"hall_symbol_after_the_block", SeedWith("water_c2_block.qnr", "HALL P 2y\n"), true},
        {"option_after_the_block", SeedWith("water_c2_block.qnr", "SYM1 1 0 0 3\n"), true},
        {"nrvs_points_before_their_scale", head + atom + "NRNO 3\nNRVS 10 1\nNRVS 20 2\nNRVS 30 1\n" + nrpr, false},
        {"old_nrvs_points_before_their_record",
         head + atom + "NRNO 3\nNRVS 10 1\nNRVS 20 2\nNRVS 30 1\nNRPR 0 0 6.0 1.0 1.0 26\n", false},
        {"nrvs_name_with_blanks", head + atom + "NRNM my nrvs.dat\nNRNO 2\nNRVS 1 1\nNRVS 2 1\n" + nrpr, false},
        {"scale_factor_without_its_file", head + atom + "FFAC 0\n", false},
        {"siesta_cell_without_its_flag", head + atom + "SIE3 1 2 3 4\nSIE4 5 6 7 8 9\n", false},
        {"nrvs_orientation_without_points", head + atom + "NRVD 1 2 1.5 30 40 1 0 0 name\n", false},
        {"spectrum_names_without_their_data", head + atom + "IRNM ir.txt\nRANM r.txt\nIXNM x.txt\nNRNM n.txt\nNRM1 m.txt\n",
         false},
        // Its five points announced, none given: refused.
        {"nrvs_curve_without_its_points", head + atom + "NRVD 1 2 1.5 30 40 1 3 5 name\n", true},
        // A point before its count has no room: refused.
        {"point_before_its_count", head + atom + "IROB 100 5\nIRNO 2\nIROB 100 1\nIROB 200 2\n", true},
        // The block sets the species count: one more after it is refused.
        {"species_after_the_block", SeedWith("water_c2_block.qnr", "SPFL 0 0 0\n"), true},
        {"species_after_a_block_without_centre",
         "t\nVERS 0.905\nSYM1 3 0 0 0 0 0 0 57 0 0 1 0\nCFTT x.sym\n2 2\n 1 0 0 0 1 0 0 0 1\n -1 0 0 0 -1 0 0 0 1\n"
         " 2 1 2 2 1 3\n 1 1 1 2 1 3 2 4 2 5 2 6\nA 1 1 1  0 0 1 0 0 1\n 0 0 1\n 1\nB 1 1 1  1 1 0 1 1 0\n 1 0 0\n 1\n"
         "SPFL 0 0 0\n",
         true},
        {"second_count_after_points", head + atom + "IRNO 0\nIROB 0 2\nVERS\nIRNO 0\n", true},
        {"atom_type_charge_without_its_flag", head + "CELL 5 5 5\nATOM 1 H1 1 0.1 0.2 0.3\n"
                                                        "ATTY 1 0 1 0 255 255 255 1.008 0.4 0.31 1\n", false},
        {"cell_angles_finer_than_the_file", head + "CELL 5 5 5 1.22173047 1.22173047 1.57079633\n", false},
    };
}

class RecordOutOfPlace : public DataFileTest, public ::testing::WithParamInterface<FixedPointCase> {};

TEST_P(RecordOutOfPlace, ReachesAFixedPointWithTheSameModelOrIsRefused)
{
    recorder.SetDefaultAnswer(wxOK);
    const std::string path = folder_.Write("in.qnr", GetParam().text);
    const bool opened = ReadDataFile(path);
    ASSERT_EQ(opened, !GetParam().refused) << recorder.All();
    if (!opened) {
        EXPECT_EQ(recorder.entries.size(), 1u) << recorder.All();
        return;
    }
    ASSERT_TRUE(WriteDataFile(Path("first.qnr"))) << recorder.All();
    const auto saved = DumpModel();
    recorder.Clear();
    FreeObservedData();
    FreeForceConstantSpecs();
    ASSERT_TRUE(ReadDataFile(Path("first.qnr"))) << recorder.All();
    EXPECT_EQ(ModelDifferences(saved, DumpModel()), std::vector<std::string>{}) << ReadWholeFile(Path("first.qnr"));
    ASSERT_TRUE(WriteDataFile(Path("second.qnr"))) << recorder.All();
    EXPECT_EQ(ReadWholeFile(Path("second.qnr")), ReadWholeFile(Path("first.qnr")));
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, RecordOutOfPlace, ::testing::ValuesIn(RecordsOutOfTheirPlace()),
                         [](const ::testing::TestParamInfo<FixedPointCase>& info) { return info.param.name; });

} // namespace
