// The water and iron samples' pictures at frames of 3 x 2, 4 x 2, 3 x 3
// and 4 x 4 inches through every output road, read back by the road's
// reference reader: the EPS file and the printed pages (the toolkit's PDF
// and its PostScript back end) rendered by Ghostscript, the metafiles (WMF
// and EMF) drawn by LibreOffice (one run for all the files of a case), the
// raster files (BMP, PCX, TIFF, PNG) decoded by Pillow, and the screen's
// picture. What is measured on the images:
// - the spectra: the box between the two axis lines, which holds the
//   panels, takes at least half the picture's height;
// - the structure with its caption (on the screen in a window as wide as
//   the frame is high and twice as high as wide, where the structure is
//   not fitted to the caption): the caption's lines (the bottom-most lines
//   of ink, each no taller than a line of the 10-point label font, up to a
//   blank of a line's height) stand within a margin of the picture's sides
//   and foot, and the structure's ink keeps above them;
// - in black and white (the 1-bit rasters, the metafiles, the EPS file and
//   the printed pages): no coloured pixel, and the label of every atom on
//   a white ground (no grey, no dither around its text).
#include "output/graphics_output_gui.h"
#include "output/graphics_printout.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "platform/metafile_dc.h"
#include "spectra/device_drawing_gui.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectra_picture.h"
#include "support/ghostscript.h"
#include "support/decoded_image.h"
#include "support/gui_harness.h"
#include "support/image_oracle.h"
#include "support/modal_script.h"
#include "support/print_backends.h"
#include "support/saved_globals.h"
#include "small_picture_sample.h"
#include "view/calculated_sample.h"
#include "view/structure_picture.h"
#include "view/structure_plot.h"
#include "view/structure_renderer_gui.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Ghostscript renders the pages at this resolution.
constexpr int kRenderDpi = 150;

enum class Road { kScreen, kEps, kPrintPostScript, kPrintPdf, kMetafile, kRaster };

struct DeviceCase {
    const char* name;
    Road road;
    int type;   // metafile: the dialog's type index (1 WMF, 2 EMF); raster: its file type index
    const char* extension;
};

struct SampleCase {
    const char* file;
    const char* name;
};

struct Case {
    DeviceCase device;
    SampleCase sample;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.device.name << "_" << c.sample.name; }

const DeviceCase kDevices[] = {
    {"screen", Road::kScreen, 0, ""},
    {"eps", Road::kEps, 0, ".eps"},
    {"printed_postscript", Road::kPrintPostScript, 0, ".ps"},
    {"printed_pdf", Road::kPrintPdf, 0, ".pdf"},
    {"wmf", Road::kMetafile, 1, ".wmf"},
    {"emf", Road::kMetafile, 2, ".emf"},
    {"bmp", Road::kRaster, 0, ".bmp"},
    {"pcx", Road::kRaster, 1, ".pcx"},
    {"tif", Road::kRaster, 2, ".tif"},
    {"png", Road::kRaster, 3, ".png"},
};
const SampleCase kSamples[] = {{"water.qnr", "water"}, {"iron_tetrachloride.qnr", "iron_complex"}};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const DeviceCase& d : kDevices)
        for (const SampleCase& s : kSamples)
            cases.push_back({d, s});
    return cases;
}

struct Frame {
    const char* name;
    double across, down;   // inches
};
const Frame kFrames[] = {{"3x2", 3.0, 2.0}, {"4x2", 4.0, 2.0}, {"3x3", 3.0, 3.0}, {"4x4", 4.0, 4.0}};

// What is written for each frame.
enum Picture { kSpectra = 0, kStructure = 1, kStructureBlackAndWhite = 2 };
const char* const kPictureNames[] = {"spectra", "structure", "structure_bw"};

// Where an atom of the structure is drawn, in the picture's device units,
// with its label, the height of the font the label stands in on its white
// box in black and white (device units; 0 the label font's), where the
// label's middle stands (on the disc, or in black and white beside a disc
// too small for it), and its
// displacement line when that is drawn over it (from, to; a pen of width).
struct DrawnAtom {
    double x = 0.0, y = 0.0;
    std::string label;
    double em = 0.0;
    double label_x = 0.0, label_y = 0.0;   // the label's middle
    bool line_over = false;
    double from_x = 0.0, from_y = 0.0, to_x = 0.0, to_y = 0.0, line_width = 0.0;
};

