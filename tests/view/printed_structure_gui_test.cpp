// The calculated tetrachloroferrate printed as the atoms window prints it
// (MyPrintout on a 4 x 4 inch frame) through each printing road of the
// toolkit into a file, the file rendered by Ghostscript: every bond in the
// bond colour (black), a black label inside every atom's disc and a caption
// of the label font's size, as on the screen, whose picture takes the same
// checks. Printed in black and white, the discs take their flat greys.
// Pixels are sampled at places computed here from the model.
#include "view/structure_renderer_gui.h"

#include "base/app_globals.h"
#include "output/graphics_printout.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "support/ghostscript.h"
#include "support/gui_harness.h"
#include "support/print_backends.h"
#include "view/calculated_sample.h"
#include "view/structure_plot.h"
#include "view/structure_picture.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Ghostscript renders the pages at this resolution.
constexpr int kRenderDpi = 300;

// Black and white, the atoms take their greys.
const PrintedPictureCase kRoads[] = {
    {"screen", true, PrintRoad::kToolkitPdf, true},
    {"toolkit_pdf_file", false, PrintRoad::kToolkitPdf, true},
    {"toolkit_postscript_file", false, PrintRoad::kToolkitPostScript, true},
    {"postscript_back_end_file", false, PrintRoad::kPostScriptBackEnd, true},
    {"toolkit_pdf_file_black_and_white", false, PrintRoad::kToolkitPdf, false},
    {"postscript_back_end_file_black_and_white", false, PrintRoad::kPostScriptBackEnd, false},
};

// The picture as an image with the frame's top-left corner at (left, top)
// and dots_per_pixel device dots of the picture to a pixel.
struct Picture {
    wxImage image;
    double left = 0.0, top = 0.0;
    double dots_per_pixel = 1.0;
    int frame_height = 0;   // in device dots
};

bool NearBlack(const unsigned char* p) { return p[0] < 70 && p[1] < 70 && p[2] < 70; }

class PrintedStructure : public CalculatedSample, public ::testing::WithParamInterface<PrintedPictureCase> {
protected:
    void SetUp() override
    {
        CalculatedSample::SetUp();
        saved_params_ = AtomPlotParams;
        saved_print_ = PrintSettings;
        saved_arrow_scale_ = arrow_scale;
        saved_graph_kind_ = graph_kind;
        saved_painted_ = plot_window_painted;
        PrintSettings = PrintOutputSettings{};   // a 4 x 4 inch frame at the top left, in colour
        UseToolkitPrinting();
    }
    void TearDown() override
    {
        AtomPlotParams = saved_params_;
        PrintSettings = saved_print_;
        arrow_scale = saved_arrow_scale_;
        graph_kind = saved_graph_kind_;
        plot_window_painted = saved_painted_;
        UseToolkitPrinting();
        CalculatedSample::TearDown();
    }

    // The picture through the road of the case; the frame is found on the
    // page by the disc of the iron atom.
    Picture Take(const PrintedPictureCase& road)
    {
        graph_kind = 0;
        Picture picture;
        if (road.screen) {
            // The frame at the printer's low resolution, 300 dots per inch.
            output_dots_per_inch = kRenderDpi;
            picture.image = DrawStructurePicture(4 * kRenderDpi, 4 * kRenderDpi).ConvertToImage();
            picture.frame_height = 4 * kRenderDpi;
            SaveBitmapPicture(wxBitmap(picture.image), "printed_structure_screen");
            return picture;
        }
        const std::string extension = road.road == PrintRoad::kToolkitPdf ? ".pdf" : ".ps";
        const std::string path = dir_.File(std::string("page") + extension);
        NotingPrintout printout;
        EXPECT_TRUE(PrintToFile(printout, road.road, path, road.colour)) << rec_.All();
        const std::string png = ScreenshotFolder() + "/printed_structure_" + road.name + ".png";
        std::string messages;
        picture.image = RenderLetterPage(path, png, kRenderDpi, messages);
        EXPECT_TRUE(picture.image.IsOk()) << messages;
        // The page's geometry in its dots: the plot centred in the 4-inch
        // frame, with the scale and the centring offsets that the print
        // fitted to what it drew.
        EXPECT_GT(printout.dots_per_inch, 0);
        picture.dots_per_pixel = static_cast<double>(printout.dots_per_inch) / kRenderDpi;
        picture.frame_height = 4 * printout.dots_per_inch;
        plot_centre_x = plot_centre_y = picture.frame_height / 2.0;
        return picture;
    }

