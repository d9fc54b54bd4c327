// The Title/Axes dialog: what it shows of the model, the limits of the cell
// fields, the cells no calculation can take, what OK stores (and the crystal
// system and setting rotation that follow), Cancel, the one-line title, and
// leaving the fixed-orientation mode.
#include "editors/structure/title_axes_dialog.h"

#include "base/app_globals.h"
#include "base/utilities.h"
#include "model/model_settings.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/button.h>
#include <wx/filename.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

enum { kTitle = 8121, kA = 8130, kB = 8131, kC = 8132, kAlpha = 8133, kBeta = 8134, kGamma = 8135 };
enum { kTranslationA = 8691, kTranslationB = 8692, kTranslationC = 8693, kRemove = 8343 };

using Step = std::function<void(Ctitleaxes&)>;

wxCheckBox* Box(wxWindow* dialog, int id) { return wxDynamicCast(dialog->FindWindow(id), wxCheckBox); }

class TitleAxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What the dialog and these tests change, put back after the test
        // (a second SetUp inside a test keeps the first values).
        saved_.Keep(model_title, cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, no_translation_a,
                    no_translation_b, no_translation_c, siesta_fixed_orientation, point_group_number, jsymop,
                    space_group_number, crystal_system, rhombohedral_axes, monoclinic_unique_axis,
                    pre_rotation_angles);
        model_title = "Water";
        cell_a = 5.0;
        cell_b = 6.0;
        cell_c = 7.0;
        cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
        no_translation_a = 0;
        no_translation_b = 0;
        no_translation_c = 1;
        siesta_fixed_orientation = 0;
        point_group_number = 1;
        jsymop = 1;
        space_group_number = 1;
        crystal_system = -1;   // shows whether OK worked it out
        rhombohedral_axes = 0;
        for (double& r : pre_rotation_angles)
            r = 0.0;
    }

    // Runs the dialog, one step on each showing; showings counts them.
    bool Run(const std::vector<Step>& steps, int* showings = nullptr)
    {
        Ctitleaxes dialog;
        ModalScript script(&recorder_);
        for (const Step& step : steps)
            script.On("Title/Axes", [&dialog, step](wxDialog&) { step(dialog); });
        const bool result = dialog.Run(nullptr);
        if (showings)
            *showings = static_cast<int>(script.Dialogs().size());
        return result;
    }

    ReportRecorder recorder_;
    SavedGlobals saved_;
};