// A written picture and what the test needs to read it.
struct Written {
    std::string path;
    wxImage image;              // the picture alone
    double pixels_per_dot = 1;  // pixels of the image per device unit
    double across = 0.0, down = 0.0;   // the picture's size in inches
    std::vector<DrawnAtom> atoms;
};

int Channel(const wxImage& image, int x, int y, int c)
{
    const unsigned char* p = image.GetData() + 3 * (static_cast<std::size_t>(y) * image.GetWidth() + x);
    return p[c];
}

bool Coloured(const wxImage& image, int x, int y)
{
    const int r = Channel(image, x, y, 0), g = Channel(image, x, y, 1), b = Channel(image, x, y, 2);
    return std::max({r, g, b}) - std::min({r, g, b}) > 40;
}

// Ink: a pixel that differs from the ground.
bool Ink(const wxImage& image, int x, int y, const unsigned char ground[3])
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(Channel(image, x, y, c) - ground[c]) > 60)
            return true;
    return false;
}

class SmallPictures : public SmallPictureSample, public ::testing::WithParamInterface<Case> {
protected:
    // The atoms as the last draw placed them (device 0), with their labels.
    static std::vector<DrawnAtom> DrawnAtoms()
    {
        std::vector<DrawnAtom> atoms;
        for (int j = 1; j <= PlottedAtomCount(); ++j) {
            double depth, y, z;
            if (!AtomPosition(j, depth, y, z))
                continue;
            DrawnAtom atom{(y + centering_offset_x) * plot_scale + plot_centre_x,
                           plot_centre_y - (z + centering_offset_y) * plot_scale, AtomLabelText(j)};
            const auto place = BoxedLabelPlaces().find(j);
            const double label_y = place != BoxedLabelPlaces().end() ? place->second.y : y;
            const double label_z = place != BoxedLabelPlaces().end() ? place->second.z : z;
            atom.label_x = (label_y + centering_offset_x) * plot_scale + plot_centre_x;
            atom.label_y = plot_centre_y - (label_z + centering_offset_y) * plot_scale;
            const AtomDisplacement d = DisplacementOf(j);
            if (d.drawn() && d.in_front()) {
                double y1, z1, y2, z2;
                DisplacementLine(d, y, z, AtomPlotParams.atom_radius, y1, z1, y2, z2);
                atom.line_over = true;
                atom.from_x = (y1 + centering_offset_x) * plot_scale + plot_centre_x;
                atom.from_y = plot_centre_y - (z1 + centering_offset_y) * plot_scale;
                atom.to_x = (y2 + centering_offset_x) * plot_scale + plot_centre_x;
                atom.to_y = plot_centre_y - (z2 + centering_offset_y) * plot_scale;
                atom.line_width = AtomPlotParams.vector_width * output_dots_per_inch;
            }
            atoms.push_back(atom);
        }
        return atoms;
    }

    // The atoms of the last draw on a device context of dots_per_inch
    // (measured on dc, a context that measures text as that device does),
    // each label's font as it stands on its white box: smaller than the
    // label font where the box would hide the disc.
    static std::vector<DrawnAtom> DrawnBoxedAtoms(wxDC& dc, double dots_per_inch)
    {
        std::vector<DrawnAtom> atoms = DrawnAtoms();
        const int height = static_cast<int>(10.0 * dots_per_inch / 72.0);
        dc.SetFont(FontOfDeviceHeight("Times New Roman", height, dc));
        for (DrawnAtom& atom : atoms)
            atom.em = BoxedLabelHeight(dc, atom.label, height, dots_per_inch);
        return atoms;
    }

