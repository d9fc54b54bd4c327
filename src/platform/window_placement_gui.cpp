#include "platform/window_placement.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>

#include <map>
#include <vector>

namespace {

// The last normal rectangle and the one before it. GTK may report the
// size of a maximised window before it reports the maximised state, or
// after it: the maximise event keeps both rectangles as they were then,
// and while the window still has the first of them it is the maximised
// one, and the one before is normal. A normal rectangle noted later ends
// that.
struct Tracked {
    NormalPlacement current;
    NormalPlacement previous;
    bool maximising = false;
    NormalPlacement at_maximise;
    NormalPlacement before_maximise;
};

std::map<wxTopLevelWindow*, Tracked>& Placements()
{
    static std::map<wxTopLevelWindow*, Tracked> placements;
    return placements;
}

// What each tracked window stores at the program's end.
std::map<wxTopLevelWindow*, std::function<void()>>& Stores()
{
    static std::map<wxTopLevelWindow*, std::function<void()>> stores;
    return stores;
}

bool Same(const NormalPlacement& a, const NormalPlacement& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

NormalPlacement FromRect(const wxRect& r)
{
    NormalPlacement p;
    p.left = r.GetLeft();
    p.top = r.GetTop();
    p.right = r.GetLeft() + r.GetWidth();
    p.bottom = r.GetTop() + r.GetHeight();
    return p;
}

bool IsNormal(wxTopLevelWindow* w) { return !w->IsMaximized() && !w->IsIconized() && !w->IsFullScreen(); }

} // namespace

void NoteWindowPlacement(wxTopLevelWindow* window, bool maximised_or_iconised)
{
    if (maximised_or_iconised)
        return;
    NormalPlacement now = FromRect(window->GetRect());
    auto it = Placements().find(window);
    if (it == Placements().end()) {
        Tracked tracked;
        tracked.current = tracked.previous = now;
        Placements()[window] = tracked;
    } else if (!Same(it->second.current, now)) {
        it->second.previous = it->second.current;
        it->second.current = now;
        it->second.maximising = false;
    }
}

void TrackNormalPlacement(wxTopLevelWindow* window, std::function<void()> store)
{
    if (!window)
        return;
    NoteWindowPlacement(window, !IsNormal(window));
    if (store)
        Stores()[window] = std::move(store);
    auto note = [window](wxEvent& event) {
        NoteWindowPlacement(window, !IsNormal(window));
        event.Skip();
    };
    window->Bind(wxEVT_SIZE, [note](wxSizeEvent& e) { note(e); });
    window->Bind(wxEVT_MOVE, [note](wxMoveEvent& e) { note(e); });
    window->Bind(wxEVT_MAXIMIZE, [window](wxMaximizeEvent& e) {
        auto it = Placements().find(window);
        if (it != Placements().end()) {
            it->second.maximising = true;
            it->second.at_maximise = it->second.current;
            it->second.before_maximise = it->second.previous;
        }
        e.Skip();
    });
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == window) {
            Placements().erase(window);
            Stores().erase(window);
        }
        e.Skip();
    });
}

void StoreEveryWindowPlacement()
{
    std::vector<std::function<void()>> stores;
    for (const auto& [window, store] : Stores())
        stores.push_back(store);
    for (const auto& store : stores)
        store();
}

bool GetNormalPlacement(wxTopLevelWindow* window, NormalPlacement& placement)
{
    if (!window)
        return false;
    auto it = Placements().find(window);
    if (it != Placements().end()) {
        const Tracked& tracked = it->second;
        // The rectangle noted before the maximised state, which the window
        // still has, was the maximised one.
        placement = tracked.maximising && Same(tracked.at_maximise, FromRect(window->GetRect()))
                        ? tracked.before_maximise
                        : tracked.current;
        return true;
    }
    if (!IsNormal(window))
        return false;
    placement = FromRect(window->GetRect());
    return true;
}

wxSize WindowManagerFrameExtent(wxTopLevelWindow* window)
{
    wxSize bars(0, 0);
    if (auto* frame = wxDynamicCast(window, wxFrame)) {
        for (wxWindow* bar : {static_cast<wxWindow*>(frame->GetMenuBar()), static_cast<wxWindow*>(frame->GetToolBar()),
                              static_cast<wxWindow*>(frame->GetStatusBar())})
            if (bar && bar->IsShown())
                bars.y += bar->GetSize().y;
    }
    const wxSize extent = window->GetSize() - window->GetClientSize() - bars;
    return wxSize(std::max(0, extent.x), std::max(0, extent.y));
}

void ApplyStoredPlacement(wxTopLevelWindow* window, const wxRect& stored)
{
    // The toolkit takes a size as the framed one, less the frame it knows of.
    const wxSize frame = WindowManagerFrameExtent(window);
    window->SetSize(stored.x, stored.y, stored.width + frame.x, stored.height + frame.y);
}

bool StoreNormalPlacement(wxTopLevelWindow* window, int geometry[5])
{
    // A normal window's rectangle now is its normal one, whatever its last
    // events told (the last of a restore may come with the maximised size).
    if (window && Placements().count(window) && IsNormal(window))
        NoteWindowPlacement(window, false);
    NormalPlacement placement;
    if (!GetNormalPlacement(window, placement))
        return false;
    // The size without the window manager's frame: a window is given its
    // stored size before it is framed, and the frame comes round it.
    const wxSize frame = WindowManagerFrameExtent(window);
    geometry[0] = placement.left;
    geometry[1] = placement.top;
    geometry[2] = placement.right - placement.left - frame.x;
    geometry[3] = placement.bottom - placement.top - frame.y;
    geometry[4] = 0;
    return true;
}
