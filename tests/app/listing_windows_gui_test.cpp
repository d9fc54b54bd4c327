// The coordination and mean-square listings from the main window with the
// water sample open: the coordination dialog shows its listing in the main
// window's coordination window (Window > Bonds & Angles Window), and the
// mean-square command runs its dialog, refuses to list modes scaled with
// other motion settings, and lists after a calculation.
#include "main_panel_fixture.h"

#include "base/file_names.h"
#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "editors/structure/coordination_dialog.h"
#include "run/calc_settings.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "support/modal_script.h"
#include "support/scoped_run_folder.h"

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <functional>

#include <sys/stat.h>

namespace {

bool Exists(const std::string& path)
{
    struct stat s;
    return stat(path.c_str(), &s) == 0;
}

class ListingWindows : public OpenSample {
protected:
    void SetUp() override
    {
        OpenSample::SetUp();
        saved_folder_ = program_folder;
        program_folder = dir_.path();
        saved_sound_ = play_sound_file;
        play_sound_file = [](const std::string&) { return true; };
        MeanSquareParams = MeanSquareSettings();
    }
    void TearDown() override
    {
        play_sound_file = saved_sound_;
        program_folder = saved_folder_;
        results_valid = 0;
        OpenSample::TearDown();
    }
    void Calculate()
    {
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
        ASSERT_EQ(results_valid, 1) << recorder_.All();
        recorder_.Clear();
    }

    // The coordination dialog as the input-atom editor runs it for its
    // selected atom; which: 0 all atoms, 1 the selected one.
    void ListCoordination(int which, int atom)
    {
        ModalScript script(&recorder_);
        script.On("Coordination of Atoms", [which](wxDialog& d) {
            SelectRadioItem(&d, Ccoord::ID_WHICH_ATOMS, which);
            ClickButton(&d, wxID_OK);
        });
        Ccoord dialog;
        EXPECT_TRUE(dialog.Run(atom, main_frame));
        PumpEvents();
    }

    std::string saved_folder_;
    // The listings go to the run's folder, apart from the program folder.
    ScopedRunFolder run_;
    std::function<bool(const std::string&)> saved_sound_;
};

TEST_F(ListingWindows, CoordinationListingGoesToTheMainWindowsCoordinationWindow)
{
    EXPECT_FALSE(MainMenuItemState(*main_frame, ID_BONDS_ANGLES_WINDOW).enabled);
    ListCoordination(0, 1);
    ASSERT_TRUE(main_frame->coordination_window_open);
    TextFrame* window = main_frame->coordination_window;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), main_frame);
    EXPECT_EQ(window->GetTitle(), "Atom Coordination (File: Bonds.qnd)");
    EXPECT_EQ(window->Path(), run_.File("BONDS.QND"));
    EXPECT_FALSE(Exists(dir_.File("BONDS.QND")));
    // The water sample: O and H, every atom central.
    const wxString text = window->TextField()->GetValue();
    EXPECT_NE(text.Find(" Central:    1 O"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(" Central:    2 H"), wxNOT_FOUND) << text;
    EXPECT_TRUE(MainMenuItemState(*main_frame, ID_BONDS_ANGLES_WINDOW).enabled);
    Menu(ID_BONDS_ANGLES_WINDOW);
    WaitUntilDrawn(window);
    SaveScreenshot(window, "coordination_window_water");

    // The next listing reloads the same window.
    ListCoordination(1, 2);
    EXPECT_EQ(main_frame->coordination_window, window);
    EXPECT_EQ(window->TextField()->GetValue().Find(" Central:    1 O"), wxNOT_FOUND);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();

    // Closed, the window leaves the menu item disabled.
    window->Close(true);
    PumpEvents();
    EXPECT_FALSE(main_frame->coordination_window_open);
    EXPECT_FALSE(MainMenuItemState(*main_frame, ID_BONDS_ANGLES_WINDOW).enabled);
}

