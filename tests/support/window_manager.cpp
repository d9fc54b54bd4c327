/*
 * Asks the display itself about windows by running xprop, xwininfo and xdotool in a shell and
 * picking values out of their text. Capture is the common way to those answers, and an empty or
 * failed answer becomes false, zero or a skipped window. The two classes each start a program,
 * wait for it to show on the display while PumpEvents keeps the toolkit's event loop running, and
 * stop it in the destructor. The process id in started_ tells the destructor whether there is
 * anything to stop.
 */
#include "support/window_manager.h"

#include "support/gui_harness.h"
#include "support/spawned_process.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to both spawned programs, which find the X server through DISPLAY.
extern char** environ;

namespace {

// What a shell command prints on its standard output, and its status.
int Capture(const std::string& command, std::string& out)
{
    out.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit status; it gives -1, so callers comparing with 0 see a
    // failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A title in single quotes for the shell, as a whole-name pattern for
// xdotool (a regular expression).
std::string QuotedPattern(const std::string& title)
{
    // Two layers of quoting: a single quote closes the shell string, adds an escaped quote and
    // opens it again, and a special character gets a backslash for the regular expression. The
    // title It's (1) becomes '^It'\''s \(1\)$'.
    std::string pattern = "'^";
    for (char c : title) {
        if (c == '\'')
            pattern += "'\\''";
        else if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += std::string("\\") + c;
        else
            pattern += c;
    }
    return pattern + "$'";
}

} // namespace

bool WindowManagerRun::Running()
{
    // The manager names a check window of its own on the root window; a
    // manager that has ended may leave the name of a window that is gone.
    std::string out;
    if (Capture("xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null", out) != 0)
        return false;
    const std::size_t hash = out.find("# ");
    // Without the property on the root window, xprop prints no "# " and there is no id to look up.
    if (hash == std::string::npos)
        return false;
    // The id runs from behind "# " to the next newline, blank or comma; if none follows, the count
    // is larger than the text and substr stops at its end.
    const std::string id = out.substr(hash + 2, out.find_first_of("\n ,", hash + 2) - hash - 2);
    std::string ignored;
    return Capture("xwininfo -id " + id + " >/dev/null 2>&1", ignored) == 0;
}

WindowManagerRun::WindowManagerRun()
{
    // started_ stays -1 here, so the destructor leaves a manager that was already running alone.
    if (Running())
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "openbox";
    char no_session[] = "--sm-disable";
    char* argv[] = {program, no_session, nullptr};
    const int failed = posix_spawnp(&started_, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        // After a failed spawn the process id is unspecified, so it is set back to the value the
        // destructor skips.
        started_ = -1;
        ADD_FAILURE() << "openbox could not be started: " << failed;
        return;
    }
    // The toolkit hears of the new manager through the event loop.
    if (!WaitFor(Running, 20000, PumpEvents))
        ADD_FAILURE() << "openbox did not take the display";
    PumpEvents();
}

WindowManagerRun::~WindowManagerRun()
{
    // Also guards kill itself: an id of -1 would signal every process the user may signal, and 0
    // the test's own process group.
    if (started_ <= 0)
        return;
    kill(started_, SIGTERM);
    int status = 0;
    // Collects the ended child, so that no zombie stays and the manager is really gone before the
    // toolkit's events are run.
    waitpid(started_, &status, 0);
    PumpEvents();
}

std::vector<std::string> ViewableWindowsTitled(const std::string& title)
{
    return FindWindows("--onlyvisible --name " + QuotedPattern(title));
}

ManagedFrame FrameOnTheDisplay(const std::string& id)
{
    std::string info;
    Capture("xwininfo -id " + id + " 2>/dev/null", info);
    // Reads the number behind the first occurrence of a label: atoi skips the blanks and stops at
    // the first character that is no digit. A missing label gives 0, as does a window that is
    // gone, whose info is empty.
    auto number = [&info](const char* field) {
        const std::size_t p = info.find(field);
        return p == std::string::npos ? 0 : std::atoi(info.c_str() + p + std::string(field).size());
    };
    const wxRect client(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                        number("Height:"));
    // left, right, top, bottom
    int extents[4] = {0, 0, 0, 0};
    std::string line;
    Capture("xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null", line);
    // Without an "=" the window has no extents; they stay 0 and the outer rectangle equals the
    // window's own.
    if (line.find('=') != std::string::npos)
        std::sscanf(line.c_str() + line.find('=') + 1, "%d, %d, %d, %d", &extents[0], &extents[1], &extents[2],
                    &extents[3]);
    ManagedFrame frame;
    // A window of 400 x 300 at (105, 130) with extents 5, 5, 25, 5 gives an outer rectangle of 410
    // x 330 at (100, 105).
    frame.outer = wxRect(client.x - extents[0], client.y - extents[2], client.width + extents[0] + extents[1],
                         client.height + extents[2] + extents[3]);
    frame.title_height = extents[2];
    return frame;
}

wxRect TitleBar(const ManagedFrame& frame)
{
    return wxRect(frame.outer.x, frame.outer.y, frame.outer.width, frame.title_height);
}

std::vector<wxRect> ViewablePopups()
{
    std::string tree;
    Capture("xwininfo -root -children 2>/dev/null", tree);
    std::vector<wxRect> popups;
    std::size_t at = 0;
    while ((at = tree.find("\n     0x", at)) != std::string::npos) {
        // Steps over the newline and five blanks to the "0x" of the id; the next search then
        // starts behind this match and finds the following child.
        at += 6;
        const std::string id = tree.substr(at, tree.find_first_of(" \n", at) - at);
        std::string info;
        // A window may vanish between the listing and this query; it is left out.
        if (Capture("xwininfo -id " + id + " 2>/dev/null", info) != 0)
            continue;
        // Viewable means that the window and its ancestors are mapped; override redirect is how a
        // window tells the manager to leave it alone.
        if (info.find("Map State: IsViewable") == std::string::npos ||
            info.find("Override Redirect State: yes") == std::string::npos)
            continue;
        auto number = [&info](const char* field) {
            const std::size_t p = info.find(field);
            return p == std::string::npos ? 0 : std::atoi(info.c_str() + p + std::string(field).size());
        };
        const wxRect r(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                       number("Height:"));
        // Off-screen helper windows of the toolkit and the manager.
        if (r.x >= 0 && r.y >= 0 && r.width > 10 && r.height > 10)
            popups.push_back(r);
    }
    return popups;
}

OtherProgramWindow::OtherProgramWindow(const std::string& title)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // argv takes pointers to writable characters, so each argument lives in a local string that
    // outlasts the spawn call.
    std::string program = "xmessage", title_option = "-title", name = title, geometry = "-geometry",
                place = "+700+600", text = "Another program's window";
    char* argv[] = {program.data(), title_option.data(), name.data(), geometry.data(), place.data(), text.data(),
                    nullptr};
    const int failed = posix_spawnp(&started_, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        started_ = -1;
        ADD_FAILURE() << "xmessage could not be started: " << failed;
        return;
    }
    std::vector<std::string> ids;
    // The condition stores each answer in ids, so after success the list that ended the wait is at
    // hand.
    if (!WaitFor([&] { return !(ids = ViewableWindowsTitled(title)).empty(); }, 20000, PumpEvents)) {
        ADD_FAILURE() << "the other program's window did not come";
        return;
    }
    id_ = ids.front();
    if (!Activate())
        ADD_FAILURE() << "the other program's window could not be activated";
    PumpEvents();
}

bool OtherProgramWindow::Activate() const
{
    std::string ignored;
    // An empty id, left when the window never came, gives false without running xdotool; --sync
    // makes the tool wait until the window is active.
    return !id_.empty() && Capture("xdotool windowactivate --sync " + id_ + " 2>/dev/null", ignored) == 0;
}

OtherProgramWindow::~OtherProgramWindow()
{
    // The same guard as for the window manager: nothing is signalled or awaited unless the spawn
    // succeeded.
    if (started_ <= 0)
        return;
    kill(started_, SIGTERM);
    int status = 0;
    waitpid(started_, &status, 0);
    PumpEvents();
}
