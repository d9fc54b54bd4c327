// links: base_gui
// Select All and Copy of a 50 MB listing shown in the text window, read
// from the clipboard by another program (xclip), against the same bytes
// read whole from the file and handed to another program (cat) through a
// pipe: the least a copy of them costs. Each in a process of its own, the
// same window shown first:
//   listing_MB          the size of the listing
//   copy_s              Select All and Copy in the window
//   serve_s             from the reader's start to its end, the window
//                       serving it
//   stall_ms            the longest the window's event loop was kept from
//                       a timer of 10 ms meanwhile (it answers the user)
//   extra_MB            the peak resident memory above that before the copy
//   read_s, read_extra_MB   the same of the reference
//   serve/read, extra/read  the figures to watch; extra_MB stays well
//                       within listing_MB (the copy is served in pieces)
//
// Select All, Copy and Ctrl+V at the end of a 200 MB listing in the same
// window, in a process of its own: the paste of the field's own copy. Once
// with a listing of UTF-8 (ASCII) and once with a Latin-1 byte on each
// line (each goes in as its character's UTF-8):
//   listing_MB          the size of the listing
//   latin1              1 for the listing with Latin-1 bytes
//   paste_s             the paste, during which the window answers
//                       nothing (a signal waits for its end)
//   extra_MB            the peak resident memory above that before it
//   held_MB             what the document holds after it beyond the file
//   extra/listing       the figure to watch: near 0 for UTF-8 (the file's
//                       bytes stay in the file), near 1 with Latin-1 bytes
//                       (room for the bytes put in)
// The processes draw: run under an X server (xvfb-run).
//
//   xvfb-run -a build/bin/bench_listing_copy
#include "process_figures.h"

#include "base/text_view_gui.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

struct Figures {
    double copy_s = 0;
    double serve_s = 0;
    double stall_ms = 0;
    double extra_mb = 0;
    double bytes_out = 0;
    double held_mb = 0;
    int ok = 0;
};

enum class Run { kCopy, kRead, kPaste };

// Runs command on a worker thread while the event loop goes on; the
// longest wait between ticks of a 10 ms timer meanwhile, in milliseconds.
double RunWhileServing(const std::string& command)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "failed: %s\n", command.c_str());
        done = true;
    });
    wxGUIEventLoop loop;
    wxTimer tick;
    auto last = Clock::now();
    double longest = 0;
    tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto now = Clock::now();
        longest = std::max(longest, Seconds(last, now) * 1000);
        last = now;
        if (done)
            loop.Exit();
    });
    tick.Start(10);
    loop.Run();
    worker.join();
    return longest;
}

void Measure(const std::string& listing, const std::string& out_path, Run run, int out)
{
    Figures f;
    int argc = 1;
    char name[] = "bench_listing_copy";
    char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (wxEntryStart(argc, argv)) {
        wxTheApp->CallOnInit();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "listing", wxPoint(20, 20), wxSize(760, 560));
        auto* view = new TextView(frame, wxID_ANY, wxDefaultPosition, wxSize(740, 520), "text");
        f.ok = view->LoadFile(listing) ? 1 : 0;
        frame->Show();
        for (int i = 0; i < 2000 && !frame->IsShownOnScreen(); ++i)
            wxTheApp->Yield(true);
        view->Update();
        if (run == Run::kPaste) {
            // Copied, the caret at the end: Ctrl+V.
            view->SelectAll();
            view->Copy();
            view->SetInsertionPointEnd();
            wxTheApp->Yield(true);
        }
        const double before = StatusMegabytes("VmRSS:");
        ResetPeak();
        const auto t0 = Clock::now();
        if (run == Run::kPaste) {
            view->Paste();
            f.copy_s = Seconds(t0, Clock::now());
            f.bytes_out = static_cast<double>(view->Document().Size());
            f.held_mb = static_cast<double>(view->Document().HeldBytes()) / 1048576.0;
        } else if (run == Run::kCopy) {
            view->SelectAll();
            view->Copy();
            const auto t1 = Clock::now();
            f.copy_s = Seconds(t0, t1);
            f.stall_ms = RunWhileServing("xclip -selection clipboard -t UTF8_STRING -o > '" + out_path + "'");
            f.serve_s = Seconds(t1, Clock::now());
        } else {
            // The least a copy costs: the bytes read whole, then handed on.
            std::string bytes;
            {
                std::ifstream in(listing, std::ios::binary);
                in.seekg(0, std::ios::end);
                bytes.resize(static_cast<std::size_t>(in.tellg()));
                in.seekg(0);
                in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
            }
            f.copy_s = Seconds(t0, Clock::now());
            const auto t1 = Clock::now();
            if (FILE* pipe = ::popen(("cat > '" + out_path + "'").c_str(), "w")) {
                std::fwrite(bytes.data(), 1, bytes.size(), pipe);
                ::pclose(pipe);
            }
            f.serve_s = Seconds(t0, Clock::now());
            (void)t1;
        }
        f.extra_mb = StatusMegabytes("VmHWM:") - before;
        struct stat st {};
        if (run != Run::kPaste && ::stat(out_path.c_str(), &st) == 0)
            f.bytes_out = static_cast<double>(st.st_size);
    }
    if (::write(out, &f, sizeof f) != static_cast<ssize_t>(sizeof f))
        _exit(3);
    // The figures are out: no teardown that could change them.
    _exit(0);
}

