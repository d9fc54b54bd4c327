#include "base/print_report_gui.h"

#include "base/app_globals.h"
#include "base/report.h"

#include <wx/gtk/print.h>
#include <wx/log.h>
#include <wx/print.h>

#include <dlfcn.h>

void StartPrintToFileIn(wxPrintData& data, const std::string& folder)
{
    if (folder.empty())
        return;
    // GTK's own function, looked up in the running program, which the
    // toolkit links with GTK: the program is built without GTK's headers,
    // and the print data have no field for it.
    using SetSetting = void (*)(GtkPrintSettings*, const char*, const char*);
    static const auto set = reinterpret_cast<SetSetting>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set"));
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    if (!set || !native || !native->GetPrintConfig())
        return;
    // Without it the file printer proposes the user's documents folder or,
    // lacking one, the working folder (the program's own).
    set(native->GetPrintConfig(), "output-dir", folder.c_str());
}

bool PrintReportingFailure(wxPrinter& printer, wxWindow* parent, wxPrintout& printout)
{
    // "Print to File" proposes a file beside the data file.
    StartPrintToFileIn(printer.GetPrintDialogData().GetPrintData(), data_folder_string);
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
