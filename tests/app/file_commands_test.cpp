// The file work of the main window's commands: the Cartesian force file, the
// mean-square listing file and the four settings-file commands.
#include "app/file_commands.h"
#include "base/app_globals.h"
#include "base/program_identity.h"
#include "calc/cartesian_force_file.h"
#include "document/defaults.h"
#include "engine/symmetry_coordinates.h"
#include "import/import_formats.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "support/table_records.h"
#include "support/recorder.h"
#include "support/saved_settings.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <sstream>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& path)
{
    struct stat s;
    return stat(path.c_str(), &s) == 0;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class CartesianFile : public ::testing::Test {
protected:
    void TearDown() override
    {
        cartesian_force_matrix.clear();
        cartesian_coordinate_count = 0;
    }
    TempDir dir_;
};

TEST_F(CartesianFile, PackedTriangleOneRowPerLineReadsBack)
{
    // n = 3: six values, with signs and exponents of every kind; the
    // allocated matrix is longer than the triangle, as a run allocates it.
    const std::vector<double> values = {1.5, -2.25e-3, 3.0, 412345.6, -5.0e-12, 6.125};
    cartesian_coordinate_count = 3;
    cartesian_force_matrix.assign(values.begin(), values.end());
    cartesian_force_matrix.resize(20, 99.0);
    ReportRecorder rec;
    std::string path = dir_.File("m.car");
    ASSERT_TRUE(WriteCartesianForceFile(path));
    EXPECT_TRUE(rec.entries.empty()) << rec.All();

    std::string text = ReadWholeFile(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t r = 0; r < lines.size(); ++r) {
        // Each value: a blank and 14 characters, exponent form, 6 decimals.
        ASSERT_EQ(lines[r].size(), 15 * (r + 1)) << lines[r];
        for (std::size_t k = 0; k <= r; ++k) {
            std::string field = lines[r].substr(15 * k, 15);
            EXPECT_EQ(field[0], ' ');
            std::size_t e = field.find('e');
            ASSERT_NE(e, std::string::npos) << field;
            EXPECT_EQ(e - field.find('.') - 1, 6u) << field;
        }
    }
    // The reader of the calculation takes the file back: one primary atom,
    // three Cartesian coordinates.
    cartesian_force_matrix.assign(20, 0.0);
    cartesian_force_file = path;
    cartesian_scale_factor = 1.0;
    refine_scale_factor = 0;
    primary_atom_count = 1;
    ASSERT_TRUE(ReadCartesianForceFile()) << rec.All();
    primary_atom_count = 0;
    cartesian_force_file.clear();
    EXPECT_EQ(cartesian_coordinate_count, 3);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(cartesian_force_matrix[i], values[i], std::abs(values[i]) * 1e-6) << i;
}

TEST_F(CartesianFile, NothingToWriteOrNowhereToWriteIsRefused)
{
    ReportRecorder rec;
    // No matrix at all, and a matrix shorter than its dimension needs.
    for (std::size_t size : {std::size_t(0), std::size_t(5)}) {
        cartesian_coordinate_count = 3;
        cartesian_force_matrix.assign(size, 1.0);
        rec.Clear();
        EXPECT_FALSE(WriteCartesianForceFile(dir_.File("none.car")));
        EXPECT_TRUE(rec.Saw("No Cartesian force matrix")) << rec.All();
        EXPECT_EQ(rec.entries[0].caption, "Error");
        EXPECT_FALSE(Exists(dir_.File("none.car")));
    }
    cartesian_force_matrix.assign(6, 1.0);
    rec.Clear();
    EXPECT_FALSE(WriteCartesianForceFile(dir_.File("no/such/folder/x.car")));
    EXPECT_TRUE(rec.Saw("File open failed"));
}

TEST(MeanSquareListing, HeaderAndUncreatableFile)
{
    TempDir dir;
    ReportRecorder rec;
    // Without a reference atom nothing is written.
    input_atoms.Free();
    MeanSquareParams = MeanSquareSettings();
    EXPECT_FALSE(WriteMeanSquareListing(dir.File("MNSQ.QND")));
    EXPECT_EQ(rec.All(), "[Error] Input atom number 1 does not exist - no mean-square listing\n");
    EXPECT_FALSE(Exists(dir.File("MNSQ.QND")));

    // One calculated atom at the origin, no modes.
    AddInputAtom("C", 6, 0, 0, 0);
    GrowArray(genat, 1);
    genat.count = 1;
    genat[0] = GeneratedAtom{};
    genat[0].source = 1;
    primary_atom_count = 1;
    selected_mode = 0;
    rec.Clear();
    EXPECT_FALSE(WriteMeanSquareListing(dir.File("missing/MNSQ.QND")));
    EXPECT_TRUE(rec.Saw("File open failed")) << rec.All();

    current_file_path = "/data/water.qnr";
    version_text = "QUELTAN V0.905 ";
    release_date_text = "(12/12/2026)";
    rec.Clear();
    ASSERT_TRUE(WriteMeanSquareListing(dir.File("MNSQ.QND")));
    EXPECT_EQ(rec.All(), "[Error] No modes file - you must calculate\n");
    std::vector<std::string> lines = Lines(ReadWholeFile(dir.File("MNSQ.QND")));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("QUELTAN V0.905  (12/12/2026)  Date: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("  Time: "), std::string::npos);
    EXPECT_EQ(lines[1], "File: /data/water.qnr");
    input_atoms.Free();
    genat.Free();
    primary_atom_count = 0;
}

// The settings-file commands work on the program folder and the
// configuration.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeepProgramSettings(saved_);
        saved_folder_ = program_folder;
        program_folder = dir_.path();
        saved_config_ = config;
        config = nullptr;
        // Every setting at its start-up value, as in the program.
        ReportRecorder quiet;
        InitImportTablesAndConstants();
        InitDefaults();
    }
    void TearDown() override
    {
        delete file_config_;
        config = saved_config_;
        program_folder = saved_folder_;
    }
    void UseConfiguration()
    {
        file_config_ = new wxFileConfig("QUELTAN", "", wxString::FromUTF8(dir_.File("queltan.conf")), "",
                                        wxCONFIG_USE_LOCAL_FILE);
        config = file_config_;
    }

    TempDir dir_;
    std::string saved_folder_;
    wxConfigBase* saved_config_ = nullptr;
    wxFileConfig* file_config_ = nullptr;
    SavedGlobals saved_;
};

