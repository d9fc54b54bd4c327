// A data file opened as the user opens one, then one plain calculation of
// it (least squares and Cartesian force files off): every value a reader
// accepts meets the calculation that uses it.
#include "app/calculate_command.h"
#include "app/document_commands.h"
#include "base/app_globals.h"
#include "base/report.h"
#include "calc/calculation_driver.h"
#include "document/model_reset.h"
#include "model/model_settings.h"
#include "run/calc_settings.h"
#include "run/run_settings.h"
#include "symmetry/state.h"

#include "fuzz_folder.h"
#include "fuzz_program.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Answers every question with its first button (OK / Yes); shows nothing.
class QuietReporter : public Reporter {
public:
    int Report(const std::string&, const std::string&, long style) override
    {
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
};

// The run's scratch files go to the program's own temporary folder, its
// output beside the model in another.
struct Setup {
    FuzzProgram program;
    FuzzFolder folder{"queltan-fuzz-calc"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made for this input, gone with it.
    Setup setup;
    const std::string path = setup.folder.Write("model.qnr", data, size);
    QuietReporter quiet;
    Reporter* previous = SetReporter(&quiet);
    setup.program.Start();
    if (ReadModelFile(path)) {
        calc_type = 0;
        cartesian_force_mode = 0;
        refine_scale_factor = 0;
        const RunKindSettings saved = PrepareRunKind();
        std::string listing_path;
        RunCalculation(listing_path);
        RestoreRunKind(saved);
    }
    FreeCalculationResults();
    ClearModelForLoad();
    SetReporter(previous);
    return 0;
}
