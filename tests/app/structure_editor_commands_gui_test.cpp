// The main window's Title/Axes, Rotations and Species commands and New with
// the real dialogs on the water sample: what the commands mark afterwards,
// and what a rotation or a species switched off does to the next run.
#include "main_panel_fixture.h"

#include "app/init_frame.h"
#include "base/app_globals.h"
#include "base/utilities.h"
#include "editors/structure/rotations_dialog.h"
#include "editors/structure/species_dialog.h"
#include "editors/structure/title_axes_dialog.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "run/run_settings.h"
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "support/modal_script.h"
#include "support/scoped_run_folder.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>

namespace {

void SetBox(wxWindow* dialog, int id, bool value)
{
    auto* box = wxDynamicCast(dialog->FindWindow(id), wxCheckBox);
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(value);
}

const char* const kRotations = "Pre-Calculation Rotations";
const char* const kSpecies = "Species Data";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The mode counts of the blocks in the scratch file of symmetry
// coordinates: per calculated species an int n, then n rows of 3N doubles.
std::vector<int> ScratchBlocks(const std::string& bytes, int coordinates)
{
    std::vector<int> blocks;
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        int32_t n = 0;
        std::memcpy(&n, bytes.data() + at, 4);
        blocks.push_back(n);
        at += 4 + static_cast<size_t>(n) * coordinates * 8;
    }
    if (at != bytes.size())
        blocks.push_back(-1);   // a torn block
    return blocks;
}

// The water wavenumbers of the sample's force field (closed forms of the
// symmetric and antisymmetric stretches and the bend).
const char* const kAntisymmetricStretch = "3906.2";
const char* const kOtherModes[] = {"3850.2", "1732.4"};

class StructureCommands : public OpenSample {
protected:
    void SetUp() override
    {
        OpenSample::SetUp();
        program_folder = dir_.path();
        saved_sound_ = play_sound_file;
        play_sound_file = [](const std::string&) { return true; };
    }
    void TearDown() override
    {
        play_sound_file = saved_sound_;
        siesta_fixed_orientation = 0;
        rotate_translation_flags = 0;
        OpenSample::TearDown();
    }

    // Runs Calculate and returns the listing written beside the data file.
    std::string Calculate()
    {
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
        return ReadWholeFile(dir_.File("water.qnd"));
    }

    std::function<bool(const std::string&)> saved_sound_;
    // The scratch file of a run goes to the run's folder.
    ScopedRunFolder run_;
};

// OK marks the model (and its supercell force file stale); Cancel leaves
// both as they were.
TEST_F(StructureCommands, TitleAxesMarksTheModelOnlyOnOk)
{
    for (int end : {wxID_OK, wxID_CANCEL}) {
        SCOPED_TRACE(end == wxID_OK ? "OK" : "Cancel");
        data_modified = false;
        supercell_force_file_valid = 1;
        const std::string before = model_title;
        wxWindow* parent = nullptr;
        {
            ModalScript script(&recorder_);
            script.On("Title/Axes", As<Ctitleaxes>([&](Ctitleaxes& d) {
                parent = d.GetParent();
                SetFieldText(&d, 8121, "Water, edited");
                ClickButton(&d, end);
            }));
            Menu(ID_TITLE_AXES);
        }
        EXPECT_EQ(parent, main_frame);
        EXPECT_EQ(model_title, end == wxID_OK ? "Water, edited" : before);
        EXPECT_EQ(data_modified, end == wxID_OK);
        EXPECT_EQ(supercell_force_file_valid, end == wxID_OK ? 0 : 1);
    }
    // The cell of the sample: 1 A at right angles, a molecule.
    EXPECT_EQ(crystal_system, 8);
}