    // Pixel of a device point of the frame; false off the image.
    static bool PixelAt(const Picture& p, double x, double y, int& px, int& py)
    {
        px = static_cast<int>(std::lround(p.left + x / p.dots_per_pixel));
        py = static_cast<int>(std::lround(p.top + y / p.dots_per_pixel));
        return px >= 0 && py >= 0 && px < p.image.GetWidth() && py < p.image.GetHeight();
    }
    static const unsigned char* Rgb(const Picture& p, int px, int py)
    {
        return p.image.GetData() + 3 * (static_cast<std::size_t>(py) * p.image.GetWidth() + px);
    }
    static double DotX(double y) { return (y + centering_offset_x) * plot_scale + plot_centre_x; }
    static double DotY(double z) { return plot_centre_y - (z + centering_offset_y) * plot_scale; }

    // Places the frame on the page: the centre of the pixels in the iron
    // atom's colour is the centre of its disc.
    static bool PlaceFrame(Picture& p, int iron_atom, const wxColour& iron)
    {
        double sx = 0, sy = 0;
        long n = 0;
        for (int y = 0; y < p.image.GetHeight(); ++y)
            for (int x = 0; x < p.image.GetWidth(); ++x) {
                const unsigned char* c = Rgb(p, x, y);
                if (std::abs(c[0] - iron.Red()) < 8 && std::abs(c[1] - iron.Green()) < 8 &&
                    std::abs(c[2] - iron.Blue()) < 8) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        if (n == 0)
            return false;
        double depth, y, z;
        AtomPosition(iron_atom, depth, y, z);
        p.left = sx / n - DotX(y) / p.dots_per_pixel;
        p.top = sy / n - DotY(z) / p.dots_per_pixel;
        return true;
    }

    // The darkest of the 3 x 3 pixels around a pixel is black.
    static bool BlackNear(const Picture& p, int px, int py)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = px + dx, y = py + dy;
                if (x >= 0 && y >= 0 && x < p.image.GetWidth() && y < p.image.GetHeight() && NearBlack(Rgb(p, x, y)))
                    return true;
            }
        return false;
    }

private:
    AtomPlotSettings saved_params_;
    PrintOutputSettings saved_print_;
    double saved_arrow_scale_ = 0.0;
    int saved_graph_kind_ = 0;
    int saved_painted_ = 0;
};

