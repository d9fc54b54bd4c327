/*
 * Links a calculation to its progress window through shared globals: text is put in the line
 * buffers, a step shows it and yields to events, and a halt poll turns Esc into a lasting stop
 * flag.
 */
#include "run/calc_progress.h"

#include "base/report.h"

#include <chrono>
#include <cstdio>
#include <future>

char progress_line1[kProgressLineWidth];
char progress_line2[kProgressLineWidth];
char progress_line3[kProgressLineWidth];
CalculationProgress* progress_window = nullptr;
bool calculation_halted = false;
bool calculation_refused = false;

namespace {
constexpr int kEscapeKey = 27;
}

void SetProgressLine3(const char* text)
{
    std::snprintf(progress_line3, sizeof progress_line3, "%s", text);
    ProgressStep();
}

bool ProgressStep()
{
    if (!progress_window) return true;
    // Taken before the yield, so a Cancel click handled there is told by a later step.
    const bool shown = progress_window->RefreshStatus();
    progress_window->YieldToEvents();
    return shown;
}

void RunKeepingWindowAlive(const std::function<void()>& work, double multiply_adds)
{
    if (!progress_window || multiply_adds < kShortWork) {
        work();
        return;
    }
    // The async policy forces a real thread: a deferred task would never report ready, and the
    // wait below would loop forever.
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready) progress_window->YieldToEvents();
    done.get();
}

bool CheckCalculationHalt()
{
    if (!progress_window) return false;
    if (calculation_halted) return true;
    if (progress_window->TakeKeyPress() != kEscapeKey) return false;
    calculation_halted =
        AskQuestion("Calculation halted - OK to continue, CANCEL to abort", "", wxOK | wxCANCEL) == wxCANCEL;
    return calculation_halted;
}

