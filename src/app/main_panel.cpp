#include "app/main_panel.h"

#include "app/app_globals.h"
#include "app/main_frame.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

MainPanel::MainPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name)
    : Valipanel(parent, id, pos, size, style, name)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* path = new wxStaticText(this, ID_PANEL_FILE_NAME, "file name", wxDefaultPosition, wxSize(400, -1));
    top->Add(path, 0, wxEXPAND | wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, ID_PANEL_CALCULATE, "Calculate", wxDefaultPosition, wxSize(90, control_height + 10)),
             0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->AddSpacer(20);
    const wxSize button(default_control_size.width, default_control_size.height);
    const std::pair<int, const char*> buttons[] = {{ID_PANEL_OPEN, "Open"},
                                                    {ID_PANEL_CLOSE, "Close"},
                                                    {ID_PANEL_SAVE, "Save"},
                                                    {ID_PANEL_SAVE_AS, "Save As"},
                                                    {kHelpButtonId, "Help"}};
    for (const auto& [button_id, label] : buttons)
        row->Add(new wxButton(this, button_id, label, wxDefaultPosition, button), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row, 0, wxALL, 5);
    SetSizer(top);
    Layout();
    LoadSettings();
}

void MainPanel::LoadSettings() { TransferDataToWindow(); }

void MainPanel::StoreSettings() { TransferDataFromWindow(); }
