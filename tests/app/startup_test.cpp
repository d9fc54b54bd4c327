// Start-up without a display: the import table and identity, the command
// line, the stored preferences that start-up reads, and the chooser's
// folder and filters.
#include "app/startup.h"
#include "base/app_globals.h"
#include "base/program_identity.h"
#include "document/defaults.h"
#include "document/preferences.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "output/output_state.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/fileconf.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the table and identity set-up against a temporary configuration.
class StartupTables : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own folder,
    // configuration and freshly filled tables.
    void SetUp() override
    {
        config = CreateConfiguration(dir.File("queltan.conf"));
        InitImportTablesAndConstants();
        InitProgramIdentity();
    }
    void TearDown() override
    {
        // The configuration goes while dir still exists, because members are destroyed only after
        // TearDown. Nulling the global keeps later tests from reaching a deleted object.
        delete config;
        config = nullptr;
    }
    TempDir dir;
};

} // namespace

TEST_F(StartupTables, ImportListMapsPositionsToFormatIds)
{
    ASSERT_EQ(import_list_count, 24);
    EXPECT_EQ(import_list_labels[0], "Free-Form .INP");
    EXPECT_EQ(import_list_labels[23], "SIESTA .XV");
    struct Case {
        int position;
        const char* label;
        int id;
    } cases[] = {
        {0, "Free-Form .INP", 0}, {9, "ICSD - FINDIT", 19}, {10, "ORTEP", 9},   {18, "WIEN2K", 21},
        {19, "XAFS-INP", 20}, {22, "GAUSSIAN .log", 24}, {23, "SIESTA .XV", 26},
    };
    // A position in the list is not a format id: position 9 gives id 19 while position 10 gives id
    // 9. Code that holds a list choice has to go through ImportListFormatId before using it as an
    // id.
    for (const Case& c : cases) {
        EXPECT_EQ(import_list_labels[c.position], c.label);
        EXPECT_EQ(ImportListFormatId(c.position), c.id);
    }
    // Outside the list there is no format.
    EXPECT_EQ(ImportListFormatId(-1), -1);
    // With 24 entries the last valid position is 23, so 24 is the first one past the end.
    EXPECT_EQ(ImportListFormatId(24), -1);
    EXPECT_EQ(ClampImportListChoice(-3), 0);
    // Clamping always yields a usable position, unlike the lookup above, which answers -1: 99
    // becomes 23 and -3 becomes 0.
    EXPECT_EQ(ClampImportListChoice(99), 23);
    EXPECT_EQ(ClampImportListChoice(7), 7);
}

TEST_F(StartupTables, FormatTableAndIdentity)
{
    EXPECT_EQ(import_format_names[0], "FreeForm (.INP)");
    EXPECT_EQ(import_format_names[25], "ADF .ADF");
    EXPECT_EQ(import_format_extensions[6], ".ret");
    EXPECT_EQ(import_format_extensions[8], ".ret");
    // Four characters is also the most CommandLineExtension returns, so a longer table entry could
    // never equal a command-line extension.
    for (int id = 0; id < kImportFormatCount; ++id) {
        EXPECT_LE(import_format_names[id].size(), 15u) << id;
        EXPECT_LE(import_format_extensions[id].size(), 4u) << id;
    }
    EXPECT_EQ(product_name, "QUELTAN");
    EXPECT_EQ(GetProgramName(), "QUELTAN");
    EXPECT_EQ(help_project_name, "Queltan.hhp");
    EXPECT_EQ(data_file_extension, ".QNR");
    EXPECT_EQ(listing_file_extension, ".QND");
    // Only the nine characters up to the V are fixed, so a new version number does not break the
    // test.
    EXPECT_EQ(version_text.substr(0, 9), "QUELTAN V");
    EXPECT_EQ(version_text.back(), ' ');
    EXPECT_EQ(raster_background_rgb, PackRgb(200, 200, 200));
    EXPECT_EQ(import_button_label, "Import a structure file");
    // This is 3.1415927 / 180. The full-precision value, 0.0174532925..., differs from the tenth
    // decimal on and would fail, as EXPECT_DOUBLE_EQ allows only four units in the last place.
    EXPECT_DOUBLE_EQ(radians_per_degree, 0.01745329277777778);
    EXPECT_DOUBLE_EQ(small_tolerance, 2e-07);   // the defaults replace the first value
    EXPECT_EQ(listing_window_geometry[0], 10);
    EXPECT_EQ(start_window_geometry[2], 500);
}

