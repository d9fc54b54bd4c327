// The input-atoms editor "Input Atoms": labels, types and coordinates of
// the model's input atoms, edited live in the table, with New, Delete,
// Delete Range, the rotation of all atoms, the coordination dialog of the
// selected atom, atom lists from text files and Z-matrix molecules. Cancel
// puts back the atoms and the cell as they were when the dialog opened.
#pragma once

#include "base/record_list_dialog.h"
#include "base/table_snapshot.h"
#include "editors/structure/input_atoms_edit.h"
#include "editors/structure/zmatrix_dialog.h"
#include "model/tables.h"

#include <string>

class wxStaticText;

class XAtoms : public RecordListDialog {
public:
    // Control ids that the handlers and tests use.
    enum {
        ID_CAPTION = 8722,
        ID_LIST_HEADER = 8723,
        ID_NUMBER = 8724,
        ID_LIST = 8725,
        ID_COORDINATION = 8726,
        ID_READ_FILE = 8727,
        ID_NEW = 8728,
        ID_DELETE = 8729,
        ID_DELETE_RANGE = 8730,
        ID_ROTATE = 8731,
        ID_LABEL = 8714,
        ID_TYPE = 8715,
        ID_X = 8716,
        ID_Y = 8717,
        ID_Z = 8718,
        ID_RANGE_FROM = 8719,
        ID_RANGE_TO = 8720,
        ID_ANGLE = 8721,
        ID_AXIS = 8122,
        ID_ZMATRIX = 9012,
    };

    // True when the dialog ended with OK or through the coordination
    // dialog. Otherwise the atoms and the cell are as they were before:
    // after Cancel or the close box, and when the dialog could not be shown
    // (no room for the first atom of an empty table, no window; Shown()
    // tells these apart).
    bool Run(wxWindow* parent);
    bool Shown() const { return shown_; }

    void OnNew(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnDeleteRange(wxCommandEvent& event);
    void OnRotateAtoms(wxCommandEvent& event);
    void OnCoordination(wxCommandEvent& event);
    void OnReadFile(wxCommandEvent& event);
    void OnZMatrix(wxCommandEvent& event);

protected:
    int RecordCount() const override { return input_atom_count; }
    void ShowSelectedRecord() override;
    void StoreSelectedRecord() override;
    void RemoveSelectedRecord() override;
    void FillRecordList() override;
    void RecordStored() override;

private:
    void CreateControls();
    // Appends a new atom and selects it; false when the table cannot grow.
    bool AddAtom();
    // After a command changed the table: the selection kept within it, the
    // fields and the list shown again.
    void ShowChangedTable();

    // Edit copies of the selected atom.
    std::string label_;
    int type_ = 0;
    double x_ = 0;
    double y_ = 0;
    double z_ = 0;
    // The settings of Delete Range and Rotate.
    int range_from_ = 0;
    int range_to_ = 0;
    int axis_ = 2;
    double angle_ = 0;

    TableSnapshot<InputAtom> snapshot_;
    CellSettingsSnapshot cell_;
    bool shown_ = false;
    wxStaticText* caption_ = nullptr;
    wxStaticText* number_ = nullptr;
};

// The Z-matrix builder as the input-atoms editor opens it: Add appends the
// converted atoms to the input atoms, Replace puts them in their place,
// each in a unit cubic cell, and the builder closes as with OK.
class Czzmatrix : public Czmatrix {
public:
    void ReplaceAtoms() override;
    void AddAtoms() override;

private:
    void PutAtoms(bool replace, const char* question);
};

// Runs XAtoms (the Input Atoms command and the New walk-through).
InputAtomsEnd RunInputAtomsEditor(wxWindow* parent);
