// Menu handlers and menu builders that every frame of the program shares:
// the About box, the page set-up and the Window menu.
#include "base/shared_menus_gui.h"

#include "base/app_globals.h"
#include "base/message_box_gui.h"
#include "base/program_identity.h"
#include "base/report.h"

#include <wx/cmndata.h>
#include <wx/menu.h>
#include <wx/printdlg.h>

#include <cmath>

void ShowAboutBox(wxCommandEvent&)
{
    ShowAboutMessage(version_text, "About " + product_name);
}

// A cast alone would cut towards zero, so half a millimetre is first added in the direction of the
// sign: 0.5 inch is 12.7 mm, becomes 13.2 and gives 13, and -0.5 inch gives -13.
int MarginInchesToMillimetres(double inches)
{
    double mm = inches * 25.4;
    return static_cast<int>(mm < 0 ? std::ceil(mm - 0.5) : std::floor(mm + 0.5));
}

// Whole millimetres do not bring back every inch value: 0.5 goes out as 13 and returns as about
// 0.512, which then converts to 13 again.
double MarginMillimetresToInches(int millimetres) { return millimetres / 25.4; }

void OnPageSetup(wxCommandEvent& event)
{
    wxPrintData print_data;
    wxPageSetupDialogData setup(print_data);
    // page_margins runs right, left, top, bottom (0 to 3), while the dialog pairs left with top
    // and right with bottom; the reading back below must keep the same indices.
    setup.SetMarginTopLeft(wxPoint(MarginInchesToMillimetres(page_margins[1]), MarginInchesToMillimetres(page_margins[2])));
    setup.SetMarginBottomRight(
        wxPoint(MarginInchesToMillimetres(page_margins[0]), MarginInchesToMillimetres(page_margins[3])));
    setup.SetPaperId(static_cast<wxPaperSize>(paper_id));
    setup.GetPrintData().SetPaperId(static_cast<wxPaperSize>(paper_id));
    setup.SetPaperSize(wxSize(216, 280));
    // An event sent by something other than a window, such as a menu, gives null here, and the
    // dialog then opens without a parent.
    wxWindow* parent = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxPageSetupDialog dialog(parent ? wxGetTopLevelParent(parent) : nullptr, &setup);
    dialog.ShowModal();
    // Whatever closed the dialog, its values are taken back.
    wxPageSetupDialogData& result = dialog.GetPageSetupDialogData();
    paper_id = static_cast<int>(result.GetPrintData().GetPaperId());
    page_margins[1] = MarginMillimetresToInches(result.GetMarginTopLeft().x);
    page_margins[2] = MarginMillimetresToInches(result.GetMarginTopLeft().y);
    page_margins[0] = MarginMillimetresToInches(result.GetMarginBottomRight().x);
    page_margins[3] = MarginMillimetresToInches(result.GetMarginBottomRight().y);
}

void BuildWindowMenu(wxMenu* menu, const char* spectrum_label)
{
    menu->Append(18898, "&Control Window...");
    menu->Append(18893, "&Output Window...");
    menu->Append(18896, "&Atoms Plot Window...");
    // Only the label varies with the caller; the id stays 18894, so one handler serves either
    // wording.
    menu->Append(18894, spectrum_label);
    // "&&" shows one ampersand; GTK would otherwise take "& " as a mnemonic.
    menu->Append(18895, "&Bonds && Angles Window...");
    menu->Append(18897, "&Interactions Window...");
}
