// Pictures of the spectra to look at, each drawn on a memory bitmap and as
// a PostScript page rendered by Ghostscript: water calculated from its
// sample with an observed infrared curve read from a text file, an NRVS
// spectrum beside its observed curve, water's energy-distribution curves,
// and water's observed curve dashed in black and white. Look for panels
// that do not overlap, sticks standing on their base lines, observed and
// calculated curves of comparable height and readable legends; the tests
// check those that can be measured. The axis labels of every shipped
// sample on a raster image, in a metafile and on PostScript pages.
#include "spectra/spectra_plot.h"

#include "base/app_globals.h"
#include "calc/calculation_driver.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "platform/metafile_dc.h"
#include "run/result_files.h"
#include "spectra/observed_reader.h"
#include "spectra/shipped_samples.h"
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
#include <cstdint>
#include <cstdlib>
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
        // Put back by the base fixture when the test ends.
        saved_.Keep(output_monochrome, dash_length, dash_ratio);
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

namespace {

// The plot of the spectra window at its start-up placement (500 x 400,
// less the menu bar and the control strip), at 96 dpi.
constexpr int kStartUpWidth = 500, kStartUpHeight = 311;

// The texts of an enhanced metafile as its text records hold them: the
// top-left corner and the width (the sum of the characters' advances).
struct MetafileText {
    int x = 0, y = 0, width = 0;
    std::string text;
};
std::vector<MetafileText> MetafileTexts(const std::vector<unsigned char>& bytes)
{
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    const auto i32 = [&](std::size_t at) { return static_cast<std::int32_t>(u32(at)); };
    constexpr std::uint32_t kExtTextOutW = 84;
    std::vector<MetafileText> texts;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const std::uint32_t type = u32(at), size = u32(at + 4);
        if (size < 8 || at + size > bytes.size())
            break;
        if (type == kExtTextOutW) {
            // Bounds, mode and scales (28 bytes), then the reference point,
            // the count, the string's offset, options, rectangle and the
            // advances' offset, from the record's start.
            MetafileText t;
            t.x = i32(at + 36);
            t.y = i32(at + 40);
            const std::uint32_t count = u32(at + 44), chars = u32(at + 48), advances = u32(at + 72);
            for (std::uint32_t k = 0; k < count; ++k) {
                t.text += static_cast<char>(bytes[at + chars + 2 * k]);
                t.width += i32(at + advances + 4 * k);
            }
            texts.push_back(t);
        }
        at += size;
    }
    return texts;
}

// The picture of a PostScript page rendered at the page's own resolution
// with the page's frame at (75, 150), turned back upright when the page is
// landscape (the picture's (x, y) lies at (height - y, x) of the frame).
wxImage UprightPicture(const wxImage& page, bool portrait, int width, int height)
{
    if (portrait)
        return page.GetSubImage(wxRect(75, 150, width, height));
    wxImage picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int px = 75 + height - y, py = 150 + x;
            picture.SetRGB(x, y, page.GetRed(px, py), page.GetGreen(px, py), page.GetBlue(px, py));
        }
    return picture;
}

class SampleAxisLabels : public SpectraSamples, public ::testing::WithParamInterface<ShippedSample> {
protected:
    void SetUp() override
    {
        SpectraSamples::SetUp();
        saved_raster_ = RasterSettings;
        saved_metafile_ = MetafileSettings;
        RasterSettings.dots_per_inch = 96.0;
        MetafileSettings.dots_per_inch = 96.0;
    }
    void TearDown() override
    {
        output_hdc = nullptr;
        RasterSettings = saved_raster_;
        MetafileSettings = saved_metafile_;
        SpectraSamples::TearDown();
    }
    RasterOutputSettings saved_raster_;
    MetafileOutputSettings saved_metafile_;
};

} // namespace

