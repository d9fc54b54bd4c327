// The dialog "Cartesian Atomic Forces from File" under the X server: its
// fields, OK and Cancel, Browse (the file is taken at once), and Scale,
// which runs the scale-factor refinement of the water sample.
#include "support/cartesian_runs.h"

#include "base/app_globals.h"
#include "calc/cartesian_force_dialog.h"
#include "support/foreign_folders.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobox.h>

#include <functional>
#include <string>
#include <unistd.h>

namespace {

using namespace cartesian_test;

// The scripts pick their handler by this title and some tests compare it with the recorded trail,
// so it must change together with the dialog's caption.
const char* const kTitle = "Cartesian Atomic Forces from File";

// Ten rounds of event handling, 50 ms apart, give the move and the repaint about half a second to
// take effect. Sleeping alone would not do, because the dialog paints only while its events are
// handled.
void Shoot(wxDialog& dialog, const std::string& name)
{
    dialog.Move(0, 0);
    for (int i = 0; i < 10; ++i) {
        PumpEvents();
        wxMilliSleep(50);
    }
    SaveScreenshot(&dialog, name);
}

class CartesianForceDialog : public CartesianRunTest {
protected:
    void SetUp() override
    {
        CartesianRunTest::SetUp();
        // Taken before a dialog opens, because TearDown needs the folder the test program started
        // in.
        ASSERT_TRUE(getcwd(start_folder_, sizeof start_folder_));
        data_folder = data_folder_string = dir.path();
        cartesian_force_file = "/data/forces/old.car";
        cartesian_force_mode = 0;
        cartesian_scale_factor = 1.5;
        // Set to a value other than 0, so that a test can see OK reset it.
        calc_type = 1;
    }
    void TearDown() override
    {
        // The file chooser moves into the data folder, which goes with dir.
        if (chdir(start_folder_) != 0) ADD_FAILURE() << "cannot return to " << start_folder_;
        // A failed return to the start folder is only recorded and does not leave the method, so
        // these resets and the base class's TearDown still run and the next test starts from known
        // settings.
        data_folder.clear();
        data_folder_string.clear();
        calc_type = 0;
        CartesianRunTest::TearDown();
    }
    char start_folder_[4096] = {};
};

TEST_F(CartesianForceDialog, ShowsTheSettingsAndOkStoresThem)
{
    ModalScript script(&recorder);
    std::string page;
    // The handler runs inside RunCartesianForceDialog, while the dialog is open. The help page is
    // therefore copied to a local and compared after the dialog has closed.
    script.On(kTitle, [&](wxDialog& d) {
        page = static_cast<Ccartforce&>(d).HelpPage();
        EXPECT_EQ(ControlText(&d, Ccartforce::ID_FILE), "/data/forces/old.car");
        EXPECT_EQ(ControlSelection(&d, Ccartforce::ID_CHOICE), 0);
        // Compared as a number, so the test does not depend on how many decimals the field shows.
        EXPECT_DOUBLE_EQ(std::stod(ControlText(&d, Ccartforce::ID_FACTOR)), 1.5);
        auto* choice = wxDynamicCast(d.FindWindow(Ccartforce::ID_CHOICE), wxRadioBox);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->GetLabel(), "Choice");
        ASSERT_EQ(choice->GetCount(), 3u);
        EXPECT_EQ(choice->GetString(0), "Do not use Cartesian forces");
        EXPECT_EQ(choice->GetString(1), "Use Cartesian forces, calculate bonds");
        EXPECT_EQ(choice->GetString(2), "Use Cartesian forces, no bonds");
        EXPECT_EQ(ControlText(&d, 9021), "File:");
        EXPECT_EQ(ControlText(&d, Ccartforce::ID_BROWSE), "Browse");
        EXPECT_EQ(ControlText(&d, Ccartforce::ID_SCALE), "Scale");
        // The starting values are checked before this point. From here each field gets a value
        // different from the stored one, so a field that OK failed to store would show up below.
        SelectRadioItem(&d, Ccartforce::ID_CHOICE, 2);
        SetFieldText(&d, Ccartforce::ID_FILE, "/data/forces/new file.car");
        SetFieldText(&d, Ccartforce::ID_FACTOR, "2.25");
        Shoot(d, "cartesian_force_dialog");
        ClickButton(&d, wxID_OK);
    });
    RunCartesianForceDialog(nullptr, {});
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(page, "hidd_cartforce.htm");
    EXPECT_TRUE(wxFileName::FileExists(SourcePath("data/html/" + page)));
    EXPECT_EQ(cartesian_force_file, "/data/forces/new file.car");
    EXPECT_EQ(cartesian_force_mode, 2);
    // Exact comparison works because 2.25 has an exact binary form and reading it from text loses
    // nothing.
    EXPECT_EQ(cartesian_scale_factor, 2.25);
    // A matrix from a file cannot be refined: the calculation is plain.
    EXPECT_EQ(calc_type, 0);
}

