// The control bar of the atoms window ("DialogBar"), 84 pixels wide along
// its left edge: the crystal-axes indicator at the top, six turn buttons,
// the degree and Scale fields, the command buttons and the Cursor choice,
// at fixed places. On a screen too low for all of them the bar scrolls.
#pragma once

#include <wx/panel.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>

class DBLPanel : public wxScrolled<wxPanel> {
public:
    enum {
        ID_ROTATE_X_PLUS = 8001,
        ID_ROTATE_X_MINUS = 8002,
        ID_ROTATE_Y_PLUS = 8003,
        ID_ROTATE_Y_MINUS = 8004,
        ID_ROTATE_Z_PLUS = 8005,
        ID_ROTATE_Z_MINUS = 8006,
        ID_DEGREES = 8007,
        ID_DEGREES_LABEL = 8044,
        ID_SCALE = 8008,
        ID_REPLOT = 8010,
        ID_REVERT = 9010,
        ID_MODE = 8018,
        ID_PARAMS = 8019,
        ID_PRINT = 8015,
        ID_RASTER = 8016,
        ID_METAFILE = 8017,
        ID_CURSOR = 8031,
        ID_HELP = 8020,
    };

    DBLPanel(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    // The texts of the degree and Scale fields.
    wxString DegreeText() const;
    wxString ScaleText() const;
    // The indicator's part of the bar (0, 0, bar width, bar width + 4).
    wxRect AxesRect() const { return axes_rect_; }

    void OnPaint(wxPaintEvent& event);
    void OnCursorMode(wxCommandEvent& event);

    // Draws the crystal-axes indicator on dc (what a paint of the bar does).
    void DrawAxesIndicator(wxDC& dc);

private:
    wxRect axes_rect_;
    // The halves of the axes toward the viewer are thick, those away thin.
    wxPen thin_pen_;
    wxPen thick_pen_;
};
