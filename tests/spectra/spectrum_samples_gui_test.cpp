// Pictures of the spectra to look at, each drawn on a memory bitmap and as
// a PostScript page rendered by Ghostscript: water calculated from its
// sample with an observed infrared curve read from a text file, an NRVS
// spectrum beside its observed curve, water's energy-distribution curves,
// and water's observed curve dashed in black and white. Look for panels
// that do not overlap, sticks standing on their base lines, observed and
// calculated curves of comparable height and readable legends; the tests
// check those that can be measured.
#include "spectra/spectra_plot.h"

#include "base/app_globals.h"
#include "calc/calculation_driver.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "run/result_files.h"
#include "spectra/observed_reader.h"
#include "spectra/spectra_picture.h"
#include "spectra/spectra_results.h"
#include "spectra/spectrum_plot.h"
#include "support/ghostscript.h"
#include "support/gui_harness.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1200, kHeight = 800;

class SpectraSamples : public SpectraPictureTest {
protected:
    void SetUp() override
    {
        SpectraPictureTest::SetUp();
        saved_postscript_ = PostScriptSettings;
        saved_folder_ = program_folder;
        saved_path_ = current_file_path;
        PostScriptSettings = PostScriptOutputSettings{};
        output_monochrome = 0;
        dash_length = 0.06;
        dash_ratio = 0.5;
    }
    void TearDown() override
    {
        FreeCalculationResults();
        ClearModelForLoad();
        PostScriptSettings = saved_postscript_;
        program_folder = saved_folder_;
        current_file_path = saved_path_;
        output_monochrome = 0;
        SpectraPictureTest::TearDown();
    }

    // Reads and calculates the water sample in a folder of its own.
    void CalculateWater()
    {
        const std::string path = dir_.Write("water.qnr", ReadWholeFile(SourcePath("data/samples/water.qnr")));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << rec_.All();
        current_file_path = path;
        program_folder = dir_.path();
        show_ped_curves = 1;   // the solver keeps the PED energies
        std::string listing;
        ASSERT_TRUE(RunCalculation(listing)) << rec_.All();
        ASSERT_GE(mode_counts[0], 3);
        SpectraPlotParams.min_wavenumber = 1200.0;
        SpectraPlotParams.max_wavenumber = 4000.0;
        raman_curve = 0;   // these pictures are of the other panels
    }

    // An observed infrared spectrum like water's in the gas phase: its
    // bands 2 % below the calculated ones, with their calculated heights
    // (in other units), read from a text file as a user would.
    void ReadWaterInfrared()
    {
        std::string text = "Water, infrared (made up)\n";
        for (double f = 400.0; f <= 4200.0; f += 2.0) {
            double value = 0.0;
            for (int m = 0; m < mode_counts[0]; ++m)
                value += 1e5 * ir_intensities[0][static_cast<size_t>(m)] *
                         GaussianAt(f, 0.98 * mode_frequencies[0][static_cast<size_t>(m)], 30.0);
            text += std::to_string(f) + " " + std::to_string(value) + "\n";
        }
        ObservedReadSettings = ObservedReadOptions{};
        ObservedReadSettings.units = 1;   // cm-1
        ASSERT_TRUE(ReadObservedSpectrumFile(kObservedInfrared, 0, dir_.Write("water_ir.txt", text),
                                             [](const std::string&) { return kMergeUseNew; }))
            << rec_.All();
        ASSERT_GT(observed_abscissa_counts[0][kObservedInfrared], 1000);
    }

