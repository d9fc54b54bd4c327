// A print through the printer's dialog that says when it failed.
#pragma once

class wxPrinter;
class wxPrintout;
class wxWindow;

// Prints printout through the printer's dialog over parent, its file
// printer proposing a file in the data file's folder; a print that fails,
// rather than one the user cancels, is reported. The file printer's file
// is written through the run's private folder and put in place as every
// file of the user's is (a refusal there is reported as the other writers
// report it). True when printed.
bool PrintReportingFailure(wxPrinter& printer, wxWindow* parent, wxPrintout& printout);
