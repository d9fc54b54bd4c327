// The checks of the Calculate command before a run (least squares, the NRVS
// target) and the run kinds that switch settings off for one run, on the
// water sample.
#include "app/calculate_command.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "engine/species_blocks.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/observed_spectra.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"
#include "base/app_globals.h"
#include "support/other_user.h"
#include "support/recorder.h"
#include "support/test_helpers.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kNrvs = 2;

class CalculateChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearModelForLoad();
        FreeForceConstantSpecs();
        ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << recorder.All();
        recorder.Clear();
        calc_type = 0;
        cartesian_force_mode = 0;
        refine_scale_factor = 0;
        nrvs_enabled = 0;
        lsq_refine_target = 0;
        current_isotope_config = 0;
        symmetry_only = frequencies_only = 0;
        for (auto& row : nrvs_orientations)
            for (auto& o : row)
                o.refine = 0;
        observed_spectrum_tables = ObservedSpectrumTables();
    }
    void TearDown() override
    {
        observed_spectrum_tables = ObservedSpectrumTables();
        ClearModelForLoad();
        FreeForceConstantSpecs();
    }
    static void FixEveryForceConstant()
    {
        for (int i = 0; i < bond_spec_count; ++i)
            bond_specs[i].lsq_fixed = 1;
        for (int i = 0; i < angle_spec_count; ++i)
            angle_specs[i].lsq_fixed = 1;
    }
    static void ObserveNrvs(int config, int curve, int points)
    {
        observed_spectrum_tables.abscissa_counts[config][kNrvs] = points;
        observed_spectrum_tables.ordinate_counts[config][kNrvs][curve] = points;
    }

    ReportRecorder recorder;
};

TEST_F(CalculateChecks, LeastSquaresPreconditionsStopWithTheirWarnings)
{
    ASSERT_GT(bond_spec_count + angle_spec_count, 0);
    ASSERT_GT(observed_frequency_count, 0);
    struct Case {
        const char* name;
        std::function<void()> set;
        const char* warning;   // nullptr: the run may start
    } cases[] = {
        {"calculation only", [] { calc_type = 0; }, nullptr},
        {"analytical with a selection", [] { calc_type = 1; }, nullptr},
        {"nothing selected", [] { calc_type = 1; FixEveryForceConstant(); },
         "No force constants selected for least squares - click Force List to select"},
        {"no observed frequencies", [] { calc_type = 2; observed_frequency_count = 0; },
         "No observed frequencies - cannot do least-squares"},
        {"Cartesian matrix", [] { calc_type = 2; cartesian_force_mode = 1; },
         "Cannot do least-squares on Cartesian forces. Go to Settings in Cartesian forces group to change settings "
         "or refine scale factor."},
        {"Cartesian scale factor refined", [] { calc_type = 2; cartesian_force_mode = 2; refine_scale_factor = 1;
                                                FixEveryForceConstant(); }, nullptr},
        {"NRVS switched off", [] { calc_type = 3; },
         "To refine on NRVS spectra, check the NRVS box in the Control Window"},
        {"no NRVS observed", [] { calc_type = 3; nrvs_enabled = 1; }, "No NRVS observed - cannot do least-squares"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.set();
        const bool go = CheckLeastSquaresRun();
        if (c.warning) {
            EXPECT_FALSE(go) << c.name;
            ASSERT_EQ(recorder.entries.size(), 1u) << c.name << "\n" << recorder.All();
            EXPECT_EQ(recorder.entries[0].text, c.warning) << c.name;
            EXPECT_EQ(recorder.entries[0].caption, "Warning") << c.name;
        } else {
            EXPECT_TRUE(go) << c.name << "\n" << recorder.All();
            EXPECT_TRUE(recorder.entries.empty()) << c.name << "\n" << recorder.All();
        }
    }
}

TEST_F(CalculateChecks, RefinedCountFollowsTheSpecificationsAfterARefinement)
{
    calc_type = 1;
    angle_specs[0].lsq_fixed = 1;
    ASSERT_TRUE(CheckLeastSquaresRun());
    EXPECT_EQ(refined_fcon_count, 1);   // the bond only
    // A refinement leaves 1-based refinement indices in the descriptors
    // (0 for the fixed angle): the next check still sees one selected.
    fcon_descriptors[1].refine = 1;
    fcon_descriptors[2].refine = 0;
    ASSERT_TRUE(CheckLeastSquaresRun());
    EXPECT_EQ(refined_fcon_count, 1);
}

TEST_F(CalculateChecks, NrvsTargetFallsBackToWhatWasObserved)
{
    calc_type = 3;
    nrvs_enabled = 1;

    // Orientations with none flagged and nothing averaged: abort.
    lsq_refine_target = 1;
    ObserveNrvs(0, 1, 20);
    EXPECT_FALSE(CheckLeastSquaresRun());
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "No observed values found for the selected orientations - aborting the "
                                        "calculation.  Check the lsq flags and nobs in the NRVS parameters dialog");
    EXPECT_EQ(recorder.entries[0].caption, "Message");

    // With an averaged curve the refinement goes to it.
    recorder.Clear();
    ObserveNrvs(0, 0, 20);
    EXPECT_TRUE(CheckLeastSquaresRun());
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "No observed values found for the selected orientations - the refinement "
                                        "will be done on data for averaged orientation");
    EXPECT_EQ(lsq_refine_target, 0);

    // A flagged orientation with points keeps the target.
    recorder.Clear();
    lsq_refine_target = 1;
    nrvs_orientations[0][1].refine = 1;
    EXPECT_TRUE(CheckLeastSquaresRun());
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(lsq_refine_target, 1);

    // Isotopes without an averaged curve of the current configuration turn
    // to the orientations, silently.
    lsq_refine_target = 0;
    current_isotope_config = 1;
    EXPECT_TRUE(CheckLeastSquaresRun());
    EXPECT_EQ(lsq_refine_target, 1);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(CalculateChecks, RunKindsSwitchOutputsOffForOneRun)
{
    write_modes_text = write_spectrum_plot = atoms_plot_enabled = spectra_plot_enabled = 1;
    calc_type = 2;

    // Frequencies only: everything comes back.
    frequencies_only = 1;
    RunKindSettings saved = PrepareRunKind();
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_EQ(write_modes_text + write_spectrum_plot + spectra_plot_enabled + calc_type, 0);
    EXPECT_EQ(atoms_plot_enabled, 1);
    RestoreRunKind(saved);
    EXPECT_EQ(write_modes_text + write_spectrum_plot + spectra_plot_enabled + atoms_plot_enabled, 4);
    EXPECT_EQ(calc_type, 2);

    // No primary forces: symmetry only for this run, and the switched-off
    // settings stay off until the Control window stores its own.
    frequencies_only = 0;
    FreeForceConstantSpecs();
    saved = PrepareRunKind();
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "No primary forces (bonds and angles) - will do symmetry only");
    EXPECT_EQ(recorder.entries[0].caption, "Warning");
    EXPECT_EQ(symmetry_only, 1);
    EXPECT_EQ(calc_type, 0);
    RestoreRunKind(saved);
    EXPECT_EQ(symmetry_only, 0);
    EXPECT_EQ(write_modes_text + write_spectrum_plot + spectra_plot_enabled + calc_type, 0);

    // Manual angles are primary forces; a Cartesian matrix stands for them.
    recorder.Clear();
    ASSERT_TRUE(GrowArray(manual_angle_specs, 1));
    manual_angle_spec_count = 1;
    PrepareRunKind();
    FreeForceConstantSpecs();
    cartesian_force_mode = 1;
    PrepareRunKind();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(symmetry_only, 0);
}

