// The iron complex in black and white at the default frame of every output
// road (1-bit PNG and BMP files, WMF and EMF files drawn by LibreOffice, the
// EPS file and the printed pages, PostScript and PDF, drawn by
// Ghostscript): each atom's label stands on a white box as wide as the
// label's letters and a small margin, and its disc shows on both sides of
// the box. The screen draws the structure in colour, without boxes.
//
// Read on the pictures with and without labels, in the rows through the
// middle of each label: the disc shows in a column where every pixel of
// the disc in the picture without labels is still ink with them; from the
// disc's rim inward on each side, the columns where it shows up to the
// first where it does not are the disc beside the box; between the two
// lies the box, and in it the letters.
#include "base/utilities.h"
#include "black_and_white_structure.h"
#include "output/graphics_output_gui.h"
#include "output/graphics_printout.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "support/decoded_image.h"
#include "support/ghostscript.h"
#include "support/gui_harness.h"
#include "support/image_oracle.h"
#include "support/modal_script.h"
#include "support/print_backends.h"
#include "support/test_paths.h"
#include "small_picture_sample.h"
#include "view/structure_plot.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Road = StructureRoad;
using RoadCase = StructureRoadCase;

const RoadCase kRoads[] = {
    {"png", Road::kRaster, 3, ".png"},  {"bmp", Road::kRaster, 0, ".bmp"},
    {"wmf", Road::kMetafile, 1, ".wmf"}, {"emf", Road::kMetafile, 2, ".emf"},
    {"eps", Road::kEps, 0, ".eps"},      {"printed_postscript", Road::kPrint, 0, ".ps"},
    {"printed_pdf", Road::kPrint, 1, ".pdf"},
};

// Ghostscript draws PostScript and PDF at this resolution.
constexpr int kRenderDpi = 150;

// A picture as its reader draws it, and where the atoms lie on it.
struct Picture {
    wxImage image;
    double pixels_per_inch = 96.0;
    struct Atom {
        double x = 0.0, y = 0.0, radius = 0.0;   // pixels
        std::string label;
    };
    std::vector<Atom> atoms;
};

int Luminance(const wxImage& image, int x, int y)
{
    const unsigned char* p = image.GetData() + 3 * (static_cast<std::size_t>(y) * image.GetWidth() + x);
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}

class LabelBoxes : public SmallPictureSample, public ::testing::WithParamInterface<RoadCase> {
protected:
    // The atoms of the last draw, in pixels of a picture of pixels_per_dot
    // per device unit; the PostScript page has its centres crosswise.
    static std::vector<Picture::Atom> Atoms(double across_centre, double down_centre, double pixels_per_dot)
    {
        std::vector<Picture::Atom> atoms;
        for (int j = 1; j <= PlottedAtomCount(); ++j) {
            double depth, y, z;
            if (!AtomPosition(j, depth, y, z))
                continue;
            atoms.push_back({((y + centering_offset_x) * plot_scale + across_centre) * pixels_per_dot,
                             (down_centre - (z + centering_offset_y) * plot_scale) * pixels_per_dot,
                             AtomPlotParams.atom_radius * plot_scale * pixels_per_dot, AtomLabelText(j)});
        }
        return atoms;
    }

