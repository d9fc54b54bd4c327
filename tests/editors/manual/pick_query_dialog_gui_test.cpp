// The pick queries under the X server: their titles and lines, the group
// preselected from the remembered one and clamped to the kind's groups (also
// after Cancel), the choice and number carried over between kinds, a new
// group or an appended entry, the manual editor opened through its hook with
// the query as parent, the vector rebuilt and the model marked, and a group
// number with no group behind it refused. Screenshots:
// build/screenshots/pick_query_*.png.
#include "editors/manual/pick_query_dialog.h"

#include "base/app_globals.h"
#include "model/force_specs.h"
#include "run/generated_atoms.h"
#include "run/run_settings.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"

#include <gtest/gtest.h>
#include <wx/spinctrl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The queries work on program-wide state, so SetUp puts the spec tables, the remembered choice,
// the atoms and the editor hook into a known condition and TearDown clears them again. The hook is
// replaced by one that notes its calls, so a query can run to its end without a second window.
class PickQueryDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeForceConstantSpecs();
        // A new-group value of 1 stands for "make new" and 0 for "add to". Group 0 lies below the
        // lowest number the spin control offers, so a query has to raise it to 1.
        manual_query_new_group = 1;
        manual_query_group = 0;
        GrowArray(genat, 10);
        genat.count = 10;
        // The parity of the index picks the letter and the number is one higher: index 2 gives
        // "O3" and index 3 gives "H4", which the dialogs show for atoms 3 and 4.
        for (int i = 0; i < 10; ++i)
            std::snprintf(genat[i].label, sizeof genat[i].label, "%s%d", i % 2 ? "H" : "O", i + 1);
        // Saved before the next assignment overwrites it. The replacement captures this fixture,
        // so TearDown has to take it out before the fixture is destroyed.
        saved_runner_ = manual_editor_runner;
        manual_editor_runner = [this](ManualKind kind, wxWindow* parent) {
            editors_.push_back(kind);
            editor_parents_.push_back(parent);
            editor_titles_.push_back(parent ? parent->GetLabel().utf8_string() : "");
        };
        // Both flags start at the value that a change of the model flips, so a test can tell a
        // stored pick from a refused one.
        data_modified = false;
        supercell_force_file_valid = 1;
    }
    void TearDown() override
    {
        manual_editor_runner = saved_runner_;
        FreeForceConstantSpecs();
        genat.Free();
        manual_query_new_group = 1;
        manual_query_group = 0;
        data_modified = false;
    }

    // n bond groups of one pair each.
    static void BondGroups(int n)
    {
        // The pair is the same in each round, yet n calls give n groups, because the new-group
        // argument is true. A failed ASSERT leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        for (int i = 0; i < n; ++i) {
            const int pair[2] = {1, 2};
            ASSERT_TRUE(StorePickedTuple(ManualKind::Bond, true, 0, pair));
        }
    }

    static int Spin(wxDialog& d)
    {
        auto* spin = wxDynamicCast(d.FindWindow(ManualPickQuery::kGroupId), wxSpinCtrl);
        // A missing control gives -1, which cannot pass for a group number because the range
        // starts at 1.
        return spin ? spin->GetValue() : -1;
    }
    static std::pair<int, int> SpinRange(wxDialog& d)
    {
        auto* spin = wxDynamicCast(d.FindWindow(ManualPickQuery::kGroupId), wxSpinCtrl);
        return spin ? std::make_pair(spin->GetMin(), spin->GetMax()) : std::make_pair(-1, -1);
    }

    std::function<void(ManualKind, wxWindow*)> saved_runner_;
    std::vector<ManualKind> editors_;
    std::vector<wxWindow*> editor_parents_;
    std::vector<std::string> editor_titles_;
};

const char kBondTitle[] = "Add Atom Pair to Manual Bond Specification";
const char kAngleTitle[] = "Add Atom Triplet to Manual Angle Specification";

} // namespace

