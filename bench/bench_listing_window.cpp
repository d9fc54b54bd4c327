// links: base_gui calc_core document_core lapacke openblas
// The calculation listing of a large cell in the output window. Rock salt
// as a P1 cell of n x n x n conventional cells (8 n^3 atoms: 512 for n = 4,
// 1000 for n = 5) is calculated twice in a process of its own, the way
// Calculate does it: with the listing shown in the output window after
// each run ("Window"), and with the listing written to its file only ("File
// only"). Each process is new, so that its peak holds only its own two runs.
// Both start the toolkit and show the output window before the runs: the
// "File only" one shows an empty file in it and keeps it so, so that the
// two differ by the listing the window holds and nothing else. A process
// before them does only that, without runs: the first process that starts
// the toolkit under a new home folder builds the toolkit's font cache
// there, some 50 MB that would count for whichever of the two came first.
//   atoms              the atoms of the cell
//   listing_MB         the size of one listing
//   window_peak_MB     the peak resident memory (VmHWM) of the process
//                      that shows the listings
//   file_only_peak_MB  that of the process that only writes them
//   window/file_only   the figure to watch (at most 1.5)
//   show_s             the time from a listing written to it drawn in the
//                      window, the longer of the two runs
//   run_s              the time of one run, beside it
//
// A file of one line of 20 MB (no line break) shown in a text window, in a
// process of its own:
//   line_MB            the size of the line
//   first_paint_s      the time from the window asked for to its text drawn
//   end_s              the time of Ctrl+End (the caret to the end of the
//                      line, the view scrolled there) and its drawing
//   peak_MB            the peak resident memory of the process
//   toolkit_peak_MB    that before the window was asked for: the rest is
//                      the window's
// The processes draw: run under an X server (xvfb-run).
//
//   xvfb-run -a build/bin/bench_listing_window
#include "crystal_support.h"

#include "base/text_frame.h"
#include "base/text_view_gui.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace bench;

struct Figures {
    double peak_mb = 0;
    double listing_mb = 0;
    double show_s = 0;
    double run_s = 0;
    int atoms = 0;
    int ok = 0;
};

// The child: the toolkit started, the output window shown, the cell
// calculated runs times, each listing shown (or not); the figures go back
// through the pipe.
void Calculate(int n, int runs, bool window, int out)
{
    Figures f;
    int argc = 1;
    char name[] = "bench_listing_window";
    char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (wxEntryStart(argc, argv)) {
        wxTheApp->CallOnInit();
        SetUpRockSalt(n);
        f.atoms = input_atoms.count;
        TextFrame* output = nullptr;
        bool open = false;
        int geometry[5] = {20, 20, 760, 560, 0};
        f.ok = 1;
        // The same window in both processes: in the one that only writes
        // the listings it shows an empty file.
        std::string empty_dir = "/tmp/queltan_bench_XXXXXX";
        if (!::mkdtemp(&empty_dir[0]))
            f.ok = 0;
        const std::string empty = empty_dir + "/empty.qnd";
        if (std::FILE* file = std::fopen(empty.c_str(), "wb"))
            std::fclose(file);
        auto show = [&](const std::string& path) {
            ShowTextWindow(output, open, geometry, path, nullptr, "Queltan Output");
            // Shown once the window is on the screen and its text drawn.
            for (int i = 0; i < 2000 && !output->IsShownOnScreen(); ++i)
                wxTheApp->Yield(true);
            if (wxWindow* text = output->FindWindow("text")) {
                text->Refresh();
                text->Update();
            }
        };
        show(empty);
        for (int run = 0; run < runs && f.ok; ++run) {
            std::string listing;
            const auto t0 = std::chrono::steady_clock::now();
            f.ok = RunCalculation(listing) ? 1 : 0;
            const auto t1 = std::chrono::steady_clock::now();
            f.run_s = Seconds(t0, t1);
            struct stat st {};
            if (::stat(listing.c_str(), &st) == 0)
                f.listing_mb = st.st_size / 1048576.0;
            if (!window)
                continue;
            show(listing);
            f.show_s = std::max(f.show_s, Seconds(t1, std::chrono::steady_clock::now()));
        }
        f.peak_mb = PeakMegabytes();
        ::unlink(empty.c_str());
        ::rmdir(empty_dir.c_str());
        // The run's folder goes: this process ends without its teardown.
        const std::string folder = current_file_path.substr(0, current_file_path.rfind('/'));
        FreeCalculationResults();
        if (folder.compare(0, 19, "/tmp/queltan_bench_") == 0) {
            if (DIR* dir = opendir(folder.c_str())) {
                while (const dirent* entry = readdir(dir))
                    if (entry->d_name[0] != '.')
                        unlink((folder + "/" + entry->d_name).c_str());
                closedir(dir);
            }
            rmdir(folder.c_str());
        }
    }
    if (::write(out, &f, sizeof f) != static_cast<ssize_t>(sizeof f))
        _exit(3);
    // The figures are out: no teardown that could change them.
    _exit(0);
}

