// The menu helpers every frame shares: page set-up margins and the Window
// menu.
#include "base/shared_menus_gui.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

// Checks the margin conversions between inches and millimetres, then the item order and labels of
// the built Window menu.
TEST(PageSetup, MarginsRoundToWholeMillimetres)
{
    struct Case {
        double inches;
        // 0.5 in is 12.7 mm, so 13; 0.98425 in is 24.99995 mm, which truncation would make 24.
        int mm;
    } cases[] = {{0.5, 13}, {1.0, 25}, {0.0, 0}, {0.98425, 25}, {-0.5, -13}};
    for (const Case& c : cases)
        EXPECT_EQ(MarginInchesToMillimetres(c.inches), c.mm) << c.inches;
    EXPECT_NEAR(MarginMillimetresToInches(MarginInchesToMillimetres(0.5)), 0.511811, 1e-6);
}

TEST(WindowMenu, SixItemsInOrder)
{
    wxMenu menu;
    BuildWindowMenu(&menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 6u);
    int ids[6] = {18898, 18893, 18896, 18894, 18895, 18897};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(menu.FindItemByPosition(i)->GetId(), ids[i]);
    // A single ampersand marks the access key and a doubled one shows as itself.
    EXPECT_EQ(menu.FindItemByPosition(4)->GetItemLabel(), "&Bonds && Angles Window...");
    EXPECT_EQ(menu.FindItemByPosition(4)->GetItemLabelText(), "Bonds & Angles Window...");
}
