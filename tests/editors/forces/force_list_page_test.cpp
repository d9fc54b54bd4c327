// The pages of the overall force-constant list without a display: rows in
// the order of the force-constant vector, the heading, and what storing a
// page and setting every flag do to the specification and interaction
// tables and the descriptors.
#include "editors/forces/force_list_page.h"

#include "editors/forces/fifteen_force_constants.h"

#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "support/model_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the functions that carry pages of force constants between the model and a list window,
// with no window open. The fixture fills the model with fifteen constants, ten valence and five
// interaction. Tests load a page by the 0-based offset of its first row, edit the rows in memory
// and store them back at the same offset, then read the specification tables and descriptors
// directly. A refined row means a stored flag of 0, the opposite sense. The tables count from 0
// but the descriptors from 1, so row r at offset o is descriptor o + r + 1.
class ForceListPageTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        MakeFifteenForceConstants();
    }
};

TEST_F(ForceListPageTest, PagesShowTenForceConstantsInVectorOrder)
{
    const ForceListPage first = LoadForceListPage(0);
    EXPECT_EQ(fcon_count, 15);
    EXPECT_EQ(valence_fcon_count, 10);
    EXPECT_EQ(ForceListHeading(0), "Showing coordinates 1 through 10 of 15");
    EXPECT_EQ(first[0].name, "  1 Bond           6   8   0   0  ");
    // Bonds take numbers 1 to 6 and angles 7 to 10, so row 6 is the first angle.
    EXPECT_EQ(first[6].name, "  7 Angle          8   1   1   0  ");
    EXPECT_EQ(first[0].value, 5.0);
    EXPECT_TRUE(first[0].refined);    // flag 0
    EXPECT_FALSE(first[1].refined);   // flag 1

    const ForceListPage second = LoadForceListPage(10);
    EXPECT_EQ(ForceListHeading(10), "Showing coordinates 11 through 15 of 15");
    EXPECT_EQ(second[0].name, " 11 Interaction    1   2   3   4  ");
    // The value is built as 0.1 * 3, which differs from the literal 0.3 in its last bit, so the
    // comparison needs a tolerance.
    EXPECT_DOUBLE_EQ(second[2].value, 0.3);
    EXPECT_EQ(second[3].name, " 14 Inter- Man.    3   7   0   0  ");
    EXPECT_DOUBLE_EQ(second[4].value, -0.4);
    EXPECT_TRUE(second[4].refined);
    // 15 - 10 leaves five rows without a constant; they come back blank.
    for (int r = 5; r < kForceListPageRows; ++r) {
        EXPECT_EQ(second[static_cast<size_t>(r)].name, "  ");
        EXPECT_EQ(second[static_cast<size_t>(r)].value, 0.0);
        EXPECT_FALSE(second[static_cast<size_t>(r)].refined);
    }
}

TEST(ForceListPageEmpty, WithoutForceConstantsEveryRowIsEmpty)
{
    EmptyModel();
    const ForceListPage page = LoadForceListPage(0);
    // The first number is offset + 1 even with nothing to show, while the last stops at the count,
    // hence "1 through 0".
    EXPECT_EQ(ForceListHeading(0), "Showing coordinates 1 through 0 of 0");
    for (const ForceListRow& row : page) {
        EXPECT_EQ(row.name, "  ");
        EXPECT_EQ(row.value, 0.0);
        EXPECT_FALSE(row.refined);
    }
}

