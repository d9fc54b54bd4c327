#include "platform/window_placement.h"

#include "platform/toolkit.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <memory>

#include <map>
#include <optional>
#include <vector>

namespace {

// A normal rectangle as it was noted, with the size of the window without
// the window manager's frame then (the frame of a maximised window has
// other edges, and the toolkit learns of them late).
struct Noted {
    NormalPlacement rect;
    wxSize inner;
};

// How long a shown window keeps a rectangle before it is taken as its
// normal one: GTK may report the size of a maximised window before the
// maximised state, and a restored one with the maximised size first.
constexpr int kSettleMs = 150;

// The last normal rectangle of a window. Only a shown window that is
// neither maximised, iconised nor full-screen, and has kept its rectangle
// a moment, notes one; the maximise event drops a note pending then, and
// while the window still has the rectangle it had at the maximise that
// rectangle is the maximised one. A window opened from a maximised record
// keeps that record as its normal one until it is restored.
struct Tracked {
    bool known = false;
    Noted normal;
    // The normal rectangle before the last one noted: a loaded machine may
    // let the maximised size settle before the maximise event comes.
    bool earlier_known = false;
    Noted earlier;
    bool maximising = false;
    NormalPlacement at_maximise;
    bool seen_maximised = false;
    bool opens_maximised = false;
    bool shown_once = false;
    // The place and size the window was given from its record, its normal
    // rectangle while none has been noted (maximised as it opened).
    std::optional<Noted> opened;
    std::unique_ptr<wxTimer> settle;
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

// The window's entry, made at its first use; both go with the window.
Tracked& EntryOf(wxTopLevelWindow* window)
{
    const auto [it, inserted] = Placements().try_emplace(window);
    if (inserted)
        window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == window) {
                Placements().erase(window);
                Stores().erase(window);
            }
            e.Skip();
        });
    return it->second;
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

// Whether the window's rectangle now may be noted as its normal one: not
// before it is first shown (until then it has the toolkit's guess of its
// menu bar and frame); hidden as it closes, it has its own still.
bool MayNote(wxTopLevelWindow* window, const Tracked& tracked)
{
    if (!(window->IsShown() || tracked.shown_once) || !IsNormal(window) || tracked.opens_maximised)
        return false;
    return !(tracked.maximising && Same(tracked.at_maximise, FromRect(window->GetRect())));
}

void NoteNow(wxTopLevelWindow* window, Tracked& tracked)
{
    const NormalPlacement now = FromRect(window->GetRect());
    if (tracked.known && !Same(tracked.normal.rect, now)) {
        tracked.earlier = tracked.normal;
        tracked.earlier_known = true;
    }
    tracked.normal = Noted{now, window->GetSize() - WindowManagerFrameExtent(window)};
    tracked.known = true;
    tracked.maximising = false;
}

class SettleTimer : public wxTimer {
public:
    explicit SettleTimer(wxTopLevelWindow* window) : window_(window) {}
    void Notify() override
    {
        auto it = Placements().find(window_);
        if (it != Placements().end() && MayNote(window_, it->second))
            NoteNow(window_, it->second);
    }

private:
    wxTopLevelWindow* window_;
};

// A move or size of the window: noted once it has settled.
void WindowMoved(wxTopLevelWindow* window)
{
    auto it = Placements().find(window);
    if (it == Placements().end())
        return;
    Tracked& tracked = it->second;
    tracked.shown_once = tracked.shown_once || window->IsShown();
    if (!IsNormal(window)) {
        tracked.seen_maximised = tracked.seen_maximised || window->IsMaximized();
        if (tracked.settle)
            tracked.settle->Stop();
        return;
    }
    // Restored from the maximised state it opened in: its own rectangles
    // from now on.
    if (tracked.opens_maximised && tracked.seen_maximised && window->IsShown())
        tracked.opens_maximised = false;
    if (!tracked.settle)
        tracked.settle = std::make_unique<SettleTimer>(window);
    tracked.settle->StartOnce(kSettleMs);
}

} // namespace

void TrackNormalPlacement(wxTopLevelWindow* window, std::function<void()> store)
{
    if (!window)
        return;
    // The rectangles noted are the toolkit's, which must be the frame's.
    KeepWindowPlacesTrue();
    Tracked& tracked = EntryOf(window);
    tracked.shown_once = tracked.shown_once || window->IsShown();
    if (!tracked.known && window->IsShown() && IsNormal(window))
        NoteNow(window, tracked);
    if (store)
        Stores()[window] = std::move(store);
    auto moved = [window](wxEvent& event) {
        WindowMoved(window);
        event.Skip();
    };
    window->Bind(wxEVT_SIZE, [moved](wxSizeEvent& e) { moved(e); });
    window->Bind(wxEVT_MOVE, [moved](wxMoveEvent& e) { moved(e); });
    window->Bind(wxEVT_SHOW, [moved](wxShowEvent& e) { moved(e); });
    window->Bind(wxEVT_MAXIMIZE, [window](wxMaximizeEvent& e) {
        auto it = Placements().find(window);
        if (it != Placements().end()) {
            Tracked& tracked = it->second;
            if (tracked.settle)
                tracked.settle->Stop();
            tracked.maximising = true;
            tracked.seen_maximised = true;
            tracked.at_maximise = FromRect(window->GetRect());
            // The maximised rectangle taken as a normal one before the
            // event came: the one before it is the normal one.
            if (tracked.known && tracked.earlier_known && Same(tracked.normal.rect, tracked.at_maximise)) {
                tracked.normal = tracked.earlier;
                tracked.earlier_known = false;
            }
        }
        e.Skip();
    });
}

void OpenMaximised(wxTopLevelWindow* window, const wxRect& stored)
{
    Tracked& tracked = EntryOf(window);
    if (tracked.settle)
        tracked.settle->Stop();
    tracked.normal = Noted{FromRect(stored), stored.GetSize()};
    tracked.known = true;
    tracked.earlier_known = false;
    tracked.opens_maximised = true;
    tracked.seen_maximised = false;
    window->Maximize(true);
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
    if (it != Placements().end() && it->second.known) {
        noted = it->second.normal;
        return true;
    }
    // Maximised or iconised before its place had settled: its normal
    // rectangle is the one its record gave it.
    if (it != Placements().end() && it->second.opened && !IsNormal(window)) {
        noted = *it->second.opened;
        return true;
    }
    if (!window->IsShown() || !IsNormal(window))
        return false;
    noted = Noted{FromRect(window->GetRect()), window->GetSize() - WindowManagerFrameExtent(window)};
    return true;
}

} // namespace

bool GetNormalPlacement(wxTopLevelWindow* window, NormalPlacement& placement)
{
    Noted noted;
    if (!NormalPlacementNoted(window, noted))
        return false;
    placement = noted.rect;
    return true;
}

bool StoredMaximised(wxTopLevelWindow* window)
{
    if (window->IsMaximized())
        return true;
    auto it = Placements().find(window);
    return it != Placements().end() && it->second.opens_maximised;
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
    EntryOf(window).opened = Noted{FromRect(stored), stored.GetSize()};
}

bool StoreNormalPlacement(wxTopLevelWindow* window, int geometry[5])
{
    // A shown normal window's rectangle now is its normal one, whatever
    // has settled yet.
    if (window) {
        auto it = Placements().find(window);
        if (it != Placements().end() && MayNote(window, it->second)) {
            if (it->second.settle)
                it->second.settle->Stop();
            NoteNow(window, it->second);
        }
    }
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
