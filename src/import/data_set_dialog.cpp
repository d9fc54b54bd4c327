/*
 * Runs a modal list of the data sets and turns the picked row into a data set number. Rows count
 * from 0 and data sets from 1, so both ways out add 1. A double click stores its number in chosen_
 * before it ends the dialog; the OK button leaves chosen_ at 0, and Run then asks the list.
 */
#include "import/data_set_dialog.h"

#include "base/file_names.h"
#include "base/utilities_gui.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>

std::string DataSetRow(int number, const std::string& name)
{
    // Room for the widest int: 1 blank, 11 characters, 3 blanks and the terminator make 16 bytes.
    char head[32];
    std::snprintf(head, sizeof head, " %2d   ", number);
    return head + name.substr(0, kImportDataSetNameLength);
}

int Cciflst::Run(wxWindow* parent)
{
    // A number left by an earlier Run would otherwise win over the selection on OK.
    chosen_ = 0;
    if (!Create(parent, "Data Sets in Import File", "HIDD_CIF_LIST"))
        return 0;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, ID_DATA_SET_FILE, "File: " + FromPath(import_file_name)), 0, wxALL, 5);
    int prompt_width = 0;
    int prompt_height = 0;
    GetTextExtent("  Select data set, phase or crystalxxxx", &prompt_width, &prompt_height);
    top->Add(new wxStaticText(this, ID_DATA_SET_PROMPT, "Select data set, phase or crystal", wxDefaultPosition,
                              wxSize(prompt_width, -1)),
             0, wxALL, 5);
    wxArrayString rows;
    const int count = std::min(import_data_set_count, kImportDataSetCapacity);
    for (int n = 1; n <= count; ++n)
        rows.Add(FromBytes(DataSetRow(n, GetDataSetName(n))));
    list_ = new wxListBox(this, ID_DATA_SET_LIST, wxDefaultPosition, wxSize(360, 160), rows, wxLB_SINGLE);
    top->Add(list_, 0, wxALL, 5);
    top->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALL | wxALIGN_RIGHT, 5);
    SetSizerAndFit(top);
    list_->Bind(wxEVT_LISTBOX_DCLICK, &Cciflst::OnDoubleClick, this);
    // The list starts without a choice: a list that took the focus would
    // show its first row chosen.
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->SetFocus();
    if (RunModal() != wxID_OK)
        return 0;
    if (chosen_ > 0)
        return chosen_;
    // With the third row selected, selection is 2 and the result 3.
    const int selection = list_->GetSelection();
    return selection == wxNOT_FOUND ? 0 : selection + 1;
}

void Cciflst::OnDoubleClick(wxCommandEvent& event)
{
    const int row = event.GetSelection();
    if (row == wxNOT_FOUND)
        return;
    chosen_ = row + 1;
    EndModal(wxID_OK);
}
