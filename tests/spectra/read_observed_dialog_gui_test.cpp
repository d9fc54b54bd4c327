// "Read Observed Spectra Data" and "Values Must Be Interpolated" driven
// under the X server: the sources shown, reading into the chosen isotope
// configuration, Delete with its two questions, Cancel, and the merge
// question with its three buttons.
#include "spectra/read_observed_dialog.h"

#include "base/app_globals.h"
#include "model/observed_spectra.h"
#include "run/calc_settings.h"
#include "spectra/interpolate_dialog.h"
#include "spectra/settings/spectra_params.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/spinctrl.h>

#include <string>
#include <vector>

namespace {

// The scripts pick their action by these window titles, and the expected dialog lists compare
// them, so they must match the titles the dialogs show.
const char* const kTitle = "Read Observed Spectra Data";
const char* const kInterpolate = "Values Must Be Interpolated";

// Turns the configuration spin control as a user's click does.
void TurnConfiguration(wxWindow* dialog, int value)
{
    // SetValue sends no event in wxWidgets, so the handler that changes the current configuration
    // would not run; the event is therefore built and processed by hand. value counts from 1 as
    // shown in the control: 3 makes current_isotope_config 2.
    auto* spin = wxDynamicCast(dialog->FindWindow(Creadobs::ID_CONFIGURATION), wxSpinCtrl);
    ASSERT_NE(spin, nullptr);
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, Creadobs::ID_CONFIGURATION);
    event.SetEventObject(spin);
    event.SetPosition(value);
    spin->GetEventHandler()->ProcessEvent(event);
}

// The three source lines in the order of the kind index (0 infrared, 1 Raman, 2 NRVS), so
// Sources(dialog)[1] is the Raman line.
std::vector<std::string> Sources(wxWindow* dialog)
{
    return {ControlText(dialog, Creadobs::ID_INFRARED_SOURCE), ControlText(dialog, Creadobs::ID_RAMAN_SOURCE),
            ControlText(dialog, Creadobs::ID_NRVS_SOURCE)};
}

// The store, the current configuration and the read settings are globals that the dialog changes
// directly, so each test starts and ends with them reset. The working directory is noted first and
// put back last.
class ReadObservedDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        cwd_ = wxGetCwd();
        FreeObservedSpectra();
        current_isotope_config = 0;
        isotope_config_count = 1;
        ObservedReadSettings = ObservedReadOptions{};
        // Entry 1 of the units list is cm-1. DeleteAsksTwiceAndCancelKeepsTheSettings picks entry
        // 0 and expects this 1 to survive Cancel.
        ObservedReadSettings.units = 1;
        data_folder = data_folder_string = dir_.path();
    }
    void TearDown() override
    {
        FreeObservedSpectra();
        current_isotope_config = 0;
        isotope_config_count = 1;
        ObservedReadSettings = ObservedReadOptions{};
        data_modified = false;
        wxSetWorkingDirectory(cwd_);
    }
    // Builds a new dialog for each call, so whatever one run passes to the next goes through the
    // globals, such as the kind in ObservedReadSettings.
    bool Run()
    {
        Creadobs dialog;
        return dialog.Run(nullptr);
    }

    ReportRecorder rec_;
    TempDir dir_;
    wxString cwd_;
};