TEST_F(StartupTables, ImportByExtensionTakesTheFirstFormatInIdOrder)
{
    struct Case {
        const char* ext;
        int id;
    } cases[] = {
        {".RET", 6}, {".INP", 0}, {".CIF", 3}, {".FND", 19}, {".QNR", 18},
        {".STW", -1},   // WIEN2K (id 21) is beyond the ids compared
        {".XYZW", -1}, {".cif", -1},   // compared in capitals
    };
    // The table may hold small letters (".ret") and still match ".RET", but the argument is not
    // converted, so callers must pass capitals, as CommandLineExtension does.
    for (const Case& c : cases)
        EXPECT_EQ(ImportFormatForExtension(c.ext), c.id) << c.ext;

    // File names on the command line: their last four characters, in
    // capitals, against the extensions of formats 0..19.
    struct Named {
        const char* name;
        int id;
    } named[] = {
        {"/d/x.INP", 0},    // FreeForm, never the XAFS input of the same extension
        {"/d/x.ret", 6},    // the first of the two ".ret" formats
        {"/d/x.CIF", 3},   {"/d/x.cif", 3},
        {"/d/x.fchk", -1},  // "FCHK": only four characters are compared
        {"/d/x.xv", -1},    // "X.XV"
        {"/d/x.mot", 17},
    };
    for (const Named& n : named)
        EXPECT_EQ(ImportFormatForExtension(CommandLineExtension(n.name)), n.id) << n.name;

    ReportRecorder rec;
    // A file the program does not open is named, not passed over.
    for (const char* name : {"x.abc", "water.fchk", "water.log"}) {
        // Clearing for each name makes the count of one below apply to that file alone.
        rec.Clear();
        // ".LOG" finds nothing although the chooser lists "GAUSSIAN .log", because that format has
        // id 24 and only ids 0 to 19 are compared.
        EXPECT_FALSE(ImportFileByExtension(CommandLineExtension(name), dir.File(name))) << name;
        // This has to be an ASSERT, since the next check reads entries[0].
        ASSERT_EQ(rec.entries.size(), 1u) << name;
        EXPECT_NE(rec.entries[0].text.find("\"" + dir.File(name) + "\" was not opened"), std::string::npos)
            << rec.entries[0].text;
    }
    rec.Clear();
    // The extension is known here, so the import gets as far as opening the file, and the missing
    // file produces a different message from the one for an unknown extension.
    EXPECT_FALSE(ImportFileByExtension(".CIF", dir.File("missing.cif")));
    EXPECT_TRUE(rec.Saw("Import file open failed"));
    EXPECT_EQ(rec.entries.back().caption, "Error");
}

