/*
 * Keeps a table and the fields that edit it in step, event by event. A changed field is read with
 * the others and stored at once, then the list is brought up to date. A new selection must first
 * be allowed to leave the old one; only then is the index moved and the new one shown. Storing
 * goes by the current index, so it comes before the move. The handlers share one ready flag, which
 * a Rewriting scope lowers while the program itself writes.
 */
#include "base/record_list_dialog.h"

#include "base/utilities_gui.h"
#include "base/validators_gui.h"

#include <wx/arrstr.h>
#include <wx/listbox.h>
#include <wx/validate.h>

#include <algorithm>

template <class Transfer>
void RecordListDialog::ForEachField(const Transfer& transfer)
{
    ForEachFieldValidator(this, record_fields_, transfer);
}

// The handler runs before wxDialog's own OK handling, which its event.Skip() lets follow, so OK
// checks what a drop leaves.
RecordListDialog::RecordListDialog() { Bind(wxEVT_BUTTON, &RecordListDialog::OnOkPressed, this, wxID_OK); }

void RecordListDialog::OnOkPressed(wxCommandEvent& event)
{
    event.Skip();
    if (!fields_ready_)
        return;
    LeaveEntry();
    if (untouched_new_)
        DropNewRecord(nullptr);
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
    // Taken before LeaveRecord, which may rewrite the list, and passed by address: with new record
    // 2 dropped, a click on row 5 becomes 4.
    int row = record_list_->GetSelection();
    // The new record's own row: it stays as it came.
    if (untouched_new_ && row == selected_)
        return;
    if (!LeaveRecord(&row))
        return;
    // After a drop, row is already shown and unedited, so StoreEditedRecord stores nothing;
    // otherwise an edited record is stored under the old index.
    Rewriting rewriting(*this);
    ReadFields();
    StoreEditedRecord();
    selected_ = row;
    selected_entry_ = 0;
    ShowSelected();
    ShowRecords();
}

void RecordListDialog::OnEntryFieldChanged(wxCommandEvent& event)
{
    event.Skip();
    if (!fields_ready_ || EntryCount() <= 0)
        return;
    // Typing in an entry also touches the record that owns it, so neither is dropped later as new.
    untouched_new_ = false;
    untouched_new_entry_ = false;
    ReadFields();
    StoreSelectedEntry();
    EntryStored();
}

void RecordListDialog::OnEntrySelected(wxCommandEvent& event)
{
    event.Skip();
    if (!fields_ready_ || !entry_list_ || EntryCount() <= 0)
        return;
    int row = entry_list_->GetSelection();
    // The new entry's own row: it stays as it came.
    if (untouched_new_entry_ && row == selected_entry_)
        return;
    // A new entry is the last one: the rows above it stay where they are.
    LeaveEntry();
    if (!CanLeaveRecord())
        return;
    Rewriting rewriting(*this);
    ReadFields();
    StoreSelectedEntry();
    selected_entry_ = row;
    if (selected_entry_ < 0 || selected_entry_ >= EntryCount())
        selected_entry_ = 0;
    // ShowSelected would also clear the record's edited and new marks, but the record is still the
    // same one.
    ShowSelectedEntry();
    ShowRecords();
}

bool RecordListDialog::CanLeaveRecord() { return CanLeaveFields(record_fields_); }

void RecordListDialog::LeaveEntry()
{
    if (!untouched_new_entry_ || selected_entry_ < 0 || selected_entry_ >= EntryCount())
        return;
    Rewriting rewriting(*this);
    RemoveSelectedEntry();
    untouched_new_entry_ = false;
    selected_entry_ = std::max(0, selected_entry_ - 1);
    ShowSelectedEntry();
    ShowRecords();
}

bool RecordListDialog::LeaveRecord(int* row)
{
    // The entry goes first, while its record is still the selected one.
    LeaveEntry();
    if (!untouched_new_ || selected_ < 0 || selected_ >= RecordCount())
        return CanLeaveRecord();
    DropNewRecord(row);
    return true;
}