    // The structure in black and white through the road at its default
    // frame.
    Picture Write(const std::string& name)
    {
        const RoadCase& road = GetParam();
        const std::string path = dir_.File(name + road.extension);
        const double dots = WriteBlackAndWhiteStructure(rec_, road, path);
        Picture p;
        switch (road.road) {
        case Road::kRaster:
            p.image = PillowDecoded(path);
            p.pixels_per_inch = dots;
            p.atoms = Atoms(RasterSettings.frame_across * dots / 2.0, RasterSettings.frame_down * dots / 2.0, 1.0);
            break;
        case Road::kMetafile:
            p.atoms = Atoms(MetafileSettings.frame_across * dots / 2.0, MetafileSettings.frame_down * dots / 2.0,
                            96.0 / dots);
            p.image = DrawnByLibreOffice(path, MetafileSettings.frame_across, MetafileSettings.frame_down);
            break;
        case Road::kEps: {
            std::string messages;
            p.image = RenderCropped(path, path + ".png", kRenderDpi, messages);
            EXPECT_TRUE(p.image.IsOk()) << messages;
            p.pixels_per_inch = kRenderDpi;
            // The page's centres lie crosswise: across in plot_centre_y.
            p.atoms = Atoms(plot_centre_y, plot_centre_x, kRenderDpi / dots);
            break;
        }
        case Road::kPrint: {
            std::string messages;
            const wxImage page = RenderLetterPage(path, path + ".png", kRenderDpi, messages);
            EXPECT_TRUE(page.IsOk()) << messages;
            const int across = static_cast<int>(PrintSettings.frame_across * kRenderDpi),
                      down = static_cast<int>(PrintSettings.frame_down * kRenderDpi);
            if (page.IsOk())
                p.image = page.GetSubImage(wxRect(0, 0, across, down));
            p.pixels_per_inch = kRenderDpi;
            p.atoms = Atoms(PrintSettings.frame_across * dots / 2.0, PrintSettings.frame_down * dots / 2.0,
                            dots > 0 ? kRenderDpi / dots : 1.0);
            break;
        }
        }
        if (p.image.IsOk())
            SaveBitmapPicture(wxBitmap(p.image), "label_boxes_" + std::string(road.name) + "_" + name);
        return p;
    }
};

// What the rows through a label's middle show of its disc.
struct LabelRows {
    int disc_left = 0, disc_right = 0;   // the disc's outermost columns there
    int box_left = 0, box_right = 0;     // the box: the columns between where the disc shows
    int ink_left = 0, ink_right = 0;     // the letters' ink inside the box
    bool found = false;
};

LabelRows ReadLabelRows(const wxImage& bare, const wxImage& labelled, const Picture::Atom& atom, double em)
{
    LabelRows rows;
    const int w = bare.GetWidth(), h = bare.GetHeight();
    const int cx = static_cast<int>(std::lround(atom.x)), cy = static_cast<int>(std::lround(atom.y));
    const int band = std::max(1, static_cast<int>(em / 10.0));
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    const auto disc = [](const wxImage& image, int x, int y) { return Luminance(image, x, y) < 230; };
    // -1 nothing of the disc in the column, 1 the disc shows, 0 it is hidden.
    const auto shows = [&](int x) {
        int ink = 0, kept = 0;
        for (int y = cy - band; y <= cy + band; ++y) {
            if (!inside(x, y) || !disc(bare, x, y))
                continue;
            ++ink;
            kept += disc(labelled, x, y);
        }
        return ink == 0 ? -1 : kept == ink ? 1 : 0;
    };
    const int reach = static_cast<int>(atom.radius) + 3;
    int left = cx - reach, right = cx + reach;
    while (left < cx && shows(left) < 0)
        ++left;
    while (right > cx && shows(right) < 0)
        --right;
    if (left >= cx || right <= cx)
        return rows;
    rows.disc_left = left;
    rows.disc_right = right;
    int box_left = left, box_right = right;
    while (box_left < cx && shows(box_left) == 1)
        ++box_left;
    while (box_right > cx && shows(box_right) == 1)
        --box_right;
    rows.box_left = box_left;
    rows.box_right = box_right;
    // The letters: ink in the label's rows between the box's sides where
    // the picture without labels has none (the disc above and below the
    // box, and lines drawn over the atom, are ink in both).
    rows.ink_left = box_right + 1;
    rows.ink_right = box_left - 1;
    for (int y = cy - static_cast<int>(em / 2); y <= cy + static_cast<int>(em / 2); ++y)
        for (int x = box_left; x <= box_right; ++x)
            if (inside(x, y) && Luminance(labelled, x, y) < 128 && Luminance(bare, x, y) >= 128) {
                rows.ink_left = std::min(rows.ink_left, x);
                rows.ink_right = std::max(rows.ink_right, x);
            }
    rows.found = rows.ink_left <= rows.ink_right;
    return rows;
}