bool MeasureInChild(const std::string& listing, const std::string& out_path, Run run, Figures& f)
{
    return FiguresFromChild(f, [&](int out) { Measure(listing, out_path, run, out); });
}

void BM_CopyOfAListing(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
    char folder[] = "/tmp/queltan_bench_copy_XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string listing = std::string(folder) + "/listing.qnd";
    const std::string out_path = std::string(folder) + "/read.txt";
    {
        std::ofstream out(listing, std::ios::binary);
        std::string text;
        for (int i = 0; text.size() < size; ++i)
            text += "  " + std::to_string(i) + "   0.123456  -1.234567   2.345678   mode " + std::to_string(i % 97) + "\n";
        text.resize(size);
        out << text;
    }
    Figures copied, read;
    for (auto _ : state) {
        if (!MeasureInChild(listing, out_path, Run::kCopy, copied) || copied.bytes_out != static_cast<double>(size) ||
            !MeasureInChild(listing, out_path, Run::kRead, read) || read.bytes_out != static_cast<double>(size)) {
            state.SkipWithError("the copy did not arrive whole");
            break;
        }
    }
    std::remove(listing.c_str());
    std::remove(out_path.c_str());
    ::rmdir(folder);
    state.counters["listing_MB"] = static_cast<double>(size) / 1048576.0;
    state.counters["copy_s"] = copied.copy_s;
    state.counters["serve_s"] = copied.serve_s;
    state.counters["stall_ms"] = copied.stall_ms;
    state.counters["extra_MB"] = copied.extra_mb;
    state.counters["read_s"] = read.serve_s;
    state.counters["read_extra_MB"] = read.extra_mb;
    state.counters["serve/read"] = read.serve_s > 0 ? copied.serve_s / read.serve_s : 0;
    state.counters["extra/read"] = read.extra_mb > 0 ? copied.extra_mb / read.extra_mb : 0;
}
BENCHMARK(BM_CopyOfAListing)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PasteOfItsOwnCopy(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
    const bool latin1 = state.range(1) != 0;
    char folder[] = "/tmp/queltan_bench_paste_XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string listing = std::string(folder) + "/listing.qnd";
    {
        std::ofstream out(listing, std::ios::binary);
        std::string text;
        for (int i = 0; text.size() < size; ++i)
            text += "  " + std::to_string(i) + "   0.123456  -1.234567   2.345678   mode " + std::to_string(i % 97) +
                    (latin1 ? " r\xe9sultat\n" : " result\n");
        text.resize(size);
        out << text;
    }
    // Each Latin-1 byte goes in as two.
    std::size_t pasted = size;
    if (latin1) {
        std::ifstream in(listing, std::ios::binary);
        for (char c; in.get(c);)
            pasted += static_cast<unsigned char>(c) >= 0x80;
    }
    Figures f;
    for (auto _ : state) {
        if (!MeasureInChild(listing, "", Run::kPaste, f) || f.bytes_out != static_cast<double>(size + pasted)) {
            state.SkipWithError("the paste did not go in whole");
            break;
        }
    }
    std::remove(listing.c_str());
    ::rmdir(folder);
    state.counters["listing_MB"] = static_cast<double>(size) / 1048576.0;
    state.counters["latin1"] = latin1 ? 1 : 0;
    state.counters["paste_s"] = f.copy_s;
    state.counters["extra_MB"] = f.extra_mb;
    state.counters["held_MB"] = f.held_mb;
    state.counters["extra/listing"] = f.extra_mb / (static_cast<double>(size) / 1048576.0);
}
BENCHMARK(BM_PasteOfItsOwnCopy)->Args({200, 0})->Args({200, 1})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
