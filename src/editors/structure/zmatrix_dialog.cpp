/*
 * Edits the global Z-matrix through a grid of ten rows, where grid row i stands for model row
 * first_visible_ + i. Typed text lives only in the fields until TransferFromGrid has checked and
 * stored it, while FillGrid overwrites the fields from the model. Commands that build on typed
 * text therefore transfer first and stop if that fails, then change the model, and finally call
 * FillGrid and Redraw. The orientation takes a second path, from its nine bound fields through
 * orientation_ to zmatrix_orientation and back. Show converts the stored rows and lists the
 * result; Add and Replace go to virtual methods.
 */
#include "editors/structure/zmatrix_dialog.h"

#include "base/app_globals.h"
#include "base/file_chooser.h"
#include "base/report.h"
#include "base/text_frame.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "base/validators.h"
#include "document/defaults.h"
#include "editors/structure/zmatrix.h"
#include "editors/structure/zmatrix_files.h"
#include "model/tables.h"
#include "platform/run_folder.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <type_traits>
#include <utility>

// Both are globals rather than members, so they outlive the dialog: a later Show works on the same
// listing window.
bool zmatrix_listing_open = false;
TextFrame* zmatrix_listing_window = nullptr;

namespace {

const char* const kChooserDescription = "Z-Matrix files";

// The field's text as bytes, without blanks at either end (a number's
// text as typed, also where the file has no bytes for it: a label is
// refused for that first).
std::string FieldText(const wxTextCtrl* field)
{
    std::string text = NumberFieldText(field->GetValue());
    TrimBlanks(text, true, true);
    return text;
}

// The grid's two heading rows; a column is known by both words ("Bond
// Distance"), or by one where they are the same or the upper one is empty.
const char* const kUpperHeadings[] = {"", "", "", "Bond", "Bond", "Angle", "Angle", "Dihedral", "Dihedral"};
// Entry 0 belongs to the row number, so the text of grid column c stands at c + 1 in both arrays.
// They need 1 + kColumnCount entries each, or the headings no longer fill exactly two rows of the
// grid sizer.
const char* const kLowerHeadings[] = {"No.",     "Label", "Type",    "Connect", "Distance",
                                      "Connect", "Angle", "Connect", "Angle"};

std::string ColumnName(int column)
{
    // Column 3 (distance) reads entry 4 and gives "Bond Distance"; column 5 (angle) reads entry 6,
    // "Angle" in both rows, and gives just "Angle"; column 1 has no upper word and gives "Type".
    const std::string upper = kUpperHeadings[column + 1];
    const std::string lower = kLowerHeadings[column + 1];
    return upper.empty() || upper == lower ? lower : upper + " " + lower;
}

// Whether row `row` (from 1) needs a number in `column` to be converted:
// row 1 none, row 2 its distance, row 3 its bond and angle, later rows their
// dihedral too unless the angle is straight. The type never (0 takes the
// element from the label).
bool CellNeeded(int row, int column, double angle)
{
    // The angle matters only to the two dihedral columns, so callers may pass 0 for the others.
    // The bond reference of row 2 is not demanded although its field is shown; left empty it reads
    // as 0.
    switch (column) {
    case Czmatrix::kDistanceColumn: return row >= 2;
    case Czmatrix::kBondRefColumn:
    case Czmatrix::kAngleRefColumn:
    case Czmatrix::kAngleColumn: return row >= 3;
    case Czmatrix::kDihedralRefColumn:
    case Czmatrix::kDihedralColumn: return row >= 4 && !IsLinearZmatrixAngle(angle);
    default: return false;
    }
}

// A label is one word of a .zmt row and of the data file's atom record.
bool SplitsIntoWords(const std::string& label) { return label.find_first_of(" \t,;") != std::string::npos; }

} // namespace

