/*
 * Edits a set of global settings through a modal dialog that works on copies. Run loads the
 * globals into members, has CreateControls build the window, ties members to controls by id, and
 * writes the members back to the globals only after OK. The sound file is the exception:
 * OnBrowseSound stores it at once, so Cancel does not undo it. The ids are the sole link between
 * the layout and the bindings, so both must use the same ones.
 */
#include "app/basic_parameters_dialog.h"

#include "app/basic_parameters.h"
#include "base/app_globals.h"
#include "base/file_chooser.h"
#include "base/utilities_gui.h"
#include "document/defaults.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"
#include "view/atom_plot_params.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// CreateControls gives these ids to the controls and Run binds members to the same ids. ID_LABEL
// is shared by several static texts, which works because no code here looks one up. The
// energy-per-cell and hidden-option ids are bound without a control being created for them.
enum {
    ID_ANGLE_UNITS = 8176,
    ID_DISPLACEMENTS = 8220,
    ID_LIST_SIZE = 8136,
    ID_DISPLACEMENT_SCALE = 8764,
    ID_ROTATION_ANGLE = 8228,
    ID_MAX_BOND_LENGTH = 8765,
    ID_SOUND_ON = 8766,
    ID_SOUND_FILE = 8767,
    ID_MODE_ORDER = 8273,
    ID_BROWSE = 8137,
    ID_ENERGY_PER_CELL = 8206,
    ID_HIDDEN_OPTION1 = 8768,
    ID_HIDDEN_OPTION2 = 8769,
    ID_LABEL = 9021,
    ID_SOUND_LABEL = 9067,
};

constexpr int kSmallestListSize = 6;
constexpr int kLargestListSize = 18;
// Used with both signs as the range of the three numeric fields, so negative values lie within it
// too.
constexpr double kNoLimit = 1e10;

}  // namespace

// The result of Run can be dropped, because Run itself stores the settings on OK.
void ShowBasicParametersDialog()
{
    Cbasic dialog;
    dialog.Run(nullptr);
}

// Returns false both when the window cannot be created and when the user leaves without OK. In the
// first case no setting has been touched.
bool Cbasic::Run(wxWindow* parent)
{
    if (!Create(parent, "Basic Operating Parameters", "HIDD_BASICPARAM"))
        return false;
    angle_force_units_ = angle_force_units;
    displacement_display_ = displacement_display;
    list_font_point_size_ = list_font_point_size;
    displacement_scale_ = displacement_scale;
    initial_rotation_angle_ = initial_rotation_angle;
    default_max_bond_length_ = default_max_bond_length;
    // The integer flags are narrowed to bool here and widened again on OK, so a stored value of 2
    // would come back as 1.
    sound_enabled_ = sound_enabled != 0;
    sound_file_ = sound_file;
    mode_sort_order_ = mode_sort_order;
    energy_per_cell_ = energy_per_cell;
    basic_hidden_option1_ = basic_hidden_option1 != 0;
    basic_hidden_option2_ = basic_hidden_option2 != 0;

    // The controls have to exist before FindWindow below can return the displacement-scale field.
    CreateControls();
    BindRadioBox(ID_ANGLE_UNITS, &angle_force_units_);
    BindRadioBox(ID_DISPLACEMENTS, &displacement_display_);
    BindInt(ID_LIST_SIZE, &list_font_point_size_, true, kSmallestListSize, kLargestListSize);
    BindDouble(ID_DISPLACEMENT_SCALE, &displacement_scale_, false, -kNoLimit, kNoLimit);
    BindDouble(ID_ROTATION_ANGLE, &initial_rotation_angle_, false, -kNoLimit, kNoLimit);
    BindDouble(ID_MAX_BOND_LENGTH, &default_max_bond_length_, false, -kNoLimit, kNoLimit);
    BindCheckBox(ID_SOUND_ON, &sound_enabled_);
    BindPath(ID_SOUND_FILE, &sound_file_);
    BindRadioBox(ID_MODE_ORDER, &mode_sort_order_);
    // No control carries these: the values pass through.
    BindInt(ID_ENERGY_PER_CELL, &energy_per_cell_);
    BindCheckBox(ID_HIDDEN_OPTION1, &basic_hidden_option1_);
    BindCheckBox(ID_HIDDEN_OPTION2, &basic_hidden_option2_);
    Bind(wxEVT_BUTTON, &Cbasic::OnBrowseSound, this, ID_BROWSE);
    // The first field of the parameters' column, not the list font's size.
    SetFirstField(FindWindow(ID_DISPLACEMENT_SCALE));

    // Leaving here discards the members, which is what makes Cancel work for the settings not yet
    // written.
    if (RunModal() != wxID_OK)
        return false;

    initial_rotation_angle = initial_rotation_angle_;
    displacement_scale = displacement_scale_;
    energy_per_cell = energy_per_cell_;
    displacement_display = displacement_display_;
    angle_force_units = angle_force_units_;
    default_max_bond_length = default_max_bond_length_;
    mode_sort_order = mode_sort_order_;
    sound_enabled = sound_enabled_ ? 1 : 0;
    // At most 255 bytes are kept: a path of 300 is cut to its first 255.
    sound_file = sound_file_.substr(0, 255);
    basic_hidden_option1 = basic_hidden_option1_ ? 1 : 0;
    basic_hidden_option2 = basic_hidden_option2_ ? 1 : 0;
    // The stored size is forced into 6 to 18 whatever the field check let through: 4 becomes 6 and
    // 30 becomes 18.
    list_font_point_size = std::min(std::max(list_font_point_size_, kSmallestListSize), kLargestListSize);
    // A font that is not valid has no size to change, so it is left alone; the new size is still
    // kept in the setting.
    if (list_font.IsOk())
        list_font.SetPointSize(list_font_point_size);
    // Overrides the copy made above: after OK this setting is 1, whatever it held when the dialog
    // opened.
    energy_per_cell = 1;
    return true;
}