TEST_P(LabelBoxes, EachLabelStandsOnABoxOfItsLettersWithTheDiscShowingOnBothSides)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("iron_tetrachloride.qnr"));
    AtomPlotParams.label_mode = 0;
    const Picture bare = Write("bare");
    AtomPlotParams.label_mode = 1;
    const Picture labelled = Write("labelled");
    ASSERT_TRUE(bare.image.IsOk() && labelled.image.IsOk());
    ASSERT_EQ(bare.image.GetSize(), labelled.image.GetSize());
    EXPECT_EQ(rec_.All(), "");
    const double em = 10.0 / 72.0 * labelled.pixels_per_inch;
    int atoms = 0;
    for (const Picture::Atom& atom : labelled.atoms) {
        const std::string what = std::string(GetParam().name) + ": " + atom.label + " at " +
                                 std::to_string(static_cast<int>(atom.x)) + ", " + std::to_string(static_cast<int>(atom.y));
        const LabelRows rows = ReadLabelRows(bare.image, labelled.image, atom, em);
        ASSERT_TRUE(rows.found) << what;
        ++atoms;
        // The disc shows beside the box over more than a seventh of its
        // width on either side (its rim included), ...
        const double diameter = 2.0 * atom.radius;
        EXPECT_GE(rows.box_left - rows.disc_left, diameter / 7.0)
            << what << ": the disc from " << rows.disc_left << " shows left of the box from " << rows.box_left;
        EXPECT_GE(rows.disc_right - rows.box_right, diameter / 7.0)
            << what << ": the disc to " << rows.disc_right << " shows right of the box to " << rows.box_right;
        // ... and the box is as wide as the letters and a small margin.
        EXPECT_LE(rows.ink_left - rows.box_left, em / 3.0)
            << what << ": the box from " << rows.box_left << ", the letters from " << rows.ink_left;
        EXPECT_LE(rows.box_right - rows.ink_right, em / 3.0)
            << what << ": the box to " << rows.box_right << ", the letters to " << rows.ink_right;
    }
    EXPECT_EQ(atoms, 5);
}

// A disc's ink in the picture without labels on each side of its middle
// (the pixels within its rim darker than the paper), and how much of it
// the picture with labels still shows at the same places about the disc's
// own middle. That picture is fitted a little smaller, and a stipple lies
// where the device's pixels are: the places are compared at the shift, a
// pixel at most each way, where most of them match.
struct DiscShown {
    int ink[2] = {0, 0};
    int shown[2] = {0, 0};
};
DiscShown ReadDiscShown(const wxImage& bare, const Picture::Atom& bare_atom, const wxImage& labelled,
                        const Picture::Atom& atom)
{
    const int reach = static_cast<int>(bare_atom.radius) + 1;
    const int bx = static_cast<int>(std::lround(bare_atom.x)), by = static_cast<int>(std::lround(bare_atom.y));
    const int lx = static_cast<int>(std::lround(atom.x)), ly = static_cast<int>(std::lround(atom.y));
    const auto dark = [](const wxImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() && Luminance(image, x, y) < 230;
    };
    DiscShown best;
    for (int sy = -1; sy <= 1; ++sy)
        for (int sx = -1; sx <= 1; ++sx) {
            DiscShown d;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    if (dx != 0 && std::hypot(dx, dy) <= bare_atom.radius && dark(bare, bx + dx, by + dy)) {
                        ++d.ink[dx > 0];
                        d.shown[dx > 0] += dark(labelled, lx + sx + dx, ly + sy + dy);
                    }
            if (d.shown[0] + d.shown[1] > best.shown[0] + best.shown[1])
                best = d;
        }
    return best;
}

