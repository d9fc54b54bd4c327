// "Text File with Spectral Data" under Xvfb: units that convert the shown
// frequencies and store the settings at once, the observed-data warning,
// OK writing the chosen table through the file chooser (proposed name,
// empty answer), the PED refusal before any chooser, and the IXS series
// button that makes its table before it asks for a file and leaves the
// dialog open.
#include "spectra/spectral_text_dialog.h"

#include "base/app_globals.h"
#include "spectra/spectral_text.h"
#include "shipped_samples.h"
#include "spectra_results.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kTitle = "Text File with Spectral Data";
constexpr const char* kChooser = "Save a text file with spectral data";

enum {
    ID_KIND = 8776,
    ID_MODE = 8207,
    ID_UNITS = 8206,
    ID_SOURCE = 8174,
    ID_INTERVAL = 8136,
    ID_LOW_LIMIT = 8150,
    ID_HIGH_LIMIT = 8151,
    ID_IXS_SERIES = 8343,
};

double Number(wxWindow* w, int id) { return std::atof(ControlText(w, id).c_str()); }

class SpectralTextDialogTest : public SpectraPictureTest {
protected:
    void SetUp() override
    {
        SpectraPictureTest::SetUp();
        saved_text_ = SpectralTextSettings;
        saved_name_ = current_file_name;
        SpectralTextSettings = SpectralTextOptions{};
        current_file_name = "water.qnr";
        SetModes({Band(100.0, 1.0, 1.0)});
    }
    void TearDown() override
    {
        SpectralTextSettings = saved_text_;
        current_file_name = saved_name_;
        SpectraPictureTest::TearDown();
    }

    ReportRecorder rec_;
    TempDir dir_;
    SpectralTextOptions saved_text_;
    std::string saved_name_;
};

TEST_F(SpectralTextDialogTest, ChangingUnitsConvertsTheFieldsAndStoresAtOnce)
{
    // 1 meV steps up to 100 meV, shown in cm-1; no observed infrared curve.
    SpectralTextSettings.interval = cm_per_mev;
    SpectralTextSettings.high_limit = 100.0 * cm_per_mev;
    SpectralTextSettings.use_observed = 1;
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, ID_KIND), 0);
        EXPECT_EQ(ControlSelection(&d, ID_UNITS), 0);
        EXPECT_EQ(ControlSelection(&d, ID_SOURCE), 1);
        EXPECT_NEAR(Number(&d, ID_HIGH_LIMIT), 806.55439, 1e-3);
        SaveScreenshotAtOrigin(&d, "spectral_text_dialog");
        SelectRadioItem(&d, ID_UNITS, 1);
        EXPECT_NEAR(Number(&d, ID_INTERVAL), 1.0, 1e-6);
        EXPECT_NEAR(Number(&d, ID_HIGH_LIMIT), 100.0, 1e-4);
        EXPECT_EQ(ControlSelection(&d, ID_SOURCE), 0);   // switched to the interval
        ClickButton(&d, wxID_CANCEL);
    });
    Cnrvsprint dialog;
    EXPECT_FALSE(dialog.Run(nullptr));
    EXPECT_EQ(script.Trail(), (Lines{kTitle, "[Warning] Observed not found - will use interval"}));
    // Cancel keeps what the change of units stored, in cm-1.
    EXPECT_EQ(SpectralTextSettings.units, 1);
    EXPECT_EQ(SpectralTextSettings.use_observed, 0);
    EXPECT_NEAR(SpectralTextSettings.interval, cm_per_mev, 1e-5);
    EXPECT_NEAR(SpectralTextSettings.high_limit, 100.0 * cm_per_mev, 1e-3);
}

TEST_F(SpectralTextDialogTest, OkWritesTheChosenTableUnderTheModelsName)
{
    const std::string path = dir_.File("out.txt");
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        SelectChoiceItem(&d, ID_KIND, 1);
        SelectRadioItem(&d, ID_MODE, 1);
        SelectRadioItem(&d, ID_SOURCE, 0);
        SetFieldText(&d, ID_LOW_LIMIT, "50");
        SetFieldText(&d, ID_HIGH_LIMIT, "150");
        ClickButton(&d, wxID_OK);
    });
    script.Answer(kChooser, wxID_OK, [path](wxDialog& d) {
        auto* chooser = wxDynamicCast(&d, wxFileDialog);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->GetFilename().utf8_string(), "water.txt");
        SetFileDialogPath(chooser, path);
    });
    Cnrvsprint dialog;
    EXPECT_TRUE(dialog.Run(nullptr));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    EXPECT_EQ(SpectralTextSettings.kind, 1);
    EXPECT_EQ(SpectralTextSettings.bars, 1);
    EXPECT_EQ(ReadWholeFile(path), " Frq\t  RAMbar\n 50\t 0\t\n 100\t 0\n 100\t 1\n 100\t 0\n 150\t 0\n");
}

