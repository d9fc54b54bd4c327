// Where the program's windows open under a window manager, as a user sees
// them: the windows of a calculation, all stored at one place, open where
// none hides the title bar of one before it (the manager's frames taken
// into account); a stored place and size come back the same at the next
// start, and never make a window smaller than its controls.
#include "main_panel_fixture.h"

#include "app/init_frame.h"
#include "base/text_frame.h"
#include "calc/calculation_driver.h"
#include "run/calc_settings.h"
#include "spectra/window/spectra_frame.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "support/window_manager.h"
#include "view/window/atoms_frame.h"

#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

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

// The rectangle of the window manager's frame round the X window id, title
// bar and edges included, as the X server and the manager tell it.
wxRect FrameOnTheDisplay(const std::string& id)
{
    const std::string info = Output("xwininfo -id " + id + " 2>/dev/null");
    auto number = [&info](const char* field) {
        const std::size_t p = info.find(field);
        return p == std::string::npos ? 0 : std::atoi(info.c_str() + p + std::string(field).size());
    };
    const wxRect client(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                        number("Height:"));
    // left, right, top, bottom
    int extents[4] = {0, 0, 0, 0};
    const std::string line = Output("xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null");
    if (line.find('=') != std::string::npos)
        std::sscanf(line.c_str() + line.find('=') + 1, "%d, %d, %d, %d", &extents[0], &extents[1], &extents[2],
                    &extents[3]);
    return wxRect(client.x - extents[0], client.y - extents[2], client.width + extents[0] + extents[1],
                  client.height + extents[2] + extents[3]);
}

// The part of a frame by which the user knows the window and takes hold
// of it: its title bar, as far as the start of the menu bar.
wxRect TitleBar(const wxRect& frame) { return wxRect(frame.x, frame.y, std::min(frame.width, 160), 20); }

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

    WindowManagerRun window_manager_;
};

// A fresh configuration stores every window at one place: after Calculate
// the Control, atoms, spectra and output windows each show the title bar
// by which the user takes hold of them.
TEST_F(ManagedWindowPlacement, EveryWindowOfACalculationCanBeSeen)
{
    const int one_place[5] = {30, 30, 500, 400, 0};
    data_modified = false;
    main_frame->Close(true);
    PumpEvents();
    ASSERT_EQ(main_frame, nullptr);
    std::copy(one_place, one_place + 5, main_window_geometry);
    for (auto& row : window_geometry)
        std::copy(one_place, one_place + 5, row);
    RebuildMainWindow();
    ASSERT_NE(main_frame, nullptr);
    atoms_plot_enabled = 1;
    spectra_plot_enabled = 1;
    show_output_window = 1;
    Panel()->LoadSettings();
    Panel()->TransferDataToWindow();
    Button(ID_PANEL_CALCULATE);
    PumpEvents();
    ASSERT_EQ(results_valid, 1) << recorder_.All();
    const struct {
        const char* name;
        wxFrame* window;
    } windows[] = {
        {"Control window", main_frame},
        {"atoms window", atoms_frame},
        {"spectra window", spec_frame},
        {"output window", main_frame->output_window},
    };
    for (const auto& w : windows) {
        ASSERT_NE(w.window, nullptr) << w.name;
        WaitFor([&w] { return !ViewableWindowsTitled(w.window->GetTitle().utf8_string()).empty(); }, 10000,
                PumpEvents);
    }
    PumpEvents();
    SaveScreenshotAtOrigin(main_frame, "placement_control_window");
    // In the order they opened, each over the ones before it: none hides
    // the title bar of one before it.
    std::vector<wxRect> frames;
    for (const auto& w : windows) {
        const std::vector<std::string> ids = ViewableWindowsTitled(w.window->GetTitle().utf8_string());
        ASSERT_EQ(ids.size(), 1u) << w.name;
        frames.push_back(FrameOnTheDisplay(ids[0]));
    }
    for (std::size_t later = 1; later < frames.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            EXPECT_FALSE(frames[later].Intersects(TitleBar(frames[earlier])))
                << windows[later].name << " at " << ::testing::PrintToString(Numbers(frames[later])) << " over "
                << windows[earlier].name << " at " << ::testing::PrintToString(Numbers(frames[earlier]));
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
    start.came = WaitFor([&shown] { return !shown().empty(); }, 20000, PumpEvents);
    if (start.came) {
        const std::string id = shown().front();
        // Until the manager has framed it and the program has settled.
        WaitFor([&id] { return Output("xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null").find('=') !=
                               std::string::npos; },
                5000, PumpEvents);
        WaitFor([] { return false; }, 500, PumpEvents);
        start.frame = FrameOnTheDisplay(id);
        Output("xdotool windowactivate --sync " + id + " key --clearmodifiers ctrl+x 2>/dev/null");
    }
    // The program ends by itself; one that does not is ended here.
    if (!WaitFor([&pid] { return Output("kill -0 " + pid + " 2>/dev/null && echo alive") != "alive"; }, 10000,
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

} // namespace
