// The Basic Operating Parameters dialog: its fields with their limits, what
// OK stores (energy_per_cell always 1), Cancel, Browse for the sound file,
// and the font label of the settings dialogs.
#include "app/basic_parameters_dialog.h"

#include "app/app_gui_globals_gui.h"
#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "document/defaults.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"
#include "support/file_dialog_answer.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "view/atom_plot_params.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <functional>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

// Answers the sound-file chooser with a path, or cancels it (empty path).
FileDialogAnswer SoundFileAnswer(const wxString& path)
{
    // The button depends on the path alone, so an empty path can't be paired with OK.
    return FileDialogAnswer(path, {}, path.empty() ? wxID_CANCEL : wxID_OK);
}

// Null when no child has the id or the child is no text control. Callers use the result unchecked,
// so the id must be that of a text field in the dialog.
wxTextCtrl* Field(wxWindow* dialog, int id) { return wxDynamicCast(dialog->FindWindow(id), wxTextCtrl); }

// The settings are globals shared by the whole program, so SetUp gives each test the same starting
// values. The tests then reach the dialog through RunDriven and compare the globals once it has
// closed.
class BasicParameters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog's settings start at values other than those the OK test expects to be stored,
        // such as 9 against 18 for the point size. A field that OK failed to store would therefore
        // show.
        angle_force_units = 0;
        displacement_display = 0;
        list_font_point_size = 9;
        displacement_scale = 1.0;
        initial_rotation_angle = 90.0;
        default_max_bond_length = 3.5;
        sound_enabled = 1;
        sound_file = "sound/Rbs5tada.wav";
        mode_sort_order = 0;
        energy_per_cell = 0;
        // The two hidden options differ, so swapping them or writing one value to both would be
        // noticed.
        basic_hidden_option1 = 1;
        basic_hidden_option2 = 0;
        list_font = wxFont(wxFontInfo(9));
        data_folder = dir_.path();
        // Taken before a chooser can change the working folder; TearDown returns to it.
        ASSERT_TRUE(getcwd(start_folder_, sizeof start_folder_));
    }
    void TearDown() override
    {
        // Lets go of the font while the toolkit is still up, rather than when globals are
        // destroyed at exit.
        list_font = wxNullFont;
        // The file chooser moves into the data folder, which goes with dir_.
        if (chdir(start_folder_) != 0)
            ADD_FAILURE() << "cannot return to " << start_folder_;
    }

    // Runs the dialog, driving it from inside its modal loop.
    bool RunDriven(const std::function<void(Cbasic&)>& drive)
    {
        Cbasic dialog;
        ModalScript script(&recorder_);
        // The handler holds references to dialog and drive, which both outlive the Run call below.
        script.On("Basic Operating Parameters", [&](wxDialog&) { drive(dialog); });
        // Blocks until the dialog ends, so drive runs inside this call and has to finish by
        // pressing OK or Cancel. The result is true after OK and false after Cancel.
        return dialog.Run(nullptr);
    }

    TempDir dir_;
    ReportRecorder recorder_;
    char start_folder_[4096] = {};
};

