// The input-atoms editor from the main window's Input > Atoms and from the
// File New walk on the water sample: its parent, what the command marks,
// the walk showing it again until it is confirmed, and the walk ending
// when it cannot be shown at all.
#include "main_panel_fixture.h"

#include "app/init_frame.h"
#include "base/growable_table.h"
#include "editors/structure/input_atoms_dialog.h"
#include "model/tables.h"
#include "support/modal_script.h"

namespace {

using InputAtomsCommand = OpenSample;

TEST_F(InputAtomsCommand, InputAtomsEditsTheModelAndMarksItOnlyWhenChanged)
{
    wxWindow* parent = nullptr;
    Lines rows;
    {
        ModalScript script(&recorder_);
        script.On("Input Atoms", [&](wxDialog& d) {
            parent = d.GetParent();
            rows = ListRows(&d, XAtoms::ID_LIST);
            SetFieldText(&d, XAtoms::ID_LABEL, "Ow");
            ClickButton(&d, wxID_OK);
        });
        data_modified = false;
        Menu(ID_INPUT_ATOMS);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(parent, main_frame);
    EXPECT_EQ(rows.size(), static_cast<size_t>(input_atom_count));
    EXPECT_EQ(input_atoms[0].label, "Ow");
    EXPECT_TRUE(data_modified);

    {
        ModalScript script(&recorder_);
        script.On("Input Atoms", [&](wxDialog& d) {
            SetFieldText(&d, XAtoms::ID_LABEL, "Ox");
            ClickButton(&d, wxID_CANCEL);
        });
        data_modified = false;
        Menu(ID_INPUT_ATOMS);
    }
    EXPECT_EQ(input_atoms[0].label, "Ow");
    EXPECT_FALSE(data_modified);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

TEST_F(InputAtomsCommand, NewShowsTheEditorAgainUntilItIsConfirmed)
{
    recorder_.Answer(wxNO);      // keep no symmetry
    recorder_.Answer(wxCANCEL);  // keep the forces
    recorder_.Answer(wxNO);      // no step-through
    wxWindow* parent = nullptr;
    Lines rows;
    {
        ModalScript script(&recorder_);
        script.Answer("Title/Axes", wxID_CANCEL);
        script.On("Symmetry Option", ChooseNoSymmetry);
        script.On("Input Atoms", Press(wxID_CANCEL));
        script.On("Input Atoms", [&](wxDialog& d) {
            parent = d.GetParent();
            rows = ListRows(&d, XAtoms::ID_LIST);
            ClickButton(&d, wxID_OK);
        });
        script.Answer("Atom Types", wxID_CANCEL);
        Menu(ID_MAIN_NEW);
        PumpEvents();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(parent, init_frame);
    // The editor offers one atom; confirmed untouched, it goes again, and
    // the new model starts with no atoms.
    EXPECT_EQ(rows, (Lines{"   1  C         6   0.00000  0.00000  0.00000"}));
    EXPECT_EQ(input_atom_count, 0);
    ASSERT_NE(main_frame, nullptr);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [dummy.qnr]");
}

TEST_F(InputAtomsCommand, AnEditorThatCannotBeShownEndsTheWalk)
{
    recorder_.Answer(wxNO);   // keep no symmetry
    Lines trail;
    {
        ModalScript script(&recorder_);
        script.Answer("Title/Axes", wxID_CANCEL);
        // From here on the first atom of the new model finds no room.
        script.On("Symmetry Option", [](wxDialog& d) {
            ChooseNoSymmetry(d);
            InjectGrowArrayFailure();
        });
        Menu(ID_MAIN_NEW);
        PumpEvents();
        trail = script.Trail();
    }
    InjectGrowArrayFailure(-1);
    EXPECT_EQ(trail, (Lines{"Title/Axes", "Symmetry Option",
                            "[] Current option is to use no symmetry - do you want to change ?",
                            "[Error] New allocation for input atoms failed"}));
    EXPECT_EQ(input_atom_count, 0);
    // The new model is a document of its own: the sample is not written over.
    ASSERT_NE(main_frame, nullptr);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [dummy.qnr]");
    EXPECT_TRUE(data_modified);
}

} // namespace
