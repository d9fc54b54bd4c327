// The symmetry dialogs from the main window: Input > Symmetry shows the
// dialog of the model's option, and New starts the symmetry step at the
// chooser; a space group that is refused leaves the saved file as it was.
#include "main_panel_fixture.h"

#include "document/data_file.h"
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
    EXPECT_TRUE(data_modified);
}

TEST_F(SymmetryCommand, NewStartsTheSymmetryStepAtTheChooser)
{
    ModalScript script(&recorder_);
    script.Answer("Title/Axes", wxID_CANCEL);
    script.On("Symmetry Option", [](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, 8817), 0) << "Space group";
        ClickButton(&d, wxID_CANCEL);
    });
    script.Answer("Input Atoms", wxID_OK);
    script.Answer("Atom Types", wxID_CANCEL);
    recorder_.Answer(wxYES);     // select 'Use no symmetry'
    recorder_.Answer(wxCANCEL);  // keep the forces
    recorder_.Answer(wxNO);      // no step through the force dialogs
    Menu(ID_MAIN_NEW);
    EXPECT_EQ(script.Trail(),
              (Lines{"Title/Axes", "Symmetry Option", "[Error] dead branch - jsymop = 0",
                     "[] A symmetry option must be selected - do you want to select 'Use no symmetry' ?",
                     "Input Atoms", "Atom Types",
                     "[] Do you want to delete existing forces?",
                     "[] Do you want to step through the force dialogs?"}));
    EXPECT_EQ(jsymop, 5);
    EXPECT_STREQ(space_group_hm, "P1");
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
