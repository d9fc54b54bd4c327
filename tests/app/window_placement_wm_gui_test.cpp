// Where the program's windows open under a window manager, as a user sees
// them: the windows of a calculation, all stored at one place, open where
// none hides the title bar of one before it (the manager's frames taken
// into account); a stored place and size come back the same at the next
// start, and never make a window smaller than its controls.
#include "main_panel_fixture.h"

#include "app/calculate_command.h"
#include "app/init_frame.h"
#include "base/text_frame.h"
#include "calc/calculation_driver.h"
#include "platform/window_placement.h"
#include "run/calc_settings.h"
#include "spectra/window/spectra_frame.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "support/window_manager.h"
#include "view/window/atoms_frame.h"

#include <wx/dialog.h>
#include <wx/frame.h>

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
// Xlib's name for int, which the test library has for its own.
#undef Bool

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The longest a step waits for what it needs (the window manager, the
// program, the display), as a guard against a hang only: a busy machine may
// take many times what a step takes alone, and a step cut short would fail
// a test that passes later. Below the 300 seconds ctest gives a test, so a
// step that never comes fails by its own message.
constexpr int kHangGuard = 120000;

std::vector<int> Numbers(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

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

class ManagedWindowPlacement : public OpenSample {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WindowManagerRun::Running());
        ASSERT_NO_FATAL_FAILURE(OpenSample::SetUp());
        saved_.Keep(play_sound_file, program_folder, atoms_plot_enabled, spectra_plot_enabled, show_output_window,
                    main_window_geometry, window_geometry, results_valid);
        play_sound_file = [](const std::string&) { return true; };
        program_folder = dir_.path();
    }
    void TearDown() override
    {
        OpenSample::TearDown();
        FreeCalculationResults();
    }

    // The windows of a calculation, in the order they open.
    struct Shown {
        const char* name;
        wxFrame* window;
    };
    std::vector<Shown> CalculationWindows() const
    {
        return {{"Control window", main_frame},
                {"atoms window", atoms_frame},
                {"spectra window", spec_frame},
                {"output window", main_frame ? main_frame->output_window : nullptr}};
    }

    // The X window of window, once the window manager has framed it and
    // the toolkit knows where the frame lies (its rectangle is the frame's).
    static std::string FramedWindow(wxFrame* window)
    {
        std::string id;
        const std::string title = window->GetTitle().utf8_string();
        WaitFor(
            [&] {
                const std::vector<std::string> ids = ViewableWindowsTitled(title);
                if (ids.size() != 1)
                    return false;
                id = ids[0];
                const ManagedFrame frame = FrameOnTheDisplay(id);
                return frame.title_height > 0 && (window->IsMaximized() || frame.outer == window->GetRect());
            },
            kHangGuard, PumpEvents);
        return id;
    }

    // The Control window opens anew (at main_window_geometry), as after a
    // start with the model, with every result window switched on.
    void OpenTheControlWindow()
    {
        RebuildMainWindow();
        ASSERT_NE(main_frame, nullptr);
        atoms_plot_enabled = 1;
        spectra_plot_enabled = 1;
        show_output_window = 1;
        Panel()->LoadSettings();
        Panel()->TransferDataToWindow();
    }

    // Calculate, as the Control window's button gives it; then every
    // window it opened is framed.
    void Calculate()
    {
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
        ASSERT_EQ(results_valid, 1) << recorder_.All();
        for (const Shown& w : CalculationWindows()) {
            ASSERT_NE(w.window, nullptr) << w.name;
            ASSERT_FALSE(FramedWindow(w.window).empty()) << w.name;
        }
    }

    // File > Exit with the model unchanged: every window stores its place.
    void CloseTheProgramWindows()
    {
        data_modified = false;
        main_frame->Close(true);
        PumpEvents();
        ASSERT_EQ(main_frame, nullptr);
    }

    // The stored records of the Control, atoms, output and spectra
    // windows, as the preferences file has them (lines 16 to 19).
    static std::vector<std::vector<int>> StoredWindows()
    {
        std::vector<std::vector<int>> lines{{main_window_geometry, main_window_geometry + 5}};
        for (int row = 0; row < 3; ++row)
            lines.emplace_back(window_geometry[row], window_geometry[row] + 5);
        return lines;
    }

    // Every window's record as a fresh configuration has it: one place.
    static void StoreEveryWindowAtOnePlace()
    {
        const int one_place[5] = {30, 30, 500, 400, 0};
        std::copy(one_place, one_place + 5, main_window_geometry);
        for (auto& row : window_geometry)
            std::copy(one_place, one_place + 5, row);
    }

    WindowManagerRun window_manager_;
};

