// A model file that fails to read must give the user back the whole model
// they had, not only its title and atoms: for each sample, the data file
// written after the failed read is byte for byte the one written before.
#include "app/document_commands.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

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

} // namespace
