// Window placement: the restored (normal) rectangle of a top-level window,
// also while it is maximised or iconised. GTK has no call that reports it,
// so the last rectangle the window had while it was neither maximised nor
// iconised is kept from its move and size events.
#pragma once

#include <wx/gdicmn.h>

#include <functional>

class wxTopLevelWindow;

struct NormalPlacement {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Starts keeping the normal rectangle of window (until it is destroyed);
// store, when given, stores it into the window's record (see
// StoreEveryWindowPlacement).
void TrackNormalPlacement(wxTopLevelWindow* window, std::function<void()> store = {});

// Every tracked window that lives stores its place and size now (its
// store): the program's end, before the preferences are written, whichever
// way it ends (the windows themselves may be deleted only after that).
void StoreEveryWindowPlacement();

// The normal rectangle of window; false when the window is not tracked
// and its current rectangle is not a normal one. One maximised before its
// normal rectangle was noted has the one ApplyStoredPlacement gave it.
bool GetNormalPlacement(wxTopLevelWindow* window, NormalPlacement& placement);

// The normal rectangle of window as a stored window geometry: left, top,
// width, height and 0 (not maximised), the size without the window
// manager's frame (a window opens at its stored size before the manager
// frames it: so the same size comes back at every start). False, geometry
// unchanged, when GetNormalPlacement has none.
bool StoreNormalPlacement(wxTopLevelWindow* window, int geometry[5]);

// The part of the window's size that the window manager's frame takes (its
// title bar and edges); none without a manager, nor while the toolkit does
// not know it yet (before the program's first window is framed).
wxSize WindowManagerFrameExtent(wxTopLevelWindow* window);

// Gives window, not yet shown and before its menu bar is attached (whose
// height the toolkit knows only once it is shown; attached, it takes its
// room from the client area), the place and size of a stored geometry (as
// StoreNormalPlacement stored it): the size without the window manager's
// frame, which comes round it; so that what is stored again is the same,
// whether or not the toolkit knows the frame's size yet.
void ApplyStoredPlacement(wxTopLevelWindow* window, const wxRect& stored);

// Opens window, about to be shown from a record of a maximised window
// (stored, as StoreNormalPlacement stored it), maximised: until the user
// restores it, its normal rectangle is the record's, so that the record
// stays as it was however often the window is replaced or the program
// ends while it is maximised.
void OpenMaximised(wxTopLevelWindow* window, const wxRect& stored);

// Whether the window is maximised, or opens so (OpenMaximised): what its
// record's maximised flag stores.
bool StoredMaximised(wxTopLevelWindow* window);