TEST_F(ForceListPageTest, StoredRowsReachTheSpecificationsAndInteractionTables)
{
    ForceListPage page = LoadForceListPage(0);
    page[1].refined = true;      // bond 2 had flag 1
    page[1].value = 7.25;
    page[9].refined = true;      // angle 4
    StoreForceListPage(0, page);
    EXPECT_EQ(bond_specs[1].lsq_fixed, 0);
    EXPECT_EQ(bond_specs[1].force, 7.25);
    // Storing updates the descriptor too: offset 0, row 1 gives index 2.
    EXPECT_EQ(fcon_descriptors[2].refine, 0);
    EXPECT_EQ(angle_specs[3].lsq_fixed, 0);
    // Angle 3 sits in row 8, which was not edited, so its flag stays 1.
    EXPECT_EQ(angle_specs[2].lsq_fixed, 1);

    ForceListPage second = LoadForceListPage(10);
    EXPECT_TRUE(LoadForceListPage(0)[1].refined);
    second[1].value = 0.75;      // automatic interaction 2
    second[1].refined = true;
    second[4].value = 1.5;       // manual interaction 2
    second[4].refined = false;
    StoreForceListPage(10, second);
    EXPECT_EQ(interaction_specs[1].force, 0.75);
    EXPECT_EQ(interaction_specs[1].lsq_fixed, 0);
    EXPECT_EQ(manual_interaction_specs[1].force, 1.5);
    EXPECT_EQ(manual_interaction_specs[1].lsq_fixed, 1);
    // Rows 1 and 4 at offset 10 are descriptors 12 and 15.
    EXPECT_EQ(fcon_descriptors[12].refine, 0);
    EXPECT_EQ(fcon_descriptors[15].refine, 1);
}

TEST_F(ForceListPageTest, UnchangedPageStoresEveryValueBitIdentical)
{
    // These values have more digits than the list displays, so a trip through display text would
    // show up in the exact comparisons below.
    bond_specs[0].force = 12.345678;
    interaction_specs[0].force = 0.123456789;
    StoreForceListPage(0, LoadForceListPage(0));
    StoreForceListPage(10, LoadForceListPage(10));
    EXPECT_EQ(bond_specs[0].force, 12.345678);
    EXPECT_EQ(interaction_specs[0].force, 0.123456789);
    EXPECT_EQ(bond_specs[1].lsq_fixed, 1);
}

TEST_F(ForceListPageTest, SetAndClearReachEveryFlag)
{
    LoadForceListPage(0);
    // The constants start with mixed flags, so both passes have something to change.
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        SetAllForceConstantFlags(flag);
        for (const BondSpec& b : bond_specs) EXPECT_EQ(b.lsq_fixed, flag);
        for (const AngleSpec& a : angle_specs) EXPECT_EQ(a.lsq_fixed, flag);
        for (const InteractionSpec& s : interaction_specs) EXPECT_EQ(s.lsq_fixed, flag);
        for (const ManualInteractionSpec& s : manual_interaction_specs) EXPECT_EQ(s.lsq_fixed, flag);
        for (int k = 1; k <= fcon_count; ++k) EXPECT_EQ(fcon_descriptors[k].refine, flag) << k;
        // With flag 1 no row may look refined; with flag 0 the condition holds for the blank rows
        // as well.
        for (const ForceListRow& row : LoadForceListPage(10)) EXPECT_FALSE(row.refined && flag == 1);
    }
}

TEST_F(ForceListPageTest, ChangesCountBeyondOneHundredThousandthOrAnyFlag)
{
    const ForceListPage loaded = LoadForceListPage(0);
    // The delta goes to the value in row 3 and the flip to the flag in row 8: 0.000009 lies under
    // the threshold of 0.00001, 0.00002 over it.
    struct Case {
        const char* name;
        double delta;
        bool flip;
        bool changed;
    } cases[] = {{"same", 0.0, false, false},
                 {"tiny", 0.000009, false, false},
                 {"small", 0.00002, false, true},
                 {"flag", 0.0, true, true}};
    for (const Case& c : cases) {
        ForceListPage edited = loaded;
        edited[3].value += c.delta;
        if (c.flip) edited[8].refined = !edited[8].refined;
        EXPECT_EQ(ForceListPageChanged(loaded, edited), c.changed) << c.name;
    }
}

}  // namespace
