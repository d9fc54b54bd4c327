/*
 * Lets the user set three rotation angles and a flag that are kept in global settings. Run copies
 * the globals into members, builds the controls, binds them to the members and copies the values
 * back only after OK, so Cancel changes nothing.
 */
#include "editors/structure/rotations_dialog.h"

#include "run/run_settings.h"
#include "symmetry/crystal_system.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

enum {
    ID_X = 8637,
    ID_Y = 8638,
    ID_Z = 8639,
    ID_ROTATE_FLAGS = 8694,
};

}  // namespace

void RunRotationsDialog(wxWindow* parent)
{
    Crotations dialog;
    dialog.Run(parent);
}

bool Crotations::Run(wxWindow* parent)
{
    if (!Create(parent, "Pre-Calculation Rotations", "HIDD_ROTATIONS"))
        return false;
    for (int axis = 0; axis < 3; ++axis)
        angles_[axis] = pre_rotation_angles[axis];
    // The global is an integer and the check box needs a bool; any nonzero value shows as checked
    // and is written back as 1.
    rotate_flags_ = rotate_translation_flags != 0;
    // The bindings below find the controls by id, so these must be created first.
    CreateControls();
    // Any turn is allowed, negative or beyond a full circle.
    BindDouble(ID_X, &angles_[0]);
    BindDouble(ID_Y, &angles_[1]);
    BindDouble(ID_Z, &angles_[2]);
    BindCheckBox(ID_ROTATE_FLAGS, &rotate_flags_);

    if (RunModal() != wxID_OK)
        return false;
    for (int axis = 0; axis < 3; ++axis)
        pre_rotation_angles[axis] = angles_[axis];
    rotate_translation_flags = rotate_flags_ ? 1 : 0;
    // Called last, when the new angles and flag are already in the globals.
    SuggestSettingRotation();
    return true;
}

void Crotations::CreateControls()
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Rotations on reference axes (degrees)"), 0, wxALL, 4);
    auto* grid = new wxFlexGridSizer(2);
    // The ids follow the order of angles_, which Run binds as x, y, z.
    const struct {
        int id;
        const char* label;
    } fields[] = {{ID_X, "x-axis:"}, {ID_Y, "y-axis:"}, {ID_Z, "z-axis:"}};
    for (const auto& f : fields)
        AddLabelledField(this, grid, f.id, f.label, 90);
    left->Add(grid, 0, wxALL, 2);
    left->Add(20, 10);
    left->Add(new wxCheckBox(this, ID_ROTATE_FLAGS, "Rotate lattice translation flags (polymers)"), 0, wxALL, 4);
    top->Add(left, 0, wxALL, 4);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    AddButton(this, buttons, wxID_OK, "OK");
    AddButton(this, buttons, wxID_CANCEL, "Cancel");
    AddButton(this, buttons, kHelpButtonId, "Help");
    top->Add(buttons, 0, wxALL, 4);

    SetSizerAndFit(top);
}
