// A legacy water deck opened with File > Open of the start window,
// calculated from the Control window and saved: the wavenumbers of the
// water force field, and the data file written beside the untouched deck.
#include "program_run_fixture.h"

#include "app/calculate_command.h"
#include "app/document_commands.h"
#include "app/main_frame.h"
#include "app/main_panel.h"
#include "base/app_globals.h"
#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "run/results.h"
#include "support/file_dialog_answer.h"
#include "support/legacy_decks.h"

#include <wx/testing.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Runs the whole program with its data folder in the test's temporary folder. The sound hook and
// the modified flag are globals that outlive a test, so TearDown puts them back before the base
// fixture ends the run.
class LegacyDeckRun : public ProgramRunFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a called function leaves only that function; the wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(ProgramRunFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        PumpEvents();
        data_folder = data_folder_string = dir_.path();
        saved_sound_ = play_sound_file;
        // Reports success without playing anything.
        play_sound_file = [](const std::string&) { return true; };
    }
    void TearDown() override
    {
        play_sound_file = saved_sound_;
        // A test that stops before its save leaves the model modified; clearing the flag keeps the
        // save question out of the closing.
        data_modified = false;
        if (main_frame)
            main_frame->Close(true);
        // wxWidgets deletes a closed frame later, from the event loop, so the events must run
        // before the base teardown.
        PumpEvents();
        ProgramRunFixture::TearDown();
    }
    std::function<bool(const std::string&)> saved_sound_;
};

TEST_F(LegacyDeckRun, OpenCalculateAndSaveBesideTheDeck)
{
    ReportRecorder rec;
    const std::string deck_text = DeckText(WaterDeck());
    const std::string deck = dir_.Write("water.qnv", deck_text);
    // The answer is registered around the click, because the file dialog is modal and would
    // otherwise wait for a user.
    wxTEST_DIALOG(ClickButton(init_frame, ID_START_OPEN_BUTTON), FileDialogAnswer(wxString::FromUTF8(deck)));
    PumpEvents();
    ASSERT_NE(main_frame, nullptr) << rec.All();
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [water.qnr]");
    EXPECT_EQ(current_file_path, dir_.File("water.qnr"));
    // The model came from the deck and is not yet saved as water.qnr, so it counts as changed from
    // the start.
    EXPECT_TRUE(data_modified);

    // The calculation's work files go to a folder of the test's own.
    program_folder = dir_.path();
    ClickButton(main_frame->control_panel, ID_PANEL_CALCULATE);
    PumpEvents();
    ASSERT_EQ(results_valid, 1) << rec.All();
    std::vector<double> nu;
    // Three atoms have 3 x 3 = 9 motions, 6 of them translations and rotations near zero; the 1.0
    // threshold leaves the 3 vibrations.
    for (int k = 0; k < mode_counts[0]; ++k)
        if (mode_frequencies[0][static_cast<size_t>(k)] > 1.0)
            nu.push_back(mode_frequencies[0][static_cast<size_t>(k)]);
    std::sort(nu.begin(), nu.end());
    // Fatal, since the checks below index up to nu[2].
    ASSERT_EQ(nu.size(), 3u);
    EXPECT_NEAR(nu[0], 1732.4, 0.1);
    EXPECT_NEAR(nu[1], 3850.2, 0.1);
    EXPECT_NEAR(nu[2], 3906.2, 0.1);
    WaitUntilDrawn(main_frame);
    SaveScreenshot(main_frame, "legacy_deck_water_calculated");
    ASSERT_TRUE(main_frame->output_window_open);
    TextView* listing = main_frame->output_window->TextField();
    const std::string text = listing->GetValue().ToStdString();
    EXPECT_NE(text.find("Title: Water H2O in C2v"), std::string::npos);
    EXPECT_NE(text.find("3906.2"), std::string::npos);
    main_frame->output_window->SetSize(700, 520);
    // Scrolls to the highest wavenumber so that the screenshot shows it.
    listing->ShowPosition(static_cast<long>(text.find("3906.2")));
    WaitUntilDrawn(main_frame->output_window);
    SaveScreenshot(main_frame->output_window, "legacy_deck_water_listing");

    wxCommandEvent save(wxEVT_MENU, ID_MAIN_SAVE);
    save.SetEventObject(main_frame);
    main_frame->GetEventHandler()->ProcessEvent(save);
    PumpEvents();
    EXPECT_FALSE(data_modified) << rec.All();
    const std::string saved = ReadWholeFile(dir_.File("water.qnr"));
    EXPECT_EQ(saved.substr(0, saved.find('\n')), "Water H2O in C2v");
    EXPECT_NE(saved.find("\nVERS "), std::string::npos);
    // The newlines on both sides make this match a complete line.
    EXPECT_NE(saved.find("\nOPER -X,-Y,Z\n"), std::string::npos);
    // Saving must leave the deck byte for byte as written.
    EXPECT_EQ(ReadWholeFile(deck), deck_text);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [water.qnr]");
}

} // namespace
