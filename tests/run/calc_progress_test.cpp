// Long steps of a calculation run beside the progress window: the window
// keeps handling its events while the work runs on a thread of its own.
#include "run/calc_progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

class CountingWindow : public CalculationProgress {
public:
    bool RefreshStatus() override { return true; }
    void YieldToEvents() override
    {
        ++yields;
        yielded_from = std::this_thread::get_id();
    }
    std::atomic<int> yields{0};
    std::thread::id yielded_from;
};

struct WindowGuard {
    explicit WindowGuard(CalculationProgress* window) { progress_window = window; }
    ~WindowGuard() { progress_window = nullptr; }
};

TEST(RunKeepingWindowAlive, TheWindowIsServedWhileTheWorkRuns)
{
    CountingWindow window;
    WindowGuard guard(&window);
    std::thread::id worker;
    bool served = false;
    RunKeepingWindowAlive([&]() {
        worker = std::this_thread::get_id();
        // Waits until the window has handled its events at least twice (a
        // minute at most, so that a fault ends the test instead of hanging).
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (window.yields < 2 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        served = window.yields >= 2;
    });
    EXPECT_TRUE(served);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(window.yielded_from, std::this_thread::get_id());
}

TEST(RunKeepingWindowAlive, WithoutAWindowTheWorkRunsHere)
{
    progress_window = nullptr;
    std::thread::id worker;
    RunKeepingWindowAlive([&]() { worker = std::this_thread::get_id(); });
    EXPECT_EQ(worker, std::this_thread::get_id());
}

TEST(RunKeepingWindowAlive, ShortWorkRunsHereAlsoUnderAWindow)
{
    CountingWindow window;
    WindowGuard guard(&window);
    std::thread::id worker;
    RunKeepingWindowAlive([&]() { worker = std::this_thread::get_id(); }, kShortWork / 2);
    EXPECT_EQ(worker, std::this_thread::get_id());
    RunKeepingWindowAlive([&]() { worker = std::this_thread::get_id(); }, kShortWork);
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(RunKeepingWindowAlive, AFailureOfTheWorkReachesTheCaller)
{
    CountingWindow window;
    WindowGuard guard(&window);
    EXPECT_THROW(RunKeepingWindowAlive([]() { throw std::bad_alloc(); }), std::bad_alloc);
}

}  // namespace