TEST_F(ListingWindows, MeanSquaresNeedModesScaledAsActualMotions)
{
    const std::string listing = run_.File("MNSQ.QND");
    Button(ID_PANEL_MEAN_SQUARES);
    EXPECT_EQ(recorder_.All(), "[Error] No modes file - you must calculate\n");
    EXPECT_FALSE(Exists(listing));

    // A run with mass-weighted motions at a tenth.
    displacement_display = 1;
    displacement_scale = 0.1;
    Calculate();
    const std::string question =
        "Motion scaling factor must be 1.0 and actual atomic motions must be used.  Reset the values?";
    {
        ModalScript script(&recorder_);
        script.On("Parameters for Mean Square Amplitude Determination", Press(wxID_OK));
        recorder_.Answer(wxCANCEL);
        Button(ID_PANEL_MEAN_SQUARES);
        EXPECT_EQ(script.Trail(),
                  (Lines{"Parameters for Mean Square Amplitude Determination", "[Query] " + question}));
    }
    EXPECT_EQ(displacement_display, 1);
    EXPECT_FALSE(Exists(listing));

    // Reset: the modes of the run were scaled otherwise, so nothing is listed
    // until the next calculation.
    recorder_.Clear();
    {
        ModalScript script(&recorder_);
        script.On("Parameters for Mean Square Amplitude Determination", Press(wxID_OK));
        recorder_.Answer(wxOK);
        Button(ID_PANEL_MEAN_SQUARES);
        EXPECT_EQ(script.Trail(),
                  (Lines{"Parameters for Mean Square Amplitude Determination", "[Query] " + question,
                         "[Message] The modes were calculated with other motion settings - calculate again, then "
                         "list the mean squares"}));
    }
    EXPECT_EQ(displacement_display, 0);
    EXPECT_EQ(displacement_scale, 1.0);
    EXPECT_EQ(energy_per_cell, 1);
    EXPECT_FALSE(Exists(listing));
    EXPECT_FALSE(main_frame->mean_square_window_open);

    // Energies per 100 atoms count as a change too.
    recorder_.Clear();
    energy_per_cell = 0;
    {
        ModalScript script(&recorder_);
        script.On("Parameters for Mean Square Amplitude Determination", Press(wxID_OK));
        Button(ID_PANEL_MEAN_SQUARES);
    }
    EXPECT_TRUE(recorder_.Saw("calculate again")) << recorder_.All();
    EXPECT_FALSE(Exists(listing));
}

