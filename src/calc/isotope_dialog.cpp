#include "calc/isotope_dialog.h"

#include "calc/isotopes.h"
#include "model/tables.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

enum {
    ID_TEXT = 8710,
    ID_LIST_HEADER = 8737,
    ID_TYPE_LIST = 8140,
};
constexpr int kBorder = 4;
// Wide enough for a mass such as 17.9992 in the toolkit's text fields.
constexpr int kTypeWidth = 50;
constexpr int kMassWidth = 90;
constexpr int kListHeight = 220;

} // namespace

const int Cisotope::type_ids[2][kIsotopeSubstitutions] = {{8136, 8150, 8917, 8919}, {8310, 8312, 8314, 8316}};
const int Cisotope::mass_ids[2][kIsotopeSubstitutions] = {{8149, 8151, 8918, 8920}, {8311, 8313, 8315, 8317}};
const int Cisotope::calculate_ids[2] = {8173, 8792};

bool Cisotope::Run(wxWindow* parent)
{
    if (!Create(parent, "Isotopes - Multiple Spectra", "Isotopes"))
        return false;
    // Row r of the dialog is configuration r + 2.
    for (int r = 0; r < 2; ++r) {
        calculate_[r] = isotope_calculate[r + 1] != 0;
        for (int k = 0; k < kIsotopeSubstitutions; ++k) {
            types_[r][k] = isotope_types[r + 1][k];
            masses_[r][k] = isotope_masses[r + 1][k];
        }
    }
    CreateControls();
    for (int r = 0; r < 2; ++r) {
        BindCheckBox(calculate_ids[r], &calculate_[r]);
        for (int k = 0; k < kIsotopeSubstitutions; ++k) {
            BindInt(type_ids[r][k], &types_[r][k]);
            BindDouble(mass_ids[r][k], &masses_[r][k]);
        }
    }
    if (auto* list = wxDynamicCast(FindWindow(ID_TYPE_LIST), wxListBox)) {
        list->Clear();
        for (int i = 0; i < atom_type_count; ++i)
            list->Append(wxString::From8BitData(FormatIsotopeTypeRow(i).c_str()));
    }

    if (RunModal() != wxID_OK)
        return false;
    for (int r = 0; r < 2; ++r) {
        isotope_calculate[r + 1] = calculate_[r] ? 1 : 0;
        for (int k = 0; k < kIsotopeSubstitutions; ++k) {
            isotope_types[r + 1][k] = types_[r][k];
            isotope_masses[r + 1][k] = masses_[r][k];
        }
    }
    CountIsotopeSubstitutions();
    return true;
}

void Cisotope::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, ID_TEXT, "Specify the atomic type numbers which "), 0, wxLEFT | wxRIGHT | wxTOP,
             kBorder);
    top->Add(new wxStaticText(this, ID_TEXT, "are to be replaced with the new masses"), 0,
             wxLEFT | wxRIGHT | wxBOTTOM, kBorder);

    auto* configurations = new wxBoxSizer(wxHORIZONTAL);
    for (int r = 0; r < 2; ++r) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::Format("Isotope Configuration %d", r + 2));
        wxWindow* frame = box->GetStaticBox();
        box->Add(new wxCheckBox(frame, calculate_ids[r], "Calculate"), 0, wxALL, 2);
        auto* grid = new wxFlexGridSizer(2);
        grid->Add(new wxStaticText(frame, ID_TEXT, "Type"), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
        grid->Add(new wxStaticText(frame, ID_TEXT, "Mass"), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
        for (int k = 0; k < kIsotopeSubstitutions; ++k) {
            grid->Add(new wxTextCtrl(frame, type_ids[r][k], "", wxDefaultPosition, wxSize(kTypeWidth, -1)), 0,
                      wxALL, 2);
            grid->Add(new wxTextCtrl(frame, mass_ids[r][k], "", wxDefaultPosition, wxSize(kMassWidth, -1)), 0,
                      wxALL, 2);
        }
        box->Add(grid, 0, wxALL, 2);
        configurations->Add(box, 0, wxALL, kBorder);
    }
    top->Add(configurations, 0, wxALL, 0);

    top->Add(new wxStaticText(this, ID_TEXT, "Atom type list"), 0, wxLEFT | wxRIGHT | wxTOP, kBorder);
    wxSizer* list = CreateLabelledListBox(this, ID_LIST_HEADER, ID_TYPE_LIST, " No. Type  Weight", kListHeight);
    top->Add(list, 0, wxALL, 0);
    top->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALIGN_CENTER | wxALL, kBorder);
    SetSizerAndFit(top);
    top->SetSizeHints(this);
}

void RunIsotopeDialog(wxWindow* parent)
{
    Cisotope dialog;
    dialog.Run(parent);
}