TEST_F(SpectralTextDialogTest, EmptyAnswerAndChangedPedListsWriteNothing)
{
    SpectralTextSettings.use_observed = 0;
    {
        ModalScript script(&rec_);
        script.On(kTitle, Press(wxID_OK));
        script.Answer(kChooser, wxID_CANCEL);
        Cnrvsprint dialog;
        EXPECT_TRUE(dialog.Run(nullptr));
        EXPECT_EQ(script.Trail(), (Lines{kTitle, kChooser}));
    }
    // PED after its lists changed: the warning, and no chooser at all.
    ped_fcons_changed = 1;
    SpectralTextSettings.kind = 3;
    {
        ModalScript script(&rec_);
        script.On(kTitle, Press(wxID_OK));
        Cnrvsprint dialog;
        EXPECT_TRUE(dialog.Run(nullptr));
        EXPECT_EQ(script.Trail(), (Lines{kTitle, "[Warning] FCONs not specified or changed - must Calculate again"}));
    }
    // A stored kind that no item names opens on Infrared.
    SpectralTextSettings.kind = 7;
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, ID_KIND), 0);
        ClickButton(&d, wxID_CANCEL);
    });
    Cnrvsprint dialog;
    EXPECT_FALSE(dialog.Run(nullptr));
}

class IxsSeriesDialogTest : public SpectralTextDialogTest {
protected:
    void SetUp() override
    {
        SpectralTextDialogTest::SetUp();
        saved_folder_ = program_folder;
        saved_path_ = current_file_path;
    }
    void TearDown() override
    {
        FreeCalculationResults();
        ClearModelForLoad();
        program_folder = saved_folder_;
        current_file_path = saved_path_;
        SpectralTextDialogTest::TearDown();
    }
    std::string saved_folder_, saved_path_;
};

// The iron complex (zone 1 0 0, width 6 cm-1): multiples 1-4 cannot be
// made, 4 0 0 having no scattering angle at the wavelength, and are refused
// before any file is asked for; multiples 1-3 are written through the
// chooser, and the dialog stays open each time.
TEST_F(IxsSeriesDialogTest, IxsSeriesIsMadeBeforeItsFileIsAskedFor)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndCalculateSample("iron_tetrachloride.qnr", dir_, rec_));
    dir_.Write("SCATFAC.DAT", ReadWholeFile(ProgramDir() + "/SCATFAC.DAT"));
    SpectralTextSettings.use_observed = 0;
    SpectralTextSettings.high_limit = 500.0;
    IxsParameters.zone_h = 1;
    IxsParameters.zone_k = IxsParameters.zone_l = 0;
    IxsParameters.width_at_0 = IxsParameters.width_at_1000 = 6.0;
    IxsParameters.first_multiple = 1;
    IxsParameters.last_multiple = 4;
    const std::string path = dir_.File("series.txt");
    const auto press_series = [](wxDialog& d) {
        ClickButton(&d, ID_IXS_SERIES);
        EXPECT_TRUE(d.IsModal());
        ClickButton(&d, wxID_CANCEL);
    };
    {
        ModalScript script(&rec_);
        script.On(kTitle, press_series);
        Cnrvsprint dialog;
        EXPECT_FALSE(dialog.Run(nullptr));
        const Lines trail = script.Trail();
        ASSERT_EQ(trail.size(), 2u);
        EXPECT_EQ(trail[1].rfind("[Error] No scattering angle for indices 4 0 0:", 0), 0u) << trail[1];
        EXPECT_FALSE(wxFileExists(path));
    }

    IxsParameters.last_multiple = 3;
    rec_.Clear();
    ModalScript script(&rec_);
    script.On(kTitle, press_series);
    script.Answer("Save a text file with IXS data", wxID_OK, GivePath(path));
    Cnrvsprint dialog;
    EXPECT_FALSE(dialog.Run(nullptr));
    EXPECT_EQ(script.Trail(), (Lines{kTitle, "Save a text file with IXS data"}));
    std::vector<std::string> lines;
    const std::string text = ReadWholeFile(path);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 502u) << text;
    EXPECT_EQ(lines[1], "freq\t1_0_0\t2_0_0\t3_0_0\t");
    // Multiple 1: the bending band at 116 cm-1 highest, then 302, then the
    // stretch at 419, each read at its own row.
    const auto value = [&](int f) { return std::atof(lines[static_cast<std::size_t>(f + 2)].substr(9).c_str()); };
    EXPECT_NEAR(value(116), 100.0, 0.5);
    EXPECT_NEAR(value(302), 17.0, 1.0);
    EXPECT_NEAR(value(419), 9.0, 1.0);
}

} // namespace
