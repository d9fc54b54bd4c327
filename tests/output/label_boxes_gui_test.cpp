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
#include "small_picture_sample.h"
#include "view/structure_plot.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Road { kRaster, kMetafile, kEps, kPrint };

struct RoadCase {
    const char* name;
    Road road;
    int type;   // raster: the dialog's file type; metafile: 1 WMF, 2 EMF; print: 0 PostScript, 1 PDF
    const char* extension;
};
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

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
        graph_kind = 0;
        Picture p;
        // The printer's dialogs are answered by PrintToFile.
        std::unique_ptr<ModalScript> script;
        if (road.road != Road::kPrint)
            script = std::make_unique<ModalScript>(&rec_);
        switch (road.road) {
        case Road::kRaster: {
            script->On("Raster (Bitmap) File - Atoms Window", [&](wxDialog& dialog) {
                SelectRadioItem(&dialog, Craster::ID_FILE_TYPE, road.type);
                SelectRadioItem(&dialog, Craster::ID_PIXEL_SIZE, 0);
                ClickButton(&dialog, wxID_OK);
            });
            script->Answer("Write a raster file", wxID_OK, GivePath(path));
            Craster dialog;
            EXPECT_TRUE(dialog.Run(0, nullptr, "Atoms Window"));
            p.image = PillowDecoded(path);
            p.pixels_per_inch = RasterSettings.dots_per_inch;
            p.atoms = Atoms(RasterSettings.frame_across * RasterSettings.dots_per_inch / 2.0,
                            RasterSettings.frame_down * RasterSettings.dots_per_inch / 2.0, 1.0);
            break;
        }
        case Road::kMetafile: {
            script->On("Windows Metafile - Atoms Window", [&](wxDialog& dialog) {
                SelectRadioItem(&dialog, Cmetafile::ID_TYPE, road.type);
                SelectRadioItem(&dialog, Cmetafile::ID_COLOR, 0);
                ClickButton(&dialog, wxID_OK);
            });
            script->Answer(road.type == 2 ? "Write a Windows (Enhanced) Metafile" : "Write a Windows Metafile", wxID_OK,
                          GivePath(path));
            Cmetafile dialog;
            EXPECT_TRUE(dialog.Run(0, nullptr, "Atoms Window"));
            const double dots = MetafileSettings.dots_per_inch;
            p.atoms = Atoms(MetafileSettings.frame_across * dots / 2.0, MetafileSettings.frame_down * dots / 2.0,
                            96.0 / dots);
            p.image = DrawnByLibreOffice(path, MetafileSettings.frame_across, MetafileSettings.frame_down);
            break;
        }
        case Road::kEps: {
            PostScriptSettings.destination = 1;
            PostScriptSettings.black_and_white = 1;
            script->On("Direct PostScript Output - Atoms Window", Press(wxID_OK));
            script->Answer("Write an EPS File", wxID_OK, GivePath(path));
            Cpostsc dialog;
            EXPECT_TRUE(dialog.Run(3, 0, nullptr, "Atoms Window"));
            std::string messages;
            p.image = RenderCropped(path, path + ".png", kRenderDpi, messages);
            EXPECT_TRUE(p.image.IsOk()) << messages;
            p.pixels_per_inch = kRenderDpi;
            // The page's centres lie crosswise: across in plot_centre_y.
            p.atoms = Atoms(plot_centre_y, plot_centre_x, kRenderDpi / PostScriptSettings.dots_per_inch);
            break;
        }
        case Road::kPrint: {
            PrintSettings.colour = 0;
            NotingPrintout printout;
            EXPECT_TRUE(PrintToFile(printout, road.type == 1 ? PrintRoad::kToolkitPdf : PrintRoad::kPostScriptBackEnd,
                                    path, false));
            std::string messages;
            const wxImage page = RenderLetterPage(path, path + ".png", kRenderDpi, messages);
            EXPECT_TRUE(page.IsOk()) << messages;
            const int across = static_cast<int>(PrintSettings.frame_across * kRenderDpi),
                      down = static_cast<int>(PrintSettings.frame_down * kRenderDpi);
            if (page.IsOk())
                p.image = page.GetSubImage(wxRect(0, 0, across, down));
            p.pixels_per_inch = kRenderDpi;
            const double dots = printout.dots_per_inch;
            p.atoms = Atoms(PrintSettings.frame_across * dots / 2.0, PrintSettings.frame_down * dots / 2.0,
                            dots > 0 ? kRenderDpi / dots : 1.0);
            break;
        }
        }
        if (script) {
            EXPECT_TRUE(script->Done());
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

INSTANTIATE_TEST_SUITE_P(DefaultFrames, LabelBoxes, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

} // namespace
