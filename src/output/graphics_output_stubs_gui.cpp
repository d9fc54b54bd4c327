// Stand-ins for the graphics outputs until they are written.
#include "output/graphics_output_dialog.h"

#include "base/utilities.h"
#include "output/output_hooks.h"
#include "output/output_state.h"

#include <wx/dc.h>

// The stubbed commands append one entry per call, in call order and without the window, so Craster
// with target 1 and "Spectra Window" adds "Craster 1 Spectra Window".
std::vector<std::string> graphics_output_calls;

bool Cgprint::Run(wxWindow*)
{
    graphics_output_calls.push_back("Cgprint");
    // False reads as Cancel, so a caller that prints only after OK goes no further.
    return false;
}

int Craster::Run(int target, wxWindow*, const char* picture_name)
{
    graphics_output_calls.push_back(FormatString("Craster %d %s", target, picture_name));
    return 0;
}

int Cmetafile::Run(int target, wxWindow*, const char* picture_name)
{
    graphics_output_calls.push_back(FormatString("Cmetafile %d %s", target, picture_name));
    return 0;
}

int Cpostsc::Run(int unused, int target, wxWindow*, const char* picture_name)
{
    graphics_output_calls.push_back(FormatString("Cpostsc %d %d %s", unused, target, picture_name));
    return 0;
}

void SaveGraphicsWindow(wxWindow*, wxBitmap*)
{
    graphics_output_calls.push_back("SaveGraphicsWindow");
}

bool MyPrintout::OnPrintPage(int)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    int width = 0, height = 0;
    dc->GetSize(&width, &height);
    // DrawPrintPage draws through the global current_dc, so the page's context is lent to it and
    // the earlier one put back afterwards.
    wxDC* previous = current_dc;
    current_dc = dc;
    // A context that reports no horizontal resolution leaves the earlier value in force.
    output_dots_per_inch = dc->GetPPI().x > 0 ? dc->GetPPI().x : output_dots_per_inch;
    DrawPrintPage(width, height);
    current_dc = previous;
    return true;
}

void MyPrintout::GetPageInfo(int* min_page, int* max_page, int* from, int* to)
{
    *min_page = *max_page = *from = *to = 1;
}
