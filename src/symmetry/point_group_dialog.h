// "Symmetry - Point Group from Table": a point group from a table of
// buttons. The 32 crystallographic groups build a representative space
// group; the other groups read their Cartesian symmetry file from SYM/; the
// last button reads any .sym file by its path.
#pragma once

#include "base/validialog_gui.h"

#include <string>

enum {
    ID_POINT_CHANGE_OPTION = 8819,
    ID_POINT_FIRST_BUTTON = 8820,  // 8820 + choice, 0-57
    ID_POINT_FILE = 8878,
    ID_POINT_BROWSE = 8879,
};

class Csympt : public Validialog {
public:
    // True when the dialog ended with OK (after storing).
    bool Run(wxWindow* parent);
    void CreateControls(wxWindow* parent, bool fit);

    void OnPointGroup(wxCommandEvent& event);
    void OnChangeOption(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

private:
    // Selects the button of choice_.
    void ShowChoice();

    std::string file_text_;
    int choice_ = 0;
};
