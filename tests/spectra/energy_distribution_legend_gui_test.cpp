// The energy distribution's legend of the iron complex (its maximum and a
// line per group of force constants, each group in its colour), drawn by
// the spectra plotter at sizes from a 2-inch square to a large window, on a
// bitmap at 96 and 300 dots an inch, in a metafile and on a PostScript
// page: each text, measured as the device draws it, lies inside the
// energy distribution's panel (below the line above the panel, above the
// panel's base line, so clear of the lower axis, its ticks and its
// numbers, and within the axis's length), and apart from the other
// texts. On the bitmap no pixel of a group's colour lies outside the panel
// (its curves stay inside it too).
#include "spectra/spectra_plot.h"

#include "base/utilities_gui.h"
#include "platform/metafile_dc.h"
#include "output/postscript.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/shipped_samples.h"
#include "spectra/spectra_picture.h"
#include "spectra/spectra_results.h"
#include "spectra/spectrum_plot.h"
#include "support/gui_harness.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Device { kBitmap, kMetafile, kPostScript };

struct Case {
    std::string name;
    Device device;
    double dots_per_inch;
    int width, height;   // at 96 dots an inch; scaled to the device's resolution
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Cases()
{
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"2x2in", 192, 192},  {"3x2in", 288, 192},      {"3x3in", 288, 288},
                 {"start_up", 500, 311}, {"window", 720, 500}, {"large", 1200, 800}};
    const struct {
        const char* name;
        Device device;
        double dots_per_inch;
    } devices[] = {{"bitmap", Device::kBitmap, 96.0},
                   {"bitmap_300dpi", Device::kBitmap, 300.0},
                   {"metafile", Device::kMetafile, 96.0},
                   {"postscript", Device::kPostScript, 300.0}};
    std::vector<Case> cases;
    for (const auto& d : devices)
        for (const auto& s : sizes)
            cases.push_back({std::string(d.name) + "_" + s.name, d.device, d.dots_per_inch, s.width, s.height});
    return cases;
}

// A text's rectangle on the device, right and bottom one past it.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
};
bool Overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class EnergyDistributionLegend : public SpectraPictureTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        SpectraPictureTest::SetUp();
        saved_folder_ = program_folder;
        saved_path_ = current_file_path;
        saved_postscript_ = PostScriptSettings;
        PostScriptSettings = PostScriptOutputSettings{};
    }
    void TearDown() override
    {
        current_dc = nullptr;
        FreeCalculationResults();
        ClearModelForLoad();
        PostScriptSettings = saved_postscript_;
        program_folder = saved_folder_;
        current_file_path = saved_path_;
        SpectraPictureTest::TearDown();
    }

    ReportRecorder rec_;
    TempDir dir_;
    std::string saved_folder_, saved_path_;
    PostScriptOutputSettings saved_postscript_;
};