// A fresh configuration stores every window at one place: after Calculate
// the Control, atoms, spectra and output windows each show the whole title
// bar, title and buttons, by which the user takes hold of them, inside the
// screen.
TEST_F(ManagedWindowPlacement, EveryWindowOfACalculationCanBeSeen)
{
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    StoreEveryWindowAtOnePlace();
    ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
    ASSERT_NO_FATAL_FAILURE(Calculate());
    const std::vector<Shown> windows = CalculationWindows();
    SaveWholeScreen("placement_calculation_windows");
    const wxRect screen = wxGetClientDisplayRect();
    // In the order they opened, each over the ones before it: none hides
    // the title bar of one before it.
    std::vector<ManagedFrame> frames;
    for (const Shown& w : windows) {
        const std::string id = FramedWindow(w.window);
        ASSERT_FALSE(id.empty()) << w.name;
        frames.push_back(FrameOnTheDisplay(id));
        EXPECT_TRUE(screen.Contains(TitleBar(frames.back())))
            << w.name << " at " << ::testing::PrintToString(Numbers(frames.back().outer));
    }
    for (std::size_t later = 1; later < frames.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            EXPECT_FALSE(frames[later].outer.Intersects(TitleBar(frames[earlier])))
                << windows[later].name << " at " << ::testing::PrintToString(Numbers(frames[later].outer))
                << " over " << windows[earlier].name << " at "
                << ::testing::PrintToString(Numbers(frames[earlier].outer));
}

// The user moves the atoms window over the Control window's title bar and
// leaves the program: at the next start Calculate opens the atoms window
// there again, over the title bar (only a place the program chooses is
// moved off the title bars of the others). The window manager frames it
// round the place the program gives: the frame may lie its own edges
// away from where it was left.
TEST_F(ManagedWindowPlacement, APlaceTheUserChoseComesBackOverATitleBar)
{
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    StoreEveryWindowAtOnePlace();
    ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
    ASSERT_NO_FATAL_FAILURE(Calculate());
    const ManagedFrame control = FrameOnTheDisplay(FramedWindow(main_frame));
    const std::string atoms = FramedWindow(atoms_frame);
    ASSERT_FALSE(atoms.empty());
    // Over the middle of the Control window's title bar, as the user drags
    // it there.
    const wxPoint over(control.outer.x + control.outer.width / 3, control.outer.y + control.title_height / 2);
    Output("xdotool windowmove --sync " + atoms + " " + std::to_string(over.x) + " " + std::to_string(over.y) +
           " 2>/dev/null");
    // Until the program knows where the manager put it, and it stays.
    wxRect left_at;
    ASSERT_TRUE(WaitFor(
        [&] {
            const wxRect shown = FrameOnTheDisplay(atoms).outer;
            const bool settled = shown == left_at && atoms_frame->GetRect() == shown;
            left_at = shown;
            WaitFor([] { return false; }, 200, PumpEvents);
            return settled;
        },
        kHangGuard, PumpEvents));
    ASSERT_TRUE(left_at.Intersects(TitleBar(control))) << ::testing::PrintToString(Numbers(left_at));
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
    ASSERT_NO_FATAL_FAILURE(Calculate());
    const ManagedFrame control_again = FrameOnTheDisplay(FramedWindow(main_frame));
    const ManagedFrame atoms_again = FrameOnTheDisplay(FramedWindow(atoms_frame));
    ASSERT_EQ(Numbers(control_again.outer), Numbers(control.outer)) << "the Control window moved";
    SaveWholeScreen("placement_over_a_title_bar");
    EXPECT_TRUE(atoms_again.outer.Intersects(TitleBar(control_again)))
        << ::testing::PrintToString(Numbers(atoms_again.outer));
    const wxPoint off = atoms_again.outer.GetPosition() - left_at.GetPosition();
    EXPECT_LE(std::abs(off.x), atoms_again.outer.width - atoms_frame->GetClientSize().x)
        << ::testing::PrintToString(Numbers(atoms_again.outer)) << " left at "
        << ::testing::PrintToString(Numbers(left_at));
    EXPECT_LE(std::abs(off.y), atoms_again.title_height)
        << ::testing::PrintToString(Numbers(atoms_again.outer)) << " left at "
        << ::testing::PrintToString(Numbers(left_at));
}

// Three starts of the program with one configuration, each with Calculate
// and File > Exit: each window stores the place and size it opened at, so
// every start stores the same.
TEST_F(ManagedWindowPlacement, EveryStartStoresTheSamePlacesAndSizes)
{
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    StoreEveryWindowAtOnePlace();
    std::vector<std::vector<std::vector<int>>> stored;
    for (int start = 0; start < 3; ++start) {
        ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
        ASSERT_NO_FATAL_FAILURE(Calculate());
        ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
        stored.push_back(StoredWindows());
    }
    EXPECT_EQ(stored[1], stored[0]);
    EXPECT_EQ(stored[2], stored[0]);
}

// Within one run a second Calculate makes the atoms window again: it opens
// at the size the one before it had.
TEST_F(ManagedWindowPlacement, AWindowMadeAgainKeepsItsSize)
{
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    StoreEveryWindowAtOnePlace();
    ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
    ASSERT_NO_FATAL_FAILURE(Calculate());
    const wxSize atoms = atoms_frame->GetSize();
    for (int again = 1; again <= 2; ++again) {
        ASSERT_NO_FATAL_FAILURE(Calculate());
        EXPECT_EQ(atoms_frame->GetSize(), atoms) << "made again " << again;
    }
}

// The atoms and spectra windows that a Calculate replaces store their
// places as they go, before the new ones are made from the records (the
// toolkit deletes a window later).
TEST_F(ManagedWindowPlacement, AReplacedWindowStoresItsPlaceBeforeTheNextOneOpens)
{
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    StoreEveryWindowAtOnePlace();
    ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
    ASSERT_NO_FATAL_FAILURE(Calculate());
    const wxPoint atoms = atoms_frame->GetPosition();
    const wxPoint spectra = spec_frame->GetPosition();
    CloseResultWindows();
    EXPECT_EQ((std::vector<int>{window_geometry[0][0], window_geometry[0][1]}), (std::vector<int>{atoms.x, atoms.y}));
    EXPECT_EQ((std::vector<int>{window_geometry[2][0], window_geometry[2][1]}),
              (std::vector<int>{spectra.x, spectra.y}));
    PumpEvents();
}

// The user maximises the atoms window and restores it, by the window
// manager's title bar or by the program: the next atoms window (the next
// Calculate) opens at the restored size, not maximised, and that is what
// is stored.
class ManagedMaximisedWindow : public ManagedWindowPlacement, public ::testing::WithParamInterface<bool> {};

TEST_P(ManagedMaximisedWindow, ComesBackAtItsRestoredSize)
{
    const bool by_title_bar = GetParam();
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    StoreEveryWindowAtOnePlace();
    ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
    ASSERT_NO_FATAL_FAILURE(Calculate());
    wxFrame* atoms = atoms_frame;
    const std::string id = FramedWindow(atoms);
    const wxRect before = atoms->GetRect();
    const ManagedFrame frame = FrameOnTheDisplay(id);
    // A double click on the title bar maximises the window, and restores it.
    const auto toggle = [&](bool maximise) {
        if (by_title_bar) {
            const wxRect bar = maximise ? TitleBar(frame) : TitleBar(FrameOnTheDisplay(id));
            Output("xdotool mousemove " + std::to_string(bar.x + bar.width / 2) + " " +
                   std::to_string(bar.y + bar.height / 2) + " click --repeat 2 --delay 80 1");
        } else {
            atoms->Maximize(maximise);
        }
        WaitFor([&] { return atoms->IsMaximized() == maximise; }, kHangGuard, PumpEvents);
        ASSERT_EQ(atoms->IsMaximized(), maximise);
        ASSERT_FALSE(FramedWindow(atoms).empty());
    };
    ASSERT_NO_FATAL_FAILURE(toggle(true));
    SaveWholeScreen(std::string("placement_maximised_") + (by_title_bar ? "by_title_bar" : "by_program"));
    ASSERT_NO_FATAL_FAILURE(toggle(false));
    // (GTK may restore it a few pixels higher than it was.)
    const wxRect restored = atoms->GetRect();
    ASSERT_LE(std::abs(restored.height - before.height), 10) << restored.height << " after " << before.height;
    ASSERT_NO_FATAL_FAILURE(Calculate());
    ASSERT_NE(atoms_frame, atoms);
    EXPECT_FALSE(atoms_frame->IsMaximized());
    EXPECT_EQ(atoms_frame->GetSize(), restored.GetSize());
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    // The record holds the size without the manager's frame (its edges
    // and title bar), and no maximised state.
    EXPECT_EQ(window_geometry[0][4], 0);
    const wxSize stored(window_geometry[0][2], window_geometry[0][3]);
    const wxSize edges = restored.GetSize() - stored;
    EXPECT_GE(edges.x, 0);
    EXPECT_LE(edges.x, frame.outer.width / 10) << stored.x << " x " << stored.y;
    EXPECT_GE(edges.y, 0);
    EXPECT_LE(edges.y, frame.title_height * 2) << stored.x << " x " << stored.y;
}

INSTANTIATE_TEST_SUITE_P(Ways, ManagedMaximisedWindow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ByTheTitleBar" : "ByTheProgram");
                         });

