// The least-squares inputs from the main window on the water sample: the
// Control window's Force List and Input > Observed open their editors over
// the main window, and what they set is what the Calculate check of a
// refinement counts.
#include "main_panel_fixture.h"

#include "editors/structure/observed_file.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/run_settings.h"
#include "symmetry/species.h"
#include "support/modal_script.h"

namespace {

class LeastSquaresInputs : public OpenSample {
protected:
    void TearDown() override
    {
        calc_type = saved_calc_type_;
        frq_file_path.clear();
        OpenSample::TearDown();
    }
    int saved_calc_type_ = calc_type;
};

TEST_F(LeastSquaresInputs, ForceListAndObservedPrepareARefinement)
{
    // Nothing refined, nothing observed.
    for (BondSpec& s : bond_specs)
        s.lsq_fixed = 1;
    for (AngleSpec& s : angle_specs)
        s.lsq_fixed = 1;
    FreeObservedWavenumbers();
    observed_frequency_count = 0;
    calc_type = 1;
    EXPECT_FALSE(CheckLeastSquaresRun());
    EXPECT_EQ(recorder_.Shown(),
              (Lines{"[Warning] No force constants selected for least squares - click Force List to select"}));

    // Force List: Set All, then OK.
    wxWindow* list_parent = nullptr;
    {
        ModalScript script(&recorder_);
        script.On("Overall Forces List", [&](wxDialog& d) {
            list_parent = d.GetParent();
            ClickButton(&d, 8923);
            ClickButton(&d, wxID_OK);
        });
        recorder_.Clear();
        recorder_.Answer(wxOK);
        data_modified = false;
        supercell_force_file_valid = 1;
        Button(ID_PANEL_FORCE_LIST);
        EXPECT_EQ(script.Trail(), (Lines{"Overall Forces List", "[] Set all least-squares flags?"}));
    }
    EXPECT_EQ(list_parent, main_frame);
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(supercell_force_file_valid, 0);
    ASSERT_GT(fcon_count, 0);
    recorder_.Clear();
    EXPECT_FALSE(CheckLeastSquaresRun());
    EXPECT_EQ(recorder_.Shown(), (Lines{"[Warning] No observed frequencies - cannot do least-squares"}));

    // Input > Observed: values read from a file into the current lists.
    if (species_per_pass == 0)
        SetupSpeciesList();
    const std::string frq = dir_.Write("water.frq", "    1   3657.0 1\n    1   1595.0 1\n    4   3756.0 1\n");
    wxWindow* observed_parent = nullptr;
    {
        ModalScript script(&recorder_);
        script.On("Observed Wavenumbers", [&](wxDialog& d) {
            observed_parent = d.GetParent();
            SetFieldText(&d, 8403, frq);
            ClickButton(&d, 8325);
            ClickButton(&d, wxID_OK);
        });
        recorder_.Clear();
        Menu(ID_OBSERVED);
    }
    EXPECT_EQ(observed_parent, main_frame);
    EXPECT_EQ(observed_frequency_count, 3);

    recorder_.Clear();
    EXPECT_TRUE(CheckLeastSquaresRun()) << recorder_.All();
    EXPECT_EQ(refined_fcon_count, fcon_count);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

}  // namespace
