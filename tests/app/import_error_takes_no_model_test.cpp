// An import that shows an error takes no model: every import format's
// inputs (the seeds of its fuzz target), damaged field by field (a word, a
// number no data file holds, an unknown value, a number of 5000 digits in
// place of each field) and cut short before each field, are imported as the
// Import command imports them, and none of them both shows an "[Error]"
// and takes its model. The open model stays when nothing is taken.
#include "document/data_file_fixture.h"

#include "app/document_commands.h"
#include "document/model_reset.h"
#include "import/import_formats.h"
#include "import/import_state.h"
#include "import_fuzz.h"
#include "support/damaged_variants.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The import fuzz targets that read a real format (the made-up reader of
// the tests is the model builder's).
std::vector<std::string> FormatTargets()
{
    std::vector<std::string> names;
    for (const ImportFuzzTarget& target : ImportFuzzTargets())
        if (!target.made_up)
            names.push_back(target.name);
    return names;
}

// What an import tells of the program's own element table, which is not
// the import file's: the types go on from the defaults.
bool IsCompletionMessage(const std::string& message)
{
    for (const char* text : {"[Error] Failed to open ELEMENTS file", "[Error] Error reading ELEMENTS"})
        if (message.rfind(text, 0) == 0)
            return true;
    return false;
}

class ImportError : public DataFileTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        saved_.Keep(data_state, current_file_path, current_file_name, data_folder_string, data_modified,
                    results_valid, document_untitled, import_format, import_file_name, import_as_molecule,
                    import_format_names, import_format_extensions);
        InitImportTablesAndConstants();
    }
};

TEST_P(ImportError, NeverLeavesAModelTaken)
{
    namespace fs = std::filesystem;
    const ImportFuzzTarget& target = ImportFuzzTargetNamed(GetParam());
    const std::string folder = Path("import");
    std::vector<fs::path> seeds;
    for (const auto& entry : fs::directory_iterator(SourcePath("tests/fuzz/seeds/") + target.name))
        seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    // Each variant is imported with no model open (none to keep); the first
    // refused one once more over an open model, which stays.
    StartProgram();
    std::string refused_input;
    for (const fs::path& seed : seeds) {
        const std::string input = ReadWholeFile(seed.string());
        // The first line holds the answers: only the file is damaged.
        const std::size_t file_start = input.find('\n') + 1;
        const std::vector<std::string> variants =
            DamagedVariants(input.substr(file_start), {"abc", "1e13", "?", std::string(5000, '1').c_str()}, false);
        for (std::size_t v = 0; v < variants.size(); ++v) {
            ClearModelForLoad();
            data_state = 0;
            fs::remove_all(folder);
            fs::create_directory(folder);
            const std::string damaged = input.substr(0, file_start) + variants[v];
            const ImportedInput imported = ImportFuzzInput(target, damaged, folder);
            bool error = false;
            for (const std::string& message : imported.messages)
                error = error || (message.rfind("[Error]", 0) == 0 && !IsCompletionMessage(message));
            if (error && !imported.imported && refused_input.empty())
                refused_input = damaged;
            if (error && imported.imported) {
                std::string shown;
                for (const std::string& message : imported.messages)
                    shown += message + "\n";
                ADD_FAILURE() << seed.filename() << ", variant " << v << ":\n" << variants[v] << "\n" << shown;
            }
        }
    }
    // The damage reached the readers.
    ASSERT_FALSE(refused_input.empty());
    StartProgram();
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ReadModelFile(SourcePath("data/samples/water.qnr"))) << recorder.All();
    data_state = 1;
    ASSERT_TRUE(WriteDataFile(Path("before.qnr"))) << recorder.All();
    fs::remove_all(folder);
    fs::create_directory(folder);
    EXPECT_FALSE(ImportFuzzInput(target, refused_input, folder).imported);
    ASSERT_TRUE(WriteDataFile(Path("after.qnr"))) << recorder.All();
    EXPECT_EQ(ReadWholeFile(Path("after.qnr")), ReadWholeFile(Path("before.qnr")));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ImportError, ::testing::ValuesIn(FormatTargets()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