TEST_F(PickQueryDialogs, BondQueryShowsThePairAndPreselectsTheClampedGroup)
{
    ASSERT_NO_FATAL_FAILURE(BondGroups(5));
    // Above the five groups that exist, so the dialog has to bring it down to 5 before it fills
    // the spin control.
    manual_query_group = 7;
    ReportRecorder rec;
    ModalScript script(&rec);
    script.On(kBondTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, 9024), std::string(19, ' '));
        EXPECT_EQ(ControlText(&d, 9025), "You selected atom 3  -  O3");
        EXPECT_EQ(ControlText(&d, 9026), "and atom 4  -  H4   -  distance:  0.9572");
        EXPECT_EQ(ControlText(&d, 9027), "5 manual bond groups already defined - add to number: ");
        EXPECT_EQ(Spin(d), 5);
        EXPECT_EQ(SpinRange(d), std::make_pair(1, 5));
        // Item 1 of the choice is "make new" and item 0 is "add to", the same numbers as in
        // manual_query_new_group.
        EXPECT_EQ(ControlSelection(&d, ManualPickQuery::kChoiceId), 1);
        SaveWholeScreen("pick_query_bond");
        ClickButton(&d, wxID_CANCEL);
    });
    CBonds_byat_query query;
    // Run gives 0 when nothing was stored and 1 when the pick went into a group.
    EXPECT_EQ(query.Run(nullptr, 3, 4, 0.9572), 0);
    EXPECT_EQ(manual_query_group, 5) << "the clamp stays after Cancel";
    EXPECT_EQ(manual_bond_spec_count, 5);
    EXPECT_TRUE(editors_.empty());
    EXPECT_FALSE(data_modified);
}

TEST_F(PickQueryDialogs, MakeNewGroupStoresThePairAndOpensTheEditorOverTheQuery)
{
    // With one group already there, the new one must land at index 1 and get number 2.
    ASSERT_NO_FATAL_FAILURE(BondGroups(1));
    ModalScript script;
    script.On(kBondTitle, Press(wxID_OK));
    CBonds_byat_query query;
    EXPECT_EQ(query.Run(nullptr, 3, 4, 0.9572), 1);
    ASSERT_EQ(manual_bond_spec_count, 2);
    EXPECT_EQ(manual_bond_specs[1].pairs.count, 1);
    EXPECT_EQ(manual_bond_specs[1].pairs[0], (AtomPair{3, 4}));
    ASSERT_EQ(editors_.size(), 1u);
    EXPECT_EQ(editors_[0], ManualKind::Bond);
    // The hook must get the query itself as parent, not the null window that Run was given.
    EXPECT_EQ(editor_parents_[0], &query);
    EXPECT_EQ(editor_titles_[0], kBondTitle);
    // Afterwards the vector numbers the new group, and the model is changed.
    EXPECT_EQ(manual_bond_specs[1].fcon, 2);
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(supercell_force_file_valid, 0);
    EXPECT_EQ(manual_query_new_group, 1);
    // The 0 from SetUp was raised to the one group that existed when the query opened. It does not
    // move on to the new group 2.
    EXPECT_EQ(manual_query_group, 1);
}

TEST_F(PickQueryDialogs, ChoiceAndGroupCarryOverToTheNextKind)
{
    ASSERT_NO_FATAL_FAILURE(BondGroups(3));
    // Two angle groups against three bond groups: the number 3 remembered from the bond query is
    // then too high for the angle query and must become 2.
    for (int i = 0; i < 2; ++i) {
        const int triple[3] = {1, 2, 3};
        ASSERT_TRUE(StorePickedTuple(ManualKind::Angle, true, 0, triple));
    }
    ModalScript script;
    script.On(kBondTitle, [](wxDialog& d) {
        SelectRadioItem(&d, ManualPickQuery::kChoiceId, 0);
        auto* spin = wxDynamicCast(d.FindWindow(ManualPickQuery::kGroupId), wxSpinCtrl);
        ASSERT_NE(spin, nullptr);
        spin->SetValue(3);
        ClickButton(&d, wxID_OK);
    });
    CBonds_byat_query bond;
    EXPECT_EQ(bond.Run(nullptr, 7, 8, 1.5), 1);
    EXPECT_EQ(manual_bond_spec_count, 3);
    // Group 3 is index 2. It held the pair {1, 2} from BondGroups, so the appended pair is its
    // second entry.
    ASSERT_EQ(manual_bond_specs[2].pairs.count, 2);
    EXPECT_EQ(manual_bond_specs[2].pairs[1], (AtomPair{7, 8}));
    EXPECT_EQ(manual_query_new_group, 0);
    EXPECT_EQ(manual_query_group, 3);

    // The angle query offers "add to" group 2, the last of its two groups,
    // and stores the centre first.
    script.On(kAngleTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, ManualPickQuery::kChoiceId), 0);
        EXPECT_EQ(Spin(d), 2);
        EXPECT_EQ(ControlText(&d, 9025), "You selected atom 6  -  H6");
        EXPECT_EQ(ControlText(&d, 9026), "and atom 5  -  O5");
        EXPECT_EQ(ControlText(&d, 9027), "and atom 4  -  H4");
        EXPECT_EQ(ControlText(&d, 9028), "Angle value:  104.5 degrees");
        EXPECT_EQ(ControlText(&d, 9029), "2 manual angle groups already defined - add to number: ");
        SaveWholeScreen("pick_query_angle");
        ClickButton(&d, wxID_OK);
    });
    CAngle_byat_query angle;
    // The atoms are passed in the order picked, 6-5-4, with the centre in the middle. The stored
    // triple is {5, 6, 4}, while the dialog lines keep the picked order.
    EXPECT_EQ(angle.Run(nullptr, 6, 5, 4, 104.5), 1);
    ASSERT_EQ(manual_angle_specs[1].triples.count, 2);
    EXPECT_EQ(manual_angle_specs[1].triples[1], (AtomTriple{5, 6, 4}));
    EXPECT_EQ(editors_, (std::vector<ManualKind>{ManualKind::Bond, ManualKind::Angle}));
}

