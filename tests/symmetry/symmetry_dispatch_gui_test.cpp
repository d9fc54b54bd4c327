// The symmetry command: from each option, the user's path through the
// chooser, the option dialogs and the questions, with the dialogs and
// messages seen in order and the option at the end.
#include "no_symmetry_expect.h"
#include "symmetry_fixture.h"

#include "symmetry/custom_symmetry_dialog.h"
#include "symmetry/point_group_dialog.h"
#include "symmetry/space_group_dialog.h"
#include "symmetry/symmetry_option_dialog.h"

#include "support/wait_for.h"

#include <wx/radiobox.h>
#include <wx/uiaction.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

const char* const kChooser = "Symmetry Option";
const char* const kSpaceGroup = "Space-Group Symmetry";
const char* const kPointGroup = "Symmetry - Point Group from Table";
const char* const kCustom = "Symmetry - Custom";
const char* const kP21c = "P_1_21/c_1";
const char* const kNoSymmetryNow = "[] Current option is to use no symmetry - do you want to change ?";

struct DispatchPath {
    const char* name;
    int start_option;
    std::vector<int> answers;                                  // to the questions, in order
    std::vector<std::pair<const char*, DialogAction>> dialogs; // in order
    Lines trail;
    int final_option;
    const char* final_hm;   // "P1": the no-symmetry state
    int final_choice;       // point_group_choice, 22 before
};

void PrintTo(const DispatchPath& path, std::ostream* os) { *os << path.name; }

const DispatchPath kPaths[] = {
    {"NewModelCancelEndsWithoutAnOption",
     0,
     {},
     {{kChooser, Choose(0, -1)}},
     {kChooser},
     0, kP21c, 22},
    {"NewModelSpaceGroupThenCancel",
     0,
     {},
     {{kChooser, Choose(0, 0)}, {kSpaceGroup, Press(wxID_CANCEL)}},
     {kChooser, kSpaceGroup},
     0, kP21c, 22},
    {"NoSymmetryNoChangesNothing", 5, {wxNO}, {}, {kNoSymmetryNow}, 5, kP21c, 22},
    {"NoSymmetryYesChooserUseNoSymmetryNo",
     5,
     {wxYES, wxNO},
     {{kChooser, Choose(3, 3)}},
     {kNoSymmetryNow, kChooser, kNoSymmetryNow},
     5, "P1", 0},
    {"SpaceGroupChangeOptionSpaceGroupEnds",
     1,
     {},
     {{kSpaceGroup, Press(8049)}, {kChooser, Choose(0, 0)}},
     {kSpaceGroup, kChooser},
     1, kP21c, 22},
    {"PointGroupChangeOptionPointGroupEnds",
     2,
     {},
     {{kPointGroup, Press(8819)}, {kChooser, Choose(1, 1)}},
     {kPointGroup, kChooser},
     2, kP21c, 22},
    {"SymFileChangeOptionPointGroupShowsItAgain",
     3,
     {},
     {{kPointGroup, Press(8819)}, {kChooser, Choose(1, 1)}, {kPointGroup, Press(wxID_CANCEL)}},
     {kPointGroup, kChooser, kPointGroup},
     3, kP21c, 22},
    {"SymFileChangeOptionCustomShowsCustom",
     3,
     {},
     {{kPointGroup, Press(8819)}, {kChooser, Choose(1, 2)}, {kCustom, Press(wxID_CANCEL)}},
     {kPointGroup, kChooser, kCustom},
     3, kP21c, 22},
    {"CustomChangeOptionCustomShowsItAgain",
     4,
     {},
     {{kCustom, Press(8880)}, {kChooser, Choose(2, 2)}, {kCustom, Press(wxID_CANCEL)}},
     {kCustom, kChooser, kCustom},
     4, "P_1", 22},
    {"Option11SpaceGroupShowsItAgain",
     11,
     {},
     {{kSpaceGroup, Press(8049)}, {kChooser, Choose(0, 0)}, {kSpaceGroup, Press(wxID_CANCEL)}},
     {kSpaceGroup, kChooser, kSpaceGroup},
     11, kP21c, 22},
    {"CancelInChooserKeepsTheSpaceGroup",
     1,
     {},
     {{kSpaceGroup, Press(8049)}, {kChooser, Choose(0, -1)}},
     {kSpaceGroup, kChooser},
     1, kP21c, 22},
    {"CancelInChooserKeepsThePointGroup",
     2,
     {},
     {{kPointGroup, Press(8819)}, {kChooser, Choose(1, -1)}},
     {kPointGroup, kChooser},
     2, kP21c, 22},
    {"CancelInChooserKeepsTheSymFile",
     3,
     {},
     {{kPointGroup, Press(8819)}, {kChooser, Choose(1, -1)}},
     {kPointGroup, kChooser},
     3, kP21c, 22},
    {"CancelInChooserKeepsNoSymmetry",
     5,
     {wxYES},
     {{kChooser, Choose(3, -1)}},
     {kNoSymmetryNow, kChooser},
     5, kP21c, 22},
    {"PointGroupChangeOptionNoSymmetry",
     2,
     {wxNO},
     {{kPointGroup, Press(8819)}, {kChooser, Choose(1, 3)}},
     {kPointGroup, kChooser, kNoSymmetryNow},
     5, "P1", 0},
    {"Option7ShowsNothing", 7, {}, {}, {}, 7, kP21c, 22},
};

class SymmetryDispatch : public SymmetryDialogTest, public ::testing::WithParamInterface<DispatchPath> {};

} // namespace

