#include "base/control_layout_gui.h"

#include "base/app_globals.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct Placed {
    wxWindow* control;
    wxRect given;  // where the layout put it
    wxRect now;    // where it ends up
};

bool IsFixedControl(const wxWindow* w) { return !w->IsTopLevel() && w->GetContainingSizer() == nullptr; }

const char kContentScrollerName[] = "contentScroller";
const char kContentHolderName[] = "contentHolder";

// What a frame keeps outside its controls.
bool IsFrameBar(const wxWindow* w)
{
    return wxDynamicCast(w, wxMenuBar) || wxDynamicCast(w, wxStatusBar) || wxDynamicCast(w, wxToolBar);
}

// Whether the controls of the top-level window may move into a scrolled
// window: a dialog's may, and a frame's one panel of controls; a frame
// that lays out its parts itself (a picture beside a bar, a text) keeps
// them, as does one whose controls scroll already.
bool MayScrollContents(wxWindow* window, const std::vector<wxWindow*>& contents)
{
    if (wxDynamicCast(window, wxDialog))
        return true;
    std::vector<wxWindow*> shown;
    for (wxWindow* child : contents)
        if (child->IsShown())
            shown.push_back(child);
    return shown.size() == 1 && wxDynamicCast(shown[0], wxPanel) && !dynamic_cast<wxScrollHelper*>(shown[0]);
}

// The one panel inside a ContentScroller that holds the controls: the
// scroller moves it alone as it scrolls. (Scrolling moves every child the
// scrolled window holds directly, and GTK warns of each hidden one.)
wxWindow* ContentHolder(const wxScrolledWindow* scroller)
{
    for (wxWindow* child : scroller->GetChildren())
        if (child->GetName() == kContentHolderName)
            return child;
    return nullptr;
}

// Moves the controls into holder. The toolkit would hide each control moved
// into a shown window until the program is next idle, and so show it only
// after the dialog it belongs to (a text field then takes the selection
// from the field the user types in, in a dialog opened over it meanwhile):
// moved into the holder while it is hidden, they show with it.
void MoveInto(wxWindow* holder, const std::vector<wxWindow*>& controls)
{
    if (controls.empty())
        return;
    const bool shown = holder->IsShown();
    holder->Hide();
    for (wxWindow* control : controls)
        control->Reparent(holder);
    holder->Show(shown);
}

// Moves the controls of the top-level window into its ContentScroller (made
// when it has none) of the virtual size need. Null when window has no
// controls or keeps them where they are.
wxScrolledWindow* ScrollContents(wxWindow* window, const wxSize& need)
{
    // A control moved out of the window loses the window's focus and default
    // button (the toolkit's rule): both come back after the move, so that
    // Enter is still OK and the focus still where the dialog put it.
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && wxGetTopLevelParent(focus) != window)
        focus = nullptr;
    auto* top = wxDynamicCast(window, wxTopLevelWindow);
    auto* default_button = wxDynamicCast(top ? top->GetDefaultItem() : nullptr, wxButton);
    struct Restore {
        wxWindow* focus;
        wxButton* default_button;
        ~Restore()
        {
            if (default_button)
                default_button->SetDefault();
            if (focus)
                focus->SetFocus();
        }
    } restore{focus, default_button};

    wxScrolledWindow* scroller = ContentScroller(window);
    std::vector<wxWindow*> contents;
    for (wxWindow* child : window->GetChildren())
        if (child != scroller && !child->IsTopLevel() && !IsFrameBar(child))
            contents.push_back(child);
    if (!scroller) {
        if (!MayScrollContents(window, contents))
            return nullptr;
        scroller = new wxScrolledWindow(window, wxID_ANY, wxPoint(0, 0), window->GetClientSize(),
                                        wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL, kContentScrollerName);
        auto* holder = new wxPanel(scroller, wxID_ANY, wxPoint(0, 0), need, wxTAB_TRAVERSAL, kContentHolderName);
        // Controls in static boxes are still checked and read by OK.
        for (wxWindow* level : {static_cast<wxWindow*>(scroller), static_cast<wxWindow*>(holder)})
            level->SetExtraStyle(level->GetExtraStyle() | (window->GetExtraStyle() & wxWS_EX_VALIDATE_RECURSIVELY));
        scroller->SetScrollRate(10, 10);
        MoveInto(holder, contents);
        contents.clear();
        if (wxSizer* sizer = window->GetSizer()) {
            window->SetSizer(nullptr, false);
            holder->SetSizer(sizer, false);
        }
        // The holder fills the scrolled area: the whole window where that
        // is larger than the controls need.
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(holder, 1, wxEXPAND);
        scroller->SetSizer(fill);
        auto* whole = new wxBoxSizer(wxVERTICAL);
        whole->Add(scroller, 1, wxEXPAND);
        window->SetSizer(whole);
        // The controls no longer set the window's smallest size.
        window->SetMinSize(wxDefaultSize);
    }
    wxWindow* holder = ContentHolder(scroller);
    MoveInto(holder, contents);
    holder->SetMinSize(need);
    scroller->SetVirtualSize(need);
    return scroller;
}

