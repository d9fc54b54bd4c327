#include "base/report.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <dlfcn.h>

#include <string>

// The harness itself: a modal dialog driven from inside its loop, with the
// standard OK path (validate, transfer, end) and a screenshot.
TEST(GuiHarness, DrivesModalDialogAndTakesScreenshot)
{
    wxString value = "start";
    wxDialog dlg(nullptr, wxID_ANY, "Harness");
    auto* text = new wxTextCtrl(&dlg, 100, "", wxDefaultPosition, wxDefaultSize, 0, wxTextValidator(wxFILTER_NONE, &value));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 0, wxALL, 5);
    sizer->Add(new wxButton(&dlg, wxID_OK, "OK"), 0, wxALL, 5);
    dlg.SetSizerAndFit(sizer);
    std::string shot;
    int rc = RunModalDriven(dlg, [&] {
        text->SetValue("typed");
        shot = SaveScreenshot(&dlg, "harness_dialog");
        ClickButton(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(value, "typed");
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(shot)));
}

// ---- the toolkit's warnings --------------------------------------------------

namespace {

// A call that GLib refuses: a critical of its object system.
void UnrefNothing()
{
    const auto unref = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    ASSERT_NE(unref, nullptr);
    unref(nullptr);
}

// A control laid out with no room: GTK's warning about a negative height.
void AllocateNoRoom()
{
    struct Allocation {
        int x, y, width, height;
    };
    const auto allocate =
        reinterpret_cast<void (*)(void*, Allocation*)>(dlsym(RTLD_DEFAULT, "gtk_widget_size_allocate"));
    ASSERT_NE(allocate, nullptr);
    wxDialog dialog(nullptr, wxID_ANY, "No room");
    auto* button = new wxButton(&dialog, wxID_OK, "OK");
    dialog.Show();
    Allocation none = {0, 0, 0, -1};
    allocate(button->GetHandle(), &none);
}

} // namespace

// A warning or critical that the toolkit prints while a test runs fails
// that test.
TEST(GuiHarness, ToolkitWarningsFailTheRunningTest)
{
    const struct {
        void (*call)();
        const char* failure;
    } cases[] = {
        {UnrefNothing, "GLib-GObject-CRITICAL: g_object_unref: assertion 'G_IS_OBJECT (object)' failed"},
        {AllocateNoRoom, "Gtk-WARNING: gtk_widget_size_allocate(): attempt to allocate widget with width 0 and "
                         "height -1"},
    };
    for (const auto& c : cases) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter catcher(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            c.call();
        }
        bool seen = false;
        for (int i = 0; i < failures.size(); ++i)
            seen = seen || (failures.GetTestPartResult(i).nonfatally_failed() &&
                            std::string(failures.GetTestPartResult(i).message()).find(c.failure) !=
                                std::string::npos);
        EXPECT_TRUE(seen) << c.failure;
    }
}

// ---- the modal script ------------------------------------------------------

namespace {

// A dialog with a text field (100) bound to value, OK, Cancel and, when
// inner_title is given, a button (101) that asks a question and opens a
// dialog of that title over it.
struct ScriptedDialog : wxDialog {
    ScriptedDialog(wxWindow* parent, const wxString& title, wxString* value, const wxString& inner_title = "")
        : wxDialog(parent, wxID_ANY, title)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxTextCtrl(this, 100, "", wxDefaultPosition, wxDefaultSize, 0,
                                  wxTextValidator(wxFILTER_NONE, value)));
        sizer->Add(new wxButton(this, wxID_OK, "OK"));
        sizer->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
        if (!inner_title.empty()) {
            sizer->Add(new wxButton(this, 101, "More"));
            Bind(wxEVT_BUTTON, [this, inner_title](wxCommandEvent&) {
                if (AskQuestion("Open the inner one?", "Query", wxYES_NO) != wxYES)
                    return;
                ScriptedDialog inner(this, inner_title, &inner_value);
                inner_result = inner.ShowModal();
                ShowMessage("Inner closed", "Message");
            }, 101);
        }
        SetSizerAndFit(sizer);
    }
    wxString inner_value;
    int inner_result = -1;
};

} // namespace

TEST(ModalScript, FollowsNestedDialogsAndKeepsTheirTrailWithTheMessages)
{
    ReportRecorder rec;
    rec.Answer(wxNO).Answer(wxYES);
    ModalScript script(&rec);
    script.On("Outer", [](wxDialog& d) {
        ClickButton(&d, 101);  // No: nothing opens
        ClickButton(&d, 101);  // Yes: the inner dialog
        EXPECT_EQ(ControlText(&d, 100), "");
        SetFieldText(&d, 100, "outer text");
        ClickButton(&d, wxID_OK);
    });
    script.On("Inner", [](wxDialog& d) {
        SetFieldText(&d, 100, "inner text");
        ClickButton(&d, wxID_OK);
    });
    wxString value;
    ScriptedDialog outer(nullptr, "Outer", &value, "Inner");
    EXPECT_EQ(outer.ShowModal(), wxID_OK);
    EXPECT_EQ(value, "outer text");
    EXPECT_EQ(outer.inner_value, "inner text");
    EXPECT_EQ(outer.inner_result, wxID_OK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Dialogs(), (Lines{"Outer", "Inner"}));
    EXPECT_EQ(script.Trail(), (Lines{"Outer", "[Query] Open the inner one?", "[Query] Open the inner one?", "Inner",
                                     "[Message] Inner closed"}));
}

TEST(ModalScript, AnswersWithoutShowingAndCancelsWhatAStepLeavesOpen)
{
    ModalScript script;
    script.Answer("Outer", wxID_OK).On("Outer", [](wxDialog& d) { SetFieldText(&d, 100, "left open"); });
    wxString value = "kept";
    ScriptedDialog answered(nullptr, "Outer", &value);
    EXPECT_EQ(answered.ShowModal(), wxID_OK);
    EXPECT_FALSE(answered.IsShown());
    ScriptedDialog left(nullptr, "Outer", &value);
    EXPECT_EQ(left.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(script.Trail(), (Lines{"Outer", "Outer"}));
}

TEST(ModalScript, AnUnexpectedDialogOrAStepNeverReachedFailsTheTest)
{
    wxString value;
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            script.On("Expected", Press(wxID_OK));
            ScriptedDialog other(nullptr, "Other", &value);
            EXPECT_EQ(other.ShowModal(), wxID_CANCEL);  // cancelled unseen: never hangs
            ScriptedDialog expected(nullptr, "Expected", &value);
            EXPECT_EQ(expected.ShowModal(), wxID_OK);
        },
        "Unexpected dialog \"Other\", expected \"Expected\"");
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            script.On("Never");
        },
        "The dialog \"Never\" never opened");
}

// A dialog that opens again after each Cancel (a command that ignores
// the answer) ends the test program at once with a word, instead of
// looping until the time-out.
TEST(ModalScriptDeathTest, ADialogThatKeepsComingBackEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ModalScript script;
            wxString value;
            for (int round = 0; round < 1000; ++round) {
                ScriptedDialog again(nullptr, "Input Atoms", &value);
                again.ShowModal();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "unexpected dialogs kept opening \\(the last \"Input Atoms\"\\)");
}
