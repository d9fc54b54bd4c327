// The program's message boxes over an open model, under a window manager
// as a user meets them: each goes over the window the user works in, and
// the start window, hidden while a model is open, stays hidden and off the
// display.
#include "main_panel_fixture.h"

#include "app/init_frame.h"
#include "app/queltan_app_gui.h"
#include "base/message_box_gui.h"
#include "base/report.h"
#include "base/text_frame.h"
#include "calc/calculation_driver.h"
#include "support/wait_for.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kStartWindow = "QUELTAN Startup Window";

bool StartWindowOnTheDisplay() { return !ViewableWindowsTitled(kStartWindow).empty(); }

// The program's own message boxes for the time of a test; the recorder
// that was installed comes back after.
class ProgramMessageBoxes {
public:
    ProgramMessageBoxes() : previous_(GetReporter()) { InstallProgramMessageBoxes(); }
    ~ProgramMessageBoxes() { SetReporter(previous_); }

private:
    Reporter* previous_;
};

// What a shell command prints, without the line feed at its end.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Answers the next message box as a user does once it is on the display
// and has taken the activation: notes whether the start window shows beside
// it, then presses Return in it. A box that never comes fails the test and
// is sent Escape in the end, so the test does not hang.
class BoxAnswer {
public:
    BoxAnswer() : before_(ActiveWindow())
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
        timer_.Start(50);
    }

    bool answered = false;
    bool start_window_beside = false;
    // The window the box went over, and the one that was active before it
    // came (X window ids).
    std::string over;
    std::string worked_in;

private:
    static std::string ActiveWindow() { return Output("xdotool getactivewindow 2>/dev/null"); }

    void Look()
    {
        if (answered)
            return;
        const std::string active = ActiveWindow();
        std::string key = "Return";
        if (active.empty() || active == before_) {
            if (++looks_ < 200)
                return;
            ADD_FAILURE() << "no message box came";
            key = "Escape";
        }
        answered = key == "Return";
        timer_.Stop();
        start_window_beside = StartWindowOnTheDisplay();
        over = Output("xprop -id " + active + " WM_TRANSIENT_FOR 2>/dev/null");
        over = over.substr(over.find_last_of(' ') + 1);
        if (!over.empty())
            over = std::to_string(std::stoul(over, nullptr, 16));
        worked_in = before_;
        const std::string press = "xdotool windowactivate --sync " + active + " key --clearmodifiers " + key;
        if (std::system(press.c_str()) != 0)
            ADD_FAILURE() << press;
    }

    std::string before_;
    int looks_ = 0;
    wxTimer timer_;
};

// Answers the next message box titled caption wherever the activation is:
// notes the window it goes over and whether the start window shows beside
// it, then presses Return in it. A box that never comes fails the test.
class TitledBoxAnswer {
public:
    explicit TitledBoxAnswer(std::string caption) : caption_(std::move(caption))
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
        timer_.Start(50);
    }
    ~TitledBoxAnswer() { EXPECT_TRUE(answered) << "no message box titled " << caption_ << " came"; }

    bool answered = false;
    bool start_window_beside = false;
    // The X window id of the window the box went over; empty for none.
    std::string over;
    // The width of the box's window, as the X server knows it.
    int width = 0;

private:
    void Look()
    {
        const std::vector<std::string> boxes = ViewableWindowsTitled(caption_);
        if (answered || boxes.empty())
            return;
        answered = true;
        timer_.Stop();
        start_window_beside = StartWindowOnTheDisplay();
        const std::string info = Output("xwininfo -id " + boxes.front() + " 2>/dev/null");
        if (info.find("Width:") != std::string::npos)
            width = std::atoi(info.c_str() + info.find("Width:") + 6);
        over = Output("xprop -id " + boxes.front() + " WM_TRANSIENT_FOR 2>/dev/null");
        over = over.find("window id #") == std::string::npos ? "" : over.substr(over.find_last_of(' ') + 1);
        if (!over.empty())
            over = std::to_string(std::stoul(over, nullptr, 16));
        const std::string press = "xdotool windowactivate --sync " + boxes.front() + " key --clearmodifiers Return";
        if (std::system(press.c_str()) != 0)
            ADD_FAILURE() << press;
    }

    std::string caption_;
    wxTimer timer_;
};

