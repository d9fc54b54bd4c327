// The fuzz targets of the readers that read a file into an open model (a
// force file, observed spectra, observed wavenumbers, an atom list, a
// Cartesian force file): a sample model is opened by a program just
// started, the input is read into it, and a file the reader refuses must
// leave the model as it was, while a model that took the file must save
// and reopen as itself (saved_model_check.h).
#pragma once

#include "base/report.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "support/model_dump.h"

#include "fuzz_folder.h"
#include "fuzz_program.h"
#include "saved_model_check.h"

#include <cstdint>
#include <string>
#include <vector>

// read(path) reads the file at path into the model; true when the model
// took it.
template <class Read>
void FuzzReaderIntoModel(const std::string& file_name, const std::uint8_t* data, std::size_t size, Read read)
{
    // Made for this input, gone with it.
    FuzzProgram program;
    FuzzFolder folder{"queltan-fuzz-reader"};
    QuietReporter quiet;
    Reporter* previous = SetReporter(&quiet);
    program.Start();
    const std::string sample = std::string(QUELTAN_BIN_DIR) + "/samples/water.qnr";
    if (!ReadDataFile(sample)) StopTarget("the sample model is refused", quiet.last);
    const auto before = DumpModel();
    const std::string input = folder.Write(file_name, data, size);
    if (read(input)) {
        CheckSavedModelReopens("read", folder.path());
    } else {
        const std::vector<std::string> differences = ModelDifferences(before, DumpModel());
        if (!differences.empty()) StopTarget("a refused file changed the model", differences.front());
    }
    ClearModelForLoad();
    SetReporter(previous);
}
