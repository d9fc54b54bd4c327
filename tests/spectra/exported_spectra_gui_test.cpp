// The water sample's spectra written through every output road at the
// default frame, read back as a reader sees them: the printed page (the
// toolkit's PDF and its PostScript back end, rendered by Ghostscript), the
// raster files (PNG, BMP, PCX and TIFF, decoded by Pillow), the EPS file
// (rendered by Ghostscript within its bounding box) and the metafiles
// (placeable WMF and EMF, drawn by LibreOffice). No text runs past the
// picture: above the lower axis line all ink lies within the span of the
// axis lines, where the header lines and the panels' texts start and end.
#include "output/graphics_output_gui.h"
#include "output/graphics_printout.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "spectra/shipped_samples.h"
#include "spectra/spectra_picture.h"
#include "spectra/spectra_results.h"
#include "support/ghostscript.h"
#include "support/decoded_image.h"
#include "support/gui_harness.h"
#include "support/image_oracle.h"
#include "support/modal_script.h"
#include "support/print_backends.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// An ink pixel: anything but the white ground.
bool Ink(const wxImage& image, int x, int y) { return !IsWhite(image, x, y); }

// The rows of the two axis lines (the first and the last row whose longest
// run of ink reaches across half of all the ink) and the span of the lower
// one; false when there are not two.
struct AxisLines {
    int upper = -1, lower = -1;
    int left = 0, right = 0;
};
bool FindAxisLines(const wxImage& image, AxisLines& axis)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    int first = w, last = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Ink(image, x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    for (int y = 0; y < h; ++y) {
        int run = 0, best = 0, best_end = 0;
        for (int x = 0; x < w; ++x) {
            run = Ink(image, x, y) ? run + 1 : 0;
            if (run > best) {
                best = run;
                best_end = x;
            }
        }
        if (2 * best < last - first + 1)
            continue;
        if (axis.upper < 0)
            axis.upper = y;
        axis.lower = y;
        axis.left = best_end - best + 1;
        axis.right = best_end;
    }
    return axis.upper >= 0 && axis.lower - axis.upper > (bottom - top) / 4;
}

