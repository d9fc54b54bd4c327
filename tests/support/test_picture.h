// The test picture of the output roads: a frame, a diagonal, a filled
// colour box and a label holding "(", ")" and "\", drawn through the device
// functions of the plot code, so that it goes to PostScript or to any
// device context. Installed as picture_stand_in (output/output_hooks.h) it
// takes the place of the structure and the spectra in every drawing hook;
// TestPictureLayout says where each part lies, for checking a rendering.
#pragma once

#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/postscript.h"
#include "spectra/device_drawing_gui.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <string>

// Where the parts of a picture of width x height dots lie, in dots of the
// picture's own orientation (x right, y down).
struct TestPictureLayout {
    explicit TestPictureLayout(int width, int height)
        : left(width / 10), top(height / 10), right(width - width / 10), bottom(height - height / 10),
          box_left(width * 55 / 100), box_top(height * 15 / 100), box_right(width * 80 / 100),
          box_bottom(height * 35 / 100), label_x(width * 15 / 100), label_y(height * 80 / 100),
          line_width(width / 150 + 2), font_height(height / 25 + 4)
    {
    }
    // The frame and the diagonal from its top-left to its bottom-right corner.
    int left, top, right, bottom;
    // The filled box, above the diagonal.
    int box_left, box_top, box_right, box_bottom;
    // Start of the label's base line, below the diagonal.
    int label_x, label_y;
    int line_width;
    int font_height;
};

constexpr int kTestPictureBox[3] = {0, 153, 255};
inline const std::string kTestPictureLabel = "Label (1) \\ end";

// The picture for device (kPlotDeviceContext on current_dc, or
// kPlotDevicePostScript) on a surface of width x height dots.
inline void DrawTestPicture(int device, int width, int height)
{
    const TestPictureLayout at(width, height);
    const bool postscript = device == kPlotDevicePostScript;
    wxPen black(*wxBLACK, at.line_width);
    if (postscript)
        PsSetLineWidth(at.line_width);
    DeviceSetPen(device, false, black, 0, 0, 0);
    DeviceDrawLine(device, at.left, at.top, at.right, at.top);
    DeviceDrawLine(device, at.right, at.top, at.right, at.bottom);
    DeviceDrawLine(device, at.right, at.bottom, at.left, at.bottom);
    DeviceDrawLine(device, at.left, at.bottom, at.left, at.top);
    DeviceDrawLine(device, at.left, at.top, at.right, at.bottom);

    // The box: a filled path on the page (turned with a landscape page, as
    // the device functions turn their points), a rectangle on a context.
    const wxColour box(kTestPictureBox[0], kTestPictureBox[1], kTestPictureBox[2]);
    wxPen box_pen(box, 1);
    DeviceSetPen(device, true, box_pen, kTestPictureBox[0], kTestPictureBox[1], kTestPictureBox[2]);
    if (postscript) {
        const int corners[4][2] = {
            {at.box_left, at.box_top}, {at.box_right, at.box_top}, {at.box_right, at.box_bottom}, {at.box_left, at.box_bottom}};
        PsNewPath();
        for (int k = 0; k < 4; ++k) {
            int x = corners[k][0], y = corners[k][1];
            if (!PostScriptSettings.portrait) {
                x = spectra_plot_height - corners[k][1];
                y = corners[k][0];
            }
            if (k == 0)
                PsMoveTo(x, y);
            else
                PsLineTo(x, y);
        }
        PsClosePath();
        PsFill();
        PsNewPath();
    } else if (current_dc) {
        current_dc->SetBrush(wxBrush(box));
        current_dc->DrawRectangle(at.box_left, at.box_top, at.box_right - at.box_left, at.box_bottom - at.box_top);
    }

    DeviceSetColour(device, 0, 0, 0);
    if (postscript) {
        PsWriteLine("/Helvetica findfont " + std::to_string(at.font_height) + " scalefont setfont");
    } else if (current_dc) {
        // Sized by the device's resolution: a metafile's dots are not pixels.
        current_dc->SetFont(FontOfDeviceHeight("Arial", at.font_height, *current_dc));
    }
    DeviceDrawText(device, kTestPictureLabel, at.label_x, at.label_y);
    if (postscript)
        PsNewPath();
}

// While it lives, the drawing hooks draw the test picture.
class TestPictureStandIn {
public:
    TestPictureStandIn() { picture_stand_in = DrawTestPicture; }
    ~TestPictureStandIn() { picture_stand_in = nullptr; }
    TestPictureStandIn(const TestPictureStandIn&) = delete;
    TestPictureStandIn& operator=(const TestPictureStandIn&) = delete;
};
