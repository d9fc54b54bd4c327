// Window sizes on this platform. The layouts give places and sizes measured
// with another platform's fonts; GTK's controls need more room (a push
// button is some 34 pixels high, not 20). These helpers grow what is too
// small, so a window is at least the size its layout gives and large enough
// for its controls' best sizes, as far as the screen holds it. They shrink
// only a top-level window larger than the screen's work area: each one lies
// inside that area.
#pragma once

#include <wx/gdicmn.h>

#include <functional>

class wxScrolledWindow;
class wxWindow;

// The controls that sit at fixed places directly in parent (outside any
// sizer): each one lower than its best height grows to it, and whatever
// lies below a grown control moves down by as much, so that none overlaps
// the one above it; a control beside a grown one is centred on their row.
// Left edges stay; a control grows wider only where its content needs it
// and the wider one overlaps nothing and stays inside parent. Returns the
// size that holds every child of parent.
wxSize SpreadFixedControls(wxWindow* parent);

// Every control below window, laid out by a sizer, whose content needs more
// room than its layout gave it (a list's longest row, a label, a choice's
// longest item, a field's text, a button's label) gets that room as its
// smallest size.
void GrowControlsToContent(wxWindow* window);

// GrowControlsToContent; then window grows around its sizer (or its
// children) so that all show.
void FitControlsToContent(wxWindow* window);

// The smallest client size of window that holds each of its shown child
// windows wholly (top-level children excepted).
wxSize ChildrenExtent(const wxWindow* window);

// Grows the client area of window, never shrinking it, to at least need.
// A top-level window is then kept wholly inside the work area of its
// display: no larger than the area (a larger one is made smaller), and
// moved just far enough to lie inside it. Where the area is smaller than
// need, the window's controls move into a scrolled window that fills its
// client area (ContentScroller), so that every one can still be reached.
void GrowAndKeepInWorkArea(wxWindow* window, const wxSize& need);

// The scrolled window that holds the controls of the top-level window on a
// screen too small for them; null while they fit. New controls of a window
// that has one belong in it.
wxScrolledWindow* ContentScroller(const wxWindow* window);

// The window that holds the controls of window: the one panel that its
// ContentScroller scrolls, or window itself.
wxWindow* ContentParent(wxWindow* window);

// Moves the top-level window, about to be shown over the program's other
// shown windows, off their title bars (each whole, with its title and its
// buttons), so that each can still be seen and taken hold of: beside them
// where the work area leaves room (right of one, else below one, wholly
// inside the area and over none of them), else cascaded down and right
// from where it was; a window too high for that is made lower, no lower
// than its smallest size. A window that hides no title bar stays where it
// was put. The place depends only on where the windows are. The caller
// raises the window as it shows it.
void PlaceInSight(wxWindow* window);

// The top-level window about to open from its stored record geometry: at a
// place the program chooses (a fresh record) it is placed in sight of the
// others' title bars (PlaceInSight); a place the user left it at comes
// back as it was, over a title bar too, where the user put it.
void PlaceStoredWindowInSight(wxWindow* window, const int* geometry);

// The smallest client size of the top-level window becomes need, as far as
// the work area of its display holds it, so that the user cannot make it
// too small for its controls. Returns that size.
wxSize MinimumClientSizeInWorkArea(wxWindow* window, const wxSize& need);

// The part of the screen that windows may take: the work area of the
// display that shows window (the screen less the desktop's panels).
extern std::function<wxRect(const wxWindow* window)> work_area_of;
