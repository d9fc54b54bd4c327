// An import owes nothing to the model open before it: every import input
// of the tests (the seeds of the import fuzz targets), imported as the
// Import command imports it after each sample was opened, brings the
// messages and saves the bytes it brings and saves imported by a program
// just started.
#include "document/data_file_fixture.h"

#include "app/document_commands.h"
#include "import/import_formats.h"
#include "import/import_state.h"
#include "import_fuzz.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ImportAfterSampleCase {
    std::string name;     // readable test name: sample, target and input
    std::string sample;   // opened first
    std::string target;   // the import fuzz target whose input follows
    std::string input;
};
void PrintTo(const ImportAfterSampleCase& c, std::ostream* os) { *os << c.sample << ", then " << c.input; }

std::string Identifier(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// Every sample, then every seed of every import fuzz target.
std::vector<ImportAfterSampleCase> ImportInputsAfterEachSample()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> samples;
    for (const auto& entry : fs::directory_iterator(SourcePath("data/samples")))
        if (entry.path().extension() == ".qnr") samples.push_back(entry.path());
    std::sort(samples.begin(), samples.end());
    std::vector<ImportAfterSampleCase> cases;
    for (const fs::path& sample : samples)
        for (const ImportFuzzTarget& target : ImportFuzzTargets()) {
            std::vector<fs::path> inputs;
            for (const auto& entry : fs::directory_iterator(SourcePath("tests/fuzz/seeds/") + target.name))
                inputs.push_back(entry.path());
            std::sort(inputs.begin(), inputs.end());
            for (const fs::path& input : inputs)
                cases.push_back({Identifier(sample.stem().string() + "_then_" + target.name + "_" +
                                            input.stem().string()),
                                 sample.string(), target.name, input.string()});
        }
    return cases;
}

class ImportAfterSample : public DataFileTest, public ::testing::WithParamInterface<ImportAfterSampleCase> {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        saved_.Keep(data_state, current_file_path, current_file_name, data_folder_string, data_modified,
                    results_valid, document_untitled, import_format, import_file_name, import_as_molecule,
                    import_format_names);
        InitImportTablesAndConstants();
        StartProgram();
        data_state = 0;
    }

    // The case's input imported, its files written into a folder of their
    // own, emptied first (messages name the files: both imports use the same
    // names).
    ImportedInput Import()
    {
        namespace fs = std::filesystem;
        const std::string folder = Path("import");
        fs::remove_all(folder);
        fs::create_directory(folder);
        return ImportFuzzInput(ImportFuzzTargetNamed(GetParam().target), ReadWholeFile(GetParam().input), folder);
    }

    // The model saved, as its bytes.
    std::string Saved(const std::string& name)
    {
        EXPECT_TRUE(WriteDataFile(Path(name))) << recorder.All();
        return ReadWholeFile(Path(name));
    }
};

TEST_P(ImportAfterSample, SavesWhatItSavesImportedAlone)
{
    // The save's offer to drop the atom types no atom uses is taken.
    recorder.SetDefaultAnswer(wxOK);
    const ImportedInput alone = Import();
    const std::string alone_bytes = alone.imported ? Saved("alone.qnr") : std::string();

    StartProgram();
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ReadModelFile(GetParam().sample)) << recorder.All();
    data_state = 1;
    const ImportedInput after = Import();
    ASSERT_EQ(after.imported, alone.imported);
    EXPECT_EQ(after.messages, alone.messages);
    if (alone.imported) {
        EXPECT_EQ(Saved("after.qnr"), alone_bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryImportInput, ImportAfterSample, ::testing::ValuesIn(ImportInputsAfterEachSample()),
                         [](const ::testing::TestParamInfo<ImportAfterSampleCase>& info) { return info.param.name; });

} // namespace