TEST_F(SettingsFiles, ArchiveWritesBothFilesAndReadingNormalisesTheFonts)
{
    ReportRecorder rec;
    SaveSettingsArchive();
    EXPECT_TRUE(Exists(dir_.File("DEFAULTS")));
    EXPECT_TRUE(Exists(dir_.File("SCRPTR")));

    // Sizes the archive may hold that no font can use.
    text_font_settings.point_size = 3;
    text_font_settings.face = "Arial";
    spare_font_settings.point_size = -2;
    spare_font_settings.face = "Courier";
    SaveSettingsArchive();
    text_font_settings.point_size = 20;
    text_font_settings.face = "other";
    spare_font_settings.point_size = 20;
    ReadSettingsArchive();
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_EQ(text_font_settings.point_size, 6);
    EXPECT_EQ(text_font_settings.face, "Arial");
    EXPECT_EQ(spare_font_settings.point_size, -6);
    EXPECT_FALSE(postscript_font.face.empty());
}

TEST_F(SettingsFiles, DefaultsFallBackToTheFileWithoutAConfiguration)
{
    ReportRecorder rec;
    SaveDefaultSettings();
    EXPECT_TRUE(rec.Saw("Error writing DEFAULTS part of Config file")) << rec.All();
    EXPECT_TRUE(Exists(dir_.File("DEFAULTS")));

    // Reading with a configuration that has no group takes the file and
    // then stores the group.
    UseConfiguration();
    ASSERT_FALSE(config->HasEntry("defaults/beginningdefaults"));
    rec.Clear();
    ReadDefaultSettings();
    EXPECT_TRUE(config->HasEntry("defaults/beginningdefaults"));
    // Saving now goes to the group, not the file.
    std::remove(dir_.File("DEFAULTS").c_str());
    SaveDefaultSettings();
    EXPECT_FALSE(Exists(dir_.File("DEFAULTS")));
}

} // namespace
