// The pages of the real pictures, the atoms window's structure and the
// spectra window's plot, as the PostScript writer frames them: Ghostscript
// reads each, in portrait and landscape, and the structure's atoms show in
// their colours. The test picture of the output roads on a device context.
#include "output/postscript.h"

#include "base/app_globals.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "spectra/settings/spectra_params.h"
#include "support/ghostscript.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "support/test_picture.h"
#include "view/structure_model.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace structure_model;

namespace {

int PixelsOf(const wxImage& image, const wxColour& colour)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                     image.GetBlue(x, y) == colour.Blue();
    return count;
}

} // namespace

TEST(PostScriptPictures, GhostscriptReadsThePagesOfBothWindows)
{
    Clear();
    TwoAtoms();
    AddBondSpecs(1, 0);
    AddBond(1, 2, 1);
    SetOneMode("A1", 1234.56, 12.3, 4.5, 0.75);
    SetDisplacement(1, 0, 0.3, 0.4);
    arrow_scale = 1.0;
    SpectraPlotParams.font.point_size = 10;   // as the program starts with
    model_title = "A (title) with \\ and ( unbalanced";
    TempDir dir;
    data_folder = data_folder_string = dir.path();
    ReportRecorder recorder;
    int index = 0;
    for (int portrait : {1, 0})
        for (int source : {0, 1}) {
            SCOPED_TRACE(std::string(portrait ? "portrait" : "landscape") + (source ? " spectra" : " structure"));
            PostScriptSettings = PostScriptOutputSettings{};
            PostScriptSettings.portrait = portrait;
            PostScriptSettings.destination = 1;
            const std::string path = dir.File("picture" + std::to_string(index++) + ".eps");
            {
                ModalScript script(&recorder);
                script.Answer("Write an EPS File", wxID_OK, GivePath(path));
                psout(150, 150, 1500, 1200, source);
            }
            EXPECT_EQ(output_error, 0);
            const std::string page = ReadWholeFile(path);
            double declared[4];
            const std::size_t at = page.find("%%BoundingBox:");
            ASSERT_NE(at, std::string::npos);
            ASSERT_EQ(std::sscanf(page.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &declared[0], &declared[1],
                                  &declared[2], &declared[3]),
                      4);
            double marked[4];
            std::string messages;
            ASSERT_TRUE(MarkedBox(path, marked, messages)) << messages;
            if (marked[2] > marked[0]) {
                EXPECT_GE(marked[0], declared[0] - 0.5);
                EXPECT_GE(marked[1], declared[1] - 0.5);
                EXPECT_LE(marked[2], declared[2] + 0.5);
                EXPECT_LE(marked[3], declared[3] + 0.5);
            } else {
                // Only a plot without spectra marks nothing.
                EXPECT_EQ(source, 1) << messages;
            }
            const wxImage image = RenderCropped(path, dir.File("picture.png"), 150, messages);
            ASSERT_TRUE(image.IsOk()) << messages;
            if (source == 0) {
                EXPECT_GT(PixelsOf(image, wxColour(255, 0, 0)), 100);
                EXPECT_GT(PixelsOf(image, wxColour(0, 0, 255)), 100);
                image.SaveFile(wxString::FromUTF8(ScreenshotFolder() + "/postscript_structure_" +
                                                  (portrait ? "portrait" : "landscape") + ".png"),
                               wxBITMAP_TYPE_PNG);
            }
        }
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    PostScriptSettings = PostScriptOutputSettings{};
    output_portrait = 1;
    Clear();
}

// The widths the writer reckons with against Ghostscript's own: the width
// of every printable character and of the axis labels in the writer's font.
TEST(PostScriptPictures, TextWidthsAreGhostscriptsStringWidths)
{
    std::vector<std::string> texts = {"0", "500", "1000", "3500", "Frequency: 12.5 (cm-1)"};
    for (int c = 32; c <= 126; ++c)
        texts.push_back(std::string(1, static_cast<char>(c)));
    std::string program = std::string("/") + kPsTextFont + " findfont 1000 scalefont setfont\n";
    for (const std::string& text : texts)
        program += "(" + PsEscape(text) + ") stringwidth pop ==\n";
    TempDir dir;
    const GhostscriptRun run = RunGhostscript("-sDEVICE=nullpage " + dir.Write("widths.ps", program));
    ASSERT_TRUE(run.ok) << run.messages;
    std::istringstream widths(run.messages);
    for (const std::string& text : texts) {
        double width = -1.0;
        ASSERT_TRUE(widths >> width) << text << "\n" << run.messages;
        EXPECT_NEAR(PsTextWidth(text, 1000.0), width, 0.5) << "(" << text << ")";
    }
}

TEST(TestPicture, OnADeviceContext)
{
    constexpr int kWidth = 600, kHeight = 400;
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        current_dc = &dc;
        DrawTestPicture(kPlotDeviceContext, kWidth, kHeight);
        current_dc = nullptr;
    }
    SaveBitmapPicture(bitmap, "test_picture");
    const wxImage image = bitmap.ConvertToImage();
    const TestPictureLayout at(kWidth, kHeight);
    auto colour = [&](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    const wxColour box(kTestPictureBox[0], kTestPictureBox[1], kTestPictureBox[2]);
    EXPECT_EQ(colour((at.box_left + at.box_right) / 2, (at.box_top + at.box_bottom) / 2), box);
    const int mid_x = (at.left + at.right) / 2, mid_y = (at.top + at.bottom) / 2;
    for (const wxPoint& p : {wxPoint(mid_x, at.top), wxPoint(mid_x, at.bottom), wxPoint(at.left, mid_y),
                             wxPoint(at.right, mid_y), wxPoint(mid_x, mid_y)})
        EXPECT_EQ(colour(p.x, p.y), *wxBLACK) << "line at " << p.x << ", " << p.y;
    EXPECT_EQ(colour(at.left / 2, mid_y), *wxWHITE);
    // The label darkens its line.
    int dark = 0;
    for (int x = at.label_x; x < at.label_x + 200; ++x)
        for (int y = at.label_y; y < at.label_y + at.font_height; ++y)
            dark += image.GetRed(x, y) < 100 && image.GetBlue(x, y) < 100;
    EXPECT_GT(dark, 50);
}