TEST_F(TitleAxes, ShowsTheModelAndOkStoresIt)
{
    std::string title;
    std::string help_page;
    const bool ok = Run({[&](Ctitleaxes& d) {
        title = std::string(d.GetTitle().To8BitData().data());
        help_page = d.HelpPage();
        EXPECT_EQ(ControlText(&d, kTitle), "Water");
        EXPECT_EQ(ControlText(&d, kA), "5");
        EXPECT_EQ(ControlText(&d, kB), "6");
        EXPECT_EQ(ControlText(&d, kC), "7");
        for (int id : {kAlpha, kBeta, kGamma})
            EXPECT_EQ(ControlText(&d, id), "90") << id;
        // Ticked means a lattice translation: the model stores the opposite.
        EXPECT_TRUE(Box(&d, kTranslationA)->GetValue());
        EXPECT_TRUE(Box(&d, kTranslationB)->GetValue());
        EXPECT_FALSE(Box(&d, kTranslationC)->GetValue());
        EXPECT_EQ(d.FindWindow(kRemove), nullptr);   // not in the fixed-orientation mode
        SaveScreenshotAtOrigin(&d, "title_axes");
        SetFieldText(&d, kTitle, "Ice Ih");
        SetFieldText(&d, kA, "4.5");
        SetFieldText(&d, kGamma, "120");
        Box(&d, kTranslationC)->SetValue(true);
        Box(&d, kTranslationA)->SetValue(false);
        ClickButton(&d, wxID_OK);
    }});
    EXPECT_EQ(title, "Title/Axes");
    EXPECT_EQ(help_page, "hidd_titleaxes.htm");
    EXPECT_TRUE(wxFileName::FileExists(SourcePath("data/html/" + help_page)));
    ASSERT_TRUE(ok) << recorder_.All();
    EXPECT_EQ(model_title, "Ice Ih");
    EXPECT_EQ(cell_a, 4.5);
    EXPECT_EQ(cell_b, 6.0);
    EXPECT_EQ(cell_alpha, 90.0 * deg_to_rad);
    EXPECT_NEAR(cell_alpha, M_PI / 2, 1e-7);
    EXPECT_NEAR(cell_gamma, 2 * M_PI / 3, 1e-7);
    EXPECT_EQ(no_translation_a, 1);
    EXPECT_EQ(no_translation_b, 0);
    EXPECT_EQ(no_translation_c, 0);
    // Right angles alpha and beta, gamma 120 with a and b unequal: a
    // monoclinic cell with unique axis c.
    EXPECT_EQ(crystal_system, 2);
    EXPECT_EQ(monoclinic_unique_axis, 2);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

TEST_F(TitleAxes, CellFieldsRefuseValuesBeyondTheirLimits)
{
    const struct {
        int id;
        const char* text;
        const char* refusal;   // null: accepted
    } cases[] = {
        {kAlpha, "181", "Value of 181 is higher than limit of 180: alpha takes a number of 180 or less"},
        {kGamma, "181", "Value of 181 is higher than limit of 180: gamma takes a number of 180 or less"},
        {kBeta, "0.05", "Value of 0.05 is lower than limit of 0.1: beta takes a number of 0.1 or more"},
        {kAlpha, "0.1", nullptr},
        {kGamma, "179.9", nullptr},
        {kA, "1000", nullptr},
        {kA, "1000.5", "Value of 1000.5 is higher than limit of 1000: a takes a number of 1000 or less"},
        {kC, "0.1", nullptr},
        {kB, "0.09", "Value of 0.09 is lower than limit of 0.1: b takes a number of 0.1 or more"},
        {kB, "six", "'six' is invalid: b takes one number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        SetUp();
        recorder_.Clear();
        bool stayed_open = false;
        const bool ok = Run({[&](Ctitleaxes& d) {
            SetFieldText(&d, c.id, c.text);
            ClickButton(&d, wxID_OK);
            stayed_open = d.IsModal();
        }});
        if (c.refusal) {
            EXPECT_TRUE(stayed_open);
            EXPECT_FALSE(ok);
            ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
            EXPECT_EQ(recorder_.entries[0].text, c.refusal);
            EXPECT_EQ(recorder_.entries[0].caption, "Error retrieving number from input box");
            EXPECT_EQ(cell_a, 5.0);
            EXPECT_EQ(crystal_system, -1);
            continue;
        }
        EXPECT_FALSE(stayed_open);
        ASSERT_TRUE(ok) << recorder_.All();
        const double value = std::atof(c.text);
        switch (c.id) {
        case kA: EXPECT_EQ(cell_a, value); break;
        case kC: EXPECT_EQ(cell_c, value); break;
        case kAlpha: EXPECT_EQ(cell_alpha, value * deg_to_rad); break;
        case kGamma: EXPECT_EQ(cell_gamma, value * deg_to_rad); break;
        default: ADD_FAILURE() << "no check for this field";
        }
    }
}

// Values each field takes on its own may still give no cell: such a cell is
// refused with the reason, the dialog stays open with what was typed, and
// the model keeps its cell. Mended there, the same OK stores it.
TEST_F(TitleAxes, ACellNoCalculationCanTakeIsRefusedAndTheDialogStays)
{
    // Whether three angles close into a cell, worked out apart (Python,
    // math.cos of math.radians): 1 - cos^2 a - cos^2 b - cos^2 g +
    // 2 cos a cos b cos g is -0.0895 for 100/100/170 (more than a full turn)
    // and 0 for 90/90/180 (flat); 0.137 for 100/100/150.
    const struct {
        const char* name;
        std::vector<std::pair<int, const char*>> typed;
        const char* refusal;
        std::vector<std::pair<int, const char*>> mended;
        double gamma_stored;   // degrees
    } cases[] = {
        {"gamma 180", {{kGamma, "180"}}, "Cell angle gamma = 180 is not between 0 and 180 degrees",
         {{kGamma, "179.5"}}, 179.5},
        {"alpha = beta = 100, gamma = 170", {{kAlpha, "100"}, {kBeta, "100"}, {kGamma, "170"}},
         "Cell angles alpha = 100, beta = 100, gamma = 170 give no real cell", {{kGamma, "150"}}, 150.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        recorder_.Clear();
        bool stayed_open = false;
        std::vector<std::string> shown_after_refusal;
        std::string messages_at_refusal;
        double a_at_refusal = 0, gamma_at_refusal = 0;
        int crystal_system_at_refusal = 0;
        const bool ok = Run({[&](Ctitleaxes& d) {
            for (const auto& t : c.typed)
                SetFieldText(&d, t.first, t.second);
            SetFieldText(&d, kA, "4.5");
            ClickButton(&d, wxID_OK);
            stayed_open = d.IsModal();
            messages_at_refusal = recorder_.All();
            a_at_refusal = cell_a;
            gamma_at_refusal = cell_gamma;
            crystal_system_at_refusal = crystal_system;
            for (const auto& t : c.typed)
                shown_after_refusal.push_back(ControlText(&d, t.first));
            if (shown_after_refusal.size() == 1)
                SaveScreenshotAtOrigin(&d, "title_axes_refused_cell");
            for (const auto& m : c.mended)
                SetFieldText(&d, m.first, m.second);
            ClickButton(&d, wxID_OK);
        }});
        EXPECT_TRUE(stayed_open);
        EXPECT_EQ(messages_at_refusal, "[Error] " + std::string(c.refusal) + "\n");
        EXPECT_EQ(a_at_refusal, 5.0);
        EXPECT_EQ(gamma_at_refusal, 90.0 * deg_to_rad);
        EXPECT_EQ(crystal_system_at_refusal, -1);
        ASSERT_EQ(shown_after_refusal.size(), c.typed.size());
        for (size_t k = 0; k < c.typed.size(); ++k)
            EXPECT_EQ(shown_after_refusal[k], c.typed[k].second);

        ASSERT_TRUE(ok) << recorder_.All();
        EXPECT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
        EXPECT_EQ(cell_a, 4.5);
        // The program's degree factor has ten decimals.
        EXPECT_NEAR(cell_gamma, c.gamma_stored * M_PI / 180, 1e-9);
        EXPECT_NE(crystal_system, -1);
    }
}

// Cancel after a refused OK stores nothing, and Remove shows the values the
// dialog opened with, not the refused ones.
TEST_F(TitleAxes, CancelOrRemoveAfterARefusedCellLeavesTheModel)
{
    EXPECT_FALSE(Run({[&](Ctitleaxes& d) {
        SetFieldText(&d, kBeta, "180");
        ClickButton(&d, wxID_OK);
        ClickButton(&d, wxID_CANCEL);
    }}));
    EXPECT_EQ(cell_beta, 90.0 * deg_to_rad);
    EXPECT_EQ(crystal_system, -1);

    siesta_fixed_orientation = 1;
    recorder_.Clear();
    std::string beta_shown_again;
    EXPECT_FALSE(Run({[&](Ctitleaxes& d) {
                          SetFieldText(&d, kBeta, "180");
                          ClickButton(&d, wxID_OK);
                          recorder_.Answer(wxOK);
                          ClickButton(&d, kRemove);
                      },
                      [&](Ctitleaxes& d) {
                          beta_shown_again = ControlText(&d, kBeta);
                          ClickButton(&d, wxID_CANCEL);
                      }}));
    EXPECT_EQ(beta_shown_again, "90");
    EXPECT_EQ(cell_beta, 90.0 * deg_to_rad);
    ASSERT_EQ(recorder_.entries.size(), 2u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text, "Cell angle beta = 180 is not between 0 and 180 degrees");
}

TEST_F(TitleAxes, TickingTheCAxisOfALayerStoresATranslation)
{
    ASSERT_EQ(no_translation_c, 1);
    bool c_ticked = true;
    ASSERT_TRUE(Run({[&](Ctitleaxes& d) {
        c_ticked = Box(&d, kTranslationC)->GetValue();
        Box(&d, kTranslationC)->SetValue(true);
        ClickButton(&d, wxID_OK);
    }}));
    EXPECT_FALSE(c_ticked);
    EXPECT_EQ(no_translation_c, 0);
    EXPECT_EQ(no_translation_a, 0);
}

TEST_F(TitleAxes, CancelLeavesTheModel)
{
    EXPECT_FALSE(Run({[&](Ctitleaxes& d) {
        SetFieldText(&d, kTitle, "Other");
        SetFieldText(&d, kA, "9");
        SetFieldText(&d, kBeta, "100");
        Box(&d, kTranslationA)->SetValue(false);
        ClickButton(&d, wxID_CANCEL);
    }}));
    EXPECT_EQ(model_title, "Water");
    EXPECT_EQ(cell_a, 5.0);
    EXPECT_EQ(cell_beta, 90.0 * deg_to_rad);
    EXPECT_EQ(no_translation_a, 0);
    EXPECT_EQ(crystal_system, -1);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

TEST_F(TitleAxes, OkWorksOutTheCrystalSystemBeforeOfferingTheSettingRotation)
{
    // Three equal angles other than 90 degrees: only the crystal system
    // worked out from the new cell makes it rhombohedral, and only then is
    // the rotation of the rhombohedral setting offered.
    recorder_.Answer(wxCANCEL);
    ASSERT_TRUE(Run({[&](Ctitleaxes& d) {
        for (int id : {kAlpha, kBeta, kGamma})
            SetFieldText(&d, id, "80");
        for (int id : {kA, kB, kC})
            SetFieldText(&d, id, "5");
        ClickButton(&d, wxID_OK);
    }}));
    EXPECT_EQ(crystal_system, 4);
    EXPECT_EQ(rhombohedral_axes, 1);
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_EQ(recorder_.entries[0].text, "Rhombohedral structures using the primitive cell must be rotated to bring "
                                         "the 3-fold axis parallel to c - do you want to set this rotation?");
    EXPECT_EQ(pre_rotation_angles[0], 0.0);

    // A monoclinic cell in the second setting: Yes sets -90 degrees about x.
    SetUp();
    point_group_number = 4;
    recorder_.Clear();
    recorder_.Answer(wxOK);
    ASSERT_TRUE(Run({[&](Ctitleaxes& d) {
        SetFieldText(&d, kBeta, "100");
        ClickButton(&d, wxID_OK);
    }}));
    EXPECT_EQ(crystal_system, 2);
    EXPECT_EQ(monoclinic_unique_axis, 0);
    ASSERT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    EXPECT_NE(recorder_.entries[0].text.find("Monoclinic crystals in the second setting"), std::string::npos);
    EXPECT_EQ(pre_rotation_angles[0], -90.0);
}

TEST_F(TitleAxes, TheTitleIsOneLineOfAtMost252Characters)
{
    ASSERT_TRUE(Run({[&](Ctitleaxes& d) {
        SetFieldText(&d, kTitle, "  Water\nin the gas phase\n");
        ClickButton(&d, wxID_OK);
    }}));
    EXPECT_EQ(model_title, "Water in the gas phase");

    // The field takes no more than the data file keeps, with a beep.
    const std::string long_title(300, 'x');
    size_t shown = 0;
    ASSERT_TRUE(Run({[&](Ctitleaxes& d) {
        SetFieldText(&d, kTitle, long_title);
        shown = ControlText(&d, kTitle).size();
        ClickButton(&d, wxID_OK);
    }}));
    EXPECT_EQ(shown, 252u);
    EXPECT_EQ(model_title, std::string(252, 'x'));
    EXPECT_GE(recorder_.bells, 1);
}

// A page break typed in the title reads as a blank; any other control
// character is refused with the title shown, the dialog staying open, and
// is never dropped from the title kept.
TEST_F(TitleAxes, APageBreakInTheTitleIsABlankAndOtherControlCharactersAreRefused)
{
    ASSERT_TRUE(Run({[&](Ctitleaxes& d) {
        SetFieldText(&d, kTitle, "Water\fH2O\vgas");
        ClickButton(&d, wxID_OK);
    }}));
    EXPECT_EQ(model_title, "Water H2O gas");
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();

    for (const char* typed : {"Wa\x1bter", "Water\x7f"}) {
        SCOPED_TRACE(typed);
        SetUp();
        recorder_.Clear();
        bool stayed_open = false;
        std::string messages_at_refusal;
        std::string title_at_refusal;
        ASSERT_TRUE(Run({[&](Ctitleaxes& d) {
            SetFieldText(&d, kTitle, typed);
            ClickButton(&d, wxID_OK);
            stayed_open = d.IsModal();
            messages_at_refusal = recorder_.All();
            title_at_refusal = model_title;
            SetFieldText(&d, kTitle, "Steam");
            ClickButton(&d, wxID_OK);
        }}));
        EXPECT_TRUE(stayed_open);
        EXPECT_EQ(messages_at_refusal, "[Error] The title \"" + VisibleText(typed) +
                                           "\" holds a control character: type the title without it\n");
        EXPECT_EQ(title_at_refusal, "Water");
        EXPECT_EQ(model_title, "Steam");
    }
}

// A title holding a character no data file can hold (an em dash, as a paste
// from any document brings) is refused at the field, naming the character:
// the dialog stays open with the title as typed, and the model keeps its
// title until the title is mended.
TEST_F(TitleAxes, ATitleWithACharacterNoFileHoldsIsRefusedNamingIt)
{
    const struct {
        const char* typed;   // UTF-8
        const char* named;
    } cases[] = {
        {"Caf\u00e9 at 25 \u00b0C \u2014 \u00bd \u00b5m", "\u2014"},
        {"Na\u20ac1 salt", "\u20ac"},
        {"Cl\u03b1\u03b2", "\u03b1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SetUp();
        recorder_.Clear();
        TakenText taken;
        std::string title_at_refusal, messages_at_refusal;
        ASSERT_TRUE(Run({[&](Ctitleaxes& d) {
            taken = TypeAndTake(d, kTitle, c.typed, wxID_OK);
            title_at_refusal = model_title;
            messages_at_refusal = recorder_.All();
            SetFieldUtf8(&d, kTitle, "Caf\u00e9 at 25 \u00b0C");
            ClickButton(&d, wxID_OK);
        }}));
        EXPECT_TRUE(taken.open);
        EXPECT_TRUE(taken.focus_in_field);
        EXPECT_EQ(taken.shown, c.typed);
        EXPECT_EQ(title_at_refusal, "Water");
        EXPECT_EQ(messages_at_refusal,
                  "[Error] Title holds \"" + std::string(c.named) + "\", which a QUELTAN file cannot hold\n");
        // Latin-1 letters are the file's own bytes.
        EXPECT_EQ(model_title, "Caf\xe9 at 25 \xb0" "C");
        EXPECT_EQ(recorder_.entries.size(), 1u) << recorder_.All();
    }
}

TEST_F(TitleAxes, RemoveLeavesTheFixedOrientationModeAndShowsTheDialogAgain)
{
    siesta_fixed_orientation = 1;
    int showings = 0;
    bool cancelled_question_kept_mode = false;
    std::string a_shown_again;
    bool remove_shown_again = false;
    const bool ok = Run(
        {
            [&](Ctitleaxes& d) {
                ASSERT_NE(d.FindWindow(kRemove), nullptr);
                SaveScreenshotAtOrigin(&d, "title_axes_fixed_orientation");
                // Cancel in the question: nothing happens.
                recorder_.Answer(wxCANCEL);
                ClickButton(&d, kRemove);
                cancelled_question_kept_mode = siesta_fixed_orientation == 1 && d.IsModal();
                // A change typed before Remove is dropped.
                SetFieldText(&d, kA, "9");
                recorder_.Answer(wxOK);
                ClickButton(&d, kRemove);
            },
            [&](Ctitleaxes& d) {
                a_shown_again = ControlText(&d, kA);
                remove_shown_again = d.FindWindow(kRemove) && d.FindWindow(kRemove)->IsShown();
                ClickButton(&d, kRemove);
                ClickButton(&d, wxID_CANCEL);
            },
        },
        &showings);
    EXPECT_FALSE(ok);
    EXPECT_EQ(showings, 2);
    EXPECT_TRUE(cancelled_question_kept_mode);
    EXPECT_EQ(a_shown_again, "5");
    EXPECT_TRUE(remove_shown_again);
    EXPECT_EQ(siesta_fixed_orientation, 0);
    EXPECT_EQ(cell_a, 5.0);
    ASSERT_EQ(recorder_.entries.size(), 3u) << recorder_.All();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(recorder_.entries[i].text,
                  "Remove fixed orientation (SIESTA) mode? \nCartesian force constants may no longer apply");
        EXPECT_EQ(recorder_.entries[i].caption, "");
        EXPECT_EQ(recorder_.entries[i].style & (wxOK | wxCANCEL), wxOK | wxCANCEL);
    }
    EXPECT_EQ(recorder_.entries[2].text, "Fixed orientation mode has already been removed");
    EXPECT_EQ(recorder_.entries[2].caption, "Message");
}

}  // namespace
