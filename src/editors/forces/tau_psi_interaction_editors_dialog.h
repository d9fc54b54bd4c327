// The torsion, bond-plane and interaction list editors, each the list
// dialog (spec_list_dialog.h) on its kind (tau_psi_interaction_kinds.h):
// "Tau Angle Specifications" (tau_specs), "Psi Angle Specifications"
// (psi_specs), "Automatic Interaction Specifications" (interaction_specs,
// with the reference list of the bond and angle force constants) and
// "Manual Interaction Specifications" (manual_interaction_specs).
#pragma once

#include "editors/forces/spec_list_dialog.h"

class wxListBox;

class XTau : public SpecListDialog {
public:
    XTau();
};

class Xpsi : public SpecListDialog {
public:
    Xpsi();
};

// Beside the family's column, the bond and angle force constants with the
// numbers that Prim1 and Prim2 take ("Primary forces (bonds and angles) -
// for reference", 8955); the tuple box below both.
class Xinteraut : public SpecListDialog {
public:
    Xinteraut();

protected:
    wxSizer* Arrange(wxSizer* column, wxSizer* tuple_box) override;
    void BindExtras() override;
};

class Xinterman : public SpecListDialog {
public:
    Xinterman();
};

// The Forces commands and the steps of New: each runs its editor.
void RunTauAnglesEditor(wxWindow* parent);
void RunPsiAnglesEditor(wxWindow* parent);
void RunAutomaticInteractionsEditor(wxWindow* parent);
void RunManualInteractionsEditor(wxWindow* parent);
