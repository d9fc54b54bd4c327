/*
 * Answers from the replaceable function when one is set, without opening a window, else from a
 * modal dialog whose ending other than by OK gives nullopt.
 */
#include "platform/colour_chooser.h"

#include <wx/colordlg.h>
#include <wx/colourdata.h>

std::function<std::optional<std::uint32_t>(std::uint32_t initial)> colour_chooser_answer;

std::optional<std::uint32_t> ChooseColour(std::uint32_t initial)
{
    if (colour_chooser_answer)
        return colour_chooser_answer(initial);
    wxColourData data;
    data.SetChooseFull(true);
    // Red is the lowest byte: 0x0000FF is red, 0xFF0000 blue.
    data.SetColour(wxColour(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF));
    wxColourDialog dialog(nullptr, &data);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    const wxColour chosen = dialog.GetColourData().GetColour();
    return static_cast<std::uint32_t>(chosen.Red()) | static_cast<std::uint32_t>(chosen.Green()) << 8 |
           static_cast<std::uint32_t>(chosen.Blue()) << 16;
}
