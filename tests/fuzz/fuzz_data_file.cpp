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

#include "fuzz_folder.h"
#include "fuzz_program.h"
#include "saved_model_check.h"

#include <cstdint>
#include <string>

namespace {

struct Setup {
    FuzzProgram program;
    FuzzFolder folder{"queltan-fuzz-data"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made for this input, gone with it.
    Setup setup;
    const std::string input = setup.folder.Write("model.qnr", data, size);
    QuietReporter quiet;
    Reporter* previous = SetReporter(&quiet);
    // The bytes as a data file, else as an input deck.
    setup.program.Start();
    bool opened = ReadDataFile(input);
    if (!opened) {
        setup.program.Start();
        opened = ReadLegacyDataFile(input);
    }
    if (opened) CheckSavedModelReopens("opened", setup.folder.path());
    ClearModelForLoad();
    SetReporter(previous);
    return 0;
}