// The atoms and spectra windows, left at their places (maximised or not),
// through rounds of opening another model (which closes them) and
// Calculate (which opens them again from their records): at each round
// they come back at the place and size they had (a maximised one, once
// restored, at the size), and their records hold that size, not the
// maximised one, whether the windows went with the model or with the
// program.
class ManagedWindowRounds : public ManagedWindowPlacement, public ::testing::WithParamInterface<bool> {
protected:
    // Another model, as File > Open gives it, with every result window on.
    void OpenAnotherModel(const char* sample)
    {
        ASSERT_NO_FATAL_FAILURE(OpenShippedSample(sample));
        atoms_plot_enabled = 1;
        spectra_plot_enabled = 1;
        show_output_window = 1;
        Panel()->LoadSettings();
        Panel()->TransferDataToWindow();
    }
    // The frames of the atoms and spectra windows on the display.
    std::vector<wxRect> ResultFrames()
    {
        std::vector<wxRect> frames;
        for (wxFrame* window : {atoms_frame, spec_frame})
            frames.push_back(FrameOnTheDisplay(FramedWindow(window)).outer);
        return frames;
    }
    void MaximiseResultWindows(bool maximise)
    {
        for (wxFrame* window : {atoms_frame, spec_frame})
            window->Maximize(maximise);
        ASSERT_TRUE(WaitFor([&] { return atoms_frame->IsMaximized() == maximise && spec_frame->IsMaximized() == maximise; },
                            kHangGuard, PumpEvents));
        for (wxFrame* window : {atoms_frame, spec_frame})
            ASSERT_FALSE(FramedWindow(window).empty());
        // The manager's frame of a maximised window changes after the
        // state: until each frame covers the work area.
        if (maximise) {
            ASSERT_TRUE(MaximisedFramesShown()) << ::testing::PrintToString(Numbers(ResultFrames()[0])) << " and "
                                                << ::testing::PrintToString(Numbers(ResultFrames()[1]));
        }
    }
    // Whether the result windows are maximised and the window manager has
    // given each the frame of that state, the whole work area, waiting
    // for it a while.
    bool MaximisedFramesShown()
    {
        return WaitFor(
            [&] {
                if (!atoms_frame->IsMaximized() || !spec_frame->IsMaximized())
                    return false;
                const std::vector<wxRect> frames = ResultFrames();
                return frames[0] == wxGetClientDisplayRect() && frames[1] == wxGetClientDisplayRect();
            },
            kHangGuard, PumpEvents);
    }
    // The stored places and sizes of the atoms and spectra windows and
    // their states.
    static std::vector<int> StoredSizes()
    {
        std::vector<int> records(window_geometry[0], window_geometry[0] + 5);
        records.insert(records.end(), window_geometry[2], window_geometry[2] + 5);
        return records;
    }
};

