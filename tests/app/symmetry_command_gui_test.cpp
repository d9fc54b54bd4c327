// The symmetry dialogs from the main window: Input > Symmetry shows the
// dialog of the model's option, and New starts the symmetry step at the
// chooser; a space group that is refused leaves the saved file as it was.
#include "main_panel_fixture.h"

#include "document/data_file.h"
#include "import/siesta_settings.h"
#include "model/model_settings.h"
#include "run/calc_settings.h"
#include "run/run_settings.h"
#include "support/saved_globals.h"
#include "support/modal_script.h"
#include "symmetry/crystal_system.h"
#include "symmetry/space_group_dialog.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include <wx/radiobut.h>

#include <cmath>

using SymmetryCommand = OpenSample;

TEST_F(SymmetryCommand, InputSymmetryShowsTheDialogOfThePointGroupOption)
{
    ASSERT_EQ(jsymop, 2);
    ASSERT_EQ(point_group_choice, 4);  // C2v
    data_modified = false;
    bool c2v_selected = false;
    ModalScript script(&recorder_);
    script.On("Symmetry - Point Group from Table", [&](wxDialog& d) {
        c2v_selected = wxDynamicCast(d.FindWindow(8820 + 4), wxRadioButton)->GetValue();
        ClickButton(&d, wxID_CANCEL);
    });
    Menu(ID_SYMMETRY);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(c2v_selected);
    EXPECT_EQ(jsymop, 2);
    EXPECT_FALSE(data_modified);
}

TEST_F(SymmetryCommand, NewStartsTheSymmetryStepAtTheChooser)
{
    ModalScript script(&recorder_);
    script.Answer("Title/Axes", wxID_CANCEL);
    script.On("Symmetry Option", [](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, 8817), 0) << "Space group";
        ChooseNoSymmetry(d);
    });
    script.Answer("Input Atoms", wxID_OK);
    script.Answer("Atom Types", wxID_CANCEL);
    recorder_.Answer(wxNO);      // keep no symmetry
    recorder_.Answer(wxCANCEL);  // keep the forces
    recorder_.Answer(wxNO);      // no step through the force dialogs
    Menu(ID_MAIN_NEW);
    EXPECT_EQ(script.Trail(),
              (Lines{"Title/Axes", "Symmetry Option",
                     "[] Current option is to use no symmetry - do you want to change ?", "Input Atoms",
                     "Atom Types", "[] Do you want to delete existing forces?",
                     "[] Do you want to step through the force dialogs?"}));
    EXPECT_EQ(jsymop, 5);
    EXPECT_STREQ(space_group_hm, "P1");
}

// A new model needs a symmetry option: leaving the chooser without one
// (Cancel, or the close box) cancels New, silently, and the program is as
// it was before New: the model, its settings and results, the document's
// name and state, the main window.
TEST_F(SymmetryCommand, NewCancelledInTheChooserLeavesEverythingAsItWas)
{
    SavedGlobals kept;
    kept.Keep(supercell_added_b, siesta_no_translation, calc_type, data_state);
    data_state = 1;  // as Open leaves it
    for (const bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "Cancel");
        supercell_added_b = 3;
        siesta_no_translation[1] = 0;
        model_title = "water (edited)";
        data_modified = true;
        results_valid = 1;
        calc_type = 1;
        const std::string before = dir_.File("before.qnr"), after = dir_.File("after.qnr");
        ASSERT_TRUE(WriteDataFile(before)) << recorder_.All();
        const std::string path = current_file_path, name = current_file_name;
        MainFrame* const frame = main_frame;
        const wxString title = main_frame->GetTitle();
        recorder_.Answer(wxNO);  // do not save the changes
        ModalScript script(&recorder_);
        script.On("Title/Axes", [](wxDialog& d) {
            SetFieldText(&d, 8121, "a title typed on the way");  // the title field
            ClickButton(&d, wxID_OK);
        });
        script.On("Symmetry Option", [close_box](wxDialog& d) {
            if (close_box)
                d.Close();
            else
                ClickButton(&d, wxID_CANCEL);
        });
        Menu(ID_MAIN_NEW);
        PumpEvents();
        EXPECT_EQ(script.Trail(), (Lines{"[Save changes to file:] Save changes to file: " + name + "?", "Title/Axes", "Symmetry Option"}));
        ASSERT_TRUE(WriteDataFile(after)) << recorder_.All();
        EXPECT_EQ(ReadWholeFile(after), ReadWholeFile(before));
        EXPECT_EQ(model_title, "water (edited)");
        EXPECT_EQ(jsymop, 2);
        EXPECT_EQ(current_file_path, path);
        EXPECT_EQ(current_file_name, name);
        EXPECT_TRUE(data_modified);
        EXPECT_EQ(results_valid, 1);
        EXPECT_EQ(calc_type, 1);
        EXPECT_EQ(supercell_added_b, 3);
        EXPECT_EQ(siesta_no_translation[1], 0);
        EXPECT_EQ(main_frame, frame);
        EXPECT_EQ(main_frame->GetTitle(), title);
        recorder_.Clear();
    }
}