TEST_F(PickQueryDialogs, TauAndPsiQueriesShowFourAtomsAndTheirValue)
{
    ModalScript script;
    script.On("Add Atom Quadruplet to Manual Tau Specification", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, 9028), "and atom 4  -  H4");
        EXPECT_EQ(ControlText(&d, 9029), "0 manual tau groups already defined - add to number: ");
        EXPECT_EQ(ControlText(&d, 9030), "Tau angle value:  -90 degrees");
        ClickButton(&d, wxID_OK);
    });
    script.On("Add Atom Quadruplet to Manual Psi Specification", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, 9030), "Psi angle value:  45 degrees");
        SaveWholeScreen("pick_query_psi");
        ClickButton(&d, wxID_OK);
    });
    CTau_byat_query tau;
    // No group of either kind exists, so the default "make new" from SetUp creates the first one.
    // Unlike an angle, the four atoms are stored in the order they were picked.
    EXPECT_EQ(tau.Run(nullptr, 1, 2, 3, 4, -90.0), 1);
    CPsi_byat_query psi;
    EXPECT_EQ(psi.Run(nullptr, 4, 3, 2, 1, 45.0), 1);
    ASSERT_EQ(manual_tau_spec_count, 1);
    EXPECT_EQ(manual_tau_specs[0].quads[0], (AtomQuad{1, 2, 3, 4}));
    ASSERT_EQ(manual_psi_spec_count, 1);
    EXPECT_EQ(manual_psi_specs[0].quads[0], (AtomQuad{4, 3, 2, 1}));
}

TEST_F(PickQueryDialogs, AddingWithoutAnyGroupOfTheKindIsRefused)
{
    // "Add to" is preselected although no bond group exists. The spin control still shows 1 in a
    // range of 1 to 1, so the number alone looks valid and the refusal has to come from the group
    // count at OK.
    manual_query_new_group = 0;
    ReportRecorder rec;
    ModalScript script(&rec);
    script.On(kBondTitle, [](wxDialog& d) {
        EXPECT_EQ(Spin(d), 1);
        EXPECT_EQ(SpinRange(d), std::make_pair(1, 1));
        EXPECT_EQ(ControlSelection(&d, ManualPickQuery::kChoiceId), 0);
        ClickButton(&d, wxID_OK);
    });
    CBonds_byat_query query;
    EXPECT_EQ(query.Run(nullptr, 3, 4, 0.9572), 0);
    EXPECT_EQ(manual_bond_spec_count, 0);
    EXPECT_TRUE(editors_.empty());
    EXPECT_FALSE(data_modified);
    // The trail holds dialog titles and messages in the order they came: the query first, then its
    // warning.
    EXPECT_EQ(script.Trail(), (Lines{kBondTitle, "[Warning] There is no manual bond group yet - choose \"Make new "
                                                 "manual bond group\""}));
}
