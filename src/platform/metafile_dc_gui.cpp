/*
 * Turns wxDC drawing calls into metafile records. The drawing state set by the caller is only
 * remembered; each shape or text selects what it needs in the recorder just before its own record,
 * with coordinates mapped from logical to device units. Text is measured on the screen with a font
 * scaled to the metafile's resolution, and the measured advances are recorded with it. Clipping
 * brackets records between a saved and a restored state, after which the remembered text colours
 * no longer count as recorded.
 */
#include "platform/metafile_dc.h"

#include "platform/installed_faces.h"

#include <wx/dcscreen.h>
#include <wx/font.h>

#include <algorithm>
#include <cmath>

namespace {

// Packs a colour with red in the lowest byte, the order of a Windows COLORREF: red 255, green 128,
// blue 0 gives 0x0080FF. An invalid colour gives 0, which is black.
std::uint32_t PackedColour(const wxColour& colour)
{
    if (!colour.IsOk())
        return 0;
    return colour.Red() | (static_cast<std::uint32_t>(colour.Green()) << 8) |
           (static_cast<std::uint32_t>(colour.Blue()) << 16);
}

// Both dash lengths share one style, and a style with no case of its own, such as a user's dash
// pattern, is drawn solid. An invalid pen counts as one that draws nothing.
int PenStyleOf(const wxPen& pen)
{
    if (!pen.IsOk())
        return kPenNull;
    switch (pen.GetStyle()) {
    case wxPENSTYLE_TRANSPARENT: return kPenNull;
    case wxPENSTYLE_DOT: return kPenDot;
    case wxPENSTYLE_LONG_DASH:
    case wxPENSTYLE_SHORT_DASH: return kPenDash;
    case wxPENSTYLE_DOT_DASH: return kPenDashDot;
    default: return kPenSolid;
    }
}

// The hatch of a hatched brush, or -1.
int HatchOf(wxBrushStyle style)
{
    // The numbers are those of the GDI hatch constants, HS_HORIZONTAL (0) to HS_DIAGCROSS (5), so
    // they must not be renumbered.
    switch (style) {
    case wxBRUSHSTYLE_HORIZONTAL_HATCH: return 0;
    case wxBRUSHSTYLE_VERTICAL_HATCH: return 1;
    case wxBRUSHSTYLE_FDIAGONAL_HATCH: return 2;
    case wxBRUSHSTYLE_BDIAGONAL_HATCH: return 3;
    case wxBRUSHSTYLE_CROSS_HATCH: return 4;
    case wxBRUSHSTYLE_CROSSDIAG_HATCH: return 5;
    default: return -1;
    }
}

class MetafileDCImpl : public wxDCImpl {
public:
    MetafileDCImpl(wxDC* owner, MetafileFormat format, int width, int height, double dots_per_inch)
        : wxDCImpl(owner), recorder_(format), width_(width), height_(height), dpi_(dots_per_inch)
    {
        // Without a positive resolution the context reports itself as not usable; the sizes in
        // millimetres divide by it.
        m_ok = dots_per_inch > 0.0;
        m_font = *wxNORMAL_FONT;
        requested_face_ = RequestedFaceName(m_font);
        m_pen = *wxBLACK_PEN;
        m_brush = *wxWHITE_BRUSH;
        m_textForegroundColour = *wxBLACK;
        m_textBackgroundColour = *wxWHITE;
        m_backgroundMode = wxBRUSHSTYLE_TRANSPARENT;
        wxScreenDC screen;
        const int screen_ppi = screen.GetPPI().GetHeight();
        // How much larger a font must be on the screen to measure as it does here: at 600 dots per
        // inch on a 96 dpi screen the factor is 6.25, so a 12 point font is measured at 75 points.
        // 96 is taken where the screen gives no resolution.
        measure_factor_ = dpi_ / (screen_ppi > 0 ? screen_ppi : 96);
    }

