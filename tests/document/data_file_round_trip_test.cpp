// What the program saves it opens again, as the same model: every sample
// and every data file and input deck the tests keep (the seeds of the fuzz
// targets), opened, saved and opened again, and saved a second time to the
// same bytes. A file the reader refuses is refused at the first open, with
// one message, never after a save.
#include "document/data_file_fixture.h"
#include "document/legacy_deck.h"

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
    ClearModelForLoad();
    if (!(GetParam().deck ? ReadLegacyDataFile(GetParam().path) : ReadDataFile(GetParam().path))) {
        EXPECT_EQ(errors(), 1) << "a refused file is told with one reason\n" << recorder.All();
        return;
    }
    if (GetParam().deck) {
        // A deck's model holds what the data file rounds (the cell angles in
        // radians): the model compared is the one its saved file gives.
        const std::string saved = Path("deck.qnr");
        ASSERT_TRUE(WriteDataFile(saved)) << recorder.All();
        recorder.Clear();
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(saved)) << "the saved deck is refused:\n" << recorder.All();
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

} // namespace
