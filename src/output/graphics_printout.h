// MyPrintout: the one-page printout of the current picture (graph_kind),
// drawn by the print hook DrawPrintPage on the page's device context at
// the page's resolution.
#pragma once

#include <wx/print.h>

class MyPrintout : public wxPrintout {
public:
    explicit MyPrintout(const wxString& title);

    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* min_page, int* max_page, int* selection_from, int* selection_to) override;
};
