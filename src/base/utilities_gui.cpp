/*
 * Converts between PlotFont records and toolkit fonts, draws the frame icon and button pictures
 * with plain drawing calls, and makes small guarded changes to controls. ChoosePlotFont makes a
 * round trip: MakeFontFromPlotFont turns the record into the dialog's starting font, and the
 * chosen font is written back into the record. GetBuiltinBitmap picks an arrow routine by index,
 * and both routines finish with DrawArrowHead. The cursor globals are empty until CreateCursors
 * has run; while list_font is unset, text is measured in the toolkit's normal font.
 */
#include "base/utilities_gui.h"

#include "output/output_state.h"
#include "platform/installed_faces.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/fontdlg.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

#include <cmath>

wxFont list_font;
wxFont text_font;

wxCursor pick_cursor;
wxCursor arrow_cursor;
wxCursor axis_rotate_cursor;
wxCursor rotate_cursor;

wxString FromBytes(const std::string& s) { return wxString::From8BitData(s.c_str(), s.size()); }

int MeasureTextWidth(wxWindow* window, const wxString& text)
{
    if (!window)
        return 0;
    wxClientDC dc(window);
    dc.SetFont(list_font.IsOk() ? list_font : *wxNORMAL_FONT);
    return dc.GetTextExtent(text).GetWidth();
}

wxFont MakeFontFromPlotFont(const PlotFont& record)
{
    // The sign is dropped, so -12 and 12 both give 12 points; 0 becomes 10, because a font needs a
    // positive size.
    int size = std::abs(record.point_size);
    if (size < 1)
        size = 10;
    wxFontInfo info(size);
    info.Family(wxFONTFAMILY_MODERN).Italic(record.italic != 0).Underlined(record.underline != 0)
        .Strikethrough(record.strike_out != 0);
    wxFont font(info);
    SetInstalledFace(font, FromBytes(record.face));
    // The record keeps a tenth of the numeric weight: 40 gives 400 and 70 gives 700. A product
    // outside 1 to 1000, such as that of 0, leaves the font's weight alone.
    int weight = 10 * record.weight;
    if (weight >= 1 && weight <= 1000)
        font.SetNumericWeight(weight);
    return font;
}

std::function<bool(PlotFont& font)> plot_font_chooser_answer;

