#include "platform/end_request.h"

#include "platform/run_folder.h"
#include "platform/toolkit.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <vector>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t requested_signal = 0;

extern "C" void NoteEndRequest(int signal_number) { requested_signal = signal_number; }

const int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// How long anything but running work may keep a signalled program.
constexpr std::chrono::seconds kLongestWait(5);

std::vector<const RunningWork*>& Works()
{
    static std::vector<const RunningWork*> works;
    return works;
}

[[noreturn]] void EndAtOnce(int signal_number)
{
    RemoveRunFolder();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    _exit(128 + signal_number);
}

class EndRequestWatch : public wxTimer {
public:
    explicit EndRequestWatch(std::function<void()> quit_program) : quit_program_(std::move(quit_program))
    {
        for (int s : kEndSignals) {
            struct sigaction before {};
            sigaction(s, nullptr, &before);
            // Started to ignore it, the program goes on ignoring it.
            if (before.sa_handler == SIG_IGN) continue;
            struct sigaction action {};
            action.sa_handler = NoteEndRequest;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction(s, &action, nullptr);
        }
        Start(100);
    }

    // The signals stay noted: one that comes while the program ends (its
    // preferences stored, its run folder removed on the way out) must not
    // kill it half way; the exit status tells it.
    ~EndRequestWatch() override { Stop(); }

    void Notify() override
    {
        const int signal_number = requested_signal;
        if (signal_number == 0 || closing_) return;
        const auto now = std::chrono::steady_clock::now();
        if (!asked_) {
            asked_ = true;
            last_look_ = now;
        }
        // Work that was halted and has not returned yet is on its way to
        // the end; anything else that keeps the program (a window that
        // will not close, or one that keeps coming back) must not keep it
        // long.
        if (!waiting_for_work_) kept_ += now - last_look_;
        last_look_ = now;
        if (kept_ > kLongestWait) EndAtOnce(signal_number);

        // The copy: a halt may end its work at once.
        const std::vector<const RunningWork*> works = Works();
        for (const RunningWork* work : works) work->Halt();
        const bool closed = CloseInnermostModalWindow();
        waiting_for_work_ = !closed && !Works().empty();
        if (closed || !Works().empty()) return;
        // The program quits from its main loop only, never from inside a
        // handler that yields to events or runs a loop of its own.
        const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (!loop || !loop->IsMain() || loop->IsYielding()) return;
        closing_ = true;
        Stop();
        quit_program_();
        if (wxTheApp) wxTheApp->ExitMainLoop();
    }

private:
    std::function<void()> quit_program_;
    bool asked_ = false;
    bool closing_ = false;
    bool waiting_for_work_ = false;
    std::chrono::steady_clock::time_point last_look_;
    std::chrono::steady_clock::duration kept_{0};
};

void RemoveRunFolderOnDisplayLoss() { RemoveRunFolder(); }

} // namespace

std::unique_ptr<wxTimer> WatchForEndRequests(std::function<void()> quit_program)
{
    return std::make_unique<EndRequestWatch>(std::move(quit_program));
}

int EndRequestSignal() { return requested_signal; }

RunningWork::RunningWork(std::function<void()> halt) : halt_(std::move(halt)) { Works().push_back(this); }

RunningWork::~RunningWork()
{
    std::vector<const RunningWork*>& works = Works();
    works.erase(std::remove(works.begin(), works.end(), this), works.end());
}

void RemoveRunFolderWhenDisplayIsLost() { CallWhenDisplayIsLost(RemoveRunFolderOnDisplayLoss); }
