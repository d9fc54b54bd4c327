// links: view_gui
// The structure renderer on P1 models of 100, 1000 and 5000 atoms (about two
// bonds per atom, labels on) drawn into a 1000 x 800 memory bitmap, beside a
// bare loop that draws the same discs, bond lines and labels on the same
// device context in the same order, from positions, brushes and label
// extents prepared beforehand (no set-up, no sorting). Counters:
//   renderer_ms, bare_ms   one picture
//   ratio                  renderer / bare loop (the target is 1.5 or less)
//   renderer_fps           pictures per second of the renderer
// Runs under an X server (xvfb-run -a build/bin/bench_structure_renderer).
#include "base/app_globals.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "engine/internal_coordinates.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "output/output_state.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "spectra/device_drawing_gui.h"
#include "structure_model.h"
#include "view/structure_plot.h"
#include "view/structure_view.h"
#include "wx_bench_main.h"

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 1000, kHeight = 800;

// What the bare loop draws: one primitive per item, in the draw order.
struct Primitive {
    bool bond;
    int type;              // atom: 0..3
    wxPoint a, b;          // bond ends; atom: top-left of its box
    int size;              // atom: box size
    wxString label;
    wxPoint label_at;
};

std::vector<Primitive> Prepare(wxDC& dc)
{
    plot_centre_x = kWidth / 2.0;
    plot_centre_y = kHeight / 2.0;
    FitPlotScale(plot_centre_x, plot_centre_y, &plot_scale);
    BuildDrawOrder();
    auto sx = [](double y) { return RoundHalfAway(y * plot_scale + plot_centre_x); };
    auto sy = [](double z) { return RoundHalfAway(plot_centre_y - z * plot_scale); };
    const double r = AtomPlotParams.atom_radius;
    std::vector<Primitive> primitives;
    for (int item : draw_order) {
        Primitive p{};
        if (item > draw_bond_base) {
            double y1, z1, y2, z2;
            BondEndPoints(item - draw_bond_base, y1, z1, y2, z2);
            p.bond = true;
            p.a = wxPoint(sx(y1), sy(z1));
            p.b = wxPoint(sx(y2), sy(z2));
        } else {
            const double* c = genat[item - 1].coordinates;
            p.type = genat[item - 1].type_index - 1;
            p.a = wxPoint(sx(c[1] - r), sy(c[2] + r));
            p.size = RoundHalfAway(2 * r * plot_scale);
            p.label = FromBytes(AtomLabelText(item));
            const wxSize extent = dc.GetTextExtent(p.label);
            p.label_at = wxPoint(sx(c[1]) - extent.x / 2, sy(c[2]) - extent.y / 2);
        }
        primitives.push_back(p);
    }
    FreeDrawOrder();
    return primitives;
}

void BM_StructurePicture(benchmark::State& state)
{
    bench::BuildStructureModel(static_cast<int>(state.range(0)));
    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    current_dc = &dc;
    drawing_area_height = kHeight;
    // The renderer's font, so that the bare loop measures its labels alike.
    DrawStructure(1, kPlotDeviceContext);
    const std::vector<Primitive> primitives = Prepare(dc);
    const wxBrush background(wxColour(180, 180, 180));
    const wxPen rim(*wxBLACK, 1), bond(*wxBLACK, 1);
    std::vector<wxBrush> brushes;
    for (int t = 0; t < 4; ++t)
        brushes.emplace_back(wxColour(atom_types[t].red, atom_types[t].green, atom_types[t].blue));

    using Clock = std::chrono::steady_clock;
    double renderer_s = 0.0, bare_s = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        DrawStructure(1, kPlotDeviceContext);
        const Clock::time_point middle = Clock::now();
        dc.SetBackground(background);
        dc.Clear();
        const wxPen* pen = nullptr;
        int brush = -1;
        for (const Primitive& p : primitives) {
            if (p.bond) {
                if (pen != &bond)
                    dc.SetPen(*(pen = &bond));
                dc.DrawLine(p.a, p.b);
                continue;
            }
            if (pen != &rim)
                dc.SetPen(*(pen = &rim));
            if (brush != p.type)
                dc.SetBrush(brushes[static_cast<size_t>(brush = p.type)]);
            dc.DrawEllipse(p.a.x, p.a.y, p.size, p.size);
            dc.DrawText(p.label, p.label_at);
        }
        const Clock::time_point end = Clock::now();
        renderer_s += std::chrono::duration<double>(middle - start).count();
        bare_s += std::chrono::duration<double>(end - middle).count();
    }
    current_dc = nullptr;
    const double n = static_cast<double>(state.iterations());
    state.counters["renderer_ms"] = 1000.0 * renderer_s / n;
    state.counters["bare_ms"] = 1000.0 * bare_s / n;
    state.counters["ratio"] = renderer_s / bare_s;
    state.counters["renderer_fps"] = n / renderer_s;
}
BENCHMARK(BM_StructurePicture)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunWxBenchmarks(argc, argv); }