// Every text of the picture inside it: above the lower axis line no ink
// left or right of the axis lines (tolerance pixels for pens and glyphs'
// side bearings), and header lines above the upper one.
void ExpectTextsInside(const wxImage& image, int tolerance, const std::string& what)
{
    ASSERT_TRUE(image.IsOk()) << what;
    SaveBitmapPicture(wxBitmap(image), "exported_spectra_" + what);
    AxisLines axis;
    ASSERT_TRUE(FindAxisLines(image, axis)) << what << ": the axis lines";
    int outside = 0, header = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < axis.lower; ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (!Ink(image, x, y))
                continue;
            if (y < axis.upper - tolerance)
                ++header;
            if (x >= axis.left - tolerance && x <= axis.right + tolerance)
                continue;
            if (outside++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    EXPECT_EQ(outside, 0) << what << ": ink beside the axis lines (" << axis.left << " to " << axis.right
                          << "), the first at (" << first_x << ", " << first_y << ")";
    EXPECT_GT(header, 0) << what << ": the header lines are drawn";
}

// What the output roads write.
enum class Road { kToolkitPdf, kPostScriptBackEnd, kRaster, kEps, kMetafile };

struct ExportCase {
    const char* name;
    Road road;
    int type;   // raster: file type index of the dialog; metafile: its type index
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

const ExportCase kExports[] = {
    {"printed_toolkit_pdf", Road::kToolkitPdf, 0},
    {"printed_postscript_back_end", Road::kPostScriptBackEnd, 0},
    {"bmp", Road::kRaster, 0},
    {"pcx", Road::kRaster, 1},
    {"tif", Road::kRaster, 2},
    {"png", Road::kRaster, 3},
    {"eps", Road::kEps, 0},
    {"wmf", Road::kMetafile, 1},
    {"emf", Road::kMetafile, 2},
};

class ExportedSpectra : public SpectraPictureTest, public ::testing::WithParamInterface<ExportCase> {
protected:
    void SetUp() override
    {
        SpectraPictureTest::SetUp();
        saved_print_ = PrintSettings;
        saved_postscript_ = PostScriptSettings;
        saved_raster_ = RasterSettings;
        saved_metafile_ = MetafileSettings;
        saved_output_ = OutputSettings;
        saved_graph_kind_ = graph_kind;
        saved_folder_ = program_folder;
        saved_path_ = current_file_path;
        // Every road at the frame of 4 x 4 inches.
        PrintSettings = PrintOutputSettings{};
        PostScriptSettings = PostScriptOutputSettings{};
        RasterSettings = RasterOutputSettings{};
        RasterSettings.frame_across = RasterSettings.frame_down = 4.0;
        MetafileSettings = MetafileOutputSettings{};
        MetafileSettings.frame_across = MetafileSettings.frame_down = 4.0;
        OutputSettings = GeneralOutputSettings{};
    }
    void TearDown() override
    {
        CloseOutputFile();
        FreeCalculationResults();
        ClearModelForLoad();
        PrintSettings = saved_print_;
        PostScriptSettings = saved_postscript_;
        RasterSettings = saved_raster_;
        MetafileSettings = saved_metafile_;
        OutputSettings = saved_output_;
        graph_kind = saved_graph_kind_;
        program_folder = saved_folder_;
        current_file_path = saved_path_;
        UseToolkitPrinting();
        SpectraPictureTest::TearDown();
    }

    // The picture as written through the case's road, as an image of the
    // picture alone at about 300 pixels an inch (96 for raster files);
    // tolerance is set to a hundredth of an inch.
    wxImage Written(const ExportCase& c, int& tolerance)
    {
        tolerance = 3;
        switch (c.road) {
        case Road::kToolkitPdf:
        case Road::kPostScriptBackEnd: {
            graph_kind = 3;
            const bool pdf = c.road == Road::kToolkitPdf;
            const std::string path = dir_.File(pdf ? "page.pdf" : "page.ps");
            NotingPrintout printout;
            EXPECT_TRUE(PrintToFile(printout, pdf ? PrintRoad::kToolkitPdf : PrintRoad::kPostScriptBackEnd, path, true));
            std::string messages;
            const wxImage page = RenderLetterPage(path, dir_.File("page.png"), 300, messages);
            EXPECT_TRUE(page.IsOk()) << messages;
            // The frame at the top left corner of the page.
            return page.IsOk() ? page.GetSubImage(wxRect(0, 0, 1200, 1200)) : wxImage();
        }
        case Road::kRaster: {
            const std::string path = dir_.File(std::string("spectra.") + c.name);
            ModalScript script(&rec_);
            script.On("Raster (Bitmap) File - Spectra Window", [&](wxDialog& d) {
                SelectRadioItem(&d, Craster::ID_FILE_TYPE, c.type);
                SelectRadioItem(&d, Craster::ID_PIXEL_SIZE, 3);   // 24 bits
                ClickButton(&d, wxID_OK);
            });
            script.Answer("Write a raster file", wxID_OK, GivePath(path));
            Craster dialog;
            EXPECT_TRUE(dialog.Run(1, nullptr, "Spectra Window"));
            EXPECT_TRUE(script.Done());
            return PillowDecoded(path);
        }
        case Road::kEps: {
            const std::string path = dir_.File("spectra.eps");
            ModalScript script(&rec_);
            script.On("Direct PostScript Output - Spectra Window", Press(wxID_OK));
            script.Answer("Write an EPS File", wxID_OK, GivePath(path));
            Cpostsc dialog;
            EXPECT_TRUE(dialog.Run(3, 1, nullptr, "Spectra Window"));
            EXPECT_TRUE(script.Done());
            std::string messages;
            const wxImage picture = RenderCropped(path, dir_.File("eps.png"), 300, messages);
            EXPECT_TRUE(picture.IsOk()) << messages;
            return picture;
        }
        case Road::kMetafile: {
            const std::string path = dir_.File(std::string("spectra.") + c.name);
            ModalScript script(&rec_);
            script.On("Windows Metafile - Spectra Window", [&](wxDialog& d) {
                SelectRadioItem(&d, Cmetafile::ID_TYPE, c.type);
                ClickButton(&d, wxID_OK);
            });
            script.Answer(c.type == 2 ? "Write a Windows (Enhanced) Metafile" : "Write a Windows Metafile", wxID_OK,
                          GivePath(path));
            Cmetafile dialog;
            EXPECT_TRUE(dialog.Run(1, nullptr, "Spectra Window"));
            EXPECT_TRUE(script.Done());
            // LibreOffice draws it into a PNG file beside it, with a profile
            // of its own.
            const ToolRun run = RunTool("soffice -env:UserInstallation=file://" + dir_.File("lo-profile") +
                                            " --headless --convert-to png --outdir " + Quoted(dir_.File("")) + " " +
                                            Quoted(path),
                                        path + ".soffice.log");
            EXPECT_EQ(run.status, 0) << run.output;
            return PillowDecoded(dir_.File("spectra.png"));
        }
        }
        return wxImage();
    }

    TempDir dir_;
    ReportRecorder rec_;

private:
    PrintOutputSettings saved_print_;
    PostScriptOutputSettings saved_postscript_;
    RasterOutputSettings saved_raster_;
    MetafileOutputSettings saved_metafile_;
    GeneralOutputSettings saved_output_;
    int saved_graph_kind_ = 0;
    std::string saved_folder_, saved_path_;
};

TEST_P(ExportedSpectra, WaterTextsStayInsideThePicture)
{
    OpenAndCalculateSample("water.qnr", dir_, rec_);
    int tolerance = 0;
    const wxImage image = Written(GetParam(), tolerance);
    ExpectTextsInside(image, tolerance, GetParam().name);
    EXPECT_EQ(rec_.All(), "");
}

INSTANTIATE_TEST_SUITE_P(Roads, ExportedSpectra, ::testing::ValuesIn(kExports),
                         [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

} // namespace
