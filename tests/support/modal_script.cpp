#include "support/modal_script.h"

#include "support/gui_harness.h"
#include "support/recorder.h"
#include "support/toolkit_log.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

ModalScript::ModalScript(const ReportRecorder* recorder) : recorder_(recorder) { Register(); }

ModalScript::~ModalScript()
{
    Unregister();
    for (const Step& step : steps_)
        ADD_FAILURE() << "The dialog \"" << step.title << "\" never opened.\nTrail:\n" << ::testing::PrintToString(Trail());
}

ModalScript& ModalScript::On(const std::string& title, DialogAction act)
{
    steps_.push_back({title, std::move(act), wxID_NONE});
    return *this;
}

ModalScript& ModalScript::Answer(const std::string& title, int result, DialogAction act)
{
    steps_.push_back({title, std::move(act), result});
    return *this;
}

Lines ModalScript::Trail() const
{
    Lines trail;
    std::size_t shown = 0;
    auto messages_up_to = [&](std::size_t end) {
        for (; recorder_ && shown < end && shown < recorder_->entries.size(); ++shown) {
            const ReportRecorder::Entry& e = recorder_->entries[shown];
            trail.push_back("[" + e.caption + "] " + e.text);
        }
    };
    for (const Seen& s : seen_) {
        messages_up_to(s.messages_before);
        trail.push_back(s.title);
    }
    messages_up_to(recorder_ ? recorder_->entries.size() : 0);
    return trail;
}

Lines ModalScript::Dialogs() const
{
    Lines titles;
    for (const Seen& s : seen_)
        titles.push_back(s.title);
    return titles;
}

namespace {

// A file dialog keeps its title as its message.
std::string TitleOf(wxDialog* dialog)
{
    if (auto* chooser = wxDynamicCast(dialog, wxFileDialog))
        return chooser->GetMessage().utf8_string();
    return dialog->GetTitle().utf8_string();
}

} // namespace

