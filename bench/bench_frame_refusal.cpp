// links: output_gui
// The refusal of a frame too small for a structure picture in black and
// white (labels on, 10 pt Times New Roman, a caption-less picture): a
// frame of 3 x 3 inches at the resolution of a metafile file (2540 dots an
// inch) and of the screen (96), for
//   salt   rock salt as a block of 5 x 5 x 5 cells seen along a cube axis,
//          the atoms on the block's faces included: 1331 atoms, each
//          labelled on its own
//   random the P1 model of 1300 atoms in a random cube
// measured from the check of the frame asked to the message naming the
// smallest frame that holds the picture. Counters:
//   refusal_s   one refusal (the target: below a second)
//   holds_s     one check of a frame (PictureHolds), which every output
//               takes first
// Runs under an X server (xvfb-run -a build/bin/bench_frame_refusal).
#include "base/report.h"
#include "output/output_state.h"
#include "output/picture_frame.h"
#include "spectra/device_drawing_gui.h"
#include "structure_model.h"
#include "wx_bench_main.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Keeps the refusal's message from the screen, and that there was one.
class Refusals : public Reporter {
public:
    int Report(const std::string& text, const std::string&, long) override
    {
        last = text;
        ++count;
        return wxOK;
    }
    std::string last;
    int count = 0;
};

// Rock salt (a = 5.64 A) as a block of cells^3 conventional cells with the
// atoms of its faces, centred on the origin: sodium where the half-cell
// steps along the three axes add up to an even number.
void BuildSaltBlock(int cells)
{
    bench::BuildStructureModel(1);
    const int steps = 2 * cells + 1;
    const double half = 5.64 / 2.0;
    genat.Free();
    totco.Free();
    GrowArray(genat, steps * steps * steps);
    int sodium = 0, chlorine = 0;
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j)
            for (int k = 0; k < steps; ++k) {
                GeneratedAtom& a = genat[genat.count++];
                a = GeneratedAtom{};
                a.coordinates[0] = (i - cells) * half;
                a.coordinates[1] = (j - cells) * half;
                a.coordinates[2] = (k - cells) * half;
                const bool na = (i + j + k) % 2 == 0;
                a.type_index = na ? 1 : 2;
                std::snprintf(a.label, sizeof a.label, "%s%u", na ? "Na" : "Cl", (na ? ++sodium : ++chlorine) % 10000u);
            }
    genat_count = primary_atom_count = genat.count;
    located_bond_count = 0;
}

void BM_RefusalOfASmallFrame(benchmark::State& state)
{
    const bool salt = state.range(0) == 0;
    if (salt)
        BuildSaltBlock(5);
    else
        bench::BuildStructureModel(1300);
    AtomPlotParams.label_font.face = "Times New Roman";
    const double dpi = static_cast<double>(state.range(1)), side = 3.0 * dpi;
    Refusals refusals;
    Reporter* previous = SetReporter(&refusals);
    using Clock = std::chrono::steady_clock;
    double refusal_s = 0.0, holds_s = 0.0;
    bool refused = true;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool holds = PictureHolds(0, kPlotDeviceContext, side, side, dpi, true);
        const Clock::time_point middle = Clock::now();
        refused = !FrameHoldsPicture(0, kPlotDeviceContext, side, side, dpi, true) && !holds && refused;
        const Clock::time_point end = Clock::now();
        holds_s += std::chrono::duration<double>(middle - start).count();
        refusal_s += std::chrono::duration<double>(end - middle).count();
    }
    SetReporter(previous);
    if (!refused || refusals.count == 0)
        state.SkipWithError("the frame was not refused");
    state.SetLabel(std::string(salt ? "salt " : "random ") + std::to_string(genat_count) + " atoms: " +
                   refusals.last.substr(refusals.last.find(" - ") + 3));
    const double n = static_cast<double>(state.iterations());
    state.counters["refusal_s"] = refusal_s / n;
    state.counters["holds_s"] = holds_s / n;
}
BENCHMARK(BM_RefusalOfASmallFrame)
    ->Args({0, 2540})
    ->Args({0, 96})
    ->Args({1, 2540})
    ->Args({1, 96})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv) { return bench::RunWxBenchmarks(argc, argv); }