    // Writes the picture through the case's road at the frame; the image
    // is filled in later for files that LibreOffice draws.
    Written Write(const Frame& f, Picture picture)
    {
        const DeviceCase& d = GetParam().device;
        const bool spectra = picture == kSpectra, colour = picture != kStructureBlackAndWhite;
        const std::string name = std::string(kPictureNames[picture]) + "_" + f.name;
        Written w;
        w.path = dir_.File(name + d.extension);
        w.across = f.across;
        w.down = f.down;
        graph_kind = spectra ? 3 : 0;
        const char* window = spectra ? "Spectra Window" : "Atoms Window";
        switch (d.road) {
        case Road::kScreen: {
            output_device = kOutputScreen;
            output_monochrome = 0;
            output_dots_per_inch = 96.0;
            // The structure fills the window by its smaller half extent,
            // whatever the caption: a window twice as high as wide keeps
            // it apart from the caption's lines. It is as wide as the
            // frame is high, narrower than the title.
            if (!spectra) {
                w.across = f.down;
                w.down = 2.0 * f.down;
            }
            const int across = static_cast<int>(w.across * 96), down = static_cast<int>(w.down * 96);
            w.image = (spectra ? DrawSpectraPicture(across, down) : DrawStructurePicture(across, down)).ConvertToImage();
            if (!spectra)
                w.atoms = DrawnAtoms();
            break;
        }
        case Road::kEps: {
            PostScriptSettings.frame_across = f.across;
            PostScriptSettings.frame_down = f.down;
            PostScriptSettings.use_frame = 1;
            PostScriptSettings.destination = 1;
            PostScriptSettings.black_and_white = colour ? 0 : 1;
            ModalScript script(&rec_);
            script.On(std::string("Direct PostScript Output - ") + window, Press(wxID_OK));
            script.Answer("Write an EPS File", wxID_OK, GivePath(w.path));
            Cpostsc dialog;
            EXPECT_TRUE(dialog.Run(3, spectra ? 1 : 0, nullptr, window));
            EXPECT_TRUE(script.Done());
            std::string messages;
            w.image = RenderCropped(w.path, w.path + ".png", kRenderDpi, messages);
            EXPECT_TRUE(w.image.IsOk()) << messages;
            break;
        }
        case Road::kPrintPostScript:
        case Road::kPrintPdf: {
            PrintSettings.use_frame = 1;
            PrintSettings.frame_across = f.across;
            PrintSettings.frame_down = f.down;
            PrintSettings.frame_offset_across = PrintSettings.frame_offset_down = 0.0;
            PrintSettings.colour = colour ? 1 : 0;
            NotingPrintout printout;
            EXPECT_TRUE(PrintToFile(printout,
                                    d.road == Road::kPrintPdf ? PrintRoad::kToolkitPdf : PrintRoad::kPostScriptBackEnd,
                                    w.path, colour));
            std::string messages;
            const wxImage page = RenderLetterPage(w.path, w.path + ".png", kRenderDpi, messages);
            EXPECT_TRUE(page.IsOk()) << messages;
            if (page.IsOk())
                w.image = page.GetSubImage(wxRect(0, 0, static_cast<int>(f.across * kRenderDpi),
                                                  static_cast<int>(f.down * kRenderDpi)));
            w.pixels_per_dot = printout.dots_per_inch > 0 ? static_cast<double>(kRenderDpi) / printout.dots_per_inch : 1;
            if (!spectra) {
                plot_centre_x = f.across * printout.dots_per_inch / 2.0;
                plot_centre_y = f.down * printout.dots_per_inch / 2.0;
                wxBitmap bitmap(1, 1, 24);
                wxMemoryDC measure(bitmap);
                w.atoms = DrawnBoxedAtoms(measure, printout.dots_per_inch);
            }
            break;
        }
        case Road::kMetafile: {
            MetafileSettings.frame_across = f.across;
            MetafileSettings.frame_down = f.down;
            ModalScript script(&rec_);
            script.On(std::string("Windows Metafile - ") + window, [&](wxDialog& dialog) {
                SelectRadioItem(&dialog, Cmetafile::ID_TYPE, d.type);
                SelectRadioItem(&dialog, Cmetafile::ID_COLOR, colour ? 1 : 0);
                ClickButton(&dialog, wxID_OK);
            });
            script.Answer(d.type == 2 ? "Write a Windows (Enhanced) Metafile" : "Write a Windows Metafile", wxID_OK,
                          GivePath(w.path));
            Cmetafile dialog;
            EXPECT_TRUE(dialog.Run(spectra ? 1 : 0, nullptr, window));
            EXPECT_TRUE(script.Done());
            if (!spectra) {
                plot_centre_x = f.across * 2540 / 2.0;
                plot_centre_y = f.down * 2540 / 2.0;
                MetafileDC measure(MetafileFormat::kEnhanced, 1, 1, 2540.0);
                w.atoms = DrawnBoxedAtoms(measure, 2540.0);
            }
            break;
        }
        case Road::kRaster: {
            RasterSettings.frame_across = f.across;
            RasterSettings.frame_down = f.down;
            ModalScript script(&rec_);
            script.On(std::string("Raster (Bitmap) File - ") + window, [&](wxDialog& dialog) {
                SelectRadioItem(&dialog, Craster::ID_FILE_TYPE, d.type);
                SelectRadioItem(&dialog, Craster::ID_PIXEL_SIZE, colour ? 3 : 0);
                ClickButton(&dialog, wxID_OK);
            });
            script.Answer("Write a raster file", wxID_OK, GivePath(w.path));
            Craster dialog;
            EXPECT_TRUE(dialog.Run(spectra ? 1 : 0, nullptr, window));
            EXPECT_TRUE(script.Done());
            w.image = PillowDecoded(w.path);
            if (!spectra) {
                plot_centre_x = f.across * RasterSettings.dots_per_inch / 2.0;
                plot_centre_y = f.down * RasterSettings.dots_per_inch / 2.0;
                wxBitmap bitmap(1, 1, 24);
                wxMemoryDC measure(bitmap);
                w.atoms = DrawnBoxedAtoms(measure, RasterSettings.dots_per_inch);
            }
            break;
        }
        }
        return w;
    }

