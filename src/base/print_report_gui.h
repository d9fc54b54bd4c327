// A print through the printer's dialog that says when it failed.
#pragma once

#include <string>

class wxPrintData;
class wxPrinter;
class wxPrintout;
class wxWindow;

// The toolkit's file printer ("Print to File") of data proposes its file
// in folder (nothing changes for an empty folder or another back end).
void StartPrintToFileIn(wxPrintData& data, const std::string& folder);

// Prints printout through the printer's dialog over parent, its file
// printer proposing a file in the data file's folder; a print that fails,
// rather than one the user cancels, is reported. True when printed.
bool PrintReportingFailure(wxPrinter& printer, wxWindow* parent, wxPrintout& printout);