// Room a GTK push button leaves round its label.
constexpr int kButtonPadding = 12;

// The size the content of control needs; -1 where it needs nothing more
// than it has (a text field's height, a list's height: it scrolls).
wxSize ContentSize(wxWindow* control)
{
    if (auto* field = wxDynamicCast(control, wxTextCtrl)) {
        if (field->IsMultiLine() || field->GetValue().empty())
            return wxDefaultSize;
        // One character more, so the caret after the text shows too.
        return wxSize(field->GetSizeFromTextSize(field->GetTextExtent(field->GetValue() + "0").x).x, -1);
    }
    if (wxDynamicCast(control, wxBitmapButton))
        return wxDefaultSize;
    if (auto* button = wxDynamicCast(control, wxButton))
        return wxSize(button->GetTextExtent(button->GetLabelText()).x + kButtonPadding, -1);
    if (wxDynamicCast(control, wxListBox))
        return wxSize(control->GetBestSize().x, -1);
    if (auto* box = wxDynamicCast(control, wxRadioBox)) {
        // A placeholder without a label or items holds nothing.
        bool empty = box->GetLabel().empty();
        for (unsigned i = 0; empty && i < box->GetCount(); ++i)
            empty = box->GetString(i).empty();
        return empty ? wxDefaultSize : box->GetBestSize();
    }
    // A choice's (and a combo box's) best width holds its longest item with
    // the frame and arrow round it: narrower, GTK cuts the item short.
    if (wxDynamicCast(control, wxStaticText) || wxDynamicCast(control, wxChoice) ||
        wxDynamicCast(control, wxCheckBox) || wxDynamicCast(control, wxRadioButton))
        return control->GetBestSize();
    return wxDefaultSize;
}

} // namespace

std::function<wxRect(const wxWindow* window)> work_area_of = [](const wxWindow* window) {
    return wxDisplay(window).GetClientArea();
};

void GrowControlsToContent(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        GrowControlsToContent(child);
        if (!child->GetContainingSizer())
            continue;
        const wxSize need = ContentSize(child);
        const wxSize had = child->GetEffectiveMinSize();
        if (need.x > had.x || need.y > had.y) {
            child->SetMinSize(wxSize(std::max(need.x, had.x), std::max(need.y, had.y)));
            child->InvalidateBestSize();
        }
    }
}

