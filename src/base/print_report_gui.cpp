#include "base/print_report_gui.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "platform/toolkit.h"

#include <wx/log.h>
#include <wx/print.h>

bool PrintReportingFailure(wxPrinter& printer, wxWindow* parent, wxPrintout& printout)
{
    // "Print to File" proposes a file beside the data file. Without it the
    // file printer proposes the user's documents folder or, lacking one,
    // the working folder (the program's own).
    ProposePrintToFileFolder(printer.GetPrintDialogData().GetPrintData(), data_folder_string);
    bool printed;
    {
        // The toolkit logs its own box for a failed print; ours below is the
        // one message the user gets.
        wxLogNull one_message;
        printed = printer.Print(parent, &printout, true);
    }
    // Print answers false also when the user cancels the printer's dialog,
    // which is a choice, not a failure.
    if (!printed && wxPrinter::GetLastError() != wxPRINTER_CANCELLED)
        ShowMessage("There was a problem printing.\nPerhaps your current printer is not set correctly?", "Printing");
    return printed;
}
