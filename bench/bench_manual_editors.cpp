// links: editors_manual_gui
// A keystroke in the Force field of the manual bond editor with 10, 1000
// and 5000 groups: the text event of the field, the store into the group
// and the update of the list, each keystroke a different value. Counter:
//   keystroke_us          microseconds per keystroke
// Runs under an X server (xvfb-run -a build/bin/bench_manual_editors).
#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "editors/manual/manual_editors_dialog.h"
#include "model/force_specs.h"
#include "wx_bench_main.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <chrono>
#include <string>

namespace {

void FillGroups(int count)
{
    FreeForceConstantSpecs();
    GrowArray(manual_bond_specs, count);
    for (int i = 0; i < count; ++i) {
        ManualBondSpec& s = manual_bond_specs[manual_bond_specs.count++];
        GrowArray(s.pairs, 6);
        s.pairs[s.pairs.count++] = {i + 1, i + 2};
        s.force = 1.0 + i / 1000.0;
        s.polarizability = 1.0;
        s.distance_exponent = kDefaultDistanceExponent;
        s.distance_d0 = kDefaultDistanceD0;
    }
}

void BM_ForceKeystroke(benchmark::State& state)
{
    const int groups = static_cast<int>(state.range(0));
    FillGroups(groups);
    double seconds = 0;
    long keys = 0;
    XBonds_byat editor;
    // The keystrokes run inside the editor's modal loop, on the last group.
    editor.OpenAt(groups - 1, 0);
    wxTheApp->CallAfter([&] {
        auto* force = wxDynamicCast(editor.FindWindow(8749), wxTextCtrl);
        for (auto _ : state) {
            const wxString text = wxString::Format("%d.%d", static_cast<int>(2 + keys % 7), static_cast<int>(keys % 1000));
            const auto start = std::chrono::steady_clock::now();
            force->SetValue(text);   // sends the text event, as typing does
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++keys;
        }
        editor.EndModal(wxID_CANCEL);
    });
    editor.Run(nullptr);
    state.counters["keystroke_us"] = keys > 0 ? seconds / static_cast<double>(keys) * 1e6 : 0;
    FreeForceConstantSpecs();
}
BENCHMARK(BM_ForceKeystroke)->Arg(10)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWxBenchmarks(argc, argv, [] { list_font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)); });
}