// Every cell the Title/Axes dialog takes, however near the limits of its
// fields and of a real cell, is saved and opens again (the data file keeps
// the angles in radians to six decimals); one it refuses is never stored.
TEST_F(StructureCommands, EveryCellTitleAxesTakesIsSavedAndOpensAgain)
{
    saved_.Keep(cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, pre_rotation_angles);
    const struct {
        const char* name;
        double cell[6];   // A and degrees
        bool taken;
    } cases[] = {
        {"shortest and longest edges", {0.1, 1000, 0.1, 90, 90, 90}, true},
        {"gamma just below 180", {5, 5, 5, 90, 90, 179.99}, true},
        {"three sharpest angles", {5, 5, 5, 0.1, 0.1, 0.1}, true},
        {"nearly flat 60/60/119.9", {5, 5, 5, 60, 60, 119.9}, true},
        {"gamma 180", {5, 5, 5, 90, 90, 180}, false},
        {"alpha = beta = 100, gamma = 170", {5, 5, 5, 100, 100, 170}, false},
    };
    const int fields[6] = {8130, 8131, 8132, 8133, 8134, 8135};
    // The setting rotation offered for three equal angles is left as it is.
    recorder_.SetDefaultAnswer(wxCANCEL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.Clear();
        bool taken = false;
        {
            ModalScript script(&recorder_);
            script.On("Title/Axes", [&](wxDialog& d) {
                for (int k = 0; k < 6; ++k)
                    SetFieldText(&d, fields[k], FormatString("%g", c.cell[k]));
                ClickButton(&d, wxID_OK);
                taken = !d.IsModal();
                if (!taken)
                    ClickButton(&d, wxID_CANCEL);
            });
            Menu(ID_TITLE_AXES);
        }
        EXPECT_EQ(taken, c.taken) << recorder_.All();
        if (!taken)
            continue;
        Menu(ID_MAIN_SAVE);
        PumpEvents();
        ASSERT_FALSE(data_modified) << recorder_.All();
        recorder_.Clear();
        ASSERT_TRUE(ReadModelFile(current_file_path)) << recorder_.All();
        for (const auto& entry : recorder_.entries)
            EXPECT_NE(entry.caption, "Error") << entry.text;
        const double edges[3] = {cell_a, cell_b, cell_c};
        const double angles[3] = {cell_alpha, cell_beta, cell_gamma};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(edges[k], c.cell[k], 1e-6) << k;
            EXPECT_NEAR(angles[k], c.cell[k + 3] * M_PI / 180, 1e-6) << k;
        }
    }
}

TEST_F(StructureCommands, RotationsMarkTheModelOnlyOnOk)
{
    for (int end : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(end == wxID_OK ? "OK" : "Cancel");
        data_modified = false;
        supercell_force_file_valid = 1;
        {
            ModalScript script(&recorder_);
            script.On(kRotations, As<Crotations>([end](Crotations& d) {
                SetFieldText(&d, 8639, "180");
                ClickButton(&d, end);
            }));
            Menu(ID_ROTATIONS);
        }
        EXPECT_EQ(pre_rotation_angles[2], end == wxID_OK ? 180.0 : 0.0);
        EXPECT_EQ(data_modified, end == wxID_OK);
        EXPECT_EQ(supercell_force_file_valid, end == wxID_OK ? 0 : 1);
    }

    // In the fixed-orientation mode the command only says why not.
    siesta_fixed_orientation = 1;
    data_modified = false;
    recorder_.Clear();
    {
        ModalScript script(&recorder_);   // no dialog opens
        Menu(ID_ROTATIONS);
    }
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text,
              "Rotations are not applied in the fixed orientation mode - remove this mode in Title/Axes");
    EXPECT_EQ(recorder_.entries[0].caption, "Message");
    EXPECT_FALSE(data_modified);
}

