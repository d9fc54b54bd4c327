/*
 * Prints a window's picture as a one-page job. The print command records the picture kind in
 * graph_kind, runs the options dialog and, when a frame is used, checks it; the print framework
 * then calls back into the printout, which draws page 1 from those shared settings. Cancelled
 * options or a frame that fails the check end the command before a job exists.
 */
#include "output/graphics_printout.h"

#include "base/app_globals.h"
#include "base/print_report_gui.h"
#include "output/graphics_output_gui.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/picture_frame.h"
#include "spectra/device_drawing_gui.h"

#include <wx/dc.h>

MyPrintout::MyPrintout(const wxString& title) : wxPrintout(title) {}

bool MyPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (page != 1 || !dc)
        return false;
    const SavedOutputState saved = SaveOutputState();
    // SavedOutputState does not hold the two device contexts, so they are kept separately and put
    // back whatever the page drawing set them to.
    wxDC* previous_dc = current_dc;
    wxDC* previous_hdc = output_hdc;
    // One logical unit a device dot; the resolution is the page's own (the
    // printer's reported one may differ).
    dc->SetMapMode(wxMM_TEXT);
    dc->SetUserScale(1.0, 1.0);
    PrintGraphicPage(*dc);
    current_dc = previous_dc;
    output_hdc = previous_hdc;
    RestoreOutputState(saved);
    return true;
}

bool MyPrintout::HasPage(int page) { return page == 1; }

void MyPrintout::GetPageInfo(int* min_page, int* max_page, int* selection_from, int* selection_to)
{
    *min_page = *max_page = *selection_from = *selection_to = 1;
}

void PrintWindowPicture(wxWindow* window, int kind)
{
    graph_kind = kind;
    Cgprint options;
    if (!options.Run(window))
        return;
    // A frame is checked at a printer's usual resolution: the layout in
    // inches hardly depends on it.
    constexpr double kPrinterDotsPerInch = 300.0;
    // The default 4 x 4 inch frame is tested as 1200 x 1200 dots, and kind 3 is passed as 1.
    if (PrintSettings.use_frame &&
        !FrameHoldsPicture(kind == 3 ? 1 : 0, kPlotDeviceContext, PrintSettings.frame_across * kPrinterDotsPerInch,
                           PrintSettings.frame_down * kPrinterDotsPerInch, kPrinterDotsPerInch,
                           PrintSettings.colour == 0))
        return;
    wxPrintData print_data;
    print_data.SetColour(PrintSettings.colour != 0);
    print_data.SetPaperId(static_cast<wxPaperSize>(PrintPaperId()));
    print_data.SetQuality(wxPRINT_QUALITY_LOW);
    wxPrintDialogData dialog_data(print_data);
    wxPrinter printer(&dialog_data);
    MyPrintout printout("My printout");
    PrintReportingFailure(printer, window, printout);
}
