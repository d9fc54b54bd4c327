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

template <class Transfer>
void RecordListDialog::ForEachField(const Transfer& transfer)
{
    if (record_fields_.empty()) {
        ForEachValidator(this, transfer);
        return;
    }
    for (wxWindow* field : record_fields_)
        if (wxValidator* validator = field ? field->GetValidator() : nullptr)
            transfer(*validator);
}

void RecordListDialog::OnRecordFieldChanged(wxCommandEvent& event)
{
    event.Skip();
    if (fields_ready_ && RecordCount() > 0)
        StoreFields();
}

void RecordListDialog::OnRecordSelected(wxCommandEvent& event)
{
    event.Skip();
    if (!fields_ready_ || !record_list_)
        return;
    Rewriting rewriting(*this);
    ReadFields();
    StoreEditedRecord();
    selected_ = record_list_->GetSelection();
    selected_entry_ = 0;
    ShowSelected();
    ShowRecords();
}

void RecordListDialog::OnEntryFieldChanged(wxCommandEvent& event)
{
    event.Skip();
    if (!fields_ready_ || EntryCount() <= 0)
        return;
    ReadFields();
    StoreSelectedEntry();
    EntryStored();
}

void RecordListDialog::OnEntrySelected(wxCommandEvent& event)
{
    event.Skip();
    if (!fields_ready_ || !entry_list_ || EntryCount() <= 0)
        return;
    Rewriting rewriting(*this);
    ReadFields();
    StoreSelectedEntry();
    selected_entry_ = entry_list_->GetSelection();
    if (selected_entry_ < 0 || selected_entry_ >= EntryCount())
        selected_entry_ = 0;
    ShowSelectedEntry();
    ShowRecords();
}

void RecordListDialog::ShowSelected()
{
    if (selected_ < 0 || selected_ >= RecordCount())
        selected_ = 0;
    if (selected_entry_ >= EntryCount())
        selected_entry_ = EntryCount() - 1;
    if (selected_entry_ < 0)
        selected_entry_ = 0;
    ShowSelectedRecord();
    ShowSelectedEntry();
    record_edited_ = false;
}

void RecordListDialog::StoreFields()
{
    ReadFields();
    StoreSelectedRecord();
    record_edited_ = true;
    RecordStored();
}

void RecordListDialog::StoreEditedRecord()
{
    if (record_edited_)
        StoreSelectedRecord();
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
    ForEachField([](wxValidator& v) { v.TransferFromWindow(); });
}

void RecordListDialog::WriteFields()
{
    Rewriting rewriting(*this);
    ForEachField([](wxValidator& v) { v.TransferToWindow(); });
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
    // Before the dialog shows, the list has no window to draw in yet.
    if (list->IsShownOnScreen())
        list->Update();
}

void RecordListDialog::SetRow(wxListBox* list, int row, const std::string& text)
{
    if (!list || row < 0 || row >= static_cast<int>(list->GetCount()))
        return;
    const wxString item = FromBytes(text);
    if (list->GetString(static_cast<unsigned>(row)) != item)
        list->SetString(static_cast<unsigned>(row), item);
}
