// An atom list read with the dialog's default fields ("lab coo"; a FIELDS
// line of the file gives others) in place of a sample model's input atoms,
// then the model saved and opened again.
#include "editors/structure/atom_list_file.h"

#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReaderIntoModel("atoms.inp", data, size,
                        [](const std::string& path) { return ReadAtomListFile(path, "lab coo"); });
    return 0;
}
