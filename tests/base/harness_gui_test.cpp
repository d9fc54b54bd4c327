#include "support/gui_harness.h"
#include "support/recorder.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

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
