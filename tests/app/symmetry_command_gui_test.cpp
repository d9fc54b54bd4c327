// The symmetry dialogs from the main window: Input > Symmetry shows the
// dialog of the model's option, and New starts the symmetry step at the
// chooser.
#include "main_panel_fixture.h"

#include "support/modal_script.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include <wx/radiobut.h>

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
