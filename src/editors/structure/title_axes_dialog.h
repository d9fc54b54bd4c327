// The dialog "Title/Axes": the model's title, the cell edges and angles,
// the lattice translations along a, b and c, and, for a model imported in
// the fixed-orientation (SIESTA) mode, the way out of that mode.
#pragma once

#include "base/validialog_gui.h"

#include <string>

class Ctitleaxes : public Validialog {
public:
    // True when OK stored the values into the model (the crystal system and
    // the setting rotation then follow the new cell); false on Cancel.
    bool Run(wxWindow* parent);
    // Remove: leaves the fixed-orientation mode at once (after a question)
    // and shows the dialog again as it was opened.
    void OnRemoveFixedOrientation(wxCommandEvent& event);
    // OK: the fields' own checks, then the cell they give must be one a
    // calculation (and the data file) can take; otherwise its reason is
    // shown and the dialog stays open.
    bool Validate() override;

private:
    void CreateControls();
    void OnTitleChanged(wxCommandEvent& event);

    // Angstrom and degrees while the dialog runs.
    double a_ = 0, alpha_ = 0, b_ = 0, beta_ = 0, c_ = 0, gamma_ = 0;
    std::string title_;
    // Ticked: the structure repeats along that cell axis.
    bool translation_a_ = false, translation_b_ = false, translation_c_ = false;
};

// The main window's Title/Axes command and New.
void RunTitleAxesDialog(wxWindow* parent);
