// The force-constant list editors by atom type, each the list dialog
// (spec_list_dialog.h) on its kind (force_list_kinds.h): "Bond
// Specifications" (bond_specs) and "Angle Specifications" (angle_specs,
// with the units of the angle force constants).
#pragma once

#include "editors/forces/spec_list_dialog.h"

class XBonds : public SpecListDialog {
public:
    XBonds();
};

// A list of angle force constants with the units of every angle force
// constant beside its tuples ("Units for angles", 8897), which reach
// angle_force_units only with OK.
class AngleUnitsListDialog : public SpecListDialog {
public:
    explicit AngleUnitsListDialog(std::unique_ptr<SpecListTable> table);

protected:
    void BeginRun() override;
    wxSizer* Arrange(wxSizer* column, wxSizer* tuple_box) override;
    void BindExtras() override;
    void Commit() override;

private:
    int units_ = 0;
};

class XAngles : public AngleUnitsListDialog {
public:
    XAngles();
};

// The Forces commands and the steps of New: each runs its editor.
void RunBondsEditor(wxWindow* parent);
void RunAnglesEditor(wxWindow* parent);
