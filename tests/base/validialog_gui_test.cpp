#include "base/help_dialog.h"
#include "base/validialog_gui.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <map>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

enum {
    kCountField = 8001,
    kScaleField,
    kRatioField,
    kNameField,
    kLabelField,
    kBoxedField,
    kFlagBox,
    kModeRadio,
    kKindChoice,
    kStepsSpin,
    kUnboundId = 8999,
};

// A picture of window once it has been drawn.
void ScreenShot(wxWindow* window, const std::string& name)
{
    for (int i = 0; i < 10; ++i) {
        PumpEvents();
        wxMilliSleep(50);
    }
    SaveScreenshot(window, name);
}

// Runs the dialog through its own modal run; drive acts inside the loop,
// and a dialog left open is cancelled so that no test hangs.
int RunDriven(Validialog& dialog, const std::function<void()>& drive)
{
    ModalScript script;
    script.On(dialog.GetTitle().utf8_string(), [&drive](wxDialog&) { drive(); });
    return dialog.RunModal();
}

// A dialog written the way every dialog of the program is: members, a run
// function that builds, binds, runs and copies back.
class SampleDialog : public Validialog {
public:
    int count = 10;
    double scale = 0.1;
    float ratio = 2.5f;
    wxString name = "water";
    std::string label = "O1";
    int boxed = 12;
    bool flag = true;
    int mode = 2;
    int kind = 1;
    int steps = 7;

    bool Build(const std::string& key = "HIDD_SAMPLE")
    {
        if (!Create(nullptr, "Sample", key))
            return false;
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        AddLabelledField(this, row, kCountField, "Count:");
        AddLabelledField(this, row, kScaleField, "Scale:");
        AddLabelledField(this, row, kRatioField, "Ratio:");
        top->Add(row);
        row = new wxBoxSizer(wxHORIZONTAL);
        AddLabelledField(this, row, kNameField, "Name:", 100);
        AddLabelledField(this, row, kLabelField, "Label:");
        top->Add(row);
        // A field inside a static box is a grandchild of the dialog.
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Limits");
        AddLabelledField(box->GetStaticBox(), box, kBoxedField, "Boxed (6-18):");
        top->Add(box, 0, wxALL, 5);
        top->Add(new wxCheckBox(this, kFlagBox, "Flag"), 0, wxALL, 5);
        wxString modes[] = {"None", "Analytical", "Step-by-step"};
        top->Add(new wxRadioBox(this, kModeRadio, "Least squares", wxDefaultPosition, wxDefaultSize, 3, modes, 1,
                                wxRA_SPECIFY_ROWS),
                 0, wxALL, 5);
        wxString kinds[] = {"Isotopes", "Orientations"};
        top->Add(new wxChoice(this, kKindChoice, wxDefaultPosition, wxDefaultSize, 2, kinds), 0, wxALL, 5);
        top->Add(new wxSpinCtrl(this, kStepsSpin), 0, wxALL, 5);
        top->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALIGN_RIGHT | wxALL, 2);
        SetSizerAndFit(top);

        BindInt(kCountField, &count, true, 1, 100);
        BindDouble(kScaleField, &scale);
        BindFloat(kRatioField, &ratio, true, 0.5f, 4.0f);
        BindText(kNameField, &name);
        BindText(kLabelField, &label);
        BindInt(kBoxedField, &boxed, true, 6, 18);
        BindCheckBox(kFlagBox, &flag);
        BindRadioBox(kModeRadio, &mode);
        BindChoice(kKindChoice, &kind);
        BindSpinCtrl(kStepsSpin, &steps);
        BindInt(kUnboundId, &count); // no such control: nothing happens
        return true;
    }

    wxTextCtrl* Field(int id) { return wxDynamicCast(FindWindow(id), wxTextCtrl); }
};