TEST_P(PrintedStructure, BondsLabelsAndCaptionAsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("iron_tetrachloride.qnr"));
    // Labels of the atoms' names in the 10-point label font, the caption,
    // and no displacement lines over the bonds.
    AtomPlotParams.label_mode = 1;
    AtomPlotParams.show_title = 1;
    AtomPlotParams.label_font.point_size = 10;
    arrow_scale = 0.0;
    plot_window_painted = 1;

    PrintSettings.colour = GetParam().colour ? 1 : 0;
    Picture picture = Take(GetParam());
    ASSERT_TRUE(picture.image.IsOk());
    int iron_atom = 0;
    for (int j = 1; j <= PlottedAtomCount(); ++j)
        if (std::abs(atom_types[genat[j - 1].type_index - 1].mass - 55.845) < 0.01)   // iron's atomic mass
            iron_atom = j;
    ASSERT_GT(iron_atom, 0);
    const AtomType& iron = atom_types[genat[iron_atom - 1].type_index - 1];
    // Black and white: shade 0 white to 15 black in even steps.
    const int grey = 255 - 17 * iron.shade;
    const wxColour disc = GetParam().colour ? wxColour(iron.red, iron.green, iron.blue) : wxColour(grey, grey, grey);
    ASSERT_TRUE(PlaceFrame(picture, iron_atom, disc)) << "the iron atom's disc is drawn in its colour";

    // Every bond black along its middle, between the rims.
    int bonds = 0;
    for (int b = 1; b <= located_bond_count; ++b) {
        double y1, z1, y2, z2;
        if (!IsBondDrawn(b) || !BondEndPoints(b, y1, z1, y2, z2))
            continue;
        ++bonds;
        int black = 0, samples = 0;
        for (double t = 0.3; t <= 0.7; t += 0.02, ++samples) {
            int px, py;
            ASSERT_TRUE(PixelAt(picture, DotX(y1 + t * (y2 - y1)), DotY(z1 + t * (z2 - z1)), px, py));
            black += BlackNear(picture, px, py);
        }
        EXPECT_EQ(black, samples) << "bond " << b << " in the bond colour";
    }
    EXPECT_EQ(bonds, 4);

    // A black label inside every disc.
    const double radius = AtomPlotParams.atom_radius * plot_scale;
    for (int j = 1; j <= PlottedAtomCount(); ++j) {
        double depth, y, z;
        ASSERT_TRUE(AtomPosition(j, depth, y, z));
        int black = 0;
        for (double dy = -0.6 * radius; dy <= 0.6 * radius; dy += picture.dots_per_pixel)
            for (double dx = -0.6 * radius; dx <= 0.6 * radius; dx += picture.dots_per_pixel) {
                int px, py;
                if (dx * dx + dy * dy <= 0.36 * radius * radius && PixelAt(picture, DotX(y) + dx, DotY(z) + dy, px, py))
                    black += NearBlack(Rgb(picture, px, py));
            }
        EXPECT_GT(black, 30) << "the label of atom " << j << " (" << AtomLabelText(j) << ")";
    }

    // The caption's ink between its top and the frame's foot, less the
    // margin that the screen keeps (6 dots at 96 dpi) in inches: as tall as
    // the capitals and descenders of a 10-point font, whose em is 10/72
    // inch. It starts at the side margin, 20 dots at 96 dpi.
    const double em = 10.0 / 72.0 * kRenderDpi;   // pixels
    const double dpi = kRenderDpi * picture.dots_per_pixel;
    const double side = std::round(20.0 * dpi / 96.0), foot = std::round(6.0 * dpi / 96.0);
    const double bottom = picture.frame_height - foot, top = bottom - 10.0 / 72.0 * dpi;
    int first = -1, last = -1;
    for (double y = top; y <= bottom; y += picture.dots_per_pixel)
        for (double x = side; x < side + 200.0 * picture.dots_per_pixel; x += picture.dots_per_pixel) {
            int px, py;
            if (PixelAt(picture, x, y, px, py) && NearBlack(Rgb(picture, px, py))) {
                if (first < 0)
                    first = py;
                last = py;
            }
        }
    ASSERT_GE(first, 0) << "the caption is drawn";
    const int ink = last - first + 1;
    EXPECT_GT(ink, 0.6 * em) << "caption ink " << ink << " pixels";
    EXPECT_LT(ink, 1.3 * em) << "caption ink " << ink << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Roads, PrintedStructure, ::testing::ValuesIn(kRoads), PrintedPictureCaseName);

// Atoms window, water, Print, "Full page", with each of its modes: the
// displacement lines and the labels included, the page's ink lies inside
// the page margins (half an inch), and without the caption its box stands
// in the middle of the page. Letter paper rendered at 100 dpi.
class FullPageStructure : public PrintedStructure {
protected:
    void SetUp() override
    {
        PrintedStructure::SetUp();
        std::copy(page_margins, page_margins + 4, saved_margins_);
        std::fill(page_margins, page_margins + 4, 0.5);
    }
    void TearDown() override
    {
        std::copy(saved_margins_, saved_margins_ + 4, page_margins);
        PrintedStructure::TearDown();
    }

private:
    double saved_margins_[4] = {};
};

