// The progress window and the Calculate command's run under it: the window's
// texts and Cancel button, the other windows disabled during the run, and
// keys (Esc among them) pressed while the run computes.
#include "support/calc_fixture.h"

#include "base/program_identity.h"
#include "calc/calc_progress_dialog.h"
#include "support/gui_harness.h"
#include "support/wait_for.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

// Gives a marker text when the id is absent or belongs to another kind of control, so a missing
// line fails as a text mismatch instead of through a null pointer.
std::string Label(wxWindow* window, int id)
{
    auto* text = dynamic_cast<wxStaticText*>(window->FindWindow(id));
    return text ? text->GetLabel().ToStdString() : "<missing>";
}

// The stages take no arguments, so the tests hand them the window and the key, and read back what
// they saw, through these globals.
wxFrame* main_window = nullptr;
// This and the next flag start at the opposite of what the test expects, so a stage that did not
// run fails the test.
bool frame_enabled_during_run = true;
bool progress_enabled_during_run = false;
bool halted = false;
int key_seen = 0;
int key_to_type = 'q';
bool halt_answer = false;

bool ObserveWindowsStage()
{
    frame_enabled_during_run = main_window->IsEnabled();
    // progress_window is held as the driver's progress interface. The cast reaches the window
    // behind it, and a null or other object leaves the flag false.
    auto* progress = dynamic_cast<Ccalcprog*>(progress_window);
    progress_enabled_during_run = progress && progress->IsEnabled();
    return true;
}

bool PressEscapeStage()
{
    wxUIActionSimulator sim;
    sim.KeyDown(WXK_ESCAPE);
    // The halt poll sees the key once the X server has it down.
    halted = WaitFor(CheckCalculationHalt, 5000);
    // Esc stays down for the whole wait, because the poll looks for a held key. The release is
    // then waited for, so that a later poll does not find it still down.
    sim.KeyUp(WXK_ESCAPE);
    WaitFor([] { return !wxGetKeyState(WXK_ESCAPE); }, 5000);
    // A stage stops the run by returning false, so an abort answer from the poll is turned round
    // here.
    return !halted;
}

// Reads the key through TakeKeyPress itself instead of the halt poll, so that the test can check
// the exact code, and then asks the halt question on its own.
bool TypeLetterStage()
{
    wxUIActionSimulator sim;
    auto* progress = dynamic_cast<Ccalcprog*>(progress_window);
    // Without a window manager the keyboard follows the pointer.
    const wxRect r = progress->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    // 5101 is the Cancel button, so the key arrives while a child control has the focus and must
    // still be reported by the window.
    progress->FindWindow(5101)->SetFocus();
    for (int i = 0; i < 5; ++i) ProgressStep();
    sim.Char(key_to_type);
    key_seen = 0;
    // The condition stores the code while testing it: 0 means no key yet, and the first other
    // value ends the wait and stays in key_seen.
    WaitFor([] { return (key_seen = progress_window->TakeKeyPress()) != 0; }, 5000, [] {
        wxMilliSleep(10);
        ProgressStep();
    });
    // The question is reached for code 27 alone. With 'Q' the && stops first, so no dialog appears
    // and no answer has to be queued.
    halt_answer = key_seen == 27 && AskQuestion("Calculation halted - OK to continue, CANCEL to abort", "",
                                                wxOK | wxCANCEL) == wxCANCEL;
    return !halt_answer;
}

}  // namespace

class ProgressWindowTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        AddType(8, 15.999);
        AddAtom("O1", 8, 0.1, 0.2, 0.3);
        main_window = new wxFrame(nullptr, wxID_ANY, "Main");
        main_window->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        // wxWidgets deletes a destroyed frame later, from the event loop, so events are pumped
        // before the base fixture is taken down.
        main_window->Destroy();
        main_window = nullptr;
        PumpEvents();
        CalcTest::TearDown();
    }
};