class MessageBoxesManaged : public OpenSample {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenSample::SetUp());
        saved_.Keep(play_sound_file, program_folder, results_valid);
        play_sound_file = [](const std::string&) { return true; };
        program_folder = dir_.path();
        main_frame->Raise();
        ASSERT_TRUE(WaitFor([] { return main_frame->IsActive(); }, 10000, PumpEvents));
    }

    void TearDown() override
    {
        OpenSample::TearDown();
        FreeCalculationResults();
    }

    WindowManagerRun window_manager_;
};

TEST_F(MessageBoxesManaged, MessagesQuestionsAndErrorsLeaveTheStartWindowHidden)
{
    ASSERT_TRUE(WindowManagerRun::Running());
    // Hidden when the model opened, as the program started.
    EXPECT_FALSE(init_frame->IsShown());
    EXPECT_FALSE(StartWindowOnTheDisplay());
    ProgramMessageBoxes boxes;
    EXPECT_EQ(MessageBoxParent(), main_frame);

    const struct {
        const char* name;
        std::function<void()> before;
        std::function<void()> show;
    } cases[] = {
        {"a message", {}, [] { ShowMessage("The model is open"); }},
        // The calculation's windows come and go, and take the activation.
        {"Help > About after Calculate",
         [this] {
             Button(ID_PANEL_CALCULATE);
             PumpEvents();
         },
         [] { Menu(ID_ABOUT); }},
        // The window that held the focus has gone.
        {"a question after the output window closed",
         [] {
             ASSERT_NE(main_frame->output_window, nullptr);
             main_frame->output_window->Close(true);
             WaitFor([] { return main_frame->IsActive(); }, 5000, PumpEvents);
         },
         [] { AskQuestion("Keep the model open?", "Query", wxYES_NO); }},
        {"an error", {}, [] { ShowError("Nothing went wrong"); }},
    };
    for (const auto& c : cases) {
        if (c.before)
            c.before();
        BoxAnswer answer;
        c.show();
        WaitFor([&answer] { return answer.answered; }, 10000, PumpEvents);
        EXPECT_TRUE(answer.answered) << c.name;
        EXPECT_EQ(answer.over, answer.worked_in) << c.name;
        EXPECT_FALSE(answer.start_window_beside) << c.name;
        // The box has gone; the start window does not come up after it.
        EXPECT_FALSE(WaitFor(StartWindowOnTheDisplay, 1000, PumpEvents)) << c.name;
        EXPECT_FALSE(init_frame->IsShown()) << c.name;
    }
}

// The box goes over the active window; with none active, over the main
// window, or over the start window while no model is open.
TEST_F(MessageBoxesManaged, TheBoxGoesOverTheWindowTheUserWorksIn)
{
    ProgramMessageBoxes boxes;
    // A window of the model with nothing in it to take the focus.
    auto* other = new wxFrame(main_frame, wxID_ANY, "A result window", wxPoint(100, 100), wxSize(300, 200));
    other->Show();
    other->Raise();
    ASSERT_TRUE(WaitFor([other] { return other->IsActive(); }, 10000, PumpEvents));
    EXPECT_EQ(MessageBoxParent(), other);
    {
        BoxAnswer answer;
        ShowMessage("Over the window the user works in");
        WaitFor([&answer] { return answer.answered; }, 10000, PumpEvents);
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.worked_in, ViewableWindowsTitled("A result window").at(0));
        EXPECT_EQ(answer.over, answer.worked_in);
    }
    other->Destroy();
    PumpEvents();

    data_modified = false;
    main_frame->Close(true);
    PumpEvents();
    ASSERT_EQ(main_frame, nullptr);
    ASSERT_TRUE(init_frame->IsShown());
    EXPECT_EQ(MessageBoxParent(), init_frame);
}

