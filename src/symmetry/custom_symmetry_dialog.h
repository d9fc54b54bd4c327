// "Symmetry - Custom": the group as a list of operator texts edited in
// place in the model, with the centric flag, the Bravais lattice and the
// monoclinic unique axis; "Get Symbol" derives the space group from them.
#pragma once

#include "base/validialog_gui.h"

#include <string>

class wxListBox;

enum {
    ID_CUSTOM_SYMBOL = 8136,
    ID_CUSTOM_GET_SYMBOL = 8138,
    ID_CUSTOM_CHANGE_OPTION = 8880,
    ID_CUSTOM_CENTRIC = 8206,
    ID_CUSTOM_LATTICE = 8122,
    ID_CUSTOM_UNIQUE_AXIS = 8175,
    ID_CUSTOM_LIST = 8140,
    ID_CUSTOM_EDIT = 8052,
    ID_CUSTOM_DELETE = 8164,
    ID_CUSTOM_ADD = 8142,
};

// Lines the dialog lets the user have; a longer list from a file is kept.
constexpr int kMaxCustomLines = 48;

class Csymcu : public Validialog {
public:
    // True when the dialog ended with OK (after storing and parsing).
    bool Run(wxWindow* parent);
    void CreateControls(wxWindow* parent, bool fit);
    // Refills the list from the model; false while the dialog is not ready.
    bool FillOperatorList();

    void OnAddLine(wxCommandEvent& event);
    void OnChangeOption(wxCommandEvent& event);
    void OnDeleteLine(wxCommandEvent& event);
    void OnGetSymbol(wxCommandEvent& event);
    void OnEditLine(wxCommandEvent& event);
    void OnSelectLine(wxCommandEvent& event);

private:
    // The symbol, flags, lattice and axis of the model into the members.
    void TakeModel();
    // Refills the list and shows the members in the controls, the line
    // selected in the edit field: what every change of the list ends with.
    void ShowOperatorList();
    // The operator line index of the model ("" past the table).
    static std::string OperatorLine(int index);

    wxListBox* list_ = nullptr;
    std::string symbol_;
    int acentric_choice_ = 0;     // 0 "Centric", 1 "Acentric"
    int unique_axis_choice_ = 1;  // 0 "a", 1 "b", 2 "c"
    int lattice_index_ = 0;       // lattice_centring - 1
    std::string edit_text_;
    bool ready_ = false;
    bool cancelled_ = false;  // the run ended by Cancel (Esc, the close box)
    int point_group_ = 0;
};
