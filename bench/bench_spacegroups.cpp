// links: symmetry_core
// Building space groups: every one of the 530 standard settings from its
// Hall symbol (parse and completion), and the symbol lookup.
#include "symmetry/spacegroup_kit.h"

#include <benchmark/benchmark.h>

// Rebuilds each table setting from its Hall symbol, then times symbol lookups by number and by
// name separately. The order within a setting is fixed: reset the record, tie it to its table
// entry, parse, then complete.
static void BM_Build530Settings(benchmark::State& state) {
  for (auto _ : state) {
    int operators = 0;
    for (int i = 0; i < kSpaceGroupSettingCount; ++i) {
      SgInfo sg;
      ResetSgInfo(&sg);
      sg.tab_entry = &kSpaceGroupSettings[i];
      ParseHallSymbol(kSpaceGroupSettings[i].hall, &sg);
      CompleteSgInfo(&sg);
      // The sum of the list sizes depends on every setting built, which keeps the work from being
      // optimised away.
      operators += static_cast<int>(sg.list.size());
    }
    benchmark::DoNotOptimize(operators);
  }
  state.SetItemsProcessed(state.iterations() * kSpaceGroupSettingCount);
}
BENCHMARK(BM_Build530Settings)->Unit(benchmark::kMillisecond);

static void BM_LookupAllNumbers(benchmark::State& state) {
  for (auto _ : state) {
    // Turning the number into text falls inside the timed loop, so it counts towards the lookup.
    for (int n = 1; n <= 230; ++n) {
      std::string symbol = std::to_string(n);
      benchmark::DoNotOptimize(LookupSpaceGroupSymbol(symbol.c_str(), "A"));
    }
  }
  state.SetItemsProcessed(state.iterations() * 230);
}
BENCHMARK(BM_LookupAllNumbers)->Unit(benchmark::kMicrosecond);

static void BM_LookupHMSymbol(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LookupSpaceGroupSymbol("P 1 21/c 1", "A"));
}
BENCHMARK(BM_LookupHMSymbol)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
