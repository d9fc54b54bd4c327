// The dialog "Coordination of Atoms" under the X server: its fields and
// their limits, Cancel, and OK with the listing window it opens and reloads
// (here without a main window: the window belongs to the dialog's top
// window). The help pages of this dialog and of the mean-square parameters.
#include "editors/structure/coordination_dialog.h"

#include "base/app_globals.h"
#include "base/help_client.h"
#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "calc/coordination.h"
#include "calc/mean_square_dialog.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/scoped_run_folder.h"
#include "support/table_records.h"
#include "support/test_paths.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/process.h>
#include <wx/textctrl.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

// Binary mode keeps the line ends as they are in the file, so listings can be compared byte for
// byte. A file that can't be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The dialog takes its input from globals: the atom tables, the cell, the symmetry and
// CoordinationParams. SetUp fills them with a small known structure and keeps the old settings,
// folders and working directory for TearDown to put back. The frame acts as the dialog's parent
// and becomes the owner of the listing window.
class CoordinationDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved_folder_ = program_folder;
        saved_data_folder_ = data_folder;
        saved_cwd_ = wxGetCwd();
        program_folder = data_folder = dir_.path();
        saved_params_ = CoordinationParams;
        // A molecule of two atoms 1.2 A apart in a unit cube, in P1.
        input_atoms.Free();
        atom_types.Free();
        // The reset has to come before the assignments below, which describe a group with the
        // identity X,Y,Z as its only operator.
        ResetSymmetryState();
        jsymop = 1;
        std::snprintf(symop_text[0].text, sizeof symop_text[0].text, "%s", "X,Y,Z");
        symop_text_count = 1;
        acentric_group = 1;
        lattice_centring = 1;
        // Edges of 1 and right angles, given in radians, make fractional coordinates equal to
        // distances in A. O1 at z = 1.2 is therefore 1.2 A from C1 at the origin.
        cell_a = cell_b = cell_c = 1.0;
        cell_alpha = cell_beta = cell_gamma = std::acos(-1.0) / 2;
        no_translation_a = no_translation_b = no_translation_c = 1;
        AddAtomType(6, 12.0, 0.0, 0);
        AddAtomType(8, 16.0, 0.0, 0);
        AddInputAtom("C1", 6, 0, 0, 0);
        AddInputAtom("O1", 8, 0, 0, 1.2);
        // Each test starts from the default settings, whatever an earlier one stored.
        CoordinationParams = CoordinationSettings();
        frame_ = new wxFrame(nullptr, wxID_ANY, "Editor stand-in");
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();   // its child, the listing window, goes with it
        // wxWidgets puts off the deletion of a destroyed frame until events are handled. Without
        // this the frame and its listing window would live on into the next test.
        PumpEvents();
        CoordinationParams = saved_params_;
        input_atoms.Free();
        atom_types.Free();
        program_folder = saved_folder_;
        data_folder = saved_data_folder_;
        wxSetWorkingDirectory(saved_cwd_);
    }

    // The listing window the dialog opened: a child of the stand-in editor.
    TextFrame* ListingWindow() const
    {
        // Other children of the frame are passed over by the cast. The result is null when no
        // listing has been opened, which the tests for Cancel and for a failed listing rely on.
        for (wxWindow* child : frame_->GetChildren())
            if (auto* text = dynamic_cast<TextFrame*>(child))
                return text;
        return nullptr;
    }

    TempDir dir_;
    // The listing goes to the run's folder, apart from the program folder.
    ScopedRunFolder run_;
    ReportRecorder recorder_;
    wxFrame* frame_ = nullptr;

private:
    std::string saved_folder_, saved_data_folder_;
    wxString saved_cwd_;
    CoordinationSettings saved_params_;
};