wxSize SpreadFixedControls(wxWindow* parent)
{
    std::vector<Placed> placed;
    for (wxWindow* child : parent->GetChildren())
        if (IsFixedControl(child))
            placed.push_back({child, child->GetRect(), child->GetRect()});
    // Top to bottom, so that every control above has its final place first.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.given.y < b.given.y; });
    for (std::size_t i = 0; i < placed.size(); ++i) {
        Placed& p = placed[i];
        // Moved down by the largest growth of what lay wholly above it.
        int shift = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const Placed& above = placed[j];
            if (above.given.GetBottom() < p.given.y)
                shift = std::max(shift, above.now.GetBottom() - above.given.GetBottom());
        }
        p.now.y = p.given.y + shift;
        p.now.height = std::max(p.given.height, p.control->GetBestSize().y);
    }
    // A control whose content is wider than its place grows to the right
    // where that overlaps no other control and stays inside parent.
    const int room = parent->GetClientSize().x;
    for (Placed& p : placed) {
        wxRect wider = p.now;
        wider.width = std::max(p.now.width, ContentSize(p.control).x);
        if (wider.width == p.now.width || wider.GetRight() >= room)
            continue;
        const bool overlaps = std::any_of(placed.begin(), placed.end(), [&](const Placed& q) {
            return &q != &p && q.now.Intersects(wider);
        });
        if (!overlaps)
            p.now = wider;
    }
    // A control beside a grown one (a label by its button) stays centred
    // on the row they share.
    for (Placed& p : placed) {
        int row_height = p.now.height;
        for (const Placed& q : placed)
            if (q.given.y == p.given.y)
                row_height = std::max(row_height, q.now.height);
        p.now.y += (row_height - p.now.height) / 2;
    }
    for (Placed& p : placed) {
        if (p.now != p.given) {
            p.control->SetSize(p.now);
            // A sizer-less control keeps this as its smallest size too.
            p.control->SetMinSize(p.now.GetSize());
        }
    }
    return ChildrenExtent(parent);
}

void FitControlsToContent(wxWindow* window)
{
    GrowControlsToContent(window);
    // The whole of what the controls need, not held to the screen as the
    // toolkit's fitting size is: what the screen cannot show is scrolled.
    wxWindow* content = ContentParent(window);
    if (wxSizer* sizer = content->GetSizer())
        GrowAndKeepInWorkArea(window, sizer->GetMinSize());
    else
        GrowAndKeepInWorkArea(window, ChildrenExtent(content));
    window->Layout();
}

wxScrolledWindow* ContentScroller(const wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
        if (child->GetName() == kContentScrollerName)
            if (auto* scroller = wxDynamicCast(child, wxScrolledWindow))
                return scroller;
    return nullptr;
}

wxWindow* ContentParent(wxWindow* window)
{
    wxScrolledWindow* scroller = ContentScroller(window);
    wxWindow* holder = scroller ? ContentHolder(scroller) : nullptr;
    return holder ? holder : window;
}

wxSize ChildrenExtent(const wxWindow* window)
{
    wxSize extent(0, 0);
    for (const wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        const wxRect r = child->GetRect();
        extent.x = std::max(extent.x, r.GetRight() + 1);
        extent.y = std::max(extent.y, r.GetBottom() + 1);
    }
    return extent;
}

void GrowAndKeepInWorkArea(wxWindow* window, const wxSize& need)
{
    const wxSize client = window->GetClientSize();
    const wxSize have = client;
    wxSize grown(std::max(need.x, have.x), std::max(need.y, have.y));
    if (!window->IsTopLevel()) {
        if (grown != have)
            window->SetClientSize(grown);
        return;
    }
    // A window with its title, frame and menu bar fits in the work area:
    // past that its lowest controls are hidden rather than the window
    // running off the screen. A stored size larger than the area is made
    // smaller too.
    const wxRect area = work_area_of(window);
    const wxSize chrome = window->GetSize() - client;
    const wxSize room(std::max(1, area.width - chrome.x), std::max(1, area.height - chrome.y));
    if (need.x > room.x || need.y > room.y || ContentScroller(window)) {
        // The controls scroll; a scroll bar along one side takes room from
        // the other.
        if (ScrollContents(window, need)) {
            if (need.y > room.y)
                grown.x = std::max(grown.x, need.x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window));
            if (need.x > room.x)
                grown.y = std::max(grown.y, need.y + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, window));
        }
    }
    grown.x = std::min(grown.x, room.x);
    grown.y = std::min(grown.y, room.y);
    // A window not yet shown is given its client size even where it has it
    // already: the toolkit then keeps that size, and the place, once the
    // window manager has put its frame round it (a stored outer size alone
    // loses the frame's part of the controls' room, and the place).
    if (grown != client || !window->IsShown())
        window->SetClientSize(grown);
    // Wherever it was placed, it moves just far enough to lie inside.
    const wxRect r = window->GetRect();
    wxPoint place = r.GetPosition();
    if (r.GetRight() > area.GetRight())
        place.x = area.GetRight() + 1 - r.width;
    if (r.GetBottom() > area.GetBottom())
        place.y = area.GetBottom() + 1 - r.height;
    place.x = std::max(place.x, area.x);
    place.y = std::max(place.y, area.y);
    if (place != r.GetPosition())
        window->Move(place);
}

