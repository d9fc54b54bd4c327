// "NRVS Parameters" driven under the X server: the fixed factor and the
// average row's scale opening equal and mirroring each other, the stores of
// OK, the refused Gaussian fraction, the deletion of observed curves with
// its questions, a read cancelled at its question, and the warning with
// NRVS off.
#include "spectra/nrvs_parameters_dialog.h"

#include "base/app_globals.h"
#include "model/observed_spectra.h"
#include "output/output_settings.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"
#include "support/foreign_folders.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <cmath>
#include <string>

namespace {

const char* const kTitle = "NRVS Parameters";
constexpr int kNrvs = 2;

class NrvsParametersDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_.Keep(NrvsParameters, ObservedReadSettings, nrvs_orientations, nrvs_normalization_factor, nrvs_enabled,
                    current_isotope_config, nrvs_curve, nrvs_data_flag, dash_length, dash_ratio, data_modified);
        for (int c = 0; c < 3; ++c)
            for (int o = 0; o < 4; ++o)
                saved_rows_[c][o] = nrvs_orientations[c][o];
        FreeObservedSpectra();
        nrvs_enabled = 1;
        current_isotope_config = 0;
        nrvs_normalization_factor = 1.5;
        nrvs_orientations[0][0].fixed_scale = 3.0;
        for (int c = 1; c < 3; ++c)
            nrvs_orientations[c][0].fixed_scale = 7.0;
    }
    void TearDown() override { FreeObservedSpectra(); }
    // An observed NRVS curve of config with points.
    static void PutCurve(int config, int curve, int points)
    {
        ASSERT_TRUE(AllocObservedSpectrum(config, kNrvs, curve, points, true));
        observed_abscissa_counts[config][kNrvs] = points;
        observed_ordinate_counts[config][kNrvs][curve] = points;
        observed_file_names[config][kNrvs][curve] = "fecl4.dos";
    }
    bool Run()
    {
        Cnrvs dialog;
        return dialog.Run(nullptr);
    }

    SavedGlobals saved_;
    ReportRecorder rec_;
    NrvsOrientation saved_rows_[3][4];
};

TEST_F(NrvsParametersDialog, FixedFactorAndAverageScaleOpenEqualAndMirrorEachOther)
{
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_FIXED_FACTOR), "1.5");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_AVERAGE_SCALE), "1.5");
        // Energies are read in meV.
        EXPECT_EQ(ListRows(&d, Cnrvs::ID_UNITS), (Lines{"meV", "cm-1"}));
        SetFieldText(&d, Cnrvs::ID_AVERAGE_SCALE, "2.5");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_FIXED_FACTOR), "2.5");
        SetFieldText(&d, Cnrvs::ID_FIXED_FACTOR, "");
        TypeText(&d, Cnrvs::ID_FIXED_FACTOR, "4.25");   // key by key
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_FIXED_FACTOR), "4.25");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_AVERAGE_SCALE), "4.25");
        SetFieldText(&d, Cnrvs::ID_AVERAGE_SCALE, "2.5");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(nrvs_normalization_factor, 2.5);
    EXPECT_EQ(nrvs_orientations[0][0].fixed_scale, 2.5);
}

TEST_F(NrvsParametersDialog, OpeningSetsTheOtherConfigurationsAverageScaleEvenWhenCancelled)
{
    ModalScript script(&rec_);
    script.On(kTitle, Press(wxID_CANCEL));
    EXPECT_FALSE(Run());
    EXPECT_EQ(nrvs_orientations[1][0].fixed_scale, 1.5);
    EXPECT_EQ(nrvs_orientations[2][0].fixed_scale, 1.5);
    EXPECT_EQ(nrvs_orientations[0][0].fixed_scale, 3.0);   // the main one only on OK
    EXPECT_EQ(nrvs_normalization_factor, 1.5);
}

