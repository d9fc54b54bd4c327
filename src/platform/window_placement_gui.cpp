#include "platform/window_placement.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>

#include <map>
#include <vector>

namespace {

// A normal rectangle as it was noted, with the size of the window
// without the window manager's frame then (the frame of a maximised window
// may have other edges, and the toolkit learns of them late).
struct Noted {
    NormalPlacement rect;
    wxSize inner;
};

// The last normal rectangles, the newest last. GTK may report the size of
// a maximised window before it reports the maximised state, or after it,
// and the size again once the window manager has changed its frame: the
// maximise event drops the rectangles that fill the screen's work area,
// and keeps the last two as they were then; while the window still has the
// first of them it is the maximised one, and the one before is normal. A
// normal rectangle noted later ends that.
struct Tracked {
    std::vector<Noted> noted;
    bool maximising = false;
    NormalPlacement at_maximise;
    Noted before_maximise;

    const Noted& Current() const { return noted.back(); }
    const Noted& Previous() const { return noted.size() > 1 ? noted[noted.size() - 2] : noted.back(); }
};
constexpr std::size_t kNotedKept = 16;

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

// Whether r takes the whole work area, as a maximised window does.
bool FillsArea(const NormalPlacement& r, const wxRect& area)
{
    return r.right - r.left >= area.width - 40 && r.bottom - r.top >= area.height - 80;
}

bool IsNormal(wxTopLevelWindow* w) { return !w->IsMaximized() && !w->IsIconized() && !w->IsFullScreen(); }

} // namespace

void NoteWindowPlacement(wxTopLevelWindow* window, bool maximised_or_iconised)
{
    // A window not shown has the toolkit's guess of its menu bar and frame:
    // its size without them is known once it is shown. A window that opens
    // maximised and is never restored keeps its record as it was.
    if (maximised_or_iconised || !window->IsShown())
        return;
    const Noted now{FromRect(window->GetRect()), window->GetSize() - WindowManagerFrameExtent(window)};
    Tracked& tracked = Placements()[window];
    // The same rectangle with another frame round it (the manager's frame
    // of a maximised window, before the toolkit hears of the state) is the
    // one noted.
    if (!tracked.noted.empty() && Same(tracked.Current().rect, now.rect))
        return;
    tracked.noted.push_back(now);
    if (tracked.noted.size() > kNotedKept)
        tracked.noted.erase(tracked.noted.begin());
    tracked.maximising = false;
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
            Tracked& tracked = it->second;
            // Sizes of the maximised window taken for normal ones.
            const wxRect area = wxDisplay(window).GetClientArea();
            while (tracked.noted.size() > 1 && FillsArea(tracked.Current().rect, area))
                tracked.noted.pop_back();
            tracked.maximising = true;
            tracked.at_maximise = tracked.Current().rect;
            tracked.before_maximise = tracked.Previous();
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

namespace {

// The normal rectangle of window and its size without the manager's frame
// then; false when there is none.
bool NormalPlacementNoted(wxTopLevelWindow* window, Noted& noted)
{
    if (!window)
        return false;
    auto it = Placements().find(window);
    if (it != Placements().end() && !it->second.noted.empty()) {
        const Tracked& tracked = it->second;
        // The rectangle noted before the maximised state, which the window
        // still has, was the maximised one.
        noted = tracked.maximising && Same(tracked.at_maximise, FromRect(window->GetRect())) ? tracked.before_maximise
                                                                                           : tracked.Current();
        return true;
    }
    if (!IsNormal(window))
        return false;
    noted = Noted{FromRect(window->GetRect()), window->GetSize() - WindowManagerFrameExtent(window)};
    return true;
}

} // namespace

void MaximiseWhenShown(wxTopLevelWindow* window)
{
    window->CallAfter([window] {
        // What it noted as it was framed is the toolkit's first guess of
        // its place; until it is restored its record stays as it was.
        Placements().erase(window);
        window->Maximize(true);
    });
}

bool GetNormalPlacement(wxTopLevelWindow* window, NormalPlacement& placement)
{
    Noted noted;
    if (!NormalPlacementNoted(window, noted))
        return false;
    placement = noted.rect;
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
    Noted noted;
    if (!NormalPlacementNoted(window, noted))
        return false;
    // The size without the window manager's frame as it was then: a
    // window is given its stored size before it is framed, and the frame
    // comes round it.
    geometry[0] = noted.rect.left;
    geometry[1] = noted.rect.top;
    geometry[2] = noted.inner.x;
    geometry[3] = noted.inner.y;
    geometry[4] = 0;
    return true;
}
