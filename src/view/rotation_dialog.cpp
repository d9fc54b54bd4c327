/*
 * Runs three modal forms that turn the structure or set up its continuous rotation. In the two
 * Rotate forms each press composes one more turn into the shared work_rotation, and Done hands the
 * collected turns to RotateStructureView; RunComposingTurns holds that common course. The third
 * form only edits the settings of the continuous rotation and starts nothing itself. The two
 * Rotate forms also share rotation_angle, so an angle used in one is offered in the other.
 */
#include "view/rotation_dialog.h"

#include "base/utilities.h"
#include "base/report.h"
#include "view/atom_plot_params.h"
#include "view/atoms_window.h"
#include "view/structure_view.h"
#include "view/view_alignment.h"
#include "view/view_rotation.h"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kLabelId = 9021;

// The position of a letter is the axis number, 0 for x to 2 for z, as auto_rotation_axis and
// ComposeAxisTurn take it.
void AddAxisBox(wxWindow* parent, wxSizer* sizer)
{
    const wxString axes[] = {"x", "y", "z"};
    sizer->Add(new wxRadioBox(parent, kRotationAxisBox, "Axis", wxDefaultPosition, wxDefaultSize, 3, axes, 3,
                              wxRA_SPECIFY_COLS),
               0, wxALL, 4);
}

// The width is fixed because the text changes after the layout is done, when ShowRotationCount
// puts the number in.
void AddCountLabel(wxWindow* parent, wxSizer* sizer)
{
    sizer->Add(new wxStaticText(parent, kRotationCountLabel, "No rotations done", wxDefaultPosition, wxSize(160, -1)),
               0, wxALL, 4);
}

void AddReplotBox(wxWindow* parent, wxSizer* sizer)
{
    sizer->Add(new wxCheckBox(parent, kReplotBox, "Replot"), 0, wxALL, 4);
}

// Runs a dialog whose Rotate presses compose turns into work_rotation
// (from the identity, counted in *rotation_count): Done applies them, and
// the result is whether Replot was ticked. The turns of a cancelled dialog
// are dropped, so that no later Replot or turn applies them.
bool RunComposingTurns(Validialog& dialog, bool* replot_requested, int* rotation_count)
{
    dialog.BindCheckBox(kReplotBox, replot_requested);
    // Turns left in the shared matrix by earlier use would otherwise be applied together with
    // those of this dialog.
    SetIdentity3x3(work_rotation);
    *rotation_count = 0;
    ShowRotationCount(dialog, 0);
    if (dialog.RunModal() != wxID_OK) {
        SetIdentity3x3(work_rotation);
        return false;
    }
    // False from this function has two meanings: the dialog was cancelled, or it ended with Done
    // and Replot unticked. In the second case the turns have been applied all the same.
    RotateStructureView();
    return *replot_requested;
}

} // namespace

void ShowRotationCount(Validialog& dialog, int count)
{
    dialog.SetControlLabel(kRotationCountLabel,
                           count == 0 ? wxString("No rotations done") : wxString::Format("No. of rotations made: %d", count));
    dialog.Refresh();
}

// ---- Rotate on Cartesian Axis ------------------------------------------------------

bool Ccartrot::Run(wxWindow* parent)
{
    // Replot starts ticked and the axis at x on each run; only the angle carries over from the
    // last turn.
    replot_requested_ = true;
    angle_ = rotation_angle;
    axis_ = 0;
    if (!Create(parent, "Rotate on Cartesian Axis", "HIDD_ROTATE_CARTROT"))
        return false;
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    AddAxisBox(this, left);
    auto* angle_row = new wxBoxSizer(wxHORIZONTAL);
    AddLabelledField(this, angle_row, ID_ANGLE, "Angle (deg.):");
    left->Add(angle_row);
    AddCountLabel(this, left);
    top->Add(left, 0, wxALL, 4);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    AddButton(this, buttons, kRotateButton, "Rotate");
    AddButton(this, buttons, wxID_CANCEL, "Cancel");
    AddButton(this, buttons, wxID_OK, "Done");
    buttons->Add(20, 10);
    AddReplotBox(this, buttons);
    buttons->Add(10, 10);
    AddButton(this, buttons, kHelpButtonId, "Help");
    top->Add(buttons, 0, wxALL, 4);
    SetSizerAndFit(top);

    BindRadioBox(kRotationAxisBox, &axis_);
    // The limits allow one full turn in either direction.
    BindDouble(ID_ANGLE, &angle_, true, -360.0, 360.0);
    Bind(wxEVT_BUTTON, &Ccartrot::OnRotate, this, kRotateButton);
    return RunComposingTurns(*this, &replot_requested_, &rotation_count_);
}

