// The program's end when the system asks for it rather than the user: a
// SIGTERM or SIGHUP (a logout, a `kill`), a SIGINT (Ctrl+C in the terminal
// it was started from), or the loss of its display (a dropped ssh -X).
//
// A signal only notes the request; a timer of the event loop takes it up.
// Every modal window (a question, a dialog, a file chooser) is closed as
// its close box would close it, the innermost first, and once the main
// loop runs again the program is closed as a forced quit closes it, which
// asks nothing, and ends through its normal exit (preferences stored, help
// viewer stopped, run folder removed). A program that cannot get there in
// a few seconds ends at once by the signal, its run folder removed first.
//
// A lost display leaves nothing to close: the toolkit ends the process at
// once, without the normal exit; the run folder is removed before it does.
#pragma once

#include <wx/timer.h>

#include <functional>
#include <memory>

// Watches for the signals while the returned object lives. close_program
// closes the program's windows without asking; it is called once, from the
// main loop.
std::unique_ptr<wxTimer> WatchForEndRequests(std::function<void()> close_program);

// The signal that asked the program to end; 0 when none did.
int EndRequestSignal();

// Removes the run folder when the connection to the display is lost,
// before the toolkit's own handler ends the process. Called once the
// toolkit has opened its display.
void RemoveRunFolderWhenDisplayIsLost();
