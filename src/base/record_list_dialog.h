// The machinery of the live list editors: a modal dialog that edits one
// table of the model in place. A list box shows one fixed-pitch row per
// record; fields below it are bound (Validialog's binders) to edit copies
// of the selected record. Every change of a field is stored into the
// selected record at once and the rows are rewritten; selecting another row
// stores the fields into the record selected so far, then shows the new
// one. The program's own writing of fields and rows stores nothing: the
// handlers act only while the fields are ready.
//
// A record may own a list of entries (the atom-type pairs of a bond
// specification, say), shown in a second list box with fields of their own:
// the same rules hold one level down, for the selected entry of the
// selected record.
//
// An editor derives from it, gives the operations below, builds and binds
// its controls, sets record_list_ (and entry_list_), binds its list boxes
// to OnRecordSelected (OnEntrySelected) and its fields to
// OnRecordFieldChanged (OnEntryFieldChanged), and sets fields_ready_ once it
// is built. Cancel belongs to the editor: it takes a TableSnapshot
// (table_snapshot.h) when it opens and puts it back.
//
// Every way out of the record shown (another row or entry, and each command
// of the editor that shows other records or the table again: New, Delete,
// Next ...) first asks CanLeaveRecord: a field that OK would refuse (its
// text does not read, or its number lies outside the field's limits) stops
// it with OK's message. While a text that does not read stands, the record
// keeps what that field was shown with, and so does its row; a number
// outside the limits is stored as typed, and the record cannot be left
// (but by Cancel, which puts the table back) until it is mended. Delete of
// the record or entry shown asks CanDiscardRecord (CanDiscardEntry)
// instead: what goes is not checked, so that a new record OK would refuse
// can be taken out again.
//
// A record made by New, or the one an editor makes for an empty table as
// it opens, counts as new until the user touches it (types, ticks,
// chooses, adds or deletes one of its entries). Leaving a new record
// (another row, OK, New again, a command on the table) drops it as Delete
// would, without a question and whatever its limits say; Cancel puts the
// table back anyway.
// The same holds one level down for an entry made by New: left untouched
// (another entry, New, another record, OK), it goes again.
#pragma once

#include "base/validialog_gui.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class wxListBox;

class RecordListDialog : public Validialog {
public:
    RecordListDialog();

    // A field of the selected record changed (text typed, box ticked, item
    // chosen): read the fields, store the selected record, rewrite its row.
    void OnRecordFieldChanged(wxCommandEvent& event);
    // A row selected or double-clicked: the fields go into the record
    // selected so far (when the user edited it), then the newly selected
    // record is shown with its first entry.
    void OnRecordSelected(wxCommandEvent& event);
    // The same for the entries of the selected record.
    void OnEntryFieldChanged(wxCommandEvent& event);
    void OnEntrySelected(wxCommandEvent& event);

    // Rewrites the rows of list, selects `row` when it is one of them, and
    // redraws the list at once.
    static void FillRows(wxListBox* list, const std::vector<std::string>& rows, int row);
    // Rewrites one row of list in place (the others and the selection stay).
    static void SetRow(wxListBox* list, int row, const std::string& text);

    bool FieldsReady() const { return fields_ready_; }
    // 0-based; always a record of the table, or 0 while it is empty.
    int SelectedRecord() const { return selected_; }
    // 0-based; always an entry of the selected record, or 0 when it has none.
    int SelectedEntry() const { return selected_entry_; }

protected:
    virtual int RecordCount() const = 0;
    // Copies the selected record (or, while the table is empty, the values
    // that an empty table shows) into the edit copies.
    virtual void ShowSelectedRecord() = 0;
    // Copies the edit copies into the selected record; nothing while the
    // table is empty.
    virtual void StoreSelectedRecord() = 0;
    // Takes the selected record out of the table, asking nothing.
    virtual void RemoveSelectedRecord() = 0;
    // Rewrites the lists (FillRows) and the labels that go with them.
    virtual void FillRecordList() = 0;

    // The entries of the selected record (none unless the editor has them).
    virtual int EntryCount() const { return 0; }
    // Copies the selected entry (zeros when there is none) into its edit
    // copies; stores them back into it.
    virtual void ShowSelectedEntry() {}
    virtual void StoreSelectedEntry() {}
    // Takes the selected entry out of its record, asking nothing.
    virtual void RemoveSelectedEntry() {}
    // After the selected record's (entry's) fields were stored: rewrite what
    // that changed. By default the whole list; an editor with long tables
    // rewrites the row in place.
    virtual void RecordStored() { FillRecordList(); }
    virtual void EntryStored() { FillRecordList(); }