TEST_F(NrvsParametersDialog, OkRefusesAGaussianFractionAboveOneThenStoresTheAngles)
{
    rec_.Answer(wxOK);   // the range message
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        SetFieldText(&d, Cnrvs::ID_GAUSSIAN_FRACTION, "1.5");
        ClickButton(&d, wxID_OK);
        EXPECT_TRUE(d.IsModal());   // refused: still open
        SetFieldText(&d, Cnrvs::ID_GAUSSIAN_FRACTION, "0.25");
        SetFieldText(&d, Cnrvs::ThetaId(1), "80");
        SetFieldText(&d, Cnrvs::PhiId(1), "30");
        SelectRadioItem(&d, Cnrvs::ID_LINE_SHAPE, 2);
        SelectChoiceItem(&d, Cnrvs::ID_ORIENTATION_SHOWN, 2);
        SetFieldText(&d, Cnrvs::ID_DASH_LENGTH, "0.1");
        TickBox(&d, Cnrvs::ID_REFINE + 1, true);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(Run());
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(NrvsParameters.gaussian_fraction, 0.25);
    EXPECT_EQ(NrvsParameters.line_shape, 2);
    EXPECT_EQ(nrvs_curve, 2);
    EXPECT_EQ(dash_length, 0.1);
    const NrvsOrientation& x = nrvs_orientations[0][1];
    EXPECT_EQ(x.theta, 80.0);
    EXPECT_EQ(x.phi, 30.0);
    EXPECT_EQ(x.refine, 1);
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(x.sin2_theta, std::pow(std::sin(80.0 * pi / 180.0), 2), 1e-9);
    EXPECT_NEAR(x.cos2_phi, 0.75, 1e-9);
    EXPECT_EQ(nrvs_orientations[1][1].theta, saved_rows_[1][1].theta);   // other configurations unchanged
}

TEST_F(NrvsParametersDialog, DeleteOneAndDeleteAverageRemoveTheSameCurve)
{
    PutCurve(0, 0, 12);
    PutCurve(1, 0, 5);
    rec_.Answer(wxOK).Answer(wxOK);
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_AVERAGE_SOURCE), "fecl4.dos");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_ORIENTATION_SOURCE), "fecl4.dos");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_AVERAGE_COUNT), "  12");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_ORIENTATION_COUNT), "  12");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_AVERAGE_COUNT + 1), "   5");
        ClickButton(&d, Cnrvs::ID_DELETE_ORIENTED);   // "Delete Avg."
        for (int id : {Cnrvs::ID_AVERAGE_SOURCE, Cnrvs::ID_ORIENTATION_SOURCE})
            EXPECT_EQ(ControlText(&d, id), "No data");
        for (int id : {Cnrvs::ID_AVERAGE_COUNT, Cnrvs::ID_ORIENTATION_COUNT})
            EXPECT_EQ(ControlText(&d, id), "   0");
        ClickButton(&d, Cnrvs::ID_DELETE_AVERAGE);    // "Delete 1": nothing left
        ClickButton(&d, wxID_CANCEL);
    });
    Run();
    EXPECT_EQ(rec_.Shown(),
              (std::vector<std::string>{
                  "[Warning] You have chosen to DELETE NRVS data for the main isotope configuration,  Averaged "
                  "orientation - click OK to proceed",
                  "[Warning] Are you ABSOLUTELY SURE you want to DELETE?",
                  "[Warning] There are no data for this configuration"}));
    EXPECT_EQ(observed_abscissa_counts[0][kNrvs], 0);   // the last curve took the frequencies
    EXPECT_TRUE(observed_abscissae[0][kNrvs].empty());
    EXPECT_EQ(observed_ordinate_counts[1][kNrvs][0], 5);   // data deleted stay deleted, others stay
}

TEST_F(NrvsParametersDialog, CancellingTheQuestionOfReadTwoKeepsTheColumnAndUnits)
{
    current_isotope_config = 0;
    nrvs_data_flag = 1;
    ObservedReadSettings.column = 2;
    ObservedReadSettings.units = 0;
    rec_.Answer(wxCANCEL);
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        SetFieldText(&d, Cnrvs::ID_COLUMN, "5");
        SelectRadioItem(&d, Cnrvs::ID_UNITS, 1);
        ClickButton(&d, Cnrvs::ID_READ_AVERAGE + 1);   // "Read 2"
        EXPECT_EQ(current_isotope_config, 0);
        ClickButton(&d, wxID_CANCEL);
    });
    Run();
    EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{
                                "[] You have chosen to read average NRVS data for isotope configuration 2, from "
                                "column 5 of the file - click OK to proceed"}));
    EXPECT_EQ(current_isotope_config, 0);
    EXPECT_EQ(ObservedReadSettings.column, 5);
    EXPECT_EQ(ObservedReadSettings.units, 1);
    EXPECT_EQ(nrvs_data_flag, 0);
}

