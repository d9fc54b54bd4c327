// "Space-Group Symmetry": the space group by H-M symbol, Hall symbol or
// number with setting code, picked from the settings list of HALL.DAT or
// typed, under the table convention of the radio box.
#pragma once

#include "base/validialog_gui.h"

#include <string>
#include <vector>

class wxListBox;

enum {
    ID_SPACE_HM_KIND = 8206,   // radio buttons 8206 + symbol kind
    ID_SPACE_HALL_KIND = 8207,
    ID_SPACE_NUMBER_KIND = 8208,
    ID_SPACE_HM = 8136,
    ID_SPACE_HALL = 8623,
    ID_SPACE_NUMBER = 8149,
    ID_SPACE_RESET_LIST = 8818,
    ID_SPACE_CHANGE_OPTION = 8049,
    ID_SPACE_LIST_HEADING = 9022,
    ID_SPACE_LIST = 8624,
    ID_SPACE_SELECT = 8625,
    ID_SPACE_VOLUME = 8174,
};

class Csymsp : public Validialog {
public:
    // True when the dialog ended with OK (whether the build then succeeded
    // or not).
    bool Run(wxWindow* parent);

    void InitFields();
    void CreateControls();
    // Fills the list from HALL.DAT and selects the line of the number text;
    // false when the file cannot be read.
    bool ReadHallList();
    // Builds the group from the chosen field after OK.
    void Apply();

    void OnChangeOption(wxCommandEvent& event);
    void OnSelect(wxCommandEvent& event);
    void OnResetList(wxCommandEvent& event);
    void OnSymbolKind(wxCommandEvent& event);

private:
    // Copies the text of the chosen field, trimmed, into its symbol of the
    // state and returns it.
    std::string StoreChosenSymbol();

    // The three texts from the symbols of the state.
    void InitTexts();
    // Shows the three texts in their fields.
    void ShowTexts();

    wxListBox* list_ = nullptr;
    std::string hm_text_;
    std::string number_text_;
    std::string hall_text_;
    int symbol_kind_ = 0;
    int volume_choice_ = 0;
    std::vector<std::string> lines_;
};
