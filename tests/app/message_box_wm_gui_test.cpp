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
#include "model/force_specs.h"
#include "support/modal_script.h"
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
#include <tuple>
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

// How a user leaves a box without choosing one of its buttons.
enum class Leaving { Escape, CloseBox };

const char* Name(Leaving way) { return way == Leaving::Escape ? "Esc" : "the close box"; }

// The numbers of a property or geometry line of xprop / xwininfo that
// follows key, as "key: 1, 2" or "key = 1, 2".
std::vector<int> NumbersAfter(const std::string& text, const std::string& key)
{
    std::vector<int> numbers;
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return numbers;
    const std::string line = text.substr(at + key.size(), text.find('\n', at) - at - key.size());
    const char* p = line.c_str();
    while (*p) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end != p) {
            numbers.push_back(static_cast<int>(n));
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

// Leaves the next message box as a user does without a button, once it is
// on the display and has taken the activation: Esc pressed in it, or a click
// on the close box at the right end of the title bar the window manager
// gives it. A box that never comes, or stays after the click, fails the
// test and is sent Escape, so the test does not hang.
class BoxLeft {
public:
    explicit BoxLeft(Leaving way) : way_(way), before_(Output("xdotool getactivewindow 2>/dev/null"))
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
        timer_.Start(50);
    }

    bool left = false;

private:
    void Look()
    {
        ++looks_;
        if (!box_.empty()) {
            // The click was given; a box still there after it is sent Escape.
            if (Output("xdotool getactivewindow 2>/dev/null") != box_) {
                timer_.Stop();
                return;
            }
            if (looks_ - clicked_at_ < 100)
                return;
            timer_.Stop();
            ADD_FAILURE() << "the close box did not close the box";
            std::system(("xdotool windowactivate --sync " + box_ + " key --clearmodifiers Escape").c_str());
            return;
        }
        const std::string active = Output("xdotool getactivewindow 2>/dev/null");
        if (active.empty() || active == before_) {
            if (looks_ < 200)
                return;
            timer_.Stop();
            ADD_FAILURE() << "no message box came";
            std::system("xdotool key --clearmodifiers Escape");
            return;
        }
        box_ = active;
        clicked_at_ = looks_;
        left = true;
        std::string act;
        if (way_ == Leaving::Escape) {
            timer_.Stop();
            act = "xdotool windowactivate --sync " + box_ + " key --clearmodifiers Escape";
        } else {
            // The frame around the box: left, right, top (the title bar)
            // and bottom; the close box is the title bar's last button.
            const std::vector<int> frame =
                NumbersAfter(Output("xprop -id " + box_ + " _NET_FRAME_EXTENTS 2>/dev/null"), "=");
            const std::string info = Output("xwininfo -id " + box_ + " 2>/dev/null");
            const std::vector<int> x = NumbersAfter(info, "Absolute upper-left X:");
            const std::vector<int> y = NumbersAfter(info, "Absolute upper-left Y:");
            const std::vector<int> width = NumbersAfter(info, "Width:");
            if (frame.size() != 4 || x.empty() || y.empty() || width.empty()) {
                ADD_FAILURE() << "the box's frame is unknown";
                act = "xdotool windowactivate --sync " + box_ + " key --clearmodifiers Escape";
            } else {
                const int title_bar = frame[2];
                const int click_x = x[0] + width[0] + frame[1] - title_bar / 2 - 2;
                const int click_y = y[0] - title_bar / 2;
                act = "xdotool mousemove --sync " + std::to_string(click_x) + " " + std::to_string(click_y) +
                      " click 1";
            }
        }
        if (std::system(act.c_str()) != 0)
            ADD_FAILURE() << act;
    }

    Leaving way_;
    std::string before_;
    std::string box_;
    int looks_ = 0;
    int clicked_at_ = 0;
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
        ASSERT_TRUE(RaiseUntilActive(main_frame, 20000));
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
    ASSERT_TRUE(RaiseUntilActive(other, 20000));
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

// Esc and the close box never answer Yes: they answer Cancel where the box
// has it, No where it has Yes and No only; a box with OK alone is OK.
struct LeavingCase {
    const char* name;
    long style;
    int answer;
};

void PrintTo(const LeavingCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(Leaving way, std::ostream* out) { *out << Name(way); }

class LeavingABox : public MessageBoxesManaged,
                    public ::testing::WithParamInterface<std::tuple<LeavingCase, Leaving>> {};

TEST_P(LeavingABox, AnswersNoOrCancelNeverYes)
{
    const auto& [c, way] = GetParam();
    ProgramMessageBoxes boxes;
    BoxLeft leave(way);
    const int answer = AskQuestion("Go on with the change?", "Leaving a box", c.style);
    EXPECT_TRUE(leave.left);
    EXPECT_EQ(answer, c.answer) << c.name << ", left by " << Name(way);
}

const LeavingCase kLeavingCases[] = {
    {"Ok", wxOK, wxOK},
    {"OkCancel", wxOK | wxCANCEL, wxCANCEL},
    {"YesNo", wxYES_NO, wxNO},
    {"YesNoQuestion", wxYES_NO | wxICON_QUESTION, wxNO},
    {"YesNoCancel", wxYES_NO | wxCANCEL, wxCANCEL},
    {"Error", wxOK | wxICON_ERROR, wxOK},
};

INSTANTIATE_TEST_SUITE_P(EveryButtonSet, LeavingABox,
                         ::testing::Combine(::testing::ValuesIn(kLeavingCases),
                                            ::testing::Values(Leaving::Escape, Leaving::CloseBox)),
                         [](const ::testing::TestParamInfo<std::tuple<LeavingCase, Leaving>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Leaving::Escape ? "_Escape" : "_CloseBox");
                         });

// Esc in a question of the program's own, "There are no tau angles present
// - do you want to add some?": the editor does not open and the model stays
// as it was.
TEST_F(MessageBoxesManaged, EscInTheQuestionBeforeAnEmptyEditorOpensNothing)
{
    ProgramMessageBoxes boxes;
    ASSERT_EQ(tau_spec_count, 0);
    data_modified = false;
    // The question's box, untitled, is the one dialog to come.
    ModalScript script;
    script.On("");
    BoxLeft leave(Leaving::Escape);
    Menu(ID_TAU_ANGLES);
    PumpEvents();
    EXPECT_TRUE(leave.left);
    EXPECT_EQ(script.Dialogs(), Lines{""});
    EXPECT_EQ(tau_spec_count, 0);
    EXPECT_FALSE(data_modified);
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
