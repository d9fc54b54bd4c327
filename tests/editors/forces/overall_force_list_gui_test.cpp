// "Overall Forces List" driven under the X server as a user works it: the
// pages and their stepping, the rows and boxes, a flag ticked and stored
// through to the bond editor, the question before leaving a changed page,
// Set All and Clear All, values left bit-identical by paging, and the help
// page.
#include "editors/forces/overall_force_list_dialog.h"

#include "base/app_globals.h"
#include "base/growable_table.h"
#include "base/utilities_gui.h"
#include "editors/forces/fifteen_force_constants.h"
#include "editors/forces/force_list_editors_dialog.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/statbox.h>

#include <functional>
#include <string>

namespace {

// Works the modal list window through its controls and then looks at the model tables behind it.
// Drive registers a callback under the window title, runs the dialog and returns its result: true
// after OK, false after Cancel. Inside the callback the tests click, type and tick by control ID,
// while the recorder supplies the answers queued beforehand and keeps the questions and messages
// shown. A page reaches the model when it is left with Yes, by Set All or Clear All, or on OK; a
// later Cancel does not take back what was already stored.
const char* const kTitle = "Overall Forces List";
constexpr int kHeading = 9023;
constexpr int kLast10 = 8152;
constexpr int kNext10 = 8153;
constexpr int kClearAll = 8922;
constexpr int kSetAll = 8923;
// The value and check box IDs are not consecutive, so both tables are indexed by row, 0 to 9.
constexpr int kValueIds[10] = {8136, 8149, 8150, 8151, 8917, 8918, 8919, 8920, 8921, 8916};
constexpr int kCheckIds[10] = {8173, 8792, 8793, 8794, 8795, 8796, 8797, 8798, 8799, 8915};

// The row must be 0 to 9 and d the open list, since the box found is used directly.
bool Ticked(wxWindow& d, int row) { return wxDynamicCast(d.FindWindow(kCheckIds[row]), wxCheckBox)->GetValue(); }
// Values are compared as displayed text, so the expected strings carry the display's rounding.
std::string Value(wxWindow& d, int row) { return ControlText(&d, kValueIds[row]); }
// The name fields do have consecutive IDs, starting right after the heading's.
std::string Name(wxWindow& d, int row) { return ControlText(&d, 9024 + row); }

// The specifications, the vector and the list font are globals, so they are emptied before and
// after each test to keep tests independent of their order.
class OverallForceList : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeForceConstantSpecs();
        FreeForceConstantVector();
        // A fixed-pitch face keeps the space-padded columns of the rows aligned.
        list_font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
    }
    void TearDown() override
    {
        FreeForceConstantSpecs();
        FreeForceConstantVector();
        list_font = wxNullFont;
    }

    // Runs the list with act inside its modal loop.
    bool Drive(DialogAction act)
    {
        // The script is made before the dialog so that it is in place when Run enters the modal
        // loop.
        ModalScript script(&rec_);
        script.On(kTitle, std::move(act));
        Cbiglist dialog;
        return dialog.Run(nullptr);
    }

    ReportRecorder rec_;
};

