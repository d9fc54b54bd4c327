// The SIESTA import through the import frame: the .XV file, then the .FC
// file as its second part (after a line "%%%%").
#include "import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzImportInput("siesta", data, size);
    return 0;
}
