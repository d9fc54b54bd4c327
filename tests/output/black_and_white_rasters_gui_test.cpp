// Black and white at a small frame (3 x 2 inches): 1-bit raster files of
// the water and iron samples at 96 dots an inch, BMP and TIFF, read back by
// Pillow against the same picture written in 24 bits (the spectra's text
// and axes keep every stroke that reads in the 24-bit picture, the atoms
// keep their discs under their labels); and the EPS file (Ghostscript) and
// the WMF and EMF files (LibreOffice): the energy distribution's curves and
// texts are black, and each label stands on a white box that leaves the
// atom's disc.
#include "output/graphics_output_gui.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "spectra/settings/spectra_params.h"
#include "support/decoded_image.h"
#include "support/ghostscript.h"
#include "support/image_oracle.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/saved_globals.h"
#include "small_picture_sample.h"
#include "view/calculated_sample.h"
#include "view/structure_plot.h"
#include "view/structure_renderer_gui.h"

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

class BlackAndWhiteRasters : public SmallPictureSample, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        SmallPictureSample::SetUp();
        RasterSettings.frame_across = 3.0;
        RasterSettings.frame_down = 2.0;
        RasterSettings.dots_per_inch = 96.0;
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


// The other black-and-white roads: the EPS file (read by Ghostscript) and
// the WMF and EMF files (drawn by LibreOffice), at 3 x 2 inches.
enum class Road { kEps, kWmf, kEmf };
struct RoadCase {
    const char* name;
    Road road;
};
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class BlackAndWhiteRoads : public SmallPictureSample, public ::testing::WithParamInterface<RoadCase> {
protected:
    // The picture in black and white through the road, as its reader draws
    // it at 96 pixels an inch.
    wxImage Write(int kind, const std::string& name)
    {
        const char* window = kind == 0 ? "Atoms Window" : "Spectra Window";
        graph_kind = kind == 0 ? 0 : 3;
        const Road road = GetParam().road;
        const std::string path = dir_.File(name + (road == Road::kEps ? ".eps" : road == Road::kWmf ? ".wmf" : ".emf"));
        ModalScript script(&rec_);
        wxImage image;
        if (road == Road::kEps) {
            PostScriptSettings.frame_across = 3.0;
            PostScriptSettings.frame_down = 2.0;
            PostScriptSettings.use_frame = 1;
            PostScriptSettings.destination = 1;
            PostScriptSettings.black_and_white = 1;
            script.On(std::string("Direct PostScript Output - ") + window, Press(wxID_OK));
            script.Answer("Write an EPS File", wxID_OK, GivePath(path));
            Cpostsc dialog;
            EXPECT_TRUE(dialog.Run(3, kind, nullptr, window));
            std::string messages;
            image = RenderCropped(path, path + ".png", 96, messages);
            EXPECT_TRUE(image.IsOk()) << messages;
        } else {
            MetafileSettings.frame_across = 3.0;
            MetafileSettings.frame_down = 2.0;
            const int type = road == Road::kWmf ? 1 : 2;
            script.On(std::string("Windows Metafile - ") + window, [&](wxDialog& dialog) {
                SelectRadioItem(&dialog, Cmetafile::ID_TYPE, type);
                SelectRadioItem(&dialog, Cmetafile::ID_COLOR, 0);
                ClickButton(&dialog, wxID_OK);
            });
            script.Answer(type == 2 ? "Write a Windows (Enhanced) Metafile" : "Write a Windows Metafile", wxID_OK,
                          GivePath(path));
            Cmetafile dialog;
            EXPECT_TRUE(dialog.Run(kind, nullptr, window));
            image = DrawnByLibreOffice(path, 3.0, 2.0);
        }
        EXPECT_TRUE(script.Done());
        if (image.IsOk())
            SaveBitmapPicture(wxBitmap(image), std::string("bw_") + GetParam().name + "_" + name);
        return image;
    }

};

int Coloured(const wxImage& image)
{
    int count = 0;
    const unsigned char* p = image.GetData();
    for (int k = 0; k < image.GetWidth() * image.GetHeight(); ++k, p += 3)
        count += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 40;
    return count;
}

// Black and white has no colour: the energy distribution's curves and
// their texts are black like the rest, and they are drawn (the picture
// differs from the one without them).
TEST_P(BlackAndWhiteRoads, EnergyDistributionCurvesAndTextsAreBlack)
{
    // The solver keeps the energies when they are shown.
    ASSERT_NO_FATAL_FAILURE(Calculate("water.qnr", [] { show_ped_curves = 1; }));
    ped_curve_fcon_counts[3] = 0;   // water has three force constants
    SpectraPlotParams.min_wavenumber = 1200.0;
    SpectraPlotParams.max_wavenumber = 4000.0;
    const wxImage with = Write(1, "spectra_ped");
    ASSERT_TRUE(with.IsOk());
    EXPECT_EQ(Coloured(with), 0);
    show_ped_curves = 0;
    const wxImage without = Write(1, "spectra");
    ASSERT_TRUE(without.IsOk());
    int differing = 0;
    for (int y = 0; y < with.GetHeight(); ++y)
        for (int x = 0; x < with.GetWidth(); ++x)
            differing += (Luminance(with, x, y) < 128) != (Luminance(without, x, y) < 128);
    EXPECT_GT(differing, 200) << "the energy distribution's curves and texts drawn";
    EXPECT_EQ(rec_.All(), "");
}

