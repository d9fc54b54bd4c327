#include "platform/window_placement.h"
#include "support/gui_harness.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <vector>

namespace {

std::vector<int> Numbers(const NormalPlacement& p) { return {p.left, p.top, p.right, p.bottom}; }

// The window's normal rectangle as left, top, right and bottom; empty when
// it has none.
std::vector<int> Normal(wxFrame* frame)
{
    NormalPlacement p;
    return GetNormalPlacement(frame, p) ? Numbers(p) : std::vector<int>{};
}

// Waits until the window's normal rectangle is expected (a moved window's
// rectangle is taken once it has kept it a moment).
bool SettlesAt(wxFrame* frame, const std::vector<int>& expected)
{
    return WaitFor([&] { return Normal(frame) == expected; }, 5000, PumpEvents);
}

void Maximised(wxFrame* frame)
{
    wxMaximizeEvent maximise(frame->GetId());
    maximise.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(maximise);
}

// Time for a rectangle to settle, were it taken.
void WellAfterSettling() { WaitFor([] { return false; }, 600, PumpEvents); }

} // namespace

TEST(WindowPlacement, KeepsTheLastNormalRectangle)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "placement", wxPoint(40, 50), wxSize(300, 200));
    frame->Show();
    PumpEvents();
    TrackNormalPlacement(frame);
    EXPECT_EQ(Normal(frame), (std::vector<int>{40, 50, 340, 250}));

    // Moves and sizes of a normal window are followed.
    frame->SetSize(wxRect(60, 70, 320, 240));
    EXPECT_TRUE(SettlesAt(frame, {60, 70, 380, 310})) << ::testing::PrintToString(Normal(frame));

    // A size reported before the maximised state (GTK's order with a
    // window manager): the maximise event comes before the size has
    // settled, and the size is never taken, neither later nor when the
    // place is stored while the window still has it.
    frame->SetSize(wxRect(0, 0, 1000, 800));
    wxTheApp->ProcessPendingEvents();
    wxYield();
    Maximised(frame);
    WellAfterSettling();
    EXPECT_EQ(Normal(frame), (std::vector<int>{60, 70, 380, 310}));
    int stored[5] = {};
    ASSERT_TRUE(StoreNormalPlacement(frame, stored));
    EXPECT_EQ(std::vector<int>(stored, stored + 4), (std::vector<int>{60, 70, 320, 240}));
    // A normal rectangle after that ends the maximised state.
    frame->SetSize(wxRect(80, 90, 330, 250));
    EXPECT_TRUE(SettlesAt(frame, {80, 90, 410, 340})) << ::testing::PrintToString(Normal(frame));

    // On a loaded machine the maximised size may settle before the
    // maximise event comes: the event gives back the rectangle before it.
    frame->SetSize(wxRect(0, 0, 1000, 800));
    EXPECT_TRUE(SettlesAt(frame, {0, 0, 1000, 800})) << ::testing::PrintToString(Normal(frame));
    Maximised(frame);
    EXPECT_EQ(Normal(frame), (std::vector<int>{80, 90, 410, 340}));
    ASSERT_TRUE(StoreNormalPlacement(frame, stored));
    EXPECT_EQ(std::vector<int>(stored, stored + 4), (std::vector<int>{80, 90, 330, 250}));
    frame->Destroy();
    PumpEvents();
}

// A window opened from the record of a maximised window: its record, the
// maximised flag with it, stays as it was, whatever rectangles it is
// given, until the user restores it (under a window manager: the
// maximised rounds of the application's placement tests).
TEST(WindowPlacement, AWindowOpenedMaximisedKeepsItsRecordUntilRestored)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "maximised", wxPoint(100, 110), wxSize(300, 200));
    TrackNormalPlacement(frame);
    OpenMaximised(frame, wxRect(100, 110, 300, 200));
    frame->Show();
    PumpEvents();
    // Without a window manager it takes the maximised rectangle itself.
    frame->SetSize(wxRect(0, 0, 1000, 800));
    WellAfterSettling();
    int stored[5] = {};
    ASSERT_TRUE(StoreNormalPlacement(frame, stored));
    EXPECT_EQ(std::vector<int>(stored, stored + 4), (std::vector<int>{100, 110, 300, 200}));
    EXPECT_TRUE(StoredMaximised(frame));
    frame->Destroy();
    PumpEvents();
}
