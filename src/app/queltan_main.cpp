// Program entry point.
#include "app/message_box_gui.h"

#include <wx/app.h>
#include <wx/frame.h>

// Puts message boxes in place, then shows one empty top-level frame.
class QueltanApp : public wxApp {
public:
    bool OnInit() override
    {
        InstallMessageBoxReporter();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "QUELTAN Startup Window");
        frame->Show();
        // Returning false would end the program before its event loop.
        return true;
    }
};

wxIMPLEMENT_APP(QueltanApp);
