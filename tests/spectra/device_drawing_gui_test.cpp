// The device functions of the plot code: the PostScript they write (lines,
// colours, pens, texts, the landscape mapping) and what they do to a device
// context (the text colour leaves the pen alone), and the fonts they make.
#include "spectra/device_drawing_gui.h"

#include "output/output_settings.h"
#include "output/output_state.h"
#include "platform/installed_faces.h"
#include "support/postscript_capture.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/pen.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Calls the device functions on two kinds of output and checks what arrives there. PostScript is
// caught by the page member and compared line by line; a device context is a memory bitmap whose
// pixels are read back. The functions take their settings from globals: PostScriptSettings,
// spectra_plot_height for the landscape mapping, and current_dc, which has to point to a live
// context before anything is drawn on one. The fixture sets the PostScript settings and the height
// before each test and clears current_dc afterwards.
class DeviceDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        PostScriptSettings = PostScriptOutputSettings{};
        spectra_plot_height = 1000;
    }
    void TearDown() override
    {
        PostScriptSettings = PostScriptOutputSettings{};
        current_dc = nullptr;
    }
    PostScriptCapture page;
};

} // namespace

// On a landscape page a point (x, y) goes to (height - y, x): with the height 1000, (10, 20)
// becomes (980, 10).
TEST_F(DeviceDrawing, LinesExtendOnePathAndTurnWithALandscapePage)
{
    struct Case {
        int portrait;
        Lines expected;
    } cases[] = {
        {1, {"   10    20 m", "   30    40 l", "   50    60 m", "   70    80 l"}},
        {0, {"  980    10 m", "  960    30 l", "  940    50 m", "  920    70 l"}},
    };
    for (const Case& c : cases) {
        PostScriptSettings.portrait = c.portrait;
        page.Clear();
        DeviceDrawLine(kPlotDevicePostScript, 10, 20, 30, 40);
        DeviceDrawLine(kPlotDevicePostScript, 50, 60, 70, 80);
        // No stroke: the two lines are one path until a pen change strokes it.
        EXPECT_EQ(page.Lines(), c.expected) << "portrait " << c.portrait;
    }
}

// Colour components are written as fractions of 255, and only their low byte counts: 256 + 51 is
// taken as 51, which gives 0.200. A pen change with stroke first writes s and n, so that the lines
// already on the path are drawn before the new colour applies. In black and white each colour
// becomes 0.000 g.
TEST_F(DeviceDrawing, ColoursAndPensInColourAndInBlackAndWhite)
{
    const wxPen pen(*wxBLUE, 3);
    struct Case {
        const char* what;
        int black_and_white;
        std::function<void()> call;
        Lines expected;
    } cases[] = {
        {"colour", 0, [] { DeviceSetColour(kPlotDevicePostScript, 255, 0, 0); }, {" 1.000 0.000 0.000 q"}},
        {"colour, low bytes", 0, [] { DeviceSetColour(kPlotDevicePostScript, 256 + 51, 0, 255); },
         {" 0.200 0.000 1.000 q"}},
        {"black and white", 1, [] { DeviceSetColour(kPlotDevicePostScript, 255, 0, 0); }, {"0.000 g"}},
        {"pen with stroke", 0, [&] { DeviceSetPen(kPlotDevicePostScript, true, pen, 0, 0, 255); },
         {"s", "n", " 0.000 0.000 1.000 q"}},
        {"pen without stroke", 0, [&] { DeviceSetPen(kPlotDevicePostScript, false, pen, 0, 0, 255); },
         {" 0.000 0.000 1.000 q"}},
        {"pen in black and white", 1, [&] { DeviceSetPen(kPlotDevicePostScript, true, pen, 0, 0, 255); },
         {"s", "n", "0.000 g"}},
    };
    for (const Case& c : cases) {
        PostScriptSettings.black_and_white = c.black_and_white;
        page.Clear();
        c.call();
        EXPECT_EQ(page.Lines(), c.expected) << c.what;
    }
}

