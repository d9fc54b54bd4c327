/*
 * Keeps the global state that the import dialog and the readers share, and manages the lifetime
 * and reading position of the open file.
 */
#include "import/import_state.h"

#include <limits>

int import_format = 0;
FILE* import_file = nullptr;
std::string import_file_name;
int import_as_molecule = 0;
int import_symmetry_from_symbol = 0;
int import_types_from_label = 0;

namespace {
constexpr int kCcdcFdatFormat = 1;
constexpr int kPdbFormat = 15;
} // namespace

void SetImportFormat(int format)
{
    import_format = format;
    if (format != kCcdcFdatFormat)
        import_as_molecule = format == kPdbFormat ? 1 : 0;
}

void SetImportAsMolecule() { import_as_molecule = 1; }
int GetImportAsMolecule() { return import_as_molecule; }

void CloseImportFile()
{
    if (import_file)
        std::fclose(import_file);
    // Cleared so that a second call, such as ImportFileCloser's after a reader's own close, does
    // not close the file twice.
    import_file = nullptr;
}

long long RemainingImportBytes()
{
    const long here = import_file ? std::ftell(import_file) : -1;
    if (here < 0 || std::fseek(import_file, 0, SEEK_END) != 0)
        return std::numeric_limits<long long>::max();
    const long end = std::ftell(import_file);
    // Measuring moved the position to the end; reading must resume at `here`.
    std::fseek(import_file, here, SEEK_SET);
    return end > here ? end - here : 0;
}
