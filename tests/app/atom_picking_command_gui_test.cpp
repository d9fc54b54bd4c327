// From a pick to a manual bond, as the user goes: water calculated, its
// atoms window clicked on two bonded atoms, "Generated Atom Data" showing
// their distance as the listing's bond length, Manual Bond warning about
// the automatic bond, the query making a new group, the manual bond editor
// opened over it through the main window's table, and the next
// calculation locating the new group's bond; the first click after each
// calculation, with the spectra window open beside the atoms window.
// Screenshots: build/screenshots/pick_to_manual_bond_*.png.
#include "main_panel_fixture.h"

#include "app/editor_commands.h"
#include "app/main_frame.h"
#include "base/utilities.h"
#include "engine/internal_coordinates.h"
#include "model/force_specs.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "spectra/settings/spectra_params.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/wait_for.h"
#include "view/atom_picking.h"
#include "view/atoms_window.h"
#include "view/structure_view.h"
#include "view/view_rotation.h"
#include "view/window/atoms_frame.h"
#include "view/window/generated_atom_dialog.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class PickToManualBond : public OpenSample {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenSample::SetUp());
        saved_sound_ = play_sound_file;
        play_sound_file = [](const std::string&) { return true; };
        program_folder = dir_.path();
        atoms_plot_enabled = 1;
        spectra_plot_enabled = 0;
        Panel()->LoadSettings();
        Panel()->TransferDataToWindow();
        ForgetPickedAtoms();
        recorder_.Clear();
    }
    void TearDown() override
    {
        play_sound_file = saved_sound_;
        ForgetPickedAtoms();
        OpenSample::TearDown();
    }

    void Calculate()
    {
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
        ASSERT_EQ(results_valid, 1) << recorder_.All();
        ASSERT_NE(atoms_frame, nullptr);
        ASSERT_TRUE(WaitFor([] { return needs_redraw == 0; }, 5000, PumpEvents)) << "the structure is drawn";
    }

    static wxPoint Centre(int j)
    {
        const double* p = genat[j].coordinates;
        return wxPoint(RoundHalfAway((p[1] + centering_offset_x) * plot_scale + plot_centre_x) + control_bar_width,
                       RoundHalfAway(plot_centre_y - (p[2] + centering_offset_y) * plot_scale));
    }
    static void Click(const wxPoint& p)
    {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.m_x = p.x;
            event.m_y = p.y;
            event.SetEventObject(atoms_frame);
            atoms_frame->GetEventHandler()->ProcessEvent(event);
        }
        PumpEvents();
    }

    // The whole path; real_editor: the manual bond editor of the program
    // answers (editor_button: OK or Cancel, which keeps the picked pair),
    // else a stand-in in the table records its call.
    void PickBondIntoNewGroup(bool real_editor, int editor_button = wxID_OK)
    {
        ASSERT_NO_FATAL_FAILURE(Calculate());
        // Turned a little, so that no atom hides another.
        RotateByButton(4, 17.0);
        RotateByButton(2, 11.0);
        ReplotAtomsWindow();
        ASSERT_TRUE(WaitFor([] { return needs_redraw == 0; }, 5000, PumpEvents));
        ASSERT_GE(located_bond_count, 1);
        const InternalCoordinate bond = totco[0];
        const int a = bond.atom_slots[0], b = bond.atom_slots[2];   // 1-based
        const int bonds_by_type = bond_spec_count;
        ASSERT_EQ(manual_bond_spec_count, 0);

        std::vector<std::string> stand_in_parents;
        if (!real_editor)
            editor_runners[static_cast<int>(Editor::ManualBonds)] = [&stand_in_parents](wxWindow* parent) {
                stand_in_parents.push_back(parent ? parent->GetLabel().utf8_string() : "");
            };

        ModalScript script(&recorder_);
        script.On("Generated Atom Data", Press(wxID_OK));
        script.On("Generated Atom Data", [&](wxDialog& d) {
            const std::string line = ControlText(&d, Cgenat::ID_DISTANCE_LINE);
            EXPECT_EQ(line.rfind(FormatString("Distance to last atom (no. %d): ", a), 0), 0u) << line;
            const std::size_t colon = line.find("): ");
            ASSERT_NE(colon, std::string::npos);
            EXPECT_NEAR(std::strtod(line.c_str() + colon + 3, nullptr), bond.value, 1e-4) << line;
            SaveWholeScreen("pick_to_manual_bond_data");
            ClickButton(&d, Cgenat::ID_MANUAL_BOND);
            ClickButton(&d, wxID_OK);
        });
        script.On("Add Atom Pair to Manual Bond Specification", [](wxDialog& d) {
            EXPECT_EQ(ControlSelection(&d, 8206), 1);
            SaveWholeScreen("pick_to_manual_bond_query");
            ClickButton(&d, wxID_OK);
        });
        if (real_editor)
            script.On("Manual Bond Specifications", [editor_button](wxDialog& d) {
                SaveWholeScreen("pick_to_manual_bond_editor");
                ClickButton(&d, editor_button);
            });
        Click(Centre(a - 1));
        Click(Centre(b - 1));
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(recorder_.Saw(FormatString("Atoms %d and %d are already in a bond generated by automatic bond",
                                               b, a)))
            << recorder_.All();
        if (!real_editor) {
            EXPECT_EQ(stand_in_parents, (std::vector<std::string>{"Add Atom Pair to Manual Bond Specification"}));
        }

        // The new group holds the pair, numbered after the bonds by type.
        ASSERT_EQ(manual_bond_spec_count, 1);
        ASSERT_EQ(manual_bond_specs[0].pairs.count, 1);
        EXPECT_EQ(manual_bond_specs[0].pairs[0], (AtomPair{b, a}));
        EXPECT_EQ(manual_bond_specs[0].fcon, bonds_by_type + 1);
        EXPECT_TRUE(data_modified);

        // The next calculation locates it after the automatic bonds.
        ASSERT_NO_FATAL_FAILURE(Calculate());
        bool located = false;
        for (int k = automatic_bond_end; k < located_bond_count; ++k) {
            const InternalCoordinate& c = totco[k];
            if (c.fcon == bonds_by_type + 1 && ((c.atom_slots[0] == b && c.atom_slots[2] == a) ||
                                                (c.atom_slots[0] == a && c.atom_slots[2] == b)))
                located = true;
        }
        EXPECT_TRUE(located) << "the manual bond " << b << "-" << a << " is located";
    }

    std::function<bool(const std::string&)> saved_sound_;
};

} // namespace