void Ccartrot::OnRotate(wxCommandEvent&)
{
    // The fields as they stand, without the range check of Done.
    TransferDataFromWindow();
    // Kept at each press and not at Done, so the angle is offered again even after Cancel, which
    // drops only the turns.
    rotation_angle = angle_;
    // Adds to the turns already made: two presses with 15 degrees about x give 30. Turns about
    // different axes do not commute, so the order of the presses matters.
    ComposeAxisTurn(axis_, rotation_angle);
    ShowRotationCount(*this, ++rotation_count_);
}

// ---- Rotate on Structure Vector ----------------------------------------------------

bool Cvecrot::Run(wxWindow* parent)
{
    replot_requested_ = true;
    angle_ = rotation_angle;
    // Starts from the vector used last, which OnRotate keeps in structure_vector.
    for (int k = 0; k < 3; ++k)
        uvw_[k] = structure_vector[k];
    if (!Create(parent, "Rotate on Structure Vector", "HIDD_ROTATE_VECROT"))
        return false;
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, kLabelId, "Structure vector components (integers)"), 0, wxALL, 4);
    auto* vector_row = new wxBoxSizer(wxHORIZONTAL);
    for (int id : {ID_U, ID_V, ID_W})
        AddLabelledField(this, vector_row, id, wxString());
    left->Add(vector_row);
    auto* angle_row = new wxBoxSizer(wxHORIZONTAL);
    AddLabelledField(this, angle_row, ID_ANGLE, "Angle (deg.):");
    left->Add(angle_row);
    AddCountLabel(this, left);
    top->Add(left, 0, wxALL, 4);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    AddButton(this, buttons, kRotateButton, "Rotate");
    AddButton(this, buttons, wxID_CANCEL, "Cancel");
    AddButton(this, buttons, wxID_OK, "Done");
    AddButton(this, buttons, kHelpButtonId, "Help");
    buttons->Add(20, 10);
    AddReplotBox(this, buttons);
    top->Add(buttons, 0, wxALL, 4);
    SetSizerAndFit(top);

    // The components are whole numbers along the lattice directions and may be negative, so no
    // range is bound.
    BindInt(ID_U, &uvw_[0]);
    BindInt(ID_V, &uvw_[1]);
    BindInt(ID_W, &uvw_[2]);
    BindDouble(ID_ANGLE, &angle_);
    Bind(wxEVT_BUTTON, &Cvecrot::OnRotate, this, kRotateButton);
    return RunComposingTurns(*this, &replot_requested_, &rotation_count_);
}

void Cvecrot::OnRotate(wxCommandEvent&)
{
    TransferDataFromWindow();
    for (int k = 0; k < 3; ++k)
        structure_vector[k] = uvw_[k];
    // A zero vector has no direction to turn about. Returning here leaves the collected turns,
    // rotation_angle and the count untouched; one nonzero component, as in 0 0 1, is enough to go
    // on.
    if (uvw_[0] == 0 && uvw_[1] == 0 && uvw_[2] == 0) {
        AskQuestion("All vector indices cannot be zero", "Error", wxOK | wxCENTRE);
        return;
    }
    rotation_angle = angle_;
    ComposeLatticeVectorTurn(uvw_, rotation_angle);
    ShowRotationCount(*this, ++rotation_count_);
}

// ---- Continuous Rotation -------------------------------------------------------------

bool Cautorot::Run(wxWindow* parent)
{
    // The form edits copies, so Cancel leaves the three shared settings as they were.
    interval_ = auto_rotation_interval;
    step_ = auto_rotation_step;
    axis_ = auto_rotation_axis;
    if (!Create(parent, "Continuous Rotation", "HIDD_ROTATE_AUTO"))
        return false;
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    AddAxisBox(this, left);
    auto* grid = new wxFlexGridSizer(2);
    AddLabelledField(this, grid, ID_STEP, "Increment (degrees):");
    AddLabelledField(this, grid, ID_INTERVAL, "Time visible (sec):");
    left->Add(grid, 0, wxALL, 2);
    top->Add(left, 0, wxALL, 4);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    AddButton(this, buttons, wxID_OK, "OK");
    AddButton(this, buttons, wxID_CANCEL, "Cancel");
    AddButton(this, buttons, kHelpButtonId, "Help");
    top->Add(buttons, 0, wxALL, 4);
    SetSizerAndFit(top);

    BindRadioBox(kRotationAxisBox, &axis_);
    BindDouble(ID_STEP, &step_);
    // No range is bound: 0 can be entered and stands for no continuous rotation.
    BindInt(ID_INTERVAL, &interval_);
    if (RunModal() != wxID_OK)
        return false;
    auto_rotation_interval = interval_;
    auto_rotation_step = step_;
    auto_rotation_axis = axis_;
    return true;
}
