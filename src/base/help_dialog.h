// Chelpdialog: asks the user to confirm an operation. It shows a message
// below the buttons Help, Cancel and OK; Help shows the page of the
// resource key while the question stays open.
#pragma once

#include "base/validialog_gui.h"

class Chelpdialog : public Validialog {
public:
    // True when the user pressed OK; false after Cancel, after closing the
    // window, or when the window could not be created.
    bool Run(wxWindow* parent, const wxString& message, const std::string& resource_key);

private:
    void CreateControls(const wxString& message);
};