    // LibreOffice draws the metafiles, all in one run, into PNG files
    // beside them: each picture at its frame's size, 96 pixels an inch, in
    // the middle of a page.
    void DrawWithLibreOffice(std::vector<Written*>& pictures, const std::vector<const Frame*>& frames)
    {
        std::string files;
        for (Written* w : pictures)
            files += " " + Quoted(w->path);
        const ToolRun run = RunTool("soffice -env:UserInstallation=file://" + dir_.File("lo-profile") +
                                        " --headless --convert-to png --outdir " + Quoted(dir_.File("")) + files,
                                    dir_.File("soffice.log"));
        ASSERT_EQ(run.status, 0) << run.output;
        for (std::size_t k = 0; k < pictures.size(); ++k) {
            Written& w = *pictures[k];
            const wxImage page = PillowDecoded(w.path.substr(0, w.path.rfind('.')) + ".png");
            const int across = static_cast<int>(std::lround(frames[k]->across * 96)),
                      down = static_cast<int>(std::lround(frames[k]->down * 96));
            if (!page.IsOk() || page.GetWidth() < across || page.GetHeight() < down)
                continue;
            w.image = page.GetSubImage(
                wxRect((page.GetWidth() - across + 1) / 2, (page.GetHeight() - down + 1) / 2, across, down));
            w.pixels_per_dot = 96.0 / 2540.0;
        }
    }

};

// The spectra: the box between the axis lines (the first and the last row
// whose longest run of ink spans half the ink's width) against the height.
void ExpectPanelsTakeHalfTheHeight(const wxImage& image, const std::string& what)
{
    const unsigned char white[3] = {255, 255, 255};
    const int w = image.GetWidth(), h = image.GetHeight();
    int first = w, last = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Ink(image, x, y, white)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    int upper = -1, lower = -1;
    for (int y = 0; y < h; ++y) {
        int run = 0, best = 0;
        for (int x = 0; x < w; ++x) {
            run = Ink(image, x, y, white) ? run + 1 : 0;
            best = std::max(best, run);
        }
        if (2 * best < last - first + 1)
            continue;
        if (upper < 0)
            upper = y;
        lower = y;
    }
    ASSERT_GE(upper, 0) << what << ": the axis lines";
    EXPECT_GE(2 * (lower - upper + 1), h - 2) << what << ": the axis lines at rows " << upper << " and " << lower
                                              << " of " << h;
}