bool MeasureInChild(int n, int runs, bool window, Figures& f)
{
    return FiguresFromChild(f, [&](int out) { Calculate(n, runs, window, out); });
}

void BM_ListingOfALargeCell(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Figures shown, file_only, first;
    if (!MeasureInChild(n, 0, true, first)) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    for (auto _ : state) {
        if (!MeasureInChild(n, 2, true, shown) || !MeasureInChild(n, 2, false, file_only)) {
            state.SkipWithError("calculation failed");
            return;
        }
    }
    state.counters["atoms"] = shown.atoms;
    state.counters["listing_MB"] = shown.listing_mb;
    state.counters["window_peak_MB"] = shown.peak_mb;
    state.counters["file_only_peak_MB"] = file_only.peak_mb;
    state.counters["window/file_only"] = file_only.peak_mb > 0 ? shown.peak_mb / file_only.peak_mb : 0;
    state.counters["show_s"] = shown.show_s;
    state.counters["run_s"] = shown.run_s;
}
BENCHMARK(BM_ListingOfALargeCell)->Arg(4)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

struct LineFigures {
    double line_mb = 0;
    double first_paint_s = 0;
    double end_s = 0;
    double peak_mb = 0;
    double toolkit_peak_mb = 0;
    int ok = 0;
};

// The child: the toolkit started, a file of one line of megabytes MB
// written, shown in a text window, then Ctrl+End; the figures go back
// through the pipe.
void ShowOneLongLine(int megabytes, int out)
{
    LineFigures f;
    int argc = 1;
    char name[] = "bench_listing_window";
    char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    std::string dir = "/tmp/queltan_bench_XXXXXX";
    if (wxEntryStart(argc, argv) && ::mkdtemp(&dir[0])) {
        wxTheApp->CallOnInit();
        const std::string path = dir + "/line.qnd";
        {
            // Words and numbers as a listing has them, one line.
            const std::string words = "atom 12 Na  0.250000  0.500000  0.750000 mass 22.98977 ";
            std::string line;
            line.reserve(static_cast<std::size_t>(megabytes) << 20);
            while (line.size() + words.size() <= (static_cast<std::size_t>(megabytes) << 20))
                line += words;
            std::FILE* file = std::fopen(path.c_str(), "wb");
            f.ok = file && std::fwrite(line.data(), 1, line.size(), file) == line.size();
            if (file)
                std::fclose(file);
            f.line_mb = line.size() / 1048576.0;
        }
        // The line was built in memory: the peaks count from here.
        ResetPeak();
        f.toolkit_peak_mb = PeakMegabytes();
        TextFrame* window = nullptr;
        bool open = false;
        int geometry[5] = {20, 20, 760, 560, 0};
        const auto t0 = std::chrono::steady_clock::now();
        ShowTextWindow(window, open, geometry, path, nullptr, "Text file");
        for (int i = 0; i < 2000 && !window->IsShownOnScreen(); ++i)
            wxTheApp->Yield(true);
        auto* text = dynamic_cast<TextView*>(window->FindWindow("text"));
        f.ok = f.ok && text;
        if (text) {
            text->Refresh();
            text->Update();
            const auto t1 = std::chrono::steady_clock::now();
            f.first_paint_s = Seconds(t0, t1);
            wxKeyEvent end(wxEVT_KEY_DOWN);
            end.SetEventObject(text);
            end.m_keyCode = WXK_END;
            end.SetControlDown(true);
            text->GetEventHandler()->ProcessEvent(end);
            text->Update();
            f.end_s = Seconds(t1, std::chrono::steady_clock::now());
            f.ok = f.ok && text->Caret() == text->Document().Size();
        }
        f.peak_mb = PeakMegabytes();
        ::unlink(path.c_str());
        ::rmdir(dir.c_str());
    }
    if (::write(out, &f, sizeof f) != static_cast<ssize_t>(sizeof f))
        _exit(3);
    _exit(0);
}

void BM_OneLongLine(benchmark::State& state)
{
    LineFigures f;
    for (auto _ : state) {
        if (!FiguresFromChild(f, [&](int out) { ShowOneLongLine(static_cast<int>(state.range(0)), out); })) {
            state.SkipWithError("the line was not shown");
            return;
        }
    }
    state.counters["line_MB"] = f.line_mb;
    state.counters["first_paint_s"] = f.first_paint_s;
    state.counters["end_s"] = f.end_s;
    state.counters["peak_MB"] = f.peak_mb;
    state.counters["toolkit_peak_MB"] = f.toolkit_peak_mb;
}
BENCHMARK(BM_OneLongLine)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
