// The Cartesian force commands of the main window on the water sample: Use
// Cartesian Forces and the Control window's Cartesian settings open the
// dialog, whose Scale button runs the Calculate command; Convert Cartesian
// to Internal runs the conversion and shows its listing.
#include "main_panel_fixture.h"

#include "app/file_commands.h"
#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "calc/calculation_driver.h"
#include "calc/cartesian_force_dialog.h"
#include "document/defaults.h"
#include "model/force_specs.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/result_files.h"
#include "run/results.h"
#include "support/cartesian_runs.h"
#include "support/modal_script.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

const char* const kDialog = "Cartesian Atomic Forces from File";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string OutputText()
{
    if (!main_frame || !main_frame->output_window_open || !main_frame->output_window)
        return "<no output window>";
    return main_frame->output_window->TextField()->GetValue().ToStdString();
}

class CartesianCommands : public OpenSample {
protected:
    void SetUp() override
    {
        OpenSample::SetUp();
        saved_sound_ = play_sound_file;
        play_sound_file = [this](const std::string& path) {
            sounds_.push_back(path);
            return true;
        };
        program_folder = dir_.path();
        sound_enabled = 1;
    }
    void TearDown() override
    {
        play_sound_file = saved_sound_;
        cartesian_force_mode = refine_scale_factor = 0;
        cartesian_scale_factor = 1.0;
        OpenSample::TearDown();
    }
    std::string Label() const
    {
        return wxDynamicCast(Panel()->FindWindow(ID_PANEL_CARTESIAN_LABEL), wxStaticText)->GetLabel().ToStdString();
    }
    // The sample's matrix written by Write Cartesian File, times factor.
    std::string WriteSampleMatrix(double factor = 1.0)
    {
        std::string listing_path;
        EXPECT_TRUE(RunCalculation(listing_path)) << recorder_.All();
        const std::string written = dir_.File("water.car");
        EXPECT_TRUE(WriteCartesianForceFile(written));
        if (factor == 1.0) return written;
        return cartesian_test::WriteCar(dir_, "scaled.car", cartesian_test::PackedMatrix(), factor);
    }

    std::function<bool(const std::string&)> saved_sound_;
    std::vector<std::string> sounds_;
};

TEST_F(CartesianCommands, MenuAndControlWindowOpenTheDialog)
{
    ModalScript script(&recorder_);
    script.On(kDialog, [](wxDialog& d) {
        SelectRadioItem(&d, Ccartforce::ID_CHOICE, 2);
        ClickButton(&d, wxID_OK);
    });
    data_modified = false;
    Menu(ID_CARTESIAN_FORCES);
    EXPECT_EQ(cartesian_force_mode, 2);
    EXPECT_TRUE(data_modified);
    // The menu item leaves the label; the Control window's button sets it.
    EXPECT_EQ(Label(), "Not using Cartesian forces");
    script.On(kDialog, [](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, Ccartforce::ID_CHOICE), 2);
        SelectRadioItem(&d, Ccartforce::ID_CHOICE, 1);
        ClickButton(&d, wxID_OK);
    });
    Button(ID_PANEL_CARTESIAN);
    EXPECT_EQ(cartesian_force_mode, 1);
    EXPECT_EQ(Label(), "Cartesian forces with bonds");
    EXPECT_TRUE(script.Done());
}

