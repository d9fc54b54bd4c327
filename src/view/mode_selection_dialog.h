// "Select Mode for Atoms Display": the calculated modes in a list, the
// Select Mode button that loads the chosen mode for the atoms window, and
// how secondary atoms are drawn.
#pragma once

#include "base/validialog_gui.h"

class wxCommandEvent;

class Cmodes : public Validialog {
public:
    enum {
        ID_LIST_LABEL = 9024,
        ID_MODE_LIST = 8140,
        ID_SELECTED_MODE = 9023,
        ID_SELECT = 8489,
        ID_PRIMARY_ATOMS = 9034,
        ID_SECONDARY_ATOMS_COUNT = 9035,
        ID_SECONDARY_ATOMS = 8220,
    };

    // True on OK, which stores the secondary-atoms choice. A mode loaded
    // with Select Mode stays loaded whatever ends the dialog.
    bool Run(wxWindow* parent);

    void OnSelect(wxCommandEvent& event);
    // The counts, the selected-mode line and the list.
    void FillList();

private:
    int secondary_atoms_ = 0;
};

// Runs the dialog with parent (null: none).
void RunModeSelectionDialog(wxWindow* parent);