TEST_F(StructureCommands, ATurnOfTheWaterMoleculeReachesTheListingAndKeepsItsWavenumbers)
{
    const std::string plain = Calculate();
    ASSERT_TRUE(Contains(plain, kAntisymmetricStretch)) << plain;
    EXPECT_FALSE(Contains(plain, "Use lattice vectors (After Rotation)"));

    // Half a turn about z keeps the mirror planes of the molecule on the axes.
    {
        ModalScript script(&recorder_);
        script.On(kRotations, As<Crotations>([](Crotations& d) {
            SetFieldText(&d, 8639, "180");
            ClickButton(&d, wxID_OK);
        }));
        Menu(ID_ROTATIONS);
    }
    const std::string turned = Calculate();
    EXPECT_TRUE(Contains(turned, " Pre-Calculation Rotations (Degrees):       0.00      0.00    180.00")) << turned;
    EXPECT_TRUE(Contains(turned, kAntisymmetricStretch)) << turned;
    for (const char* nu : kOtherModes)
        EXPECT_TRUE(Contains(turned, nu)) << nu << "\n" << turned;
    // A molecule uses no lattice vector after the turn either.
    EXPECT_TRUE(Contains(turned, " Use lattice vectors (After Rotation):    0   0   0")) << turned;

    // The box of the dialog: the flags are then not turned, and not listed.
    {
        ModalScript script(&recorder_);
        script.On(kRotations, As<Crotations>([](Crotations& d) {
            SetBox(&d, 8694, true);
            ClickButton(&d, wxID_OK);
        }));
        Menu(ID_ROTATIONS);
    }
    EXPECT_EQ(rotate_translation_flags, 1);
    const std::string kept = Calculate();
    EXPECT_TRUE(Contains(kept, kAntisymmetricStretch)) << kept;
    EXPECT_FALSE(Contains(kept, "Use lattice vectors (After Rotation)")) << kept;
}

TEST_F(StructureCommands, ASpeciesSwitchedOffIsNotSolved)
{
    const std::string all = Calculate();
    ASSERT_TRUE(Contains(all, kAntisymmetricStretch)) << all;
    // Three atoms: 9 Cartesian coordinates; A1 has the two symmetric modes,
    // B2 (y, the plane of the molecule) the antisymmetric stretch.
    const int coordinates = 9;
    EXPECT_EQ(ScratchBlocks(ReadWholeFile(run_.File("QLTSCR")), coordinates), (std::vector<int>{2, 0, 0, 1}));
    EXPECT_TRUE(ReadWholeFile(dir_.File("QLTSCR")).empty()) << "nothing in the program folder";
    ASSERT_EQ(species_count, 4);
    ASSERT_EQ(species_table[4].name.substr(0, 3), " B2");

    data_modified = false;
    {
        ModalScript script(&recorder_);
        script.On(kSpecies, As<Cspecies>([](Cspecies& d) {
            EXPECT_EQ(d.GetParent(), main_frame);
            SetBox(&d, 8701, false);   // row 4
            ClickButton(&d, wxID_OK);
        }));
        Menu(ID_SPECIES);
    }
    EXPECT_TRUE(data_modified);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(species_table[k].skip, k == 4 ? 1 : 0) << k;

    const std::string without = Calculate();
    EXPECT_FALSE(Contains(without, kAntisymmetricStretch)) << without;
    for (const char* nu : kOtherModes)
        EXPECT_TRUE(Contains(without, nu)) << nu << "\n" << without;
    EXPECT_EQ(ScratchBlocks(ReadWholeFile(run_.File("QLTSCR")), coordinates), (std::vector<int>{2, 0, 0}));

    // Cancel changes nothing and leaves the model unmarked.
    data_modified = false;
    {
        ModalScript script(&recorder_);
        script.On(kSpecies, As<Cspecies>([](Cspecies& d) {
            SetBox(&d, 8701, true);
            ClickButton(&d, wxID_CANCEL);
        }));
        Menu(ID_SPECIES);
    }
    EXPECT_EQ(species_table[4].skip, 1);
    EXPECT_FALSE(data_modified);
}

TEST_F(StructureCommands, NewStartsWithTheTitleAndAxes)
{
    data_modified = false;
    wxWindow* parent = nullptr;
    recorder_.Answer(wxNO);   // keep no symmetry
    recorder_.Answer(wxOK);   // delete the sample's forces
    recorder_.Answer(wxNO);   // no step-through
    {
        ModalScript script(&recorder_);
        script.On("Title/Axes", [&](wxDialog& d) {
            parent = d.GetParent();
            // New starts from an empty title.
            EXPECT_EQ(wxDynamicCast(d.FindWindow(8121), wxTextCtrl)->GetValue(), "");
            SetFieldText(&d, 8121, "Ammonia");
            SetFieldText(&d, 8130, "4");
            ClickButton(&d, wxID_OK);
        });
        script.On("Symmetry Option", ChooseNoSymmetry);
        script.Answer("Input Atoms", wxID_OK);
        script.Answer("Atom Types", wxID_CANCEL);
        Menu(ID_MAIN_NEW);
        PumpEvents();
        EXPECT_EQ(script.Dialogs(), (Lines{"Title/Axes", "Symmetry Option", "Input Atoms", "Atom Types"}));
    }
    EXPECT_EQ(parent, init_frame);
    EXPECT_EQ(model_title, "Ammonia");
    EXPECT_EQ(cell_a, 4.0);
    EXPECT_TRUE(recorder_.Saw("Do you want to step through the force dialogs?")) << recorder_.All();
}