    MetafileRecorder& Recorder() { return recorder_; }

    bool CanDrawBitmap() const override { return false; }
    bool CanGetTextExtent() const override { return true; }
    void DoGetSize(int* width, int* height) const override
    {
        if (width)
            *width = width_;
        if (height)
            *height = height_;
    }
    void DoGetSizeMM(int* width, int* height) const override
    {
        // Dots over dots per inch gives inches, at 25.4 mm each: 6000 dots at 600 per inch are 254
        // mm. Either pointer may be null.
        if (width)
            *width = static_cast<int>(std::lround(width_ * 25.4 / dpi_));
        if (height)
            *height = static_cast<int>(std::lround(height_ * 25.4 / dpi_));
    }
    int GetDepth() const override { return 24; }
    wxSize GetPPI() const override
    {
        const int ppi = static_cast<int>(std::lround(dpi_));
        return wxSize(ppi, ppi);
    }

    // The face the font was made for goes with it: the copy kept as the
    // context's font is a plain one.
    void SetFont(const wxFont& font) override
    {
        m_font = font;
        requested_face_ = RequestedFaceName(font);
    }
    void SetPen(const wxPen& pen) override { m_pen = pen; }
    void SetBrush(const wxBrush& brush) override { m_brush = brush; }
    void SetBackground(const wxBrush& brush) override { m_backgroundBrush = brush; }
    void SetBackgroundMode(int mode) override { m_backgroundMode = mode; }
    void SetPalette(const wxPalette&) override {}
    void SetLogicalFunction(wxRasterOperationMode function) override { m_logicalFunction = function; }

    wxCoord GetCharHeight() const override
    {
        wxCoord w = 0, h = 0;
        DoGetTextExtent("x", &w, &h, nullptr, nullptr, nullptr);
        return h;
    }
    wxCoord GetCharWidth() const override
    {
        wxCoord w = 0, h = 0;
        DoGetTextExtent("x", &w, &h, nullptr, nullptr, nullptr);
        return w;
    }
    // Text is measured on the screen with the font enlarged to this
    // device's resolution.
    void DoGetTextExtent(const wxString& text, wxCoord* x, wxCoord* y, wxCoord* descent, wxCoord* leading,
                         const wxFont* font) const override
    {
        // A null font means the context's current one. The extents of the enlarged screen font are
        // taken as this device's own units, with no scaling back.
        wxScreenDC screen;
        screen.SetFont(MeasuringFont(font ? *font : m_font));
        screen.GetTextExtent(text, x, y, descent, leading);
    }
    bool DoGetPartialTextExtents(const wxString& text, wxArrayInt& widths) const override
    {
        // Uses the same scaled font as DoGetTextExtent, so that the advances recorded with a text
        // agree with the extent a caller was given for it.
        wxScreenDC screen;
        screen.SetFont(MeasuringFont(m_font));
        return screen.GetPartialTextExtents(text, widths);
    }

    void Clear() override
    {
        // Fills the surface in device units, past any logical mapping. The null pen keeps an
        // outline out of it, and the extra unit is there because GDI leaves out a rectangle's
        // right and bottom edges. The pen and brush of the context are untouched: the next shape
        // selects them again.
        const wxBrush brush = m_backgroundBrush.IsOk() ? m_backgroundBrush : *wxWHITE_BRUSH;
        SelectBrush(brush);
        recorder_.SelectPen(kPenNull, 0, 0);
        recorder_.Rectangle(0, 0, width_ + 1, height_ + 1);
    }

