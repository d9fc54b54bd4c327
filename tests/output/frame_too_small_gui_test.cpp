// Frames too small for their picture, on every output road (EPS, the four
// raster files, WMF and EMF files and the clipboard, the printed page), for
// the water and iron samples' spectra and structure in colour and rock
// salt's in black and white: a frame of 1 x 1 inch, one of a thousandth of
// an inch, and for the structure one of 200 x 150 dots at 96 an inch
// (where the caption would take most of the frame and leave the structure
// a knot of labels) are refused with one message that names the smallest
// frame holding the picture's text and axes (the structure's labels and
// caption), before a file is asked for; nothing is written.
// The frame named is written without a word and its reader takes it
// (Ghostscript for the EPS file, Pillow for the rasters), every atom of
// the crystal that is seen labelled (but one that others crowd on all
// sides), and a frame a little smaller is refused again.
#include <memory>

#include "drawn_labels.h"
#include "output/graphics_output_gui.h"
#include "output/graphics_printout.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "spectra/settings/spectra_params.h"
#include "support/decoded_image.h"
#include "support/ghostscript.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/print_backends.h"
#include "support/x_clipboard.h"
#include "support/saved_globals.h"
#include "small_picture_sample.h"
#include "view/calculated_sample.h"
#include "view/structure_plot.h"
#include "view/structure_renderer_gui.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Road { kEps, kRaster, kMetafile, kClipboard, kPrinted };

struct RoadCase {
    const char* name;
    Road road;
    int type;   // raster: the dialog's file type; metafile: its type (1 WMF, 2 EMF)
    const char* extension;
};
struct Case {
    RoadCase road;
    const char* sample;
    const char* sample_name;
    bool black_and_white;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.road.name << "_" << c.sample_name; }

const RoadCase kRoads[] = {
    {"eps", Road::kEps, 0, ".eps"},          {"bmp", Road::kRaster, 0, ".bmp"},
    {"pcx", Road::kRaster, 1, ".pcx"},       {"tif", Road::kRaster, 2, ".tif"},
    {"png", Road::kRaster, 3, ".png"},       {"wmf", Road::kMetafile, 1, ".wmf"},
    {"emf", Road::kMetafile, 2, ".emf"},     {"wmf_clipboard", Road::kClipboard, 1, ""},
    {"emf_clipboard", Road::kClipboard, 2, ""}, {"printed", Road::kPrinted, 0, ""},
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const RoadCase& r : kRoads)
        for (const Case& s : {Case{r, "water.qnr", "water", false},
                              Case{r, "iron_tetrachloride.qnr", "iron_complex", false},
                              Case{r, "rock_salt.qnr", "rock_salt_black_and_white", true}})
            cases.push_back(s);
    return cases;
}

