// The model builder fed through the made-up reader, imported as a CIF file
// (the format whose import may convert mmCIF coordinates).
#include "import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzImportInput("model_builder", data, size);
    return 0;
}
