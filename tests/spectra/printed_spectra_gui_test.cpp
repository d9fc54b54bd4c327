// The spectra printed as the spectra window prints them (MyPrintout on a
// 4 x 4 inch frame) through the toolkit's own printing and its PostScript
// back end into a file, rendered by Ghostscript: the labels of the
// wavenumber axis are as tall as digits of the plot font (10 points), as
// on the screen, whose picture takes the same check; and on the page of
// every shipped sample they read, none running into the next. Places are
// computed here from the plot's layout.
#include "output/graphics_printout.h"
#include "output/output_settings.h"
#include "spectra/shipped_samples.h"
#include "spectra/spectra_picture.h"
#include "spectra/spectra_results.h"
#include "spectra/spectrum_plot.h"
#include "support/ghostscript.h"
#include "support/gui_harness.h"
#include "support/print_backends.h"
#include "support/saved_settings.h"
#include "support/test_paths.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Ghostscript renders the pages, and the screen draws its picture, at this
// resolution.
constexpr int kDotsPerInch = 300;

const PrintedPictureCase kRoads[] = {
    {"screen", true, PrintRoad::kToolkitPdf, true},
    {"toolkit_pdf_file", false, PrintRoad::kToolkitPdf, true},
    {"postscript_back_end_file", false, PrintRoad::kPostScriptBackEnd, true},
};

// The picture printed through a road, as an image at kDotsPerInch with the
// frame's corner at (0, 0), or drawn as on the screen.
class PrintedPage : public SpectraPictureTest {
protected:
    void SetUp() override
    {
        SpectraPictureTest::SetUp();
        KeepSymmetry(saved_);
        saved_print_ = PrintSettings;
        saved_graph_kind_ = graph_kind;
        PrintSettings = PrintOutputSettings{};   // a 4 x 4 inch frame at the top left, in colour
        ResetSymmetryState();
        jsymop = 2;
        point_group_number = 12;   // C2v
        SetupSpeciesList();
    }
    void TearDown() override
    {
        PrintSettings = saved_print_;
        graph_kind = saved_graph_kind_;
        UseToolkitPrinting();
        SpectraPictureTest::TearDown();
    }

    // The page and the resolution of the device it was drawn for.
    wxImage Picture(const PrintedPictureCase& road, const std::string& name, int& dots_per_inch)
    {
        dots_per_inch = kDotsPerInch;
        if (road.screen)
            return DrawSpectraPicture(4 * kDotsPerInch, 4 * kDotsPerInch, kDotsPerInch).ConvertToImage();
        graph_kind = 3;
        const std::string path = dir_.File(road.road == PrintRoad::kToolkitPdf ? "page.pdf" : "page.ps");
        NotingPrintout printout;
        EXPECT_TRUE(PrintToFile(printout, road.road, path, road.colour));
        dots_per_inch = printout.dots_per_inch;
        EXPECT_GT(dots_per_inch, 0);
        std::string messages;
        const wxImage image = RenderLetterPage(path, ScreenshotFolder() + "/" + name + ".png", kDotsPerInch, messages);
        EXPECT_TRUE(image.IsOk()) << messages;
        return image;
    }

    TempDir dir_;

private:
    PrintOutputSettings saved_print_;
    int saved_graph_kind_ = 0;
};

class PrintedSpectra : public PrintedPage, public ::testing::WithParamInterface<PrintedPictureCase> {
protected:
    void SetUp() override
    {
        PrintedPage::SetUp();
        SetModes({Band(600.0, 60.0, 5.0), Band(1000.0, 10.0, 20.0)});
    }
};