// Each atom's label stands on a white box no larger than its letters, so
// that much of the disc's ink around it stays; in PostScript, which
// Ghostscript draws without smoothing, no grey of the disc shows in the
// label's middle (the bare picture has it there).
TEST_P(BlackAndWhiteRoads, LabelsStandOnWhiteBoxesThatLeaveTheDiscs)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("iron_tetrachloride.qnr"));
    AtomPlotParams.label_mode = 0;
    const wxImage bare = Write(0, "structure_unlabelled");
    AtomPlotParams.label_mode = 1;
    const wxImage labelled = Write(0, "structure");
    ASSERT_TRUE(bare.IsOk() && labelled.IsOk());
    // Where the last draw put the atoms, in the image's pixels.
    const double dots = GetParam().road == Road::kEps ? PostScriptSettings.dots_per_inch : 2540.0;
    const double pixels_per_dot = 96.0 / dots;
    if (GetParam().road != Road::kEps) {
        plot_centre_x = 3.0 * dots / 2.0;
        plot_centre_y = 2.0 * dots / 2.0;
    }
    const double radius = AtomPlotParams.atom_radius * plot_scale * pixels_per_dot;
    ASSERT_GT(radius, 3.0);
    const double em = 10.0 / 72.0 * 96.0;
    int atoms = 0;
    for (int j = 1; j <= PlottedAtomCount(); ++j) {
        double depth, y, z;
        if (!AtomPosition(j, depth, y, z))
            continue;
        // PostScript draws with the centres crosswise (across in
        // plot_centre_y, down in plot_centre_x).
        const bool eps = GetParam().road == Road::kEps;
        const double across_centre = eps ? plot_centre_y : plot_centre_x;
        const double down_centre = eps ? plot_centre_x : plot_centre_y;
        const double cx = ((y + centering_offset_x) * plot_scale + across_centre) * pixels_per_dot;
        const double cy = (down_centre - (z + centering_offset_y) * plot_scale) * pixels_per_dot;
        // The label's middle: on the disc, or beside a disc too small for it.
        const auto place = BoxedLabelPlaces().find(j);
        ASSERT_NE(place, BoxedLabelPlaces().end()) << AtomLabelText(j);
        const double lx = ((place->second.y + centering_offset_x) * plot_scale + across_centre) * pixels_per_dot;
        const double ly = (down_centre - (place->second.z + centering_offset_y) * plot_scale) * pixels_per_dot;
        int disc = 0, kept = 0, bare_grey = 0, grey = 0;
        for (int py = static_cast<int>(cy - radius); py <= static_cast<int>(cy + radius) + 1; ++py)
            for (int px = static_cast<int>(cx - radius); px <= static_cast<int>(cx + radius) + 1; ++px) {
                if (px < 0 || py < 0 || px >= bare.GetWidth() || py >= bare.GetHeight() ||
                    std::hypot(px - cx, py - cy) > radius - 0.5)
                    continue;
                const int b = Luminance(bare, px, py), l = Luminance(labelled, px, py);
                if (b < 230) {
                    ++disc;
                    kept += l < 230;
                }
            }
        // Under the label's letters the picture has no grey, where without
        // labels the disc (or whatever lies there) has some.
        for (int py = static_cast<int>(ly - 0.2 * em); py <= static_cast<int>(ly + 0.2 * em) + 1; ++py)
            for (int px = static_cast<int>(lx - 0.4 * em); px <= static_cast<int>(lx + 0.4 * em) + 1; ++px) {
                if (px < 0 || py < 0 || px >= bare.GetWidth() || py >= bare.GetHeight() ||
                    std::hypot(px - cx, py - cy) > radius - 0.5 || std::abs(py - ly) > 0.2 * em ||
                    std::abs(px - lx) > 0.4 * em)
                    continue;
                const int b = Luminance(bare, px, py), l = Luminance(labelled, px, py);
                bare_grey += b > 40 && b < 215;
                grey += l > 40 && l < 215;
            }
        ASSERT_GT(disc, 0) << AtomLabelText(j) << " at " << cx << ", " << cy;
        ++atoms;
        EXPECT_GE(kept, 0.3 * disc) << AtomLabelText(j) << ": the disc's ink kept around its label";
        if (GetParam().road == Road::kEps && bare_grey > 4) {
            EXPECT_LE(grey, bare_grey / 4) << AtomLabelText(j) << ": grey under its label";
        }
    }
    EXPECT_GT(atoms, 2);
    EXPECT_EQ(rec_.All(), "");
}

INSTANTIATE_TEST_SUITE_P(Small, BlackAndWhiteRoads,
                         ::testing::Values(RoadCase{"eps", Road::kEps}, RoadCase{"wmf", Road::kWmf},
                                           RoadCase{"emf", Road::kEmf}),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

} // namespace
