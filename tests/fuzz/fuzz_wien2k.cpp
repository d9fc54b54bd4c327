// The WIEN2k structure reader through the import frame.
#include "import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzImportInput("wien2k", data, size);
    return 0;
}