TEST_F(CoordinationDialog, FieldsShowTheSettingsAndTheSelectedAtom)
{
    CoordinationParams.which_atoms = 2;   // out of range: shown as "All atoms"
    CoordinationParams.central_ligand_limit = 2.5;
    CoordinationParams.radii_factor = 1.25;
    CoordinationParams.do_angles = 0;
    std::string shown[9];
    int which = -1;
    std::string help_page;
    ModalScript script(&recorder_);
    // Run blocks while the dialog is open, so the action is registered first and runs inside that
    // call. It copies the texts into locals, and they are compared once the dialog has closed.
    script.On("Coordination of Atoms", [&](wxDialog& d) {
        which = ControlSelection(&d, Ccoord::ID_WHICH_ATOMS);
        const int ids[] = {
            Ccoord::ID_ATOM_TEXT, Ccoord::ID_CENTRAL_LIGAND, Ccoord::ID_LIGAND_LIGAND, Ccoord::ID_ANGLE_DISTANCE,
            Ccoord::ID_DO_ANGLES, Ccoord::ID_USE_RADII,      Ccoord::ID_RADII_FACTOR,  wxID_OK,
            kHelpButtonId};
        for (int k = 0; k < 9; ++k)
            shown[k] = ControlText(&d, ids[k]);
        help_page = static_cast<Validialog&>(d).HelpPage();
        SaveScreenshot(&d, "coordination_dialog");
        ClickButton(&d, wxID_CANCEL);
    });
    Ccoord dialog;
    // The first argument is the one-based number of the selected atom: 2 is O1, the second atom
    // added in SetUp.
    EXPECT_FALSE(dialog.Run(2, frame_));
    EXPECT_EQ(which, 0);
    EXPECT_EQ(shown[0], "Number: 2  label: O1");
    EXPECT_EQ(shown[1], "2.5");
    // This value and the 1.8 below are defaults of CoordinationSettings; the test changes neither.
    EXPECT_EQ(shown[2], "3.2");
    EXPECT_EQ(shown[3], "1.8");
    EXPECT_EQ(shown[4], "Do angles and ligand-ligand distances");
    EXPECT_EQ(shown[5], "Use radii to screen sorted lists");
    EXPECT_EQ(shown[6], "1.25");
    EXPECT_EQ(shown[7], "OK");
    EXPECT_EQ(shown[8], "Help");
    EXPECT_EQ(help_page, "hidd_coord.htm");
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(SourcePath("data/html/hidd_coord.htm"))));
    // The out-of-range choice was put right in the settings.
    EXPECT_EQ(CoordinationParams.which_atoms, 0);
}

TEST_F(CoordinationDialog, CancelChangesNeitherTheSettingsNorTheListing)
{
    // The file exists beforehand with a known text, so a listing written in spite of Cancel would
    // show as a changed content.
    const std::string path = run_.File("BONDS.QND");
    std::ofstream(path) << "an older listing\n";
    const CoordinationSettings before = CoordinationParams;
    ModalScript script(&recorder_);
    script.On("Coordination of Atoms", [](wxDialog& d) {
        SetFieldText(&d, Ccoord::ID_CENTRAL_LIGAND, "5");
        SetFieldText(&d, Ccoord::ID_RADII_FACTOR, "2");
        SelectRadioItem(&d, Ccoord::ID_WHICH_ATOMS, 0);
        ClickButton(&d, wxID_CANCEL);
    });
    Ccoord dialog;
    EXPECT_FALSE(dialog.Run(1, frame_));
    EXPECT_EQ(CoordinationParams.central_ligand_limit, before.central_ligand_limit);
    EXPECT_EQ(CoordinationParams.radii_factor, before.radii_factor);
    EXPECT_EQ(CoordinationParams.which_atoms, before.which_atoms);
    EXPECT_EQ(ReadAll(path), "an older listing\n");
    EXPECT_EQ(ListingWindow(), nullptr);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

TEST_F(CoordinationDialog, LimitOfTwelveRefusedFactorOfTwelveTakenAndTheListingShown)
{
    bool stayed_open = false;
    {
        // The inner block ends this script before the next one is registered for the same title
        // further down.
        ModalScript script(&recorder_);
        script.On("Coordination of Atoms", [&](wxDialog& d) {
            SelectRadioItem(&d, Ccoord::ID_WHICH_ATOMS, 1);
            // Both fields get 12, but only this one has an upper limit of 10. The single report
            // expected below shows that the radii factor was accepted as it stood.
            SetFieldText(&d, Ccoord::ID_CENTRAL_LIGAND, "12");
            SetFieldText(&d, Ccoord::ID_RADII_FACTOR, "12");
            ClickButton(&d, wxID_OK);
            // Read between the two clicks on OK: the first must be refused and leave the dialog
            // running, so that the limit can be corrected to 2 and the second click can end it.
            stayed_open = d.IsModal();
            SetFieldText(&d, Ccoord::ID_CENTRAL_LIGAND, "2");
            ClickButton(&d, wxID_OK);
        });
        Ccoord dialog;
        EXPECT_TRUE(dialog.Run(1, frame_));
    }
    PumpEvents();
    EXPECT_TRUE(stayed_open);
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text, "Value of 12 is higher than limit of 10: Distance limit , central-ligand (A) takes a number of 10 or less");
    EXPECT_EQ(recorder_.entries[0].caption, "Error retrieving number from input box");
    // The 2 is the corrected entry; it is above the 1.2 A between the atoms, so the pair lies
    // within the limit.
    EXPECT_EQ(CoordinationParams.central_ligand_limit, 2.0);
    EXPECT_EQ(CoordinationParams.radii_factor, 12.0);
    EXPECT_EQ(CoordinationParams.which_atoms, 1);

    // The listing of atom 1 only, in its window.
    const std::string listing = ReadAll(run_.File("BONDS.QND"));
    // The run's folder and the program folder are different directories here, so a listing written
    // to the wrong one would be found.
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(dir_.File("BONDS.QND"))));
    EXPECT_NE(listing.find("\n Central:    1 C1     - Type:   6 - Fr. Co.: "
                           "0.000000 0.000000 0.000000 \n"),
              std::string::npos)
        << listing;
    // With choice 1 only the selected atom may appear as a centre. O1 is atom 2 and must have no
    // block of its own.
    EXPECT_EQ(listing.find(" Central:    2"), std::string::npos) << listing;
    TextFrame* window = ListingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), "Atom Coordination (File: Bonds.qnd)");
    EXPECT_NE(window->TextField()->GetValue().Find("Sorted bond list"), wxNOT_FOUND);
    SaveScreenshot(window, "coordination_listing_window");

    // "All atoms": the next OK reloads the same window with both atoms.
    ModalScript again(&recorder_);
    again.On("Coordination of Atoms", [](wxDialog& d) {
        // The dialog is a new object, so the 1 it shows can only come from the settings stored by
        // the first OK.
        EXPECT_EQ(ControlSelection(&d, Ccoord::ID_WHICH_ATOMS), 1);
        SelectRadioItem(&d, Ccoord::ID_WHICH_ATOMS, 0);
        ClickButton(&d, wxID_OK);
    });
    Ccoord second;
    EXPECT_TRUE(second.Run(1, frame_));
    PumpEvents();
    // The same pointer as before shows that the open window was loaded again and no second one was
    // put in front of it.
    EXPECT_EQ(ListingWindow(), window);
    EXPECT_NE(window->TextField()->GetValue().Find(" Central:    2 O1"), wxNOT_FOUND);
    EXPECT_EQ(CoordinationParams.which_atoms, 0);
}

