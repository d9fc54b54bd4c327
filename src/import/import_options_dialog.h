// "Import File": the options of an import of one format: its default file
// extension, the source of the symmetry, where the atom types come from and
// whether the structure is a crystal or a molecule. Boxes that do not apply
// to the format are hidden.
#pragma once

#include "base/validialog_gui.h"

#include <string>

constexpr int ID_IMPORT_EXTENSION_LABEL = 9021;
constexpr int ID_IMPORT_HEADING = 9023;
constexpr int ID_IMPORT_EXTENSION = 8136;
constexpr int ID_IMPORT_SYMMETRY_SOURCE = 8220;
constexpr int ID_IMPORT_TYPE_SOURCE = 8272;
constexpr int ID_IMPORT_AS = 8206;

class Cimpgen : public Validialog {
public:
    // The options of import_format; true on OK after they were stored.
    bool Run(wxWindow* parent);

private:
    std::string extension_;
    int symmetry_from_symbol_ = 0;
    int types_from_label_ = 0;
    int as_molecule_ = 0;
};

// Which boxes the dialog shows for a format.
bool ImportShowsSymmetrySource(int format);
bool ImportShowsTypeSource(int format);
bool ImportShowsImportAs(int format);