// The same from a model without changes: the model stays unmodified, and
// every setting of the model is as it was, the supercell and SIESTA export
// settings (which New starts over and the data file does not keep) among
// them.
TEST_F(SymmetryCommand, NewCancelledInTheChooserKeepsAnUnmodifiedModelAndEverySetting)
{
    SavedGlobals kept;
    kept.Keep(supercell_export_mode, supercell_added_a, supercell_added_b, supercell_added_c,
              supercell_force_file_valid, siesta_no_translation, siesta_read_force_matrix, data_state);
    data_state = 1;  // as Open leaves it
    supercell_export_mode = 1;
    supercell_added_a = 2;
    supercell_added_b = 3;
    supercell_added_c = 4;
    supercell_force_file_valid = 1;
    siesta_no_translation[0] = 0;
    siesta_no_translation[1] = 0;
    siesta_no_translation[2] = 0;
    siesta_read_force_matrix = 0;
    data_modified = false;
    const SettingValues before = TakeModelSettings();
    const std::string file_before = dir_.File("before.qnr");
    ASSERT_TRUE(WriteDataFile(file_before)) << recorder_.All();
    ModalScript script(&recorder_);
    script.On("Title/Axes", [](wxDialog& d) {
        SetFieldText(&d, 8121, "a title typed on the way");
        ClickButton(&d, wxID_OK);
        // A step of the walk that changed the model marks it (as an editor
        // whose OK changed something does).
        data_modified = true;
    });
    script.Answer("Symmetry Option", wxID_CANCEL);
    Menu(ID_MAIN_NEW);
    PumpEvents();
    EXPECT_EQ(script.Trail(), (Lines{"Title/Axes", "Symmetry Option"}));
    EXPECT_FALSE(data_modified);
    EXPECT_EQ(supercell_export_mode, 1);
    EXPECT_EQ(supercell_added_a, 2);
    EXPECT_EQ(supercell_added_b, 3);
    EXPECT_EQ(supercell_added_c, 4);
    EXPECT_EQ(supercell_force_file_valid, 1);
    EXPECT_EQ(siesta_no_translation[0] + siesta_no_translation[1] + siesta_no_translation[2], 0);
    EXPECT_EQ(siesta_read_force_matrix, 0);
    std::size_t changed = 0;
    for (const auto& [setting, value] : before.ints) changed += *setting != value;
    for (const auto& [setting, value] : before.doubles) changed += *setting != value;
    for (const auto& [setting, value] : before.texts) changed += *setting != value;
    EXPECT_EQ(changed, 0u);
    const std::string file_after = dir_.File("after.qnr");
    ASSERT_TRUE(WriteDataFile(file_after)) << recorder_.All();
    EXPECT_EQ(ReadWholeFile(file_after), ReadWholeFile(file_before));
}

namespace {

// Rock salt with the cell angles 70, 90, 150, in which P 1 21/c 1 (b
// unique) would close no cell.
struct RefusedRoad {
    const char* name;
    int kind_id, field_id;
    const char* text;
};
void PrintTo(const RefusedRoad& r, std::ostream* os) { *os << r.name; }

class RefusedSpaceGroupCommand : public OpenSample, public ::testing::WithParamInterface<RefusedRoad> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenSample::SetUp());
        ASSERT_NO_FATAL_FAILURE(OpenShippedSample("rock_salt.qnr"));
        recorder_.Clear();
    }
};

const RefusedRoad kRefusedRoads[] = {
    {"number", ID_SPACE_NUMBER_KIND, ID_SPACE_NUMBER, "14"},
    {"hm_symbol", ID_SPACE_HM_KIND, ID_SPACE_HM, "P 1 21/c 1"},
};

}  // namespace

TEST_P(RefusedSpaceGroupCommand, SavesTheFileAsBefore)
{
    ASSERT_EQ(jsymop, 1);
    ASSERT_EQ(space_group_number, 225);
    const double degree = std::acos(-1.0) / 180.0;
    cell_alpha = 70 * degree;
    cell_gamma = 150 * degree;
    DetermineCrystalSystem();
    const std::string before = dir_.File("before.qnr"), after = dir_.File("after.qnr");
    ASSERT_TRUE(WriteDataFile(before)) << recorder_.All();

    const RefusedRoad& road = GetParam();
    ModalScript script(&recorder_);
    script.On("Space-Group Symmetry", [&](wxDialog& d) {
        ClickRadioButton(&d, road.kind_id);
        SetFieldText(&d, road.field_id, road.text);
        ClickButton(&d, wxID_OK);
    });
    Menu(ID_SYMMETRY);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(recorder_.All(), "[Error] Cell angles alpha = 70, beta = 90, gamma = 150 give no real cell in space "
                               "group 14:b1, which needs alpha = gamma = 90 and beta = 150\n");
    ASSERT_TRUE(WriteDataFile(after)) << recorder_.All();
    EXPECT_EQ(ReadWholeFile(after), ReadWholeFile(before));
}

INSTANTIATE_TEST_SUITE_P(Roads, RefusedSpaceGroupCommand, ::testing::ValuesIn(kRefusedRoads),
                         [](const ::testing::TestParamInfo<RefusedRoad>& info) { return std::string(info.param.name); });
