// "Data Sets in Import File": the choice among the data sets (phases,
// blocks, crystals) of an import file that holds several.
#pragma once

#include "base/validialog_gui.h"

constexpr int ID_DATA_SET_LIST = 18464;
constexpr int ID_DATA_SET_FILE = 18465;
constexpr int ID_DATA_SET_PROMPT = 18466;

class wxListBox;

class Cciflst : public Validialog {
public:
    // Lists data sets 1..import_data_set_count; returns the chosen number,
    // or 0 on Cancel or OK with none selected. A double click on a row
    // chooses it.
    int Run(wxWindow* parent);

private:
    void OnDoubleClick(wxCommandEvent& event);

    wxListBox* list_ = nullptr;
    int chosen_ = 0;
};

// The row of data set number: " %2d   %s" with the name cut to 31 characters.
std::string DataSetRow(int number, const std::string& name);
