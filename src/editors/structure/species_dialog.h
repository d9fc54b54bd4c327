// The dialog "Species Data": the species of the current point or factor
// group with their modes and their infrared and Raman components, the
// species a calculation solves ("Calc"), and the way to the observed
// wavenumbers of one species.
#pragma once

#include "base/validialog_gui.h"

class Cspecies : public Validialog {
public:
    // Rows of the dialog: species 1 to 14.
    static constexpr int kRows = 14;

    // True when OK stored the Calc boxes of the 14 rows into the species;
    // false on Cancel.
    bool Run(wxWindow* parent);
    // Observed: the observed-wavenumber editor at the selected species.
    void OnObserved(wxCommandEvent& event);
    // A radio button selects its row.
    void OnSelectSpecies(wxCommandEvent& event);

    int SelectedRow() const { return selected_; }

private:
    void CreateControls();
    void FillRows();
    void FillRow(int row);

    bool calc_[kRows] = {};
    int selected_ = 0;
};

// The main window's Species command.
void RunSpeciesDialog(wxWindow* parent);
