// MyPrintout: the one-page printout of the current picture (graph_kind),
// drawn by the print hook DrawPrintPage on the page's device context at
// the page's resolution; and the Print command of the atoms and spectra
// windows that prints it.
#pragma once

#include <wx/print.h>

class wxWindow;

class MyPrintout : public wxPrintout {
public:
    explicit MyPrintout(const wxString& title);

    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* min_page, int* max_page, int* selection_from, int* selection_to) override;
};

// The Print command of a window's picture, kind being its graph_kind (0 the
// structure, 3 the spectra): the print options (Cgprint), then a print job
// in colour or not, on the paper of the page set-up, in low quality, with
// the printer's dialog shown. A print that fails is reported; a cancelled
// printer's dialog says nothing.
void PrintWindowPicture(wxWindow* window, int kind);
