// "Symmetry Option": the chooser between space group, point group, custom
// operators and no symmetry, and the command that shows the dialog of the
// model's symmetry option until one ends normally.
#pragma once

#include "base/validialog_gui.h"

class wxWindow;

constexpr int ID_SYMMETRY_OPTIONS = 8817;

class Csymdlg : public Validialog {
public:
    // Shows the chooser with the entry of jsymop preselected. Returns the
    // chosen entry: 1 "Space group", 2 "Point group", 3 "Custom point or
    // space group", 4 "Use no symmetry" (the no-symmetry state is then
    // already applied); 0 for Cancel.
    int Run(wxWindow* parent);
    void CreateControls(wxWindow* parent, bool fit);

private:
    int selection_ = 0;
};

// The Symmetry command of the Input menu and the symmetry step of New.
// Cancel (or Esc, or the close box) in the chooser ends the command with
// the option as it was. True when the model has a symmetry option at the
// end (for New, whose option starts at 0: the user did not cancel).
bool RunSymmetryDialogs(wxWindow* parent);