TEST_F(OverallForceList, PagesStepByTenAndStopAtTheEnds)
{
    MakeFifteenForceConstants();
    std::string picture;
    // Capturing by reference works because Drive runs the callback before it returns. The result
    // is false because the callback ends with Cancel.
    EXPECT_FALSE(Drive([&](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, kHeading), "Showing coordinates 1 through 10 of 15");
        EXPECT_EQ(Name(d, 0), "  1 Bond           6   8   0   0  ");
        EXPECT_EQ(Value(d, 0), "5");
        EXPECT_TRUE(Ticked(d, 0));    // flag 0
        EXPECT_FALSE(Ticked(d, 1));   // flag 1
        ClickButton(&d, kLast10);     // on the first page: nothing, no question
        EXPECT_EQ(ControlText(&d, kHeading), "Showing coordinates 1 through 10 of 15");

        ClickButton(&d, kNext10);
        EXPECT_EQ(ControlText(&d, kHeading), "Showing coordinates 11 through 15 of 15");
        EXPECT_EQ(Name(d, 0), " 11 Interaction    1   2   3   4  ");
        EXPECT_EQ(Value(d, 4), "-0.4");
        EXPECT_TRUE(Ticked(d, 4));
        // Past the fifteenth constant the value box reads "0" and is not blank.
        for (int r = 5; r < 10; ++r) {
            EXPECT_EQ(Name(d, r), "  ") << r;
            EXPECT_EQ(Value(d, r), "0") << r;
            EXPECT_FALSE(Ticked(d, r)) << r;
        }
        // A further step would start at 20, beyond the 15 constants, so the page stays.
        ClickButton(&d, kNext10);
        EXPECT_EQ(ControlText(&d, kHeading), "Showing coordinates 11 through 15 of 15");

        picture = SaveScreenshotAtOrigin(&d, "overall_forces_list");
        // The least-squares group is wider than its title, which shows
        // whole beside the frame's corners.
        wxWindow* group = d.FindWindow(kClearAll)->GetParent();
        ASSERT_TRUE(wxDynamicCast(group, wxStaticBox));
        // Requires at least eight pixels on both sides of the title text.
        EXPECT_GE(group->GetSize().x, group->GetTextExtent("Least squares").x + 2 * 8);
        ClickButton(&d, kLast10);
        EXPECT_EQ(ControlText(&d, kHeading), "Showing coordinates 1 through 10 of 15");
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_FALSE(picture.empty());
    // Nothing was edited, so no step may have raised the save question.
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(OverallForceList, TenOrNoForceConstantsHaveOnePage)
{
    struct Case {
        const char* name;
        int bonds;
        const char* heading;
    } cases[] = {{"ten", 10, "Showing coordinates 1 through 10 of 10"},
                 {"none", 0, "Showing coordinates 1 through 0 of 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case; otherwise the ten bonds of the first would still be there in the
        // second.
        FreeForceConstantSpecs();
        for (int i = 0; i < c.bonds; ++i) {
            BondSpec& b = NewRecord(bond_specs);
            SetTuples(b.pairs, {AtomPair{1, 6}});
            b.force = 1.0;
        }
        Drive([&](wxDialog& d) {
            EXPECT_EQ(ControlText(&d, kHeading), c.heading);
            // With exactly ten constants the next page would start at row 10 of 10, which is
            // empty, so Next 10 must stay put as it does with none.
            ClickButton(&d, kNext10);
            ClickButton(&d, kLast10);
            EXPECT_EQ(ControlText(&d, kHeading), c.heading);
            if (c.bonds == 0)
                for (int r = 0; r < 10; ++r) {
                    EXPECT_EQ(Name(d, r), "  ");
                    EXPECT_FALSE(Ticked(d, r));
                }
            ClickButton(&d, wxID_CANCEL);
        });
    }
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(OverallForceList, TickedFlagReachesTheBondEditorThroughOk)
{
    MakeFifteenForceConstants();
    EXPECT_TRUE(Drive([&](wxDialog& d) {
        EXPECT_FALSE(Ticked(d, 1));
        // Row 1 is bond 2, which starts with flag 1 and a clear box; ticking it must store 0.
        TickBox(&d, kCheckIds[1], true);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(fcon_descriptors[2].refine, 0);
    EXPECT_EQ(bond_specs[1].lsq_fixed, 0);

    // A second script serves the bond editor, which is opened on its own to show that it reads the
    // same stored flag.
    ModalScript script(&rec_);
    bool ticked = false;
    script.On("Bond Specifications", [&](wxDialog& d) {
        // List index 1 is bond 2, the one ticked above.
        SelectListItem(&d, 8725, 1);
        ticked = wxDynamicCast(d.FindWindow(8747), wxCheckBox)->GetValue();
        ClickButton(&d, wxID_CANCEL);
    });
    XBonds bonds;
    bonds.Run(nullptr);
    EXPECT_TRUE(ticked);
}

TEST_F(OverallForceList, ChangedPageAsksBeforeItIsLeft)
{
    MakeFifteenForceConstants();
    // The answers are used in order: Cancel for the first Next 10, No for the second.
    rec_.Answer(wxCANCEL).Answer(wxNO);
    Drive([&](wxDialog& d) {
        // Row 2 is bond 3, whose force starts as 7.
        SetFieldText(&d, kValueIds[2], "9.5");
        ClickButton(&d, kNext10);
        // Cancel: the page and the typed text stay.
        EXPECT_EQ(ControlText(&d, kHeading), "Showing coordinates 1 through 10 of 15");
        EXPECT_EQ(Value(d, 2), "9.5");
        ClickButton(&d, kNext10);
        EXPECT_EQ(ControlText(&d, kHeading), "Showing coordinates 11 through 15 of 15");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(bond_specs[2].force, 7.0);   // No stored nothing
    EXPECT_EQ(rec_.Shown(),
              (std::vector<std::string>{"[] Save changes in current list?", "[] Save changes in current list?"}));

    rec_.Clear();
    rec_.Answer(wxYES);
    Drive([&](wxDialog& d) {
        SetFieldText(&d, kValueIds[2], "9.5");
        // Bond 4 starts with flag 1, so its box is already clear. Storing the page must leave that
        // flag at 1 while bond 3 takes the new value.
        TickBox(&d, kCheckIds[3], false);
        ClickButton(&d, kNext10);
        EXPECT_EQ(ControlText(&d, kHeading), "Showing coordinates 11 through 15 of 15");
        ClickButton(&d, wxID_CANCEL);
    });
    // Yes stored the page on the way to the next one, and the Cancel that closed the list did not
    // undo it.
    EXPECT_EQ(bond_specs[2].force, 9.5);
    EXPECT_EQ(bond_specs[3].lsq_fixed, 1);
    EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{"[] Save changes in current list?"}));
}

TEST_F(OverallForceList, PagingUnchangedPagesAsksNothingAndKeepsEveryValue)
{
    MakeFifteenForceConstants();
    bond_specs[0].force = 12.345678;
    interaction_specs[0].force = 0.123456789;
    EXPECT_TRUE(Drive([&](wxDialog& d) {
        // The box shows six significant digits of 12.345678. Reading that text back would store
        // 12.3457, so an unedited value has to keep its original bits.
        EXPECT_EQ(Value(d, 0), "12.3457");
        ClickButton(&d, kNext10);
        ClickButton(&d, kLast10);
        ClickButton(&d, kNext10);
        // OK stores the page shown as well, so this covers both paging and closing.
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    EXPECT_EQ(bond_specs[0].force, 12.345678);
    EXPECT_EQ(interaction_specs[0].force, 0.123456789);
}

TEST_F(OverallForceList, SetAllAndClearAllReachEveryFlagAndSurviveCancel)
{
    MakeFifteenForceConstants();
    struct Case {
        int button;
        const char* question;
        int flag;
    } cases[] = {{kSetAll, "[] Set all least-squares flags?", 0},
                 {kClearAll, "[] Clear all least-squares flags?", 1}};
    // The second pass starts from the flags the first one left, all 0, since Cancel of the list
    // does not restore them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        rec_.Clear();
        rec_.Answer(wxCANCEL).Answer(wxOK);
        EXPECT_FALSE(Drive([&](wxDialog& d) {
            ClickButton(&d, c.button);   // Cancel of the question: nothing
            // After the question is cancelled the box is as before: clear in the first pass, where
            // bond 2 has flag 1, and ticked in the second, after Set All.
            EXPECT_EQ(Ticked(d, 1), c.flag == 1 ? true : false);
            ClickButton(&d, c.button);
            for (int r = 0; r < 10; ++r) EXPECT_EQ(Ticked(d, r), c.flag == 0) << r;
            // The page was stored by the button, so stepping on asks nothing; the two entries
            // checked below are the button's own question, shown twice.
            ClickButton(&d, kNext10);
            // The second page has five constants, and the blank rows below them stay clear.
            for (int r = 0; r < 5; ++r) EXPECT_EQ(Ticked(d, r), c.flag == 0) << r;
            ClickButton(&d, wxID_CANCEL);
        }));
        EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{c.question, c.question}));
        for (const BondSpec& b : bond_specs) EXPECT_EQ(b.lsq_fixed, c.flag);
        for (const AngleSpec& a : angle_specs) EXPECT_EQ(a.lsq_fixed, c.flag);
        for (const InteractionSpec& s : interaction_specs) EXPECT_EQ(s.lsq_fixed, c.flag);
        for (const ManualInteractionSpec& s : manual_interaction_specs) EXPECT_EQ(s.lsq_fixed, c.flag);
        for (int k = 1; k <= fcon_count; ++k) EXPECT_EQ(fcon_descriptors[k].refine, c.flag) << k;
    }
}

// A value typed as "4,5" on a page stops every way off it (Next 10, Last
// 10, and Set All and Clear All, which store the page) with the message
// naming the field: nothing is asked, stored or paged, and the text stays.
TEST_F(OverallForceList, NoWayOffAPageDropsTextThatDoesNotRead)
{
    MakeFifteenForceConstants();
    // Last 10 is tried from the second page because on the first it does nothing at all.
    const struct {
        const char* name;
        int button;
        bool second_page;
    } roads[] = {{"Next 10", kNext10, false}, {"Last 10", kLast10, true}, {"Set All", kSetAll, false},
                 {"Clear All", kClearAll, false}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        rec_.Clear();
        std::string heading;
        EXPECT_FALSE(Drive([&](wxDialog& d) {
            if (road.second_page)
                ClickButton(&d, kNext10);
            heading = ControlText(&d, kHeading);
            // Row 2 is bond 3 on the first page and automatic interaction 3 on the second, which
            // is why both tables are checked at the end.
            SetFieldText(&d, kValueIds[2], "4,5");
            ClickButton(&d, road.button);
            EXPECT_EQ(ControlText(&d, kHeading), heading);
            EXPECT_EQ(Value(d, 2), "4,5");
            ClickButton(&d, wxID_CANCEL);
        }));
        // One entry means that the message came and neither the save question nor the Set All or
        // Clear All question followed.
        ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
        // rfind from position 0 tests for a prefix; the rest of the message names the field.
        EXPECT_EQ(rec_.entries[0].text.rfind("'4,5' is invalid: ", 0), 0u) << rec_.entries[0].text;
        for (int i = 0; i < 6; ++i) {
            // The starting values are 5, 6, 7 and so on with flags alternating 0 and 1, so a Set
            // All or Clear All that went through would show in the flags.
            EXPECT_EQ(bond_specs[i].force, 5.0 + i) << i;
            EXPECT_EQ(bond_specs[i].lsq_fixed, i % 2) << i;
        }
        EXPECT_EQ(interaction_specs[2].force, 0.1 * 3);
    }
}

TEST_F(OverallForceList, HelpAsksForItsPageOfTheBook)
{
    // Declared here and not through Drive because the help page is asked for after the run has
    // ended.
    Cbiglist dialog;
    ModalScript script(&rec_);
    script.On(kTitle, Press(wxID_CANCEL));
    dialog.Run(nullptr);
    EXPECT_EQ(dialog.HelpPage(), "hidd_biglist.htm");
    // The page must be listed in the help project and also exist as a file with content.
    const std::string book = ReadWholeFile(SourcePath("data/html/Queltan.hhp"));
    EXPECT_NE(book.find("hidd_biglist.htm"), std::string::npos);
    EXPECT_FALSE(ReadWholeFile(SourcePath("data/html/hidd_biglist.htm")).empty());
}

}  // namespace