// The program in the background, as when a long run ends while the user
// works in another program: no window of the program is active, and the box
// goes over the main window while a model is open, else over the start
// window; the hidden start window stays hidden.
TEST_F(MessageBoxesManaged, WithTheProgramInTheBackgroundTheBoxGoesOverItsMainWindow)
{
    ProgramMessageBoxes boxes;
    // The main window's own activation, late on a loaded machine, must not
    // come after the other program's.
    WaitFor([] { return main_frame->IsActive(); }, 5000, PumpEvents);
    OtherProgramWindow other("Another program");
    bool in_background = false;
    for (int attempt = 0; attempt < 4 && !in_background; ++attempt)
        in_background = (attempt == 0 || other.Activate()) &&
                        WaitFor([] { return !main_frame->IsActive(); }, 5000, PumpEvents);
    ASSERT_TRUE(in_background);
    const std::string main_window = ViewableWindowsTitled(main_frame->GetTitle().utf8_string()).at(0);
    {
        TitledBoxAnswer answer("Run over");
        ShowMessage("The calculation has ended", "Run over");
        WaitFor([&answer] { return answer.answered; }, 10000, PumpEvents);
        EXPECT_EQ(answer.over, main_window);
        EXPECT_FALSE(answer.start_window_beside);
    }
    EXPECT_FALSE(WaitFor(StartWindowOnTheDisplay, 1000, PumpEvents));

    data_modified = false;
    main_frame->Close(true);
    PumpEvents();
    ASSERT_EQ(main_frame, nullptr);
    ASSERT_TRUE(WaitFor(StartWindowOnTheDisplay, 10000, PumpEvents));
    std::system(("xdotool windowactivate --sync " + other.id() + " 2>/dev/null").c_str());
    ASSERT_TRUE(WaitFor([] { return !init_frame->IsActive(); }, 10000, PumpEvents));
    {
        TitledBoxAnswer answer("No model");
        ShowMessage("No model is open", "No model");
        WaitFor([&answer] { return answer.answered; }, 10000, PumpEvents);
        EXPECT_EQ(answer.over, ViewableWindowsTitled(kStartWindow).at(0));
    }
}

// The About box, whose text is short, is wide enough for the window
// manager to show its whole caption: the caption in a bold face and the
// title bar's icon and three buttons, some 90 pixels.
TEST_F(MessageBoxesManaged, TheAboutBoxShowsItsWholeCaption)
{
    ProgramMessageBoxes boxes;
    TitledBoxAnswer answer("About QUELTAN");
    Menu(ID_ABOUT);
    WaitFor([&answer] { return answer.answered; }, 10000, PumpEvents);
    wxFont bold = main_frame->GetFont();
    bold.MakeBold();
    int caption = 0;
    main_frame->GetTextExtent("About QUELTAN", &caption, nullptr, nullptr, nullptr, &bold);
    EXPECT_GE(answer.width, caption + 90);
}

// Ctrl+X, as the user types it into the main window of a changed model,
// asks the save question once, with the question in its text.
TEST_F(MessageBoxesManaged, CtrlXAsksTheSaveQuestionOnce)
{
    data_modified = true;
    recorder_.Answer(wxNO);
    wxUIActionSimulator user;
    const wxRect r = main_frame->GetScreenRect();
    user.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    user.Char('x', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([this] { return !recorder_.entries.empty(); }, 10000, PumpEvents));
    PumpEvents();
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].caption, "Save changes to file:");
    EXPECT_EQ(recorder_.entries[0].text, "Save changes to file: water.qnr?");
    EXPECT_EQ(main_frame, nullptr);
}

} // namespace
