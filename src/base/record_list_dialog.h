// The machinery of the live list editors: a modal dialog that edits one
// table of the model in place. A list box shows one fixed-pitch row per
// record; fields below it are bound (Validialog's binders) to edit copies
// of the selected record. Every change of a field is stored into the
// selected record at once and the rows are rewritten; selecting another row
// stores the fields into the record selected so far, then shows the new
// one. The program's own writing of fields and rows stores nothing: the
// handlers act only while the fields are ready.
//
// An editor derives from it, gives the four operations below, builds and
// binds its controls, sets record_list_, binds its list box to
// OnRecordSelected and its fields to OnRecordFieldChanged, and sets
// fields_ready_ once it is built. Cancel belongs to the editor: it takes a
// TableSnapshot (table_snapshot.h) when it opens and puts it back.
#pragma once

#include "base/validialog_gui.h"

#include <string>
#include <vector>

class wxListBox;

class RecordListDialog : public Validialog {
public:
    // A field changed (text typed, box ticked, item chosen): read the
    // fields, store the selected record, rewrite the rows.
    void OnRecordFieldChanged(wxCommandEvent& event);
    // A row selected or double-clicked: the fields go into the record
    // selected so far, then the newly selected record is shown.
    void OnRecordSelected(wxCommandEvent& event);

    bool FieldsReady() const { return fields_ready_; }
    // 0-based; always a record of the table, or 0 while it is empty.
    int SelectedRecord() const { return selected_; }

protected:
    virtual int RecordCount() const = 0;
    // Copies the selected record (or, while the table is empty, the values
    // that an empty table shows) into the edit copies.
    virtual void ShowSelectedRecord() = 0;
    // Copies the edit copies into the selected record; nothing while the
    // table is empty.
    virtual void StoreSelectedRecord() = 0;
    // Rewrites the list (FillRows) and the labels that go with it.
    virtual void FillRecordList() = 0;

    // Brings the selection into the table (0 when it lies outside), then
    // ShowSelectedRecord.
    void ShowSelected();
    // Reads the fields, stores the selected record and rewrites the list.
    void StoreFields();
    // Writes the edit copies into the fields and rewrites the list, the
    // handlers kept out, then repaints the dialog.
    void ShowRecords();

    // Reads every bound field into its variable, each field on its own: a
    // field whose text does not read keeps its variable, and one whose text
    // is still what the program wrote keeps the value written
    // (validators_gui.h), so that storing one changed field rounds no other.
    void ReadFields();
    // Writes every bound variable into its field, the handlers kept out.
    void WriteFields();
    // Rewrites the rows of list, selects `row` when it is one of them, and
    // redraws the list at once.
    static void FillRows(wxListBox* list, const std::vector<std::string>& rows, int row);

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
    int selected_ = 0;
    bool fields_ready_ = false;
};
