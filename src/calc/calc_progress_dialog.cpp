/*
 * Shows a calculation's status lines in a modeless window and turns Cancel clicks and key presses
 * into answers the run polls for. The run works on the same thread, so YieldToEvents pumps the
 * event loop for it: there OnCancel sets a flag and the event filter queues key codes, which
 * RefreshStatus and TakeKeyPress later consume. RunCalculationWithProgress creates the window,
 * registers it as progress_window and destroys it after the run.
 */
#include "calc/calc_progress_dialog.h"

#include "base/utilities.h"
#include "calc/calculation_driver.h"
#include "platform/end_request.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {
constexpr int kTitleTextId = 8722;
constexpr int kLineTextIds[3] = {8723, 8724, 8755};
// The value of wxID_CANCEL, so the close box, which wxDialog turns into a Cancel button event,
// ends in OnCancel too.
constexpr int kCancelId = 5101;
constexpr int kEscapeKey = 27;
constexpr int kButtonBorder = 4;
}  // namespace

wxBEGIN_EVENT_TABLE(Ccalcprog, wxDialog)
    EVT_BUTTON(kCancelId, Ccalcprog::OnCancel)
wxEND_EVENT_TABLE()

Ccalcprog::Ccalcprog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Progress Window", wxPoint(100, 100), wxSize(400, 300),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog")
{
    CreateControls();
    title_text_ = static_cast<wxStaticText*>(FindWindow(kTitleTextId));
    for (int i = 0; i < 3; ++i) line_texts_[i] = static_cast<wxStaticText*>(FindWindow(kLineTextIds[i]));
    title_text_->SetLabel("Progress of Calculation");
    progress_line1[0] = '\0';
    progress_line2[0] = '\0';
    std::snprintf(progress_line3, sizeof progress_line3, "%s", "Now setting up calculation");
    cancel_requested = 0;
    wxEvtHandler::AddFilter(this);
    RefreshStatus();
}

Ccalcprog::~Ccalcprog()
{
    // The toolkit holds the filter as a bare pointer, which must not outlive this object.
    wxEvtHandler::RemoveFilter(this);
    // Destroy defers the deletion of a dialog, so another window may be registered by now; its
    // entry must stay.
    if (progress_window == this) progress_window = nullptr;
}

void Ccalcprog::CreateControls()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int ids[4] = {kTitleTextId, kLineTextIds[0], kLineTextIds[1], kLineTextIds[2]};
    for (int id : ids) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // The fixed width of 300 without autoresize keeps the centred layout steady as the texts
        // change.
        auto* text = new wxStaticText(this, id, id == kTitleTextId ? "text" : "", wxDefaultPosition, wxSize(300, -1),
                                      wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        column->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, kCancelId, "Cancel"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kButtonBorder);
    column->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);
    SetSizer(column);
    column->Fit(this);
    column->SetSizeHints(this);
}

// False reports a cancel once: the flag is cleared and the labels keep their old text.
bool Ccalcprog::RefreshStatus()
{
    if (cancel_requested) {
        cancel_requested = 0;
        return false;
    }
    const char* lines[3] = {progress_line1, progress_line2, progress_line3};
    for (int i = 0; i < 3; ++i) line_texts_[i]->SetLabel(wxString::From8BitData(lines[i]));
    Refresh(true);
    return true;
}

void Ccalcprog::YieldToEvents()
{
    // Keys pressed while the run computes arrive here: the filter takes them
    // for the halt poll instead of letting them reach any window.
    yielding_ = true;
    wxTheApp->Yield(false);
    yielding_ = false;
}

int Ccalcprog::FilterEvent(wxEvent& event)
{
    if (!yielding_) return Event_Skip;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK) {
        const int code = static_cast<wxKeyEvent&>(event).GetKeyCode();
        // A repeated key down is dropped while the same code is last in the queue: after 65,
        // another 65 adds nothing but 66 does. Char hook events are always queued.
        if (type == wxEVT_CHAR_HOOK || keys_.empty() || keys_.back() != code) keys_.push_back(code);
        return Event_Processed;
    }
    if (type == wxEVT_CHAR || type == wxEVT_KEY_UP) return Event_Processed;
    return Event_Skip;
}

int Ccalcprog::TakeKeyPress()
{
    const bool escape_down = wxGetKeyState(WXK_ESCAPE);
    // The latch lets one held Esc count once: the first poll returns 27 and sets it, the late
    // event then gives 0, and a poll that finds the key up clears it.
    if (!escape_down) escape_latched_ = false;
    int key = 0;
    if (!keys_.empty()) {
        key = keys_.front();
        keys_.pop_front();
    } else if (escape_down && !escape_latched_) {
        key = WXK_ESCAPE;   // held down, its event not delivered yet
    }
    if (key == WXK_ESCAPE) {
        if (escape_latched_) return 0;   // the same press, already answered
        escape_latched_ = escape_down;
        return kEscapeKey;
    }
    return key;
}

void Ccalcprog::OnCancel(wxCommandEvent&)
{
    // Without Skip the dialog's own handler never closes the window, which must stay while the run
    // uses it.
    cancel_requested = 1;
}

bool RunCalculationWithProgress(wxWindow* parent, std::string& listing_path)
{
    if (IsCalculationRunning()) return false;
    if (!CheckCalculationPreconditions()) return false;
    auto* window = new Ccalcprog(parent);
    window->Show();
    progress_window = window;
    bool ok = false;
    {
        // The scope enables the other windows again before this one is destroyed, so that one of
        // them can take the activation.
        wxWindowDisabler others(window);
        // Asked to end meanwhile, the program stops the run as the user's
        // abort at a halt poll does, and ends once the run has returned:
        // the windows and arrays it works with stay until then.
        RunningWork run([] { calculation_halted = true; });
        ok = RunCalculation(listing_path);
    }
    progress_window = nullptr;
    window->Destroy();
    return ok;
}