TEST_F(CoordinationDialog, AListingThatFailsEndsTheDialogWithoutAWindow)
{
    // The folder doesn't exist, so the listing can't be opened for writing. Run then returns false
    // although OK was pressed: a caller can't tell this from Cancel by the result alone, only by
    // the report.
    SetRunFolderForTests(dir_.File("no/such/folder"));
    ModalScript script(&recorder_);
    script.On("Coordination of Atoms", Press(wxID_OK));
    Ccoord dialog;
    EXPECT_FALSE(dialog.Run(1, frame_));
    EXPECT_TRUE(recorder_.Saw("File open failed")) << recorder_.All();
    EXPECT_EQ(ListingWindow(), nullptr);
}

// Clicks Help inside the dialog's run, pictures the screen, then cancels.
template <class Run> std::string ShowHelpOf(const std::string& title, const std::string& picture, Run run)
{
    std::string page;
    ModalScript script;
    // The action must be registered before run() is called, because run() comes back only after
    // the click on Cancel has ended the dialog. Help must leave the dialog modal, or that click
    // would have nothing to end.
    script.On(title, [&](wxDialog& d) {
        ClickButton(&d, kHelpButtonId);
        SaveWholeScreen(picture);
        EXPECT_TRUE(d.IsModal());
        // The cast isn't checked at run time, so the title must belong to a dialog derived from
        // Validialog.
        page = static_cast<Validialog&>(d).HelpPage();
        ClickButton(&d, wxID_CANCEL);
    });
    run();
    return page;
}

TEST_F(CoordinationDialog, HelpShowsThePagesOfBothDialogs)
{
    TempDir viewer;
    // SetUp pointed the program folder at an empty temporary one. This test needs the real folder
    // with its html pages; TearDown restores the value from before SetUp.
    program_folder = ProgramDir();
    const std::string book = ReadWholeFile(ProgramDir() + "/html/Queltan.hhp");
    auto* client = new wxHelpConnection("helpview", viewer.File("helpview"), "QUELTAN Help", "html/Queltan.hhp");
    // The dialogs reach the viewer through this global, so it is set before either of them is
    // opened. The test keeps ownership through its own pointer.
    help_client = client;
    const std::string coord = ShowHelpOf("Coordination of Atoms", "helpview_coordination", [this] {
        Ccoord dialog;
        dialog.Run(1, frame_);
    });
    const std::string meansquare =
        ShowHelpOf("Parameters for Mean Square Amplitude Determination", "helpview_meansquare", [] {
            Cmeansquare dialog;
            dialog.Run(nullptr);
        });
    EXPECT_EQ(coord, "hidd_coord.htm");
    EXPECT_EQ(meansquare, "hidd_meansquare.htm");
    // A page must exist as a file and also be named in the book. The line end in the search makes
    // the name close its line: an entry hidd_coord.html would not pass for hidd_coord.htm.
    for (const std::string& page : {coord, meansquare}) {
        EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(ProgramDir() + "/html/" + page))) << page;
        EXPECT_NE(book.find(page + "\n"), std::string::npos) << page << " is not in the book";
    }
    // One connection served both dialogs and must still be up after the second.
    EXPECT_TRUE(client->IsConnected());
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    // Cleared before the delete below, so that the global never points to a destroyed client.
    help_client = nullptr;
    // Fetched while the client still exists; the wait below needs the number after the client is
    // gone.
    const long pid = client->ViewerProcessId();
    delete client;
    // Gives the viewer up to 200 times 10 ms, about two seconds, to end before the test leaves its
    // temporary folder. A viewer that takes longer doesn't fail the test, and a process number of
    // 0 or less skips the wait.
    for (int i = 0; i < 200 && pid > 0 && wxProcess::Exists(static_cast<int>(pid)); ++i)
        wxMilliSleep(10);
}