    // The picture on a bitmap and on a PostScript page; checks what can be
    // measured of the layout and returns the plot.
    SpectrumPlot Pictures(const std::string& name)
    {
        const wxImage image = DrawSpectraPicture(kWidth, kHeight).ConvertToImage();
        SaveBitmapPicture(wxBitmap(image), name);
        const SpectrumPlot plot = ComputeSpectrumPlot(0, kWidth, kHeight, 96.0, 0);
        // The panels follow each other from the top; every base line lies
        // inside the panels' band.
        for (int k = 0; k < kSpectrumPanels; ++k) {
            if (!plot.counted[k])
                continue;
            EXPECT_GE(plot.base[k], plot.top) << name << " panel " << k;
            EXPECT_LE(plot.base[k], plot.bottom + 1) << name << " panel " << k;
        }
        // Sticks stand on their base lines.
        for (int k : {kIrPanel, kRamanPanel, kNrvsPanel}) {
            for (const DeviceLine& stick : PanelSticks(plot, k)) {
                if (std::abs(stick.to.y - stick.from.y) < 6)
                    continue;
                const int inside = stick.from.y + (stick.to.y > stick.from.y ? 2 : -2);
                EXPECT_FALSE(IsWhite(image, stick.from.x, inside)) << name << " stick at " << stick.from.x;
            }
        }
        std::string messages;
        const std::string png = ScreenshotFolder() + "/" + name + "_postscript.png";
        EXPECT_TRUE(RenderWithGhostscript(PostScriptPictureOf(1, 2400, 1800), png, messages)) << messages;
        wxImage page;
        EXPECT_TRUE(page.LoadFile(png, wxBITMAP_TYPE_PNG)) << png;
        if (page.IsOk()) {
            int dark = 0;
            for (int y = 0; y < page.GetHeight(); ++y)
                for (int x = 0; x < page.GetWidth(); ++x)
                    dark += IsDark(page, x, y) ? 1 : 0;
            EXPECT_GT(dark, 2000) << png;
        }
        return plot;
    }

    // The highest point of the observed curve of a panel against that of
    // its calculated curve: comparable heights.
    static void ExpectComparable(const SpectrumPlot& plot, int panel, int kind)
    {
        double observed = 0.0;
        for (const ExactPoint& p : ObservedCurve(kind, plot.amplitude, plot.maxima[kNrvsPanel]))
            observed = std::max(observed, std::fabs(p.y));
        EXPECT_GT(observed, 0.3 * plot.amplitude) << panel;
        EXPECT_LT(observed, 1.5 * plot.amplitude) << panel;
    }

    ReportRecorder rec_;
    TempDir dir_;
    PostScriptOutputSettings saved_postscript_;
    std::string saved_folder_, saved_path_;
};

} // namespace

TEST_F(SpectraSamples, WaterWithItsObservedInfraredSpectrum)
{
    CalculateWater();
    ReadWaterInfrared();
    show_ped_curves = 0;
    const SpectrumPlot plot = Pictures("spectra_water_infrared");
    EXPECT_TRUE(PanelDrawn(plot, kIrPanel));
    EXPECT_EQ(plot.lines[kIrPanel].size(), 3u) << "water's three vibrations";
    ExpectComparable(plot, kIrPanel, kObservedInfrared);
}

// Every shipped sample opened and calculated as it is: its wavenumber range
// holds all its bands, and the spectra show an infrared curve and, where
// the structure has Raman-active vibrations, a Raman curve. Raman activity
// by symmetry: water (C2v) 2 A1 + B2, carbon dioxide (Dinfh) the symmetric
// stretch, methane and tetrachloroferrate (Td) A1 + E + 2 T2; rock salt
// (Fm-3m, both atoms on inversion centres) has only the infrared T1u.
TEST_F(SpectraSamples, EverySampleShowsItsBandsWithinItsRange)
{
    const struct {
        const char* file;
        int bands;          // distinct wavenumbers (degenerate modes once)
        bool raman_active;
    } samples[] = {
        {"water.qnr", 3, true},
        {"carbon_dioxide.qnr", 3, true},
        {"methane.qnr", 4, true},
        {"iron_tetrachloride.qnr", 4, true},
        {"rock_salt.qnr", 1, false},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.file);
        FreeCalculationResults();
        ClearModelForLoad();
        const std::string path = dir_.Write(sample.file, ReadWholeFile(SourcePath(std::string("data/samples/") + sample.file)));
        ASSERT_TRUE(ReadDataFile(path)) << rec_.All();
        current_file_path = path;
        program_folder = dir_.path();
        std::string listing;
        ASSERT_TRUE(RunCalculation(listing)) << rec_.All();
        std::vector<double> bands;
        for (int m = 0; m < mode_counts[0]; ++m) {
            const double f = mode_frequencies[0][static_cast<size_t>(m)];
            if (f > 1.0 && std::none_of(bands.begin(), bands.end(), [&](double b) { return std::fabs(b - f) < 0.5; }))
                bands.push_back(f);
        }
        EXPECT_EQ(static_cast<int>(bands.size()), sample.bands);
        // Each band with room for its width (the broadening is at most
        // 25 cm-1) inside the range.
        for (double f : bands) {
            EXPECT_GE(f - 50.0, SpectraPlotParams.min_wavenumber) << f;
            EXPECT_LE(f + 50.0, SpectraPlotParams.max_wavenumber) << f;
        }
        // The spectra as the window draws them with the sample's settings.
        const SpectrumPlot plot = ComputeSpectrumPlot(0, kWidth, kHeight, 96.0, 0);
        ASSERT_TRUE(plot.has_range);
        auto highest = [&](int curve) {
            double h = 0.0;
            for (double v : plot.curves[curve]) h = std::max(h, v);
            return h;
        };
        EXPECT_TRUE(PanelDrawn(plot, kIrPanel));
        EXPECT_GT(highest(kIrCurve), 0.0);
        EXPECT_EQ(PanelDrawn(plot, kRamanPanel), sample.raman_active);
        if (sample.raman_active) {
            EXPECT_GT(highest(kRamanCurve), 0.0);
        } else {
            // The bonds' contributions cancel to rounding.
            EXPECT_LT(highest(kRamanCurve), 1e-12 * highest(kIrCurve));
        }
        if (std::string(sample.file) == "water.qnr")
            SaveBitmapPicture(DrawSpectraPicture(kWidth, kHeight), "spectra_water_sample");
    }
}

