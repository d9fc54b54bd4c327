#include "base/print_report_gui.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "platform/file_replacement.h"
#include "platform/run_folder.h"
#include "platform/system_reason.h"
#include "platform/toolkit.h"

#include <wx/log.h>
#include <wx/print.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Puts the print the toolkit wrote into printed (a private file) at named,
// as every file of the user's is written; the message that says why it
// cannot, empty when it is there.
std::string PlacePrintedFile(const std::string& printed, const std::string& named)
{
    FileReplacement replacement(named);
    std::FILE* out = replacement.Stream();
    if (!out)
        return replacement.Failure("File open failed: " + named);
    // A print the toolkit called done and did not write is missing here.
    std::FILE* in = std::fopen(printed.c_str(), "rbe");
    int read_error = in ? 0 : errno;
    char buffer[65536];
    while (in) {
        // The reason is the failed read's own, not one left by a call
        // before it (the write of a part read before the failure).
        errno = 0;
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, in);
        if (std::ferror(in)) {
            read_error = errno != 0 ? errno : EIO;
            break;
        }
        if (count == 0 || std::fwrite(buffer, 1, count, out) != count)
            break;   // the stream keeps the write's failure, which Place tells
    }
    if (in)
        std::fclose(in);
    if (!in || read_error != 0) {
        replacement.Abandon();
        return WithSystemReason("There was a problem printing to " + named + ": the printed file " + printed +
                                    " cannot be read",
                                read_error);
    }
    if (!replacement.Place())
        return replacement.Failure("File write failed: " + named);
    return std::string();
}

} // namespace

bool PrintReportingFailure(wxPrinter& printer, wxWindow* parent, wxPrintout& printout)
{
    // "Print to File" proposes a file beside the data file. Without it the
    // file printer proposes the user's documents folder or, lacking one,
    // the working folder (the program's own).
    ProposePrintToFileFolder(printer.GetPrintDialogData().GetPrintData(), data_folder_string);
    // A print to a file goes first into the run's private folder: the
    // toolkit's own file would let others read it while it is written.
    static unsigned prints = 0;
    const std::string private_file = RunFilePath("print-" + std::to_string(++prints));
    bool printed;
    std::string named;
    // Why the print is not at the file named; empty once it is.
    std::string failure;
    {
        // A print to a file is put in place as its job ends, before the
        // toolkit records the file among the user's recent files: only a
        // file put there is recorded.
        PrintToFileDiversion diversion(private_file, [&](const std::string& to) {
            failure = PlacePrintedFile(private_file, to);
            return failure.empty();
        });
        // The toolkit logs its own box for a failed print; ours below is the
        // one message the user gets.
        wxLogNull one_message;
        printed = printer.Print(parent, &printout, true);
        named = diversion.Named();
        if (!named.empty() && printed && !diversion.Ended())
            failure = PlacePrintedFile(private_file, named);
    }
    std::remove(private_file.c_str());
    // A print to a file that the toolkit calls done is in place, or the
    // reason it is not is told.
    if (!named.empty() && printed) {
        if (failure.empty())
            return true;
        ShowError(failure);
        return false;
    }
    // Print answers false also when the user cancels the printer's dialog,
    // which is a choice, not a failure.
    if (!printed && wxPrinter::GetLastError() != wxPRINTER_CANCELLED)
        ShowMessage("There was a problem printing.\nPerhaps your current printer is not set correctly?", "Printing");
    return printed;
}