// The scale by 1 -1 flips the text and is applied again after show, so that what follows is not
// flipped. In landscape the rotation is undone before the flip, the reverse of the order in which
// they were applied. Brackets and backslashes get a backslash in front, as they have a meaning of
// their own in a PostScript string.
TEST_F(DeviceDrawing, TextsStandUprightAndAreWrittenWholeAndEscaped)
{
    struct Case {
        int portrait;
        std::string text;
        Lines expected;
    } cases[] = {
        {1, "Raman", {"  100   200 m", "1 -1 scale (Raman) show 1 -1 scale "}},
        {0, "Raman", {"  800   100 m", "1 -1 scale -90 rotate (Raman) show 90 rotate 1 -1 scale "}},
        {1, "a (b\\c", {"  100   200 m", "1 -1 scale (a \\(b\\\\c) show 1 -1 scale "}},
        {0, std::string(200, 'W'),
         {"  800   100 m", "1 -1 scale -90 rotate (" + std::string(200, 'W') + ") show 90 rotate 1 -1 scale "}},
    };
    for (const Case& c : cases) {
        PostScriptSettings.portrait = c.portrait;
        page.Clear();
        DeviceDrawText(kPlotDevicePostScript, c.text, 100, 200);
        EXPECT_EQ(page.Lines(), c.expected) << "portrait " << c.portrait << ", text " << c.text.substr(0, 10);
    }
}

// The pen is black while the components passed with it are green, and the text colour is red, so
// each pixel shows which of the settings reached it.
TEST_F(DeviceDrawing, OnADeviceContextTheColourIsTheTextsAndThePenKeepsItsOwn)
{
    wxBitmap bitmap(200, 100, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxFontInfo(30).Bold());
        current_dc = &dc;
        DeviceSetPen(kPlotDeviceContext, true, wxPen(*wxBLACK, 9), 0, 255, 0);
        DeviceSetColour(kPlotDeviceContext, 255, 0, 0);
        DeviceDrawLine(kPlotDeviceContext, 10, 80, 190, 80);
        DeviceDrawText(kPlotDeviceContext, "HHHH", 10, 5);
        // Cleared while the context still exists, so that the global does not point to a destroyed
        // one. The block then ends the context's hold on the bitmap before the bitmap is
        // converted.
        current_dc = nullptr;
    }
    const wxImage image = bitmap.ConvertToImage();
    // The thick line's middle row is the pen's black.
    for (int x = 20; x < 180; x += 20)
        EXPECT_EQ(wxColour(image.GetRed(x, 80), image.GetGreen(x, 80), image.GetBlue(x, 80)), *wxBLACK) << x;
    // The text's pixels are red (none green, none black).
    int red = 0, other = 0;
    // Rows 0 to 59 hold the text and stay clear of the line, whose 9 pixels lie around row 80.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (r == 255 && g == 255 && b == 255)
                continue;
            // Pixels blended at the edges of the letters may fall between the two tests and are
            // then counted in neither.
            if (r > 200 && g < 60 && b < 60)
                ++red;
            else if (g > r || r < 100)
                ++other;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
}

// Both names lead to the same installed face, so the face name alone cannot tell the fonts apart;
// RequestedFaceName still has to return the name each was made with.
TEST_F(DeviceDrawing, AFontOfADeviceHeightKeepsTheFaceAskedFor)
{
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    const wxString serif = InstalledFaceName("Times New Roman");
    ASSERT_EQ(InstalledFaceName("Times"), serif) << "one stand-in for both";
    const auto times_new_roman = FontOfDeviceHeight("Times New Roman", 40, dc);
    const auto times = FontOfDeviceHeight("Times", 40, dc);
    EXPECT_EQ(times_new_roman.GetFaceName(), serif);
    EXPECT_EQ(RequestedFaceName(times_new_roman), "Times New Roman");
    EXPECT_EQ(RequestedFaceName(times), "Times");
}
