/*
 * Draws the spectra plot through one set of calls on two kinds of device: PostScript output, or
 * the wxDC in current_dc. Each Device function tests the device first; the PostScript branch maps
 * points to the page and adds to a path or writes text, the other draws at once and does nothing
 * while current_dc is null. PostScript lines appear when their path is stroked, so a pen change
 * must stroke what was gathered before it.
 */
#include "spectra/device_drawing_gui.h"

#include "base/utilities_gui.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/postscript.h"
#include "platform/installed_faces.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcscreen.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>

// Must hold the plot height before landscape PostScript is drawn, as MapPoint measures y from it.
int spectra_plot_height = 0;

namespace {

// The PostScript point of a device point: unchanged on an upright page,
// turned with a landscape one.
void MapPoint(int x, int y, int& px, int& py)
{
    if (PostScriptSettings.portrait) {
        px = x;
        py = y;
    } else {
        // With a height of 500, the point (100, 40) goes to (460, 100).
        px = spectra_plot_height - y;
        py = x;
    }
}

void SetPostScriptColour(int red, int green, int blue)
{
    if (PostScriptSettings.black_and_white) {
        // Black and white output turns every colour to black, pale ones included.
        PsSetGray(0.0);
        return;
    }
    ps_rgb[0] = (red & 0xFF) / 255.0;
    ps_rgb[1] = (green & 0xFF) / 255.0;
    ps_rgb[2] = (blue & 0xFF) / 255.0;
    PsSetRgbColor();
}

} // namespace

void DeviceSetColour(int device, int red, int green, int blue)
{
    if (device == kPlotDevicePostScript) {
        SetPostScriptColour(red, green, blue);
        return;
    }
    // On a wxDC this colours text alone; lines take their colour from the pen given to
    // DeviceSetPen.
    if (current_dc)
        current_dc->SetTextForeground(wxColour(static_cast<unsigned char>(red & 0xFF),
                                               static_cast<unsigned char>(green & 0xFF),
                                               static_cast<unsigned char>(blue & 0xFF)));
}

void DeviceSetPen(int device, bool stroke_first, const wxPen& pen, int red, int green, int blue)
{
    if (device == kPlotDevicePostScript) {
        // PostScript paints a whole path in the colour current at the stroke, so earlier lines
        // must be stroked before the colour changes. Pass false when no path is waiting.
        if (stroke_first) {
            PsStroke();
            PsNewPath();
        }
        SetPostScriptColour(red, green, blue);
        return;
    }
    if (current_dc)
        SelectPenAndBrush(*current_dc, pen, *wxTRANSPARENT_BRUSH);
}

void DeviceDrawLine(int device, int x1, int y1, int x2, int y2)
{
    if (device == kPlotDevicePostScript) {
        int px, py;
        MapPoint(x1, y1, px, py);
        PsMoveTo(px, py);
        MapPoint(x2, y2, px, py);
        PsLineTo(px, py);
        return;
    }
    if (current_dc)
        current_dc->DrawLine(x1, y1, x2, y2);
}

void DeviceDrawText(int device, const std::string& text, int x, int y)
{
    if (device == kPlotDevicePostScript) {
        int px, py;
        MapPoint(x, y, px, py);
        PsMoveTo(px, py);
        // The scale pair undoes the page's flipped y axis around the text.
        const std::string shown = "(" + PsEscape(text) + ") show ";
        // The flip is its own inverse, and the landscape branch undoes its steps in reverse order,
        // so later drawing finds the page transform as it was.
        if (PostScriptSettings.portrait)
            PsWriteLine("1 -1 scale " + shown + "1 -1 scale ");
        else
            PsWriteLine("1 -1 scale -90 rotate " + shown + "90 rotate 1 -1 scale ");
        return;
    }
    if (current_dc)
        DrawTextOn(*current_dc, FromBytes(text), x, y);
}

void DeviceDrawPolyline(int device, const std::vector<DevicePoint>& points)
{
    if (device == kPlotDevicePostScript) {
        // Each segment is a move and a line of its own; fewer than two points give no output.
        for (std::size_t i = 1; i < points.size(); ++i)
            DeviceDrawLine(device, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        return;
    }
    if (!current_dc || points.size() < 2)
        return;
    // Dense curves repeat device points; long ones go in batches that
    // overlap by a point.
    constexpr std::size_t kBatch = 1000;
    std::vector<wxPoint> batch;
    batch.reserve(kBatch);
    auto flush = [&] {
        if (batch.size() >= 2)
            current_dc->DrawLines(static_cast<int>(batch.size()), batch.data());
        // The last point starts the next batch, which joins the pieces without a gap. For 2500
        // distinct points the batches hold 1000, 1000 and 502. The batch must not be empty here.
        const wxPoint last = batch.back();
        batch.assign(1, last);
    };
    batch.emplace_back(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const wxPoint p(points[i].x, points[i].y);
        if (p == batch.back())
            continue;
        batch.push_back(p);
        if (batch.size() == kBatch)
            flush();
    }
    // A single point left over is either the end of a batch already drawn or a curve whose points
    // all coincide.
    if (batch.size() >= 2)
        current_dc->DrawLines(static_cast<int>(batch.size()), batch.data());
}

FaceFont FontOfDeviceHeight(const std::string& face, int height, const wxDC& dc)
{
    const int ppi = dc.GetPPI().GetHeight() > 0 ? dc.GetPPI().GetHeight() : 72;
    // A height of 20 at 96 pixels per inch gives 15 points; a height of zero or less falls back to
    // 1 point.
    double points = height > 0 ? height * 72.0 / ppi : 1.0;
    // A large sample measures the scale the context draws text at against
    // the screen's, which draws it at the resolution it gives.
    wxFont sample{wxFontInfo(72)};
    SetInstalledFace(sample, FromBytes(face));
    wxCoord width = 0, drawn = 0;
    dc.GetTextExtent("Hg", &width, &drawn, nullptr, nullptr, &sample);
    wxScreenDC screen;
    wxCoord on_screen = 0;
    screen.GetTextExtent("Hg", &width, &on_screen, nullptr, nullptr, &sample);
    const int screen_ppi = screen.GetPPI().GetHeight();
    if (drawn > 0 && on_screen > 0 && screen_ppi > 0) {
        // The screen height, converted to the context's resolution, is what the sample should
        // measure. With 110 on a 96 ppi screen and a 600 ppi context that is 687.5; if the context
        // measures 110, the factor is 6.25 and the point size grows by it.
        const double factor = (static_cast<double>(on_screen) * ppi / screen_ppi) / drawn;
        // Within a tenth the context is taken at its word (rounding of the
        // measures, hinting).
        if (std::isfinite(factor) && std::abs(factor - 1.0) > 0.1)
            points *= factor;
    }
    return FaceFont(wxFont(wxFontInfo(points)), FromBytes(face));
}

void SelectPenAndBrush(wxDC& dc, const wxPen& pen, const wxBrush& brush)
{
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(pen);
    dc.SetBrush(brush);
}

void DrawTextOn(wxDC& dc, const wxString& text, int x, int y)
{
    // The transparent brush stays selected afterwards, so a caller that fills shapes next must
    // select its brush again.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawText(text, x, y);
}
