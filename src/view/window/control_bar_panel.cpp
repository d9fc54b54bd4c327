/*
 * Builds the strip of controls beside the structure drawing and paints the small a, b, c axes at
 * its top. The constructor derives the indicator's geometry from control_bar_width and places the
 * children at fixed pixel positions. The one child event handled here is the cursor choice, which
 * changes globals and the parent's cursor; button clicks travel up to the parent as command
 * events. The two number fields are not parsed here but handed out as text. The axes are
 * recomputed at a paint while axes_indicator_rotated is zero, and drawn as they stand otherwise.
 */
#include "view/window/control_bar_panel.h"

#include "base/app_globals.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "view/atom_plot_params.h"
#include "view/atoms_window.h"
#include "view/view_rotation.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

struct TurnButton {
    int id;
    int picture;
    int x, y;
};

// The turn buttons in two columns: + on the left, - on the right; x turns
// in the plane of the screen, y and z turn the front down and right.
constexpr TurnButton kTurnButtons[] = {
    {DBLPanel::ID_ROTATE_X_PLUS, 12, 10, 88},  {DBLPanel::ID_ROTATE_X_MINUS, 11, 42, 88},
    {DBLPanel::ID_ROTATE_Y_PLUS, 14, 10, 120}, {DBLPanel::ID_ROTATE_Y_MINUS, 13, 42, 120},
    {DBLPanel::ID_ROTATE_Z_PLUS, 16, 10, 152}, {DBLPanel::ID_ROTATE_Z_MINUS, 15, 42, 152},
};

struct CommandButton {
    int id;
    const char* label;
    int y;
};

// The rows are 28 pixels apart and 20 high, so the last one ends at 407 + 20 = 427, just above the
// Cursor box at 435; another row means moving that box and Help.
constexpr CommandButton kCommandButtons[] = {
    {DBLPanel::ID_REPLOT, "Replot", 239}, {DBLPanel::ID_REVERT, "Revert", 267},
    {DBLPanel::ID_MODE, "Mode", 295},     {DBLPanel::ID_PARAMS, "Params.", 323},
    {DBLPanel::ID_PRINT, "Print", 351},   {DBLPanel::ID_RASTER, "Raster", 379},
    {DBLPanel::ID_METAFILE, "Metafile", 407},
};

wxString NumberText(double value) { return wxString::Format("%g", value); }

} // namespace

DBLPanel::DBLPanel(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxScrolled<wxPanel>(parent, id, position, size, wxBORDER_SIMPLE | wxVSCROLL, "DialogBar"), thin_pen_(*wxBLACK, 1),
      thick_pen_(*wxBLACK, 2)
{
    degree_field_value = initial_rotation_angle;
    // With a bar 84 wide the centre is 42, the radius 28.35 and the rectangle 88 high, which ends
    // where the first turn buttons begin.
    axes_indicator_centre = control_bar_width / 2.0;
    axes_indicator_radius = 0.675 * axes_indicator_centre;
    axes_rect_ = wxRect(0, 0, control_bar_width, control_bar_width + 4);

    for (const TurnButton& b : kTurnButtons)
        new wxBitmapButton(this, b.id, GetBuiltinBitmap(b.picture), wxPoint(b.x, b.y),
                           wxSize(kBarButtonSize, kBarButtonSize), wxBORDER_NONE);
    new wxTextCtrl(this, ID_DEGREES, NumberText(degree_field_value), wxPoint(8, 192), wxSize(36, 20));
    new wxStaticText(this, ID_DEGREES_LABEL, "Deg.", wxPoint(48, 192), wxSize(28, 20));
    new wxStaticText(this, wxID_ANY, "Scale:", wxPoint(4, 214), wxSize(40, 20));
    new wxTextCtrl(this, ID_SCALE, NumberText(arrow_scale), wxPoint(46, 214), wxSize(36, 20));
    for (const CommandButton& b : kCommandButtons)
        new wxButton(this, b.id, b.label, wxPoint(kBarWideControlLeft, b.y), wxSize(kBarWideControlWidth, 20));
    const wxString modes[] = {"AtomID", "Rotate"};
    auto* cursor = new wxRadioBox(this, ID_CURSOR, "Cursor", wxPoint(0, 435), wxSize(82, -1), 2, modes, 1,
                                  wxRA_SPECIFY_COLS);
    // SetSelection sends no event, so OnCursorMode does not run here; a mode other than 1 shows as
    // AtomID.
    cursor->SetSelection(atoms_cursor_mode == 1 ? 1 : 0);
    new wxButton(this, ID_HELP, "Help", wxPoint(kBarWideControlLeft, 499), wxSize(kBarWideControlWidth, 20));

    axes_indicator_rotated = 0;
    SetCursor(arrow_cursor);
    Bind(wxEVT_PAINT, &DBLPanel::OnPaint, this);
    Bind(wxEVT_RADIOBOX, &DBLPanel::OnCursorMode, this, ID_CURSOR);
}

wxString DBLPanel::DegreeText() const
{
    const wxWindow* field = FindWindow(ID_DEGREES);
    return field ? static_cast<const wxTextCtrl*>(field)->GetValue() : wxString();
}

wxString DBLPanel::ScaleText() const
{
    const wxWindow* field = FindWindow(ID_SCALE);
    return field ? static_cast<const wxTextCtrl*>(field)->GetValue() : wxString();
}

void DBLPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // Shifts the origin by the scroll position, so the indicator moves with the controls when the
    // bar scrolls.
    DoPrepareDC(dc);
    DrawAxesIndicator(dc);
}