TEST_P(ManagedWindowRounds, NeitherMovesNorGrows)
{
    const bool maximised = GetParam();
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    StoreEveryWindowAtOnePlace();
    ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
    ASSERT_NO_FATAL_FAILURE(Calculate());
    // Another model, whose spectra window is wider (its strip): the sizes
    // its windows store as they go with the next model are the ones each
    // round must keep, and so the places they open at.
    ASSERT_NO_FATAL_FAILURE(OpenAnotherModel("methane.qnr"));
    ASSERT_NO_FATAL_FAILURE(Calculate());
    ASSERT_NO_FATAL_FAILURE(OpenAnotherModel("methane.qnr"));
    const std::vector<int> normal = StoredSizes();
    ASSERT_EQ(normal[4] + normal[9], 0);
    ASSERT_NO_FATAL_FAILURE(Calculate());
    const std::vector<wxRect> first = ResultFrames();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        if (maximised) {
            ASSERT_NO_FATAL_FAILURE(MaximiseResultWindows(true));
        }
        ASSERT_NO_FATAL_FAILURE(OpenAnotherModel("methane.qnr"));
        std::vector<int> replaced = normal;
        replaced[4] = replaced[9] = maximised ? 1 : 0;
        EXPECT_EQ(StoredSizes(), replaced);
        for (int calculate = 0; calculate < 2; ++calculate) {
            ASSERT_NO_FATAL_FAILURE(Calculate());
            if (maximised) {
                // They open maximised once the window manager has them.
                EXPECT_TRUE(MaximisedFramesShown()) << "Calculate " << calculate + 1;
                ASSERT_NO_FATAL_FAILURE(MaximiseResultWindows(false));
            }
            // Until the window manager has given them their frames (when
            // restored: at once only their states).
            std::vector<wxRect> now;
            WaitFor(
                [&] {
                    now = ResultFrames();
                    return now == first;
                },
                kHangGuard, PumpEvents);
            EXPECT_EQ(Numbers(now[0]), Numbers(first[0])) << "atoms window, Calculate " << calculate + 1;
            EXPECT_EQ(Numbers(now[1]), Numbers(first[1])) << "spectra window, Calculate " << calculate + 1;
            if (maximised && calculate == 0) {
                ASSERT_NO_FATAL_FAILURE(MaximiseResultWindows(true));
            }
        }
    }
    // Quitting with the windows maximised stores their restored sizes too:
    // by what every way out of the program stores (File > Exit, a signal),
    // and by the Control window's close.
    if (maximised) {
        ASSERT_NO_FATAL_FAILURE(MaximiseResultWindows(true));
    }
    std::vector<int> quit = normal;
    quit[4] = quit[9] = maximised ? 1 : 0;
    StoreEveryWindowPlacement();
    EXPECT_EQ(StoredSizes(), quit) << "stored at the program's end";
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    EXPECT_EQ(StoredSizes(), quit) << "stored as the Control window closed";
}

INSTANTIATE_TEST_SUITE_P(Windows, ManagedWindowRounds, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Maximised" : "AsPlaced");
                         });

// The atoms and spectra windows maximised the moment Calculate opens them,
// before their places have settled, and then left with the model: each
// record keeps the place and size the window opened at, and its maximised
// state.
class ManagedWindowMaximisedAsItOpens : public ManagedWindowRounds {};

TEST_F(ManagedWindowMaximisedAsItOpens, KeepsItsRecordAndItsState)
{
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    StoreEveryWindowAtOnePlace();
    ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
    // The sizes the windows of this model keep, as the rounds above.
    for (int run = 0; run < 2; ++run) {
        ASSERT_NO_FATAL_FAILURE(Calculate());
        ASSERT_NO_FATAL_FAILURE(OpenAnotherModel("methane.qnr"));
    }
    const std::vector<int> normal = StoredSizes();
    ASSERT_EQ(normal[4] + normal[9], 0);
    Button(ID_PANEL_CALCULATE);
    ASSERT_NE(atoms_frame, nullptr);
    ASSERT_NE(spec_frame, nullptr);
    ASSERT_NO_FATAL_FAILURE(MaximiseResultWindows(true));
    ASSERT_NO_FATAL_FAILURE(OpenAnotherModel("methane.qnr"));
    std::vector<int> maximised = normal;
    maximised[4] = maximised[9] = 1;
    EXPECT_EQ(StoredSizes(), maximised);
}

// The frame extents of an X window as the manager sets them: left, right,
// top, bottom.
void SetFrameExtents(Display* display, Window window, const std::vector<long>& edges)
{
    XChangeProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(edges.data()), 4);
    XSync(display, False);
}