void ChoosePlotFont(PlotFont& record, wxWindow* window)
{
    (void)window;
    if (plot_font_chooser_answer) {
        PlotFont chosen = record;
        if (plot_font_chooser_answer(chosen))
            record = chosen;
        return;
    }
    double dpi = output_dots_per_inch > 0 ? output_dots_per_inch : 96.0;
    wxFont start = MakeFontFromPlotFont(record);
    // The dialog works in pixel heights at the output resolution.
    int height = RoundHalfAway(record.point_size * dpi / 72.0);
    // At 96 dpi a 10 point record gives 13 pixels, and 13 * 72 / 96 starts the dialog at 9.75
    // points. A height of 0 keeps the size already set; a negative size gives a negative height,
    // hence std::fabs.
    if (height != 0)
        start.SetFractionalPointSize(std::fabs(height * 72.0 / dpi));
    wxFontData data;
    data.SetInitialFont(start);
    data.EnableEffects(true);
    wxFontDialog dialog(nullptr, data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxFont chosen = dialog.GetFontData().GetChosenFont();
    if (!chosen.IsOk())
        return;
    wxCharBuffer face = chosen.GetFaceName().To8BitData();
    record.face = face.data() ? std::string(face.data()).substr(0, kPlotFontFaceLength) : std::string();
    double chosen_height = chosen.GetFractionalPointSize() * dpi / 72.0;
    // Rounding to whole points undoes the pixel step: an untouched 9.75 is stored as 10. The sign
    // of a negative record size is not restored.
    record.point_size = RoundHalfAway(chosen_height * 72.0 / dpi);
    // Reverses the factor of 10 in MakeFontFromPlotFont, with a last digit of 5 going down: 400
    // gives 40, 695 gives 69, 696 gives 70.
    record.weight = (chosen.GetNumericWeight() + 4) / 10;
    record.italic = chosen.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
    // GTK's dialog offers no underline or strike-out: the record keeps its own.
}

void ShowFontLabel(wxWindow* window, const wxString& face, int size, int id)
{
    if (!window)
        return;
    if (wxWindow* control = window->FindWindow(id))
        control->SetLabel(wxString::Format("%s - %d pt", face, size < 0 ? -size : size));
}

void SetStandardFrameIcon(wxFrame* frame)
{
    if (!frame)
        return;
    wxBitmap bitmap(32, 32);
    {
        // The block ends the device context before the bitmap is copied, since a bitmap still
        // selected into a wxMemoryDC must not be used elsewhere.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(40, 70, 130)));
        dc.Clear();
        dc.SetPen(wxPen(*wxWHITE, 2));
        dc.DrawLine(9, 22, 16, 9);
        dc.DrawLine(16, 9, 23, 22);
        dc.SetBrush(wxBrush(wxColour(230, 60, 50)));
        dc.DrawCircle(16, 9, 5);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawCircle(9, 22, 4);
        dc.DrawCircle(23, 22, 4);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    frame->SetIcon(icon);
}

void CreateCursors()
{
    axis_rotate_cursor = wxCursor(wxCURSOR_BULLSEYE);
    rotate_cursor = wxCursor(wxCURSOR_MAGNIFIER);
    pick_cursor = wxCursor(wxCURSOR_CROSS);
    arrow_cursor = wxCursor(wxCURSOR_ARROW);
}

namespace {

// An arrow head at tip pointing along (dx, dy) (unit vector).
void DrawArrowHead(wxDC& dc, double tx, double ty, double dx, double dy, double size)
{
    // (px, py) is the direction turned by a right angle. Tip (27, 15), direction (1, 0) and size 8
    // put the base corners at (19, 20) and (19, 10).
    double px = -dy, py = dx;
    wxPoint head[3] = {
        wxPoint(RoundHalfAway(tx), RoundHalfAway(ty)),
        wxPoint(RoundHalfAway(tx - size * dx + size * 0.6 * px), RoundHalfAway(ty - size * dy + size * 0.6 * py)),
        wxPoint(RoundHalfAway(tx - size * dx - size * 0.6 * px), RoundHalfAway(ty - size * dy - size * 0.6 * py)),
    };
    dc.DrawPolygon(3, head);
}

void DrawStraightArrow(wxDC& dc, double dx, double dy)
{
    double cx = 15, cy = 15;
    // The shaft ends 5 ahead of the centre and the head reaches from 12 back to 4, so they overlap
    // and leave no gap.
    dc.DrawLine(RoundHalfAway(cx - 10 * dx), RoundHalfAway(cy - 10 * dy), RoundHalfAway(cx + 5 * dx),
                RoundHalfAway(cy + 5 * dy));
    DrawArrowHead(dc, cx + 12 * dx, cy + 12 * dy, dx, dy, 8);
}

void DrawCircularArrow(wxDC& dc, bool clockwise)
{
    const double r = 9.0, cx = 15.0, cy = 15.0;
    // Arc from 60 degrees round to 330 degrees (screen y points down).
    const double start = 60.0, end = 330.0;
    wxPoint last;
    for (int i = 0; i <= 27; ++i) {
        // 270 degrees in 27 steps is 10 degrees a step; step 0 only sets the starting point.
        // Subtracting the sine makes growing angles run anticlockwise on the screen.
        double a = (start + (end - start) * i / 27.0) * M_PI / 180.0;
        wxPoint p(RoundHalfAway(cx + r * std::cos(a)), RoundHalfAway(cy - r * std::sin(a)));
        if (i > 0)
            dc.DrawLine(last, p);
        last = p;
    }
    // The head sits at the end the turn goes to.
    double a = (clockwise ? start : end) * M_PI / 180.0;
    double tx = cx + r * std::cos(a), ty = cy - r * std::sin(a);
    // Tangent in screen coordinates for increasing angle: (-sin a, -cos a).
    double dx = -std::sin(a), dy = -std::cos(a);
    // Clockwise travel goes towards smaller angles, so the tangent is reversed: at 60 degrees it
    // becomes about (0.87, 0.5), right and down.
    if (clockwise) {
        dx = -dx;
        dy = -dy;
    }
    DrawArrowHead(dc, tx + 3 * dx, ty + 3 * dy, dx, dy, 7);
}

} // namespace

wxBitmap GetBuiltinBitmap(int index)
{
    // Keep this range in step with the switch, which has no default: an index without a case would
    // give a plain grey picture.
    if (index < 11 || index > 16)
        return wxNullBitmap;
    wxBitmap bitmap(30, 30);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(0xC0, 0xC0, 0xC0)));
        dc.Clear();
        dc.SetPen(wxPen(*wxBLACK, 2));
        dc.SetBrush(*wxBLACK_BRUSH);
        switch (index) {
        case 11: DrawCircularArrow(dc, true); break;
        case 12: DrawCircularArrow(dc, false); break;
        case 13: DrawStraightArrow(dc, 0, -1); break;
        case 14: DrawStraightArrow(dc, 0, 1); break;
        case 15: DrawStraightArrow(dc, -1, 0); break;
        case 16: DrawStraightArrow(dc, 1, 0); break;
        }
    }
    return bitmap;
}

void AddPlaceholderRadioBox(wxWindow* parent, wxSizer* sizer)
{
    wxString items[1] = {wxString()};
    auto* box = new wxRadioBox(parent, 7346, wxString(), wxDefaultPosition, wxSize(1, 1), 1, items, 1,
                               wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
    // GTK has no room for a radio box's frame in one pixel and warns at every
    // layout: the box stays hidden, and a spacer of its size keeps its place.
    box->Hide();
    if (sizer)
        sizer->Add(1, 1, 0, wxALL | wxALIGN_CENTER, 2);
}

void SelectListItemClamped(wxListBox* list, int index)
{
    if (!list || list->GetCount() == 0)
        return;
    int last = static_cast<int>(list->GetCount()) - 1;
    // With five items, 7 selects item 4 and -1 selects item 0. The list is not empty here, so last
    // is at least 0.
    if (index > last)
        index = last;
    if (index < 0)
        index = 0;
    list->SetSelection(index);
}

void KeepListItemVisible(wxListBox* list, int row)
{
    if (!list || list->GetCount() == 0)
        return;
    const int first = FirstVisibleRowFor(row);
    if (first < static_cast<int>(list->GetCount()))
        list->SetFirstItem(first);
}

void SelectListItemClamped(wxListCtrl* list, int index)
{
    if (!list || list->GetItemCount() == 0)
        return;
    int last = list->GetItemCount() - 1;
    if (index > last)
        index = last;
    if (index < 0)
        index = 0;
    // The same bits serve as state and mask, so selection and focus are both switched on and the
    // item's other states stay unchanged.
    list->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void SetChildBackgroundColour(wxWindow* window, int red, int green, int blue, int id)
{
    if (!window)
        return;
    wxWindow* child = window->FindWindow(id);
    if (child)
        child->SetBackgroundColour(wxColour(red, green, blue, wxALPHA_OPAQUE));
}
