// links: import_core platform_core
// The import of a GAUSSIAN formatted checkpoint of a frequency run, with
// the .car file its Cartesian force constants are written to, on one core:
//   BM_ImportCheckpoint/N  a checkpoint of N atoms: 3N(3N+1)/2 force
//                          constants (N = 1000: 4.5 million, about 70 MB)
// Counters: force constants and MB read per second. The time should grow
// with the file, linearly.
//
//   build/bin/bench_gaussian_import
#include "base/app_globals.h"
#include "base/report.h"
#include "import/import_asker.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/import_model.h"
#include "model/elements.h"
#include "platform/program_path.h"
#include "symmetry/state.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

class Answers : public ImportAsker, public Reporter {
public:
    explicit Answers(std::string path) : path_(std::move(path)) {}
    bool AskImportOptions() override { return true; }
    bool ChooseImportFile(std::string& path) override
    {
        path = path_;
        return true;
    }
    int ChooseDataSet() override { return 1; }
    int Report(const std::string&, const std::string&, long style) override { return style & wxYES_NO ? wxNO : wxOK; }

private:
    std::string path_;
};

struct Setup {
    Setup()
    {
        program_folder = ExecutableFolder();
        symop_capacity = kMaxSymops;
        InitImportTablesAndConstants();
        LoadElementTable();
        ReadElementsFile();
    }
    wxInitializer wx;
};

// A checkpoint of n atoms on a 1.5-bohr lattice, written in the program's
// real layout (five reals of "%16.8E" to a line).
std::string WriteCheckpoint(int n, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "benchmark\nFreq      RB3LYP       STO-3G\n%-40sI     %12d\n", "Number of atoms", n);
    std::fprintf(f, "%-40sI   N=%12d\n", "Atomic numbers", n);
    for (int i = 0; i < n; ++i) std::fprintf(f, "%12d%s", 6, i % 6 == 5 || i == n - 1 ? "\n" : "");
    std::fprintf(f, "%-40sR   N=%12d\n", "Current cartesian coordinates", 3 * n);
    for (int i = 0; i < 3 * n; ++i)
        std::fprintf(f, "%16.8E%s", 1.5 * (i / 3) + 0.1 * (i % 3), i % 5 == 4 || i == 3 * n - 1 ? "\n" : "");
    const long long count = 3LL * n * (3LL * n + 1) / 2;
    std::fprintf(f, "%-40sR   N=%12lld\n", "Cartesian Force Constants", count);
    for (long long i = 0; i < count; ++i)
        std::fprintf(f, "%16.8E%s", 1e-3 * static_cast<double>(i % 997) - 0.3, i % 5 == 4 || i == count - 1 ? "\n" : "");
    const long bytes = std::ftell(f);
    std::fclose(f);
    return std::to_string(bytes);
}

void BM_ImportCheckpoint(benchmark::State& state)
{
    static Setup setup;
    const int n = static_cast<int>(state.range(0));
    char folder[] = "/tmp/queltan-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/big.fchk";
    const double megabytes = std::stod(WriteCheckpoint(n, path)) / 1e6;
    Answers answers(path);
    ImportAsker* previous_asker = SetImportAsker(&answers);
    Reporter* previous_reporter = SetReporter(&answers);
    for (auto _ : state)
        if (!ImportStructureFile(23)) state.SkipWithError("import failed");
    SetImportAsker(previous_asker);
    SetReporter(previous_reporter);
    const double values = 3.0 * n * (3.0 * n + 1) / 2;
    state.counters["constants/s"] = benchmark::Counter(values, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(megabytes, benchmark::Counter::kIsIterationInvariantRate);
    std::remove(path.c_str());
    std::remove((std::string(folder) + "/big.car").c_str());
    rmdir(folder);
}
BENCHMARK(BM_ImportCheckpoint)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
