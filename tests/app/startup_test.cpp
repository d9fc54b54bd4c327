// Start-up without a display: the import table and identity, the command
// line, the stored preferences that start-up reads, and the chooser's
// folder and filters.
#include "base/app_globals.h"
#include "document/defaults.h"
#include "base/file_chooser.h"
#include "import/import_formats.h"
#include "app/output_hooks.h"
#include "document/preferences.h"
#include "app/startup.h"
#include "import/import_dispatch.h"
#include "output/output_state.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "view/structure_view.h"
#include "base/program_identity.h"

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/fileconf.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the table and identity set-up against a temporary configuration.
class StartupTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        config = CreateConfiguration(dir.File("queltan.conf"));
        InitImportTablesAndConstants();
        InitProgramIdentity();
    }
    void TearDown() override
    {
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
        {19, "Dorvan PLEXO", 20}, {22, "GAUSSIAN .log", 24}, {23, "SIESTA .XV", 26},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(import_list_labels[c.position], c.label);
        EXPECT_EQ(ImportListFormatId(c.position), c.id);
    }
    // Outside the list there is no format.
    EXPECT_EQ(ImportListFormatId(-1), -1);
    EXPECT_EQ(ImportListFormatId(24), -1);
    EXPECT_EQ(ClampImportListChoice(-3), 0);
    EXPECT_EQ(ClampImportListChoice(99), 23);
    EXPECT_EQ(ClampImportListChoice(7), 7);
}

TEST_F(StartupTables, FormatTableAndIdentity)
{
    EXPECT_EQ(import_format_names[0], "FreeForm (.INP)");
    EXPECT_EQ(import_format_names[25], "ADF .ADF");
    EXPECT_EQ(import_format_extensions[6], ".ret");
    EXPECT_EQ(import_format_extensions[8], ".ret");
    for (int id = 0; id < kImportFormatCount; ++id) {
        EXPECT_LE(import_format_names[id].size(), 15u) << id;
        EXPECT_LE(import_format_extensions[id].size(), 4u) << id;
    }
    EXPECT_EQ(product_name, "QUELTAN");
    EXPECT_EQ(GetProgramName(), "QUELTAN");
    EXPECT_EQ(help_project_name, "Queltan.hhp");
    EXPECT_EQ(data_file_extension, ".QNR");
    EXPECT_EQ(listing_file_extension, ".QND");
    EXPECT_EQ(version_text.substr(0, 9), "QUELTAN V");
    EXPECT_EQ(version_text.back(), ' ');
    EXPECT_EQ(raster_background_rgb, PackRgb(200, 200, 200));
    EXPECT_EQ(import_button_label, "Import a structure file");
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
    for (const Case& c : cases)
        EXPECT_EQ(ImportFormatForExtension(c.ext), c.id) << c.ext;

    ReportRecorder rec;
    EXPECT_FALSE(ImportFileByExtension(".ABC", dir.File("x.abc")));
    EXPECT_TRUE(rec.entries.empty());   // unknown extension: silent
    EXPECT_FALSE(ImportFileByExtension(".CIF", dir.File("missing.cif")));
    EXPECT_TRUE(rec.Saw("Import file open failed"));
    EXPECT_EQ(rec.entries.back().caption, "Error");
}

TEST(CommandLine, ArgumentsAreJoinedAndClassified)
{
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
    int stored[5] = {-5, 2000, 50, 5000, 1};
    for (int i = 0; i < 5; ++i)
        start_window_geometry[i] = stored[i];
    import_list_choice = 22;
    page_margins[3] = 0.75;
    data_folder = "/data/My Files";
    ASSERT_TRUE(WriteScrptrConfig());
    config->Flush();
    delete config;

    for (int& v : start_window_geometry)
        v = 0;
    import_list_choice = 0;
    page_margins[3] = 0.5;
    data_folder.clear();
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
        std::string file = dir.Write("q.conf", std::string("[scrptr]\nbeginningscrptr=present\nline14=") + c.value + "\n");
        config = CreateConfiguration(file);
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
    start_window_geometry[0] = 77;
    EXPECT_FALSE(ReadScrptrConfig());
    EXPECT_EQ(start_window_geometry[0], 77);
    delete config;
    config = nullptr;
}