TEST_F(SpectraSamples, NrvsBesideItsObservedCurve)
{
    // Eight modes of an iron site; the observed curve is the calculated one
    // shifted by 3 %, on its own scale.
    std::vector<MadeUpMode> modes;
    const double frequencies[] = {85.0, 140.0, 190.0, 255.0, 310.0, 360.0, 420.0, 520.0};
    const double factors[] = {0.05, 0.12, 0.08, 0.2, 0.15, 0.1, 0.18, 0.04};
    for (int j = 0; j < 8; ++j) {
        MadeUpMode m;
        m.frequency = frequencies[j];
        m.nrvs = factors[j];
        m.ir = 1.0 + j % 3;
        m.raman = 0.5 + j % 2;
        modes.push_back(m);
    }
    SetModes(modes);
    nrvs_enabled = 1;
    nrvs_curve = 1;
    NrvsParameters.width = 8.0;
    NrvsParameters.normalization = 0;
    nrvs_low_frequency = 0.0;
    nrvs_high_frequency = 700.0;
    model_title = "Iron site, NRVS (made up)";
    std::vector<double> x, y;
    for (double f = 0.0; f <= 700.0; f += 1.0) {
        double v = 0.0;
        for (int j = 0; j < 8; ++j)
            v += 30.0 * factors[j] * GaussianAt(f, 0.97 * frequencies[j], 10.0);
        x.push_back(f);
        y.push_back(v);
    }
    SetObserved(0, kObservedNrvs, 0, x, y);
    SpectraPlotParams.min_wavenumber = 0.0;
    SpectraPlotParams.max_wavenumber = 700.0;
    const SpectrumPlot plot = Pictures("spectra_nrvs_observed");
    EXPECT_TRUE(PanelDrawn(plot, kNrvsPanel));
    EXPECT_GT(nrvs_orientations[0][0].computed_scale, 0.0);
    ExpectComparable(plot, kNrvsPanel, kObservedNrvs);
}

TEST_F(SpectraSamples, WaterEnergyDistribution)
{
    CalculateWater();
    ASSERT_EQ(ped_fcons_changed, 0) << "the calculation keeps the PED energies";
    ped_curve_fcon_counts[3] = 0;   // water has three force constants
    const SpectrumPlot plot = Pictures("spectra_water_ped");
    EXPECT_TRUE(PanelDrawn(plot, kPedPanel));
    EXPECT_EQ(PedTexts(plot).size(), 4u);
}

TEST_F(SpectraSamples, WaterDashedInBlackAndWhite)
{
    CalculateWater();
    ReadWaterInfrared();
    show_ped_curves = 0;
    output_monochrome = 1;
    PostScriptSettings.black_and_white = 1;
    NrvsParameters.use_dashes = 1;
    const SpectrumPlot plot = Pictures("spectra_water_black_and_white");
    EXPECT_TRUE(PanelDrawn(plot, kIrPanel));
}