// One row of the table: the radio item to select, the button that closes the dialog, and the two
// settings expected afterwards.
struct Ending {
    const char* name;
    int choice;
    int button;
    int calc_type_after;
    int mode_after;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const Ending& e, std::ostream* out) { *out << e.name; }

class CartesianForceDialogEnding : public CartesianForceDialog, public ::testing::WithParamInterface<Ending> {};

TEST_P(CartesianForceDialogEnding, SetsTheCalculationTypeOnlyForAMatrixTakenWithOk)
{
    const Ending& e = GetParam();
    // With the mode at 1 and calc_type at 1 from SetUp, the cancelled row, which selects item 2,
    // must leave both at 1; had the selection been stored, they would read 2 and 0.
    cartesian_force_mode = 1;
    ModalScript script(&recorder);
    script.On(kTitle, [&](wxDialog& d) {
        SelectRadioItem(&d, Ccartforce::ID_CHOICE, e.choice);
        ClickButton(&d, e.button);
    });
    RunCartesianForceDialog(nullptr, {});
    EXPECT_EQ(calc_type, e.calc_type_after);
    EXPECT_EQ(cartesian_force_mode, e.mode_after);
}

INSTANTIATE_TEST_SUITE_P(Endings, CartesianForceDialogEnding,
                         ::testing::Values(Ending{"NoMatrixWithOk", 0, wxID_OK, 1, 0},
                                           Ending{"MatrixWithBondsWithOk", 1, wxID_OK, 0, 1},
                                           Ending{"MatrixWithoutBondsWithOk", 2, wxID_OK, 0, 2},
                                           Ending{"MatrixWithoutBondsCancelled", 2, wxID_CANCEL, 1, 1}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST_F(CartesianForceDialog, BrowseTakesTheFileAtOnceEvenWhenCancelled)
{
    const std::string chosen = dir.Write("matrix.car", "1 2 3\n");
    ModalScript script(&recorder);
    std::string wildcard;
    script.On(kTitle, [&](wxDialog& d) {
        // Typed but not confirmed: it must survive Browse in the field, yet Cancel must keep it
        // out of the model, where the factor is still 1.5 at the end.
        SetFieldText(&d, Ccartforce::ID_FACTOR, "3");
        // The click returns only after the nested file chooser has closed, so the next lines
        // already see its result. The chooser's answer is registered further down, but before the
        // dialog is run.
        ClickButton(&d, Ccartforce::ID_BROWSE);
        EXPECT_EQ(ControlText(&d, Ccartforce::ID_FILE), chosen);
        EXPECT_EQ(cartesian_force_file, chosen);
        // The other fields keep what was typed.
        EXPECT_EQ(ControlText(&d, Ccartforce::ID_FACTOR), "3");
        ClickButton(&d, wxID_CANCEL);
    });
    script.Answer("Specify a Cartesian Force File", wxID_OK, [&](wxDialog& d) {
        auto* files = dynamic_cast<wxFileDialog*>(&d);
        ASSERT_NE(files, nullptr);
        wildcard = files->GetWildcard().utf8_string();
        SetFileDialogPath(files, wxString::FromUTF8(chosen));
    });
    RunCartesianForceDialog(nullptr, {});
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Dialogs(), (Lines{kTitle, "Specify a Cartesian Force File"}));
    EXPECT_EQ(cartesian_force_file, chosen);
    EXPECT_EQ(cartesian_scale_factor, 1.5);
    // Searched for rather than compared whole, which leaves room for other filters in the list.
    EXPECT_NE(wildcard.find("Cartesian Force Files (*.car)|*.car"), std::string::npos) << wildcard;

    // A chooser cancelled changes nothing.
    script.On(kTitle, [&](wxDialog& d) {
        ClickButton(&d, Ccartforce::ID_BROWSE);
        EXPECT_EQ(ControlText(&d, Ccartforce::ID_FILE), chosen);
        ClickButton(&d, wxID_CANCEL);
    });
    script.Answer("Specify a Cartesian Force File", wxID_CANCEL);
    RunCartesianForceDialog(nullptr, {});
    EXPECT_EQ(cartesian_force_file, chosen);
}

class CartesianForceFileNames : public CartesianForceDialog, public ::testing::WithParamInterface<ForeignFolder> {};

// The file's name is the system's: the field shows the stored name as the
// file system names it, and OK keeps the bytes of a name typed there.
TEST_P(CartesianForceFileNames, TheFieldShowsTheStoredNameAndOkKeepsATypedOne)
{
    const std::string folder = MakeFolder(dir.path(), GetParam().folder);
    cartesian_force_file = folder + "/stored.car";
    const std::string typed = folder + "/typed.car";
    std::string shown;
    ModalScript script(&recorder);
    script.On(kTitle, [&](wxDialog& d) {
        // Read before the next line overwrites the field.
        shown = ShownFileName(&d, Ccartforce::ID_FILE);
        TypeFileName(&d, Ccartforce::ID_FILE, typed);
        ClickButton(&d, wxID_OK);
    });
    RunCartesianForceDialog(nullptr, {});
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(shown, folder + "/stored.car");
    EXPECT_EQ(cartesian_force_file, typed);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

INSTANTIATE_TEST_SUITE_P(Names, CartesianForceFileNames, ::testing::ValuesIn(kForeignFolders),
                         ForeignFolderCaseName);

// The water sample with its matrix divided by 1.21 in a file, and the
// observed wavenumbers of the closed form.
class CartesianScaleButton : public CartesianForceDialog {
protected:
    void SetUp() override
    {
        // The base SetUp leaves the force mode at 0, so the run below builds the matrix from the
        // model's own force constants. The mode goes to 1 only once the file is written.
        CartesianForceDialog::SetUp();
        const WaterWavenumbers truth = WaterClosedForm();
        ASSERT_NO_FATAL_FAILURE(Load(WaterSampleText(truth.a1_stretch, truth.a1_bend, truth.b2)));
        Run();
        // Wavenumbers grow with the square root of the forces, so this matrix gives them too low
        // by a factor of 1.1, the root of 1.21. Only a scale factor of 1.21 brings back the
        // observed ones.
        cartesian_force_file = WriteCar(dir, "scaled.car", PackedMatrix(), 1.0 / 1.21);
        cartesian_force_mode = 1;
        calc_type = 0;
        cartesian_scale_factor = 1.0;
        recorder.Clear();
    }
    // The Calculate command as the main window gives it, seen from here.
    std::function<void()> Calculate()
    {
        // The settings are recorded at the moment of the call, because the dialog puts them back
        // before the test can look at them.
        return [this] {
            seen_mode_ = cartesian_force_mode;
            seen_type_ = calc_type;
            seen_refine_ = refine_scale_factor;
            std::string listing_path;
            ran_ = RunCalculation(listing_path);
        };
    }
    // No test expects -1, so a Calculate command that was never called cannot pass for one that
    // was.
    int seen_mode_ = -1, seen_type_ = -1, seen_refine_ = -1;
    bool ran_ = false;
};

TEST_F(CartesianScaleButton, RunsTheScaleFactorRefinementAndShowsTheKeptFactor)
{
    // Queued before the dialog opens, since the question comes up while the Scale click is still
    // being handled.
    recorder.Answer(wxOK);
    ModalScript script(&recorder);
    script.On(kTitle, [&](wxDialog& d) {
        ClickButton(&d, Ccartforce::ID_SCALE);
        EXPECT_NEAR(std::stod(ControlText(&d, Ccartforce::ID_FACTOR)), 1.21, 1e-6);
        // The other fields are as they were.
        EXPECT_EQ(ControlSelection(&d, Ccartforce::ID_CHOICE), 1);
        Shoot(d, "cartesian_force_dialog_scaled");
        ClickButton(&d, wxID_CANCEL);
    });
    RunCartesianForceDialog(nullptr, Calculate());
    EXPECT_TRUE(ran_) << recorder.All();
    // The run refined the factor of a matrix without bonds.
    EXPECT_EQ(seen_mode_, 2);
    EXPECT_EQ(seen_type_, 2);
    EXPECT_EQ(seen_refine_, 1);
    // The run saw mode 2, type 2 and refinement on; afterwards the values from SetUp are back: 1,
    // 0 and off.
    EXPECT_EQ(cartesian_force_mode, 1);
    EXPECT_EQ(calc_type, 0);
    EXPECT_EQ(refine_scale_factor, 0);
    // Kept in the question: the factor is the model's, Cancel or not.
    EXPECT_NEAR(cartesian_scale_factor, 1.21, 1e-6);
    // The exact list also shows that the refinement raised no further message.
    EXPECT_EQ(script.Trail(), (Lines{kTitle, "[] Derived scale factor is    1.2100 - keep this?"}));
}

TEST_F(CartesianScaleButton, AFactorNotKeptLeavesTheField)
{
    recorder.Answer(wxCANCEL);
    ModalScript script(&recorder);
    script.On(kTitle, [&](wxDialog& d) {
        ClickButton(&d, Ccartforce::ID_SCALE);
        EXPECT_DOUBLE_EQ(std::stod(ControlText(&d, Ccartforce::ID_FACTOR)), 1.0);
        // OK stores whatever the field holds, so a declined factor left there would reach the
        // model and fail the last check.
        ClickButton(&d, wxID_OK);
    });
    RunCartesianForceDialog(nullptr, Calculate());
    // Shows that the refinement did run, so the unchanged factor comes from the answer and not
    // from a run that failed.
    EXPECT_TRUE(ran_) << recorder.All();
    EXPECT_EQ(cartesian_scale_factor, 1.0);
}

}  // namespace
