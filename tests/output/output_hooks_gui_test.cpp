// The hooks that draw for the output devices: the background of metafile
// and raster pictures, and the printed page of each kind of picture.
#include "output/output_hooks.h"

#include "output/output_state.h"
#include "view/structure_view.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

// The colour of one pixel of a bitmap.
wxColour PixelOf(const wxBitmap& bitmap, int x, int y)
{
    // Callers detach the bitmap from its memory context first, so that the drawing is complete and
    // the bitmap free to be read.
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

// Each block fills its bitmap with black beforehand, a colour no case expects, so a hook that
// painted nothing would fail the pixel check.
TEST(OutputHooks, BackgroundOfMetafileAndRasterPictures)
{
    AtomPlotParams.background_rgb[0] = 10;
    AtomPlotParams.background_rgb[1] = 120;
    AtomPlotParams.background_rgb[2] = 200;
    // Monochrome output overrides the chosen background: 1 gives white, 0 gives the colour 10,
    // 120, 200 set above.
    struct Case {
        int monochrome;
        wxColour expected;
    } cases[] = {{1, *wxWHITE}, {0, wxColour(10, 120, 200)}};
    for (const Case& c : cases) {
        output_monochrome = c.monochrome;
        {
            wxBitmap bitmap(40, 30);
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            DrawMetafileImage(0, &dc, 40, 30);
            EXPECT_EQ(current_dc, nullptr);   // the caller's context is not kept
            dc.SelectObject(wxNullBitmap);
            EXPECT_EQ(PixelOf(bitmap, 20, 15), c.expected) << "metafile, monochrome " << c.monochrome;
            // The centre is derived from the size passed in: 40 / 2 = 20.
            EXPECT_DOUBLE_EQ(plot_centre_x, 20.0);
            EXPECT_EQ(drawing_area_height, 30);
        }
        {
            wxBitmap bitmap(40, 30);
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            // The raster hook is handed no context, so it draws through this global. Its centre
            // also comes from globals, which is why 5 is expected below and not half the width,
            // 20.
            output_hdc = &dc;
            output_center_x = 5;
            output_center_y = 6;
            raster_band_line_count = 30;
            DrawRasterImage(0, 30, 40, 0);
            // The context is destroyed at the end of the block, so the global must let go of it
            // before then.
            output_hdc = nullptr;
            dc.SelectObject(wxNullBitmap);
            // The last pixel of the 40 by 30 bitmap shows that the background reaches the far
            // corner.
            EXPECT_EQ(PixelOf(bitmap, 39, 29), c.expected) << "raster, monochrome " << c.monochrome;
            EXPECT_DOUBLE_EQ(plot_centre_x, 5.0);
            EXPECT_EQ(drawing_area_height, 30);
        }
        // Spectra are always on white.
        {
            wxBitmap bitmap(40, 30);
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            // Kind 3 runs in both rounds; the one with monochrome 0 matters most, since the
            // coloured background is then in force and must be ignored.
            DrawMetafileImage(3, &dc, 40, 30);
            dc.SelectObject(wxNullBitmap);
            EXPECT_EQ(PixelOf(bitmap, 20, 15), *wxWHITE);
        }
    }
    output_monochrome = 0;
}

TEST(OutputHooks, PrintedPageDependsOnTheGraphKind)
{
    struct Case {
        int kind;
        // White means the page was cleared by the hook, black that the initial fill was left
        // alone.
        wxColour centre;
    } cases[] = {{3, *wxWHITE}, {5, *wxBLACK}, {0, *wxBLACK}};   // the structure stand-in draws nothing
    for (const Case& c : cases) {
        wxBitmap bitmap(40, 30);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        // DrawPrintPage receives only the page size, so the target must be set here beforehand.
        current_dc = &dc;
        graph_kind = c.kind;
        DrawPrintPage(40, 30);
        current_dc = nullptr;
        dc.SelectObject(wxNullBitmap);
        EXPECT_EQ(PixelOf(bitmap, 20, 15), c.centre) << "graph kind " << c.kind;
        // The centre is set for each kind, even where no pixel changes: 30 / 2 = 15.
        EXPECT_DOUBLE_EQ(plot_centre_y, 15.0);
    }
    graph_kind = 0;
}