TEST_P(SymmetryDispatch, FollowsThePathAndEndsWithTheOption)
{
    const DispatchPath& path = GetParam();
    // A model in P 21/c with its custom operators and a .sym file choice.
    jsymop = path.start_option;
    space_group_number = 14;
    SetText(space_group_number_text, sizeof space_group_number_text, "14:b1");
    SetText(space_group_hm, sizeof space_group_hm, "P_1_21/c_1");
    SetText(space_group_hall, sizeof space_group_hall, "-P 2ybc");
    point_group_number = 16;
    lattice_centring = 1;
    SetText(lattice_letter, sizeof lattice_letter, "P");
    acentric_group = 1;
    SetOperators({"X,Y,Z; "});
    point_group_choice = 22;
    for (int answer : path.answers)
        rec_.Answer(answer);
    ModalScript script(&rec_);
    for (const auto& [title, act] : path.dialogs)
        script.On(title, act);

    const bool option = RunSymmetryDialogs(nullptr);

    EXPECT_EQ(script.Trail(), path.trail);
    EXPECT_EQ(option, path.final_option != 0);
    EXPECT_EQ(jsymop, path.final_option);
    EXPECT_STREQ(space_group_hm, path.final_hm);
    EXPECT_EQ(point_group_choice, path.final_choice);
    if (std::string(path.final_hm) == "P1")
        ExpectNoSymmetryOverP21c();
}

INSTANTIATE_TEST_SUITE_P(Paths, SymmetryDispatch, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<DispatchPath>& info) { return info.param.name; });

namespace {

// The ways a user leaves the chooser without choosing.
enum class Leave { CancelButton, EscapeKey, CloseBox };

struct LeaveCase {
    const char* name;
    Leave leave;
    int start_option;
    std::vector<std::pair<const char*, DialogAction>> before;   // dialogs before the chooser
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// Leaves the dialog as the case says, and checks that it was that which
// ended it (the script would cancel a dialog left open).
DialogAction LeaveBy(Leave leave)
{
    return [leave](wxDialog& d) {
        switch (leave) {
        case Leave::CancelButton: ClickButton(&d, wxID_CANCEL); break;
        case Leave::EscapeKey: {
            // The key as the keyboard gives it, to the dialog that has the
            // focus.
            d.Raise();
            d.SetFocus();
            PumpEvents();
            wxUIActionSimulator keyboard;
            keyboard.Char(WXK_ESCAPE);
            WaitFor([&d] { return d.GetReturnCode() == wxID_CANCEL; }, 5000, PumpEvents);
            break;
        }
        case Leave::CloseBox: d.Close(); break;
        }
        EXPECT_EQ(d.GetReturnCode(), wxID_CANCEL);
    };
}

class LeavingTheChooser : public SymmetryDialogTest, public ::testing::WithParamInterface<LeaveCase> {};

const LeaveCase kLeaveCases[] = {
    {"NewModelCancelButton", Leave::CancelButton, 0, {}},
    {"NewModelEscapeKey", Leave::EscapeKey, 0, {}},
    {"NewModelCloseBox", Leave::CloseBox, 0, {}},
    {"PointGroupCancelButton", Leave::CancelButton, 2, {{kPointGroup, Press(8819)}}},
    {"PointGroupEscapeKey", Leave::EscapeKey, 2, {{kPointGroup, Press(8819)}}},
    {"PointGroupCloseBox", Leave::CloseBox, 2, {{kPointGroup, Press(8819)}}},
};

} // namespace

// Cancel, Esc and the close box leave the chooser once, with the option as
// it was and not a word: a new model ends without an option (New is then
// cancelled), a model with one keeps it.
TEST_P(LeavingTheChooser, EndsTheCommandWithTheOptionAsItWas)
{
    const LeaveCase& c = GetParam();
    jsymop = c.start_option;
    SetText(space_group_hm, sizeof space_group_hm, "P_1_21/c_1");
    point_group_choice = 4;
    ModalScript script(&rec_);
    Lines dialogs;
    for (const auto& [title, act] : c.before) {
        script.On(title, act);
        dialogs.push_back(title);
    }
    script.On(kChooser, LeaveBy(c.leave));
    dialogs.push_back(kChooser);

    EXPECT_EQ(RunSymmetryDialogs(nullptr), c.start_option != 0);

    EXPECT_EQ(script.Trail(), dialogs);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    EXPECT_EQ(jsymop, c.start_option);
    EXPECT_STREQ(space_group_hm, "P_1_21/c_1");
    EXPECT_EQ(point_group_choice, 4);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheChooser, ::testing::ValuesIn(kLeaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

// Each dialog with its title and help page, as the user sees it.
TEST_F(SymmetryDialogTest, ChooserShowsTheFourOptionsAndItsHelpPage)
{
    jsymop = 4;
    std::string page;
    wxString labels;
    ModalScript script(&rec_);
    script.On(kChooser, [&](wxDialog& d) {
        page = static_cast<Csymdlg&>(d).HelpPage();
        auto* box = wxDynamicCast(d.FindWindow(8817), wxRadioBox);
        ASSERT_NE(box, nullptr);
        for (unsigned i = 0; i < box->GetCount(); ++i)
            labels += box->GetString(i) + "|";
        EXPECT_EQ(box->GetSelection(), 2);
        Shoot(d, "symmetry_option_dialog");
        ClickButton(&d, kHelpButtonId);  // no help client here: nothing happens
        EXPECT_TRUE(d.IsModal());
        ClickButton(&d, wxID_CANCEL);
    });
    Csymdlg chooser;
    EXPECT_EQ(chooser.Run(nullptr), 0);
    EXPECT_EQ(page, "hidd_input1_symmetry.htm");
    EXPECT_EQ(labels, "Space group|Point group|Custom point or space group|Use no symmetry|");
    EXPECT_EQ(jsymop, 4);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}
