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

#include <wx/init.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <stdlib.h>

namespace {

// Answers every question with its first button (OK / Yes); shows nothing.
class QuietReporter : public Reporter {
public:
    int Report(const std::string&, const std::string&, long style) override
    {
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
};

struct Setup {
    Setup()
    {
        InitConstants();
        symop_capacity = kMaxSymops;
        char name[] = "/tmp/queltan-fuzz-calc-XXXXXX";
        if (mkdtemp(name))
            folder = name;
        // The run's scratch and output files go to the temporary folder.
        program_folder = folder;
        path = folder + "/model.qnr";
    }
    ~Setup()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    wxInitializer wx;
    std::string folder = "/tmp";
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    if (FILE* out = std::fopen(setup.path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    QuietReporter quiet;
    Reporter* previous = SetReporter(&quiet);
    if (ReadModelFile(setup.path)) {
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
    // Whatever the run wrote beside the model goes; the folder stays.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(setup.folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return 0;
}
