#include "base/message_box_gui.h"

#include "base/report.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

class MessageBoxReporter : public Reporter {
public:
    int Report(const std::string& text, const std::string& caption, long style) override
    {
        return wxMessageBox(wxString::From8BitData(text.c_str()), wxString::From8BitData(caption.c_str()), style);
    }
    void Bell() override { wxBell(); }
};

MessageBoxReporter message_box_reporter;

} // namespace

void InstallMessageBoxReporter() { SetReporter(&message_box_reporter); }
