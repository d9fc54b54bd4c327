// The Pre-Calculation Rotations dialog: any angle, the translation-flag
// box, Cancel, and the setting rotation offered after every OK.
#include "editors/structure/rotations_dialog.h"

#include "base/app_globals.h"
#include "run/run_settings.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/filename.h>

#include <functional>
#include <string>
#include <vector>

namespace {

enum { kX = 8637, kY = 8638, kZ = 8639, kRotateFlags = 8694 };

using Step = std::function<void(Crotations&)>;

// The cast gives null when the identifier belongs to no control or to one that is not a check box.
// The steps use the result directly, so the identifiers above have to match the dialog.
wxCheckBox* Box(wxWindow* dialog, int id) { return wxDynamicCast(dialog->FindWindow(id), wxCheckBox); }

class Rotations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One whole number, one with a decimal and one negative, to see that the fields show 10,
        // 20.5 and -30 without padding zeros.
        pre_rotation_angles[0] = 10.0;
        pre_rotation_angles[1] = 20.5;
        pre_rotation_angles[2] = -30.0;
        rotate_translation_flags = 0;
        siesta_fixed_orientation = 0;
        // With this group and a right-angled cell no setting rotation is offered, so the tests
        // that leave both alone see no question after OK.
        point_group_number = 1;
        jsymop = 1;
        space_group_number = 1;
        rhombohedral_axes = 0;
        cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
    }
    // The flag is set back here so that a test which stops after ticking the box leaves nothing
    // for later ones.
    void TearDown() override { rotate_translation_flags = 0; }

    bool Run(const std::vector<Step>& steps)
    {
        // The dialog is declared before the script so that it outlives the handlers, which hold a
        // reference to it. They use this reference and not the wxDialog they are given, because
        // the steps need members of Crotations such as HelpPage.
        Crotations dialog;
        ModalScript script(&recorder_);
        for (const Step& step : steps)
            script.On("Pre-Calculation Rotations", [&dialog, step](wxDialog&) { step(dialog); });
        return dialog.Run(nullptr);
    }

    ReportRecorder recorder_;
};

TEST_F(Rotations, AnyAngleIsStoredWithTheFlagBox)
{
    std::string title;
    std::string help_page;
    ASSERT_TRUE(Run({[&](Crotations& d) {
        // Copied out while the dialog exists; it is gone when Run returns.
        title = std::string(d.GetTitle().To8BitData().data());
        help_page = d.HelpPage();
        EXPECT_EQ(ControlText(&d, kX), "10");
        EXPECT_EQ(ControlText(&d, kY), "20.5");
        EXPECT_EQ(ControlText(&d, kZ), "-30");
        EXPECT_FALSE(Box(&d, kRotateFlags)->GetValue());
        EXPECT_EQ(ControlText(&d, kRotateFlags), "Rotate lattice translation flags (polymers)");
        SaveScreenshotAtOrigin(&d, "rotations");
        SetFieldText(&d, kX, "-90");
        // 400 is stored as typed, neither refused nor brought below 360.
        SetFieldText(&d, kY, "400");
        SetFieldText(&d, kZ, "0");
        Box(&d, kRotateFlags)->SetValue(true);
        ClickButton(&d, wxID_OK);
    }})) << recorder_.All();
    EXPECT_EQ(title, "Pre-Calculation Rotations");
    EXPECT_EQ(help_page, "hidd_rotations.htm");
    EXPECT_TRUE(wxFileName::FileExists(SourcePath("data/html/" + help_page)));
    EXPECT_EQ(pre_rotation_angles[0], -90.0);
    EXPECT_EQ(pre_rotation_angles[1], 400.0);
    EXPECT_EQ(pre_rotation_angles[2], 0.0);
    EXPECT_EQ(rotate_translation_flags, 1);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();

    // Unticked again: 0.
    ASSERT_TRUE(Run({[&](Crotations& d) {
        EXPECT_TRUE(Box(&d, kRotateFlags)->GetValue());
        Box(&d, kRotateFlags)->SetValue(false);
        ClickButton(&d, wxID_OK);
    }}));
    EXPECT_EQ(rotate_translation_flags, 0);
}

TEST_F(Rotations, CancelAndTextThatIsNoNumberChangeNothing)
{
    EXPECT_FALSE(Run({[&](Crotations& d) {
        SetFieldText(&d, kX, "45");
        Box(&d, kRotateFlags)->SetValue(true);
        ClickButton(&d, wxID_CANCEL);
    }}));
    EXPECT_EQ(pre_rotation_angles[0], 10.0);
    EXPECT_EQ(rotate_translation_flags, 0);

    bool stayed_open = false;
    EXPECT_FALSE(Run({[&](Crotations& d) {
        SetFieldText(&d, kZ, "ninety");
        // Field x holds a valid number, but one bad field keeps it from being stored too: angle 0
        // stays 10.0. The dialog also stays open, which has to be read here, right after the
        // click.
        SetFieldText(&d, kX, "45");
        ClickButton(&d, wxID_OK);
        stayed_open = d.IsModal();
    }}));
    EXPECT_TRUE(stayed_open);
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text, "'ninety' is invalid: z-axis takes one number");
    EXPECT_EQ(recorder_.entries[0].caption, "Error retrieving number from input box");
    EXPECT_EQ(pre_rotation_angles[0], 10.0);
}

TEST_F(Rotations, TheSettingRotationIsOfferedAfterEveryOk)
{
    // A monoclinic cell in the second setting (beta oblique) in point group
    // C2: its rotation is offered even when the angles were not touched.
    point_group_number = 4;
    cell_beta = 100.0 * deg_to_rad;
    pre_rotation_angles[0] = pre_rotation_angles[1] = pre_rotation_angles[2] = 0.0;
    const std::string question = "Monoclinic crystals in the second setting should be rotated -90 degrees on x to "
                                 "bring the unique axis parallel to z - do you want to set this rotation?";
    // Declining the rotation does not undo the OK: Run still returns true and the angle on x stays
    // 0.
    recorder_.Answer(wxCANCEL);
    ASSERT_TRUE(Run({[&](Crotations& d) { ClickButton(&d, wxID_OK); }}));
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text, question);
    EXPECT_EQ(pre_rotation_angles[0], 0.0);

    recorder_.Clear();
    recorder_.Answer(wxOK);
    ASSERT_TRUE(Run({[&](Crotations& d) { ClickButton(&d, wxID_OK); }}));
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(pre_rotation_angles[0], -90.0);

    // Once set, nothing more is asked; Cancel asks nothing either.
    recorder_.Clear();
    // The previous run left -90 on x, which is what the offer would set, so this step depends on
    // the one before it.
    ASSERT_TRUE(Run({[&](Crotations& d) { ClickButton(&d, wxID_OK); }}));
    EXPECT_FALSE(Run({[&](Crotations& d) { ClickButton(&d, wxID_CANCEL); }}));
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

}  // namespace