TEST_F(BasicParameters, OkStoresTheFieldsWithinTheirLimits)
{
    bool refused_five = false;
    bool refused_nineteen = false;
    std::string title;
    const bool ok = RunDriven([&](Cbasic& d) {
        title = d.GetTitle().ToStdString();
        EXPECT_EQ(Field(&d, 8136)->GetValue(), "9");
        EXPECT_EQ(Field(&d, 8767)->GetValue(), "sound/Rbs5tada.wav");
        EXPECT_NE(wxWindow::FindWindowByLabel("Initial rotation angle in Atoms window:", &d), nullptr);
        SaveScreenshotAtOrigin(&d, "basic_parameters");
        Field(&d, 8136)->SetValue("5");
        ClickButton(&d, wxID_OK);
        // A refusal means that the dialog is still in its modal loop and exactly one report has
        // been made. The flag is taken here because neither can be seen once the dialog has
        // closed.
        refused_five = d.IsModal() && recorder_.entries.size() == 1;
        Field(&d, 8136)->SetValue("19");
        ClickButton(&d, wxID_OK);
        // The recorder is not cleared in between, so the second refusal brings the count to 2.
        refused_nineteen = d.IsModal() && recorder_.entries.size() == 2;
        // The upper limit itself is accepted: 19 is refused, 18 is stored.
        Field(&d, 8136)->SetValue("18");
        Field(&d, 8764)->SetValue("2.5");
        Field(&d, 8228)->SetValue("45");
        Field(&d, 8765)->SetValue("2.75");
        Field(&d, 8767)->SetValue("beep.wav");
        wxDynamicCast(d.FindWindow(8766), wxCheckBox)->SetValue(false);
        wxDynamicCast(d.FindWindow(8176), wxRadioBox)->SetSelection(1);
        wxDynamicCast(d.FindWindow(8220), wxRadioBox)->SetSelection(2);
        wxDynamicCast(d.FindWindow(8273), wxRadioBox)->SetSelection(1);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(title, "Basic Operating Parameters");
    EXPECT_TRUE(refused_five) << recorder_.All();
    EXPECT_TRUE(refused_nineteen) << recorder_.All();
    // Stops the test here if a report is missing, as the next lines index the entries.
    ASSERT_GE(recorder_.entries.size(), 2u);
    EXPECT_EQ(recorder_.entries[0].text, "Value of 5 is lower than limit of 6: Point size for dialog lists takes a number of 6 or more");
    EXPECT_EQ(recorder_.entries[0].caption, "Error retrieving integer from input box");
    EXPECT_EQ(recorder_.entries[1].text, "Value of 19 is higher than limit of 18: Point size for dialog lists takes a number of 18 or less");
    EXPECT_EQ(list_font_point_size, 18);
    // The font object must follow the new size, not just the stored number.
    EXPECT_EQ(list_font.GetPointSize(), 18);
    // Exact comparison works because 2.5, 45 and 2.75 have exact binary forms.
    EXPECT_EQ(displacement_scale, 2.5);
    EXPECT_EQ(initial_rotation_angle, 45.0);
    EXPECT_EQ(default_max_bond_length, 2.75);
    EXPECT_EQ(sound_file, "beep.wav");
    EXPECT_EQ(sound_enabled, 0);
    EXPECT_EQ(angle_force_units, 1);
    EXPECT_EQ(displacement_display, 2);
    EXPECT_EQ(mode_sort_order, 1);
    EXPECT_EQ(energy_per_cell, 1);
    // No control carries the hidden options: they pass through.
    EXPECT_EQ(basic_hidden_option1, 1);
    EXPECT_EQ(basic_hidden_option2, 0);
}

TEST_F(BasicParameters, CancelStoresNothingButWhatBrowseStored)
{
    // 12 lies within 6 to 18, so it is Cancel and not a limit that keeps the 9.
    EXPECT_FALSE(RunDriven([](Cbasic& d) {
        Field(&d, 8136)->SetValue("12");
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(list_font_point_size, 9);
    EXPECT_EQ(energy_per_cell, 0);

    // Browse cancelled in the chooser keeps what was typed, even after
    // Cancel of the whole dialog.
    EXPECT_FALSE(RunDriven([](Cbasic& d) {
        Field(&d, 8767)->SetValue("typed.wav");
        // Answers the chooser that Browse opens inside the click, so no real file dialog waits for
        // a user.
        wxTEST_DIALOG(ClickButton(&d, 8137), SoundFileAnswer(""));
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(sound_file, "typed.wav");

    // A chosen file shows in the field at once.
    const std::string chosen = dir_.Write("tada.wav", "RIFF");
    wxString shown;
    EXPECT_FALSE(RunDriven([&](Cbasic& d) {
        wxTEST_DIALOG(ClickButton(&d, 8137), SoundFileAnswer(wxString::FromUTF8(chosen)));
        // Read while the dialog is alive; it is destroyed when RunDriven returns.
        shown = Field(&d, 8767)->GetValue();
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(shown, wxString::FromUTF8(chosen));
    EXPECT_EQ(sound_file, chosen);
}

struct SoundFolder {
    const char* name;     // the case's name
    const char* folder;   // named beyond ASCII, UTF-8 as the system holds it
};
// Makes the test framework print the case by its name instead of dumping the struct.
void PrintTo(const SoundFolder& c, std::ostream* os) { *os << c.name; }

class SoundFileNames : public BasicParameters, public ::testing::WithParamInterface<SoundFolder> {};

// The sound file's name is the system's: the field shows a stored path, a
// chosen one and a typed one as the file system names them, and OK keeps
// the bytes of the name shown.
TEST_P(SoundFileNames, TheFieldShowsAndKeepsTheSystemsName)
{
    const std::string folder = GetParam().folder;
    std::filesystem::create_directories(dir_.File(folder));
    const std::string stored = dir_.Write(folder + "/stored.wav", "RIFF");
    const std::string chosen = dir_.Write(folder + "/chosen.wav", "RIFF");
    // Only the path is formed; unlike the other two, this file is not written.
    const std::string typed = dir_.File(folder + "/typed.wav");
    sound_file = stored;
    wxString at_opening, after_browse;
    EXPECT_TRUE(RunDriven([&](Cbasic& d) {
        at_opening = Field(&d, 8767)->GetValue();
        wxTEST_DIALOG(ClickButton(&d, 8137), SoundFileAnswer(wxString::FromUTF8(chosen)));
        after_browse = Field(&d, 8767)->GetValue();
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(at_opening, wxString::FromUTF8(stored));
    EXPECT_EQ(after_browse, wxString::FromUTF8(chosen));
    EXPECT_EQ(sound_file, chosen);

    // The second run opens with the chosen path stored, so finding the typed one afterwards proves
    // that OK replaced it.
    EXPECT_TRUE(RunDriven([&](Cbasic& d) {
        Field(&d, 8767)->SetValue(wxString::FromUTF8(typed));
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(sound_file, typed);
    // Neither run may have reported anything.
    EXPECT_EQ(recorder_.All(), "");
}

// The literal is split after \xB6 because a hex escape takes in every hex digit that follows, and
// the b and e of "bel" are such digits. The tests are named by the ASCII name, since test names
// can't hold the folder's bytes.
INSTANTIATE_TEST_SUITE_P(Names, SoundFileNames,
                         ::testing::Values(SoundFolder{"Latin", "M\xC3\xB6" "bel"},
                                           SoundFolder{"Chinese", "\xE6\x95\xB0\xE6\x8D\xAE"}),
                         [](const ::testing::TestParamInfo<SoundFolder>& info) { return std::string(info.param.name); });

TEST(FontLabel, ShowsFaceAndSizeWithoutSign)
{
    // On the heap because wxWidgets deletes windows itself: Destroy below disposes of the frame,
    // and its label goes with it.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Fonts");
    auto* label = new wxStaticText(frame, 8001, "unset");
    // A negative size is shown by its magnitude, so -12 reads as 12 pt.
    ShowFontLabel(frame, "Arial", -12, 8001);
    EXPECT_EQ(label->GetLabel(), "Arial - 12 pt");
    ShowFontLabel(frame, "Times", 10, 8001);
    EXPECT_EQ(label->GetLabel(), "Times - 10 pt");
    // An id without a control is passed over and leaves the existing label as it was.
    ShowFontLabel(frame, "Courier", 8, 8999);   // no such control
    EXPECT_EQ(label->GetLabel(), "Times - 10 pt");
    frame->Destroy();
}

}  // namespace
