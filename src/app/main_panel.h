// The Control window: the client area of the main window, with the data
// file's path (8907) and the buttons Calculate, Open, Close, Save, Save As
// and Help. Its command events go up to the main window. The calculation
// settings that it will show (output, plots, least squares) are not on it
// yet, so loading and storing them moves nothing.
#pragma once

#include "app/validialog_gui.h"

class MainPanel : public Valipanel {
public:
    MainPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);

    // Settings into members, and controls into members into settings.
    void LoadSettings();
    void StoreSettings();
};