TEST(FileChooser, FiltersAndTheSamplesFallback)
{
    EXPECT_EQ(ChooserWildcard(kChooseWrite, "bmp", "Windows bitmap files"),
              "Windows bitmap files (*.bmp)|*.bmp;*.BMP");
    EXPECT_EQ(ChooserWildcard(kChooseRead, "frc", "Force Files"),
              "Force Files (*.frc)|*.frc;*.FRC|All files (*.*)|*");

    TempDir dir;
    char start[4096];
    ASSERT_TRUE(getcwd(start, sizeof start));
    std::string saved_program = program_folder;
    program_folder = dir.path();
    ASSERT_EQ(mkdir(dir.File("samples").c_str(), 0755), 0);

    // A missing remembered folder (or none) falls back to the samples.
    for (const std::string& remembered : {std::string(), dir.File("gone")}) {
        data_folder = remembered;
        data_folder_string = remembered;
        EnterDataFolder();
        EXPECT_EQ(data_folder, dir.File("samples"));
        EXPECT_EQ(data_folder_string, dir.File("samples"));
    }
    // One that exists is used unchanged.
    ASSERT_EQ(mkdir(dir.File("mine").c_str(), 0755), 0);
    data_folder = dir.File("mine");
    data_folder_string = "other";
    EnterDataFolder();
    EXPECT_EQ(data_folder, dir.File("mine"));
    EXPECT_EQ(data_folder_string, "other");
    char now[4096];
    ASSERT_TRUE(getcwd(now, sizeof now));
    EXPECT_EQ(std::string(now), dir.File("mine"));

    ASSERT_EQ(chdir(start), 0);
    program_folder = saved_program;
    data_folder.clear();
    data_folder_string.clear();
}

TEST(OutputHooks, ConstantAnswers)
{
    AtomPlotParams.background_rgb[0] = 10;
    AtomPlotParams.background_rgb[1] = 20;
    AtomPlotParams.background_rgb[2] = 30;
    EXPECT_EQ(GetPlotBackgroundRgb(), PackRgb(10, 20, 30));
    bool end_flag = true;
    EXPECT_EQ(BeginRasterImage(0, &end_flag, nullptr), PackRgb(10, 20, 30));
    EXPECT_FALSE(end_flag);
    EXPECT_FALSE(IsThreeDMode());
    EXPECT_FALSE(ImportMotionFile(true, false));
    EXPECT_FALSE(ShouldQuitAtStartup());
    EXPECT_FALSE(KeepStartWindowOpen());
    EXPECT_EQ(CopyThreeDWindow(nullptr), 0);
    EXPECT_DOUBLE_EQ(ScalePostScriptFontHeight(12.5), 12.5);
}

TEST(OutputState, SaveAndRestore)
{
    output_device = kOutputPostScript;
    output_monochrome = 1;
    output_in_progress = 2;
    output_dots_per_inch = 600;
    metafile_dash_length = 7;
    plot_centre_x = 11;
    plot_centre_y = 12;
    SavedOutputState saved = SaveOutputState();
    output_device = kOutputScreen;
    output_monochrome = 0;
    output_in_progress = 0;
    output_dots_per_inch = 96;
    metafile_dash_length = 0;
    plot_centre_x = plot_centre_y = 0;
    RestoreOutputState(saved);
    EXPECT_EQ(output_device, kOutputPostScript);
    EXPECT_EQ(output_monochrome, 1);
    EXPECT_EQ(output_in_progress, 2);
    EXPECT_DOUBLE_EQ(output_dots_per_inch, 600);
    EXPECT_DOUBLE_EQ(metafile_dash_length, 7);
    EXPECT_DOUBLE_EQ(plot_centre_x, 11);
    EXPECT_DOUBLE_EQ(plot_centre_y, 12);
    output_device = kOutputScreen;
    output_monochrome = 0;
    output_in_progress = 0;
    output_dots_per_inch = 96;
}
