// Waiting in tests for something that happens elsewhere (another process,
// the X server, the event loop): a poll with a deadline, never a fixed sleep.
#pragma once

#include <functional>

// Polls condition until it holds or milliseconds have passed, running pump
// between polls (by default a 10 ms sleep; GUI tests pass PumpEvents).
// True when the condition held.
bool WaitFor(const std::function<bool()>& condition, int milliseconds,
             const std::function<void()>& pump = std::function<void()>());