bool Czmatrix::Run(wxWindow* parent)
{
    // Starts each run at the top of the matrix, even when the same object is run again.
    visible_rows_ = kVisibleRows;
    first_visible_ = 0;
    selected_ = 0;
    // The row table must exist before FillGrid reads it, so a failed allocation ends the run
    // before a window is created.
    if (!AllocateZmatrix())
        return false;
    if (!Create(parent, "Construct Molecule from Z-matrix", "ZMATRIX"))
        return false;
    // The flag is global: the defaults are set once, and later runs show the orientation that was
    // stored last.
    if (zmatrix_needs_defaults) {
        SetDefaultZmatrixOrientation(zmatrix_orientation);
        zmatrix_needs_defaults = false;
    }
    CreateControls();
    // Field ids run row by row: k = 1, c = 2 is ID_ORIENTATION_FIRST + 5, the z component of the
    // atoms 1-2 vector. Binding comes after CreateControls, which makes the fields, and before
    // FillGrid, which sends orientation_ to them.
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            BindDouble(ID_ORIENTATION_FIRST + 3 * k + c, &orientation_[k][c], false);
    FillGrid();
    UpdateRowControls();
    // The user comes for the rows: the label of the first.
    SetFirstField(field_[kLabelColumn][0]);
    return RunModal() == wxID_OK;
}