TEST_F(NrvsParametersDialog, WithNrvsOffOnlyTheWarningShows)
{
    nrvs_enabled = 0;
    ModalScript script(&rec_);
    RunNrvsParametersDialog(nullptr);
    EXPECT_EQ(script.Trail(),
              (Lines{"[Warning] To change NRVS parameters, check the NRVS box in the Control Window"}));
}

// The picture: a Voigt line with its widths, the z orientation shown, and
// two oriented curves of the main configuration, one under a long path.
TEST_F(NrvsParametersDialog, PictureShowsTheLineShapeTheOrientationAndTheCurvesRead)
{
    NrvsParameters.line_shape = 2;
    NrvsParameters.width = 8.5;
    NrvsParameters.gaussian_fraction = 0.25;
    nrvs_curve = 4;
    nrvs_orientations[0][3].theta = 35.0;
    nrvs_orientations[0][3].phi = 60.0;
    PutCurve(0, 0, 120);
    PutCurve(0, 3, 118);
    const std::string long_path = "/home/someone/data/iron_tetrachloride_z_axis.dos";
    observed_file_names[0][kNrvs][3] = long_path;
    ModalScript script(&rec_);
    script.On(kTitle, [&](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, Cnrvs::ID_LINE_SHAPE), 2);
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_WIDTH), "8.5");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_GAUSSIAN_FRACTION), "0.25");
        EXPECT_EQ(ControlSelection(&d, Cnrvs::ID_ORIENTATION_SHOWN), 4);
        EXPECT_EQ(ControlText(&d, Cnrvs::ThetaId(3)), "35");
        EXPECT_EQ(ControlText(&d, Cnrvs::PhiId(3)), "60");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_AVERAGE_SOURCE), "fecl4.dos");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_AVERAGE_COUNT), " 120");
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_ORIENTATION_SOURCE + 3), long_path);
        EXPECT_EQ(ControlText(&d, Cnrvs::ID_ORIENTATION_COUNT + 3), " 118");
        for (int o = 1; o <= 2; ++o) {
            EXPECT_EQ(ControlText(&d, Cnrvs::ID_ORIENTATION_SOURCE + o), "No data");
            EXPECT_EQ(ControlText(&d, Cnrvs::ID_ORIENTATION_COUNT + o), "   0");
        }
        SaveScreenshotAtOrigin(&d, "nrvs_parameters_dialog");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

class NrvsSourceNames : public NrvsParametersDialog, public ::testing::WithParamInterface<ForeignFolder> {};

// The curves' files are named as the file system names them.
TEST_P(NrvsSourceNames, TheCurvesShowTheirFilesNames)
{
    const std::string average = std::string(GetParam().folder) + ".dos";
    const std::string oriented = std::string(GetParam().folder) + "/z.dos";
    PutCurve(0, 0, 12);
    PutCurve(0, 2, 12);
    observed_file_names[0][kNrvs][0] = average;
    observed_file_names[0][kNrvs][2] = oriented;
    std::string shown_average, shown_oriented;
    ModalScript script(&rec_);
    script.On(kTitle, [&](wxDialog& d) {
        shown_average = ShownFileName(&d, Cnrvs::ID_AVERAGE_SOURCE);
        shown_oriented = ShownFileName(&d, Cnrvs::ID_ORIENTATION_SOURCE + 2);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(shown_average, average);
    EXPECT_EQ(shown_oriented, oriented);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

INSTANTIATE_TEST_SUITE_P(Names, NrvsSourceNames, ::testing::ValuesIn(kForeignFolders), ForeignFolderCaseName);

}  // namespace
