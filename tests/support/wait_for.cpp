/*
 * Polls against the steady clock, so setting the system time does not move the deadline.
 */
#include "support/wait_for.h"

#include <chrono>
#include <thread>

bool WaitFor(const std::function<bool()>& condition, int milliseconds, const std::function<void()>& pump)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        if (pump)
            pump();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A last look after the deadline; with 0 milliseconds it is the only one.
    return condition();
}
