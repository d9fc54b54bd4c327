// links: base_gui calc_core document_core lapacke openblas
// The calculation listing of a large cell in the output window. Rock salt
// as a P1 cell of n x n x n conventional cells (8 n^3 atoms: 512 for n = 4,
// 1000 for n = 5) is calculated twice in a process of its own, the way
// Calculate does it: with the listing shown in the output window after
// each run ("Window"), and with the listing written to its file only ("File
// only"). Each process is new, so that its peak holds only its own two runs:
//   atoms              the atoms of the cell
//   listing_MB         the size of one listing
//   window_peak_MB     the peak resident memory (VmHWM) of the process
//                      that shows the listings
//   file_only_peak_MB  that of the process that only writes them
//   window/file_only   the figure to watch (at most 1.5)
//   show_s             the time from a listing written to it drawn in the
//                      window, the longer of the two runs
//   run_s              the time of one run, beside it
// The processes draw: run under an X server (xvfb-run).
//
//   xvfb-run -a build/bin/bench_listing_window
#include "crystal_support.h"

#include "base/text_frame.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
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

// The child: the toolkit started, the cell calculated twice, each listing
// shown (or not); the figures go back through the pipe.
void CalculateTwice(int n, bool window, int out)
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
        for (int run = 0; run < 2 && f.ok; ++run) {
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
            ShowTextWindow(output, open, geometry, listing, nullptr, "Queltan Output");
            // Shown once the window is on the screen and its text drawn.
            for (int i = 0; i < 2000 && !output->IsShownOnScreen(); ++i)
                wxTheApp->Yield(true);
            if (wxWindow* text = output->FindWindow("text")) {
                text->Refresh();
                text->Update();
            }
            f.show_s = std::max(f.show_s, Seconds(t1, std::chrono::steady_clock::now()));
        }
        f.peak_mb = PeakMegabytes();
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

bool MeasureInChild(int n, bool window, Figures& f)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        CalculateTwice(n, window, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    const bool read = child > 0 && ::read(pipe_ends[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::close(pipe_ends[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return read && f.ok;
}

void BM_ListingOfALargeCell(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Figures shown, file_only;
    for (auto _ : state) {
        if (!MeasureInChild(n, true, shown) || !MeasureInChild(n, false, file_only)) {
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

} // namespace

BENCHMARK_MAIN();