// A notice of a window's frame extents that the manager clears the moment
// the program first looks at it, before the program handles it: as on a
// busy machine, where the manager lets the window go in between. A second
// property set after the extents tells that the notice has come.
struct LateFrameNotice {
    Window window = None;
    Atom extents = None;
    Atom mark = None;
    bool cleared = false;
    bool marked = false;
};

GdkFilterReturn ClearAsTheProgramLooks(GdkXEvent* native, GdkEvent*, gpointer data)
{
    auto* notice = static_cast<LateFrameNotice*>(data);
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type != PropertyNotify || event->xproperty.window != notice->window) return GDK_FILTER_CONTINUE;
    if (event->xproperty.atom == notice->mark) {
        notice->marked = true;
        return GDK_FILTER_REMOVE;
    }
    if (event->xproperty.atom == notice->extents && event->xproperty.state == PropertyNewValue && !notice->cleared) {
        notice->cleared = true;
        SetFrameExtents(event->xproperty.display, notice->window, {0, 0, 0, 0});
    }
    return GDK_FILTER_CONTINUE;
}

// The manager tells once more of the frame of window, let go, and clears it
// as the program reads the notice; the program has handled the notice.
void TellAFrameLate(Window window, const std::vector<long>& edges)
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    LateFrameNotice notice;
    notice.window = window;
    notice.extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    notice.mark = XInternAtom(display, "QUELTAN_TEST_MARK", False);
    gdk_window_add_filter(nullptr, ClearAsTheProgramLooks, &notice);
    SetFrameExtents(display, window, edges);
    const long mark = 1;
    XChangeProperty(display, window, notice.mark, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&mark), 1);
    XSync(display, False);
    const bool marked = WaitFor([&notice] { return notice.marked; }, kHangGuard, PumpEvents);
    gdk_window_remove_filter(nullptr, ClearAsTheProgramLooks, &notice);
    ASSERT_TRUE(marked) << "the notices did not come";
    // The events before the mark handled too.
    PumpEvents();
    XDeleteProperty(display, window, notice.mark);
    SetFrameExtents(display, window, {0, 0, 0, 0});
}

// A dialog of the program (here the question that File > Open asks about
// unsaved changes) shows over the Control window and closes: the window
// manager lets it go, and openbox clears what it told of its frame. It is
// hidden as its modal loop ends and deleted later. A notice of its frame
// the program reads late, when the manager has cleared the extents since,
// is no word on the frames of the other windows.
void ShowAndCloseADialog()
{
    const std::string title = "Save changes to file:";
    wxDialog dialog(main_frame, wxID_ANY, title, wxDefaultPosition, wxSize(300, 120));
    dialog.Show();
    std::vector<std::string> ids;
    ManagedFrame framed;
    ASSERT_TRUE(WaitFor(
        [&] {
            ids = ViewableWindowsTitled(title);
            return ids.size() == 1 && (framed = FrameOnTheDisplay(ids[0])).title_height > 0;
        },
        kHangGuard, PumpEvents))
        << "the dialog was not framed";
    dialog.Hide();
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string extents = Output("xprop -id " + ids[0] + " _NET_FRAME_EXTENTS 2>/dev/null");
            return extents.find("= 0, 0, 0, 0") != std::string::npos || extents.find("not found") != std::string::npos;
        },
        kHangGuard, PumpEvents))
        << "the window manager kept the dialog";
    PumpEvents();
    ASSERT_NO_FATAL_FAILURE(TellAFrameLate(std::strtoul(ids[0].c_str(), nullptr, 0), {1, 1, framed.title_height, 1}));
}

// A window of a calculation, as the user knows it, and where its record is
// among the stored ones.
struct KeptWindow {
    const char* name;
    std::size_t shown;    // in CalculationWindows()
    std::size_t record;   // in StoredWindows()
};
void PrintTo(const KeptWindow& w, std::ostream* out) { *out << w.name; }

class ManagedWindowAfterADialog : public ManagedWindowPlacement, public ::testing::WithParamInterface<KeptWindow> {};

// A dialog closes, then the user moves a window of the calculation
// elsewhere: the program knows where its frame lies (not the corner inside
// it, the frame's edge and title bar further right and lower), stores that
// place, and the next start opens the window there again.
TEST_P(ManagedWindowAfterADialog, AWindowMovedAfterwardsComesBackWhereItWasLeft)
{
    const KeptWindow& kept = GetParam();
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    StoreEveryWindowAtOnePlace();
    ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
    ASSERT_NO_FATAL_FAILURE(Calculate());
    ASSERT_NO_FATAL_FAILURE(ShowAndCloseADialog());
    wxFrame* window = CalculationWindows()[kept.shown].window;
    const std::string id = FramedWindow(window);
    ASSERT_FALSE(id.empty());
    const wxRect frame = FrameOnTheDisplay(id).outer;
    // Odd places, a few dots in from the right and lower edges: not where
    // the program puts a window by itself.
    const wxRect screen = wxGetClientDisplayRect();
    const int x = std::max(screen.x, screen.GetRight() + 1 - frame.width - 7);
    const int y = std::max(screen.y, screen.GetBottom() + 1 - frame.height - 9);
    Output("xdotool windowmove --sync " + id + " " + std::to_string(x) + " " + std::to_string(y) + " 2>/dev/null");
    wxRect left_at;
    EXPECT_TRUE(WaitFor(
        [&] {
            left_at = FrameOnTheDisplay(id).outer;
            return left_at.GetPosition() != frame.GetPosition() && window->GetRect() == left_at;
        },
        kHangGuard, PumpEvents))
        << "the frame is at " << ::testing::PrintToString(Numbers(left_at)) << ", the program has it at "
        << ::testing::PrintToString(Numbers(window->GetRect()));
    ASSERT_NE(left_at.GetPosition(), frame.GetPosition()) << "the window did not move";
    ASSERT_NO_FATAL_FAILURE(CloseTheProgramWindows());
    const std::vector<int> record = StoredWindows()[kept.record];
    EXPECT_EQ((std::vector<int>{record[0], record[1]}), (std::vector<int>{left_at.x, left_at.y})) << "stored";
    // The next start.
    ASSERT_NO_FATAL_FAILURE(OpenTheControlWindow());
    ASSERT_NO_FATAL_FAILURE(Calculate());
    const std::string again = FramedWindow(CalculationWindows()[kept.shown].window);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(Numbers(FrameOnTheDisplay(again).outer), Numbers(left_at)) << "at the next start";
}