// The labels of the wavenumber axis of every sample, in cm-1 and in the
// other unit, on a raster image drawn in bands, in a metafile and on
// PostScript pages: at the size of the window's plot at start-up, none
// runs into the next or out of the picture.
TEST_P(SampleAxisLabels, ReadOnEveryDevice)
{
    OpenAndCalculateSample(GetParam().file, dir_, rec_);
    const std::string name = GetParam().name;
    for (int units : {0, 1}) {
        SpectraPlotParams.horizontal_units = units;
        const std::string what = name + (units ? " in the other unit" : " in cm-1");
        const SpectrumPlot plot = ComputeSpectrumPlot(0, kStartUpWidth, kStartUpHeight, 96.0, 0);
        ASSERT_TRUE(plot.has_range) << what;
        const wxRect whole(0, 0, kStartUpWidth, kStartUpHeight);

        // A raster image in bands of 100 rows, each drawn 100 rows further up.
        wxImage raster(kStartUpWidth, kStartUpHeight);
        for (int first_row = 0; first_row < kStartUpHeight; first_row += 100) {
            wxBitmap band(kStartUpWidth, 100, 24);
            {
                wxMemoryDC dc(band);
                output_hdc = &dc;
                DrawRasterImage(1, kStartUpHeight, kStartUpWidth, first_row);
                output_hdc = nullptr;
            }
            raster.Paste(band.ConvertToImage(), 0, first_row);
        }
        EXPECT_GE(ReadableAxisLabels(raster, whole, wxPoint(0, 0), plot, 1.0, what + ", raster").size(), 3u);
        if (units == 0 && (name == "water" || name == "methane"))
            SaveBitmapPicture(wxBitmap(raster), "spectra_axis_raster_" + name);

        // A metafile: its text records below the lower axis line are the
        // labels, each at its top-left corner and as wide as its advances.
        {
            MetafileDC dc(MetafileFormat::kEnhanced, kStartUpWidth, kStartUpHeight, 96.0);
            DrawMetafileImage(1, &dc, kStartUpWidth, kStartUpHeight);
            std::vector<MetafileText> labels;
            for (const MetafileText& t : MetafileTexts(dc.Recorder().EnhancedBytes(EnhancedHeader{})))
                if (t.y > plot.bottom + plot.tick)
                    labels.push_back(t);
            ASSERT_GE(labels.size(), 4u) << what;
            std::sort(labels.begin(), labels.end(), [](const MetafileText& a, const MetafileText& b) { return a.x < b.x; });
            // Right of the numbers, their unit.
            EXPECT_EQ(labels.back().text, units ? "meV" : "cm-1") << what << ", metafile";
            EXPECT_LE(labels.back().x + labels.back().width, kStartUpWidth) << what << ", metafile";
            labels.pop_back();
            const int unit = units ? 10 : 100;
            int step = 0;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const MetafileText& t = labels[i];
                EXPECT_GE(t.x, 0) << what << ", metafile: " << t.text;
                EXPECT_LE(t.x + t.width, kStartUpWidth) << what << ", metafile: " << t.text;
                EXPECT_LE(t.y + plot.font_height, kStartUpHeight) << what << ", metafile: " << t.text;
                if (i == 0)
                    continue;
                const MetafileText& before = labels[i - 1];
                EXPECT_GE(t.x - (before.x + before.width), plot.font_height)
                    << what << ", metafile: " << before.text << " and " << t.text;
                const int difference = (std::atoi(t.text.c_str()) - std::atoi(before.text.c_str())) / unit;
                if (i == 1)
                    step = difference;
                EXPECT_EQ(difference, step) << what << ", metafile: " << before.text << " and " << t.text;
                EXPECT_EQ(std::atoi(t.text.c_str()) % (step * unit), 0) << what << ", metafile: " << t.text;
            }
            int k = step;
            while (k > 0 && k % 10 == 0)
                k /= 10;
            EXPECT_TRUE(k == 1 || k == 2 || k == 5) << what << ", metafile: every " << step << "th tick";
        }

        // PostScript pages of the same picture in inches at 300 dpi, upright
        // and turned, rendered by Ghostscript at 300 dpi.
        const int across = kStartUpWidth * 300 / 96, down = kStartUpHeight * 300 / 96;
        const SpectrumPlot page_plot = ComputeSpectrumPlot(kPlotDevicePostScript, across, down, 300.0, 0);
        for (int portrait : {1, 0}) {
            PostScriptSettings.portrait = portrait;
            const std::string page = portrait ? PostScriptPictureOf(1, across, down) : PostScriptPictureOf(1, down, across);
            TempDir ps;
            std::string messages;
            const std::string png = ScreenshotFolder() + "/spectra_axis_postscript_" + name + ".png";
            const wxImage rendered = RenderLetterPage(ps.Write("page.ps", page), png, 300, messages);
            ASSERT_TRUE(rendered.IsOk()) << messages;
            const wxImage picture = UprightPicture(rendered, portrait != 0, across, down);
            const std::string where = what + (portrait ? ", PostScript" : ", landscape PostScript");
            EXPECT_GE(ReadableAxisLabels(picture, wxRect(0, 0, across, down), wxPoint(0, 0), page_plot, 1.0, where)
                          .size(),
                      3u)
                << where;
        }
        PostScriptSettings.portrait = 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleAxisLabels, ::testing::ValuesIn(kShippedSamples),
                         [](const ::testing::TestParamInfo<ShippedSample>& info) { return std::string(info.param.name); });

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

// A small picture takes a smaller text, so that its header leaves the
// panels half the height; a large one keeps the text of its font.
TEST_F(SpectraSamples, ASmallPictureDrawsItsHeaderInASmallerText)
{
    CalculateWater();
    raman_curve = 1;
    SpectraPlotParams.print_title = 1;
    SpectraPlotParams.print_species = 1;
    const int nominal = 10 * 96 / 72;
    SaveBitmapPicture(DrawSpectraPicture(288, 192), "spectra_water_3x2_inches");
    EXPECT_LT(SpectraPlotParams.font.device_height, nominal) << "3 x 2 inches";
    EXPECT_GE(SpectraPlotParams.font.device_height, 4 * 96 / 72) << "3 x 2 inches";
    DrawSpectraPicture(kWidth, kHeight);
    EXPECT_EQ(SpectraPlotParams.font.device_height, nominal) << kWidth << " x " << kHeight << " dots";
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
