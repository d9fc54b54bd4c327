// An observed-wavenumber file (.frq) read into every species of a sample
// model, then the model saved and opened again.
#include "editors/structure/observed_file.h"

#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReaderIntoModel("observed.frq", data, size,
                        [](const std::string& path) { return ReadObservedWavenumberFile(path, 0, 0); });
    return 0;
}
