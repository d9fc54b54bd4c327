/*
 * Asks for the options of the SIESTA import and connects the import's questions to real dialogs.
 * Run copies the settings into members, lets the check boxes edit the copies, and writes them back
 * after OK, so Cancel leaves the settings as they were. InstallExchangeDialogs fills the callbacks
 * through which the import and the exchange writers ask; siesta_asker must be filled before an
 * import, which otherwise counts as cancelled.
 */
#include "import/siesta_dialog.h"

#include "base/file_chooser.h"
#include "import/exchange_chooser.h"
#include "import/siesta_settings.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

bool Csiesta::Run(wxWindow* parent)
{
    // A ticked box means translation while the setting means its absence, so the value is inverted
    // here and again after OK: setting 0 shows a ticked box, 1 an empty one.
    for (int u = 0; u < 3; ++u)
        axes_[u] = siesta_no_translation[u] == 0;
    read_forces_ = siesta_read_force_matrix != 0;
    if (!Create(parent, "Import SIESTA File", "HIDD_SIESTA"))
        return false;

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    auto* translations = new wxStaticBoxSizer(wxHORIZONTAL, this, "Lattice translations   ");
    const int ids[3] = {ID_SIESTA_A_AXIS, ID_SIESTA_B_AXIS, ID_SIESTA_C_AXIS};
    const char* const labels[3] = {"a-axis", "b-axis", "c-axis"};
    for (int u = 0; u < 3; ++u)
        translations->Add(new wxCheckBox(this, ids[u], labels[u]), 0, wxALL, 5);
    top->Add(translations, 0, wxALL | wxEXPAND, 5);
    auto* forces = new wxStaticBoxSizer(wxVERTICAL, this, "  ");
    forces->Add(new wxCheckBox(this, ID_SIESTA_READ_FORCES, "Read Cartesian force matrix"), 0,
                wxALL, 5);
    top->Add(forces, 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(top);

    for (int u = 0; u < 3; ++u)
        BindCheckBox(ids[u], &axes_[u]);
    BindCheckBox(ID_SIESTA_READ_FORCES, &read_forces_);
    if (RunModal() != wxID_OK)
        return false;
    for (int u = 0; u < 3; ++u)
        siesta_no_translation[u] = axes_[u] ? 0 : 1;
    siesta_read_force_matrix = read_forces_ ? 1 : 0;
    return true;
}

void InstallExchangeDialogs()
{
    // Each call builds a fresh dialog, so the boxes start from the current settings.
    siesta_asker.options = [] {
        Csiesta dialog;
        return dialog.Run(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    };
    siesta_asker.choose_file = [](const std::string& title, const std::string& ext, const std::string& description,
                                  std::string& path) { return ChooseFile(kChooseRead, title, ext, description, path); };
    choose_exchange_file = [](const std::string& title, const std::string& ext, const std::string& description,
                              const std::string& proposed_name, std::string& path) {
        return ChooseFile(kChooseWrite, title, ext, description, path, proposed_name);
    };
}
