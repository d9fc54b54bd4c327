// The state of the import in progress: its format, its file, and the
// options of the "Import File" dialog that steer how the model is built.
#pragma once

#include <cstdio>
#include <string>

// Format id (0..26) of the import in progress; set by SetImportFormat.
extern int import_format;
// The open import file (null when none) and its full path.
extern FILE* import_file;
extern std::string import_file_name;
// 1: the import is finished as a molecule; 0: as a crystal.
extern int import_as_molecule;
// "Symmetry source": 0 the operator texts ("Positions as xyz"), 1 the symbol.
extern int import_symmetry_from_symbol;
// "Get atom type numbers from": 0 the type text, 1 the label.
extern int import_types_from_label;

// Sets import_format; for every format but 1 (CCDC FDAT) also
// import_as_molecule: 1 for PDB (15), 0 otherwise.
void SetImportFormat(int format);

void SetImportAsMolecule();
int GetImportAsMolecule();

// Closes import_file (nothing when none is open).
void CloseImportFile();

// Bytes of import_file after its reading position; the largest value when
// that cannot be told. A count read from the file that calls for more
// values than these bytes can hold is not made room for.
long long RemainingImportBytes();

// Closes import_file when the reading ends, whichever way.
struct ImportFileCloser {
    ~ImportFileCloser() { CloseImportFile(); }
};
