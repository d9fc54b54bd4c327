// A data file opened, saved and opened again: what the program saves it must
// open. A saved file that is refused stops the target, and so does an
// opened model that cannot be saved.
#include "base/app_globals.h"
#include "base/report.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "symmetry/state.h"

#include "fuzz_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    const std::string saved = setup.folder.path() + "/saved.qnr";
    QuietReporter quiet;
    Reporter* previous = SetReporter(&quiet);
    // The program opens every file into an emptied model; the symmetry is
    // started over too, so that each input is read alone.
    ClearModelForLoad();
    ResetSymmetryState();
    if (ReadDataFile(input)) {
        if (!WriteDataFile(saved)) Stop("the opened model is not saved", quiet.last);
        ClearModelForLoad();
        quiet.last.clear();
        if (!ReadDataFile(saved)) Stop("the saved file is refused", quiet.last);
    }
    ClearModelForLoad();
    SetReporter(previous);
    setup.folder.Empty();
    return 0;
}