TEST(Validialog, CreationSetsHelpPagePositionAndBindsAtOnce)
{
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Build("STR_OUTPUT_METAFILE"));
    EXPECT_EQ(dlg.HelpPage(), "hidd_output_metafile.htm");
    EXPECT_EQ(dlg.GetName(), "dialog");
    EXPECT_EQ(dlg.GetPosition(), wxPoint(30, 30));
    // Radio box, choice, check box and spin control show their values at
    // binding time; text fields only when the run starts.
    EXPECT_EQ(wxDynamicCast(dlg.FindWindow(kModeRadio), wxRadioBox)->GetSelection(), 2);
    EXPECT_EQ(wxDynamicCast(dlg.FindWindow(kKindChoice), wxChoice)->GetSelection(), 1);
    EXPECT_TRUE(wxDynamicCast(dlg.FindWindow(kFlagBox), wxCheckBox)->GetValue());
    EXPECT_EQ(wxDynamicCast(dlg.FindWindow(kStepsSpin), wxSpinCtrl)->GetValue(), 7);
    EXPECT_EQ(dlg.Field(kCountField)->GetValue(), "");
}

TEST(Validialog, OkCopiesEveryBoundControlBack)
{
    ReportRecorder rec;
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Build());
    std::map<int, wxString> shown;
    int rc = RunDriven(dlg, [&] {
        for (int id : {kCountField, kScaleField, kRatioField, kNameField, kLabelField, kBoxedField})
            shown[id] = dlg.Field(id)->GetValue();
        EXPECT_EQ(dlg.GetDefaultItem(), dlg.FindWindow(wxID_OK));
        ScreenShot(&dlg, "validialog_sample");
        dlg.Field(kCountField)->SetValue("007");
        dlg.Field(kScaleField)->SetValue("2.5 ");
        dlg.Field(kRatioField)->SetValue(" 3");
        dlg.Field(kNameField)->SetValue("ammonia");
        dlg.Field(kLabelField)->SetValue("N1");
        dlg.Field(kBoxedField)->SetValue("18");
        wxDynamicCast(dlg.FindWindow(kFlagBox), wxCheckBox)->SetValue(false);
        wxDynamicCast(dlg.FindWindow(kModeRadio), wxRadioBox)->SetSelection(0);
        wxDynamicCast(dlg.FindWindow(kKindChoice), wxChoice)->SetSelection(0);
        wxDynamicCast(dlg.FindWindow(kStepsSpin), wxSpinCtrl)->SetValue(3);
        ClickButton(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(shown[kCountField], "10");
    EXPECT_EQ(shown[kScaleField], "0.1");
    EXPECT_EQ(shown[kRatioField], "2.5");
    EXPECT_EQ(shown[kNameField], "water");
    EXPECT_EQ(shown[kLabelField], "O1");
    EXPECT_EQ(shown[kBoxedField], "12");
    EXPECT_EQ(dlg.count, 7);
    EXPECT_DOUBLE_EQ(dlg.scale, 2.5);
    EXPECT_FLOAT_EQ(dlg.ratio, 3.0f);
    EXPECT_EQ(dlg.name, "ammonia");
    EXPECT_EQ(dlg.label, "N1");
    EXPECT_EQ(dlg.boxed, 18);
    EXPECT_FALSE(dlg.flag);
    EXPECT_EQ(dlg.mode, 0);
    EXPECT_EQ(dlg.kind, 0);
    EXPECT_EQ(dlg.steps, 3);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

TEST(Validialog, RefusedFieldKeepsDialogOpenWithItsMessage)
{
    struct Case {
        int field;
        const char* text;
        const char* message;
        const char* caption;
    };
    const Case cases[] = {
        {kCountField, "12.0", "'12.0' is invalid: Count takes a whole number", "Error retrieving integer from input box"},
        {kCountField, "+5", "'+5' is invalid: Count takes a whole number", "Error retrieving integer from input box"},
        {kCountField, "0", "Value of 0 is lower than limit of 1: Count takes a number of 1 or more", "Error retrieving integer from input box"},
        {kScaleField, "abc", "'abc' is invalid: Scale takes one number", "Error retrieving number from input box"},
        // A decimal comma: the number before it is not what was meant.
        {kScaleField, "4,5", "'4,5' is invalid: Scale takes one number", "Error retrieving number from input box"},
        {kRatioField, "2.5abc", "'2.5abc' is invalid: Ratio takes one number", "Error retrieving number from input box"},
        {kRatioField, "4.5", "Value of 4.5 is higher than limit of 4: Ratio takes a number of 4 or less", "Error retrieving number from input box"},
        // Inside the static box.
        {kBoxedField, "5", "Value of 5 is lower than limit of 6: Boxed (6-18) takes a number of 6 or more", "Error retrieving integer from input box"},
        {kBoxedField, "19", "Value of 19 is higher than limit of 18: Boxed (6-18) takes a number of 18 or less", "Error retrieving integer from input box"},
        {kBoxedField, "x", "'x' is invalid: Boxed (6-18) takes a whole number", "Error retrieving integer from input box"},
        // A character no file holds (as a paste from any document brings):
        // named in a text, quoted as typed in a number.
        {kLabelField, "O\u20141", "Label holds \"\u2014\", which a QUELTAN file cannot hold", "Error"},
        {kScaleField, "2.5\u2014", "'2.5\u2014' is invalid: Scale takes one number", "Error retrieving number from input box"},
    };
    for (const Case& c : cases) {
        ReportRecorder rec;
        SampleDialog dlg;
        ASSERT_TRUE(dlg.Build());
        bool still_open = false;
        int rc = RunDriven(dlg, [&] {
            dlg.Field(kNameField)->SetValue("changed");
            dlg.Field(c.field)->SetValue(wxString::FromUTF8(c.text));
            ClickButton(&dlg, wxID_OK);
            still_open = dlg.IsModal();
        });
        EXPECT_TRUE(still_open) << c.text;
        EXPECT_EQ(rc, wxID_CANCEL);
        ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
        EXPECT_EQ(rec.entries[0].text, c.message);
        EXPECT_EQ(rec.entries[0].caption, c.caption);
        // Nothing was transferred: the refusal stops the whole OK.
        EXPECT_EQ(dlg.name, "water");
        EXPECT_EQ(dlg.count, 10);
        EXPECT_EQ(dlg.boxed, 12);
    }
}

// A command of a dialog that reads the fields on its way, without OK's
// checks, reads every field: a text with a character no file holds leaves
// its variable as it was, neither emptied nor keeping the fields after it
// from their turn.
TEST(Validialog, ATextNoFileHoldsIsNotReadAndTheOtherFieldsAre)
{
    ReportRecorder rec;
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Build());
    bool read = false;
    RunDriven(dlg, [&] {
        dlg.Field(kLabelField)->SetValue(wxString::FromUTF8("Cl\u03b1"));
        dlg.Field(kBoxedField)->SetValue("15");
        read = dlg.TransferDataFromWindow();
        ClickButton(&dlg, wxID_CANCEL);
    });
    EXPECT_TRUE(read);
    EXPECT_EQ(dlg.label, "O1");
    EXPECT_EQ(dlg.boxed, 15);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

// A disabled field is no input: OK passes it over and keeps its variable,
// whatever its text.
TEST(Validialog, DisabledNumberFieldIsPassedOver)
{
    ReportRecorder rec;
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Build());
    const int rc = RunDriven(dlg, [&] {
        dlg.Field(kCountField)->SetValue("abc");
        dlg.Field(kCountField)->Disable();
        dlg.Field(kScaleField)->SetValue("4,5");
        dlg.Field(kScaleField)->Disable();
        ClickButton(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_EQ(dlg.count, 10);
    EXPECT_DOUBLE_EQ(dlg.scale, 0.1);
}

TEST(Validialog, CancelTransfersNothing)
{
    ReportRecorder rec;
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Build());
    int rc = RunDriven(dlg, [&] {
        dlg.Field(kCountField)->SetValue("55");
        dlg.Field(kBoxedField)->SetValue("not a number");
        dlg.Field(kNameField)->SetValue("changed");
        wxDynamicCast(dlg.FindWindow(kModeRadio), wxRadioBox)->SetSelection(1);
        ClickButton(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(dlg.count, 10);
    EXPECT_EQ(dlg.name, "water");
    EXPECT_EQ(dlg.mode, 2);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

// A number the field cannot show in full ("%g") comes back as it was while
// the field's text is the one shown, and as typed once the text changes.
TEST(Validialog, FieldsLeftAsShownKeepTheExactValue)
{
    ReportRecorder rec;
    SampleDialog dlg;
    dlg.scale = 238.02891;
    dlg.ratio = 1.2345678f;
    ASSERT_TRUE(dlg.Build());
    wxString scale_shown;
    int rc = RunDriven(dlg, [&] {
        scale_shown = dlg.Field(kScaleField)->GetValue();
        ClickButton(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(scale_shown, "238.029");
    EXPECT_EQ(dlg.scale, 238.02891);
    EXPECT_EQ(dlg.ratio, 1.2345678f);

    // Typed back to the shown text after a change: still the exact value.
    rc = RunDriven(dlg, [&] {
        dlg.Field(kScaleField)->SetValue("238.03");
        dlg.Field(kScaleField)->SetValue("238.029");
        dlg.Field(kRatioField)->SetValue("1.5");
        ClickButton(&dlg, wxID_OK);
    });
    EXPECT_EQ(dlg.scale, 238.02891);
    EXPECT_EQ(dlg.ratio, 1.5f);

    // A value that is no number stays refused.
    dlg.scale = std::nan("");
    rc = RunDriven(dlg, [&] { ClickButton(&dlg, wxID_OK); });
    EXPECT_EQ(rc, wxID_CANCEL);
    ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
    EXPECT_EQ(rec.entries[0].text, "'nan' is invalid: Scale takes one number");
}

TEST(Validialog, SecondBindingOfAnIdWins)
{
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Build());
    int other = 99;
    dlg.BindInt(kCountField, &other, true, 1, 1000);
    int rc = RunDriven(dlg, [&] {
        EXPECT_EQ(dlg.Field(kCountField)->GetValue(), "99");
        dlg.Field(kCountField)->SetValue("500");
        ClickButton(&dlg, wxID_OK);
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(other, 500);
    EXPECT_EQ(dlg.count, 10);
}

TEST(Validialog, RunModalWithoutOkButtonHasNoDefault)
{
    Validialog dlg;
    ASSERT_TRUE(dlg.Create(nullptr, "Bare", "HIDD_BARE"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddButton(&dlg, sizer, wxID_CANCEL, "Cancel");
    dlg.SetSizerAndFit(sizer);
    int rc = RunDriven(dlg, [&] { ClickButton(&dlg, wxID_CANCEL); });
    EXPECT_EQ(rc, wxID_CANCEL);
}

TEST(Validialog, SetControlLabelChangesOnlyAnExistingControl)
{
    SampleDialog dlg;
    ASSERT_TRUE(dlg.Build());
    dlg.SetControlLabel(kFlagBox, "Other flag");
    dlg.SetControlLabel(kUnboundId, "nobody");
    EXPECT_EQ(dlg.FindWindow(kFlagBox)->GetLabel(), "Other flag");
}

TEST(Validialog, SizedLabelsAndListBoxesShareTheLabelWidth)
{
    Validialog dlg;
    ASSERT_TRUE(dlg.Create(nullptr, "Lists", "HIDD_LISTS"));
    wxFont font = *wxNORMAL_FONT;
    auto width_of = [&](const wxString& s) {
        int w = 0, h = 0;
        dlg.GetTextExtent(s, &w, &h, nullptr, nullptr, &font);
        return w;
    };
    wxStaticText* header = dlg.CreateSizedLabel(&dlg, 100, "Atom  Type");
    EXPECT_EQ(dlg.LabelWidth(), width_of("x Atom  Type    x"));
    EXPECT_EQ(dlg.LabelText(), "Atom  Type");
    EXPECT_EQ(header->GetLabel(), "Atom  Type");
    EXPECT_EQ(header->GetSize().x, dlg.LabelWidth());

    wxSizer* column = dlg.CreateLabelledListBox(&dlg, 101, 102, "", 120);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(dlg.LabelWidth(), width_of("x     x"));
    auto* list = wxDynamicCast(dlg.FindWindow(102), wxListBox);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetString(0), "");
    EXPECT_EQ(list->GetName(), "listBox");
    EXPECT_EQ(list->GetSize(), wxSize(dlg.LabelWidth(), 120));
    delete column;
}

// The Control window's base: ASCII text and no choice selection at binding.
TEST(Valipanel, BindsLikeTheDialogButLeavesChoiceAndRefusesNonAscii)
{
    ReportRecorder rec;
    wxFrame frame(nullptr, wxID_ANY, "Panel host");
    Valipanel panel(&frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300), 0, "Queltan Main");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, &panel, "Parameters");
    AddLabelledField(box->GetStaticBox(), box, kScaleField, "End criterion:");
    sizer->Add(box);
    AddLabelledField(&panel, sizer, kNameField, "Name:");
    wxString kinds[] = {"Isotopes", "Orientations"};
    auto* choice = new wxChoice(&panel, kKindChoice, wxDefaultPosition, wxDefaultSize, 2, kinds);
    sizer->Add(choice);
    wxString modes[] = {"File only", "Window"};
    auto* radio = new wxRadioBox(&panel, kModeRadio, "Destination", wxDefaultPosition, wxDefaultSize, 2, modes, 1);
    sizer->Add(radio);
    panel.SetSizer(sizer);

    double criterion = 0.001;
    wxString name = "plain";
    int kind = 1;
    int destination = 1;
    panel.BindDouble(kScaleField, &criterion, false, -1e10, 1e10);
    panel.BindText(kNameField, &name);
    panel.BindChoice(kKindChoice, &kind);
    panel.BindRadioBox(kModeRadio, &destination);
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(radio->GetSelection(), 1);

    ASSERT_TRUE(panel.TransferDataToWindow());
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(wxDynamicCast(panel.FindWindow(kScaleField), wxTextCtrl)->GetValue(), "0.001");

    wxDynamicCast(panel.FindWindow(kScaleField), wxTextCtrl)->SetValue("-5e11");
    EXPECT_TRUE(panel.Validate()) << "range check off: any number passes";
    ASSERT_TRUE(panel.TransferDataFromWindow());
    EXPECT_DOUBLE_EQ(criterion, -5e11);

    wxDynamicCast(panel.FindWindow(kNameField), wxTextCtrl)->SetValue(wxString::FromUTF8("caf\xc3\xa9"));
    EXPECT_FALSE(panel.Validate());
    ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
    EXPECT_EQ(rec.entries[0].caption, "Validation conflict");
}

// The confirmation dialog of the settings-file commands.
TEST(Chelpdialog, ButtonsStandAboveTheMessageAndOkConfirms)
{
    for (int button : {wxID_OK, wxID_CANCEL}) {
        ReportRecorder rec;
        Chelpdialog dlg;
        wxRect help, cancel, ok, message;
        wxString title = "unset";
        std::string page;
        ModalScript script;
        script.On("", [&](wxDialog&) {
            title = dlg.GetTitle();
            page = dlg.HelpPage();
            help = dlg.FindWindow(kHelpButtonId)->GetRect();
            cancel = dlg.FindWindow(wxID_CANCEL)->GetRect();
            ok = dlg.FindWindow(wxID_OK)->GetRect();
            message = dlg.FindWindow(18462)->GetRect();
            if (button == wxID_OK)
                ScreenShot(&dlg, "chelpdialog");
            ClickButton(&dlg, kHelpButtonId); // no help client: nothing, the question stays
            EXPECT_TRUE(dlg.IsModal());
            ClickButton(&dlg, button);
        });
        bool confirmed = dlg.Run(nullptr, "Read default display parameters?", "STR_SETTINGSFILES");
        EXPECT_EQ(confirmed, button == wxID_OK);
        EXPECT_EQ(title, "");
        EXPECT_EQ(page, "hidd_settingsfiles.htm");
        EXPECT_LT(help.x, cancel.x);
        EXPECT_LT(cancel.x, ok.x);
        EXPECT_EQ(help.GetSize(), wxSize(60, 20));
        EXPECT_LE(ok.GetBottom(), message.y) << "buttons above the message";
        EXPECT_GT(ok.GetRight(), message.GetRight()) << "button row aligned to the right";
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
    }
}

} // namespace
