#include "base/message_box_gui.h"

#include "base/file_names.h"
#include "base/report.h"

#include <wx/msgdlg.h>
// After the toolkit's box, which it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cctype>
#include <string>
#include <utility>

namespace {

std::function<wxWindow*()> main_window_of_boxes;

// A window that a box may go over: shown, and not on its way out.
wxWindow* Usable(wxWindow* window)
{
    return window && window->IsShown() && !window->IsBeingDeleted() ? window : nullptr;
}

// Room the window manager's title bar takes beside the title: the window's
// icon and its buttons.
constexpr int kTitleBarRoom = 120;

// The About box: a box of its own at least as wide as its caption, which the
// window manager would otherwise cut short in the title bar of a box with so
// short a text ("Abou...LTAN"). The toolkit's own box of this platform cannot
// be sized; every other message keeps it.
class CaptionedMessageBox : public wxGenericMessageDialog {
public:
    using wxGenericMessageDialog::wxGenericMessageDialog;

    int ShowModal() override
    {
        DoCreateMsgdialog();
        wxFont title_font = GetFont();
        title_font.MakeBold();
        int title_width = 0;
        GetTextExtent(GetTitle(), &title_width, nullptr, nullptr, nullptr, &title_font);
        const int need = title_width + kTitleBarRoom;
        if (GetSize().x < need) {
            SetSize(wxSize(need, GetSize().y));
            Layout();
            CentreOnParent();
        }
        return wxDialog::ShowModal();
    }
};

bool CaptionSays(const std::string& caption, const char* word)
{
    std::string lower = caption;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

// The kind of box: its icon, and the name a screen reader announces it by
// (the toolkit calls a box of no kind "Information", whatever its caption).
// The caller's own icon stands; otherwise an error or a warning where the
// caption says so, a question where the user has a choice, else
// information.
long WithKind(const std::string& caption, long style)
{
    if (style & wxICON_MASK)
        return style;
    if (CaptionSays(caption, "error"))
        return style | wxICON_ERROR;
    if (CaptionSays(caption, "warning"))
        return style | wxICON_WARNING;
    if (style & (wxYES_NO | wxCANCEL))
        return style | wxICON_QUESTION;
    return style | wxICON_INFORMATION;
}

class MessageBoxReporter : public Reporter {
public:
    int Report(const std::string& text, const std::string& caption, long style) override
    {
        // The toolkit's own box: the platform's alert, read out by screen
        // readers, its text selectable.
        wxMessageDialog box(MessageBoxParent(), FromShownBytes(text), FromShownBytes(caption),
                            WithKind(caption, style) | wxCENTRE);
        return MessageBoxAnswer(box.ShowModal(), style);
    }
    void Bell() override { wxBell(); }
};

MessageBoxReporter message_box_reporter;

} // namespace

int MessageBoxAnswer(int id, long style)
{
    switch (id) {
    case wxID_OK: return wxOK;
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_HELP: return wxHELP;
    default: break;
    }
    // Esc and the close box (wxID_CANCEL, or no button at all): Cancel
    // where there is one, else No, never Yes; a box with OK alone has
    // nothing else to say.
    if (style & wxCANCEL)
        return wxCANCEL;
    if (style & wxYES_NO)
        return wxNO;
    return wxOK;
}

void ShowAboutMessage(const std::string& text, const std::string& caption)
{
    const long style = wxOK | wxICON_INFORMATION;
    // Another reporter (a test's) takes it as any message.
    if (GetReporter() != &message_box_reporter) {
        GetReporter()->Report(text, caption, style);
        return;
    }
    CaptionedMessageBox box(MessageBoxParent(), FromShownBytes(text), FromShownBytes(caption), style | wxCENTRE);
    box.ShowModal();
}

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
