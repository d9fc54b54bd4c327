// The graphics outputs that the atoms and spectra windows start: print
// options and the printout, raster file, metafile and PostScript output,
// and the copy of a window's picture. Target 0 is the atoms window
// ("Atoms Window"), 1 the spectra window ("Spectra Window").
//
// Until their own dialogs and writers are written these are stand-ins: the
// print options answer Cancel, the others do nothing. Each call is noted in
// graphics_output_calls ("Craster 1 Spectra Window"), which the tests of
// the windows read.
#pragma once

#include <wx/print.h>

#include <string>
#include <vector>

class wxBitmap;
class wxWindow;

extern std::vector<std::string> graphics_output_calls;

// The print options of graph_kind; true on OK (the caller then prints).
class Cgprint {
public:
    bool Run(wxWindow* parent);
};

class Craster {
public:
    int Run(int target, wxWindow* window, const char* picture_name);
};

class Cmetafile {
public:
    int Run(int target, wxWindow* window, const char* picture_name);
};

class Cpostsc {
public:
    int Run(int unused, int target, wxWindow* window, const char* picture_name);
};

// "Save Graphics Window": the window's bitmap to a file or the clipboard.
void SaveGraphicsWindow(wxWindow* window, wxBitmap* bitmap);

// The one page of the current picture (graph_kind) through DrawPrintPage.
class MyPrintout : public wxPrintout {
public:
    explicit MyPrintout(const wxString& title) : wxPrintout(title) {}
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* min_page, int* max_page, int* from, int* to) override;
};
