/*
 * Runs the modal form for picking a mode, with two effects that differ in timing. The button or a
 * double click on a row loads the mode at once through SelectModeRow, while the choice for
 * secondary atoms waits in a member until OK. FillList serves both the first filling and the
 * refresh after a selection, reading the shared results anew each time.
 */
#include "view/mode_selection_dialog.h"

#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "run/results.h"
#include "view/atom_plot_params.h"
#include "view/mode_selection.h"
#include "view/structure_view.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

bool Cmodes::Run(wxWindow* parent)
{
    if (!Create(parent, "Select Mode for Atoms Display", "HIDD_MODES"))
        return false;
    secondary_atoms_ = AtomPlotParams.secondary_atoms;

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_CENTER | wxALL, 2);
    top->Add(CreateLabelledListBox(this, ID_LIST_LABEL, ID_MODE_LIST,
                                   " No. Species Freq.     IR        Raman       Depol.   NRVS", 200),
             0, wxALIGN_CENTER | wxALL, 2);
    top->Add(new wxStaticText(this, ID_SELECTED_MODE, "Static"), 0, wxALL | wxEXPAND, 2);
    top->Add(new wxButton(this, ID_SELECT, "Select Mode", wxDefaultPosition, wxSize(-1, control_height)), 0,
             wxALL | wxALIGN_CENTER, 2);
    top->Add(new wxStaticText(this, ID_PRIMARY_ATOMS, "Static11"), 0, wxALL, 2);
    top->Add(new wxStaticText(this, ID_SECONDARY_ATOMS_COUNT, "Static12"), 0, wxALL, 2);
    const wxString choices[] = {"Secondary atoms same as primary", "Mark secondary atoms", "Omit secondary atoms"};
    top->Add(new wxRadioBox(this, ID_SECONDARY_ATOMS, "Secondary atoms", wxDefaultPosition, wxDefaultSize, 3,
                            choices, 1, wxRA_SPECIFY_COLS),
             0, wxALL | wxEXPAND, 2);
    BindRadioBox(ID_SECONDARY_ATOMS, &secondary_atoms_);
    // Needs the controls created above, and comes before the fit so that the size is measured with
    // the real texts instead of the placeholders.
    FillList();
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &Cmodes::OnSelect, this, ID_SELECT);
    Bind(wxEVT_LISTBOX_DCLICK, &Cmodes::OnSelect, this, ID_MODE_LIST);
    if (RunModal() != wxID_OK)
        return false;
    AtomPlotParams.secondary_atoms = secondary_atoms_;
    return true;
}

void Cmodes::FillList()
{
    SetControlLabel(ID_PRIMARY_ATOMS, FromBytes(PrimaryAtomsText()));
    SetControlLabel(ID_SECONDARY_ATOMS_COUNT, FromBytes(SecondaryAtomsText()));
    auto* list = wxDynamicCast(FindWindow(ID_MODE_LIST), wxListBox);
    if (!ModeListAvailable()) {
        SetControlLabel(ID_SELECTED_MODE, "No mode selected - no file open");
        return;
    }
    SetControlLabel(ID_SELECTED_MODE, FromBytes(SelectedModeLine(selected_mode)));
    if (!list)
        return;
    // FillList runs again after each selection; without clearing, the rows would be appended a
    // second time.
    list->Clear();
    const std::vector<std::string> rows = ModeListRows();
    for (const std::string& row : rows)
        list->Append(FromBytes(row));
    // Clearing also dropped the selection, so the row of selected_mode is marked again.
    const int row = SelectedModeRow(static_cast<int>(rows.size()));
    if (row >= 0)
        list->SetSelection(row);
}

void Cmodes::OnSelect(wxCommandEvent&)
{
    // Without a selected row GetSelection returns wxNOT_FOUND, which is -1 and which SelectModeRow
    // turns down. The texts are refreshed whether or not the load succeeded.
    auto* list = wxDynamicCast(FindWindow(ID_MODE_LIST), wxListBox);
    SelectModeRow(list ? list->GetSelection() : wxNOT_FOUND);
    TransferDataToWindow();
    FillList();
    Layout();
    Refresh();
}

void RunModeSelectionDialog(wxWindow* parent)
{
    Cmodes dialog;
    dialog.Run(parent);
}