TEST_F(CartesianCommands, ScaleRunsTheCalculateCommandWithTheRefinement)
{
    // The sample's own observed wavenumbers against its matrix divided by
    // 1.21: the factor is the one of the search worked out by hand.
    cartesian_force_file = WriteSampleMatrix(1.0 / 1.21);
    const cartesian_test::WaterWavenumbers field = cartesian_test::WaterClosedForm();
    const cartesian_test::SearchResult expected = cartesian_test::SearchByHand(
        {3756.0, 3657.0, 1595.0}, {field.b2 / 1.1, field.a1_stretch / 1.1, field.a1_bend / 1.1});
    recorder_.Answer(wxOK);
    ModalScript script(&recorder_);
    double shown = 0.0;
    script.On(kDialog, [&](wxDialog& d) {
        ClickButton(&d, Ccartforce::ID_SCALE);
        shown = std::stod(ControlText(&d, Ccartforce::ID_FACTOR));
        ClickButton(&d, wxID_CANCEL);
    });
    Button(ID_PANEL_CARTESIAN);
    EXPECT_TRUE(script.Done());
    EXPECT_NEAR(cartesian_scale_factor, expected.factor, 1e-5) << recorder_.All();
    // (The field shows the factor to six figures.)
    EXPECT_NEAR(shown, cartesian_scale_factor, 1e-5);
    char question[80];
    std::snprintf(question, sizeof question, "Derived scale factor is %9.4f - keep this?", expected.factor);
    EXPECT_TRUE(recorder_.Saw(question)) << recorder_.All();
    // The settings of the run are back; the listing is in the output window.
    EXPECT_EQ(cartesian_force_mode, 0);
    EXPECT_EQ(calc_type, 0);
    EXPECT_EQ(refine_scale_factor, 0);
    EXPECT_EQ(progress_window, nullptr);
    EXPECT_TRUE(Contains(OutputText(), "\n ** Factor to multiply Cartesian forces:  ")) << OutputText();
}

TEST_F(CartesianCommands, ConvertCopiesTheDerivedValuesAndShowsTheListing)
{
    cartesian_force_file = WriteSampleMatrix();
    bond_specs[0].force = 5.0;
    angle_specs[0].force = 0.5;
    cartesian_force_mode = 2;
    Panel()->ShowCartesianLabel();
    data_modified = false;
    recorder_.Answer(wxYES);
    Menu(ID_CONVERT_CARTESIAN);
    EXPECT_NEAR(bond_specs[0].force, 8.4, 1e-5) << recorder_.All();
    EXPECT_NEAR(angle_specs[0].force, 0.76, 1e-5);
    EXPECT_EQ(cartesian_force_mode, 0);
    EXPECT_EQ(Label(), "Not using Cartesian forces");
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(sounds_.size(), 1u);
    const std::string text = OutputText();
    EXPECT_TRUE(Contains(text, " Derived Values of Internal Force Constants\n\nBonds (Automatic):          8.40000 \n"))
        << text;
    main_frame->output_window->SetSize(700, 520);
    TextView* field = main_frame->output_window->TextField();
    field->ShowPosition(field->GetLastPosition());
    SaveScreenshot(main_frame->output_window, "conversion_listing");

    // Declined: the specifications and the Cartesian setting stay.
    bond_specs[0].force = 5.0;
    cartesian_force_mode = 2;
    Panel()->ShowCartesianLabel();
    recorder_.Answer(wxNO);
    Menu(ID_CONVERT_CARTESIAN);
    EXPECT_EQ(bond_specs[0].force, 5.0);
    EXPECT_EQ(cartesian_force_mode, 2);
    EXPECT_EQ(Label(), "Cartesian forces, no bonds");
}

// Typing in the output window is asked about before the conversion writes
// the listing anew: Cancel converts nothing and keeps the typing; No drops
// it and the conversion's listing shows.
TEST_F(CartesianCommands, ConvertAsksAboutTypingInTheOutputWindowFirst)
{
    cartesian_force_file = WriteSampleMatrix();
    Button(ID_PANEL_CALCULATE);
    PumpEvents();
    ASSERT_TRUE(main_frame->output_window_open) << recorder_.All();
    TextFrame* output = main_frame->output_window;
    const std::string path = output->Path();
    for (int answer : {wxCANCEL, wxNO}) {
        SCOPED_TRACE(answer == wxNO ? "No" : "Cancel");
        bond_specs[0].force = 5.0;
        cartesian_force_mode = 2;
        Panel()->ShowCartesianLabel();
        const std::string before = ReadWholeFile(path);
        output->TextField()->SetInsertionPointEnd();
        output->TextField()->WriteText("typed note\n");
        output->TextField()->MarkDirty();
        recorder_.Clear();
        recorder_.Answer(answer);
        if (answer == wxNO)
            recorder_.Answer(wxYES); // take the derived values
        Menu(ID_CONVERT_CARTESIAN);
        PumpEvents();
        ASSERT_GE(recorder_.entries.size(), 1u);
        EXPECT_EQ(recorder_.entries[0].text,
                  path + " is about to be written anew.\nSave the changes typed into it under another name?");
        EXPECT_TRUE(recorder_.entries[0].style & wxCANCEL);
        ASSERT_EQ(main_frame->output_window, output);
        if (answer == wxCANCEL) {
            EXPECT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
            EXPECT_EQ(bond_specs[0].force, 5.0);
            EXPECT_EQ(ReadWholeFile(path), before);
            EXPECT_EQ(OutputText(), before + "typed note\n");
            output->TextField()->Revert();
            continue;
        }
        EXPECT_NEAR(bond_specs[0].force, 8.4, 1e-5) << recorder_.All();
        const std::string text = OutputText();
        EXPECT_TRUE(Contains(text, " Derived Values of Internal Force Constants\n")) << text;
        EXPECT_FALSE(Contains(text, "typed note"));
        EXPECT_EQ(text, ReadWholeFile(path));
        EXPECT_FALSE(output->TextField()->IsModified());
    }
}

