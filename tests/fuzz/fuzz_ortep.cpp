// The ORTEP reader through the import frame.
#include "import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzImportInput("ortep", data, size);
    return 0;
}