TEST_F(StructureCommands, NewStepsThroughTheBondAndAngleEditors)
{
    recorder_.Answer(wxNO);   // keep no symmetry
    recorder_.Answer(wxOK);   // delete the sample's forces
    recorder_.Answer(wxYES);  // step through the force dialogs
    recorder_.Answer(wxYES);  // bonds
    recorder_.Answer(wxYES);  // angles
    recorder_.SetDefaultAnswer(wxNO);
    wxWindow* parent = nullptr;
    {
        ModalScript script(&recorder_);
        script.Answer("Title/Axes", wxID_CANCEL);
        script.On("Symmetry Option", ChooseNoSymmetry);
        script.Answer("Input Atoms", wxID_OK);
        script.Answer("Atom Types", wxID_CANCEL);
        script.On("Bond Specifications", [&](wxDialog& d) {
            parent = d.GetParent();
            SetFieldText(&d, 8749, "3.5");
            SetFieldText(&d, 8753, "8");
            SetFieldText(&d, 8754, "1");
            ClickButton(&d, wxID_OK);
        });
        script.On("Angle Specifications", [&](wxDialog& d) {
            // The angle is numbered after the new bond; given a force, it
            // stays.
            EXPECT_EQ(ListRows(&d, 8725), (Lines{"  1    2   1.0000  in plane       0    0    0      1   Y"}));
            SetFieldText(&d, 8749, "0.5");
            ClickButton(&d, wxID_OK);
        });
        Menu(ID_MAIN_NEW);
        PumpEvents();
        const Lines trail = script.Trail();
        const auto at = [&trail](const std::string& line) {
            return std::find(trail.begin(), trail.end(), line) - trail.begin();
        };
        EXPECT_LT(at("[] There are no bonds present - do you want to add some? "), at("Bond Specifications"));
        EXPECT_LT(at("Bond Specifications"), at("[] There are no angles present - do you want to add some? "));
        EXPECT_LT(at("[] There are no angles present - do you want to add some? "), at("Angle Specifications"));
        EXPECT_LT(at("Angle Specifications"), static_cast<long>(trail.size()));
    }
    EXPECT_EQ(parent, init_frame);
    ASSERT_EQ(bond_spec_count, 1);
    EXPECT_EQ(bond_specs[0].force, 3.5);
    EXPECT_EQ(bond_specs[0].pairs[0], (AtomPair{8, 1}));
    EXPECT_EQ(angle_spec_count, 1);
    EXPECT_TRUE(recorder_.Saw("There are no Tau angles present - do you want to add some? "));
}

