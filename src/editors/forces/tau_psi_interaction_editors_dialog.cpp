/*
 * Opens four list editors that share the behaviour of SpecListDialog and differ in the table built
 * from their kind. The automatic-interaction dialog also overrides two hooks: Arrange creates the
 * reference list and BindExtras fills it, so Arrange has to come first. Each Run function keeps
 * its dialog on the stack, and the dialog ends with the call.
 */
#include "editors/forces/tau_psi_interaction_editors_dialog.h"

#include "editors/forces/tau_psi_interaction_kinds.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {
constexpr int kReferenceListHeight = 200;
}

XTau::XTau() : SpecListDialog(MakeSpecListTable(TauListKind())) {}

Xpsi::Xpsi() : SpecListDialog(MakeSpecListTable(PsiListKind())) {}

Xinteraut::Xinteraut() : SpecListDialog(MakeSpecListTable(AutomaticInteractionListKind())) {}

Xinterman::Xinterman() : SpecListDialog(MakeSpecListTable(ManualInteractionListKind())) {}

wxSizer* Xinteraut::Arrange(wxSizer* column, wxSizer* tuple_box)
{
    const wxString label = "Primary forces (bonds and angles) - for reference";
    auto* box = new wxStaticBox(this, wxID_ANY, label);
    auto* reference = new wxStaticBoxSizer(box, wxVERTICAL);
    KeepLabelWhole(reference, label);
    // The list is created under the static box, not directly under the dialog; FindWindow in
    // BindExtras still reaches it because it searches nested children too.
    reference->Add(CreateLabelledListBox(box, kReferenceHeaderId, kReferenceListId,
                                         " Fcon  Type1 Type2 Type3   Force", kReferenceListHeight),
                   1, wxEXPAND);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->Add(column, 0);
    upper->Add(reference, 0, wxALL, 5);
    auto* dialog = new wxBoxSizer(wxVERTICAL);
    dialog->Add(upper, 0);
    dialog->Add(tuple_box, 0, wxALL, 5);
    return dialog;
}

// The bond and angle tables do not change while the editor runs: the list is
// filled once, its first row selected.
void Xinteraut::BindExtras()
{
    // Row 0 is the "Bonds" heading, which is there even when both tables are empty.
    FillRows(wxDynamicCast(FindWindow(kReferenceListId), wxListBox), InteractionReferenceRows(), 0);
}

void RunTauAnglesEditor(wxWindow* parent)
{
    XTau editor;
    editor.Run(parent);
}

void RunPsiAnglesEditor(wxWindow* parent)
{
    Xpsi editor;
    editor.Run(parent);
}

void RunAutomaticInteractionsEditor(wxWindow* parent)
{
    Xinteraut editor;
    editor.Run(parent);
}

void RunManualInteractionsEditor(wxWindow* parent)
{
    Xinterman editor;
    editor.Run(parent);
}