    void DoSetClippingRegion(wxCoord x, wxCoord y, wxCoord w, wxCoord h) override
    {
        // The state is saved for the first region only, so that a single restore undoes them all.
        // Further regions narrow the clip: 0 to 100 and then 50 to 150 leaves 50 to 100.
        if (!clip_saved_) {
            recorder_.SaveState();
            clip_saved_ = true;
        }
        recorder_.IntersectClip(DevX(x), DevY(y), DevX(x + w), DevY(y + h));
        wxDCImpl::DoSetClippingRegion(x, y, w, h);
    }
    void DoSetDeviceClippingRegion(const wxRegion& region) override
    {
        // Only the bounding box of the region is clipped to, so a region of another shape lets
        // through all of its box. The box is turned back to logical units because
        // DoSetClippingRegion maps them to device units itself.
        const wxRect box = region.GetBox();
        DoSetClippingRegion(DeviceToLogicalX(box.x), DeviceToLogicalY(box.y), DeviceToLogicalXRel(box.width),
                            DeviceToLogicalYRel(box.height));
    }
    void DestroyClippingRegion() override
    {
        if (clip_saved_) {
            recorder_.RestoreState();
            clip_saved_ = false;
            // The restore brings back the colours and background mode from before the save, so the
            // next text must record its own again. Pen, brush and font need no such flag, as they
            // are selected anew for each drawing.
            text_colour_known_ = false;
            background_known_ = false;
        }
        wxDCImpl::DestroyClippingRegion();
    }

    bool DoFloodFill(wxCoord, wxCoord, const wxColour&, wxFloodFillStyle) override { return false; }
    bool DoGetPixel(wxCoord, wxCoord, wxColour*) const override { return false; }

    // A line one unit long, since GDI leaves out a line's end point and a line of no length would
    // show nothing.
    void DoDrawPoint(wxCoord x, wxCoord y) override { DoDrawLine(x, y, x + 1, y); }
    void DoDrawLine(wxCoord x1, wxCoord y1, wxCoord x2, wxCoord y2) override
    {
        if (!SelectPen())
            return;
        recorder_.Line(DevX(x1), DevY(y1), DevX(x2), DevY(y2));
    }
    void DoDrawLines(int n, const wxPoint points[], wxCoord dx, wxCoord dy) override
    {
        if (n < 2 || !SelectPen())
            return;
        recorder_.Polyline(Points(n, points, dx, dy));
    }
    void DoDrawPolygon(int n, const wxPoint points[], wxCoord dx, wxCoord dy, wxPolygonFillMode) override
    {
        if (n < 3)
            return;
        // The result is ignored, unlike for lines: a shape without an outline is still filled, and
        // the null pen must be selected so that an earlier pen does not outline it.
        SelectPen();
        SelectBrush(m_brush);
        recorder_.Polygon(Points(n, points, dx, dy));
    }
    void DoDrawRectangle(wxCoord x, wxCoord y, wxCoord w, wxCoord h) override
    {
        SelectPen();
        SelectBrush(m_brush);
        recorder_.Rectangle(DevX(x), DevY(y), DevX(x + w), DevY(y + h));
    }
    void DoDrawRoundedRectangle(wxCoord x, wxCoord y, wxCoord w, wxCoord h, double) override
    {
        DoDrawRectangle(x, y, w, h);
    }
    void DoDrawEllipse(wxCoord x, wxCoord y, wxCoord w, wxCoord h) override
    {
        SelectPen();
        SelectBrush(m_brush);
        recorder_.Ellipse(DevX(x), DevY(y), DevX(x + w), DevY(y + h));
    }
    // Arcs go as polylines of their outline.
    void DoDrawEllipticArc(wxCoord x, wxCoord y, wxCoord w, wxCoord h, double start, double end) override
    {
        // The sweep runs counterclockwise from start to end, so an end not past the start gets a
        // full turn: 270 to 90 becomes 270 to 450. Equal angles give the whole ellipse.
        if (end <= start)
            end += 360.0;
        // One step for about 5 degrees, and at least 4: a quarter turn takes 18 steps and so 19
        // points, both ends included.
        const int steps = std::max(4, static_cast<int>((end - start) / 5.0));
        std::vector<wxPoint> points;
        for (int k = 0; k <= steps; ++k) {
            // The angle is in radians from here. The sine is subtracted below because y grows
            // downwards while angles grow upwards.
            const double a = (start + (end - start) * k / steps) * M_PI / 180.0;
            points.emplace_back(x + static_cast<int>(std::lround(w / 2.0 * (1.0 + std::cos(a)))),
                                y + static_cast<int>(std::lround(h / 2.0 * (1.0 - std::sin(a)))));
        }
        DoDrawLines(static_cast<int>(points.size()), points.data(), 0, 0);
    }
    void DoDrawArc(wxCoord x1, wxCoord y1, wxCoord x2, wxCoord y2, wxCoord xc, wxCoord yc) override
    {
        // The first point alone sets the radius; the second gives only the direction in which the
        // arc ends. The y differences are reversed to match the upward angles of
        // DoDrawEllipticArc: a point straight above the centre is at 90 degrees.
        const double r = std::hypot(x1 - xc, y1 - yc);
        const double start = std::atan2(yc - y1, x1 - xc) * 180.0 / M_PI;
        const double end = std::atan2(yc - y2, x2 - xc) * 180.0 / M_PI;
        const int ri = static_cast<int>(std::lround(r));
        DoDrawEllipticArc(xc - ri, yc - ri, 2 * ri, 2 * ri, start, end);
    }
    void DoCrossHair(wxCoord x, wxCoord y) override
    {
        DoDrawLine(0, y, width_, y);
        DoDrawLine(x, 0, x, height_);
    }
    void DoDrawIcon(const wxIcon&, wxCoord, wxCoord) override {}
    void DoDrawBitmap(const wxBitmap&, wxCoord, wxCoord, bool) override {}
    bool DoBlit(wxCoord, wxCoord, wxCoord, wxCoord, wxDC*, wxCoord, wxCoord, wxRasterOperationMode, bool, wxCoord,
                wxCoord) override
    {
        return false;
    }

