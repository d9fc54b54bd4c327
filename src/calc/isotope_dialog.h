// The dialog "Isotopes - Multiple Spectra": the atom types whose masses
// configurations 2 and 3 replace, and which of them the next calculation
// solves.
#pragma once

#include "base/validialog_gui.h"
#include "run/calc_settings.h"

class Cisotope : public Validialog {
public:
    // True on OK: the substitutions are stored and counted
    // (CountIsotopeSubstitutions).
    bool Run(wxWindow* parent);

    // Field ids of entry k (0-3) of configuration 2 (row 0) and 3 (row 1).
    static const int type_ids[2][kIsotopeSubstitutions];
    static const int mass_ids[2][kIsotopeSubstitutions];
    static const int calculate_ids[2];

private:
    void CreateControls();

    int types_[2][kIsotopeSubstitutions] = {};
    double masses_[2][kIsotopeSubstitutions] = {};
    bool calculate_[2] = {};
};

// Runs Cisotope (the Isotopes commands of the main window and of the
// atom-types editor).
void RunIsotopeDialog(wxWindow* parent);