// Builds two columns: units, displacements and list size on the left; buttons, numbers, sound and
// mode order on the right. The text fields start empty, since the values come from the members
// bound in Run.
void Cbasic::CreateControls()
{
    const int border = sizer_border;
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    const wxString units[] = {"Angle forces in md-A", "Angle forces in md/A"};
    // A radio box numbers its entries from 0 in array order, so reordering these strings changes
    // which choice an index stands for. The same holds for the two other radio boxes.
    left->Add(new wxRadioBox(this, ID_ANGLE_UNITS, "Units for angle forces", wxDefaultPosition, wxDefaultSize, 2, units,
                             1, wxRA_SPECIFY_COLS),
              0, wxEXPAND | wxALL, 2);
    const wxString displacements[] = {"Actual atomic motions", "Mass-wgtd atomic motions", "Raw eigenvectors"};
    left->Add(new wxRadioBox(this, ID_DISPLACEMENTS, "Atomic displacements", wxDefaultPosition, wxDefaultSize, 3,
                             displacements, 1, wxRA_SPECIFY_COLS),
              0, wxEXPAND | wxALL, 2);
    auto* size_row = new wxBoxSizer(wxHORIZONTAL);
    size_row->Add(new wxStaticText(this, ID_LABEL, "Point size for dialog lists:", wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_RIGHT),
                  0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    size_row->Add(new wxTextCtrl(this, ID_LIST_SIZE, "", wxDefaultPosition, wxSize(48, -1)), 0, wxALL, 2);
    left->Add(size_row, 0, wxALIGN_RIGHT | wxALL, 2);
    top->Add(left, 0, wxALL, 2);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_RIGHT | wxALL, border);
    // Two columns, filled row by row: each pass of the loop below must add exactly one label and
    // one field, or the later pairs shift.
    auto* numbers = new wxFlexGridSizer(2);
    const struct {
        const char* label;
        int id;
        int width;
    } fields[] = {
        {"Scale atomic displacements by factor:", ID_DISPLACEMENT_SCALE, 48},
        {"Initial rotation angle in Atoms window:", ID_ROTATION_ANGLE, 47},
        {"Default maximum bond length:", ID_MAX_BOND_LENGTH, 47},
    };
    for (const auto& f : fields) {
        numbers->Add(new wxStaticText(this, ID_LABEL, f.label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        numbers->Add(new wxTextCtrl(this, f.id, "", wxDefaultPosition, wxSize(f.width, -1)), 0, wxALL, 2);
    }
    right->Add(numbers, 0, wxALL, 2);
    auto* sound_box = new wxStaticBoxSizer(wxVERTICAL, this, "Sound at end of calculation");
    // The controls in this group are children of the static box, not of the dialog. The Browse
    // click still reaches the handler bound on the dialog, because command events travel up
    // through the parents.
    wxWindow* box = sound_box->GetStaticBox();
    auto* sound_row = new wxBoxSizer(wxHORIZONTAL);
    sound_row->Add(new wxCheckBox(box, ID_SOUND_ON, "Sound on"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    sound_row->Add(10, 10);
    sound_row->Add(new wxButton(box, ID_BROWSE, "Browse", wxDefaultPosition, wxSize(63, control_height)), 0, wxALL,
                   border);
    sound_box->Add(sound_row, 0, wxALL, border);
    auto* file_row = new wxBoxSizer(wxHORIZONTAL);
    file_row->Add(new wxStaticText(box, ID_SOUND_LABEL, "Sound file:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    file_row->Add(new wxTextCtrl(box, ID_SOUND_FILE, "", wxDefaultPosition, wxSize(146, -1)), 0, wxALL, 2);
    sound_box->Add(file_row, 0, wxALL, 2);
    right->Add(sound_box, 0, wxEXPAND | wxALL, 2);
    const wxString orders[] = {"By species", "Overall"};
    right->Add(new wxRadioBox(this, ID_MODE_ORDER, "Sort modes in final list", wxDefaultPosition, wxDefaultSize, 2,
                              orders, 1, wxRA_SPECIFY_ROWS),
               0, wxALL, 2);
    top->Add(right, 0, wxALL, 2);

    SetSizerAndFit(top);
    top->SetSizeHints(this);
}

void Cbasic::OnBrowseSound(wxCommandEvent&)
{
    // Reads every bound field into its member first. Without this, the transfer back at the end
    // would replace what the user has typed but not yet confirmed with older values.
    TransferDataFromWindow();
    // Kept even when the dialog is cancelled afterwards.
    sound_file = sound_file_.substr(0, 255);
    std::string path;
    if (!ChooseFile(kChooseRead, "Find a Sound (.wav) File", "wav", "Sound Files", path))
        return;
    // The member keeps the full path for display while the global gets the shortened one; OK
    // shortens it again.
    sound_file_ = path;
    sound_file = path.substr(0, 255);
    TransferDataToWindow();
    Refresh();
}

