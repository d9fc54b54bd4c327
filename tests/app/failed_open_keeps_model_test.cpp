// A model file that fails to read must give the user back the whole model
// they had, not only its title and atoms: for each sample, the data file
// written after the failed read is byte for byte the one written before.
#include "app/document_commands.h"
#include "base/app_globals.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/scoped_variable.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(FailedOpen, EverySampleModelComesBackWhole)
{
    TempDir dir;
    const std::string damaged = dir.Write("damaged.qnr", "Title\nVERS 0.905000 \nATOM\n");
    const std::string not_data = dir.Write("notes.qnr", "just some notes\n");
    // A whole model whose Cartesian symmetry block holds no species.
    std::string water = ReadWholeFile(SourcePath("data/samples/water.qnr"));
    water.insert(water.find("\nATOM") + 1, "CFTT c2v.sym\n4 0\n");
    const std::string no_species = dir.Write("no_species.qnr", water);
    for (const char* sample : {"water.qnr", "carbon_dioxide.qnr", "methane.qnr", "rock_salt.qnr"}) {
        SCOPED_TRACE(sample);
        ReportRecorder rec;
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(SourcePath(std::string("data/samples/") + sample))) << rec.All();
        // The user's edit since the file was read.
        model_title += " (edited)";
        const std::string before = dir.File(std::string("before-") + sample);
        ASSERT_TRUE(WriteDataFile(before)) << rec.All();
        const int fcons = fcon_count;

        for (const std::string& bad : {damaged, not_data, no_species}) {
            rec.Clear();
            EXPECT_FALSE(ReadModelFile(bad));
            EXPECT_EQ(rec.entries.size(), 1u) << rec.All();
            const std::string after = dir.File(std::string("after-") + sample);
            rec.Clear();
            ASSERT_TRUE(WriteDataFile(after)) << rec.All();
            EXPECT_EQ(ReadWholeFile(after), ReadWholeFile(before)) << bad;
            EXPECT_EQ(fcon_count, fcons);
        }
    }
    ClearModelForLoad();
}

// NRVS orientations that the data file leaves out (the model has no NRVS
// data) come back too, with their factors.
TEST(FailedOpen, NrvsOrientationsComeBack)
{
    SavedGlobals saved;
    saved.Keep(nrvs_orientations, nrvs_nonstandard_orientation);
    TempDir dir;
    ReportRecorder rec;
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << rec.All();
    nrvs_orientations[0][1].theta = 60.0;
    nrvs_orientations[0][1].phi = 30.0;
    nrvs_orientations[0][1].fixed_scale = 1.5;
    nrvs_orientations[1][3].refine = 1;
    UpdateOrientationFactors();
    const double sin2_theta = nrvs_orientations[0][1].sin2_theta;
    ASSERT_NEAR(sin2_theta, 0.75, 1e-9);   // sin^2 60 degrees
    ASSERT_EQ(nrvs_nonstandard_orientation, 1);

    EXPECT_FALSE(ReadModelFile(dir.Write("damaged.qnr", "Title\nVERS 0.905000 \nATOM\n")));
    EXPECT_EQ(nrvs_orientations[0][1].theta, 60.0);
    EXPECT_EQ(nrvs_orientations[0][1].phi, 30.0);
    EXPECT_EQ(nrvs_orientations[0][1].fixed_scale, 1.5);
    EXPECT_EQ(nrvs_orientations[0][1].sin2_theta, sin2_theta);
    EXPECT_EQ(nrvs_orientations[1][3].refine, 1);
    EXPECT_EQ(nrvs_nonstandard_orientation, 1);
    ClearModelForLoad();
}

// The copy of the model goes to the system's temporary folder: while a
// read runs, the folder TMPDIR names holds it, and it is gone after.
TEST(FailedOpen, TheCopyOfTheModelIsInTheTemporaryFolder)
{
    TempDir dir;
    ScopedVariable tmpdir("TMPDIR", dir.path());
    auto copies = [&dir] {
        std::vector<std::string> names;
        if (DIR* folder = opendir(dir.path().c_str())) {
            while (dirent* entry = readdir(folder))
                if (std::string(entry->d_name).rfind("queltan-model-", 0) == 0)
                    names.push_back(entry->d_name);
            closedir(folder);
        }
        return names;
    };
    static std::vector<std::string> seen_while_reading;
    static std::function<std::vector<std::string>()> look;
    look = copies;
    seen_while_reading.clear();
    SavedGlobals saved;
    saved.Keep(legacy_deck_reader);
    legacy_deck_reader = [](const std::string&) {
        seen_while_reading = look();
        return false;
    };
    ReportRecorder rec;
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << rec.All();
    EXPECT_FALSE(ReadModelFile(dir.Write("deck.qnv", "deck\n")));
    EXPECT_EQ(seen_while_reading.size(), 1u);
    EXPECT_TRUE(copies().empty());
    ClearModelForLoad();
}

// A copy that cannot be made (the temporary folder is missing, or is no
// folder): the read does not start, the user is told why, and the model,
// its document and its results stay. Import likewise.
TEST(FailedOpen, WithoutACopyNothingIsReadAndTheModelStays)
{
    TempDir dir;
    const std::string not_a_folder = dir.Write("plain-file", "x");
    const struct {
        const char* name;
        std::string tmpdir;
    } cases[] = {
        {"missing folder", dir.File("gone")},
        {"a file, not a folder", not_a_folder},
    };
    const std::string other = dir.Write("methane.qnr", ReadWholeFile(SourcePath("data/samples/methane.qnr")));
    SavedGlobals saved;
    saved.Keep(current_file_path, current_file_name, data_folder, data_folder_string, data_modified, results_valid);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRecorder rec;
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << rec.All();
        SetCurrentDocument(dir.File("water.qnr"));
        model_title += " (edited)";
        results_valid = 1;
        const std::string before = dir.File("before.qnr");
        ASSERT_TRUE(WriteDataFile(before)) << rec.All();

        ScopedVariable tmpdir("TMPDIR", c.tmpdir);
        bool import_started = false;
        EXPECT_FALSE(ReadModelFile(other));
        EXPECT_FALSE(ImportKeepingModel([&] { return import_started = true; }));
        EXPECT_FALSE(import_started);
        ASSERT_EQ(rec.entries.size(), 2u) << rec.All();
        for (const ReportRecorder::Entry& e : rec.entries) {
            EXPECT_EQ(e.caption, "Error");
            EXPECT_NE(e.text.find("temporary folder " + c.tmpdir), std::string::npos) << e.text;
        }
        EXPECT_EQ(current_file_path, dir.File("water.qnr"));
        EXPECT_EQ(results_valid, 1);
        rec.Clear();
        const std::string after = dir.File("after.qnr");
        ASSERT_TRUE(WriteDataFile(after)) << rec.All();
        EXPECT_EQ(ReadWholeFile(after), ReadWholeFile(before));
    }
    ClearModelForLoad();
}

} // namespace