// The structure's caption: its lines are the bands of ink rows from the
// foot up, parted by blanks shorter than a line, each no taller than a
// line of the label font (em pixels); the first blank of a line's height
// or more parts them from the structure, whose ink lies above.
void ExpectCaptionApart(const wxImage& image, double em, double pixels_per_inch, const std::string& what)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    unsigned char ground[3];
    for (int c = 0; c < 3; ++c)
        ground[c] = static_cast<unsigned char>(Channel(image, w / 2, h - 1, c));
    std::vector<int> left(h, w), right(h, -1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Ink(image, x, y, ground)) {
                left[y] = std::min(left[y], x);
                right[y] = std::max(right[y], x);
            }
    int y = h - 1;
    while (y >= 0 && right[y] < 0)
        --y;
    ASSERT_GE(y, 0) << what << ": ink";
    EXPECT_GE(h - 1 - y, 0.04 * pixels_per_inch) << what << ": the caption's foot margin";
    int lines = 0, caption_left = w, caption_right = -1, top = y;
    while (y >= 0) {
        const int bottom = y;
        while (y >= 0 && right[y] >= 0) {
            caption_left = std::min(caption_left, left[y]);
            caption_right = std::max(caption_right, right[y]);
            --y;
        }
        ++lines;
        top = y + 1;
        EXPECT_LE(bottom - y, 1.3 * em) << what << ": caption line " << lines << " from the foot, rows " << y + 1
                                        << " to " << bottom << ", runs into the structure";
        int blank = 0;
        while (y >= 0 && right[y] < 0 && blank < em) {
            --y;
            ++blank;
        }
        if (blank >= em || y < 0)
            break;
    }
    EXPECT_GE(lines, 2) << what << ": the title and the caption";
    EXPECT_GE(caption_left, 0.1 * pixels_per_inch) << what << ": the caption's left margin";
    EXPECT_LE(caption_right, w - 1 - 0.1 * pixels_per_inch) << what << ": the caption's right margin";
    bool structure = false;
    for (int above = 0; above < top && !structure; ++above)
        structure = right[above] >= 0;
    EXPECT_TRUE(structure) << what << ": the structure above the caption's " << lines << " lines";
}

// Black and white: no coloured pixel; each atom's label on white ground
// (about half the box of its letters white, the rest their ink, and no
// dither there: few black pixels with black diagonal but no black side
// neighbours).
void ExpectBlackAndWhite(const Written& p, double label_em, const std::string& what)
{
    const wxImage& image = p.image;
    const int w = image.GetWidth(), h = image.GetHeight();
    int coloured = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            coloured += Coloured(image, x, y);
    EXPECT_EQ(coloured, 0) << what << ": coloured pixels";
    auto black = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && Channel(image, x, y, 0) < 100 && Channel(image, x, y, 1) < 100;
    };
    for (const DrawnAtom& atom : p.atoms) {
        if (atom.label.empty())
            continue;
        const double em = atom.em > 0.0 ? atom.em * p.pixels_per_dot : label_em;
        const int cx = static_cast<int>(std::lround(atom.label_x * p.pixels_per_dot));
        const int cy = static_cast<int>(std::lround(atom.label_y * p.pixels_per_dot));
        // The letters' own box (the white box is no larger than they are):
        // from a quarter em above the label's middle to a sixth below.
        const int half_width = static_cast<int>(0.2 * em * static_cast<double>(atom.label.size()));
        const int above = static_cast<int>(std::lround(0.25 * em)), below = static_cast<int>(std::lround(em / 6.0));
        // The atom's displacement line drawn over its label (a pen's
        // width and a pixel around the line) is not the label's ground.
        const auto under_line = [&](int x, int y) {
            if (!atom.line_over)
                return false;
            const double ax = atom.from_x * p.pixels_per_dot, ay = atom.from_y * p.pixels_per_dot;
            const double bx = atom.to_x * p.pixels_per_dot - ax, by = atom.to_y * p.pixels_per_dot - ay;
            const double length2 = bx * bx + by * by;
            const double t = length2 > 0.0 ? std::clamp(((x - ax) * bx + (y - ay) * by) / length2, 0.0, 1.0) : 0.0;
            return std::hypot(x - ax - t * bx, y - ay - t * by) <= atom.line_width * p.pixels_per_dot / 2.0 + 1.5;
        };
        int pixels = 0, white = 0, dither = 0;
        for (int y = cy - above; y <= cy + below; ++y)
            for (int x = cx - half_width; x <= cx + half_width; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h || under_line(x, y))
                    continue;
                ++pixels;
                white += Channel(image, x, y, 0) > 225 && Channel(image, x, y, 1) > 225;
                if (black(x, y) && !black(x - 1, y) && !black(x + 1, y) && !black(x, y - 1) && !black(x, y + 1) &&
                    black(x - 1, y - 1) + black(x + 1, y - 1) + black(x - 1, y + 1) + black(x + 1, y + 1) >= 2)
                    ++dither;
            }
        ASSERT_GT(pixels, 0) << what << ": the label " << atom.label << " at " << cx << ", " << cy;
        EXPECT_GE(white, 0.45 * pixels) << what << ": the ground of the label " << atom.label << " at " << cx << ", "
                                        << cy;
        EXPECT_LE(dither, 0.02 * pixels) << what << ": dither around the label " << atom.label << " at " << cx
                                         << ", " << cy;
    }
}

