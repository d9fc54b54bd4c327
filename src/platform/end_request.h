// The program's end when the system asks for it rather than the user: a
// SIGTERM or SIGHUP (a logout, a `kill`), a SIGINT (Ctrl+C in the terminal
// it was started from), or the loss of its display (a dropped ssh -X).
//
// A signal only notes the request; a timer of the event loop takes it up.
// Work that keeps the program inside a command (a calculation, the
// continuous rotation) is stopped as its own Stop would stop it, and
// every modal window (a question, a dialog, a file chooser) is closed as
// its close box would close it, the innermost first. Once the work has
// returned and the main loop runs again, the program quits as a quit
// that asks nothing does, and ends through its normal exit (preferences
// stored, help viewer stopped, run folder removed). A program kept from
// there for a few seconds by anything but work on its way to its end (a
// window that will not close, or one that keeps coming back) ends at once
// by the signal, its run folder removed first.
//
// A signal the program was started to ignore (nohup, a background job of
// a script) stays ignored.
//
// A lost display leaves nothing to close: the toolkit ends the process at
// once, without the normal exit; the run folder is removed before it does.
#pragma once

#include <wx/timer.h>

#include <functional>
#include <memory>

// Watches for the signals while the returned object lives, and from then
// on notes them until the process exits (a signal while the program ends
// does not kill it). quit_program closes the program's windows without
// asking; it is called once, from the main loop, when no RunningWork is
// left.
std::unique_ptr<wxTimer> WatchForEndRequests(std::function<void()> quit_program);

// The signal that asked the program to end; 0 when none did.
int EndRequestSignal();

// Work that runs inside a command, yielding to the event loop or running a
// loop of its own, while this object lives. Asked to end, the program calls
// halt, which must stop the work as the user's own Stop does, and waits
// for the work to return. halt is called again at every look until then
// (a halt that the work's start clears is not lost).
class RunningWork {
public:
    explicit RunningWork(std::function<void()> halt);
    ~RunningWork();
    RunningWork(const RunningWork&) = delete;
    RunningWork& operator=(const RunningWork&) = delete;

    void Halt() const { halt_(); }

private:
    std::function<void()> halt_;
};

// Removes the run folder when the connection to the display is lost,
// before the toolkit's own handler ends the process. Called once the
// toolkit has opened its display.
void RemoveRunFolderWhenDisplayIsLost();
