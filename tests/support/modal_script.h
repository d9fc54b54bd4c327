// A script for the modal dialogs that the code under test opens itself, or
// that a dialog's own run function shows: each step waits for a dialog by
// its title and acts on it (sets controls, presses buttons) inside its modal
// loop, the way a user would; a dialog shown again takes the next step.
// Beside the ReportRecorder, which answers the reporter's questions, a test
// can follow a whole path through nested dialogs and then check the trail of
// dialogs and messages it saw, in order.
//
//   ReportRecorder rec;
//   rec.Answer(wxNO);                                 // questions, in order
//   ModalScript script(&rec);
//   script.On("Symmetry Option", [](wxDialog& d) {    // dialogs, in order
//       SelectRadioItem(&d, 8817, 3);
//       ClickButton(&d, wxID_OK);
//   });
//   script.On("Space-Group Symmetry", Press(wxID_CANCEL));
//   script.Answer("Read a Symmetry File", wxID_OK, GivePath("/tmp/x.sym"));
//   RunSymmetryDialogs(nullptr);
//   EXPECT_EQ(script.Trail(), (Lines{"Symmetry Option", "Space-Group Symmetry"}));
//
// A file dialog goes by its message, which it shows as its title.
// The trail lists a dialog by its title and a message or question of the
// recorder as "[caption] text". A dialog that no step expects, or one with
// another title than the next step's, fails the test and is cancelled
// without being shown; a step that leaves its dialog open has it cancelled,
// so a test never hangs. Steps never reached fail the test when the script
// goes out of scope. One script at a time: the dialogs of a path, nested or
// one after another, are steps of the same script.
#pragma once

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ReportRecorder;
class wxFileDialog;
class wxString;
class wxWindow;

using DialogAction = std::function<void(wxDialog&)>;
using Lines = std::vector<std::string>;

class ModalScript : public wxModalDialogHook {
public:
    // recorder (optional) supplies the messages of the trail.
    explicit ModalScript(const ReportRecorder* recorder = nullptr);
    ~ModalScript() override;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // The next dialog titled title is shown and act runs inside its loop.
    ModalScript& On(const std::string& title, DialogAction act = {});
    // The next dialog titled title is not shown: act (if any) runs on it,
    // then it returns result (for the file dialog: GivePath, then wxID_OK).
    ModalScript& Answer(const std::string& title, int result, DialogAction act = {});

    // Dialogs and the recorder's messages, in the order they came.
    Lines Trail() const;
    // Only the titles of the dialogs.
    Lines Dialogs() const;
    bool Done() const { return steps_.empty(); }

protected:
    int Enter(wxDialog* dialog) override;

private:
    struct Step {
        std::string title;
        DialogAction act;
        int result;  // wxID_NONE: show the dialog
    };
    struct Seen {
        std::string title;
        std::size_t messages_before;
    };
    const ReportRecorder* recorder_;
    std::deque<Step> steps_;
    std::vector<Seen> seen_;
    // Unexpected dialogs so far; at the most the test program ends.
    int unexpected_ = 0;
    static constexpr int kMostUnexpectedDialogs = 5;
};

// ---- actions and controls, as a user works them ----------------------------

// An action that presses the button id.
DialogAction Press(int id);
// An action for a dialog of class Dialog: act gets it as one; a dialog of
// another class fails the test.
template <class Dialog, class Act>
DialogAction As(Act act)
{
    return [act](wxDialog& dialog) {
        auto* typed = dynamic_cast<Dialog*>(&dialog);
        ASSERT_NE(typed, nullptr) << "\"" << dialog.GetTitle().utf8_string() << "\" is not the dialog expected";
        act(*typed);
    };
}
// An action for a file dialog that is answered without being shown.
DialogAction GivePath(const std::string& path);
void SetFileDialogPath(wxFileDialog* dialog, const wxString& path);

// Each of these changes the control id inside window and sends the event a
// user's change sends (text, radio button, radio box, list box, choice).
void SetFieldText(wxWindow* window, int id, const std::string& text);
// The same with the text given as UTF-8: characters beyond Latin-1 too, as a
// paste from another program brings them.
void SetFieldUtf8(wxWindow* window, int id, const std::string& utf8);
// A text set into a field (UTF-8), then taken by the control `by` as a user
// works it: a list box chooses its row `row`, a button takes the focus and
// is pressed. What the dialog shows then: whether it is still open, whether
// the focus is in the field, and the field's text (UTF-8).
struct TakenText {
    bool open = false;
    bool focus_in_field = false;
    std::string shown;
};
TakenText TypeAndTake(wxDialog& dialog, int field, const std::string& utf8, int by, int row = 0);
// Types text at the end of a field one character at a time, as keystrokes
// do (a field's length limit stops them).
void TypeText(wxWindow* window, int id, const std::string& text);
void ClickRadioButton(wxWindow* window, int id);
void SelectRadioItem(wxWindow* window, int id, int item);
void SelectListItem(wxWindow* window, int id, int item);
void SelectChoiceItem(wxWindow* window, int id, int item);
void TickBox(wxWindow* window, int id, bool ticked);
// The text of a field, label or button; the selection of a radio box, list
// box or choice (-1 for none or no such control).
std::string ControlText(wxWindow* window, int id);
int ControlSelection(wxWindow* window, int id);
// The rows of a list box or the items of a radio box (none for no such
// control).
Lines ListRows(wxWindow* window, int id);
