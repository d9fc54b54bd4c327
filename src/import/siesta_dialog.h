// "Import SIESTA File": which axes of the SIESTA cell are periodic, and
// whether the force-constant file is read too.
#pragma once

#include "base/validialog_gui.h"

constexpr int ID_SIESTA_A_AXIS = 8691;
constexpr int ID_SIESTA_B_AXIS = 8692;
constexpr int ID_SIESTA_C_AXIS = 8693;
constexpr int ID_SIESTA_READ_FORCES = 8792;

class Csiesta : public Validialog {
public:
    // True on OK, after storing the options (an unchecked axis box is an
    // axis without lattice translation).
    bool Run(wxWindow* parent);

private:
    bool axes_[3] = {false, false, false};
    bool read_forces_ = false;
};

// Installs the dialog and the file chooser as the SIESTA import's
// questions, and the save-file chooser of the exchange writers.
void InstallExchangeDialogs();
