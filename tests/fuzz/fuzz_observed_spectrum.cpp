// An observed infrared, Raman or NRVS spectrum (the first byte chooses the
// kind, the rest is the file) read into a sample model, then the model
// saved and opened again.
#include "spectra/observed_reader.h"

#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const int kind = data[0] % 3;
    FuzzReaderIntoModel("spectrum.txt", data + 1, size - 1, [kind](const std::string& path) {
        return ReadObservedSpectrumFile(kind, 0, path, [](const std::string&) { return 1; });
    });
    return 0;
}