TEST_P(PrintedSpectra, AxisLabelsHaveThePlotFontsSize)
{
    const PrintedPictureCase& road = GetParam();
    int dots_per_inch = 0;
    const wxImage image = Picture(road, std::string("printed_spectra_") + road.name, dots_per_inch);
    ASSERT_TRUE(image.IsOk());
    ASSERT_GT(dots_per_inch, 0);
    // The layout of the page in its own dots; the frame's corner is the
    // page's (0, 0).
    const SpectrumPlot plot =
        ComputeSpectrumPlot(kPlotDeviceContext, 4 * dots_per_inch, 4 * dots_per_inch, dots_per_inch, 0);
    const double pixels_per_dot = static_cast<double>(kDotsPerInch) / dots_per_inch;
    const std::vector<AxisTick> ticks = AxisTicks(plot);
    ASSERT_GE(ticks.size(), 3u);
    // The labelled ticks: every k-th.
    const std::vector<int> labelled = ReadableAxisLabels(image, wxRect(0, 0, 4 * kDotsPerInch, 4 * kDotsPerInch),
                                                         wxPoint(0, 0), plot, pixels_per_dot, road.name);
    ASSERT_GE(labelled.size(), 3u);
    const double em = 10.0 / 72.0 * kDotsPerInch;   // pixels
    const int label_y = static_cast<int>(AxisLabelY(plot) * pixels_per_dot);
    for (std::size_t k = 1; k + 1 < ticks.size(); ++k) {
        if (std::find(labelled.begin(), labelled.end(), ticks[k].number) == labelled.end())
            continue;
        const int x = static_cast<int>(ticks[k].x * pixels_per_dot);
        int first = -1, last = -1;
        for (int y = label_y - static_cast<int>(em); y <= label_y + static_cast<int>(em); ++y)
            for (int dx = -static_cast<int>(1.2 * em); dx <= static_cast<int>(1.2 * em); ++dx)
                if (x + dx >= 0 && y >= 0 && x + dx < image.GetWidth() && y < image.GetHeight() &&
                    IsDark(image, x + dx, y)) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        ASSERT_GE(first, 0) << "label " << ticks[k].label << " is drawn";
        // Digits stand about two thirds of an em tall.
        const int ink = last - first + 1;
        EXPECT_GT(ink, 0.5 * em) << "label " << ticks[k].label << ": " << ink << " pixels";
        EXPECT_LT(ink, 1.0 * em) << "label " << ticks[k].label << ": " << ink << " pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PrintedSpectra, ::testing::ValuesIn(kRoads), PrintedPictureCaseName);

// Every sample printed through each road to a file: the labels of the
// wavenumber axis read, none running into the next or out of the frame.
struct PrintedSampleCase {
    ShippedSample sample;
    PrintedPictureCase road;
};
void PrintTo(const PrintedSampleCase& c, std::ostream* os) { *os << c.sample.name << "_" << c.road.name; }

class PrintedSamples : public PrintedPage, public ::testing::WithParamInterface<PrintedSampleCase> {
protected:
    void SetUp() override
    {
        PrintedPage::SetUp();
        saved_folder_ = program_folder;
        saved_path_ = current_file_path;
    }
    void TearDown() override
    {
        FreeCalculationResults();
        ClearModelForLoad();
        program_folder = saved_folder_;
        current_file_path = saved_path_;
        PrintedPage::TearDown();
    }
    ReportRecorder rec_;
    std::string saved_folder_, saved_path_;
};

TEST_P(PrintedSamples, AxisLabelsRead)
{
    const PrintedSampleCase& c = GetParam();
    OpenAndCalculateSample(c.sample.file, dir_, rec_);
    const std::string name = std::string(c.sample.name) + "_" + c.road.name;
    int dots_per_inch = 0;
    const wxImage image = Picture(c.road, "printed_axis_" + name, dots_per_inch);
    ASSERT_TRUE(image.IsOk());
    ASSERT_GT(dots_per_inch, 0);
    const SpectrumPlot plot =
        ComputeSpectrumPlot(kPlotDeviceContext, 4 * dots_per_inch, 4 * dots_per_inch, dots_per_inch, 0);
    ASSERT_TRUE(plot.has_range);
    const std::vector<int> labelled =
        ReadableAxisLabels(image, wxRect(0, 0, 4 * kDotsPerInch, 4 * kDotsPerInch), wxPoint(0, 0), plot,
                           static_cast<double>(kDotsPerInch) / dots_per_inch, name);
    EXPECT_GE(labelled.size(), 3u) << name;
}

std::vector<PrintedSampleCase> PrintedSampleCases()
{
    std::vector<PrintedSampleCase> cases;
    for (const ShippedSample& sample : kShippedSamples)
        for (const PrintedPictureCase& road : kRoads)
            if (!road.screen)
                cases.push_back({sample, road});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Roads, PrintedSamples, ::testing::ValuesIn(PrintedSampleCases()),
                         [](const ::testing::TestParamInfo<PrintedSampleCase>& info) {
                             return std::string(info.param.sample.name) + "_" + info.param.road.name;
                         });

} // namespace
