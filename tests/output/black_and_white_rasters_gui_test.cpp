// Black-and-white (1-bit) raster files of the water and iron samples at a
// small frame (3 x 2 inches at 96 dots an inch), BMP and TIFF, read back by
// Pillow against the same picture written in 24 bits: the spectra's text
// and axes keep every stroke that reads in the 24-bit picture, and the
// atoms keep their discs under their labels.
#include "output/graphics_output_gui.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "spectra/settings/spectra_params.h"
#include "support/decoded_image.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/saved_globals.h"
#include "view/calculated_sample.h"
#include "view/structure_plot.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* sample;
    const char* name;
    int type_index;   // the raster dialog's file type
    const char* extension;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name << c.extension; }

const Case kCases[] = {
    {"water.qnr", "water", 0, ".bmp"},
    {"water.qnr", "water", 2, ".tif"},
    {"iron_tetrachloride.qnr", "iron_complex", 0, ".bmp"},
    {"iron_tetrachloride.qnr", "iron_complex", 2, ".tif"},
};

int Luminance(const wxImage& image, int x, int y)
{
    const unsigned char* p = image.GetData() + 3 * (static_cast<std::size_t>(y) * image.GetWidth() + x);
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}

class BlackAndWhiteRasters : public CalculatedSample, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        CalculatedSample::SetUp();
        saved_.Keep(SpectraPlotParams, ir_curve, raman_curve, nrvs_curve, print_range, show_ped_curves, ixs_enabled,
                    AtomPlotParams, RasterSettings, OutputSettings, graph_kind, output_device, output_monochrome,
                    output_dots_per_inch);
        SpectraPlotParams.font.point_size = 10;
        SpectraPlotParams.font.face = "Times New Roman";
        ir_curve = raman_curve = 1;
        nrvs_curve = 0;
        print_range = 1;
        show_ped_curves = 0;
        ixs_enabled = 0;
        AtomPlotParams.label_mode = 1;
        AtomPlotParams.show_title = 1;
        AtomPlotParams.label_font.point_size = 10;
        AtomPlotParams.label_font.face = "Times New Roman";
        RasterSettings = RasterOutputSettings{};
        OutputSettings = GeneralOutputSettings{};
        RasterSettings.frame_across = 3.0;
        RasterSettings.frame_down = 2.0;
        RasterSettings.dots_per_inch = 96.0;
    }
    void TearDown() override
    {
        CloseOutputFile();
        saved_.Restore();
        CalculatedSample::TearDown();
    }

    // The picture (kind 0 the structure, 1 the spectra) written through the
    // raster dialog at a pixel size (its index: 0 one bit, 3 24 bits).
    wxImage Write(int kind, int size_index, const std::string& name)
    {
        const std::string path = dir_.File(name + GetParam().extension);
        const char* window = kind == 0 ? "Atoms Window" : "Spectra Window";
        graph_kind = kind == 0 ? 0 : 3;
        ModalScript script(&rec_);
        script.On(std::string("Raster (Bitmap) File - ") + window, [&](wxDialog& dialog) {
            SelectRadioItem(&dialog, Craster::ID_FILE_TYPE, GetParam().type_index);
            SelectRadioItem(&dialog, Craster::ID_PIXEL_SIZE, size_index);
            ClickButton(&dialog, wxID_OK);
        });
        script.Answer("Write a raster file", wxID_OK, GivePath(path));
        Craster dialog;
        EXPECT_TRUE(dialog.Run(kind, nullptr, window));
        EXPECT_TRUE(script.Done());
        wxImage image = PillowDecoded(path);
        if (image.IsOk())
            SaveBitmapPicture(wxBitmap(image), std::string("bw_") + GetParam().name + "_" + name +
                                                   (GetParam().type_index == 0 ? "_bmp" : "_tif"));
        return image;
    }

    SavedGlobals saved_;
};

bool Black(const wxImage& image, int x, int y) { return Luminance(image, x, y) < 128; }

// The spectra in black and white keep every stroke of the 24-bit picture
// (its text and lines are black on white there too): each pixel that
// reads as ink there (a quarter grey or darker) is black, so no letter,
// number or tick breaks into pieces.
TEST_P(BlackAndWhiteRasters, SpectraTextAndAxesKeepEveryStrokeOfTheColourPicture)
{
    ASSERT_NO_FATAL_FAILURE(Calculate(GetParam().sample));
    const wxImage colour = Write(1, 3, "spectra24");
    const wxImage one_bit = Write(1, 0, "spectra1");
    ASSERT_TRUE(colour.IsOk() && one_bit.IsOk());
    const int w = colour.GetWidth(), h = colour.GetHeight();
    ASSERT_EQ(w, 288);
    ASSERT_EQ(h, 192);
    ASSERT_EQ(one_bit.GetWidth(), w);
    ASSERT_EQ(one_bit.GetHeight(), h);
    int dark = 0, lost = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int l = Luminance(colour, x, y);
            if (l < 192) {
                ++dark;
                lost += !Black(one_bit, x, y);
            }
        }
    ASSERT_GT(dark, 500);
    EXPECT_EQ(lost, 0) << "of " << dark << " dark pixels of the 24-bit picture";
    EXPECT_EQ(rec_.All(), "");
}

// The atoms in black and white: each atom's label stands on a white box no
// larger than its letters, so the disc around it keeps most of what it
// shows without labels.
TEST_P(BlackAndWhiteRasters, AtomDiscsShowAroundTheirLabels)
{
    ASSERT_NO_FATAL_FAILURE(Calculate(GetParam().sample));
    AtomPlotParams.label_mode = 0;
    const wxImage bare = Write(0, 0, "structure1_unlabelled");
    AtomPlotParams.label_mode = 1;
    const wxImage labelled = Write(0, 0, "structure1");
    ASSERT_TRUE(bare.IsOk() && labelled.IsOk());
    plot_centre_x = RasterSettings.frame_across * RasterSettings.dots_per_inch / 2.0;
    plot_centre_y = RasterSettings.frame_down * RasterSettings.dots_per_inch / 2.0;
    const double radius = AtomPlotParams.atom_radius * plot_scale;
    ASSERT_GT(radius, 3.0);
    int atoms = 0;
    for (int j = 1; j <= PlottedAtomCount(); ++j) {
        double depth, y, z;
        if (!AtomPosition(j, depth, y, z))
            continue;
        const double cx = (y + centering_offset_x) * plot_scale + plot_centre_x;
        const double cy = plot_centre_y - (z + centering_offset_y) * plot_scale;
        int disc = 0, kept = 0;
        for (int py = static_cast<int>(cy - radius); py <= static_cast<int>(cy + radius) + 1; ++py)
            for (int px = static_cast<int>(cx - radius); px <= static_cast<int>(cx + radius) + 1; ++px) {
                if (px < 0 || py < 0 || px >= bare.GetWidth() || py >= bare.GetHeight() ||
                    std::hypot(px - cx, py - cy) > radius - 0.5 || !Black(bare, px, py))
                    continue;
                ++disc;
                kept += Black(labelled, px, py);
            }
        ASSERT_GT(disc, 0) << AtomLabelText(j);
        ++atoms;
        EXPECT_GE(kept, 0.3 * disc) << "atom " << AtomLabelText(j) << " at " << cx << ", " << cy
                                    << ": black pixels of its disc kept under its label";
    }
    EXPECT_GT(atoms, 2);
    EXPECT_EQ(rec_.All(), "");
}

INSTANTIATE_TEST_SUITE_P(Small, BlackAndWhiteRasters, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name) + "_" + (info.param.extension + 1);
                         });

} // namespace