// What an enhanced metafile draws over its label boxes (rectangles with a
// white brush smaller than the picture): the lines, polygons and discs
// recorded after a box that reach into it.
int DrawnOverLabelBoxes(const std::string& bytes, int picture_width)
{
    const auto at = [&](std::size_t k) {
        std::uint32_t v = 0;
        for (int b = 3; b >= 0; --b)
            v = v << 8 | static_cast<unsigned char>(bytes.at(k + static_cast<std::size_t>(b)));
        return v;
    };
    const auto value = [&](std::size_t k) { return static_cast<std::int32_t>(at(k)); };
    struct Box {
        int left, top, right, bottom;
    };
    std::vector<Box> boxes;
    std::map<std::uint32_t, std::uint32_t> brush_colours;
    std::uint32_t brush = 0;
    int over = 0, last_x = 0, last_y = 0;
    const auto meets = [&](int x1, int y1, int x2, int y2) {
        for (const Box& b : boxes) {
            // The segment sampled finely against the box less a unit.
            for (int k = 0; k <= 64; ++k) {
                const double x = x1 + (x2 - x1) * k / 64.0, y = y1 + (y2 - y1) * k / 64.0;
                if (x > b.left + 1 && x < b.right - 1 && y > b.top + 1 && y < b.bottom - 1)
                    return true;
            }
        }
        return false;
    };
    for (std::size_t k = 0; k + 8 <= bytes.size();) {
        const std::uint32_t type = at(k), size = at(k + 4);
        if (size < 8)
            break;
        switch (type) {
        case 39:   // a brush: handle, style, colour
            brush_colours[at(k + 8)] = at(k + 16);
            break;
        case 37:   // select
            if (brush_colours.count(at(k + 8)))
                brush = brush_colours[at(k + 8)];
            break;
        case 43: {   // a rectangle
            const Box b{value(k + 8), value(k + 12), value(k + 16), value(k + 20)};
            if ((brush & 0xFFFFFF) == 0xFFFFFF && b.right - b.left < picture_width / 2)
                boxes.push_back(b);
            break;
        }
        case 42: {   // a disc: its box's corners and middle lines
            const int l = value(k + 8), t = value(k + 12), r = value(k + 16), b = value(k + 20);
            over += meets(l, (t + b) / 2, r, (t + b) / 2) || meets((l + r) / 2, t, (l + r) / 2, b);
            break;
        }
        case 27:
            last_x = value(k + 8);
            last_y = value(k + 12);
            break;
        case 54:
            over += meets(last_x, last_y, value(k + 8), value(k + 12));
            last_x = value(k + 8);
            last_y = value(k + 12);
            break;
        case 3:
        case 4: {   // polygon, polyline: bounds, count, points
            const std::uint32_t count = at(k + 24);
            for (std::uint32_t p = 1; p < count; ++p)
                over += meets(value(k + 28 + 8 * (p - 1)), value(k + 32 + 8 * (p - 1)), value(k + 28 + 8 * p),
                              value(k + 32 + 8 * p));
            break;
        }
        default:
            break;
        }
        k += size;
    }
    return over;
}

// Rock salt, turned so that its displacement lines show: its discs are
// smaller than the smallest label that reads, so each label stands beside
// its disc, which shows as it does without labels, on both sides; and
// nothing is drawn over a label (read in the enhanced metafile's records).
TEST_P(LabelBoxes, DiscsSmallerThanTheirLabelsShowBesideThemAndNothingCrossesALabel)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("rock_salt.qnr"));
    const double axis[3] = {1.0, 2.0, 0.5};
    ASSERT_TRUE(AxisRotation3x3(axis, 20.0, view_orientation));
    AtomPlotParams.label_mode = 0;
    const Picture bare = Write("salt_bare");
    AtomPlotParams.label_mode = 1;
    const Picture labelled = Write("salt_labelled");
    ASSERT_TRUE(bare.image.IsOk() && labelled.image.IsOk());
    EXPECT_EQ(rec_.All(), "");
    ASSERT_EQ(bare.atoms.size(), labelled.atoms.size());
    ASSERT_FALSE(labelled.atoms.empty());
    for (std::size_t j = 0; j < labelled.atoms.size(); ++j) {
        const Picture::Atom& atom = labelled.atoms[j];
        const std::string what = std::string(GetParam().name) + ": " + atom.label + " at " +
                                 std::to_string(static_cast<int>(atom.x)) + ", " + std::to_string(static_cast<int>(atom.y));
        const DiscShown d = ReadDiscShown(bare.image, bare.atoms[j], labelled.image, atom);
        ASSERT_GT(d.ink[0] + d.ink[1], 0) << what << ": no disc";
        for (int side = 0; side < 2; ++side)
            EXPECT_GE(d.shown[side], 0.85 * d.ink[side])
                << what << ": " << d.shown[side] << " of the disc's " << d.ink[side] << " dark pixels show on the "
                << (side ? "right" : "left");
    }
    if (GetParam().road == Road::kMetafile && GetParam().type == 2) {
        const std::string bytes = ReadWholeFile(dir_.File(std::string("salt_labelled") + GetParam().extension));
        EXPECT_EQ(DrawnOverLabelBoxes(bytes, static_cast<int>(MetafileSettings.frame_across *
                                                               MetafileSettings.dots_per_inch)),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultFrames, LabelBoxes, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

} // namespace