// The spin control opens at 1 whatever the current configuration is, while the source lines show
// the current one. Turning the control brings the two together.
TEST_F(ReadObservedDialog, OpensAtConfigurationOneAndReadsIntoTheChosenOne)
{
    // Only names are set and no data, which is enough because the source lines show the stored
    // names. The two names sit in different configurations, so the lines tell which one is
    // displayed.
    observed_file_names[0][0][0] = "ir.txt";
    observed_file_names[1][2][0] = "second.dos";
    current_isotope_config = 1;   // the sources follow the current one
    const std::string path = dir_.Write("nrvs.dos", "Energy DOS\n0 0\n1 2\n2 4\n");
    ModalScript script(&rec_);
    script.On(kTitle, As<Creadobs>([&](Creadobs& d) {
        EXPECT_EQ(d.HelpPage(), "readobs.htm");
        // Energies are read in meV.
        EXPECT_EQ(ListRows(&d, Creadobs::ID_UNITS), (Lines{"meV", "cm-1"}));
        EXPECT_EQ(ControlSelection(&d, Creadobs::ID_KIND), 0);
        EXPECT_EQ(wxDynamicCast(d.FindWindow(Creadobs::ID_CONFIGURATION), wxSpinCtrl)->GetValue(), 1);
        EXPECT_EQ(Sources(&d), (std::vector<std::string>{"   Infrared:  No data", "   Raman:  No data",
                                                          "   NRVS:  second.dos"}));
        TurnConfiguration(&d, 3);
        EXPECT_EQ(current_isotope_config, 2);
        TurnConfiguration(&d, 1);
        EXPECT_EQ(Sources(&d), (std::vector<std::string>{"   Infrared:  ir.txt", "   Raman:  No data",
                                                          "   NRVS:  No data"}));
        // Back to 3, since the check above left configuration 1 selected and the file must go into
        // index 2.
        TurnConfiguration(&d, 3);
        SelectChoiceItem(&d, Creadobs::ID_KIND, 2);
        SelectRadioItem(&d, Creadobs::ID_BASELINE, 2);
        SetFieldText(&d, Creadobs::ID_BASELINE_VALUE, "0.5");
        SaveScreenshotAtOrigin(&d, "read_observed_spectra");
        ClickButton(&d, wxID_OK);
    }));
    // OK in the first dialog leads to the file dialog, whose title and filter follow the chosen
    // kind. The filter is checked before the path is given, as giving it answers the dialog.
    script.Answer("Read an NRVS Data File", wxID_OK, [&](wxDialog& d) {
        EXPECT_EQ(wxDynamicCast(&d, wxFileDialog)->GetWildcard(), "NRVS Data files (*.dos)|*.dos;*.DOS|All files (*.*)|*");
        GivePath(path)(d);
    });
    EXPECT_TRUE(Run());
    EXPECT_EQ(script.Dialogs(), (Lines{kTitle, "Read an NRVS Data File"}));
    EXPECT_EQ(ObservedReadSettings.kind, 2);
    EXPECT_EQ(ObservedReadSettings.baseline, 2);
    EXPECT_EQ(ObservedReadSettings.baseline_value, 0.5);
    // The heading line gives no point, so three are left. Baseline choice 2 subtracts the typed
    // value: the last intensity is 4 - 0.5 = 3.5.
    ASSERT_EQ(observed_ordinate_counts[2][2][0], 3);
    EXPECT_EQ(observed_ordinates[2][2][0][2], 3.5);
    EXPECT_EQ(observed_file_names[2][2][0], "nrvs.dos");
    // Reading into configuration 3 raises the count from 1 to 3.
    EXPECT_EQ(isotope_config_count, 3);
    EXPECT_EQ(current_isotope_config, 2) << "the configuration current at OK";
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();

    // Untouched, the dialog reads into configuration 1 and leaves the
    // current configuration and the count as they are; no file, no read.
    script.On(kTitle, Press(wxID_OK));
    // The NRVS file is asked for without choosing a kind because the first run left kind 2 in the
    // settings. Run still returns true: OK ended the dialog, and only the file choice was
    // cancelled.
    script.Answer("Read an NRVS Data File", wxID_CANCEL);
    EXPECT_TRUE(Run());
    EXPECT_EQ(current_isotope_config, 2);
    EXPECT_EQ(isotope_config_count, 3);
    EXPECT_EQ(observed_ordinate_counts[0][2][0], 0);
}

TEST(ReadObservedHelp, PagesAreInTheBook)
{
    const std::string book = ReadWholeFile(ProgramDir() + "/html/Queltan.hhp");
    for (const char* page : {"readobs.htm", "nrvs.htm"}) {
        EXPECT_TRUE(wxFileExists(wxString::FromUTF8(ProgramDir() + "/html/" + page))) << page;
        // The line break in the search makes the page name end its line in the project file, so a
        // longer name that merely begins with it does not count.
        EXPECT_NE(book.find(std::string(page) + "\n"), std::string::npos) << page << " is not in the book";
    }
}

