#include "base/record_list_dialog.h"

#include "base/utilities_gui.h"

#include <wx/arrstr.h>
#include <wx/listbox.h>
#include <wx/validate.h>

namespace {

// Every validator below window, each on its own: one field that does not
// read does not keep the others from being read (the toolkit's transfer
// stops at the first).
template <class Transfer>
void ForEachValidator(wxWindow* window, const Transfer& transfer)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (wxValidator* validator = child->GetValidator())
            transfer(*validator);
        ForEachValidator(child, transfer);
    }
}

} // namespace

void RecordListDialog::OnRecordFieldChanged(wxCommandEvent& event)
{
    event.Skip();
    if (fields_ready_)
        StoreFields();
}

void RecordListDialog::OnRecordSelected(wxCommandEvent& event)
{
    event.Skip();
    if (!fields_ready_ || !record_list_)
        return;
    Rewriting rewriting(*this);
    ReadFields();
    StoreSelectedRecord();
    selected_ = record_list_->GetSelection();
    ShowSelected();
    ShowRecords();
}

void RecordListDialog::ShowSelected()
{
    if (selected_ < 0 || selected_ >= RecordCount())
        selected_ = 0;
    ShowSelectedRecord();
}

void RecordListDialog::StoreFields()
{
    ReadFields();
    StoreSelectedRecord();
    FillRecordList();
}

void RecordListDialog::ShowRecords()
{
    Rewriting rewriting(*this);
    WriteFields();
    FillRecordList();
    Refresh();
}

void RecordListDialog::ReadFields()
{
    ForEachValidator(this, [](wxValidator& v) { v.TransferFromWindow(); });
}

void RecordListDialog::WriteFields()
{
    Rewriting rewriting(*this);
    ForEachValidator(this, [](wxValidator& v) { v.TransferToWindow(); });
}

void RecordListDialog::FillRows(wxListBox* list, const std::vector<std::string>& rows, int row)
{
    if (!list)
        return;
    wxArrayString items;
    items.reserve(rows.size());
    for (const std::string& r : rows)
        items.push_back(FromBytes(r));
    const int count = static_cast<int>(rows.size());
    // The rows the user was looking at stay in view.
    const int top = list->GetCount() > 0 ? list->GetTopItem() : 0;
    list->Freeze();
    list->Set(items);
    if (row >= 0 && row < count)
        list->SetSelection(row);
    if (top > 0 && top < count)
        list->SetFirstItem(top);
    list->Thaw();
    list->Update();
}
