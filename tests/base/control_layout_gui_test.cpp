// The window-size helpers: a window grows to what its controls need and no
// further than the work area of the screen (checked against the area's own
// edges), lies inside that area wherever it was placed, shrinks only when it
// is larger than the area, and a choice is as wide as its longest item (checked
// against the text extent and the toolkit's own frame of a choice).
#include "base/control_layout_gui.h"
#include "support/gui_harness.h"
#include "support/scoped_work_area.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// x, y, width and height, for readable messages.
std::vector<int> Numbers(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

struct GrowthCase {
    const char* name;
    wxRect area;        // the work area
    wxRect before;      // the frame's place and client size
    wxSize need;        // the client size its controls need
    wxRect after;       // its place and client size then
};

void PrintTo(const GrowthCase& c, std::ostream* out) { *out << c.name; }

class GrowAndKeepInWorkAreaIn : public ::testing::TestWithParam<GrowthCase> {};

const wxRect kLargeScreen(0, 0, 1280, 1024);
// A small screen with a desktop panel along its top.
const wxRect kSmallScreen(0, 30, 1024, 570);

const GrowthCase kGrowthCases[] = {
    {"GrowsToTheNeed", kLargeScreen, {50, 60, 300, 200}, {400, 250}, {50, 60, 400, 250}},
    {"GrowsOnlyTheSideThatIsShort", kLargeScreen, {50, 60, 300, 200}, {100, 450}, {50, 60, 300, 450}},
    {"KeepsASizeThatHoldsTheControls", kLargeScreen, {50, 60, 500, 400}, {300, 300}, {50, 60, 500, 400}},
    {"StopsAtTheLowerEdgeAndMovesUp", kSmallScreen, {50, 60, 300, 200}, {300, 900}, {50, 30, 300, 570}},
    {"StopsAtTheRightEdgeAndMovesLeft", kSmallScreen, {700, 40, 300, 200}, {1500, 100}, {0, 40, 1024, 200}},
    {"MovesInJustFarEnough", kSmallScreen, {600, 300, 300, 200}, {500, 400}, {524, 200, 500, 400}},
    {"AWindowThatNeedsNothingKeepsItsPlaceInside", kSmallScreen, {500, 200, 300, 200}, {100, 100},
     {500, 200, 300, 200}},
    // A stored place or size beyond the area, with nothing to grow.
    {"AWindowThatNeedsNothingMovesInside", kSmallScreen, {900, 500, 300, 200}, {100, 100},
     {724, 400, 300, 200}},
    {"AWindowAboveTheAreaMovesDown", kSmallScreen, {100, 0, 300, 200}, {100, 100}, {100, 30, 300, 200}},
    {"AWindowLargerThanTheAreaShrinksToIt", kSmallScreen, {0, 30, 1100, 700}, {1200, 900}, {0, 30, 1024, 570}},
    {"AWindowTooWideAndTooFarRightComesInside", kLargeScreen, {1000, 30, 1600, 1200}, {100, 100},
     {0, 0, 1280, 1024}},
};

TEST_P(GrowAndKeepInWorkAreaIn, WorkArea)
{
    const GrowthCase& c = GetParam();
    ScopedWorkArea area(c.area);
    wxFrame frame(nullptr, wxID_ANY, "growth", c.before.GetPosition(), wxDefaultSize);
    frame.SetClientSize(c.before.GetSize());
    GrowAndKeepInWorkArea(&frame, c.need);
    EXPECT_EQ(Numbers(wxRect(frame.GetPosition(), frame.GetClientSize())), Numbers(c.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, GrowAndKeepInWorkAreaIn, ::testing::ValuesIn(kGrowthCases),
                         [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

TEST(GrowAndKeepInWorkArea, TheMenuBarCountsWithinTheWorkArea)
{
    ScopedWorkArea area(kSmallScreen);
    wxFrame frame(nullptr, wxID_ANY, "menus", wxPoint(20, 40), wxDefaultSize);
    auto* bar = new wxMenuBar;
    bar->Append(new wxMenu, "&File");
    frame.SetMenuBar(bar);
    frame.SetClientSize(300, 200);
    GrowAndKeepInWorkArea(&frame, wxSize(300, 2000));
    // The whole window, menu bar and all, is as tall as the work area.
    EXPECT_EQ(Numbers(frame.GetRect()), Numbers(wxRect(20, 30, frame.GetSize().x, 570)));
    EXPECT_LT(frame.GetClientSize().y, 570);
}

TEST(GrowAndKeepInWorkArea, AControlInsideAWindowIsNotHeldToTheWorkArea)
{
    ScopedWorkArea area(kSmallScreen);
    wxFrame frame(nullptr, wxID_ANY, "panel");
    auto* panel = new wxPanel(&frame, wxID_ANY, wxPoint(0, 0), wxSize(100, 100));
    GrowAndKeepInWorkArea(panel, wxSize(200, 1500));
    EXPECT_EQ(panel->GetClientSize().x, 200);
    EXPECT_EQ(panel->GetClientSize().y, 1500);
}

// The smallest size of a window whose controls a smaller window would hide:
// the controls' size, as far as the work area holds it; the window cannot
// be made smaller.
TEST(MinimumClientSizeInWorkArea, HoldsTheControlsWithinTheArea)
{
    const struct {
        const char* name;
        wxSize need;
        wxSize least;
    } cases[] = {
        {"the controls fit the area", {700, 500}, {700, 500}},
        {"the controls are higher than the area", {300, 900}, {300, 570}},
    };
    for (const auto& c : cases) {
        ScopedWorkArea area(kSmallScreen);
        wxFrame frame(nullptr, wxID_ANY, "least", wxPoint(0, 30), wxDefaultSize);
        frame.SetClientSize(800, 500);
        EXPECT_EQ(MinimumClientSizeInWorkArea(&frame, c.need), c.least) << c.name;
        frame.SetClientSize(100, 100);
        EXPECT_GE(frame.GetClientSize().x, c.least.x) << c.name;
        EXPECT_GE(frame.GetClientSize().y, c.least.y) << c.name;
    }
}

// A work area smaller than the controls need: the controls of a dialog, or
// of a frame's one panel, move into a scrolled window that fills the
// window, which lies inside the area; the scrolled part is as large as the
// controls need, so every one can be reached.
TEST(GrowAndKeepInWorkArea, ControlsTheAreaCannotHoldScroll)
{
    ScopedWorkArea area(kSmallScreen);
    wxDialog dialog(nullptr, wxID_ANY, "tall dialog", wxPoint(0, 30));
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxButton(&dialog, wxID_ANY, "Top");
    auto* tall = new wxPanel(&dialog, wxID_ANY, wxDefaultPosition, wxSize(300, 900));
    auto* bottom = new wxButton(&dialog, wxID_OK, "OK");
    column->Add(top);
    column->Add(tall);
    column->Add(bottom);
    dialog.SetSizerAndFit(column);
    const wxSize need = column->GetMinSize();
    FitControlsToContent(&dialog);

    wxScrolledWindow* scroller = ContentScroller(&dialog);
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(kSmallScreen.Contains(dialog.GetRect())) << ::testing::PrintToString(Numbers(dialog.GetRect()));
    EXPECT_EQ(scroller->GetSize(), dialog.GetClientSize());
    EXPECT_EQ(scroller->GetVirtualSize().y, need.y);
    // The controls lie in the one panel the scroller moves.
    wxWindow* holder = ContentParent(&dialog);
    EXPECT_EQ(holder->GetParent(), scroller);
    for (wxWindow* control : {static_cast<wxWindow*>(top), static_cast<wxWindow*>(tall), static_cast<wxWindow*>(bottom)})
        EXPECT_EQ(control->GetParent(), holder);
    // The last control is reached by scrolling to the end.
    scroller->Scroll(0, scroller->GetVirtualSize().y);
    const wxRect shown(wxPoint(0, 0), scroller->GetClientSize());
    const wxRect in_scroller(holder->GetPosition() + bottom->GetPosition(), bottom->GetSize());
    EXPECT_TRUE(shown.Contains(in_scroller)) << ::testing::PrintToString(Numbers(in_scroller));
}

TEST(GrowAndKeepInWorkArea, WhatTheAreaHoldsDoesNotScroll)
{
    ScopedWorkArea area(kLargeScreen);
    wxDialog dialog(nullptr, wxID_ANY, "small dialog", wxPoint(30, 30));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxPanel(&dialog, wxID_ANY, wxDefaultPosition, wxSize(300, 500)));
    dialog.SetSizerAndFit(column);
    FitControlsToContent(&dialog);
    EXPECT_EQ(ContentScroller(&dialog), nullptr);
    EXPECT_GE(dialog.GetClientSize().y, 500);
}

TEST(GrowAndKeepInWorkArea, AFrameOfOnePanelScrollsItAndAFrameThatScrollsItsBarKeepsIt)
{
    ScopedWorkArea area(kSmallScreen);
    wxFrame panel_frame(nullptr, wxID_ANY, "one panel", wxPoint(0, 30));
    auto* panel = new wxPanel(&panel_frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 800));
    GrowAndKeepInWorkArea(&panel_frame, panel->GetSize());
    ASSERT_NE(ContentScroller(&panel_frame), nullptr);
    EXPECT_EQ(panel->GetParent(), ContentParent(&panel_frame));
    EXPECT_EQ(ContentParent(&panel_frame)->GetParent(), ContentScroller(&panel_frame));
    EXPECT_EQ(ContentScroller(&panel_frame)->GetVirtualSize(), wxSize(400, 800));

    wxFrame bar_frame(nullptr, wxID_ANY, "scrolling bar", wxPoint(0, 30));
    auto* bar = new wxScrolled<wxPanel>(&bar_frame, wxID_ANY, wxPoint(0, 0), wxSize(80, 800));
    GrowAndKeepInWorkArea(&bar_frame, bar->GetSize());
    EXPECT_EQ(ContentScroller(&bar_frame), nullptr);
    EXPECT_EQ(bar->GetParent(), &bar_frame);
    EXPECT_EQ(ContentParent(&bar_frame), &bar_frame);
}

struct PlacementCase {
    const char* name;
    wxRect area;
    std::vector<wxRect> shown;  // the program's windows already shown
    wxRect opening;             // where the new window was put
    wxRect placed;              // where it goes, and its size there
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class PlaceInSightAmong : public ::testing::TestWithParam<PlacementCase> {};

const wxRect kLowScreen(0, 0, 1024, 600);

const PlacementCase kPlacementCases[] = {
    {"HidingNoTitleItStays", kLargeScreen, {{30, 30, 500, 400}}, {600, 30, 300, 200}, {600, 30, 300, 200}},
    {"OverTheBodyOfAnotherItStays", kLargeScreen, {{30, 30, 500, 400}}, {200, 100, 300, 200}, {200, 100, 300, 200}},
    {"AtTheSamePlaceItGoesBeside", kLargeScreen, {{30, 30, 500, 400}}, {30, 30, 500, 400}, {530, 30, 500, 400}},
    {"WithNoRoomBesideItGoesBelow", {0, 0, 1024, 1024}, {{30, 30, 700, 400}}, {30, 30, 500, 400},
     {30, 430, 500, 400}},
    {"BesideTheSecondWhereTheFirstLeavesNoRoom", kLargeScreen, {{30, 30, 500, 400}, {530, 30, 500, 400}},
     {30, 30, 500, 400}, {30, 430, 500, 400}},
    {"WithNoRoomBesideOrBelowItCascades", kLowScreen, {{30, 30, 700, 500}}, {30, 30, 500, 400}, {60, 60, 500, 400}},
    // The whole title bar counts, its buttons at the right end too.
    {"OverTheRightEndOfATitleItMoves", kLowScreen, {{30, 30, 600, 300}, {30, 330, 600, 200}}, {400, 30, 300, 200},
     {630, 30, 300, 200}},
    {"TooHighToCascadeItComesBelowTheTitleLower", kLowScreen, {{0, 0, 600, 600}}, {0, 0, 500, 600},
     {30, 30, 500, 570}},
};

TEST_P(PlaceInSightAmong, Windows)
{
    const PlacementCase& c = GetParam();
    ScopedWorkArea area(c.area);
    std::vector<std::unique_ptr<wxFrame>> shown;
    for (const wxRect& r : c.shown) {
        shown.emplace_back(new wxFrame(nullptr, wxID_ANY, "shown", r.GetPosition(), r.GetSize()));
        shown.back()->SetSize(r);
        shown.back()->Show();
    }
    wxFrame frame(nullptr, wxID_ANY, "opening", c.opening.GetPosition(), c.opening.GetSize());
    frame.SetSize(c.opening);
    PlaceInSight(&frame);
    EXPECT_EQ(Numbers(frame.GetRect()), Numbers(c.placed));
    // The same windows give the same place.
    frame.SetSize(c.opening);
    PlaceInSight(&frame);
    EXPECT_EQ(Numbers(frame.GetRect()), Numbers(c.placed));
    for (auto& w : shown)
        w->Hide();
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceInSightAmong, ::testing::ValuesIn(kPlacementCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// The pixels a choice takes beside its item's text: a choice holding one
// item wider than the toolkit's smallest choice is as wide as the two.
int ChoiceDecoration(wxWindow* parent)
{
    const wxString probe = "A probe item wider than any small choice";
    wxChoice choice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 1, &probe);
    return choice.GetBestSize().x - choice.GetTextExtent(probe).x;
}

TEST(GrowControlsToContent, AChoiceIsAsWideAsItsLongestItem)
{
    wxFrame frame(nullptr, wxID_ANY, "choices");
    auto* panel = new wxPanel(&frame);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxString targets[] = {"Isotopes", "Orientations"};
    auto* narrow = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(60, -1), 2, targets);
    const wxString axes[] = {"x", "y", "z"};
    auto* fitting = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(100, -1), 3, axes);
    auto* wide = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(300, -1), 2, targets);
    for (wxChoice* c : {narrow, fitting, wide})
        row->Add(c, 0, wxALL, 5);
    panel->SetSizer(row);
    const int decoration = ChoiceDecoration(panel);
    ASSERT_GT(decoration, 0);

    GrowControlsToContent(panel);
    row->Fit(panel);
    EXPECT_EQ(narrow->GetMinSize().x, narrow->GetTextExtent("Orientations").x + decoration);
    EXPECT_EQ(narrow->GetSize().x, narrow->GetMinSize().x);
    // Choices whose items fit keep the width they were given.
    EXPECT_EQ(fitting->GetSize().x, 100);
    EXPECT_EQ(wide->GetSize().x, 300);
}

} // namespace