void DBLPanel::DrawAxesIndicator(wxDC& dc)
{
    if (!axes_indicator_rotated)
        ComputeAxesIndicator();
    dc.SetPen(*wxLIGHT_GREY_PEN);
    dc.SetBrush(*wxLIGHT_GREY_BRUSH);
    dc.DrawRectangle(0, 0, control_bar_width, control_bar_width);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    if (list_font.IsOk())
        dc.SetFont(list_font);
    const double H = axes_indicator_centre;
    const double S = axes_indicator_scale;
    const int h = static_cast<int>(H + 0.5);
    static const char* const kLetters[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        // X is the depth toward the viewer, Y runs right and Z up; window y grows downward, hence
        // H - Z * S. With H = 42, Y * S = 21 and Z = 0 the tip is at (63, 42) and the letter's top
        // left corner at (63, 34).
        const double X = axes_indicator[i][0], Y = axes_indicator[i][1], Z = axes_indicator[i][2];
        // The letter just outside the tip of the axis.
        dc.DrawText(kLetters[i], RoundHalfAway(Y * S + H) + RoundHalfAway((8.0 / H) * S * Y - 4.0),
                    RoundHalfAway(H - Z * S) + RoundHalfAway(-8.0 - (8.0 / H) * S * Z));
        // The tolerance counts an axis lying in the screen plane as toward the viewer, so rounding
        // noise around zero does not swap the pens.
        const bool toward_viewer = X > -small_tolerance;
        dc.SetPen(toward_viewer ? thin_pen_ : thick_pen_);
        dc.DrawLine(RoundHalfAway(H - Y * S), RoundHalfAway(Z * S + H), h, h);
        dc.SetPen(toward_viewer ? thick_pen_ : thin_pen_);
        dc.DrawLine(h, h, RoundHalfAway(Y * S + H), RoundHalfAway(H - Z * S));
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

void DBLPanel::OnCursorMode(wxCommandEvent& event)
{
    wxWindow* window = GetParent();
    if (event.GetSelection() == 1) {
        // The parent's cursor changes, not the bar's, which keeps the arrow set in the
        // constructor.
        if (window)
            window->SetCursor(rotate_cursor);
        axis_cursor_shown = 0;
        cursor_mode_code = kCursorModeRotate;
        atoms_cursor_mode = 1;
    } else {
        if (window)
            window->SetCursor(pick_cursor);
        cursor_mode_code = 0;
        atoms_cursor_mode = 0;
    }
}
