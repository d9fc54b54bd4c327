/*
 * Sets up the bond and angle list editors on the shared list dialog, which gets its rows and
 * fields from a kind. The angle editor adds the units radio box, which works on the copy units_:
 * BeginRun fills it, BindExtras ties the box to it and Commit writes it back.
 */
#include "editors/forces/force_list_editors_dialog.h"

#include "editors/forces/force_list_kinds.h"
#include "model/tables.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>

XBonds::XBonds() : SpecListDialog(MakeSpecListTable(BondListKind())) {}

XAngles::XAngles() : AngleUnitsListDialog(MakeSpecListTable(AngleListKind())) {}

AngleUnitsListDialog::AngleUnitsListDialog(std::unique_ptr<SpecListTable> table) : SpecListDialog(std::move(table))
{
}

// Without this copy Commit could overwrite the model's units with a value left from the start or
// an earlier run.
void AngleUnitsListDialog::BeginRun() { units_ = angle_force_units; }

wxSizer* AngleUnitsListDialog::Arrange(wxSizer* column, wxSizer* tuple_box)
{
    // The units beside the triples.
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(tuple_box, 0, wxALL, 5);
    bottom->Add(10, 20);
    const wxString units[] = {"md-A", "md/A"};
    bottom->Add(new wxRadioBox(this, kAngleUnitsId, "Units for angles", wxDefaultPosition, wxDefaultSize, 2, units, 1,
                               wxRA_SPECIFY_COLS),
                0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    column->Add(bottom, 0);
    return column;
}

// The units reach the model only through OK.
void AngleUnitsListDialog::BindExtras() { BindRadioBox(kAngleUnitsId, &units_); }

void AngleUnitsListDialog::Commit() { angle_force_units = units_; }

void RunBondsEditor(wxWindow* parent)
{
    XBonds editor;
    editor.Run(parent);
}

void RunAnglesEditor(wxWindow* parent)
{
    XAngles editor;
    editor.Run(parent);
}