TEST_F(ReadObservedDialog, DeleteAsksTwiceAndCancelKeepsTheSettings)
{
    // Gives the curve its array, so it has to come before the write to element 3 below.
    ASSERT_TRUE(AllocObservedSpectrum(1, 1, 0, 10, true));
    // Both counts are set to 4, so the checks at the end can tell the curve's count, which Delete
    // clears, from the frequency count, which it keeps.
    observed_ordinate_counts[1][1][0] = observed_abscissa_counts[1][1] = 4;
    observed_ordinates[1][1][0][3] = 7.0;
    observed_file_names[1][1][0] = "raman.txt";
    ObservedReadSettings.column = 5;

    // The first question refused, then both answered OK.
    rec_.Answer(wxCANCEL).Answer(wxOK).Answer(wxOK);
    ModalScript script(&rec_);
    // Three answers serve two clicks: the first click ends at the refused question with all 4
    // points kept, the second click uses both OKs.
    script.On(kTitle, [&](wxDialog& d) {
        TurnConfiguration(&d, 2);
        SelectChoiceItem(&d, Creadobs::ID_KIND, 1);
        ClickButton(&d, Creadobs::ID_DELETE);
        EXPECT_EQ(observed_ordinate_counts[1][1][0], 4);
        ClickButton(&d, Creadobs::ID_DELETE);
        EXPECT_EQ(Sources(&d)[1], "   Raman:  No data");
        // Units and resonance are changed only to be dropped: the checks after Cancel expect their
        // old values, 1 and 0.
        SelectRadioItem(&d, Creadobs::ID_UNITS, 0);
        SelectRadioItem(&d, Creadobs::ID_RESONANCE, 1);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(script.Trail(),
              (Lines{kTitle, "[] Delete observed Raman data for isotope configuration 2?",
                     "[] Delete observed Raman data for isotope configuration 2?", "[] Delete observed - are you sure?"}));
    // The mask leaves out other style bits such as icons; both buttons must be there, or a
    // question could not be refused.
    for (const auto& e : rec_.entries)
        EXPECT_EQ(e.style & (wxOK | wxCANCEL), wxOK | wxCANCEL);
    EXPECT_EQ(observed_ordinate_counts[1][1][0], 0);
    EXPECT_EQ(observed_file_names[1][1][0], "No data");
    // The frequencies belong to the kind and are shared by its curves, so removing one curve must
    // not clear them.
    EXPECT_EQ(observed_abscissa_counts[1][1], 4) << "the frequencies stay";
    EXPECT_EQ(observed_ordinates[1][1][0][3], 7.0) << "the array stays";
    // Cancel: what Delete and the spin control did stays, the settings do
    // not change (but the kind Delete used).
    EXPECT_EQ(current_isotope_config, 1);
    EXPECT_EQ(ObservedReadSettings.kind, 1);
    EXPECT_EQ(ObservedReadSettings.units, 1);
    EXPECT_EQ(ObservedReadSettings.ir_resonance_down, 0);
    EXPECT_EQ(ObservedReadSettings.column, 5);
}

TEST_F(ReadObservedDialog, MergeQuestionHasThreeButtonsAndNoHelp)
{
    const std::string message =
        "Frequency intervals for the new data differ from the old ones by -50.00 cm-1 at the maximum [new] "
        "frequency of   100.00 cm-1.\n\nOld interval:  1.00000 cm-1 -  New interval:  2.00000 cm-1\n\nSpectra "
        "values will have to be interpolated - do you want to use the new or old frequencies?";
    // The results the caller acts on: 1 takes the new frequencies, 2 keeps the old ones, 0 gives
    // up reading.
    const struct {
        int button;
        int result;
    } cases[] = {{Cinterpolate::ID_USE_NEW, 1}, {Cinterpolate::ID_USE_OLD, 2}, {Cinterpolate::ID_ABORT, 0}};
    for (const auto& c : cases) {
        ModalScript script;
        script.On(kInterpolate, [&](wxDialog& d) {
            // With neither Help nor OK present, a choice can only be made through the three named
            // buttons.
            EXPECT_EQ(d.FindWindow(kHelpButtonId), nullptr);
            EXPECT_EQ(d.FindWindow(wxID_OK), nullptr);
            EXPECT_EQ(ControlText(&d, Cinterpolate::ID_USE_OLD), "Use Old Frequencies");
            EXPECT_EQ(ControlText(&d, Cinterpolate::ID_USE_NEW), "Use New Frequencies");
            EXPECT_EQ(ControlText(&d, Cinterpolate::ID_ABORT), "Abort Reading");
            // Wrapping puts a line break where a blank was, so the length stays the same. Turning
            // every break into a blank on both sides, the message's own double breaks included,
            // makes the two texts comparable.
            std::string shown = ControlText(&d, Cinterpolate::ID_MESSAGE);
            for (char& ch : shown)   // the text is wrapped to its width
                if (ch == '\n')
                    ch = ' ';
            std::string flat = message;
            for (char& ch : flat)
                if (ch == '\n')
                    ch = ' ';
            EXPECT_EQ(shown, flat);
            if (c.result == 2)
                SaveScreenshotAtOrigin(&d, "values_must_be_interpolated");
            ClickButton(&d, c.button);
        });
        EXPECT_EQ(AskInterpolation(message), c.result);
    }
    // Closed without a button: the close id comes back.
    ModalScript script;
    // wxID_CANCEL is none of the button results 0, 1 and 2, so closing the window can be told from
    // Abort Reading.
    script.On(kInterpolate, [](wxDialog& d) { d.Close(); });
    EXPECT_EQ(AskInterpolation("text"), wxID_CANCEL);
}

// The merge question has no Help button, but its help key names a page of
// the help book beside the program, linked from the reading dialog's page.
TEST_F(ReadObservedDialog, TheMergeQuestionsHelpKeyHasItsPage)
{
    // Filled inside the script because the dialog exists only while AskInterpolation runs; the
    // files are checked afterwards.
    std::string page;
    ModalScript script;
    script.On(kInterpolate, [&](wxDialog& d) {
        auto* dialog = dynamic_cast<Validialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        page = dialog->HelpPage();
        ClickButton(&d, Cinterpolate::ID_ABORT);
    });
    EXPECT_EQ(AskInterpolation("text"), 0);
    EXPECT_EQ(page, "hidd_interpolate.htm");
    const std::string text = ReadWholeFile(ProgramDir() + "/html/" + page);
    EXPECT_NE(text.find("<title>Values Must Be Interpolated</title>"), std::string::npos) << page;
    for (const char* button : {"Use Old Frequencies", "Use New Frequencies", "Abort Reading"})
        EXPECT_NE(text.find(button), std::string::npos) << button;
    // The page has to be listed in the project file, appear in the contents file and be linked
    // from the reading dialog's page.
    EXPECT_NE(ReadWholeFile(ProgramDir() + "/html/Queltan.hhp").find(page + "\n"), std::string::npos);
    EXPECT_NE(ReadWholeFile(ProgramDir() + "/html/Queltan.hhc").find("\"" + page + "\""), std::string::npos);
    EXPECT_NE(ReadWholeFile(ProgramDir() + "/html/readobs.htm").find("href=\"" + page + "\""), std::string::npos);
}

// The first read meets an empty store and asks nothing. The second brings another interval, so the
// merge question follows its file dialog.
TEST_F(ReadObservedDialog, NrvsReadOnAnotherGridAsksThroughTheDialog)
{
    auto grid = [](int n, double interval) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += std::to_string(i * interval) + " " + std::to_string(1.0 + i) + "\n";
        return text;
    };
    // Both grids run from 0 to 100 cm-1, 101 points in steps of 1 against 51 in steps of 2, so
    // they differ in interval and not in range.
    const std::string old_path = dir_.Write("old.dos", grid(101, 1.0));
    const std::string new_path = dir_.Write("new.dos", grid(51, 2.0));
    ObservedReadSettings.kind = 2;
    // One script covers both runs; its steps are queued in the order the dialogs appear.
    ModalScript script(&rec_);
    script.On(kTitle, Press(wxID_OK));
    script.Answer("Read an NRVS Data File", wxID_OK, GivePath(old_path));
    script.On(kTitle, Press(wxID_OK));
    script.Answer("Read an NRVS Data File", wxID_OK, GivePath(new_path));
    script.On(kInterpolate, Press(Cinterpolate::ID_USE_NEW));
    EXPECT_TRUE(Run());
    EXPECT_TRUE(Run());
    EXPECT_EQ(script.Dialogs(), (Lines{kTitle, "Read an NRVS Data File", kTitle, "Read an NRVS Data File", kInterpolate}));
    // The new frequencies were chosen, so the grid shrinks from 101 points to 51.
    EXPECT_EQ(observed_abscissa_counts[0][2], 51);
    EXPECT_EQ(observed_file_names[0][2][0], "new.dos");
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

} // namespace

// A baseline that is no number is refused by its own name, with the dialog
// kept open and nothing stored.
TEST_F(ReadObservedDialog, ABaselineThatIsNoNumberIsRefusedByItsName)
{
    // Differs from both the default reset and the typed text's leading 0.5, so a value stored by
    // mistake would show at the end.
    ObservedReadSettings.baseline_value = 0.25;
    bool open_after = false;
    ModalScript script(&rec_);
    script.On(kTitle, [&](wxDialog& d) {
        SelectRadioItem(&d, Creadobs::ID_BASELINE, 2);
        SetFieldText(&d, Creadobs::ID_BASELINE_VALUE, "0.5x");
        ClickButton(&d, wxID_OK);
        // Has to be read here, between the refused OK and Cancel: it is true only while the
        // dialog's modal loop has not been ended.
        open_after = d.IsModal();
        // Ends the dialog that the refused OK left open; without it Run would not return.
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_TRUE(open_after);
    EXPECT_EQ(rec_.Shown(), (Lines{"[Error retrieving number from input box] '0.5x' is invalid: Baseline value takes one "
                                   "number"}));
    EXPECT_EQ(ObservedReadSettings.baseline_value, 0.25);
}