TEST_F(CartesianCommands, ConvertWithoutAFileOnlyWarns)
{
    cartesian_force_file.clear();
    data_modified = false;
    Menu(ID_CONVERT_CARTESIAN);
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text,
              "No Cartesian force file listed - cannot do conversion\nBrowse for file with Set File button");
    EXPECT_EQ(recorder_.entries[0].caption, "Warning");
    EXPECT_FALSE(data_modified);
    EXPECT_TRUE(sounds_.empty());
}

// The reporter's case: water calculated with its windows open, then the
// conversion with the start-up name "Untitled" that names no file. The
// command says which file it cannot open before anything runs: the listing
// and modes file of the last run, its results and its windows stay.
TEST_F(CartesianCommands, ConvertWithAFileNotThereKeepsTheLastRunAndItsWindows)
{
    atoms_plot_enabled = spectra_plot_enabled = 1;
    Panel()->TransferDataToWindow();
    Button(ID_PANEL_CALCULATE);
    PumpEvents();
    ASSERT_EQ(results_valid, 1) << recorder_.All();
    ASSERT_NE(atoms_frame, nullptr);
    ASSERT_NE(spec_frame, nullptr);
    wxFrame* const atoms = atoms_frame;
    wxFrame* const spectra = spec_frame;
    const std::string listing_path = dir_.File("water.qnd");
    const std::string listing = ReadWholeFile(listing_path);
    ASSERT_TRUE(Contains(listing, "3906.2")) << listing;
    const std::string modes_path = modes_file_path;
    const std::string modes = ReadWholeFile(modes_path);
    ASSERT_FALSE(modes.empty());
    const std::vector<double> frequencies = mode_frequencies[0];
    const int mode_count = mode_counts[0];
    const std::size_t sounds = sounds_.size();

    cartesian_force_file = "Untitled";
    cartesian_force_mode = 1;
    recorder_.Clear();
    data_modified = false;
    Menu(ID_CONVERT_CARTESIAN);
    PumpEvents();
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text, "Cartesian force file Untitled cannot be opened (No such file or directory) - "
                                         "cannot do conversion\nBrowse for file with Set File button");
    EXPECT_EQ(recorder_.entries[0].caption, "Warning");
    EXPECT_EQ(ReadWholeFile(listing_path), listing);
    EXPECT_EQ(modes_file_path, modes_path);
    EXPECT_EQ(ReadWholeFile(modes_path), modes);
    EXPECT_EQ(results_valid, 1);
    EXPECT_EQ(modes_file_open, 1);
    EXPECT_EQ(mode_counts[0], mode_count);
    EXPECT_EQ(mode_frequencies[0], frequencies);
    EXPECT_EQ(cartesian_force_mode, 1);
    EXPECT_FALSE(data_modified);
    EXPECT_EQ(sounds_.size(), sounds);
    // (Closed windows would be gone: their pointers are compared first.)
    ASSERT_EQ(atoms_frame, atoms);
    ASSERT_EQ(spec_frame, spectra);
    EXPECT_TRUE(atoms->IsShown());
    EXPECT_TRUE(spectra->IsShown());
}

}  // namespace
