// What kind of box the user meets for each kind of call the program makes:
// the program's own message boxes are built, and their caption and kind are
// read as the box is shown. The kind is the box's icon and the name a
// screen reader announces it by (the toolkit calls a box that has none
// "Information", whatever its caption).
#include "base/message_box_gui.h"
#include "base/report.h"
#include "base/validators.h"
#include "base/validators_gui.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

// A caller's call, the box the user must see: its title and its kind.
struct BoxCase {
    const char* name;
    std::function<void()> call;
    const char* title;
    long kind;   // wxICON_ERROR, wxICON_WARNING, wxICON_QUESTION or wxICON_INFORMATION
};
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

// Notes the caption and the kind of the box, and answers it as a user
// closing it does.
class BoxSeen : public wxExpectModalBase<wxMessageDialog, BoxSeen> {
public:
    BoxSeen(std::string* title, long* kind) : title_(title), kind_(kind) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        *title_ = box->GetTitle().utf8_string();
        *kind_ = box->GetMessageDialogStyle() & wxICON_MASK;
        return wxID_CANCEL;
    }

private:
    std::string* title_;
    long* kind_;
};

// A dialog's whole-number field of 1 to 10 holding text, checked as OK
// checks it.
void ValidateField(const char* text)
{
    int value = 5;
    wxDialog dialog(nullptr, wxID_ANY, "Numbers");
    auto* field = new wxTextCtrl(&dialog, wxID_ANY, text);
    field->SetValidator(NumberFieldValidator<int>(&value, true, 1, 10));
    dialog.Validate();
}

const BoxCase kBoxes[] = {
    {"AFileThatCannotBeOpened", [] { ShowError("File open failed: /home/u/water.qnr (Permission denied)"); },
     "Error", wxICON_ERROR},
    {"AWarningBeforeARun", [] { ShowWarning("Generated atoms 1 (O1) and 2 (O1) are only 0.100 A apart"); },
     "Warning", wxICON_WARNING},
    {"AMessage", [] { ShowMessage("Calculation completed", "Message"); }, "Message", wxICON_INFORMATION},
    {"AnErrorCaptionedInLowerCase", [] { ShowMessage("Bad calculation at start of least squares", "error"); }, "error",
     wxICON_ERROR},
    {"AWarningCaptionedInLowerCase", [] { ShowMessage("Cartesian forces not found", "warning"); }, "warning",
     wxICON_WARNING},
    {"ANoteWithoutCaption", [] { ShowMessage("Frequency: 1595.00", ""); }, "", wxICON_INFORMATION},
    {"AYesNoCancelQuestion", [] { AskQuestion("Delete old forces?", "", wxYES_NO | wxCANCEL); }, "",
     wxICON_QUESTION},
    {"AnOkCancelQuestion", [] { AskQuestion("Delete ALL Z-matrix elements?", "", wxOK | wxCANCEL); }, "",
     wxICON_QUESTION},
    {"AWarningThatAsks",
     [] { AskQuestion("Are you ABSOLUTELY SURE you want to DELETE?", "Warning", wxOK | wxCANCEL); }, "Warning",
     wxICON_WARNING},
    {"AFailedConnection",
     [] { AskQuestion("StartAdvise failed", "Help Connection Error", wxOK | wxCENTRE); }, "Help Connection Error",
     wxICON_ERROR},
    {"AFieldThatDoesNotRead", [] { ValidateField("abc"); }, kIntFieldCaption, wxICON_WARNING},
    {"AFieldOutOfItsRange", [] { ValidateField("0"); }, kIntFieldCaption, wxICON_WARNING},
};

class MessageBoxKinds : public ::testing::TestWithParam<BoxCase> {
protected:
    void SetUp() override
    {
        previous_ = GetReporter();
        InstallMessageBoxReporter();
    }
    void TearDown() override { SetReporter(previous_); }

    Reporter* previous_ = nullptr;
};

TEST_P(MessageBoxKinds, TheBoxIsOfTheKindItsCallerMeans)
{
    const BoxCase& c = GetParam();
    std::string title = "(no box)";
    long kind = -1;
    wxTEST_DIALOG(c.call(), BoxSeen(&title, &kind));
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(kind, c.kind);
}

INSTANTIATE_TEST_SUITE_P(Callers, MessageBoxKinds, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
