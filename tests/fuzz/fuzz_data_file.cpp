// A data file opened, saved and opened again: what the program saves it must
// open, as the same model. A saved file that is refused, or that saves
// differently the second time, stops the target.
#include "base/app_globals.h"
#include "base/report.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "symmetry/state.h"

#include "fuzz_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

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
    Setup()
    {
        InitConstants();
        symop_capacity = kMaxSymops;
    }
    FuzzFolder folder{"queltan-fuzz-data"};
};

std::string WholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void Stop(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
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
    // The program opens every file into an emptied model; the symmetry is
    // started over too, so that each input is read alone.
    ClearModelForLoad();
    ResetSymmetryState();
    if (ReadDataFile(input)) {
        if (!WriteDataFile(first)) Stop("the opened model is not saved", quiet.last);
        ClearModelForLoad();
        quiet.last.clear();
        if (!ReadDataFile(first)) Stop("the saved file is refused", quiet.last);
        if (!WriteDataFile(second)) Stop("the reopened model is not saved", quiet.last);
        if (WholeFile(first) != WholeFile(second)) Stop("the reopened model saves differently", first);
    }
    ClearModelForLoad();
    SetReporter(previous);
    setup.folder.Empty();
    return 0;
}