INSTANTIATE_TEST_SUITE_P(Windows, ManagedWindowAfterADialog,
                         ::testing::Values(KeptWindow{"ControlWindow", 0, 0}, KeptWindow{"AtomsWindow", 1, 1},
                                           KeptWindow{"SpectraWindow", 2, 3}, KeptWindow{"OutputWindow", 3, 2}),
                         [](const ::testing::TestParamInfo<KeptWindow>& info) { return std::string(info.param.name); });

// The program itself, started as a user starts it under the display of the
// test, with home as its home folder and arguments after its path. One
// still running at the end of the test is killed.
class RunningProgram {
public:
    RunningProgram(const std::string& home, const std::string& arguments)
        : errors_(home + "/errors.txt")
    {
        pid_ = Output("HOME=" + home + " " + ProgramDir() + "/queltan " + arguments + " >/dev/null 2>" + errors_ +
                      " & echo $!");
    }
    ~RunningProgram()
    {
        if (!Ended(0))
            Output("kill -KILL " + pid_);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The X window titled title, once the window manager has framed it and
    // the program has settled; empty when none came.
    std::string Window(const std::string& title) const
    {
        std::vector<std::string> ids;
        if (!WaitFor([&] { return (ids = ViewableWindowsTitled(title)).size() == 1; }, kHangGuard, PumpEvents))
            return "";
        const std::string id = ids.front();
        WaitFor([&id] { return FrameOnTheDisplay(id).title_height > 0; }, kHangGuard, PumpEvents);
        Settle();
        return id;
    }
    // Whether the program has ended, waiting up to ms for it.
    bool Ended(int ms) const
    {
        return WaitFor([this] { return Output("kill -0 " + pid_ + " 2>/dev/null && echo alive") != "alive"; }, ms,
                       PumpEvents);
    }
    void Signal(const std::string& name) const { Output("kill -" + name + " " + pid_); }
    std::string Errors() const { return ReadWholeFile(errors_); }
    // Time for the program to hear of what the display did.
    static void Settle() { WaitFor([] { return false; }, 500, PumpEvents); }

private:
    std::string pid_;
    std::string errors_;
};

// The window the display has active now.
std::string ActiveWindow() { return Output("xdotool getactivewindow 2>/dev/null"); }

// The user presses keys in the window id.
void PressKeys(const std::string& id, const std::string& keys)
{
    Output("xdotool windowactivate --sync " + id + " key --clearmodifiers " + keys + " 2>/dev/null");
}

// The user closes the window id by its close box (the window manager's
// Alt+F4 does what the box does).
void CloseByTheCloseBox(const std::string& id) { PressKeys(id, "alt+F4"); }

// The ways out of the program with a model open in the Control window.
enum class Road { FileExit, Terminate, ControlCloseBoxThenQuit, EveryCloseBox };

struct LeavingRoad {
    const char* name;
    Road road;
};
void PrintTo(const LeavingRoad& r, std::ostream* out) { *out << r.name; }

const char* const kControlWindowTitle = "QUELTAN [water.qnr]";
const char* const kStartWindowTitle = "QUELTAN Startup Window";

// The user leaves the program, its Control window id on the display, by
// road.
void Leave(const RunningProgram& program, const std::string& control, Road road)
{
    switch (road) {
    case Road::FileExit:
        // File > Exit, by the menu's keys; "Are you sure...?" Yes.
        PressKeys(control, "alt+f");
        ASSERT_TRUE(WaitFor([] { return !ViewablePopups().empty(); }, kHangGuard, PumpEvents)) << "no menu";
        Output("xdotool key --clearmodifiers x 2>/dev/null");
        // "Are you sure you want to quit QUELTAN?" comes over it, active:
        // Return, its default button, Yes.
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::string active = ActiveWindow();
                if (!active.empty() && active != control)
                    Output("xdotool key --clearmodifiers Return 2>/dev/null");
                return program.Ended(700);
            },
            kHangGuard, PumpEvents))
            << "the program did not end";
        break;
    case Road::Terminate:
        program.Signal("TERM");
        break;
    case Road::ControlCloseBoxThenQuit:
    case Road::EveryCloseBox: {
        CloseByTheCloseBox(control);
        // On a busy machine the keys can come before the window manager has
        // made the window active, and are lost: the user presses again.
        if (!WaitFor([] { return ViewableWindowsTitled(kControlWindowTitle).empty(); }, 5000, PumpEvents))
            CloseByTheCloseBox(control);
        const std::string start = program.Window(kStartWindowTitle);
        ASSERT_FALSE(start.empty()) << "the start window did not come back";
        if (road == Road::EveryCloseBox)
            CloseByTheCloseBox(start);
        else
            PressKeys(start, "ctrl+x");   // its Quit
        break;
    }
    }
    ASSERT_TRUE(program.Ended(kHangGuard)) << "the program did not end";
}