TEST_P(FullPageStructure, WaterIsCentredInsideTheMargins)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("water.qnr"));
    PrintSettings.use_frame = 0;
    PrintSettings.colour = GetParam().colour ? 1 : 0;
    AtomPlotParams.label_mode = 1;
    arrow_scale = 50.0;
    graph_kind = 0;
    constexpr int kDpi = 100;
    constexpr double kWidth = 8.5 * kDpi, kHeight = 11.0 * kDpi, kMargin = 0.5 * kDpi;
    for (int mode = 1; mode <= mode_counts[0]; ++mode)
        for (int caption : {0, 1}) {
            LoadMode(mode);
            AtomPlotParams.show_title = caption;
            const std::string what = std::string(GetParam().name) + ", mode " + std::to_string(mode) +
                                     (caption ? ", with the caption" : "");
            const std::string extension = GetParam().road == PrintRoad::kToolkitPdf ? ".pdf" : ".ps";
            // A file of its own for each print (the printer's dialog would
            // ask before replacing one).
            const std::string path =
                dir_.File("full_page_" + std::to_string(mode) + (caption ? "_caption" : "") + extension);
            NotingPrintout printout;
            ASSERT_TRUE(PrintToFile(printout, GetParam().road, path, GetParam().colour)) << what;
            std::string messages;
            const std::string png = ScreenshotFolder() + "/printed_structure_full_page_" + GetParam().name + "_" +
                                    std::to_string(mode) + (caption ? "_caption" : "") + ".png";
            const wxImage page = RenderLetterPage(path, png, kDpi, messages);
            ASSERT_TRUE(page.IsOk()) << messages;
            ASSERT_EQ(page.GetWidth(), static_cast<int>(kWidth));
            int left = page.GetWidth(), right = -1, top = page.GetHeight(), bottom = -1;
            for (int y = 0; y < page.GetHeight(); ++y)
                for (int x = 0; x < page.GetWidth(); ++x) {
                    const unsigned char* p = page.GetData() + 3 * (static_cast<std::size_t>(y) * page.GetWidth() + x);
                    if (p[0] > 240 && p[1] > 240 && p[2] > 240)
                        continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            ASSERT_GE(right, left) << what << ": something is printed";
            EXPECT_GE(left, kMargin - 1) << what;
            EXPECT_LE(right, kWidth - kMargin) << what;
            EXPECT_GE(top, kMargin - 1) << what;
            EXPECT_LE(bottom, kHeight - kMargin) << what;
            if (caption)
                continue;
            EXPECT_NEAR((left + right) / 2.0, kWidth / 2.0, 0.02 * kWidth) << what << ": " << left << " to " << right;
            EXPECT_NEAR((top + bottom) / 2.0, kHeight / 2.0, 0.02 * kHeight) << what << ": " << top << " to " << bottom;
            // Fitted: the drawing fills the page less the margins to the
            // fraction of the view across or down.
            const double fill = std::max((right - left) / (kWidth - 2 * kMargin), (bottom - top) / (kHeight - 2 * kMargin));
            EXPECT_GT(fill, 0.8 * AtomPlotParams.window_fraction) << what;
        }
}

const PrintedPictureCase kFullPageRoads[] = {
    {"toolkit_pdf_file", false, PrintRoad::kToolkitPdf, true},
    {"postscript_back_end_file", false, PrintRoad::kPostScriptBackEnd, true},
};

INSTANTIATE_TEST_SUITE_P(Roads, FullPageStructure, ::testing::ValuesIn(kFullPageRoads), PrintedPictureCaseName);

} // namespace
