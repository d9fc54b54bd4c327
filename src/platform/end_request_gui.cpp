#include "platform/end_request.h"

#include "platform/run_folder.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <csignal>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t requested_signal = 0;

extern "C" void NoteEndRequest(int signal_number) { requested_signal = signal_number; }

const int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The toolkit's windows, reached through the toolkit library the program
// runs with (its functions are looked up, so no toolkit headers are
// needed). A list node of the toolkit's list type.
struct ToolkitList {
    void* data;
    ToolkitList* next;
    ToolkitList* prev;
};

struct Toolkit {
    ToolkitList* (*list_toplevels)() = nullptr;
    void (*free_list)(ToolkitList*) = nullptr;
    int (*is_modal)(void*) = nullptr;
    int (*is_visible)(void*) = nullptr;
    void* (*transient_for)(void*) = nullptr;
    void (*close)(void*) = nullptr;
    bool usable = false;
};

template <typename F> void Look(F& f, const char* name) { f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name)); }

const Toolkit& TheToolkit()
{
    static const Toolkit toolkit = [] {
        Toolkit t;
        Look(t.list_toplevels, "gtk_window_list_toplevels");
        Look(t.free_list, "g_list_free");
        Look(t.is_modal, "gtk_window_get_modal");
        Look(t.is_visible, "gtk_widget_get_visible");
        Look(t.transient_for, "gtk_window_get_transient_for");
        Look(t.close, "gtk_window_close");
        t.usable = t.list_toplevels && t.free_list && t.is_modal && t.is_visible && t.transient_for && t.close;
        return t;
    }();
    return toolkit;
}

// Closes the innermost shown modal window (one that no other shown modal
// window stands over) as its close box would; false when none is shown.
// The toolkit's own boxes and choosers are among them, which the program's
// window list does not hold.
bool CloseInnermostModalWindow()
{
    const Toolkit& gtk = TheToolkit();
    if (!gtk.usable) return false;
    ToolkitList* all = gtk.list_toplevels();
    std::vector<void*> modal;
    for (ToolkitList* w = all; w; w = w->next)
        if (gtk.is_visible(w->data) && gtk.is_modal(w->data)) modal.push_back(w->data);
    gtk.free_list(all);
    for (void* window : modal) {
        bool innermost = true;
        for (void* other : modal)
            if (other != window && gtk.transient_for(other) == window) innermost = false;
        if (innermost) {
            gtk.close(window);
            return true;
        }
    }
    return false;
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
    explicit EndRequestWatch(std::function<void()> close_program) : close_program_(std::move(close_program))
    {
        for (int s : kEndSignals) {
            struct sigaction before {};
            sigaction(s, nullptr, &before);
            // A signal the program was started to ignore (nohup, a
            // background job of a script) stays ignored.
            if (before.sa_handler == SIG_IGN) continue;
            struct sigaction action {};
            action.sa_handler = NoteEndRequest;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction(s, &action, nullptr);
        }
        Start(100);
    }

    ~EndRequestWatch() override
    {
        Stop();
        for (int s : kEndSignals) {
            struct sigaction now {};
            sigaction(s, nullptr, &now);
            if (now.sa_handler == NoteEndRequest) std::signal(s, SIG_DFL);
        }
    }

    void Notify() override
    {
        const int signal_number = requested_signal;
        if (signal_number == 0 || closing_) return;
        const auto now = std::chrono::steady_clock::now();
        if (!asked_) {
            asked_ = true;
            asked_at_ = now;
        }
        // A window that will not close, or one that keeps coming back,
        // must not keep a program that was asked to end.
        if (now - asked_at_ > std::chrono::seconds(5)) EndAtOnce(signal_number);
        if (CloseInnermostModalWindow()) return;
        const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (!loop || !loop->IsMain()) return;
        closing_ = true;
        Stop();
        close_program_();
        if (wxTheApp) wxTheApp->ExitMainLoop();
    }

private:
    std::function<void()> close_program_;
    bool asked_ = false;
    bool closing_ = false;
    std::chrono::steady_clock::time_point asked_at_;
};

using DisplayErrorHandler = int (*)(void*);
DisplayErrorHandler toolkit_display_handler = nullptr;

extern "C" int OnDisplayLost(void* display)
{
    RemoveRunFolder();
    if (toolkit_display_handler) return toolkit_display_handler(display);
    _exit(1);
}

} // namespace

std::unique_ptr<wxTimer> WatchForEndRequests(std::function<void()> close_program)
{
    return std::make_unique<EndRequestWatch>(std::move(close_program));
}

int EndRequestSignal() { return requested_signal; }

void RemoveRunFolderWhenDisplayIsLost()
{
    // The display library's handler is what the toolkit installed when it
    // opened the display: it tells the user and ends the process.
    DisplayErrorHandler (*set_handler)(DisplayErrorHandler) = nullptr;
    Look(set_handler, "XSetIOErrorHandler");
    if (!set_handler) return;   // no X display
    const DisplayErrorHandler before = set_handler(OnDisplayLost);
    if (before != OnDisplayLost) toolkit_display_handler = before;
}