// A pixel of a group's colour (red, green or blue as the groups 2 to 4
// draw): that channel well above the other two.
bool GroupColoured(const wxImage& image, int x, int y)
{
    const int c[3] = {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    for (int k = 0; k < 3; ++k)
        if (c[k] > 150 && c[(k + 1) % 3] < c[k] - 90 && c[(k + 2) % 3] < c[k] - 90)
            return true;
    return false;
}

TEST_P(EnergyDistributionLegend, StaysInsideItsPanelClearOfTheAxesAndTheOtherTexts)
{
    // The sample opened with the energy distribution ticked, as the user
    // ticks it, and calculated: the solver keeps the energies shown.
    const std::string path =
        dir_.Write("iron_tetrachloride.qnr", ReadWholeFile(SourcePath("data/samples/iron_tetrachloride.qnr")));
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(path)) << rec_.All();
    current_file_path = path;
    program_folder = dir_.path();
    show_ped_curves = 1;
    std::string listing;
    ASSERT_TRUE(RunCalculation(listing)) << rec_.All();
    ASSERT_EQ(ped_fcons_changed, 0);
    const Case& c = GetParam();
    const double scale = c.dots_per_inch / 96.0;
    const int width = static_cast<int>(c.width * scale), height = static_cast<int>(c.height * scale);
    const int device = c.device == Device::kPostScript ? kPlotDevicePostScript : kPlotDeviceContext;

    wxBitmap bitmap;
    std::unique_ptr<wxMemoryDC> memory;
    std::unique_ptr<MetafileDC> metafile;
    if (c.device == Device::kBitmap) {
        bitmap = wxBitmap(width, height, 24);
        memory = std::make_unique<wxMemoryDC>(bitmap);
        memory->SetBackground(*wxWHITE_BRUSH);
        memory->Clear();
        current_dc = memory.get();
    } else if (c.device == Device::kMetafile) {
        metafile = std::make_unique<MetafileDC>(MetafileFormat::kEnhanced, width, height, c.dots_per_inch);
        current_dc = metafile.get();
    }
    std::vector<PlotText> header, texts;
    const SpectrumPlot plot = DrawnSpectrumPlot(device, width, height, c.dots_per_inch, 0, header, texts);
    ASSERT_TRUE(PanelDrawn(plot, kPedPanel));

    // Each text as drawn: on a device context from its top left corner by
    // the context's extent; in PostScript about its base line by the Times
    // font's advances, its ascenders and its descenders.
    const auto measure = [&](const PlotText& t) {
        Box box;
        box.text = t.text;
        box.left = plot.left + t.x;
        if (device == kPlotDevicePostScript) {
            box.right = box.left + static_cast<int>(std::ceil(PsTextWidth(t.text, plot.text_size)));
            box.top = t.y - static_cast<int>(std::ceil(0.694 * plot.text_size));
            box.bottom = t.y + static_cast<int>(std::ceil(0.218 * plot.text_size));
        } else {
            wxCoord w = 0, h = 0;
            current_dc->GetTextExtent(FromBytes(t.text), &w, &h);
            box.right = box.left + w;
            box.top = t.y;
            box.bottom = t.y + h;
        }
        return box;
    };

    // The whole legend, in its order.
    std::vector<std::string> shown;
    for (const PlotText& t : texts)
        shown.push_back(t.text);
    ASSERT_EQ(shown.size(), 5u) << c.name;
    EXPECT_EQ(shown[0].rfind("Raw-Max=", 0), 0u) << shown[0];
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()),
              (std::vector<std::string>{"(1)", "(2)", "(3)", "(4)"}))
        << c.name;

    // The panel: below the base line of the panel above it (the Raman
    // panel's, where its curve is 0) and above its own.
    int line_above = plot.top - plot.tick;
    for (int k : {kIrPanel, kRamanPanel, kNrvsPanel, kIxsPanel})
        if (plot.counted[k] && plot.base[k] < plot.bottom)
            line_above = std::max(line_above, plot.base[k]);
    const int axis_end = plot.left + AxisLength(plot);
    std::vector<Box> boxes;
    for (const PlotText& t : texts) {
        const Box b = measure(t);
        const std::string what = c.name + ": \"" + b.text + "\" from " + std::to_string(b.left) + ", " +
                                 std::to_string(b.top) + " to " + std::to_string(b.right) + ", " +
                                 std::to_string(b.bottom);
        EXPECT_GT(b.top, line_above) << what << ": below the line above the panel at " << line_above;
        EXPECT_LT(b.bottom, plot.bottom) << what << ": above the panel's base line at " << plot.bottom
                                         << " (the lower axis line at " << plot.bottom + plot.tick << ")";
        EXPECT_GE(b.left, plot.left) << what;
        EXPECT_LE(b.right, axis_end) << what << ": within the axis, which ends at " << axis_end;
        for (const Box& other : boxes)
            EXPECT_FALSE(Overlap(b, other)) << what << " runs into \"" << other.text << "\"";
        boxes.push_back(b);
    }
    for (const PlotText& t : header) {
        const Box b = measure(t);
        for (const Box& legend : boxes)
            EXPECT_FALSE(Overlap(b, legend)) << c.name << ": \"" << legend.text << "\" runs into \"" << b.text << "\"";
    }

    if (c.device != Device::kBitmap)
        return;
    PlotSpectra(device, width, height, 0.0, c.dots_per_inch, 0.0);
    current_dc = nullptr;
    memory.reset();
    const wxImage image = bitmap.ConvertToImage();
    SaveBitmapPicture(bitmap, "energy_distribution_legend_" + c.name);
    int outside = 0, inside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!GroupColoured(image, x, y))
                continue;
            (y > line_above && y <= plot.bottom ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 0) << c.name << ": the groups' curves and texts";
    EXPECT_EQ(outside, 0) << c.name << ": pixels of the groups' colours outside the panel, rows " << line_above + 1
                          << " to " << plot.bottom;
    EXPECT_EQ(rec_.All(), "");
}

INSTANTIATE_TEST_SUITE_P(SizesAndDevices, EnergyDistributionLegend, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