class ManagedProgramLeaving : public ::testing::TestWithParam<LeavingRoad> {
protected:
    WindowManagerRun window_manager_;
};

// A model opened from the command line, its Control window moved by the
// user into the far corner of the screen (beyond 1000 on a large screen):
// whichever way the user leaves, the next start opens the Control window
// where it was left, at the size it had, and stores that again.
TEST_P(ManagedProgramLeaving, TheControlWindowComesBackWhereItWasLeft)
{
    ASSERT_TRUE(WindowManagerRun::Running());
    TempDir home;
    const std::string model = home.path() + "/water.qnr";
    {
        std::ofstream out(model, std::ios::binary);
        out << ReadWholeFile(SourcePath("data/samples/water.qnr"));
    }
    wxRect left_at;
    {
        RunningProgram program(home.path(), model);
        const std::string control = program.Window(kControlWindowTitle);
        ASSERT_FALSE(control.empty()) << program.Errors();
        const wxRect screen = wxGetClientDisplayRect();
        const wxRect frame = FrameOnTheDisplay(control).outer;
        // Odd places, a few dots in from the right and lower edges: not
        // where a start would put it by itself.
        const int x = std::max(0, screen.GetRight() + 1 - frame.width - 7);
        const int y = std::max(0, screen.GetBottom() + 1 - frame.height - 9);
        Output("xdotool windowmove --sync " + control + " " + std::to_string(x) + " " + std::to_string(y) +
               " 2>/dev/null");
        RunningProgram::Settle();
        left_at = FrameOnTheDisplay(control).outer;
        ASSERT_NE(left_at.GetPosition(), frame.GetPosition()) << "the window did not move";
        ASSERT_TRUE(screen.Contains(left_at)) << ::testing::PrintToString(Numbers(left_at));
        ASSERT_NO_FATAL_FAILURE(Leave(program, control, GetParam().road));
    }
    RunningProgram again(home.path(), model);
    const std::string control = again.Window(kControlWindowTitle);
    ASSERT_FALSE(control.empty()) << again.Errors();
    EXPECT_EQ(Numbers(FrameOnTheDisplay(control).outer), Numbers(left_at));
    again.Signal("TERM");
    EXPECT_TRUE(again.Ended(kHangGuard));
}

INSTANTIATE_TEST_SUITE_P(Roads, ManagedProgramLeaving,
                         ::testing::Values(LeavingRoad{"FileExit", Road::FileExit},
                                           LeavingRoad{"SignalToEnd", Road::Terminate},
                                           LeavingRoad{"ControlCloseBoxThenQuit", Road::ControlCloseBoxThenQuit},
                                           LeavingRoad{"EveryCloseBox", Road::EveryCloseBox}),
                         [](const ::testing::TestParamInfo<LeavingRoad>& info) { return std::string(info.param.name); });

// The window shown now and titled title (a whole-name pattern), if any.
std::string ActiveWindowTitled(const std::string& title)
{
    const std::string active = ActiveWindow();
    if (active.empty())
        return "";
    const std::string name = Output("xdotool getwindowname " + active + " 2>/dev/null");
    return name == title ? active : "";
}

// The user's road of a session with two models: water opened from the
// command line, Calculate, File > Open of methane ("Save changes" No),
// File > Exit. At every start the Control window opens where the one before
// it was (not its frame's edge and title bar further right and lower at
// each start), and every run stores the same.
TEST(ManagedProgramSessions, TheControlWindowStaysThroughAnotherModel)
{
    WindowManagerRun window_manager;
    ASSERT_TRUE(WindowManagerRun::Running());
    TempDir home;
    for (const char* sample : {"water.qnr", "methane.qnr"}) {
        std::ofstream out(home.path() + "/" + sample, std::ios::binary);
        out << ReadWholeFile(SourcePath(std::string("data/samples/") + sample));
    }
    std::vector<wxRect> frames;
    std::vector<std::string> records;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        RunningProgram program(home.path(), home.path() + "/water.qnr");
        const std::string control = program.Window(kControlWindowTitle);
        ASSERT_FALSE(control.empty()) << program.Errors();
        frames.push_back(FrameOnTheDisplay(control).outer);
        // Calculate has the focus of the Control window; its windows open.
        PressKeys(control, "space");
        for (const char* title : {"Queltan Atoms Window", "Queltan Spectra Window", "Queltan Output"})
            ASSERT_FALSE(program.Window(title).empty()) << title << ": " << program.Errors();
        PressKeys(control, "ctrl+o");
        std::string chooser;
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::string question = ActiveWindowTitled("Save changes to file:");
                if (!question.empty())
                    Output("xdotool key --clearmodifiers alt+n 2>/dev/null");
                chooser = ActiveWindowTitled("Open a QUELTAN Data File");
                return !chooser.empty();
            },
            kHangGuard, PumpEvents))
            << "no file chooser";
        // The file's path typed into the chooser's location.
        PressKeys(chooser, "ctrl+l");
        Output("xdotool type --clearmodifiers '" + home.path() + "/methane.qnr' 2>/dev/null");
        Output("xdotool key --clearmodifiers Return 2>/dev/null");
        const std::string methane = program.Window("QUELTAN [methane.qnr]");
        ASSERT_FALSE(methane.empty()) << program.Errors();
        ASSERT_NO_FATAL_FAILURE(Leave(program, methane, Road::FileExit));
        records.push_back(Output("grep '^line16=' " + home.path() + "/.QUELTAN"));
    }
    for (int start = 1; start < 3; ++start) {
        EXPECT_EQ(Numbers(frames[start]), Numbers(frames[0])) << "start " << start + 1;
        EXPECT_EQ(records[start], records[0]) << "run " << start + 1;
    }
}

