// How a running calculation shows its progress and learns that the user
// wants it to stop. The calculation writes the three status lines and calls
// ProgressStep; it polls CheckCalculationHalt between steps. The progress
// window implements CalculationProgress (tests install a scripted one); the
// calculation never knows whether a window is behind it.
#pragma once

#include <functional>

constexpr int kProgressLineWidth = 128;
extern char progress_line1[kProgressLineWidth];
extern char progress_line2[kProgressLineWidth];
extern char progress_line3[kProgressLineWidth];

class CalculationProgress {
public:
    virtual ~CalculationProgress() = default;
    // Shows the three status lines. False, without showing them, when the
    // Cancel button was pressed since the last call (the press is consumed).
    virtual bool RefreshStatus() = 0;
    // Lets the toolkit handle its pending events once (paint, button clicks).
    virtual void YieldToEvents() {}
    // Removes the oldest key press that arrived during the run and returns
    // its key code (27 for Esc); 0 when none is pending.
    virtual int TakeKeyPress() { return 0; }
};

// The progress of the running calculation; null when it has none (then every
// progress step and halt poll is skipped).
extern CalculationProgress* progress_window;

// Writes line 3 (lines 1 and 2 untouched) and makes the step.
void SetProgressLine3(const char* text);
// Shows the status lines and yields once. Returns what RefreshStatus
// returned (true without a progress window).
bool ProgressStep();

// Runs work on a thread of its own while this thread keeps the progress
// window alive: every few hundredths of a second the toolkit handles its
// pending events (key presses wait in the window for the next halt poll).
// Work must not touch the user interface. Without a progress window, and
// for work of fewer than kShortWork multiply-adds (multiply_adds, the
// caller's estimate; a thread would cost more than such work, which ends
// before the window is missed), the work runs right here. An exception of
// the work is thrown on here.
constexpr double kShortWork = 2e7;
void RunKeepingWindowAlive(const std::function<void()>& work, double multiply_adds = 1e300);

// Takes one pending key press. Esc asks "Calculation halted - OK to continue,
// CANCEL to abort" and returns true (abort) when the answer is Cancel; any
// other key is dropped and gives false. Once the user has chosen to abort,
// every later poll of the run returns true without taking a key, and the
// driver ends the run: a step that cannot stop at once (the Raman tensor's
// Jacobi sweeps) does not lose the stop.
bool CheckCalculationHalt();

// Set by an abort at a halt poll until the next run starts (the driver
// clears it).
extern bool calculation_halted;

// Set by a stage that refuses the run for what the model gives it (its
// symmetry, its observed data), once the message is told, until the next
// run starts (the driver clears it). The refused run leaves the listing and
// the result files of the last run as they were.
extern bool calculation_refused;

