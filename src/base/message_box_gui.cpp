#include "base/message_box_gui.h"

#include "base/report.h"

#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <utility>

namespace {

std::function<wxWindow*()> main_window_of_boxes;

// A window that a box may go over: shown, and not on its way out.
wxWindow* Usable(wxWindow* window)
{
    return window && window->IsShown() && !window->IsBeingDeleted() ? window : nullptr;
}

class MessageBoxReporter : public Reporter {
public:
    int Report(const std::string& text, const std::string& caption, long style) override
    {
        return wxMessageBox(wxString::From8BitData(text.c_str()), wxString::From8BitData(caption.c_str()), style,
                            MessageBoxParent());
    }
    void Bell() override { wxBell(); }
};

MessageBoxReporter message_box_reporter;

} // namespace

wxWindow* MessageBoxParent()
{
    // The window the window manager has made active (a dialog, a result
    // window); the toolkit's focus may still lie in another one.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = wxDynamicCast(window, wxTopLevelWindow);
        if (top && top->IsActive() && Usable(top))
            return top;
    }
    return Usable(main_window_of_boxes ? main_window_of_boxes() : nullptr);
}

void InstallMessageBoxReporter(std::function<wxWindow*()> main_window)
{
    main_window_of_boxes = std::move(main_window);
    SetReporter(&message_box_reporter);
}
