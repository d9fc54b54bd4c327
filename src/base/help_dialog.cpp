#include "base/help_dialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
constexpr int kMessageTextId = 18462;
}

bool Chelpdialog::Run(wxWindow* parent, const wxString& message, const std::string& resource_key)
{
    if (!Create(parent, wxEmptyString, resource_key))
        return false;
    CreateControls(message);
    Centre(wxBOTH);
    return RunModal() == wxID_OK;
}

void Chelpdialog::CreateControls(const wxString& message)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_RIGHT | wxALL, 2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, kMessageTextId, message, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
             0, wxALL, 5);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(top);
    top->Fit(this);
}
