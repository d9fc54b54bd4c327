// Damaged preference files: every field of SCRPTR and DEFAULTS is replaced
// in turn by a hostile value (a negative or huge number, a long word), and
// every line is cut short. The readers report what they cannot use and keep
// the keyword list, the text fields and the fonts within their tables. Run
// under AddressSanitizer (QUELTAN_ASAN=1 ./test.sh) to catch a write past a
// fixed array too.
#include "base/app_globals.h"
#include "document/defaults.h"
#include "document/preferences.h"
#include "import/import_formats.h"
#include "spectra/settings/spectra_params.h"
#include "support/damaged_variants.h"
#include "support/private_program_folder.h"
#include "support/recorder.h"
#include "support/saved_settings.h"
#include "support/test_paths.h"
#include "view/atom_plot_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DamagedPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeepProgramSettings(saved_);
        InitImportTablesAndConstants();
        program_.Enter(folder_.path(), folder_.File("config.ini"));
        ResetKeywords();
    }
    void TearDown() override
    {
        program_.Leave();
        InitImportTablesAndConstants();
        ResetKeywords();
    }
    static void ResetKeywords()
    {
        std::memset(shelx_keywords, 0, sizeof shelx_keywords);
        for (int k = 0; k < kDefaultShelxKeywordCount; ++k) std::strcpy(shelx_keywords[k], default_shelx_keywords[k]);
        shelx_keyword_count = kDefaultShelxKeywordCount;
    }

    ReportRecorder recorder;
    TempDir folder_;
    PrivateProgramFolder program_;
    SavedGlobals saved_;
};

std::vector<std::string> Variants(const std::string& text)
{
    return DamagedVariants(text, {"-1", "-2147483648", "2147483647", "1e308",
                                  "AVERYLONGWORDTHATFITSNOFIELDOFANYRECORDATALL"},
                           false);
}

void ExpectWithinTables(const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_GE(shelx_keyword_count, 0);
    EXPECT_LE(shelx_keyword_count, kShelxKeywordSlots);
    for (int k = 0; k < kShelxKeywordSlots; ++k) EXPECT_LE(std::strlen(shelx_keywords[k]), 4u) << k;
    for (int k = 0; k < kImportListCount; ++k)
        EXPECT_LE(import_format_extensions[k].size(), std::size_t(kImportExtensionLength)) << k;
    for (const PlotFont* f : {&AtomPlotParams.label_font, &SpectraPlotParams.font})
        EXPECT_LE(f->face.size(), 63u);
}

TEST_F(DamagedPreferencesTest, ReadersStayWithinTheirTables)
{
    WriteScrptrFile();
    WriteDefaultsFile();
    const std::string scrptr = ReadWholeFile(folder_.File("SCRPTR"));
    const std::string defaults = ReadWholeFile(folder_.File("DEFAULTS"));
    ASSERT_FALSE(scrptr.empty());
    ASSERT_FALSE(defaults.empty());

    struct File {
        const char* name;
        const std::string* text;
        void (*read)();
    };
    const File files[] = {{"SCRPTR", &scrptr, ReadScrptrFile}, {"DEFAULTS", &defaults, ReadDefaultsFile}};
    for (const File& file : files) {
        const std::vector<std::string> variants = Variants(*file.text);
        ASSERT_GT(variants.size(), 100u) << file.name;
        int reported = 0;
        for (std::size_t v = 0; v < variants.size(); ++v) {
            recorder.Clear();
            InitImportTablesAndConstants();
            ResetKeywords();
            folder_.Write(file.name, variants[v]);
            file.read();
            if (!recorder.entries.empty()) ++reported;
            ExpectWithinTables(std::string(file.name) + " variant " + std::to_string(v));
            if (HasFailure()) {
                ADD_FAILURE() << "first failing variant:\n" << variants[v];
                return;
            }
        }
        // Cut lines are seen and reported.
        EXPECT_GT(reported, 10) << file.name;
        folder_.Write(file.name, *file.text);
    }
}

} // namespace