TEST(CartesianLabel, ThreeTexts)
{
    EXPECT_STREQ(CartesianForceLabel(0), "Not using Cartesian forces");
    EXPECT_STREQ(CartesianForceLabel(1), "Cartesian forces with bonds");
    EXPECT_STREQ(CartesianForceLabel(2), "Cartesian forces, no bonds");
    EXPECT_STREQ(CartesianForceLabel(7), "Cartesian forces, no bonds");
}

// A program of its own that checks the folder of the data file that
// QUELTAN_DATA_FILE names, as Calculate does before a run: tells whether
// the run may start and what the user was shown.
int CheckResultFolderHelper()
{
    ReportRecorder shown;
    shown.Answer(wxNO);
    current_file_path = std::getenv("QUELTAN_DATA_FILE");
    program_folder = std::getenv("QUELTAN_PROGRAM_FOLDER");
    const bool ok = CheckResultFolder() == ResultFolder::Usable;
    std::cout << "ok=" << ok << "\n" << shown.All() << std::flush;
    return 0;
}
const bool check_registered = RegisterTestHelper("result-folder-check", CheckResultFolderHelper);

struct FolderAccess {
    const char* name;
    mode_t mode;   // of the data file's folder, which is the user's own
    const char* reason;   // why it cannot take the results; null: it can
};
void PrintTo(const FolderAccess& f, std::ostream* out) { *out << f.name; }

class ResultFolderAccess : public ::testing::TestWithParam<FolderAccess> {};

// The folder of the data file takes the run's results only when the user
// may write into it and enter it; otherwise Calculate names the folder and
// the way out before anything runs. The user is not root (nobody, when the
// test runs as root, whom no permission stops), and the data file a copy
// in a folder of its own.
TEST_P(ResultFolderAccess, IsCheckedAsTheUserMeetsIt)
{
    const FolderAccess& f = GetParam();
    UnprivilegedRun user(TestProgramPath());
    const std::string folder = user.OwnFolder("models");
    const std::string data_file = folder + "/water.qnr";
    std::filesystem::copy_file(SourcePath("data/samples/water.qnr"), data_file);
    user.GiveToUser(data_file);
    ASSERT_EQ(chmod(folder.c_str(), f.mode), 0);
    int status = 0;
    const std::string output = user.Run({}, {{"QUELTAN_TEST_HELPER", "result-folder-check"},
                                             {"QUELTAN_DATA_FILE", data_file},
                                             {"QUELTAN_PROGRAM_FOLDER", user.OwnFolder("program")},
                                             {"HOME", user.OwnFolder("home")},
                                             {"TMPDIR", user.OwnFolder("tmp")},
                                             {"XDG_RUNTIME_DIR", ""}},
                                        status);
    chmod(folder.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    if (!f.reason) {
        EXPECT_EQ(output, "ok=1\n");
        return;
    }
    EXPECT_EQ(output, "ok=0\n[Warning] A run writes its results beside the data file " + data_file +
                          ", and its folder " + folder + " cannot be written (" + f.reason +
                          "). Save the model with Save As into a folder of your own now? The calculation runs "
                          "after the save.\n");
}

INSTANTIATE_TEST_SUITE_P(Permissions, ResultFolderAccess,
                         ::testing::Values(FolderAccess{"Writable", 0700, nullptr},
                                           FolderAccess{"ReadOnly", 0500, "Permission denied"},
                                           FolderAccess{"WritableButNotEnterable", 0600, "Permission denied"}),
                         [](const ::testing::TestParamInfo<FolderAccess>& info) { return std::string(info.param.name); });

}  // namespace
