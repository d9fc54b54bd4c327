// links: view_window_gui
// A drag in the atoms window over P1 models of 100, 1000 and 5000 atoms
// (bench/structure_model.h), drawing area 1000 x 800: the time from a mouse
// motion sent to the window (3 pixels, a turn of 0.3 degree) to the end of
// the paint that draws the turned model, and a burst of ten motions sent at
// once, which must give one paint of the newest state. Counters:
//   motion_to_paint_ms    one motion, its paint finished
//   burst_ms              ten motions, the paint that follows finished
//   paints_per_burst      paints the burst caused (1: requests coalesce)
// The continuous rotation at interval 0 (frames as fast as they draw), one
// degree a frame, 100 frames per iteration:
//   frames_per_second     frames turned and drawn per second
// Runs under an X server (xvfb-run -a build/bin/bench_atoms_window).
#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "structure_model.h"
#include "view/atoms_window.h"
#include "view/window/atoms_frame.h"
#include "wx_bench_main.h"

#include <benchmark/benchmark.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>

#include <chrono>

namespace {

class PaintCounter : public wxEventFilter {
public:
    explicit PaintCounter(wxWindow* window) : window_(window) { wxEvtHandler::AddFilter(this); }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        // Paints that are to draw the structure (not the copies of the
        // back buffer that other windows' exposes ask for).
        if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == window_ && needs_redraw == 1)
            ++count;
        return Event_Skip;
    }
    int count = 0;

private:
    wxWindow* window_;
};

void Send(wxWindow* window, wxEventType type, int x, int y)
{
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Lets the toolkit run until the window has drawn the structure anew.
void WaitForPaint()
{
    while (needs_redraw != 0)
        wxYield();
}

// The atoms window, drawing area 1000 x 800, on a model of that many atoms,
// once it has drawn it.
AtFrame* OpenWindowOnModel(int atoms)
{
    bench::BuildStructureModel(atoms);
    data_state = 2;
    results_valid = 1;
    auto* window = new AtFrame(nullptr, "Queltan Atoms Window", wxPoint(0, 0),
                               wxSize(control_bar_width + 1000, 800));
    window->Show();
    WaitForPaint();
    return window;
}

void BM_DragMotionToPaint(benchmark::State& state)
{
    AtFrame* window = OpenWindowOnModel(static_cast<int>(state.range(0)));
    const int x = control_bar_width + 500, y = 400;
    Send(window, wxEVT_RIGHT_DOWN, x, y);

    using Clock = std::chrono::steady_clock;
    double single_s = 0.0, burst_s = 0.0;
    int bursts = 0, burst_paints = 0, step = 0;
    PaintCounter paints(window);
    for (auto _ : state) {
        const int dx = (step++ % 2) ? -3 : 3;
        const Clock::time_point start = Clock::now();
        Send(window, wxEVT_MOTION, drag_last_point[0] + dx, y);
        WaitForPaint();
        const Clock::time_point middle = Clock::now();
        const int before = paints.count;
        for (int k = 0; k < 10; ++k)
            Send(window, wxEVT_MOTION, drag_last_point[0] + ((k % 2) ? -3 : 3), y);
        WaitForPaint();
        const Clock::time_point end = Clock::now();
        burst_paints += paints.count - before;
        ++bursts;
        single_s += std::chrono::duration<double>(middle - start).count();
        burst_s += std::chrono::duration<double>(end - middle).count();
    }
    Send(window, wxEVT_RIGHT_UP, drag_last_point[0], y);
    window->Destroy();
    wxYield();
    const double n = static_cast<double>(state.iterations());
    state.counters["motion_to_paint_ms"] = 1000.0 * single_s / n;
    state.counters["burst_ms"] = 1000.0 * burst_s / n;
    state.counters["paints_per_burst"] = bursts ? static_cast<double>(burst_paints) / bursts : 0.0;
}
BENCHMARK(BM_DragMotionToPaint)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Stops the continuous rotation once it has turned `frames` frames.
class StopAfter : public wxEventFilter {
public:
    explicit StopAfter(int frames) : frames_(frames) { wxEvtHandler::AddFilter(this); }
    ~StopAfter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_TIMER && continuous_rotation_frames >= frames_)
            rotation_abort_requested = 1;
        return Event_Skip;
    }

private:
    int frames_;
};

void BM_ContinuousRotationFrames(benchmark::State& state)
{
    AtFrame* window = OpenWindowOnModel(static_cast<int>(state.range(0)));
    auto_rotation_axis = 2;
    auto_rotation_step = 1.0;
    auto_rotation_interval = 0;
    constexpr int kFrames = 100;
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    int frames = 0;
    for (auto _ : state) {
        StopAfter stop(kFrames);
        const Clock::time_point start = Clock::now();
        window->RunContinuousRotation();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        frames += continuous_rotation_frames;
    }
    window->Destroy();
    wxYield();
    state.counters["frames_per_second"] = seconds > 0.0 ? frames / seconds : 0.0;
}
BENCHMARK(BM_ContinuousRotationFrames)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunWxBenchmarks(argc, argv, &CreateCursors); }