#ifndef QUELTAN_PLACEMENT_SCREEN_ONLY

// The configuration file's line key (of the stored preferences) becomes
// value.
void SetStoredLine(const std::string& file, const std::string& key, const std::string& value)
{
    std::string text = ReadWholeFile(file);
    const std::size_t at = text.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key << " is not in " << file;
    const std::size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end - at - 1, key + "=" + value);
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

// One start of the program itself, as a user starts it, under the display
// of the test with home as its home folder: its start window comes up, is
// measured and closed with Ctrl+X, and the program ends. What the program
// printed on its error output is kept.
struct ProgramStart {
    bool came = false;
    wxRect frame;
    std::string errors;
};

ProgramStart StartAndQuitTheProgram(const std::string& home)
{
    ProgramStart start;
    const std::string errors = home + "/errors.txt";
    const std::string command = "HOME=" + home + " " + ProgramDir() + "/queltan >/dev/null 2>" + errors + " & echo $!";
    const std::string pid = Output(command);
    const auto shown = [] { return ViewableWindowsTitled("QUELTAN Startup Window"); };
    start.came = WaitFor([&shown] { return !shown().empty(); }, kHangGuard, PumpEvents);
    if (start.came) {
        const std::string id = shown().front();
        // Until the manager has framed it and the program has settled.
        WaitFor([&id] { return Output("xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null").find('=') !=
                               std::string::npos; },
                kHangGuard, PumpEvents);
        WaitFor([] { return false; }, 500, PumpEvents);
        start.frame = FrameOnTheDisplay(id).outer;
        Output("xdotool windowactivate --sync " + id + " key --clearmodifiers ctrl+x 2>/dev/null");
    }
    // The program ends by itself; one that does not is ended here.
    if (!WaitFor([&pid] { return Output("kill -0 " + pid + " 2>/dev/null && echo alive") != "alive"; }, kHangGuard,
                 PumpEvents)) {
        ADD_FAILURE() << "the program did not end";
        Output("kill " + pid);
    }
    start.errors = ReadWholeFile(errors);
    return start;
}

// The stored start-window record in the preferences file under home.
std::string StoredStartWindow(const std::string& home)
{
    const std::string text = ReadWholeFile(home + "/.QUELTAN");
    const std::size_t at = text.find("\nline15=");
    return at == std::string::npos ? "" : text.substr(at + 8, text.find('\n', at + 1) - at - 8);
}

// The start window at the place and size a run stored, at two starts of
// the program in a row: it opens there without squeezing its controls
// (which GTK reports), and the next run stores the same again.
TEST(ManagedProgramStarts, AStoredPlaceAndSizeComeBackWholeAtEveryStart)
{
    WindowManagerRun window_manager;
    ASSERT_TRUE(WindowManagerRun::Running());
    TempDir home;
    // A first run writes the preferences.
    ASSERT_TRUE(StartAndQuitTheProgram(home.path()).came);
    const struct {
        const char* name;
        std::string record;
        wxPoint place;
    } stored[] = {
        {"as a run stored it", "0 0 500 475 0", {0, 0}},
        {"smaller than the controls", "200 100 300 200 0", {200, 100}},
        {"larger than the controls", "100 60 700 600 0", {100, 60}},
    };
    for (const auto& s : stored) {
        SCOPED_TRACE(s.name);
        ASSERT_NO_FATAL_FAILURE(SetStoredLine(home.path() + "/.QUELTAN", "line15", s.record));
        std::vector<std::string> records;
        std::vector<wxRect> frames;
        for (int run = 0; run < 2; ++run) {
            const ProgramStart start = StartAndQuitTheProgram(home.path());
            ASSERT_TRUE(start.came) << "run " << run;
            EXPECT_EQ(start.errors.find("CRITICAL"), std::string::npos) << "run " << run << ": " << start.errors;
            EXPECT_EQ(start.frame.GetPosition(), s.place) << "run " << run;
            frames.push_back(start.frame);
            records.push_back(StoredStartWindow(home.path()));
        }
        EXPECT_EQ(Numbers(frames[1]), Numbers(frames[0]));
        EXPECT_EQ(records[1], records[0]);
        if (s.name == std::string("as a run stored it") || s.name == std::string("larger than the controls")) {
            EXPECT_EQ(records[0], s.record);
        }
    }
}

#endif

} // namespace