    void DoDrawText(const wxString& text, wxCoord x, wxCoord y) override
    {
        if (text.empty())
            return;
        const std::uint32_t colour = PackedColour(m_textForegroundColour);
        // The colour is recorded only when it differs from the last one recorded, or when that one
        // is no longer known after a clip was undone.
        if (!text_colour_known_ || colour != text_colour_) {
            recorder_.SetTextColour(colour);
            text_colour_ = colour;
            text_colour_known_ = true;
        }
        const bool opaque = m_backgroundMode == wxBRUSHSTYLE_SOLID;
        const std::uint32_t background = PackedColour(m_textBackgroundColour);
        // A background colour matters only to opaque text, so a change of it under transparent
        // text records nothing. It is not lost: going back to opaque changes the mode, and that
        // records the colour too.
        if (!background_known_ || opaque != opaque_ || (opaque && background != background_)) {
            recorder_.SetBackgroundOpaque(opaque);
            if (opaque)
                recorder_.SetBackgroundColour(background);
            opaque_ = opaque;
            background_ = background;
            background_known_ = true;
        }
        recorder_.SelectFont(FontRecord());
        wxArrayInt ends;
        std::vector<int> advances;
        if (DoGetPartialTextExtents(text, ends)) {
            int previous = 0;
            // The extents are running totals from the start of the text, and the record wants the
            // width of each character: 7, 12, 20 becomes 7, 5, 8. If measuring fails, the list
            // stays empty.
            for (int end : ends) {
                advances.push_back(end - previous);
                previous = end;
            }
        }
        const wxScopedCharBuffer bytes = text.To8BitData();
        recorder_.Text(DevX(x), DevY(y), std::string(bytes.data(), bytes.length()), advances);
    }
    void DoDrawRotatedText(const wxString& text, wxCoord x, wxCoord y, double) override { DoDrawText(text, x, y); }

private:
    int DevX(wxCoord x) const { return LogicalToDeviceX(x); }
    int DevY(wxCoord y) const { return LogicalToDeviceY(y); }