class FrameTooSmall : public SmallPictureSample, public ::testing::WithParamInterface<Case> {
protected:
    // Writes the picture (kind 0 the structure, 1 the spectra) in a frame
    // of across x down inches through the case's road; the dialogs seen.
    std::vector<std::string> Write(int kind, double across, double down, const std::string& path, bool file_expected)
    {
        const RoadCase& r = GetParam().road;
        const bool mono = GetParam().black_and_white;
        const std::string window = kind == 0 ? "Atoms Window" : "Spectra Window";
        graph_kind = kind == 0 ? 0 : 3;
        output_error = 0;
        ModalScript script(&rec_);
        switch (r.road) {
        case Road::kEps: {
            PostScriptSettings.frame_across = across;
            PostScriptSettings.frame_down = down;
            PostScriptSettings.use_frame = 1;
            PostScriptSettings.destination = 1;
            PostScriptSettings.black_and_white = mono ? 1 : 0;
            script.On("Direct PostScript Output - " + window, Press(wxID_OK));
            if (file_expected)
                script.Answer("Write an EPS File", wxID_OK, GivePath(path));
            Cpostsc dialog;
            dialog.Run(3, kind, nullptr, window);
            break;
        }
        case Road::kRaster: {
            RasterSettings.frame_across = across;
            RasterSettings.frame_down = down;
            script.On("Raster (Bitmap) File - " + window, [&](wxDialog& dialog) {
                SelectRadioItem(&dialog, Craster::ID_FILE_TYPE, r.type);
                SelectRadioItem(&dialog, Craster::ID_PIXEL_SIZE, mono ? 0 : 3);
                ClickButton(&dialog, wxID_OK);
            });
            if (file_expected)
                script.Answer("Write a raster file", wxID_OK, GivePath(path));
            Craster dialog;
            dialog.Run(kind, nullptr, window);
            break;
        }
        case Road::kMetafile:
        case Road::kClipboard: {
            MetafileSettings.frame_across = across;
            MetafileSettings.frame_down = down;
            const bool clipboard = r.road == Road::kClipboard;
            script.On("Windows Metafile - " + window, [&](wxDialog& dialog) {
                SelectRadioItem(&dialog, Cmetafile::ID_DESTINATION, clipboard ? 1 : 0);
                SelectRadioItem(&dialog, Cmetafile::ID_TYPE, r.type);
                SelectRadioItem(&dialog, Cmetafile::ID_COLOR, mono ? 0 : 1);
                ClickButton(&dialog, wxID_OK);
            });
            if (file_expected && !clipboard)
                script.Answer(r.type == 2 ? "Write a Windows (Enhanced) Metafile" : "Write a Windows Metafile",
                              wxID_OK, GivePath(path));
            Cmetafile dialog;
            dialog.Run(kind, nullptr, window);
            break;
        }
        case Road::kPrinted: {
            PrintSettings.use_frame = 1;
            PrintSettings.frame_across = across;
            PrintSettings.frame_down = down;
            PrintSettings.colour = mono ? 0 : 1;
            ScopedPostScriptPrinting postscript;
            script.On(kind == 0 ? "Print Structure Image" : "Print Vibrational Spectra", Press(wxID_OK));
            if (file_expected)
                script.On("Print", Press(wxID_CANCEL));
            PrintWindowPicture(nullptr, graph_kind);
            break;
        }
        }
        EXPECT_TRUE(script.Done()) << GetParam().road.name;
        return script.Dialogs();
    }

};

// The atoms seen (more than half of the disc showing) that have a side,
// across or up or down in the view, where no other atom seen stands within
// one and a half times the distance to its nearest one.
int SeenWithAFreeSide()
{
    std::vector<ViewDisc> seen;
    for (const ViewDisc& v : ViewDiscs())
        if (v.shown > 0.5)
            seen.push_back(v);
    int free = 0;
    for (const ViewDisc& a : seen) {
        double nearest = 1e300;
        for (const ViewDisc& b : seen)
            if (&a != &b)
                nearest = std::min(nearest, std::hypot(b.disc.x - a.disc.x, b.disc.y - a.disc.y));
        bool crowded[4] = {false, false, false, false};   // right, up, left, down
        for (const ViewDisc& b : seen) {
            const double dx = b.disc.x - a.disc.x, dy = b.disc.y - a.disc.y;
            if (&a == &b || std::hypot(dx, dy) > 1.5 * nearest)
                continue;
            const int side = std::fabs(dx) >= std::fabs(dy) ? (dx > 0 ? 0 : 2) : (dy > 0 ? 1 : 3);
            crowded[side] = true;
        }
        free += !(crowded[0] && crowded[1] && crowded[2] && crowded[3]);
    }
    return free;
}

// The smallest frame a message names, in inches; false when it names none.
bool NamedFrame(const std::string& message, double& across, double& down)
{
    const std::string lead = "the smallest frame that holds them is ";
    const std::size_t at = message.find(lead);
    return at != std::string::npos &&
           std::sscanf(message.c_str() + at + lead.size(), "%lf x %lf in.", &across, &down) == 2;
}

