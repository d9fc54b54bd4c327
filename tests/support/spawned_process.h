// A program that a test starts beside itself and signals or waits for: a
// private X server, the program itself, a helper of the test program.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class SpawnedProcess {
public:
    // Starts arguments[0] (a path) with the test's environment changed by
    // environment (an empty value removes the variable), its standard
    // output and error into output_path (empty: /dev/null). The signals that
    // end a program have their default action in it, whatever the test's.
    // Descriptors of the test without close-on-exec stay open in it.
    SpawnedProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                   const std::string& output_path = std::string());
    // A process still running is killed and collected.
    ~SpawnedProcess();
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    void Signal(int signal_number) const;
    // Waits up to milliseconds for the process to end; true when it has.
    bool WaitForEnd(int milliseconds);
    bool Ended() const { return ended_; }
    // The wait status once it has ended.
    int Status() const { return status_; }
    // "exited with N" or "ended by signal N", for messages.
    std::string HowItEnded() const;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

// A private X server (Xvfb) of the test's own, which the test may take away.
// Ended, it leaves no socket behind.
class PrivateXServer {
public:
    PrivateXServer();
    // Ends the server as TakeAway does.
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    // The display name (":N"); empty when the server did not start.
    const std::string& Display() const { return display_; }
    // Ends the server, as a dropped connection or a closed session does:
    // its clients' connections close, and it removes its socket.
    void TakeAway();

private:
    std::string display_;
    std::unique_ptr<SpawnedProcess> server_;
};

// The standard output of a shell command run with DISPLAY set to display.
std::string OutputOn(const std::string& display, const std::string& command);

// What `xdotool search <arguments>` prints (standard output and error) on
// display (the test's own DISPLAY when empty); arguments may go on with
// commands on the windows found ("... getwindowgeometry %@"). A window that
// goes while xdotool walks the display's windows (a dialog just closed, a
// window manager's frame) ends it with an X error and a part of its answer
// or none: such a search is made again, so that what is there is found.
std::string XdotoolSearch(const std::string& arguments, const std::string& display = std::string());
// The ids of the windows that `xdotool search <criteria>` finds, in its
// order (XdotoolSearch).
std::vector<std::string> FindWindows(const std::string& criteria, const std::string& display = std::string());
