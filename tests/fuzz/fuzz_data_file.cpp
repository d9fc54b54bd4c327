// A data file, or a legacy input deck, opened by a program just started,
// saved and opened again: what the program saves it must open as the same
// model (every table and setting the file keeps, as precise as the file
// keeps it), so that the next save writes the same bytes (the saved file is
// a fixed point). A saved file that is refused stops the target, so do an
// opened model that cannot be saved, a reopened model that differs from
// the saved one, and a second save that differs from the first.
#include "base/app_globals.h"
#include "base/report.h"
#include "document/data_file.h"
#include "document/legacy_deck.h"
#include "document/model_reset.h"
#include "support/model_dump.h"

#include "fuzz_folder.h"
#include "fuzz_program.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Answers every question with its first button (OK / Yes); shows nothing,
// but keeps the last message for the report of a refused saved file.
class QuietReporter : public Reporter {
public:
    int Report(const std::string& text, const std::string&, long style) override
    {
        last = text;
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
    std::string last;
};

struct Setup {
    FuzzProgram program;
    FuzzFolder folder{"queltan-fuzz-data"};
};

[[noreturn]] void Stop(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first line where two saved files differ, both ways.
std::string FirstDifference(const std::string& first, const std::string& second)
{
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    const std::size_t start = first.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    auto line = [from](const std::string& text) { return text.substr(from, text.find('\n', from) - from); };
    return "first save: \"" + line(first) + "\", second save: \"" + line(second) + "\"";
}

// What Open frees before it reads a file (the rest is the reader's).
void FreeForOpen()
{
    FreeObservedData();
    FreeForceConstantSpecs();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    const std::string input = setup.folder.Write("model.qnr", data, size);
    const std::string first = setup.folder.path() + "/first.qnr";
    const std::string second = setup.folder.path() + "/second.qnr";
    QuietReporter quiet;
    Reporter* previous = SetReporter(&quiet);
    // The bytes as a data file, else as an input deck.
    setup.program.Start();
    bool opened = ReadDataFile(input);
    if (!opened) {
        setup.program.Start();
        opened = ReadLegacyDataFile(input);
    }
    if (opened) {
        if (!WriteDataFile(first)) Stop("the opened model is not saved", quiet.last);
        // The model as saved (the save drops unused atom types), reopened
        // over itself as Open does.
        const auto saved = DumpModel();
        FreeForOpen();
        quiet.last.clear();
        if (!ReadDataFile(first)) Stop("the saved file is refused", quiet.last);
        const std::vector<std::string> differences = ModelDifferences(saved, DumpModel());
        if (!differences.empty()) Stop("the saved file reopens as another model", differences.front());
        if (!WriteDataFile(second)) Stop("the reopened model is not saved", quiet.last);
        const std::string a = Bytes(first), b = Bytes(second);
        if (a != b) Stop("the second save differs from the first", FirstDifference(a, b));
    }
    ClearModelForLoad();
    SetReporter(previous);
    setup.folder.Empty();
    return 0;
}
