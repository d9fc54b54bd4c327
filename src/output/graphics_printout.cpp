#include "output/graphics_printout.h"

#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"

#include <wx/dc.h>

MyPrintout::MyPrintout(const wxString& title) : wxPrintout(title) {}

bool MyPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (page != 1 || !dc)
        return false;
    const SavedOutputState saved = SaveOutputState();
    wxDC* previous_dc = current_dc;
    output_device = kOutputPrinter;
    output_monochrome = PrintSettings.colour ? 0 : 1;
    // The page's own resolution: the printer's reported one may differ.
    output_dots_per_inch = dc->GetPPI().x > 0 ? dc->GetPPI().x : 72.0;
    current_dc = dc;
    int width = 0, height = 0;
    dc->GetSize(&width, &height);
    DrawPrintPage(width, height);
    current_dc = previous_dc;
    RestoreOutputState(saved);
    return true;
}

bool MyPrintout::HasPage(int page) { return page == 1; }

void MyPrintout::GetPageInfo(int* min_page, int* max_page, int* selection_from, int* selection_to)
{
    *min_page = *max_page = *selection_from = *selection_to = 1;
}