// ---- the mean-square parameters
// ------------------------------------------------------------------

class MeanSquareDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // MeanSquareParams is a global that OK writes to, so its value is kept here and put back
        // in TearDown.
        saved_ = MeanSquareParams;
        // The main window stands behind the dialog in the program.
        frame_ = new wxFrame(nullptr, wxID_ANY, "Main window stand-in");
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        PumpEvents();
        MeanSquareParams = saved_;
    }
    ReportRecorder recorder_;
    MeanSquareSettings saved_;
    wxFrame* frame_ = nullptr;
};

TEST_F(MeanSquareDialog, FourFieldsStoredOnOkOnlyAndNoTemperatureBelowZero)
{
    MeanSquareParams = MeanSquareSettings();
    // Differs from the defaults of the other three fields (0, 5 and 5), so the 3 shown must come
    // from the settings.
    MeanSquareParams.atom = 3;
    std::string shown[4];
    bool refused_stayed_open = false;
    {
        ModalScript script(&recorder_);
        script.On("Parameters for Mean Square Amplitude Determination", [&](wxDialog& d) {
            const int ids[] = {Cmeansquare::ID_TEMPERATURE, Cmeansquare::ID_MAX_DISTANCE, Cmeansquare::ID_MIN_FREQUENCY,
                               Cmeansquare::ID_ATOM};
            for (int k = 0; k < 4; ++k)
                shown[k] = ControlText(&d, ids[k]);
            SaveScreenshot(&d, "mean_square_dialog");
            // A temperature of -5 is below the limit of 0, so the first OK is refused and the
            // dialog stays open. The same run then goes on with four valid entries and a second
            // OK.
            SetFieldText(&d, Cmeansquare::ID_TEMPERATURE, "-5");
            ClickButton(&d, wxID_OK);
            refused_stayed_open = d.IsModal();
            SetFieldText(&d, Cmeansquare::ID_TEMPERATURE, "300");
            SetFieldText(&d, Cmeansquare::ID_MAX_DISTANCE, "4.5");
            SetFieldText(&d, Cmeansquare::ID_MIN_FREQUENCY, "20");
            SetFieldText(&d, Cmeansquare::ID_ATOM, "2");
            ClickButton(&d, wxID_OK);
        });
        EXPECT_TRUE(RunMeanSquareDialog(frame_));
    }
    EXPECT_EQ(shown[0], "0");
    EXPECT_EQ(shown[1], "5");
    EXPECT_EQ(shown[2], "5");
    EXPECT_EQ(shown[3], "3");
    EXPECT_TRUE(refused_stayed_open);
    // The whole record is compared, not just one entry, so this also shows that the second OK
    // reported nothing.
    EXPECT_EQ(recorder_.All(), "[Error retrieving number from input box] Value "
                               "of -5 is lower than limit of 0: Temperature (K) takes a number of 0 or more\n");
    EXPECT_EQ(MeanSquareParams.temperature, 300.0);
    EXPECT_EQ(MeanSquareParams.max_distance, 4.5);
    EXPECT_EQ(MeanSquareParams.min_frequency, 20.0);
    EXPECT_EQ(MeanSquareParams.atom, 2);

    // Cancel keeps all four.
    ModalScript cancel(&recorder_);
    cancel.On("Parameters for Mean Square Amplitude Determination", [](wxDialog& d) {
        SetFieldText(&d, Cmeansquare::ID_TEMPERATURE, "10");
        SetFieldText(&d, Cmeansquare::ID_ATOM, "7");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(RunMeanSquareDialog(frame_));
    EXPECT_EQ(MeanSquareParams.temperature, 300.0);
    EXPECT_EQ(MeanSquareParams.atom, 2);
}

}   // namespace
