// A force file read into a sample model (its old forces replaced), then the
// model saved and opened again.
#include "model/force_file.h"

#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReaderIntoModel("forces.qnf", data, size, [](const std::string& path) { return ReadForceFileNamed(path); });
    return 0;
}