int ModalScript::Enter(wxDialog* dialog)
{
    if (wxDynamicCast(dialog, wxFileDialog))
        NoteFileChooserAnsweredUnshown();
    const std::string title = TitleOf(dialog);
    seen_.push_back({title, recorder_ ? recorder_->entries.size() : 0});
    if (steps_.empty() || steps_.front().title != title) {
        ADD_FAILURE() << "Unexpected dialog \"" << title << "\""
                      << (steps_.empty() ? std::string() : ", expected \"" + steps_.front().title + "\"")
                      << "\nTrail:\n" << ::testing::PrintToString(Trail());
        // A dialog that comes back after its Cancel would hold the test in
        // a loop until the time-out: the program stops at once instead.
        if (++unexpected_ >= kMostUnexpectedDialogs) {
            std::fprintf(stderr, "Stopped: unexpected dialogs kept opening (the last \"%s\") - the test program ends\n",
                         title.c_str());
            std::fflush(nullptr);
            std::_Exit(1);
        }
        return wxID_CANCEL;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.result != wxID_NONE) {
        if (step.act)
            step.act(*dialog);
        return step.result;
    }
    dialog->CallAfter([dialog, act = std::move(step.act)] {
        if (act)
            act(*dialog);
        if (dialog->IsModal())
            dialog->CallAfter([dialog] {
                if (dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            });
    });
    return wxID_NONE;
}

// ---------------------------------------------------------------------------

DialogAction Press(int id)
{
    return [id](wxDialog& dialog) { ClickButton(&dialog, id); };
}

DialogAction GivePath(const std::string& path)
{
    return [path](wxDialog& dialog) {
        auto* chooser = wxDynamicCast(&dialog, wxFileDialog);
        ASSERT_NE(chooser, nullptr) << "not a file dialog";
        SetFileDialogPath(chooser, wxString(path.c_str(), wxConvFile));   // a file name of the system
    };
}

void SetFileDialogPath(wxFileDialog* dialog, const wxString& path)
{
    dialog->SetPath(path);
    // GTK's chooser takes the path in its own time.
    for (int i = 0; i < 100 && dialog->GetPath() != path; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

namespace {

template <class Control>
Control* Find(wxWindow* window, int id)
{
    auto* control = wxDynamicCast(window->FindWindow(id), Control);
    EXPECT_NE(control, nullptr) << "no control " << id << " of that kind";
    return control;
}

void Send(wxWindow* control, wxEventType type, int value)
{
    wxCommandEvent ev(type, control->GetId());
    ev.SetEventObject(control);
    ev.SetInt(value);
    control->GetEventHandler()->ProcessEvent(ev);
}

} // namespace

void SetFieldText(wxWindow* window, int id, const std::string& text)
{
    if (auto* field = Find<wxTextCtrl>(window, id))
        field->SetValue(wxString::From8BitData(text.c_str()));  // sends the text event
}

void SetFieldUtf8(wxWindow* window, int id, const std::string& utf8)
{
    if (auto* field = Find<wxTextCtrl>(window, id))
        field->SetValue(wxString::FromUTF8(utf8.c_str(), utf8.size()));
}

TakenText TypeAndTake(wxDialog& dialog, int field, const std::string& utf8, int by, int row)
{
    SetFieldUtf8(&dialog, field, utf8);
    wxWindow* control = dialog.FindWindow(by);
    EXPECT_NE(control, nullptr) << "no control " << by;
    if (wxDynamicCast(control, wxListBox)) {
        SelectListItem(&dialog, by, row);
    } else if (control) {
        control->SetFocus();
        ClickButton(&dialog, by);
    }
    TakenText taken;
    taken.open = dialog.IsModal();
    taken.focus_in_field = wxWindow::FindFocus() == dialog.FindWindow(field);
    if (auto* text = wxDynamicCast(dialog.FindWindow(field), wxTextCtrl))
        taken.shown = text->GetValue().utf8_string();
    return taken;
}

void TypeText(wxWindow* window, int id, const std::string& text)
{
    if (auto* field = Find<wxTextCtrl>(window, id))
        for (char c : text)
            field->AppendText(wxString::From8BitData(&c, 1));
}

void ClickRadioButton(wxWindow* window, int id)
{
    if (auto* button = Find<wxRadioButton>(window, id)) {
        button->SetValue(true);
        Send(button, wxEVT_RADIOBUTTON, 1);
    }
}

void SelectRadioItem(wxWindow* window, int id, int item)
{
    if (auto* box = Find<wxRadioBox>(window, id)) {
        box->SetSelection(item);
        Send(box, wxEVT_RADIOBOX, item);
    }
}

void SelectListItem(wxWindow* window, int id, int item)
{
    if (auto* list = Find<wxListBox>(window, id)) {
        list->SetSelection(item);
        Send(list, wxEVT_LISTBOX, item);
    }
}

void SelectChoiceItem(wxWindow* window, int id, int item)
{
    if (auto* choice = Find<wxChoice>(window, id)) {
        choice->SetSelection(item);
        Send(choice, wxEVT_CHOICE, item);
    }
}

void TickBox(wxWindow* window, int id, bool ticked)
{
    if (auto* box = Find<wxCheckBox>(window, id)) {
        box->SetValue(ticked);
        Send(box, wxEVT_CHECKBOX, ticked ? 1 : 0);
    }
}

std::string ControlText(wxWindow* window, int id)
{
    wxWindow* control = window->FindWindow(id);
    if (!control)
        return "(none)";
    wxString text = control->GetLabel();
    if (auto* field = wxDynamicCast(control, wxTextCtrl))
        text = field->GetValue();
    wxScopedCharBuffer bytes = text.To8BitData();
    return std::string(bytes.data(), bytes.length());
}

int ControlSelection(wxWindow* window, int id)
{
    wxWindow* control = window->FindWindow(id);
    if (auto* box = wxDynamicCast(control, wxRadioBox))
        return box->GetSelection();
    if (auto* list = wxDynamicCast(control, wxListBox))
        return list->GetSelection();
    if (auto* choice = wxDynamicCast(control, wxChoice))
        return choice->GetSelection();
    return -1;
}

Lines ListRows(wxWindow* window, int id)
{
    Lines rows;
    auto add = [&](const wxString& row) {
        wxScopedCharBuffer bytes = row.To8BitData();
        rows.emplace_back(bytes.data(), bytes.length());
    };
    wxWindow* control = window->FindWindow(id);
    if (auto* list = wxDynamicCast(control, wxListBox))
        for (const wxString& row : list->GetStrings())
            add(row);
    if (auto* radio = wxDynamicCast(control, wxRadioBox))
        for (unsigned i = 0; i < radio->GetCount(); ++i)
            add(radio->GetString(i));
    return rows;
}