TEST_P(SmallPictures, PanelsKeepHalfTheHeightTheCaptionStandsApartAndBlackAndWhiteHasNoColour)
{
    ASSERT_NO_FATAL_FAILURE(Calculate(GetParam().sample.file));
    const DeviceCase& d = GetParam().device;
    const bool screen = d.road == Road::kScreen;
    std::vector<Written> written;
    std::vector<const Frame*> frames;
    for (const Frame& f : kFrames)
        for (int picture : {kSpectra, kStructure, kStructureBlackAndWhite}) {
            if (screen && picture == kStructureBlackAndWhite)
                continue;   // the screen draws in colour
            written.push_back(Write(f, static_cast<Picture>(picture)));
            frames.push_back(&f);
        }
    if (d.road == Road::kMetafile) {
        std::vector<Written*> pictures;
        for (Written& w : written)
            pictures.push_back(&w);
        ASSERT_NO_FATAL_FAILURE(DrawWithLibreOffice(pictures, frames));
    }
    EXPECT_EQ(rec_.All(), "");
    std::size_t k = 0;
    for (const Frame& f : kFrames)
        for (int picture : {kSpectra, kStructure, kStructureBlackAndWhite}) {
            if (screen && picture == kStructureBlackAndWhite)
                continue;
            const Written& w = written[k++];
            const std::string what = std::string(d.name) + " " + GetParam().sample.name + " " + kPictureNames[picture] +
                                     " " + f.name;
            ASSERT_TRUE(w.image.IsOk()) << what;
            SaveBitmapPicture(wxBitmap(w.image), "small_" + std::string(d.name) + "_" + GetParam().sample.name + "_" +
                                                     kPictureNames[picture] + "_" + f.name);
            const double pixels_per_inch = w.image.GetWidth() / w.across;
            const double em = 10.0 / 72.0 * pixels_per_inch;
            EXPECT_NEAR(w.image.GetHeight(), w.down * pixels_per_inch, 2.0) << what << ": the picture's size";
            if (picture == kSpectra) {
                ExpectPanelsTakeHalfTheHeight(w.image, what);
                continue;
            }
            if (picture == kStructure && (d.road == Road::kMetafile || d.road == Road::kRaster)) {
                // The picture's ground, grey, reaches its four corners (a
                // pixel in: LibreOffice blends the edge with the page).
                const int last_x = w.image.GetWidth() - 2, last_y = w.image.GetHeight() - 2;
                for (const wxPoint& corner : {wxPoint(1, 1), wxPoint(last_x, 1), wxPoint(1, last_y), wxPoint(last_x, last_y)})
                    EXPECT_NEAR(Channel(w.image, corner.x, corner.y, 1), AtomPlotParams.background_rgb[1], 30)
                        << what << ": the picture's corner " << corner.x << ", " << corner.y;
            }
            ExpectCaptionApart(w.image, em, pixels_per_inch, what);
            if (picture == kStructureBlackAndWhite)
                ExpectBlackAndWhite(w, em, what);
        }
}

INSTANTIATE_TEST_SUITE_P(Roads, SmallPictures, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.device.name) + "_" + info.param.sample.name;
                         });

} // namespace
