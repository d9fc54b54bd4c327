// The platform's colour chooser: the toolkit's chooser starts at the packed
// colour and gives it back on OK, nothing on Cancel, and a test's answer
// stands in for the window.
#include "platform/colour_chooser.h"


#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/testing.h>

namespace {

// Ends the toolkit's chooser as the user would, noting the colour it was
// given to start from.
class ColourDialogEnd : public wxExpectModalBase<wxColourDialog, ColourDialogEnd> {
public:
    ColourDialogEnd(int id, wxColour* shown) : id_(id), shown_(shown) {}

protected:
    int OnInvoked(wxColourDialog* dialog) const override
    {
        *shown_ = dialog->GetColourData().GetColour();
        return id_;
    }

private:
    int id_;
    wxColour* shown_;
};

TEST(ColourChooser, StartsAtThePackedColourAndGivesItBackOnOk)
{
    colour_chooser_answer = nullptr;
    wxColour shown;
    std::optional<std::uint32_t> chosen;
    // red 10, green 200, blue 30
    wxTEST_DIALOG(chosen = ChooseColour(10 + 256 * 200 + 65536 * 30), ColourDialogEnd(wxID_OK, &shown));
    EXPECT_EQ(shown, wxColour(10, 200, 30));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, 10u + 256u * 200u + 65536u * 30u);

    wxTEST_DIALOG(chosen = ChooseColour(0x123456), ColourDialogEnd(wxID_CANCEL, &shown));
    EXPECT_EQ(shown, wxColour(0x56, 0x34, 0x12));
    EXPECT_FALSE(chosen.has_value());
}

TEST(ColourChooser, ATestsAnswerStandsInForTheWindow)
{
    std::uint32_t offered = 0;
    colour_chooser_answer = [&](std::uint32_t initial) -> std::optional<std::uint32_t> {
        offered = initial;
        return 0xFF0000u;   // blue
    };
    EXPECT_EQ(ChooseColour(0x0000FFu), 0xFF0000u);
    EXPECT_EQ(offered, 0x0000FFu);
    colour_chooser_answer = [](std::uint32_t) -> std::optional<std::uint32_t> { return std::nullopt; };
    EXPECT_FALSE(ChooseColour(7).has_value());
    colour_chooser_answer = nullptr;
}

} // namespace