    // Brings the selections into the table (0 when they lie outside), then
    // ShowSelectedRecord and ShowSelectedEntry. The record shown counts as
    // unedited.
    void ShowSelected();
    // Reads the fields, stores the selected record and rewrites its row.
    void StoreFields();
    // Stores the selected record as its edit copies stand (no reading of
    // the fields), only when the user edited it since it was shown: a record
    // the user did not touch is never rewritten.
    void StoreEditedRecord();
    // Writes the edit copies into the fields and rewrites the lists, the
    // handlers kept out, then repaints the dialog.
    void ShowRecords();

    // The fields of the record and entry shown pass OK's checks and read
    // (Validialog::FieldsRead): true when the user may leave them. Otherwise the message has named the
    // field and the lists' selections are back on the record and entry
    // shown.
    bool CanLeaveRecord();
    // The way out of the record shown to another one, or to a command that
    // shows the table again: a new record is dropped (the lists and fields
    // then show the record before it, or row, which follows the records
    // moved up); any other is checked by CanLeaveRecord. True when the user
    // may go on.
    bool LeaveRecord(int* row = nullptr);
    // The record shown was just made: new until the user touches it. Call
    // after ShowSelected has shown it.
    void MarkNewRecord() { untouched_new_ = true; }
    // As the editor opens: ShowSelected, and the record the editor made for
    // an empty table counts as new, so that leaving it untouched leaves the
    // table empty as it came.
    void ShowOpeningRecord(bool made_for_empty_table)
    {
        ShowSelected();
        if (made_for_empty_table)
            MarkNewRecord();
    }
    // The user changed the record shown in a way its fields do not tell
    // (an entry added or deleted): it is no longer new.
    void RecordTouched() { untouched_new_ = false; }
    bool UntouchedNewRecord() const { return untouched_new_; }
    // The entry shown was just made by New: new until the user types in it.
    // Call after ShowSelectedEntry.
    void MarkNewEntry() { untouched_new_entry_ = true; }
    // The way out of the entry shown within its record: a new entry is
    // dropped (the one before it is shown).
    // LeaveRecord and OK take this way first.
    void LeaveEntry();
    // Delete of the record (entry) shown discards it: its own fields are not
    // checked, since nothing of them is kept; the record's fields still are
    // when only one of its entries goes. Deleting another record (entry)
    // than the one shown leaves it, as LeaveRecord (record follows the
    // records moved up).
    bool CanDiscardRecord(int& record);
    bool CanDiscardEntry(int entry);
    // Reads the setting fields given (not the record's: range limits, an
    // angle) into their variables, as OK would; false, after the field's own
    // message, when one does not read or lies outside its limits.
    bool ReadSettings(std::initializer_list<int> ids);

    // Reads every bound field into its variable, each field on its own: a
    // field whose text does not read takes the value it was last shown with
    // (the record keeps its own), and one whose text is still what the
    // program wrote keeps the value written (validators_gui.h), so that
    // storing one changed field rounds no other.
    void ReadFields();
    // Writes every bound variable into its field, the handlers kept out.
    void WriteFields();
    // Limits ReadFields and WriteFields to these controls (the fields of the
    // records and entries): a setting of the dialog that is bound too keeps
    // what the user chose until OK. Without it they take every control.
    // entry_fields: those among them that belong to the selected entry.
    void SetRecordFields(std::vector<wxWindow*> fields, std::vector<wxWindow*> entry_fields = {})
    {
        record_fields_ = std::move(fields);
        entry_fields_ = std::move(entry_fields);
    }

    // Keeps the handlers out while the program writes fields and rows; the
    // ready flag is what it was once the scope ends.
    class Rewriting {
    public:
        explicit Rewriting(RecordListDialog& dialog) : flag_(dialog.fields_ready_), saved_(flag_) { flag_ = false; }
        ~Rewriting() { flag_ = saved_; }
        Rewriting(const Rewriting&) = delete;
        Rewriting& operator=(const Rewriting&) = delete;

    private:
        bool& flag_;
        bool saved_;
    };

    wxListBox* record_list_ = nullptr;
    wxListBox* entry_list_ = nullptr;
    int selected_ = 0;
    int selected_entry_ = 0;
    bool fields_ready_ = false;

private:
    template <class Transfer>
    void ForEachField(const Transfer& transfer);
    // CanLeaveRecord over these fields (every bound control when empty).
    bool CanLeaveFields(const std::vector<wxWindow*>& fields);
    // OK leaves the record shown: a new one goes first, then OK checks the
    // others as ever.
    void OnOkPressed(wxCommandEvent& event);
    // Drops the new record shown and shows row (adjusted), or the record
    // before the dropped one.
    void DropNewRecord(int* row);

    // The user changed the selected record since it was shown.
    bool record_edited_ = false;
    // The record shown was made new and the user has not touched it.
    bool untouched_new_ = false;
    // The same for the entry shown.
    bool untouched_new_entry_ = false;
    std::vector<wxWindow*> record_fields_;
    std::vector<wxWindow*> entry_fields_;
};
