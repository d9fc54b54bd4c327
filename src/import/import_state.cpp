#include "import/import_state.h"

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
    import_file = nullptr;
}
