// The model builder fed through the made-up reader, imported as a CIF file
// (the format whose import may convert mmCIF coordinates).
#include "import_fuzz.h"

#include "support/made_up_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static MadeUpReaderSlot slot(3);
    FuzzImportInput(3, data, size);
    return 0;
}
