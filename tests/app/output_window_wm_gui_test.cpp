// The output window's text under a window manager, as a user types into
// it: the keys reach the text once the window is active, after every run,
// and the menus' mnemonics reach the menu bar, as in any text field of the
// desktop.
#include "main_panel_fixture.h"

#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "calc/calculation_driver.h"
#include "support/wait_for.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <string>

namespace {

class OutputWindowManaged : public OpenSample {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenSample::SetUp());
        saved_.Keep(play_sound_file, program_folder, results_valid);
        play_sound_file = [](const std::string&) { return true; };
        program_folder = dir_.path();
        ASSERT_TRUE(RaiseUntilActive(main_frame, 20000));
    }

    void TearDown() override
    {
        if (main_frame && main_frame->output_window_open)
            main_frame->output_window->TextField()->DiscardEdits();
        OpenSample::TearDown();
        FreeCalculationResults();
    }

    // Calculate, from the active main window; the output window.
    TextFrame* Calculate()
    {
        EXPECT_TRUE(RaiseUntilActive(main_frame, 20000));
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
        return main_frame->output_window_open ? main_frame->output_window : nullptr;
    }

    WindowManagerRun window_manager_;
};

// Activated, the output window gives its text the keys, with no click in
// it: after the run that opened it, and after the next run that reloaded it
// (the window was disabled while that run went on).
TEST_F(OutputWindowManaged, TheTextHasTheKeysWhenTheWindowIsActivatedAfterEveryRun)
{
    ASSERT_TRUE(WindowManagerRun::Running());
    for (int run : {1, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        TextFrame* output = Calculate();
        ASSERT_NE(output, nullptr) << recorder_.All();
        ASSERT_TRUE(RaiseUntilActive(output, 20000));
        PumpEvents();
        wxUIActionSimulator user;
        user.Char('q');
        EXPECT_TRUE(WaitFor([output] { return output->TextField()->IsModified(); }, 5000, PumpEvents))
            << "the keys went nowhere";
        EXPECT_EQ(output->TextField()->GetLineText(0).Left(1), "q");
        output->TextField()->Revert();
    }
}

struct Mnemonic {
    char key;
    int menu;   // its place in the menu bar
};
void PrintTo(const Mnemonic& m, std::ostream* out) { *out << "Alt+" << m.key; }

class OutputWindowMnemonic : public OutputWindowManaged, public ::testing::WithParamInterface<Mnemonic> {};

// Alt with a menu's letter, typed in the text, opens that menu and types
// nothing.
TEST_P(OutputWindowMnemonic, OpensItsMenuAndTypesNothing)
{
    const Mnemonic& m = GetParam();
    TextFrame* output = Calculate();
    ASSERT_NE(output, nullptr) << recorder_.All();
    ASSERT_TRUE(RaiseUntilActive(output, 20000));
    wxUIActionSimulator user;
    const wxRect text = output->TextField()->GetScreenRect();
    user.MouseMove(text.x + text.width / 2, text.y + text.height / 2);
    PumpEvents();
    user.MouseClick();
    ASSERT_TRUE(WaitFor([output] { return wxWindow::FindFocus() == output->TextField(); }, 5000, PumpEvents));
    wxMenu* opened = nullptr;
    output->Bind(wxEVT_MENU_OPEN, [&opened](wxMenuEvent& event) {
        opened = event.GetMenu();
        event.Skip();
    });
    user.Char(m.key, wxMOD_ALT);
    EXPECT_TRUE(WaitFor([&opened] { return opened != nullptr; }, 5000, PumpEvents)) << "no menu opened";
    EXPECT_EQ(opened, output->GetMenuBar()->GetMenu(m.menu));
    user.Char(WXK_ESCAPE);
    PumpEvents();
    EXPECT_FALSE(output->TextField()->IsModified()) << output->TextField()->GetLineText(0);
}

INSTANTIATE_TEST_SUITE_P(Menus, OutputWindowMnemonic,
                         ::testing::Values(Mnemonic{'f', 0}, Mnemonic{'e', 1}, Mnemonic{'w', 2}, Mnemonic{'h', 3}),
                         [](const ::testing::TestParamInfo<Mnemonic>& info) {
                             return std::string("Alt") + static_cast<char>(info.param.key - 'a' + 'A');
                         });

} // namespace