void RecordListDialog::DropNewRecord(int* row)
{
    Rewriting rewriting(*this);
    const int dropped = selected_;
    RemoveSelectedRecord();
    untouched_new_ = false;
    // Records after the dropped one move up: with 3 dropped, row 5 becomes 4 and row 1 stays.
    // Without a row, dropping record 0 gives -1, which ShowSelected turns into 0.
    if (row && *row > dropped)
        --*row;
    selected_ = row ? *row : dropped - 1;
    selected_entry_ = 0;
    ShowSelected();
    ShowRecords();
}

bool RecordListDialog::CanDiscardRecord(int& record)
{
    // Deleting record 4 while the untouched new record 2 is shown drops 2 first, so record comes
    // back as 3.
    if (record != selected_ || record < 0 || record >= RecordCount())
        return LeaveRecord(&record);
    return true;
}

bool RecordListDialog::CanDiscardEntry(int entry)
{
    if (entry != selected_entry_ || entry < 0 || entry >= EntryCount() || RecordCount() == 0) {
        // A new entry is the last one: the entry asked for stays in place.
        LeaveEntry();
        return CanLeaveRecord();
    }
    std::vector<wxWindow*> kept;
    for (wxWindow* field : record_fields_)
        if (std::find(entry_fields_.begin(), entry_fields_.end(), field) == entry_fields_.end())
            kept.push_back(field);
    // No field of its own left to check (an empty list would mean every one).
    return kept.empty() || CanLeaveFields(kept);
}

bool RecordListDialog::CanLeaveFields(const std::vector<wxWindow*>& fields)
{
    if (FieldsRead(fields))
        return true;
    // The lists show the record and entry still being edited.
    Rewriting rewriting(*this);
    // An empty list has no row to select, although the index rests at 0.
    if (record_list_ && selected_ < static_cast<int>(record_list_->GetCount()))
        record_list_->SetSelection(selected_);
    if (entry_list_ && selected_entry_ < static_cast<int>(entry_list_->GetCount()))
        entry_list_->SetSelection(selected_entry_);
    return false;
}

bool RecordListDialog::ReadSettings(std::initializer_list<int> ids)
{
    for (int id : ids) {
        wxWindow* field = FindWindow(id);
        wxValidator* validator = field ? field->GetValidator() : nullptr;
        // An id without a control or validator is passed over; settings read before a failing one
        // keep their new values.
        if (!validator)
            continue;
        if (!validator->Validate(this))
            return false;
        validator->TransferFromWindow();
    }
    return true;
}

void RecordListDialog::ShowSelected()
{
    // The record is settled first, since EntryCount counts its entries. With 3 entries, index 7
    // becomes 2; with none it goes to -1, then 0.
    if (selected_ < 0 || selected_ >= RecordCount())
        selected_ = 0;
    if (selected_entry_ >= EntryCount())
        selected_entry_ = EntryCount() - 1;
    if (selected_entry_ < 0)
        selected_entry_ = 0;
    ShowSelectedRecord();
    ShowSelectedEntry();
    record_edited_ = false;
    untouched_new_ = false;
    untouched_new_entry_ = false;
}

void RecordListDialog::StoreFields()
{
    ReadFields();
    StoreSelectedRecord();
    record_edited_ = true;
    untouched_new_ = false;
    RecordStored();
}

void RecordListDialog::StoreEditedRecord()
{
    if (record_edited_)
        StoreSelectedRecord();
}

void RecordListDialog::ShowRecords()
{
    // WriteFields opens a scope of its own inside this one and restores the flag as lowered here,
    // so the handlers stay out while the lists are filled.
    Rewriting rewriting(*this);
    WriteFields();
    FillRecordList();
    Refresh();
}

void RecordListDialog::ReadFields()
{
    // A field that fails to read does not stop the ones after it.
    ForEachField([](wxValidator& v) {
        if (v.TransferFromWindow())
            return;
        // Text that does not read stores what the field was shown with.
        if (auto* shown = dynamic_cast<ShownValueField*>(&v))
            shown->TakeShownValue();
    });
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
    // Comes after SetSelection, which may scroll the list: the old top row wins.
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
    // An equal text is not written again, which spares the list a needless change.
    if (list->GetString(static_cast<unsigned>(row)) != item)
        list->SetString(static_cast<unsigned>(row), item);
}