TEST_F(ListingWindows, MeanSquaresAfterACalculationOpenAndReloadTheirWindow)
{
    displacement_display = 0;
    displacement_scale = 1.0;
    energy_per_cell = 1;
    Calculate();
    {
        ModalScript script(&recorder_);
        script.On("Parameters for Mean Square Amplitude Determination", [](wxDialog& d) {
            SetFieldText(&d, 8136, "300");
            ClickButton(&d, wxID_OK);
        });
        Button(ID_PANEL_MEAN_SQUARES);
    }
    PumpEvents();
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    EXPECT_EQ(MeanSquareParams.temperature, 300.0);
    ASSERT_TRUE(main_frame->mean_square_window_open);
    TextFrame* window = main_frame->mean_square_window;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), "Mean-square Calculations (File: MNSQ.qnd)");
    EXPECT_EQ(window->Path(), run_.File("MNSQ.QND"));
    EXPECT_FALSE(Exists(dir_.File("MNSQ.QND")));
    EXPECT_TRUE(MainMenuItemState(*main_frame, ID_MEAN_SQUARE_WINDOW).enabled);
    const std::string text = Bytes(window->TextField()->GetValue());
    EXPECT_NE(text.find("\nFile: " + current_file_path + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Mean-square distance changes per atom by group at   300.0 K\n"), std::string::npos) << text;
    // Around O: the two hydrogens of the one input atom H, one group.
    EXPECT_NE(text.find("  Input:   2   Distance:  0.95720  No. Atoms:   2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Totals:  "), std::string::npos) << text;
    EXPECT_NE(text.find("      1.000\n"), std::string::npos) << text;
    WaitUntilDrawn(window);
    SaveScreenshot(window, "mean_square_window_water");

    {
        ModalScript script(&recorder_);
        script.On("Parameters for Mean Square Amplitude Determination", Press(wxID_OK));
        Button(ID_PANEL_MEAN_SQUARES);
    }
    PumpEvents();
    EXPECT_EQ(main_frame->mean_square_window, window);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// Every command that writes anew the listing its window shows asks about
// the typing there first, while the old listing is still there: Cancel
// lists nothing and keeps the typing; Yes saves it under a name chosen as
// Save As chooses it and No drops it, and the new listing shows in the same
// window.
TEST_F(ListingWindows, EveryListingWrittenAnewAsksAboutTheTypingFirst)
{
    displacement_display = 0;
    displacement_scale = 1.0;
    energy_per_cell = 1;
    struct Command {
        const char* name;
        std::function<void()> list;
        std::function<TextFrame*()> window;
    };
    const Command commands[] = {
        {"Calculate", [this] { Button(ID_PANEL_CALCULATE); }, [] { return main_frame->output_window; }},
        {"Coordination",
         [this] {
             ModalScript script(&recorder_);
             script.On("Coordination of Atoms", Press(wxID_OK));
             Ccoord dialog;
             dialog.Run(1, main_frame);
         },
         [] { return main_frame->coordination_window; }},
        {"MeanSquares",
         [this] {
             ModalScript script(&recorder_);
             script.On("Parameters for Mean Square Amplitude Determination", Press(wxID_OK));
             Button(ID_PANEL_MEAN_SQUARES);
         },
         [] { return main_frame->mean_square_window; }},
    };
    const std::string kept = dir_.File("kept.txt");
    SetTextSaveSelector([&kept](const SaveFileRequest&, wxWindow*) { return FromPath(kept); });
    struct SelectorBack {
        ~SelectorBack() { SetTextSaveSelector(nullptr); }
    } selector_back;
    for (const Command& command : commands) {
        command.list();
        PumpEvents();
        TextFrame* window = command.window();
        ASSERT_NE(window, nullptr) << command.name << recorder_.All();
        const std::string path = window->Path();
        for (int answer : {wxCANCEL, wxYES, wxNO}) {
            SCOPED_TRACE(std::string(command.name) + (answer == wxYES ? " Yes" : answer == wxNO ? " No" : " Cancel"));
            recorder_.Clear();
            const std::string before = ReadWholeFile(path);
            window->TextField()->SetInsertionPointEnd();
            window->TextField()->WriteText("typed note\n");
            window->TextField()->MarkDirty();
            recorder_.Answer(answer);
            command.list();
            PumpEvents();
            ASSERT_EQ(recorder_.Count("is about to be written anew"), 1) << recorder_.All();
            EXPECT_EQ(recorder_.entries[0].text,
                      path + " is about to be written anew.\nSave the changes typed into it under another name?");
            EXPECT_TRUE(recorder_.entries[0].style & wxCANCEL);
            ASSERT_EQ(command.window(), window);
            const std::string listing = ReadWholeFile(path);
            if (answer == wxCANCEL) {
                EXPECT_EQ(listing, before);
                EXPECT_EQ(window->TextField()->GetValue().utf8_string(), before + "typed note\n");
                EXPECT_TRUE(window->TextField()->IsModified());
                window->TextField()->Revert();
                continue;
            }
            EXPECT_EQ(listing.find("typed note"), std::string::npos) << listing;
            EXPECT_EQ(ReadWholeFile(kept), answer == wxYES ? before + "typed note\n" : "");
            std::remove(kept.c_str());
            EXPECT_EQ(window->TextField()->GetValue().utf8_string(), listing);
            EXPECT_FALSE(window->TextField()->IsModified());
        }
    }
}

}  // namespace