TEST_F(ProgressWindowTest, ShowsTitleStatusLinesAndCancel)
{
    auto* window = new Ccalcprog(main_window);
    window->Show();
    EXPECT_EQ(window->GetTitle(), "Progress Window");
    EXPECT_EQ(Label(window, 8722), "Progress of Calculation");
    EXPECT_EQ(Label(window, 8755), "Now setting up calculation");
    EXPECT_EQ(Label(window, 8723), "");
    auto* cancel = dynamic_cast<wxButton*>(window->FindWindow(5101));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetLabel(), "Cancel");

    std::snprintf(progress_line1, sizeof progress_line1, "Least squares cycle %d", 3);
    std::snprintf(progress_line2, sizeof progress_line2, "Doing species %d of %d", 2, 4);
    std::snprintf(progress_line3, sizeof progress_line3, "Now setting up equations");
    EXPECT_TRUE(window->RefreshStatus());
    EXPECT_EQ(Label(window, 8723), "Least squares cycle 3");
    EXPECT_EQ(Label(window, 8724), "Doing species 2 of 4");
    EXPECT_EQ(Label(window, 8755), "Now setting up equations");
    SaveScreenshot(window, "calc_progress_window");

    // Cancel is reported once by the next refresh, which then shows nothing.
    ClickButton(window, 5101);
    // The text changes between the click and the refresh, which shows that the refresh reporting
    // Cancel returns before it copies any line to the labels.
    std::snprintf(progress_line3, sizeof progress_line3, "Solving secular equation");
    EXPECT_FALSE(window->RefreshStatus());
    EXPECT_EQ(Label(window, 8755), "Now setting up equations");
    EXPECT_TRUE(window->RefreshStatus());
    EXPECT_EQ(Label(window, 8755), "Solving secular equation");
    window->Destroy();
}

TEST_F(ProgressWindowTest, OtherWindowsAreDisabledDuringTheRun)
{
    calculation_test_stages.calculate_and_refine = ObserveWindowsStage;
    std::string listing;
    EXPECT_TRUE(RunCalculationWithProgress(main_window, listing)) << recorder.All();
    EXPECT_FALSE(frame_enabled_during_run);
    EXPECT_TRUE(progress_enabled_during_run);
    // The run has to undo what it set up: the frame is enabled again and the progress pointer is
    // cleared.
    EXPECT_TRUE(main_window->IsEnabled());
    EXPECT_EQ(progress_window, nullptr);
    EXPECT_EQ(listing, dir.File("model.qnd"));
}

TEST_F(ProgressWindowTest, EscapeHeldDuringTheRunAsksAndCancelStops)
{
    calculation_test_stages.locate_internal_coordinates = PressEscapeStage;
    recorder.Answer(wxCANCEL);
    std::string listing;
    EXPECT_FALSE(RunCalculationWithProgress(main_window, listing));
    EXPECT_TRUE(halted);
    EXPECT_EQ(recorder.Count("Calculation halted - OK to continue, CANCEL to abort"), 1) << recorder.All();
    const std::string text = ReadWholeFile(listing);
    // The newline in front keeps the header, which opens the listing, from matching, so this finds
    // the trailer of a stopped run.
    EXPECT_NE(text.rfind("\n" + version_text + " " + release_date_text + "  Date: "), std::string::npos);
    EXPECT_EQ(results_valid, 0);
    EXPECT_FALSE(IsCalculationRunning());
}

TEST_F(ProgressWindowTest, KeysTypedDuringTheRunReachTheHaltPoll)
{
    calculation_test_stages.locate_internal_coordinates = TypeLetterStage;
    key_to_type = 'q';
    std::string listing;
    EXPECT_TRUE(RunCalculationWithProgress(main_window, listing)) << recorder.All();
    EXPECT_EQ(key_seen, 'Q');   // a letter key's code is its capital
    EXPECT_EQ(recorder.Count("Calculation halted"), 0);

    key_to_type = WXK_ESCAPE;
    recorder.Answer(wxOK);
    EXPECT_TRUE(RunCalculationWithProgress(main_window, listing)) << recorder.All();
    EXPECT_EQ(key_seen, 27);
    // The recorder is not cleared between the two runs, so the count of 1 also covers the first,
    // which asked nothing.
    EXPECT_EQ(recorder.Count("Calculation halted"), 1);
}

TEST_F(ProgressWindowTest, PreconditionsStopTheCommand)
{
    calc_type = 1;
    cartesian_force_mode = 1;
    std::string listing;
    EXPECT_FALSE(RunCalculationWithProgress(main_window, listing));
    EXPECT_TRUE(recorder.Saw("Cannot do least-squares on Cartesian forces."));
    recorder.Clear();
    // The same model without the force mode gets past the first refusal and meets the next one, as
    // it has no observed frequencies.
    cartesian_force_mode = 0;
    EXPECT_FALSE(RunCalculationWithProgress(main_window, listing));
    EXPECT_TRUE(recorder.Saw("No observed frequencies - cannot do least-squares"));
}
