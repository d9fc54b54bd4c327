/*
 * Edits the Cartesian force settings in a modal form that works on copies and stores them when it
 * ends with OK. Run fills the member copies, creates the controls, binds them to the members by
 * control number and then enters the modal loop. The two button handlers act while that loop runs:
 * each changes a member and then refreshes the bound field through its validator. The Scale
 * handler also runs the caller's calculation from inside the dialog, with the shared run settings
 * switched for that time.
 */
#include "calc/cartesian_force_dialog.h"

#include "base/file_chooser.h"
#include "run/calc_settings.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/validate.h>

namespace {

enum {
    ID_FILE_LABEL = 9021,
    ID_TEXT = 8710,
};
constexpr int kBorder = 5;
constexpr int kFileWidth = 225;
constexpr int kFactorWidth = 80;

}  // namespace

bool Ccartforce::Run(wxWindow* parent, std::function<void()> calculate)
{
    // Kept in a member because the Scale button calls it later, from the modal loop; it may be
    // empty.
    calculate_ = std::move(calculate);
    file_ = cartesian_force_file;
    // Any other value means a matrix without bonds, as the Control window's
    // label reads it.
    mode_ = cartesian_force_mode >= 0 && cartesian_force_mode <= 2 ? cartesian_force_mode : 2;
    factor_ = cartesian_scale_factor;
    if (!Create(parent, "Cartesian Atomic Forces from File", "HIDD_CARTFORCE"))
        return false;
    CreateControls();
    BindPath(ID_FILE, &file_);
    BindDouble(ID_FACTOR, &factor_);
    BindRadioBox(ID_CHOICE, &mode_);
    Bind(wxEVT_BUTTON, &Ccartforce::OnBrowse, this, ID_BROWSE);
    Bind(wxEVT_BUTTON, &Ccartforce::OnGetScaleFactor, this, ID_SCALE);

    // Leaving here drops the edited choice and factor, but a factor accepted during a Scale run is
    // already in cartesian_scale_factor and stays.
    if (RunModal() != wxID_OK)
        return false;
    cartesian_force_file = file_;
    cartesian_force_mode = mode_;
    cartesian_scale_factor = factor_;
    if (mode_ != 0)
        calc_type = 0;
    return true;
}

void Ccartforce::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The position of a choice is the value stored in cartesian_force_mode, so the order must
    // stay: the third entry gives 2, the mode the Scale run sets.
    const wxString choices[3] = {"Do not use Cartesian forces", "Use Cartesian forces, calculate bonds",
                                 "Use Cartesian forces, no bonds"};
    top->Add(new wxRadioBox(this, ID_CHOICE, "Choice", wxDefaultPosition, wxDefaultSize, 3, choices, 1,
                            wxRA_SPECIFY_COLS),
             0, wxALL | wxEXPAND, kBorder);

    auto* file_row = new wxBoxSizer(wxHORIZONTAL);
    file_row->Add(new wxStaticText(this, ID_FILE_LABEL, "File:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    file_row->Add(new wxTextCtrl(this, ID_FILE, "", wxDefaultPosition, wxSize(kFileWidth, -1)), 1,
                  wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    file_row->Add(new wxButton(this, ID_BROWSE, "Browse", wxDefaultPosition, wxSize(59, -1)), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    top->Add(file_row, 0, wxEXPAND);

    auto* factor_row = new wxBoxSizer(wxHORIZONTAL);
    factor_row->Add(new wxStaticText(this, ID_TEXT, "Factor to apply:   "), 0, wxALL | wxALIGN_CENTER_VERTICAL,
                    kBorder);
    factor_row->Add(new wxTextCtrl(this, ID_FACTOR, "", wxDefaultPosition, wxSize(kFactorWidth, -1)), 0,
                    wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    top->Add(factor_row);

    auto* scale_row = new wxBoxSizer(wxHORIZONTAL);
    scale_row->Add(new wxStaticText(this, ID_TEXT, "Get scale factor - requires observed"), 0,
                   wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    scale_row->Add(new wxButton(this, ID_SCALE, "Scale", wxDefaultPosition, wxSize(50, -1)), 0,
                   wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    top->Add(scale_row);

    top->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALIGN_CENTER | wxALL, kBorder);
    SetSizerAndFit(top);
    top->SetSizeHints(this);
}

void Ccartforce::OnBrowse(wxCommandEvent&)
{
    std::string path;
    if (!ChooseFile(kChooseRead, "Specify a Cartesian Force File", "car", "Cartesian Force Files", path))
        return;
    // The file is the model's at once, whether or not the dialog ends with OK.
    cartesian_force_file = path;
    file_ = path;
    // Only this field is refreshed, so unsaved entries in the other controls stay as typed.
    if (wxWindow* field = FindWindow(ID_FILE); field && field->GetValidator())
        field->GetValidator()->TransferToWindow();
}

void Ccartforce::OnGetScaleFactor(wxCommandEvent&)
{
    const int saved_mode = cartesian_force_mode;
    const int saved_calc_type = calc_type;
    cartesian_force_mode = 2;
    calc_type = 2;
    // With this flag the force file is read unscaled, so the derived factor replaces the old one
    // instead of multiplying it: a mean observed to calculated ratio of 0.95 starts the search at
    // 0.9025.
    refine_scale_factor = 1;
    if (calculate_)
        calculate_();
    // Put back as soon as the call returns, so the calculation must be finished by then.
    cartesian_force_mode = saved_mode;
    calc_type = saved_calc_type;
    // The factor the user kept (or the one before, when he did not).
    factor_ = cartesian_scale_factor;
    // Left on, it would make later runs read the force file without cartesian_scale_factor.
    refine_scale_factor = 0;
    if (wxWindow* field = FindWindow(ID_FACTOR); field && field->GetValidator())
        field->GetValidator()->TransferToWindow();
}

void RunCartesianForceDialog(wxWindow* parent, std::function<void()> calculate)
{
    Ccartforce dialog;
    dialog.Run(parent, std::move(calculate));
}
