// The Control window under a window manager, as a user meets it: a choice
// made in the popup list of "Refine:" stays, whatever activation of the main
// window comes between (the popup takes the activation while it is open).
#include "main_panel_fixture.h"

#include "run/calc_settings.h"
#include "support/wait_for.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/uiaction.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// How the user picks the second item of the open list.
enum class Pick { Mouse, Keyboard };

std::string PickName(const ::testing::TestParamInfo<Pick>& info)
{
    return info.param == Pick::Mouse ? "WithTheMouse" : "WithTheKeyboard";
}

void PrintTo(Pick pick, std::ostream* os) { *os << (pick == Pick::Mouse ? "mouse" : "keyboard"); }

// The screen rectangle of the popup list, once it is mapped (empty when
// none came).
wxRect OpenPopup()
{
    std::vector<wxRect> popups;
    WaitFor([&] { return (popups = ViewablePopups()).size() == 1; }, 5000, PumpEvents);
    return popups.size() == 1 ? popups.front() : wxRect();
}

class ControlWindowManaged : public OpenSample, public ::testing::WithParamInterface<Pick> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenSample::SetUp());
        saved_.Keep(nrvs_enabled, calc_type, lsq_refine_target);
        // "NRVS spectrum" ticked and "NRVS Intensity" chosen: the group
        // with "Refine:".
        nrvs_enabled = 1;
        calc_type = 3;
        lsq_refine_target = 0;
        RebuildWindows(*main_frame, false);
        PumpEvents();
        ASSERT_TRUE(RaiseUntilActive(main_frame, 20000));
    }

    WindowManagerRun window_manager_;
};

TEST_P(ControlWindowManaged, TheRefineChoiceMadeInItsListStays)
{
    ASSERT_TRUE(WindowManagerRun::Running());
    auto* refine = Control<wxChoice>(ID_PANEL_LSQ_TARGET);
    ASSERT_NE(refine, nullptr);
    ASSERT_EQ(refine->GetSelection(), 0);
    ASSERT_EQ(refine->GetString(1), "Orientations");

    wxUIActionSimulator user;
    const wxRect box = refine->GetScreenRect();
    user.MouseMove(box.x + box.width / 2, box.y + box.height / 2);
    PumpEvents();
    user.MouseClick();
    const wxRect list = OpenPopup();
    ASSERT_FALSE(list.IsEmpty()) << "the list did not open";
    if (GetParam() == Pick::Mouse) {
        // Two items: the second fills the lower half.
        user.MouseMove(list.x + list.width / 2, list.y + list.height * 3 / 4);
        PumpEvents();
        user.MouseClick();
    } else {
        user.Char(WXK_DOWN);
        PumpEvents();
        user.Char(WXK_RETURN);
    }
    // The list closes and the main window is active again.
    ASSERT_TRUE(WaitFor([] { return main_frame->IsActive(); }, 10000, PumpEvents));
    PumpEvents();
    EXPECT_EQ(refine->GetSelection(), 1);
    EXPECT_EQ(Panel()->lsq_refine_target_, 1);

    // Another window takes the activation and gives it back.
    Panel()->StoreSettings();
    EXPECT_EQ(lsq_refine_target, 1);
}

INSTANTIATE_TEST_SUITE_P(Picks, ControlWindowManaged, ::testing::Values(Pick::Mouse, Pick::Keyboard), PickName);

} // namespace
