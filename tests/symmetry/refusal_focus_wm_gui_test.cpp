// A refusal on "another row" under a window manager, as a user meets it:
// with a text no file holds in the operator field of "Symmetry - Custom",
// the user clicks another line of the list; the refusal is told, the line
// stays, and the keyboard focus is in the refused field, not in the list
// that was clicked.
#include "symmetry_fixture.h"

#include "symmetry/custom_symmetry_dialog.h"
#include "support/wait_for.h"
#include "support/window_manager.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

class RefusalFocus : public SymmetryDialogTest {
protected:
    WindowManagerRun window_manager_;
};

// The screen point of the middle of row `row` of list, found as the list
// itself tells which row a point holds.
bool RowPoint(wxListBox* list, int row, wxPoint& point)
{
    const wxSize size = list->GetClientSize();
    for (int y = 1; y < size.y; ++y)
        if (list->HitTest(wxPoint(size.x / 2, y)) == row) {
            int last = y;
            while (last + 1 < size.y && list->HitTest(wxPoint(size.x / 2, last + 1)) == row)
                ++last;
            point = list->ClientToScreen(wxPoint(size.x / 2, (y + last) / 2));
            return true;
        }
    return false;
}

} // namespace

TEST_F(RefusalFocus, AClickOnAnotherLineLeavesTheFocusInTheRefusedField)
{
    ASSERT_TRUE(WindowManagerRun::Running());
    SetOperators({"X,Y,Z;", "-X,-Y,Z;", "X,-Y,-Z;"});
    bool focus_in_field = false, focus_in_list = false;
    int selected = -1;
    ModalScript script(&rec_);
    script.On("Symmetry - Custom", [&](wxDialog& d) {
        ASSERT_TRUE(RaiseUntilActive(&d, 20000));
        auto* list = wxDynamicCast(d.FindWindow(ID_CUSTOM_LIST), wxListBox);
        wxWindow* field = d.FindWindow(ID_CUSTOM_EDIT);
        ASSERT_NE(list, nullptr);
        SetFieldUtf8(&d, ID_CUSTOM_EDIT, "X,Y,Z\u2014");
        field->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == field; }, 5000, PumpEvents));
        wxPoint point;
        // The rows are known once the list has drawn them.
        ASSERT_TRUE(WaitFor([&] { return RowPoint(list, 2, point); }, 10000, PumpEvents))
            << list->GetClientSize().x << "x" << list->GetClientSize().y << " " << list->HitTest(wxPoint(5, 5));
        wxUIActionSimulator user;
        user.MouseMove(point);
        ASSERT_TRUE(WaitFor([&] { return wxGetMousePosition() == point; }, 5000, PumpEvents));
        user.MouseClick();
        ASSERT_TRUE(WaitFor([&] { return !rec_.entries.empty(); }, 10000, PumpEvents)) << "no refusal";
        // The click's release is the toolkit's last word on it: wait until
        // the button is up on the X server and its events have run.
        ASSERT_TRUE(WaitFor([] { return !wxGetMouseState().LeftIsDown(); }, 5000, PumpEvents));
        for (int i = 0; i < 20; ++i)
            PumpEvents();
        focus_in_field = wxWindow::FindFocus() == field;
        focus_in_list = wxWindow::FindFocus() == list;
        selected = list->GetSelection();
        ClickButton(&d, wxID_CANCEL);
    });
    Csymcu dialog;
    EXPECT_FALSE(dialog.Run(nullptr));
    EXPECT_EQ(rec_.Shown(),
              (Lines{"[Error] Edit selected operation holds \"\u2014\", which a QUELTAN file cannot hold"}));
    EXPECT_EQ(selected, 0) << "the line being edited stays selected";
    EXPECT_TRUE(focus_in_field);
    EXPECT_FALSE(focus_in_list);
}
