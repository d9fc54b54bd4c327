/*
 * Checks GUI helpers against real toolkit objects: windows, bitmaps, cursors and fonts. The tests
 * share no fixture; the two that need windows build their own frame, call a helper and read the
 * result back from the control or sizer. Picture checks count pixels instead of comparing with
 * stored images, and the cursor test reads globals that its first call has to fill.
 */
#include "base/utilities_gui.h"
#include "support/gui_harness.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

TEST(SelectListItemClamped, IndexIsLimitedToTheList)
{
    // The frame lives on the stack and deletes its child controls when it is destroyed, so the
    // plain new calls below need no delete.
    wxFrame frame(nullptr, wxID_ANY, "lists");
    wxString items[3] = {"a", "b", "c"};
    auto* list = new wxListBox(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, items);
    auto* report = new wxListCtrl(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    report->InsertColumn(0, "x");
    for (int i = 0; i < 3; ++i)
        report->InsertItem(i, items[i]);
    struct Case {
        int index;
        int selected;
    } cases[] = {{10, 2}, {-4, 0}, {1, 1}, {2, 2}, {0, 0}};
    // Neighbouring cases expect different rows (2, 0, 1, 2, 0), so a selection left over from the
    // previous pass cannot satisfy the next check.
    for (const Case& c : cases) {
        SelectListItemClamped(list, c.index);
        EXPECT_EQ(list->GetSelection(), c.selected) << c.index;
        SelectListItemClamped(report, c.index);
        // Starting from -1 makes the search include row 0; it returns the first selected row, or
        // -1 if none is selected.
        EXPECT_EQ(report->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), c.selected) << c.index;
    }
    auto* empty = new wxListBox(&frame, wxID_ANY);
    SelectListItemClamped(empty, 3);   // nothing to select, nothing happens
    EXPECT_EQ(empty->GetSelection(), wxNOT_FOUND);
}

TEST(BuiltinBitmaps, ThirtyPixelPicturesOnLightGrey)
{
    for (int index = 11; index <= 16; ++index) {
        wxBitmap bitmap = GetBuiltinBitmap(index);
        ASSERT_TRUE(bitmap.IsOk()) << index;
        EXPECT_EQ(bitmap.GetWidth(), 30);
        EXPECT_EQ(bitmap.GetHeight(), 30);
        wxImage image = bitmap.ConvertToImage();
        // The corner is background, and some black drawing is there.
        EXPECT_EQ(image.GetRed(0, 0), 0xC0);
        int black = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0)
                    ++black;
        EXPECT_GT(black, 20) << index;
    }
    // The arrows point where they say: more black on the side they point to.
    auto weight = [](int index, bool horizontal) {
        wxImage image = GetBuiltinBitmap(index).ConvertToImage();
        int first = 0, second = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (image.GetRed(x, y) == 0) {
                    // Splits the 30 pixels into equal halves, 0 to 14 and 15 to 29, so a
                    // symmetrical picture scores 0. As y grows downwards, a negative result means
                    // more drawing at the top or left.
                    int along = horizontal ? x : y;
                    (along < 15 ? first : second) += 1;
                }
        return second - first;
    };
    EXPECT_LT(weight(13, false), 0);   // up
    EXPECT_GT(weight(14, false), 0);   // down
    EXPECT_LT(weight(15, true), 0);    // left
    EXPECT_GT(weight(16, true), 0);    // right
    EXPECT_FALSE(GetBuiltinBitmap(10).IsOk());
    EXPECT_FALSE(GetBuiltinBitmap(17).IsOk());
}

TEST(ControlHelpers, PlaceholderRadioBoxAndChildColour)
{
    wxFrame frame(nullptr, wxID_ANY, "helpers");
    auto* panel = new wxPanel(&frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddPlaceholderRadioBox(panel, sizer);
    panel->SetSizer(sizer);
    // The cast gives null for a missing child or one of another class, and the assertion then ends
    // the test before box is used.
    auto* box = wxDynamicCast(panel->FindWindow(7346), wxRadioBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), "radioBox");
    EXPECT_EQ(box->GetCount(), 1u);
    EXPECT_EQ(sizer->GetItemCount(), 1u);
    // A bare 0 would also match the window and sizer pointer overloads of GetItem, so the cast
    // selects the index version.
    EXPECT_EQ(sizer->GetItem(static_cast<size_t>(0))->GetBorder(), 2);
    // Its place in the row is 1 x 1 pixel; shown and laid out, the window
    // draws without a toolkit warning (a radio box has no room in 1 pixel).
    EXPECT_EQ(sizer->GetItem(static_cast<size_t>(0))->GetMinSize(), wxSize(1, 1));
    frame.Show();
    panel->Layout();
    PumpEvents();

    SetChildBackgroundColour(panel, 10, 20, 30, 7346);
    EXPECT_EQ(box->GetBackgroundColour(), wxColour(10, 20, 30));
    SetChildBackgroundColour(panel, 1, 2, 3, 9999);   // no such child: nothing
    // Only the order of the widths is checked, since exact pixel counts depend on the font.
    EXPECT_GT(MeasureTextWidth(panel, "WWWW"), MeasureTextWidth(panel, "W"));
}

TEST(Cursors, AreCreated)
{
    CreateCursors();
    EXPECT_TRUE(pick_cursor.IsOk());
    EXPECT_TRUE(arrow_cursor.IsOk());
    EXPECT_TRUE(axis_rotate_cursor.IsOk());
    EXPECT_TRUE(rotate_cursor.IsOk());
}

TEST(PlotFonts, RecordToToolkitFont)
{
    PlotFont record;
    // The sign of the size is dropped, -12 giving 12 points, and the weight is scaled by ten, 70
    // giving 700.
    record.point_size = -12;
    record.weight = 70;
    record.italic = 1;
    record.face = "Courier";
    wxFont font = MakeFontFromPlotFont(record);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetPointSize(), 12);
    EXPECT_EQ(font.GetNumericWeight(), 700);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
}
