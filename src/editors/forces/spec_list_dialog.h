// The dialog of every force-constant list editor: the specifications of
// one table in a list, the atom-type tuples of the selected specification
// in a second list, the fields of both, New, Delete (and Move Up, Move
// Down) for each list. Everything the user changes is in the table at
// once; Cancel puts back the table as it was when the dialog opened.
//
// A kind of editor gives its declaration (spec_list_kind.h) and nothing
// else; a kind with controls beyond the family's (a setting of the dialog,
// a reference list) overrides the hooks below.
#pragma once

#include "base/record_list_dialog.h"
#include "editors/forces/spec_list_kind.h"

#include <memory>
#include <vector>

class wxStaticBox;
class wxStaticBoxSizer;
class wxStaticText;

class SpecListDialog : public RecordListDialog {
public:
    // The ids that every kind shares.
    enum {
        ID_HEADER = 8722,
        ID_LIST_HEADER = 8723,
        ID_NUMBER = 8724,
        ID_LIST = 8725,
        ID_NEW = 8728,
        ID_DELETE = 8729,
        ID_MOVE_UP = 8242,
        ID_MOVE_DOWN = 8987,
        ID_LINE = 8745,
        ID_CAPTION = 8710,
        ID_TUPLE_BOX = 8746,
        ID_FCON = 8755,
        ID_TUPLE_LIST = 8757,
        ID_NEW_TUPLE = 8759,
        ID_DELETE_TUPLE = 8760,
        ID_PICTURE = 8946,
    };

    explicit SpecListDialog(std::unique_ptr<SpecListTable> table);

    // The whole edit: true when it ended with OK. Otherwise (Cancel, the
    // close box, no room for a first specification, no window) the table is
    // as it was before.
    bool Run(wxWindow* parent);

    // Appends a specification with the kind's defaults and selects it; false
    // (after the kind's message) when there is no room.
    bool AddSpec();

    // The specification and tuple (0-based) selected when Run opens the
    // dialog, brought into the table then; without a call the first ones.
    void OpenAt(int spec, int tuple)
    {
        open_spec_ = spec;
        open_tuple_ = tuple;
    }

    void OnNewSpec(wxCommandEvent& event);
    void OnDeleteSpec(wxCommandEvent& event);
    void OnNewTuple(wxCommandEvent& event);
    void OnDeleteTuple(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);

    const SpecListTable& Table() const { return *table_; }

protected:
    int RecordCount() const override { return table_->Count(); }
    void ShowSelectedRecord() override;
    void StoreSelectedRecord() override;
    void RemoveSelectedRecord() override;
    void FillRecordList() override;
    int EntryCount() const override { return table_->TupleCount(selected_); }
    void ShowSelectedEntry() override;
    void StoreSelectedEntry() override;
    void RemoveSelectedEntry() override;
    void RecordStored() override;
    void EntryStored() override;

    // Hooks of a kind with controls of its own.
    // Before anything else of a run (settings into members).
    virtual void BeginRun() {}
    // The dialog's sizer from the family's column (header, list, fields)
    // and the tuple box; by default one under the other, then the fields
    // placed below.
    virtual wxSizer* Arrange(wxSizer* column, wxSizer* tuple_box);
    // After the family's fields are bound.
    virtual void BindExtras() {}
    // At the end of every fill of the lists.
    virtual void FillExtras() {}
    // On OK (members into settings).
    virtual void Commit() {}

    // The fields that the kind places under the tuple box, in a sizer (null
    // when there are none).
    wxSizer* CreateBelowFields();
    // Makes a box at least as wide as label (its widest label).
    static void KeepLabelWhole(wxStaticBoxSizer* sizer, const wxString& label);

private:
    void CreateControls();
    wxSizer* CreateFieldGrid();
    wxSizer* CreateTupleBox();
    void BindFields();
    void FillTupleList();
    void ShowLabels();
    void MoveSelected(int step);

    std::unique_ptr<SpecListTable> table_;
    int open_spec_ = 0;
    int open_tuple_ = 0;
    // The edit copies of the selected specification and tuple; their sizes
    // never change, the controls are bound to their elements.
    std::vector<EditValue> values_;
    std::vector<int> tuple_values_;

    wxStaticText* header_ = nullptr;
    wxStaticText* number_ = nullptr;
    wxStaticText* fcon_ = nullptr;
    wxStaticText* tuple_number_ = nullptr;
    wxStaticBox* tuple_box_ = nullptr;
};