TEST_F(PickToManualBond, ClickedPairBecomesANewGroupThatTheNextRunLocates)
{
    PickBondIntoNewGroup(false);
}

// The manual bond editor of the program opens over the query.
TEST_F(PickToManualBond, ClickedPairGoesThroughTheManualBondEditor)
{
    PickBondIntoNewGroup(true);
}

TEST_F(PickToManualBond, CancelInTheManualBondEditorKeepsThePickedPair)
{
    PickBondIntoNewGroup(true, wxID_CANCEL);
}

// The spectra window opens beside the new atoms window and paints after it:
// the first click on an atom, where the atoms window draws it, picks it.
TEST_F(PickToManualBond, FirstClickAfterEachCalculationPicks)
{
    spectra_plot_enabled = 1;
    Panel()->LoadSettings();
    Panel()->TransferDataToWindow();
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("calculation " + std::to_string(run));
        ASSERT_NO_FATAL_FAILURE(Calculate());
        ASSERT_NE(spec_frame, nullptr);
        ASSERT_TRUE(WaitFor([] { return spectra_redraw == 0 && needs_redraw == 0; }, 5000, PumpEvents));
        auto* window = dynamic_cast<AtFrame*>(atoms_frame);
        ASSERT_NE(window, nullptr);
        // Atom 1 as the atoms window draws it: the structure fitted into
        // its own drawing area, about the area's middle.
        const wxRect area = window->DrawingRect();
        double scale = 0.0;
        FitPlotScale(area.width / 2.0, area.height / 2.0, &scale);
        ASSERT_GT(scale, 0.0);
        const double* p = genat[0].coordinates;
        const wxPoint at(area.x + RoundHalfAway(area.width / 2.0 + p[1] * scale),
                         RoundHalfAway(area.height / 2.0 - p[2] * scale));
        // The atom is drawn there.
        ASSERT_NE(atoms_back_buffer, nullptr);
        const wxImage picture = atoms_back_buffer->ConvertToImage();
        const auto pixel = [&picture](int x, int y) {
            return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
        };
        ASSERT_NE(pixel(at.x - area.x, at.y), pixel(0, 0)) << "no atom drawn at " << at.x << "," << at.y;

        ModalScript script(&recorder_);
        script.On("Generated Atom Data", [](wxDialog& d) {
            EXPECT_EQ(ControlText(&d, Cgenat::ID_NUMBER), "Generated atom number 1");
            ClickButton(&d, wxID_OK);
        });
        recorder_.Clear();
        Click(at);
        EXPECT_TRUE(script.Done()) << recorder_.All();
        EXPECT_FALSE(recorder_.Saw("No atoms at cursor"));
    }
}
