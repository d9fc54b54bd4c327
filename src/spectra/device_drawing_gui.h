// The device functions of the plot code: colours, pens, lines and texts
// either on the device context in current_dc (device 0: screen, back
// buffer, printer, raster band, metafile) or as PostScript (device 2), so
// that the structure renderer and the spectrum plotter draw one picture for
// every output.
#pragma once

#include "platform/installed_faces.h"
#include "spectra/spectrum_plot.h"

#include <string>
#include <vector>

class wxBrush;
class wxDC;
class wxPen;
class wxString;

// Plot device codes.
constexpr int kPlotDeviceContext = 0;
constexpr int kPlotDevicePostScript = 2;

// Height of the surface being drawn, in device units; landscape PostScript
// writes a point (x, y) as (spectra_plot_height - y, x).
extern int spectra_plot_height;

// Device 0: the text colour of current_dc (lines keep the pen's colour).
// Device 2: the current colour; black in black-and-white PostScript.
void DeviceSetColour(int device, int red, int green, int blue);
// Device 0: selects pen into current_dc. Device 2: with stroke_first the
// path so far is stroked ("s", "n"), then the colour is set as above; the
// pen's width and style are not written.
void DeviceSetPen(int device, bool stroke_first, const wxPen& pen, int red, int green, int blue);
// A line from (x1, y1) to (x2, y2); device 2 extends the current path
// without stroking it.
void DeviceDrawLine(int device, int x1, int y1, int x2, int y2);
// Text with its top-left corner (device 0) or the start of its base line
// (device 2) at (x, y), in the current font and text colour.
void DeviceDrawText(int device, const std::string& text, int x, int y);
// Lines between consecutive points: device 0 draws them as polylines (in
// batches, leaving out repeated points), device 2 as one move and line per
// segment on the current path.
void DeviceDrawPolyline(int device, const std::vector<DevicePoint>& points);

// A font of the face whose characters are height device units tall on dc,
// whatever its resolution: a context that draws text at the screen's
// resolution rather than its own (the printer's) gets the font enlarged by
// what it lacks, measured on it.
// The font keeps the face asked for.
FaceFont FontOfDeviceHeight(const std::string& face, int height, const wxDC& dc);

// Device 0: the pen and brush of the next item, selected whatever dc holds.
// A printer's context keeps one colour for lines, fills and text, and leaves
// out a colour it takes for the one it holds, which a shape it drew before
// may have put back behind it: a transparent brush first makes it take the
// item's colours anew.
void SelectPenAndBrush(wxDC& dc, const wxPen& pen, const wxBrush& brush);
// Device 0: text in the text colour of dc with its top-left corner at (x,
// y), the colour taken anew as above.
void DrawTextOn(wxDC& dc, const wxString& text, int x, int y);
