// The GUI helpers of the shared utilities: text measuring, the font
// dialog, the frame icon, cursors, the built-in button pictures and a few
// control helpers.
#pragma once

#include "base/utilities.h"

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/string.h>

#include <functional>

class wxWindow;
class wxFrame;
class wxSizer;
class wxListBox;
class wxListCtrl;

// The fixed-pitch font of every dialog list box and its header labels, and
// the font of the text windows.
extern wxFont list_font;
extern wxFont text_font;

extern wxCursor pick_cursor;
extern wxCursor arrow_cursor;
extern wxCursor axis_rotate_cursor;
extern wxCursor rotate_cursor;

// The program's strings are bytes: the wxString of them, 8-bit. The way
// back is TypedTextBytes (base/validators.h), which tells a text no file
// holds; file names go through ToPath (base/file_names.h).
wxString FromBytes(const std::string& s);

// Width in pixels of text in list_font on a client device context of window.
int MeasureTextWidth(wxWindow* window, const wxString& text);
// The font dialog on font; the record changes only on OK.
void ChoosePlotFont(PlotFont& font, wxWindow* window);
// Tests answer the font dialog: while set, ChoosePlotFont shows nothing and
// hands this a copy of the record; true stores the copy (OK), false keeps
// the record (Cancel).
extern std::function<bool(PlotFont& font)> plot_font_chooser_answer;
// Sets the label of control id inside window to "<face> - <size> pt" (the
// magnitude of the size); nothing when there is no such control.
void ShowFontLabel(wxWindow* window, const wxString& face, int size, int id);
// The toolkit font of a record at a given resolution (a negative size is a
// character height; both are taken as the point size here).
wxFont MakeFontFromPlotFont(const PlotFont& font);
void SetStandardFrameIcon(wxFrame* frame);
void CreateCursors();
// Built-in 30 x 30 pictures 11..16 (turn clockwise, anticlockwise, up, down,
// left, right); wxNullBitmap for any other index.
wxBitmap GetBuiltinBitmap(int index);
// A radio box of one empty item, 1 x 1 pixel, id 7346, name "radioBox",
// hidden; the sizer holds a spacer of its size in its place.
void AddPlaceholderRadioBox(wxWindow* parent, wxSizer* sizer);
// Selects item index, limited to the last item and then to 0; nothing when
// the list is empty.
void SelectListItemClamped(wxListBox* list, int index);
void SelectListItemClamped(wxListCtrl* list, int index);
// Scrolls list so that row shows with up to two rows above it
// (FirstVisibleRowFor).
void KeepListItemVisible(wxListBox* list, int row);
void SetChildBackgroundColour(wxWindow* window, int red, int green, int blue, int id);
