// The dialog "Pre-Calculation Rotations": the turns about the reference
// axes x, y and z that a calculation applies to the structure before it
// generates the atoms, and whether the lattice-translation flags turn with
// it (for polymers).
#pragma once

#include "base/validialog_gui.h"

class Crotations : public Validialog {
public:
    // True when OK stored the values (the setting rotation is then offered
    // again); false on Cancel.
    bool Run(wxWindow* parent);

private:
    void CreateControls();

    double angles_[3] = {0.0, 0.0, 0.0};   // degrees about x, y, z
    bool rotate_flags_ = false;
};

// The main window's Rotations command.
void RunRotationsDialog(wxWindow* parent);
