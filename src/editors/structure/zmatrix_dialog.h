// The Z-matrix builder "Construct Molecule from Z-matrix": a grid of ten
// visible rows over the model's Z-matrix (editors/structure/zmatrix.h),
// scrolled by a spin button, with the orientation of the molecule, the
// row commands (select, move, insert, delete, clear), the .zmt files and
// the listing of the converted atoms. Add and Replace call the virtual
// AddAtoms and ReplaceAtoms, which do nothing here: the input-atoms editor
// runs a subclass that puts the converted atoms into the model.
#pragma once

#include "base/validialog_gui.h"

class TextFrame;
struct ZMatrixRow;
class wxCheckBox;
class wxSpinEvent;
class wxTextCtrl;

// The listing window of Show while it is open.
extern bool zmatrix_listing_open;
extern TextFrame* zmatrix_listing_window;

class Czmatrix : public Validialog {
public:
    static constexpr int kVisibleRows = 10;
    // The text fields of a grid row, left to right.
    enum Column {
        kLabelColumn, kTypeColumn, kBondRefColumn, kDistanceColumn, kAngleRefColumn, kAngleColumn,
        kDihedralRefColumn, kDihedralColumn, kColumnCount
    };
    // Control ids.
    enum {
        ID_ORIENTATION_FIRST = 10110,   // 10110..10118: position, vector, normal (x, y, z each)
        ID_REPLACE = 10119,
        ID_READ = 10120,
        ID_WRITE = 10121,
        ID_SHOW = 10124,
        ID_SPIN = 10125,
        ID_MOVE_DOWN = 10126,
        ID_INSERT = 10127,
        ID_ADD = 10128,
        ID_CLEAR = 10129,
        ID_MOVE_UP = 10130,
        ID_DELETE = 10131,
        ID_ROW_FIRST = 10132,           // 10132..10141: the row check boxes
        ID_DEFAULTS = 18558,
    };

    ~Czmatrix() override = default;

    // Shows the builder; true when it ended with OK, which only a
    // subclass's Add or Replace does (Done ends it with Cancel).
    bool Run(wxWindow* parent);

    // Add and Replace: nothing here.
    virtual void ReplaceAtoms() {}
    virtual void AddAtoms() {}

    // Takes the orientation fields and the visible grid rows over into the
    // model. False, with a message and nothing stored, when a field cannot
    // be taken (an orientation field that is not a number, a label with a
    // character the file has no byte for or that is not one word, a grid
    // cell that is not one number or is empty where its row needs one), or
    // when the model could not grow; the caller then stops.
    bool TransferFromGrid();
    // Shows the stored orientation and the visible model rows.
    void FillGrid();
    // Numbers the visible rows, shows the reference fields each model row
    // uses and ticks the selected row.
    void UpdateRowControls();
    bool GrowBuffers();
    // Converts the rows (false after a message naming the row or the
    // orientation that cannot be converted).
    bool ConvertToCartesian();

    void OnScrollUp(wxSpinEvent& event);
    void OnScrollDown(wxSpinEvent& event);
    void OnSelectRow(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnInsert(wxCommandEvent& event);
    void OnDeleteRow(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnOrientationDefaults(wxCommandEvent& event);
    void OnReadFile(wxCommandEvent& event);
    void OnWriteFile(wxCommandEvent& event);
    void OnShowResults(wxCommandEvent& event);

    // The grid: a check box and eight text fields per visible row.
    wxCheckBox* row_check_[kVisibleRows] = {};
    wxTextCtrl* field_[kColumnCount][kVisibleRows] = {};
    int visible_rows_ = kVisibleRows;
    int first_visible_ = 0;   // model row (from 0) in the top grid row
    int selected_ = 0;        // grid row (0-9) of the selected model row
    // The orientation fields: position, vector, normal.
    double orientation_[3][3] = {};

protected:
    void CreateControls();

private:
    // Reads grid row grid_row into row: the label and every cell, a cell
    // that the row needs (or that holds text) as one number (a whole number
    // for the type and the references); an empty cell the row does not
    // need reads 0. False after a message naming the row and the column.
    bool ReadGridRow(int grid_row, ZMatrixRow& row);
    template <class T>
    bool ReadCell(int grid_row, int column, bool needed, T& value);
    // Moves the grid by delta rows (no transfer) and shows the rows there.
    void ScrollGrid(int delta);
    bool ScrollDownAllowed();
    // Exchanges the selected row with the one above (step -1) or below (1).
    void MoveSelectedRow(int step);
    void Redraw();
    // The stored orientation into the members and the fields.
    void ShowStoredOrientation();
};
