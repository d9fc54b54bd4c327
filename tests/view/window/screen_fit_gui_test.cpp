// The atoms window of the water and iron samples, its mode's caption in a
// large label font broken into several lines: the structure is fitted into
// the drawing area above the caption's lines, and a click at the centre of
// each atom as drawn picks that atom.
//
// What is measured: the window's back buffer against the same structure
// drawn without the caption at the same scale and offsets. The pixels that
// differ are the caption's; their bounding box holds every line of it.
// Screenshots: build/screenshots/screen_fit_*.png.
#include "view/window/generated_atom_dialog.h"
#include "view/window/atoms_window_fixture.h"

#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/saved_globals.h"
#include "view/atom_picking.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

struct Sample {
    const char* file;
    const char* name;
};
void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

const Sample kSamples[] = {{"water.qnr", "water"}, {"iron_tetrachloride.qnr", "iron_complex"}};

// The window: 84 columns of control bar, the drawing area wider than high.
constexpr int kWindowWidth = 84 + 760, kWindowHeight = 470;

class ScreenFit : public AtomsWindow, public ::testing::WithParamInterface<Sample> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AtomsWindow::SetUp());
        saved_.Keep(AtomPlotParams, plot_scale_held);
        ASSERT_NO_FATAL_FAILURE(Calculate(GetParam().file));
        ForgetPickedAtoms();
        AtomPlotParams.show_unit_cell = 0;
        AtomPlotParams.show_title = 1;
        AtomPlotParams.label_mode = 0;
        AtomPlotParams.label_font.point_size = 32;
        AtomPlotParams.label_font.face = "Times New Roman";
        // Turned a little, so that no atom hides another.
        RotateByButton(4, 17.0);
        RotateByButton(2, 11.0);
    }
    void TearDown() override
    {
        ForgetPickedAtoms();
        AtomsWindow::TearDown();
        saved_.Restore();
    }

    // The back buffer, and the caption's box: where it differs from the
    // structure drawn alone at the paint's scale and offsets; structure:
    // the pixels of that drawing other than the background.
    struct Measured {
        wxImage picture, structure;
        wxRect caption;
    };
    static Measured Measure()
    {
        Measured m;
        m.picture = atoms_back_buffer->ConvertToImage();
        const int w = m.picture.GetWidth(), h = m.picture.GetHeight();
        plot_scale_held = 1;
        AtomPlotParams.show_title = 0;
        m.structure = DirectPicture(w, h);
        AtomPlotParams.show_title = 1;
        plot_scale_held = 0;
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Pixel(m.picture, x, y) != Pixel(m.structure, x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right >= left)
            m.caption = wxRect(left, top, right - left + 1, bottom - top + 1);
        return m;
    }
    static wxColour Pixel(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // The caption stands in lines of its own: no ink of the structure in
    // its box, none on the picture's edges, and some above it.
    static void ExpectStructureAboveTheCaption(const Measured& m)
    {
        const int w = m.structure.GetWidth(), h = m.structure.GetHeight();
        const wxColour background = Pixel(m.structure, 0, 0);
        ASSERT_FALSE(m.caption.IsEmpty()) << "no caption drawn";
        // Several lines: the box is taller than two lines of the font.
        const double em = AtomPlotParams.label_font.point_size * 96.0 / 72.0;
        EXPECT_GT(m.caption.height, 2.0 * em) << "the caption in one line";
        int inside = 0, edge = 0, above = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (Pixel(m.structure, x, y) == background)
                    continue;
                if (m.caption.Contains(x, y))
                    ++inside;
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                    ++edge;
                if (y < m.caption.y)
                    ++above;
            }
        EXPECT_EQ(inside, 0) << "structure pixels in the caption's box " << m.caption.x << "," << m.caption.y << " "
                             << m.caption.width << "x" << m.caption.height;
        EXPECT_EQ(edge, 0) << "structure pixels on the picture's edges";
        EXPECT_GT(above, 0) << "no structure drawn";
    }
    // The window point where atom j's centre is drawn.
    static wxPoint DrawnCentre(int j)
    {
        const double* p = genat[j].coordinates;
        return wxPoint(RoundHalfAway((p[1] + centering_offset_x) * plot_scale + plot_centre_x) + control_bar_width,
                       RoundHalfAway(plot_centre_y - (p[2] + centering_offset_y) * plot_scale));
    }

    SavedGlobals saved_;
};

} // namespace

TEST_P(ScreenFit, TheStructureStandsAboveTheBrokenCaptionAndInsideTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Open(20, 20, kWindowWidth, kWindowHeight));
    SaveScreenshot(window_, std::string("screen_fit_") + GetParam().name);
    ExpectStructureAboveTheCaption(Measure());
}

TEST_P(ScreenFit, AClickAtEachAtomAsDrawnPicksIt)
{
    ASSERT_NO_FATAL_FAILURE(Open(20, 20, kWindowWidth, kWindowHeight));
    const Measured m = Measure();
    ASSERT_NO_FATAL_FAILURE(ExpectStructureAboveTheCaption(m));
    const wxColour background = Pixel(m.structure, 0, 0);
    for (int j = 0; j < genat_count; ++j) {
        SCOPED_TRACE("atom " + std::to_string(j + 1));
        const wxPoint at = DrawnCentre(j);
        // An atom is drawn there.
        ASSERT_NE(Pixel(m.structure, at.x - control_bar_width, at.y), background);
        ModalScript script(&rec_);
        script.On("Generated Atom Data", [j](wxDialog& d) {
            EXPECT_EQ(ControlText(&d, Cgenat::ID_NUMBER), "Generated atom number " + std::to_string(j + 1));
            ClickButton(&d, wxID_OK);
        });
        Mouse(wxEVT_LEFT_DOWN, at.x, at.y);
        Mouse(wxEVT_LEFT_UP, at.x, at.y);
        PumpEvents();
        EXPECT_TRUE(script.Done()) << rec_.All();
        EXPECT_EQ(last_picked_atom, j);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, ScreenFit, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) { return std::string(info.param.name); });