namespace {

// The part of a window by which the user knows it and takes hold of it:
// its whole title bar, with the title and the buttons at its ends, and the
// start of its menu bar.
constexpr int kTitleStripHeight = 30;
// One step of a cascade: from one title bar to the next.
constexpr int kCascadeStep = kTitleStripHeight;

wxRect TitleStrip(const wxRect& r) { return wxRect(r.x, r.y, r.width, std::min(r.height, kTitleStripHeight)); }

// Whether a window at r, over the others, would hide a title bar of one.
bool HidesATitle(const wxRect& r, const std::vector<wxRect>& others)
{
    return std::any_of(others.begin(), others.end(), [&r](const wxRect& o) { return r.Intersects(TitleStrip(o)); });
}

} // namespace

void PlaceInSight(wxWindow* window)
{
    std::vector<wxRect> others;
    for (wxWindow* other : wxTopLevelWindows)
        if (other != window && other->IsShown() && !other->IsBeingDeleted() && !wxDynamicCast(other, wxDialog))
            others.push_back(other->GetRect());
    const wxRect r = window->GetRect();
    if (!HidesATitle(r, others))
        return;
    const wxRect area = work_area_of(window);
    // Beside one of them, over none.
    for (const wxRect& o : others) {
        for (const wxPoint& place : {wxPoint(o.GetRight() + 1, o.y), wxPoint(o.x, o.GetBottom() + 1)}) {
            const wxRect beside(place, r.GetSize());
            if (area.Contains(beside) &&
                std::none_of(others.begin(), others.end(), [&beside](const wxRect& q) { return q.Intersects(beside); })) {
                window->Move(place);
                return;
            }
        }
    }
    // Cascaded down and right; where the area is too low for that (a
    // window as high as the screen), right only; too narrow, down only.
    // Where none of these is inside the area, the window is made lower, as
    // far as its smallest size allows, to lie below the title bars.
    const int lowest = std::max(window->GetMinSize().y, kTitleStripHeight);
    for (const bool lower : {false, true}) {
        for (int step = kCascadeStep; step < std::max(area.width, area.height); step += kCascadeStep) {
            for (const wxPoint& shift : {wxPoint(step, step), wxPoint(step, 0), wxPoint(0, step)}) {
                wxRect cascaded(r.GetPosition() + shift, r.GetSize());
                if (lower && cascaded.GetBottom() > area.GetBottom())
                    cascaded.height = std::max(lowest, area.GetBottom() + 1 - cascaded.y);
                if (area.Contains(cascaded) && !HidesATitle(cascaded, others)) {
                    window->SetSize(cascaded);
                    return;
                }
            }
        }
    }
}

void PlaceStoredWindowInSight(wxWindow* window, const int* geometry)
{
    if (IsFreshWindowGeometry(geometry))
        PlaceInSight(window);
}

wxSize MinimumClientSizeInWorkArea(wxWindow* window, const wxSize& need)
{
    const wxRect area = work_area_of(window);
    const wxSize chrome = window->GetSize() - window->GetClientSize();
    const wxSize least(std::max(0, std::min(need.x, area.width - chrome.x)),
                       std::max(0, std::min(need.y, area.height - chrome.y)));
    window->SetMinClientSize(least);
    return least;
}
