// "Select Mode for Atoms Display" on a calculated crystal: its list, the
// counts, the selected-mode line, Select Mode and a double click loading a
// mode whatever ends the dialog, the secondary-atoms choice kept only on
// OK, and the dialog without a modes file.
#include "view/mode_selection_dialog.h"

#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "view/atom_plot_params.h"
#include "view/calculated_sample.h"
#include "view/mode_selection.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>

namespace {

// Each test starts from a freshly calculated rock salt cell of eight atoms, which has 24 modes,
// with the mode of the highest frequency already loaded. The base SetUp must run first, since it
// saves the folder and path that Calculate replaces and the inherited TearDown restores.
class ModeDialog : public CalculatedSample {
protected:
    void SetUp() override
    {
        CalculatedSample::SetUp();
        // A failed ASSERT inside Calculate returns only from Calculate; this wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(Calculate("rock_salt.qnr", RockSaltInP1));
        // Reports of the calculation are dropped, so the tests see only what the dialog raises.
        rec_.Clear();
    }
};

// Gives null when the dialog has no list box with this id.
wxListBox* ModeList(wxDialog& dialog) { return wxDynamicCast(dialog.FindWindow(Cmodes::ID_MODE_LIST), wxListBox); }

} // namespace

TEST_F(ModeDialog, ListsTheModesAndLoadsTheOneSelected)
{
    ASSERT_GE(mode_counts[0], 3);
    // With 24 modes this is 28, which no row stands for, so the dialog must open on row 0.
    selected_mode = mode_counts[0] + 4;   // past the end: the first row
    AtomPlotParams.secondary_atoms = 0;
    {
        // The inner block ends this script before the second one is set up for the same title.
        ModalScript script(&rec_);
        script.On("Select Mode for Atoms Display", [](wxDialog& dialog) {
            EXPECT_EQ(dynamic_cast<Cmodes&>(dialog).HelpPage(), "hidd_modes.htm");
            wxListBox* list = ModeList(dialog);
            ASSERT_NE(list, nullptr);
            const std::vector<std::string> rows = ModeListRows();
            // Fatal, because the loop below indexes the list by the rows' count.
            ASSERT_EQ(list->GetCount(), rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(list->GetString(static_cast<unsigned>(i)).ToStdString(), rows[i]);
            EXPECT_EQ(list->GetSelection(), 0);
            EXPECT_EQ(ControlText(&dialog, Cmodes::ID_LIST_LABEL),
                      " No. Species Freq.     IR        Raman       Depol.   NRVS");
            EXPECT_EQ(ControlText(&dialog, Cmodes::ID_PRIMARY_ATOMS), "Primary atoms: " + std::to_string(primary_atom_count));
            EXPECT_EQ(ControlText(&dialog, Cmodes::ID_SECONDARY_ATOMS_COUNT),
                      "Secondary atoms: " + std::to_string(secondary_atom_count));
            SelectRadioItem(&dialog, Cmodes::ID_SECONDARY_ATOMS, 2);
            // Rows count from 0 and modes from 1, so row 2 is mode 3.
            SelectListItem(&dialog, Cmodes::ID_MODE_LIST, 2);
            ClickButton(&dialog, Cmodes::ID_SELECT);
            EXPECT_EQ(ControlText(&dialog, Cmodes::ID_SELECTED_MODE), SelectedModeLine(3));
            EXPECT_EQ(list->GetSelection(), 2);
            ClickButton(&dialog, wxID_CANCEL);
        });
        RunModeSelectionDialog(nullptr);
        EXPECT_TRUE(script.Done());
        // Select Mode takes effect at once and Cancel does not undo it; the secondary-atoms choice
        // waits for OK.
        EXPECT_EQ(selected_mode, 3) << "Cancel keeps the mode loaded";
        EXPECT_EQ(AtomPlotParams.secondary_atoms, 0) << "Cancel keeps the secondary-atoms choice";
        EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    }

    // A double click selects as the button does; OK stores the choice.
    const std::vector<double> mode_3 = mode_vectors;
    ModalScript again(&rec_);
    again.On("Select Mode for Atoms Display", [](wxDialog& dialog) {
        // The mode loaded in the first run is still selected, so the dialog now opens on its row.
        EXPECT_EQ(ModeList(dialog)->GetSelection(), 2);
        SelectRadioItem(&dialog, Cmodes::ID_SECONDARY_ATOMS, 1);
        SelectListItem(&dialog, Cmodes::ID_MODE_LIST, 1);
        // The double click is built by hand with the id, source and row a real one would carry.
        // ProcessEvent runs the handler before it returns, so the mode is loaded before OK is
        // clicked.
        wxCommandEvent click(wxEVT_LISTBOX_DCLICK, Cmodes::ID_MODE_LIST);
        click.SetEventObject(ModeList(dialog));
        click.SetInt(1);
        ModeList(dialog)->GetEventHandler()->ProcessEvent(click);
        SelectRadioItem(&dialog, Cmodes::ID_SECONDARY_ATOMS, 1);
        ClickButton(&dialog, wxID_OK);
    });
    Cmodes dialog;
    EXPECT_TRUE(dialog.Run(nullptr));
    EXPECT_EQ(selected_mode, 2);
    // Loading mode 2 must also replace the displacements, not just the mode number.
    EXPECT_NE(mode_vectors, mode_3);
    EXPECT_EQ(AtomPlotParams.secondary_atoms, 1);
    AtomPlotParams.secondary_atoms = 0;
}

TEST_F(ModeDialog, WithoutAModesFile)
{
    // Only the flag is cleared; the file itself stays open, so setting the flag back to 1 after
    // the dialog restores the state for the teardown.
    modes_file_open = 0;
    const int selected = selected_mode;
    ModalScript script(&rec_);
    script.On("Select Mode for Atoms Display", [](wxDialog& dialog) {
        EXPECT_EQ(ControlText(&dialog, Cmodes::ID_SELECTED_MODE), "No mode selected - no file open");
        ClickButton(&dialog, Cmodes::ID_SELECT);
        EXPECT_EQ(ControlText(&dialog, Cmodes::ID_SELECTED_MODE), "No mode selected - no file open");
        ClickButton(&dialog, wxID_OK);
    });
    RunModeSelectionDialog(nullptr);
    modes_file_open = 1;
    // The single report comes from the Select Mode click; opening the dialog and OK add none.
    EXPECT_EQ(rec_.All(), "[Error] No modes file loaded\n");
    EXPECT_EQ(selected_mode, selected);
}
