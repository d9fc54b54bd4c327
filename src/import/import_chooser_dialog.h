// "Import a File": the choice of the format to import, from the import list.
#pragma once

#include "base/validialog_gui.h"

constexpr int ID_IMPORT_FORMAT_CHOICE = 18461;
constexpr int ID_IMPORT_FORMAT_LABEL = 18462;

class Cbutimport : public Validialog {
public:
    // Opens at import_list_choice; on OK stores the chosen position there
    // and returns its format id; -1 on Cancel.
    int Run(wxWindow* parent);

private:
    int position_ = 0;
};
