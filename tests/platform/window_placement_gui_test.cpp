#include "platform/window_placement.h"
#include "support/gui_harness.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {
bool Equal(const NormalPlacement& p, int left, int top, int right, int bottom)
{
    return p.left == left && p.top == top && p.right == right && p.bottom == bottom;
}
} // namespace

TEST(WindowPlacement, KeepsTheLastNormalRectangle)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "placement", wxPoint(40, 50), wxSize(300, 200));
    frame->Show();
    PumpEvents();
    TrackNormalPlacement(frame);
    NormalPlacement p;
    ASSERT_TRUE(GetNormalPlacement(frame, p));
    EXPECT_TRUE(Equal(p, 40, 50, 340, 250)) << p.left << " " << p.top << " " << p.right << " " << p.bottom;

    // Moves and sizes of a normal window are followed.
    frame->SetSize(wxRect(60, 70, 320, 240));
    PumpEvents();
    ASSERT_TRUE(GetNormalPlacement(frame, p));
    EXPECT_TRUE(Equal(p, 60, 70, 380, 310));

    // A rectangle taken while the window is maximised or iconised is not
    // a normal one and leaves the record as it was. (Without a window
    // manager the frame cannot be maximised: its own events are held back
    // while it takes the large rectangle, which reaches the record only
    // through the call, as a maximised one.)
    frame->SetEvtHandlerEnabled(false);
    frame->SetSize(wxRect(0, 0, 1000, 800));
    NoteWindowPlacement(frame, true);
    frame->SetEvtHandlerEnabled(true);
    ASSERT_TRUE(GetNormalPlacement(frame, p));
    EXPECT_TRUE(Equal(p, 60, 70, 380, 310)) << p.left << " " << p.top << " " << p.right << " " << p.bottom;
    // The same rectangle taken as a normal one is kept.
    NoteWindowPlacement(frame, false);
    ASSERT_TRUE(GetNormalPlacement(frame, p));
    EXPECT_TRUE(Equal(p, 0, 0, 1000, 800));
    frame->SetSize(wxRect(60, 70, 320, 240));
    PumpEvents();
    ASSERT_TRUE(GetNormalPlacement(frame, p));
    EXPECT_TRUE(Equal(p, 60, 70, 380, 310));

    // A size reported before the maximised state: the maximise event takes
    // it back.
    frame->SetSize(wxRect(0, 0, 1000, 800));
    PumpEvents();
    wxMaximizeEvent maximise(frame->GetId());
    maximise.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(maximise);
    ASSERT_TRUE(GetNormalPlacement(frame, p));
    EXPECT_TRUE(Equal(p, 60, 70, 380, 310));
    frame->Destroy();
    PumpEvents();
}