TEST_F(StructureCommands, NewStepsThroughTheTauPsiAndInteractionEditors)
{
    recorder_.Answer(wxNO);   // keep no symmetry
    recorder_.Answer(wxOK);   // delete the sample's forces
    recorder_.Answer(wxYES);  // step through the force dialogs
    recorder_.Answer(wxNO);   // bonds
    recorder_.Answer(wxNO);   // angles
    recorder_.Answer(wxYES);  // tau angles
    recorder_.Answer(wxYES);  // psi angles
    recorder_.Answer(wxNO);   // Urey-Bradley
    recorder_.Answer(wxYES);  // automatic interactions
    recorder_.Answer(wxYES);  // manual interactions
    recorder_.SetDefaultAnswer(wxNO);
    std::vector<wxWindow*> parents;
    {
        ModalScript script(&recorder_);
        script.Answer("Title/Axes", wxID_CANCEL);
        script.On("Symmetry Option", ChooseNoSymmetry);
        script.Answer("Input Atoms", wxID_OK);
        script.Answer("Atom Types", wxID_CANCEL);
        script.On("Tau Angle Specifications", [&](wxDialog& d) {
            parents.push_back(d.GetParent());
            SetFieldText(&d, 8749, "0.25");
            ClickButton(&d, wxID_OK);
        });
        script.On("Psi Angle Specifications", [&](wxDialog& d) {
            parents.push_back(d.GetParent());
            EXPECT_EQ(ListRows(&d, 8725), (Lines{"  1    2   1.0000       0    0    0    0        N     1   Y"}));
            SetFieldText(&d, 8749, "0.5");
            ClickButton(&d, wxID_OK);
        });
        script.On("Automatic Interaction Specifications", [&](wxDialog& d) {
            parents.push_back(d.GetParent());
            EXPECT_EQ(ListRows(&d, 8725), (Lines{"  1    3   1.0000    0      0    0     0    0       1   Y"}));
            SetFieldText(&d, 8749, "0.5");
            ClickButton(&d, wxID_OK);
        });
        script.On("Manual Interaction Specifications", [&](wxDialog& d) {
            parents.push_back(d.GetParent());
            EXPECT_EQ(ListRows(&d, 8725), (Lines{"  1    4   1.0000       0    0      1   Y"}));
            ClickButton(&d, wxID_CANCEL);
        });
        Menu(ID_MAIN_NEW);
        PumpEvents();
        const Lines trail = script.Trail();
        const auto at = [&trail](const std::string& line) {
            return std::find(trail.begin(), trail.end(), line) - trail.begin();
        };
        EXPECT_LT(at("[] There are no Tau angles present - do you want to add some? "), at("Tau Angle Specifications"));
        EXPECT_LT(at("Tau Angle Specifications"), at("Psi Angle Specifications"));
        EXPECT_LT(at("Psi Angle Specifications"), at("Automatic Interaction Specifications"));
        EXPECT_LT(at("Automatic Interaction Specifications"), at("Manual Interaction Specifications"));
        EXPECT_LT(at("Manual Interaction Specifications"), static_cast<long>(trail.size()));
    }
    EXPECT_EQ(parents, (std::vector<wxWindow*>(4, init_frame)));
    ASSERT_EQ(tau_spec_count, 1);
    EXPECT_EQ(tau_specs[0].force, 0.25);
    EXPECT_EQ(psi_spec_count, 1);
    EXPECT_EQ(interaction_spec_count, 1);
    EXPECT_EQ(manual_interaction_spec_count, 0);
}

TEST_F(StructureCommands, NewOffersTheUreyBradleyData)
{
    recorder_.Answer(wxNO);   // keep no symmetry
    recorder_.Answer(wxOK);   // delete the sample's forces
    recorder_.Answer(wxYES);  // step through the force dialogs
    recorder_.Answer(wxNO);   // bonds
    recorder_.Answer(wxNO);   // angles
    recorder_.Answer(wxNO);   // tau angles
    recorder_.Answer(wxNO);   // psi angles
    recorder_.Answer(wxYES);  // Urey-Bradley
    recorder_.SetDefaultAnswer(wxNO);
    wxWindow* parent = nullptr;
    {
        ModalScript script(&recorder_);
        script.Answer("Title/Axes", wxID_CANCEL);
        script.On("Symmetry Option", ChooseNoSymmetry);
        script.Answer("Input Atoms", wxID_OK);
        script.Answer("Atom Types", wxID_CANCEL);
        script.On("Urey-Bradley Data", [&](wxDialog& d) {
            parent = d.GetParent();
            EXPECT_TRUE(ListRows(&d, 8140).empty());
            ClickButton(&d, 8142);
            ClickButton(&d, wxID_OK);
        });
        script.On("Urey-Bradley Polyhedron Specifications", [](wxDialog& d) {
            SetFieldText(&d, 8968, "8");
            SetFieldText(&d, 8969, "4");
            ClickButton(&d, wxID_OK);
        });
        Menu(ID_MAIN_NEW);
        PumpEvents();
        EXPECT_TRUE(recorder_.Saw("There are no Urey-Bradley forces present - do you want to add some? "))
            << recorder_.All();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(parent, init_frame);
    ASSERT_EQ(ub_polyhedron_count, 1);
    EXPECT_EQ(ub_polyhedra[0].centre_type, 8);
    EXPECT_EQ(ub_polyhedra[0].coordination_number, 4);
}

}  // namespace