TEST_P(FrameTooSmall, IsRefusedNamingTheSmallestFrameThatHoldsThePicture)
{
    ASSERT_NO_FATAL_FAILURE(Calculate(GetParam().sample));
    const RoadCase& r = GetParam().road;
    const bool file_road = r.road == Road::kEps || r.road == Road::kRaster || r.road == Road::kMetafile;
    // The clipboard roads put the frame that holds the picture there.
    std::unique_ptr<ClipboardTurn> turn;
    if (r.road == Road::kClipboard)
        turn = std::make_unique<ClipboardTurn>();
    for (int kind : {1, 0}) {
        const std::string picture = kind == 0 ? "structure" : "spectra";
        struct Frame {
            double across, down;
        };
        std::vector<Frame> frames = {{1.0, 1.0}, {0.001, 0.001}};
        if (kind == 0)
            frames.push_back({200.0 / 96.0, 150.0 / 96.0});
        for (const Frame& frame : frames) {
            const std::string what =
                picture + " at " + std::to_string(frame.across) + " x " + std::to_string(frame.down) + " in";
            const std::string path = dir_.File(picture + "_small" + r.extension);
            rec_.Clear();
            const std::vector<std::string> dialogs = Write(kind, frame.across, frame.down, path, false);
            EXPECT_EQ(dialogs.size(), 1u) << what << ": only the road's own dialog";
            const std::vector<std::string> shown = rec_.Shown();
            ASSERT_EQ(shown.size(), 1u) << what << ": " << rec_.All();
            EXPECT_EQ(shown[0].rfind("[Error] A frame of ", 0), 0u) << shown[0];
            // A structure picture has labels and a caption, no axes.
            EXPECT_NE(shown[0].find(kind == 0 ? "is too small for the picture's labels and caption - "
                                              : "is too small for the picture's text and axes - "),
                      std::string::npos)
                << shown[0];
            double across = 0.0, down = 0.0;
            ASSERT_TRUE(NamedFrame(shown[0], across, down)) << shown[0];
            EXPECT_GE(across, frame.across) << what;
            EXPECT_GE(down, frame.down) << what;
            EXPECT_GT(across * down, frame.across * frame.down) << what;
            EXPECT_LT(across * down, 30.0) << what << ": " << shown[0];
            if (file_road) {
                EXPECT_FALSE(wxFileExists(path)) << what;
            }
            // The frame named holds the picture; a little less does not.
            if (r.road == Road::kPrinted)
                continue;
            rec_.Clear();
            const std::string named = dir_.File(picture + "_named" + r.extension);
            Write(kind, across, down, named, true);
            EXPECT_EQ(rec_.All(), "") << what << ", then at " << across << " x " << down;
            // There every atom of the crystal that is seen has its label,
            // but one that atoms seen crowd on all four sides, whose label
            // may find no place nearer its own disc than theirs; an atom
            // wholly behind another has none.
            if (kind == 0 && GetParam().black_and_white) {
                const int labels = static_cast<int>(BoxedLabelPlaces().size());
                int in_part = 0;
                for (const ViewDisc& v : ViewDiscs())
                    in_part += v.shown > 0.0;
                const int free = SeenWithAFreeSide();
                EXPECT_GT(free, 0) << what;
                EXPECT_GE(labels, free) << what << ", then at " << across << " x " << down;
                EXPECT_LE(labels, in_part) << what << ", then at " << across << " x " << down;
            }
            EXPECT_EQ(output_error, 0) << what;
            if (file_road) {
                ASSERT_TRUE(wxFileExists(named)) << what;
            }
            if (r.road == Road::kRaster) {
                EXPECT_TRUE(PillowDecoded(named).IsOk()) << named;
            } else if (r.road == Road::kEps) {
                std::string messages;
                EXPECT_TRUE(RenderCropped(named, named + ".png", 100, messages).IsOk()) << messages;
            }
            std::remove(named.c_str());
            rec_.Clear();
            Write(kind, 0.97 * across, 0.97 * down, dir_.File(picture + "_less" + r.extension), false);
            EXPECT_EQ(rec_.Shown().size(), 1u) << what << ", then at 0.97 of " << across << " x " << down << ": "
                                               << rec_.All();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, FrameTooSmall, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.road.name) + "_" + info.param.sample_name;
                         });

} // namespace