void Czmatrix::CreateControls()
{
    const int border = sizer_border;
    const wxSize button_size(default_field_size.width, default_field_size.height);
    auto* top = new wxBoxSizer(wxVERTICAL);

    // Commands: three rows of button and caption, in groups.
    auto* commands = new wxFlexGridSizer(7, 0, 0);
    // The sizer fills its seven columns in the order of the calls, so each row of commands must
    // add exactly seven items. Dropping one shifts everything after it by a column.
    auto button = [&](int id, const char* label) {
        commands->Add(new wxButton(this, id, label, wxDefaultPosition, button_size), 0, wxEXPAND | wxALL, 2);
    };
    auto caption = [&](const char* text) {
        commands->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    };
    auto gap = [&] { commands->Add(20, 20); };
    // A spacer without size that only uses up a cell, for instance after the Write caption, where
    // the row above has Help.
    auto empty = [&] { commands->Add(0, 0); };
    button(ID_ADD, "Add");
    caption("atoms to list");
    gap();
    button(ID_READ, "Read");
    caption("z-matrix file");
    gap();
    button(kHelpButtonId, "Help");
    button(ID_REPLACE, "Replace");
    caption("all atoms in list");
    gap();
    button(ID_WRITE, "Write");
    caption("z-matrix file");
    gap();
    empty();
    button(wxID_CANCEL, "Done");
    empty();
    gap();
    button(ID_SHOW, "Show");
    caption("results in window");
    gap();
    empty();
    top->Add(commands, 0, wxALL, border);

    // Orientation of the molecule.
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Orientation");
    wxWindow* inside = box->GetStaticBox();
    // Four columns: the name of the vector, then its x, y and z.
    auto* fields = new wxFlexGridSizer(4, 2, 4);
    const char* const names[3] = {"Atom 1 position", "Atoms 1-2 vector", "Atoms 1-2-3 plane normal   "};
    for (int k = 0; k < 3; ++k) {
        fields->Add(new wxStaticText(inside, wxID_ANY, names[k]), 0, wxALIGN_CENTER_VERTICAL);
        for (int c = 0; c < 3; ++c)
            fields->Add(new wxTextCtrl(inside, ID_ORIENTATION_FIRST + 3 * k + c, "", wxDefaultPosition, wxSize(60, -1)));
    }
    box->Add(fields, 0, wxALL, border);
    box->Add(new wxButton(inside, ID_DEFAULTS, "Defaults", wxDefaultPosition, button_size), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 10);
    top->Add(box, 0, wxALL, border);

    auto* clear_row = new wxBoxSizer(wxHORIZONTAL);
    clear_row->Add(new wxStaticText(this, wxID_ANY, "Z-Matrix"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    clear_row->Add(20, 20);
    clear_row->Add(new wxButton(this, ID_CLEAR, "Clear", wxDefaultPosition, wxSize(60, control_height)), 0, wxALL, 2);
    top->Add(clear_row, 0, wxLEFT | wxRIGHT, border);

    auto* selection_row = new wxBoxSizer(wxHORIZONTAL);
    selection_row->Add(new wxStaticText(this, wxID_ANY, "Selection:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    const std::pair<int, const char*> row_commands[] = {
        {ID_MOVE_UP, " Move Up "}, {ID_MOVE_DOWN, " Move Down "}, {ID_INSERT, " Insert "}, {ID_DELETE, " Delete "}};
    for (const auto& command : row_commands)
        selection_row->Add(new wxButton(this, command.first, command.second, wxDefaultPosition, button_size), 0,
                           wxALL, 2);
    top->Add(selection_row, 0, wxLEFT | wxRIGHT, border);

    // The grid: two heading rows, then the visible rows.
    auto* grid = new wxFlexGridSizer(1 + kColumnCount, 0, 2);
    const wxFont font = list_font.IsOk() ? list_font : *wxNORMAL_FONT;
    auto heading = [&](const char* text) {
        auto* label = new wxStaticText(this, wxID_ANY, text);
        label->SetFont(font);
        grid->Add(label, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM);
    };
    for (const char* text : kUpperHeadings)
        heading(text);
    for (const char* text : kLowerHeadings)
        heading(text);
    // The sample strings set the widths in pixels; the trailing x's leave some room beyond the
    // expected digits or letters.
    const int number_width = MeasureTextWidth(this, "999xxx");
    const int label_width = MeasureTextWidth(this, "WWWWWWxx");
    const int integer_width = MeasureTextWidth(this, "9999xx");
    const int real_width = MeasureTextWidth(this, "12.3456xx");
    // In the order of the Column enum, because the loop below indexes it with the field's column.
    const int widths[kColumnCount] = {label_width, integer_width, integer_width, real_width,
                                      integer_width, real_width,   integer_width, real_width};
    for (int i = 0; i < kVisibleRows; ++i) {
        // The id carries the grid row: OnSelectRow subtracts ID_ROW_FIRST to get it back. The
        // caption is renumbered by UpdateRowControls when the grid scrolls.
        row_check_[i] = new wxCheckBox(this, ID_ROW_FIRST + i, wxString::Format("%d", i + 1));
        // Never narrower than the box and its number need, or GTK squeezes them.
        row_check_[i]->SetInitialSize(wxSize(std::max(number_width, row_check_[i]->GetBestSize().x), -1));
        grid->Add(row_check_[i], 0, wxALIGN_CENTER_VERTICAL);
        for (int c = 0; c < kColumnCount; ++c) {
            auto* field = new wxTextCtrl(this, wxID_ANY, "");
            field->SetFont(font);
            // The text width and the field's own frame around it.
            const int height = field->GetBestSize().y;
            field->SetInitialSize(wxSize(field->GetSizeFromTextSize(widths[c]).x, height));
            // Column first, then row. The grid fields have no fixed id, so this array is the only
            // way the handlers here reach them.
            field_[c][i] = field;
            grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        }
    }
    auto* grid_row = new wxBoxSizer(wxHORIZONTAL);
    grid_row->Add(grid, 0, wxALL, border);
    auto* spin_column = new wxBoxSizer(wxVERTICAL);
    spin_column->Add(20, 50);
    auto* spin = new wxSpinButton(this, ID_SPIN, wxDefaultPosition, wxSize(-1, 80), wxSP_VERTICAL);
    // Kept in the middle of its range so that both arrows always send.
    spin->SetRange(-1000000, 1000000);
    // With the value at 0 neither arrow meets an end of the range. The scroll handlers veto each
    // change and set 0 again, so the button serves as a pair of arrows and its value means
    // nothing.
    spin->SetValue(0);
    spin_column->Add(spin, 0, wxALL, border);
    grid_row->Add(spin_column, 0);
    top->Add(grid_row, 0);

    SetSizerAndFit(top);

    Bind(wxEVT_SPIN_UP, &Czmatrix::OnScrollUp, this, ID_SPIN);
    Bind(wxEVT_SPIN_DOWN, &Czmatrix::OnScrollDown, this, ID_SPIN);
    // One handler serves all ten check boxes, over the id range 10132 to 10141.
    Bind(wxEVT_CHECKBOX, &Czmatrix::OnSelectRow, this, ID_ROW_FIRST, ID_ROW_FIRST + kVisibleRows - 1);
    Bind(wxEVT_BUTTON, &Czmatrix::OnMoveUp, this, ID_MOVE_UP);
    Bind(wxEVT_BUTTON, &Czmatrix::OnMoveDown, this, ID_MOVE_DOWN);
    Bind(wxEVT_BUTTON, &Czmatrix::OnInsert, this, ID_INSERT);
    Bind(wxEVT_BUTTON, &Czmatrix::OnDeleteRow, this, ID_DELETE);
    Bind(wxEVT_BUTTON, &Czmatrix::OnClear, this, ID_CLEAR);
    Bind(wxEVT_BUTTON, &Czmatrix::OnOrientationDefaults, this, ID_DEFAULTS);
    Bind(wxEVT_BUTTON, &Czmatrix::OnReadFile, this, ID_READ);
    Bind(wxEVT_BUTTON, &Czmatrix::OnWriteFile, this, ID_WRITE);
    Bind(wxEVT_BUTTON, &Czmatrix::OnShowResults, this, ID_SHOW);
    // Through the virtual calls, so that a subclass's operations run.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReplaceAtoms(); }, ID_REPLACE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddAtoms(); }, ID_ADD);
}

bool Czmatrix::GrowBuffers() { return GrowZmatrixBuffers(); }

bool Czmatrix::ConvertToCartesian() { return ConvertZmatrixToCartesian(); }

// T is int for the type and the references and double for the distance and the angles. The value
// is zeroed first, so an empty cell that is not needed succeeds with 0, whereas an empty needed
// cell goes on to the number reader and is refused there.
template <class T>
bool Czmatrix::ReadCell(int grid_row, int column, bool needed, T& value)
{
    const std::string text = FieldText(field_[column][grid_row]);
    value = T{};
    // Only emptiness is excused: text in a cell that the row does not need must still be a number.
    if (text.empty() && !needed)
        return true;
    bool read = false;
    if constexpr (std::is_same_v<T, int>)
        read = ReadIntText(text, value);
    else
        read = ReadDoubleField(text, value);
    if (read)
        return true;
    // The focus goes to the refused cell, and the message counts model rows from 1: grid row 2
    // with first_visible_ 5 is reported as row 8.
    field_[column][grid_row]->SetFocus();
    ShowError(FormatString("Z-matrix row %d: %s", first_visible_ + grid_row + 1,
                           InvalidFieldMessage(text, ColumnName(column), std::is_same_v<T, int>).c_str()));
    return false;
}

// Need is judged by the model row number, not the grid row, so the exemptions of rows 1 to 3
// scroll away with them. The chain stops at the first refused cell and leaves the row partly
// filled; the caller must not store it then.
bool Czmatrix::ReadGridRow(int grid_row, ZMatrixRow& row)
{
    const int number = first_visible_ + grid_row + 1;
    row.label = KeptAtomLabel(FieldText(field_[kLabelColumn][grid_row]));
    // Left to right, so that the angle is known before the dihedral cells.
    return ReadCell(grid_row, kTypeColumn, false, row.atom_type) &&
           ReadCell(grid_row, kBondRefColumn, CellNeeded(number, kBondRefColumn, 0), row.bond_ref) &&
           ReadCell(grid_row, kDistanceColumn, CellNeeded(number, kDistanceColumn, 0), row.bond_length) &&
           ReadCell(grid_row, kAngleRefColumn, CellNeeded(number, kAngleRefColumn, 0), row.angle_ref) &&
           ReadCell(grid_row, kAngleColumn, CellNeeded(number, kAngleColumn, 0), row.bond_angle) &&
           ReadCell(grid_row, kDihedralRefColumn, CellNeeded(number, kDihedralRefColumn, row.bond_angle),
                    row.dihedral_ref) &&
           ReadCell(grid_row, kDihedralColumn, CellNeeded(number, kDihedralColumn, row.bond_angle),
                    row.dihedral_angle);
}

// Works in two passes: the first checks the orientation fields and reads the rows into local
// arrays, the second writes to the model. A refused field thus cannot leave half of the visible
// rows changed.
bool Czmatrix::TransferFromGrid()
{
    // Every field is checked before anything is stored.
    for (int id = ID_ORIENTATION_FIRST; id < ID_ORIENTATION_FIRST + 9; ++id) {
        // An id without a window or without a validator is passed over.
        wxWindow* field = FindWindow(id);
        wxValidator* validator = field ? field->GetValidator() : nullptr;
        if (validator && !validator->Validate(this))
            return false;
    }
    // The rows to store, as read from the grid; a row without label, type
    // and bond reference is passed over, whatever its other cells hold.
    ZMatrixRow rows[kVisibleRows] = {};
    bool taken[kVisibleRows] = {};
    for (int i = 0; i < visible_rows_; ++i) {
        const std::string unstorable =
            UnstorableTextProblem(field_[kLabelColumn][i]->GetValue(), ColumnName(kLabelColumn));
        if (!unstorable.empty()) {
            field_[kLabelColumn][i]->SetFocus();
            ShowError(FormatString("Z-matrix row %d: %s", first_visible_ + i + 1, unstorable.c_str()));
            return false;
        }
        const std::string label = FieldText(field_[kLabelColumn][i]);
        if (SplitsIntoWords(label)) {
            field_[kLabelColumn][i]->SetFocus();
            ShowError(FormatString("The label \"%s\" of row %d holds a blank, tab, comma or semicolon - a label must "
                                   "be one word",
                                   label.c_str(), first_visible_ + i + 1));
            return false;
        }
        // FillGrid writes a type and a bond reference for every stored row, "0" included, so a
        // stored row counts as taken unless the user empties all three cells.
        taken[i] = !label.empty() || !FieldText(field_[kTypeColumn][i]).empty() ||
                   !FieldText(field_[kBondRefColumn][i]).empty();
        if (taken[i] && !ReadGridRow(i, rows[i]))
            return false;
    }

    // Moves the checked fields into orientation_ through their validators; only then can the
    // members be copied to the model.
    TransferDataFromWindow();
    std::copy(&orientation_[0][0], &orientation_[0][0] + 9, &zmatrix_orientation[0][0]);
    // Works on the stored copy, so orientation_ still holds the numbers as typed until
    // ShowStoredOrientation brings the two together again.
    NormalizeZmatrixOrientation(zmatrix_orientation);
    // The fields show what is stored: normalised, the plane perhaps reset.
    ShowStoredOrientation();

    for (int i = 0; i < visible_rows_; ++i) {
        const int r = first_visible_ + i;
        // A row passed over leaves its model row as it was. Emptying the cells therefore deletes
        // nothing; that is left to OnDeleteRow.
        if (!taken[i])
            continue;
        // A row typed beyond the end must be counted in before it is stored. With 3 rows and text
        // in grid row 5 of an unscrolled grid, r is 5 and the table has to reach that far.
        if (r >= zmatrix_row_count && !CountZmatrixRowsThrough(r))
            return false;
        zmatrix_rows[r] = rows[i];
    }
    return true;
}

void Czmatrix::ShowStoredOrientation()
{
    // The bound fields show orientation_, not the global, so the values have to pass through the
    // members. Numbers typed in these fields but not yet transferred are lost here.
    std::copy(&zmatrix_orientation[0][0], &zmatrix_orientation[0][0] + 9, &orientation_[0][0]);
    TransferDataToWindow();
}

void Czmatrix::FillGrid()
{
    ShowStoredOrientation();
    for (int i = 0; i < visible_rows_; ++i) {
        const int r = first_visible_ + i;
        // Rows past the end are blanked in every column, since the fields may still show a row
        // that was scrolled or deleted away. ChangeValue is used throughout because it sends no
        // text event.
        if (r >= zmatrix_row_count) {
            for (auto& column : field_)
                column[i]->ChangeValue(wxString());
            continue;
        }
        const ZMatrixRow& row = zmatrix_rows[r];
        field_[kLabelColumn][i]->ChangeValue(FromBytes(row.label));
        field_[kTypeColumn][i]->ChangeValue(wxString::Format("%d", row.atom_type));
        field_[kBondRefColumn][i]->ChangeValue(wxString::Format("%d", row.bond_ref));
        // %f keeps six decimals, and the next transfer reads this text back: a stored 1.23456789
        // is shown as 1.234568 and then stored as that.
        field_[kDistanceColumn][i]->ChangeValue(wxString::Format("%f", row.bond_length));
        field_[kAngleRefColumn][i]->ChangeValue(wxString::Format("%d", row.angle_ref));
        field_[kAngleColumn][i]->ChangeValue(wxString::Format("%f", row.bond_angle));
        field_[kDihedralRefColumn][i]->ChangeValue(wxString::Format("%d", row.dihedral_ref));
        field_[kDihedralColumn][i]->ChangeValue(wxString::Format("%f", row.dihedral_angle));
    }
}

// Must follow every change of first_visible_ or selected_, since the captions, the ticks and the
// hidden fields all derive from these two.
void Czmatrix::UpdateRowControls()
{
    for (int i = 0; i < visible_rows_; ++i) {
        row_check_[i]->SetLabel(wxString::Format("%d", first_visible_ + i + 1));
        // Clears every box before one is ticked below, which makes the check boxes act as a single
        // choice.
        row_check_[i]->SetValue(false);
        // Model rows 0 to 2 can stand only in the top three grid rows; from grid row 3 on all
        // fields stay shown. With first_visible_ 1 the top row is model row 1 and shows its bond
        // fields but no angle or dihedral.
        if (i < 3) {
            // Model row 1 places no reference, row 2 only the bond, row 3 no dihedral.
            const int model_row = first_visible_ + i;
            field_[kBondRefColumn][i]->Show(model_row >= 1);
            field_[kDistanceColumn][i]->Show(model_row >= 1);
            field_[kAngleRefColumn][i]->Show(model_row >= 2);
            field_[kAngleColumn][i]->Show(model_row >= 2);
            field_[kDihedralRefColumn][i]->Show(model_row >= 3);
            field_[kDihedralColumn][i]->Show(model_row >= 3);
        }
    }
    if (selected_ >= 0 && selected_ < visible_rows_)
        row_check_[selected_]->SetValue(true);
    // Fields were shown or hidden, so the sizers have to place the controls anew.
    Layout();
}

void Czmatrix::Redraw()
{
    UpdateRowControls();
    Refresh();
}

// The caller must have transferred the fields, because FillGrid overwrites them, and must have
// checked the limits. It also has to adjust selected_ and call Redraw.
void Czmatrix::ScrollGrid(int delta)
{
    first_visible_ += delta;
    FillGrid();
}

bool Czmatrix::ScrollDownAllowed()
{
    // Scrolling stops with the last row in the top grid row.
    if (first_visible_ >= zmatrix_row_count - 1)
        return false;
    // Scrolling brings model row first_visible_ + visible_rows_ into view, which must lie within
    // the capacity. With capacity 12 and ten visible rows, first_visible_ 1 passes (11 < 12), but
    // 2 gives 12 and the buffers grow first. The question can thus enlarge the table.
    return first_visible_ + visible_rows_ < ZmatrixCapacity() || GrowZmatrixBuffers();
}

void Czmatrix::OnScrollUp(wxSpinEvent& event)
{
    // The veto and the reset to 0 come before any return, so the button is centred again even when
    // the grid does not move.
    event.Veto();
    if (auto* spin = wxDynamicCast(FindWindow(ID_SPIN), wxSpinButton))
        spin->SetValue(0);
    // A refused field stops the scrolling, so the faulty cell stays in view with its text.
    if (first_visible_ < 1 || !TransferFromGrid())
        return;
    ScrollGrid(-1);
    // The rows move down a place, so the index grows to stay on the same model row: 4 + 2 becomes
    // 3 + 3. In the bottom grid row it cannot grow, and the selection passes to the model row
    // above.
    if (selected_ != visible_rows_ - 1)
        ++selected_;
    Redraw();
}

void Czmatrix::OnScrollDown(wxSpinEvent& event)
{
    event.Veto();
    if (auto* spin = wxDynamicCast(FindWindow(ID_SPIN), wxSpinButton))
        spin->SetValue(0);
    if (!ScrollDownAllowed() || !TransferFromGrid())
        return;
    ScrollGrid(1);
    // The mirror of OnScrollUp: the index shrinks with the rows, and in the top grid row the
    // selection passes to the next model row.
    if (selected_ != 0)
        --selected_;
    Redraw();
}

void Czmatrix::OnSelectRow(wxCommandEvent& event)
{
    selected_ = event.GetId() - ID_ROW_FIRST;
    // A click below the last stored row selects that last row: with 4 rows and an unscrolled grid,
    // box 8 gives index 7, cut to 3. An empty model gives -1, which becomes 0 below. Typed text
    // survives, as nothing refills the fields.
    if (selected_ > zmatrix_row_count - first_visible_ - 1)
        selected_ = zmatrix_row_count - first_visible_ - 1;
    if (selected_ < 0)
        selected_ = 0;
    Redraw();
}

void Czmatrix::OnMoveUp(wxCommandEvent&) { MoveSelectedRow(-1); }

void Czmatrix::OnMoveDown(wxCommandEvent&) { MoveSelectedRow(1); }

void Czmatrix::MoveSelectedRow(int step)
{
    const int r = first_visible_ + selected_;
    if (!TransferFromGrid())
        return;
    // Nothing beyond the last row, above the first or below the last.
    const int other = r + step;
    if (r >= zmatrix_row_count || other < 0 || other >= zmatrix_row_count)
        return;
    // Whole rows change places; the reference numbers in them and in other rows stay as they are.
    std::swap(zmatrix_rows[r], zmatrix_rows[other]);
    FillGrid();
    // The grid row from which the moved row would leave the view. Moving up from there cannot
    // scroll above the top: selected_ is 0 and r at least 1, so first_visible_ is at least 1.
    const int edge = step < 0 ? 0 : visible_rows_ - 1;
    if (selected_ != edge) {
        selected_ += step;   // the selection goes with the row
    } else if (step < 0 || ScrollDownAllowed()) {
        ScrollGrid(step);
        selected_ -= step;   // the selection stays on model row r
    }
    Redraw();
}

void Czmatrix::OnInsert(wxCommandEvent&)
{
    int r = first_visible_ + selected_;
    if (!TransferFromGrid())
        return;
    // Shifting writes one row past the present last one, so room for it is needed first.
    if (zmatrix_row_count >= ZmatrixCapacity() && !GrowZmatrixBuffers())
        return;
    if (r > zmatrix_row_count)
        r = zmatrix_row_count;   // after the last row
    // Runs from the end so that each row is copied before it is overwritten: with 3 rows and r =
    // 1, row 2 goes to 3, then row 1 to 2.
    for (int k = zmatrix_row_count; k > r; --k)
        zmatrix_rows[k] = zmatrix_rows[k - 1];
    zmatrix_rows[r] = ZMatrixRow{};
    zmatrix_rows[r].label = "XX";
    ++zmatrix_row_count;
    FillGrid();
    Redraw();
}

void Czmatrix::OnDeleteRow(wxCommandEvent&)
{
    const int r = first_visible_ + selected_;
    if (!TransferFromGrid())
        return;
    // Checked after the transfer, which may have counted in the selected row if it was just typed.
    if (r < 0 || r >= zmatrix_row_count)
        return;   // the selection lies beyond the last row
    if (AskQuestion(FormatString("Delete atom number %d?", r + 1), "", wxOK | wxCANCEL) != wxOK)
        return;
    // The selection keeps its grid row, so the row that followed the deleted one is now selected.
    zmatrix_rows.RemoveAt(r);
    FillGrid();
    Redraw();
}

void Czmatrix::OnClear(wxCommandEvent&)
{
    if (AskQuestion("Delete ALL Z-matrix elements?", "", wxOK | wxCANCEL) != wxOK)
        return;
    if (AskQuestion("Are you absolutely sure you want to delete ALL Z-matrix elements?", "", wxOK | wxCANCEL) != wxOK)
        return;
    // Only the count drops; the orientation is kept. Nothing is transferred first, since the typed
    // rows are to go as well.
    zmatrix_row_count = 0;
    selected_ = 0;
    FillGrid();
    Redraw();
}

void Czmatrix::OnOrientationDefaults(wxCommandEvent&)
{
    // Changes only the members and the fields; the model takes the defaults over at the next
    // TransferFromGrid.
    SetDefaultZmatrixOrientation(orientation_);
    TransferDataToWindow();
}

// The capacity asked for covers the whole grid: with first_visible_ 4 it is 14, even for a file of
// five lines. A refused file returns before FillGrid, so the fields keep their text.
void Czmatrix::OnReadFile(wxCommandEvent&)
{
    std::string path;
    // The grid's rows must lie within the new capacity wherever it stands.
    if (ChooseFile(kChooseRead, "Read a Z-Matrix File", "zmt", kChooserDescription, path) &&
        !ReadZmatrixFile(path, first_visible_ + visible_rows_))
        return;
    FillGrid();
    Redraw();
}

void Czmatrix::OnWriteFile(wxCommandEvent&)
{
    // The file is written from the model, so the fields have to be stored first.
    if (!TransferFromGrid())
        return;
    std::string path;
    if (!ChooseFile(kChooseWrite, "Write a Z-Matrix File", "zmt", kChooserDescription, path))
        return;
    WriteZmatrixFile(path);
}

void Czmatrix::OnShowResults(wxCommandEvent&)
{
    // The order matters: the conversion works on the stored rows, and the listing prints the atoms
    // it makes. A refused field or row leaves the former listing as it was.
    if (!TransferFromGrid() || !ConvertToCartesian())
        return;
    // The listing is written anew: typing in its window is asked about
    // first (Cancel: nothing is listed).
    if (!SettleTextWindow(zmatrix_listing_window, zmatrix_listing_open))
        return;
    const std::string path = RunFilePath(kZmatrixListingName);
    if (!WriteZmatrixListing(path))
        return;
    ShowTextWindow(zmatrix_listing_window, zmatrix_listing_open, listing_window_geometry, path, this,
                   kZmatrixListingTitle);
}