TEST(CommandLine, ArgumentsAreJoinedAndClassified)
{
    // There is no fixture in this test, so it fills the tables and the identity itself.
    InitImportTablesAndConstants();
    InitProgramIdentity();
    struct Case {
        std::vector<std::string> args;
        std::string name;
        std::string ext;
        CommandLineAction action;
    } cases[] = {
        {{"queltan"}, "", "", CommandLineAction::None},
        {{"queltan", "/tmp/My", "Files/x.QnR"}, "/tmp/My Files/x.QnR", ".QNR", CommandLineAction::OpenDataFile},
        {{"queltan", "  run1.qnd  "}, "run1.qnd", ".QND", CommandLineAction::ShowListing},
        {{"queltan", "/d/RUN1.QND"}, "/d/RUN1.QND", ".QND", CommandLineAction::ShowListing},
        {{"queltan", "x.RET"}, "x.RET", ".RET", CommandLineAction::Import},
        {{"queltan", "a", "b", "c.cif"}, "a b c.cif", ".CIF", CommandLineAction::Import},
        {{"queltan", "q"}, "q", "Q", CommandLineAction::Import},
    };
    // The first argument is the program and is dropped; the rest are joined with single blanks,
    // which restores a path split at its blank, and outer blanks are trimmed. The name keeps its
    // case while the extension is capitalised. A name shorter than four characters is its own
    // extension, as "q" gives "Q", and whatever is neither data file nor listing is classed as an
    // import.
    for (const Case& c : cases) {
        std::string name = JoinCommandLine(c.args);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(CommandLineExtension(name), c.ext);
        EXPECT_EQ(ClassifyCommandLineFile(name), c.action) << name;
    }
}

TEST(Preferences, StoredPlacementAndImportChoiceRoundTrip)
{
    TempDir dir;
    std::string file = dir.File("queltan.conf");
    config = CreateConfiguration(file);
    // Odd values such as -5 and 5000 show that the placement is stored and read back without being
    // clamped.
    int stored[5] = {-5, 2000, 50, 5000, 1};
    for (int i = 0; i < 5; ++i)
        start_window_geometry[i] = stored[i];
    import_list_choice = 22;
    page_margins[3] = 0.75;
    // The blank in the folder name checks that the text is not cut at the first space when read.
    data_folder = "/data/My Files";
    ASSERT_TRUE(WriteScrptrConfig());
    config->Flush();
    delete config;

    // Each value is changed before reading, so a read that restored nothing would fail the checks
    // below.
    for (int& v : start_window_geometry)
        v = 0;
    import_list_choice = 0;
    page_margins[3] = 0.5;
    data_folder.clear();
    // A new configuration object on the same file makes the values come from disk and not from the
    // memory of the first one.
    config = CreateConfiguration(file);
    ASSERT_TRUE(ReadScrptrConfig());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(start_window_geometry[i], stored[i]);
    EXPECT_EQ(import_list_choice, 22);
    EXPECT_DOUBLE_EQ(page_margins[3], 0.75);
    EXPECT_EQ(data_folder, "/data/My Files");
    delete config;
    config = nullptr;
}

TEST(Preferences, StoredImportChoiceOutsideTheListIsClamped)
{
    TempDir dir;
    struct Case {
        const char* value;
        int choice;
    } cases[] = {{" 0 0 0 99", 23}, {" 0 0 0 -4", 0}, {" 0 0 0 5", 5}, {" 0 0 0 24", 23}};
    for (const Case& c : cases) {
        // The marker key must be present for anything to be read. The other lines are absent, and
        // the read still succeeds.
        std::string file = dir.Write("q.conf", std::string("[scrptr]\nbeginningscrptr=present\nline14=") + c.value + "\n");
        config = CreateConfiguration(file);
        // No case expects 3, so a line left unread cannot pass unnoticed.
        import_list_choice = 3;
        ASSERT_TRUE(ReadScrptrConfig());
        EXPECT_EQ(import_list_choice, c.choice) << c.value;
        delete config;
        config = nullptr;
    }
}

TEST(Preferences, MissingMarkerReadsNothing)
{
    TempDir dir;
    std::string file = dir.Write("q.conf", "[scrptr]\nline15=1 2 300 400 0\n");
    config = CreateConfiguration(file);
    // The value 77 does not occur in the file, so finding it afterwards proves that line15 was
    // ignored for want of the marker.
    start_window_geometry[0] = 77;
    EXPECT_FALSE(ReadScrptrConfig());
    EXPECT_EQ(start_window_geometry[0], 77);
    delete config;
    config = nullptr;
}

TEST(StartWindow, AnswersToTheProgram)
{
    EXPECT_FALSE(ShouldQuitAtStartup());
    EXPECT_FALSE(KeepStartWindowOpen());
}
