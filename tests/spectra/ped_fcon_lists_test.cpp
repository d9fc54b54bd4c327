// The PED force-constant lists as the plotting parameters take them: the
// text shown, the numbers read from a text, the messages of bad texts, the
// 20-number row, and when a stored list counts as changed.
#include "spectra/ped_fcon_lists.h"

#include "model/force_constant_vector.h"
#include "spectra/settings/spectra_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lists, their counts, the changed flag and fcon_count are globals, so SetUp copies them and
// TearDown writes them back, whatever a test stored in between.
class PedFconLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole row is copied, not just the first ped_curve_fcon_counts[b] numbers, so entries
        // past the count come back too.
        for (int b = 0; b < kPedCurves; ++b) {
            saved_counts_[b] = ped_curve_fcon_counts[b];
            for (int i = 0; i < kMaxPedFcons; ++i)
                saved_fcons_[b][i] = ped_curve_fcons[b][i];
        }
        saved_changed_ = ped_fcons_changed;
        saved_fcon_count_ = fcon_count;
        // The upper bound the list cases rely on: 30 must pass, 31 must fail, and the message
        // quotes the 30.
        fcon_count = 30;
    }
    void TearDown() override
    {
        for (int b = 0; b < kPedCurves; ++b) {
            ped_curve_fcon_counts[b] = saved_counts_[b];
            for (int i = 0; i < kMaxPedFcons; ++i)
                ped_curve_fcons[b][i] = saved_fcons_[b][i];
        }
        ped_fcons_changed = saved_changed_;
        fcon_count = saved_fcon_count_;
    }
    int saved_counts_[kPedCurves] = {};
    int saved_fcons_[kPedCurves][kMaxPedFcons] = {};
    int saved_changed_ = 0;
    int saved_fcon_count_ = 0;
};

// Gives count consecutive numbers, each followed by a blank as in the shown text: Numbers(1, 3) is
// "1 2 3 ".
std::string Numbers(int from, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(from + i) + " ";
    return text;
}

TEST_F(PedFconLists, ShowsABlankAfterEveryNumberAndNothingForAnUnusedCurve)
{
    ped_curve_fcon_counts[0] = 2;
    ped_curve_fcons[0][0] = 3;
    ped_curve_fcons[0][1] = 5;
    // The count alone makes the curve unused; the numbers in its row are left as they were.
    ped_curve_fcon_counts[1] = 0;
    EXPECT_EQ(FormatPedFconList(0), "3 5 ");
    EXPECT_EQ(FormatPedFconList(1), "");
}

// curve counts from 0 but the messages count from 1, so curve 3 is "curve 4" in the error. numbers
// is compared only for accepted texts, error only for refused ones.
struct ListCase {
    const char* name;
    std::string text;
    int curve;
    bool accepted;
    std::vector<int> numbers;
    std::string error;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ReadingAList : public PedFconLists, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ReadingAList, GivesTheNumbersOrTheMessage)
{
    const ListCase& c = GetParam();
    // Starts filled, so an accepted text has to replace the contents: for the blank text a
    // left-over 99 would not match the empty list.
    std::vector<int> numbers = {99};
    std::string error;
    EXPECT_EQ(ParsePedFconList(c.text, c.curve, numbers, error), c.accepted);
    if (c.accepted)
        EXPECT_EQ(numbers, c.numbers);
    else
        EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadingAList,
    ::testing::Values(
        ListCase{"ZeroIsSkipped", "3 0 5", 0, true, {3, 5}, ""},
        ListCase{"TabsAndLineEndsSeparate", "\t7\r\n8  \n", 0, true, {7, 8}, ""},
        ListCase{"EmptyGivesNoNumbers", "   ", 2, true, {}, ""},
        ListCase{"FconCountItselfIsAccepted", "30", 0, true, {30}, ""},
        ListCase{"TwentyNumbersFit", Numbers(1, 20), 0, true,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, ""},
        ListCase{"WordIsRefusedByItem", "3 x 5", 0, false, {}, "Error in item 2 in curve 1"},
        ListCase{"NumberWithTailIsRefused", "3 5x", 1, false, {}, "Error in item 2 in curve 2"},
        ListCase{"NegativeIsRefused", "4 -2", 0, false, {}, "Error in item 2 in curve 1"},
        ListCase{"AboveFconCountIsOutOfBounds", "1 0 31", 3, false, {},
                 "FCON 31 in curve 4 out of bounds - the model has 30 force constants"},
        ListCase{"TwentyOneNumbersAreRefused", Numbers(1, 21), 2, false, {}, "Curve 3 holds more than 20 FCONs"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Each call compares with what the call before it stored: 3 5, then 5 3, then 5 3 7, then nothing.
TEST_F(PedFconLists, OnlyAChangedListMarksTheFconsChanged)
{
    ped_curve_fcon_counts[0] = 2;
    ped_curve_fcons[0][0] = 3;
    ped_curve_fcons[0][1] = 5;

    ped_fcons_changed = 0;
    StorePedFconList(0, {3, 5});
    EXPECT_EQ(ped_fcons_changed, 0);

    StorePedFconList(0, {5, 3});   // the same numbers in another order
    EXPECT_EQ(ped_fcons_changed, 1);
    EXPECT_EQ(ped_curve_fcons[0][0], 5);

    // Cleared by hand, so that the 1 expected below can come only from the next call and not from
    // the reordering.
    ped_fcons_changed = 0;
    StorePedFconList(0, {5, 3, 7});   // longer
    EXPECT_EQ(ped_fcons_changed, 1);
    EXPECT_EQ(ped_curve_fcon_counts[0], 3);

    ped_fcons_changed = 0;
    StorePedFconList(0, {});
    EXPECT_EQ(ped_fcons_changed, 1);
    EXPECT_EQ(ped_curve_fcon_counts[0], 0);
    EXPECT_EQ(FormatPedFconList(0), "");
}

}  // namespace
