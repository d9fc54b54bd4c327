// The SHELX reader through the import frame, its include files served
// from the input.
#include "import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzImportInput("shelx", data, size);
    return 0;
}
