#include "base/control_layout_gui.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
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
    if (wxSizer* sizer = window->GetSizer())
        GrowAndKeepInWorkArea(window, sizer->ComputeFittingClientSize(window));
    else
        GrowAndKeepInWorkArea(window, ChildrenExtent(window));
    window->Layout();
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
    const wxSize have = window->GetClientSize();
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
    const wxSize chrome = window->GetSize() - have;
    grown.x = std::max(1, std::min(grown.x, area.width - chrome.x));
    grown.y = std::max(1, std::min(grown.y, area.height - chrome.y));
    if (grown != have)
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

wxSize MinimumClientSizeInWorkArea(wxWindow* window, const wxSize& need)
{
    const wxRect area = work_area_of(window);
    const wxSize chrome = window->GetSize() - window->GetClientSize();
    const wxSize least(std::max(0, std::min(need.x, area.width - chrome.x)),
                       std::max(0, std::min(need.y, area.height - chrome.y)));
    window->SetMinClientSize(least);
    return least;
}