    // The offset is in logical units, so it is added before the mapping to device units.
    std::vector<MetafileRecorder::Point> Points(int n, const wxPoint points[], wxCoord dx, wxCoord dy) const
    {
        std::vector<MetafileRecorder::Point> out;
        out.reserve(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
            out.emplace_back(DevX(points[k].x + dx), DevY(points[k].y + dy));
        return out;
    }

    // Selects the current pen; false when it draws nothing.
    bool SelectPen()
    {
        const int style = PenStyleOf(m_pen);
        // The width is scaled like the coordinates and kept from going below 0. A null pen is
        // given width and colour 0.
        const int width = style == kPenNull ? 0 : std::max(0, LogicalToDeviceXRel(m_pen.GetWidth()));
        recorder_.SelectPen(style, width, style == kPenNull ? 0 : PackedColour(m_pen.GetColour()));
        return style != kPenNull;
    }
    void SelectBrush(const wxBrush& brush)
    {
        if (!brush.IsOk() || brush.IsTransparent()) {
            recorder_.SelectBrush(kBrushNull, 0);
            return;
        }
        const int hatch = HatchOf(brush.GetStyle());
        // A stippled brush goes as its colour.
        recorder_.SelectBrush(hatch >= 0 ? kBrushHatched : kBrushSolid, PackedColour(brush.GetColour()),
                              std::max(hatch, 0));
    }

    wxFont MeasuringFont(const wxFont& font) const
    {
        // An invalid font is measured as the normal font, unscaled.
        if (!font.IsOk())
            return *wxNORMAL_FONT;
        // A font sized in pixels is sized in this device's dots already.
        return font.IsUsingSizeInPixels() ? font : font.Scaled(static_cast<float>(measure_factor_));
    }
    MetafileFont FontRecord() const
    {
        MetafileFont record;
        const wxFont& font = m_font.IsOk() ? m_font : *wxNORMAL_FONT;
        if (font.IsUsingSizeInPixels()) {
            // A pixel size is the height of the character cell.
            record.height = font.GetPixelSize().GetHeight();
        } else {
            // In GDI a negative height means the character height without internal leading, where
            // a positive one means the cell. A point is 1/72 inch, so 12 points at 600 dots per
            // inch give -100.
            record.height = -static_cast<int>(std::lround(font.GetFractionalPointSize() * dpi_ / 72.0));
        }
        record.weight = font.GetNumericWeight();
        record.italic = font.GetStyle() != wxFONTSTYLE_NORMAL;
        record.underline = font.GetUnderlined();
        // The face the picture asked for: the stand-in drawn here is this
        // system's own.
        const wxString name = m_font.IsOk() ? requested_face_ : RequestedFaceName(font);
        const wxScopedCharBuffer face = name.To8BitData();
        // An empty face name is replaced, so the record is given a name in any case.
        record.face = face.length() ? std::string(face.data(), face.length()) : std::string("Arial");
        return record;
    }

    MetafileRecorder recorder_;
    int width_;
    int height_;
    double dpi_;
    double measure_factor_ = 1.0;
    wxString requested_face_;   // of m_font
    bool clip_saved_ = false;
    // False until text has recorded its colour, and again after a clip is undone; text_colour_
    // means nothing meanwhile. background_known_ guards opaque_ and background_ in the same way.
    bool text_colour_known_ = false;
    std::uint32_t text_colour_ = 0;
    bool background_known_ = false;
    bool opaque_ = false;
    std::uint32_t background_ = 0;
};

} // namespace

MetafileDC::MetafileDC(MetafileFormat format, int width, int height, double dots_per_inch)
    : wxDC(new MetafileDCImpl(this, format, width, height, dots_per_inch))
{
}

// The cast holds because the constructor installs no other implementation. The recorder belongs to
// that implementation, so the reference must not outlive the context.
MetafileRecorder& MetafileDC::Recorder() { return static_cast<MetafileDCImpl*>(GetImpl())->Recorder(); }
