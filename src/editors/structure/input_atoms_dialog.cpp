/*
 * Runs the editor of the input atoms, a modal dialog that changes the global atom table directly
 * and restores it, along with the cell, on Cancel. Fields are bound to members that hold the
 * selected atom, and those members move to and from the row at selected_. A command first settles
 * that record, then changes the table itself or through another dialog, and then has the selection
 * brought into range and the view rebuilt. The last part holds the steps by which the Z-matrix
 * builder hands its atoms to the same table, which the editor then shows.
 */
#include "editors/structure/input_atoms_dialog.h"

#include "base/app_globals.h"
#include "base/busy_state.h"
#include "base/report.h"
#include "base/text_frame.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "base/validators.h"
#include "base/validators_gui.h"
#include "editors/structure/atom_list_file_dialog.h"
#include "editors/structure/coordination_dialog.h"
#include "editors/structure/table_deletion.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

// Shared by captions and lines that are never looked up; controls the code needs to find have ids
// of their own in the class.
enum {
    ID_PLAIN_TEXT = 8710,
    ID_LINE = 8745,
    ID_ZMATRIX_TEXT = 9021,
};
constexpr int kCaptionWidth = 240;
constexpr int kListHeight = 200;
constexpr int kShortField = 60;
constexpr int kCoordinateField = 80;
constexpr int kAxisWidth = 50;
constexpr int kNumberWidth = 40;
constexpr int kLineWidth = 70;

bool HoldsBlank(const std::string& text) { return std::any_of(text.begin(), text.end(), IsBlankChar); }

// The label field: one word (the data file writes the label as one word of
// its atom line), kept to the characters a label has. A label with a blank,
// or with a character the file has no byte for, is refused and leaves the
// stored one as it was.
class AtomLabelValidator : public wxValidator, public ShownValueField {
public:
    // Keeps a plain pointer to the dialog's string and does not own it, so the string has to live
    // as long as the field that holds this validator.
    explicit AtomLabelValidator(std::string* value) : value_(value) {}
    AtomLabelValidator(const AtomLabelValidator& other)
        : wxValidator(), ShownValueField(), value_(other.value_), shown_(other.shown_)
    {
        // Copies the part held by the base class, which the constructor above has only
        // default-initialised; it includes the window that the validator belongs to.
        Copy(other);
    }
    // wxWidgets keeps a clone of the validator it is given, so the temporary passed to
    // SetValidator may go away. The clone points to the same string.
    wxObject* Clone() const override { return new AtomLabelValidator(*this); }

    bool Validate(wxWindow*) override
    {
        if (!StorableFieldText(GetWindow()))
            return false;
        std::string text;
        // Text that cannot be read is not refused here, but TransferFromWindow returns false for
        // it and leaves the string as it was.
        if (!Read(text) || !HoldsBlank(text))
            return true;
        // The focus goes to the field before the message appears, so the user is back at the label
        // once the message is closed.
        if (GetWindow())
            GetWindow()->SetFocus();
        ShowError(FormatString("The label \"%s\" holds a blank - an atom label must be one word", text.c_str()));
        return false;
    }
    bool TransferToWindow() override
    {
        auto* field = wxDynamicCast(GetWindow(), wxTextCtrl);
        if (!field || !value_)
            return false;
        // ChangeValue sends no text event, unlike SetValue, so filling in the field is not
        // mistaken for typing.
        field->ChangeValue(FromBytes(*value_));
        shown_ = *value_;
        return true;
    }
    // Puts back the value last written to the field, without reading the field. The string gets
    // the exact bytes it had when shown, whatever conversion or typing came since.
    void TakeShownValue() override
    {
        if (value_)
            *value_ = shown_;
    }
    bool TransferFromWindow() override
    {
        std::string text;
        // Blanks are tested again because a transfer can be asked for without a Validate before
        // it. On false the string is untouched.
        if (!value_ || !Read(text) || HoldsBlank(text))
            return false;
        *value_ = KeptAtomLabel(text);
        return true;
    }

private:
    // The field's text as bytes; false when it has none (or no field).
    bool Read(std::string& text) const
    {
        auto* field = wxDynamicCast(GetWindow(), wxTextCtrl);
        return field && TypedTextBytes(field->GetValue(), text);
    }

    std::string* value_;
    std::string shown_;
};

wxStaticText* Plain(wxWindow* parent, const char* text, int id = ID_PLAIN_TEXT)
{
    return new wxStaticText(parent, id, text);
}

wxTextCtrl* Field(wxWindow* parent, int id, int width)
{
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
}

} // namespace

// True only after OK. Shown() tells a caller whether a false result came from a dialog that had
// been set up or from one that never got that far.
bool XAtoms::Run(wxWindow* parent)
{
    // On every way out: the handlers kept out and the copies dropped.
    struct EndOfRun {
        XAtoms& dialog;
        // Runs on each return below, so no exit has to remember to drop the copy of the table or
        // to close the handlers' gate.
        ~EndOfRun()
        {
            dialog.fields_ready_ = false;
            dialog.snapshot_ = TableSnapshot<InputAtom>();
        }
    } end_of_run{*this};

    shown_ = false;
    fields_ready_ = false;
    // Both copies are taken before AddAtom, which may already add a row. The cell is kept as well,
    // so that Cancel can put it back together with the atoms.
    snapshot_.Take(input_atoms);
    cell_.Take();
    const bool opened_empty = input_atom_count <= 0;
    // A table without atoms gets one for the fields to show. If it cannot grow, the run ends with
    // the table unchanged.
    if (opened_empty && !AddAtom())
        return false;
    range_from_ = range_to_ = 0;
    // Position 2 in the list "x", "y", "z", so the rotation starts out with the z axis.
    axis_ = 2;
    angle_ = 0.0;
    if (!Create(parent, "Input Atoms", "HIDD_VFATOMS")) {
        // Takes out the atom that may have been added for an empty table, since the user never saw
        // it.
        snapshot_.Restore(input_atoms);
        return false;
    }
    selected_ = 0;
    ShowOpeningRecord(opened_empty);
    CreateControls();

    BindInt(ID_RANGE_FROM, &range_from_);
    BindInt(ID_RANGE_TO, &range_to_);
    BindChoice(ID_AXIS, &axis_);
    BindDouble(ID_ANGLE, &angle_);
    // The label has its own validator because it must be a single word. It writes to label_, just
    // as the bindings beside it write to their members.
    if (wxWindow* label = FindWindow(ID_LABEL))
        label->SetValidator(AtomLabelValidator(&label_));
    BindInt(ID_TYPE, &type_);
    BindDouble(ID_X, &x_);
    BindDouble(ID_Y, &y_);
    BindDouble(ID_Z, &z_);
    // The settings of the commands are read by the commands themselves.
    std::vector<wxWindow*> record_fields;
    // The fields that make up one atom. The same five are bound to the change handler below, and a
    // new field must be added to both lists.
    for (int id : {ID_LABEL, ID_TYPE, ID_X, ID_Y, ID_Z})
        record_fields.push_back(FindWindow(id));
    SetRecordFields(std::move(record_fields));
    // The user comes for the atoms: the label of the one shown.
    SetFirstField(FindWindow(ID_LABEL));

    Bind(wxEVT_BUTTON, &XAtoms::OnZMatrix, this, ID_ZMATRIX);
    Bind(wxEVT_BUTTON, &XAtoms::OnNew, this, ID_NEW);
    Bind(wxEVT_BUTTON, &XAtoms::OnDelete, this, ID_DELETE);
    Bind(wxEVT_BUTTON, &XAtoms::OnCoordination, this, ID_COORDINATION);
    Bind(wxEVT_BUTTON, &XAtoms::OnDeleteRange, this, ID_DELETE_RANGE);
    Bind(wxEVT_BUTTON, &XAtoms::OnRotateAtoms, this, ID_ROTATE);
    Bind(wxEVT_BUTTON, &XAtoms::OnReadFile, this, ID_READ_FILE);
    Bind(wxEVT_LISTBOX, &XAtoms::OnRecordSelected, this, ID_LIST);
    Bind(wxEVT_LISTBOX_DCLICK, &XAtoms::OnRecordSelected, this, ID_LIST);
    for (int id : {ID_LABEL, ID_TYPE, ID_X, ID_Y, ID_Z})
        Bind(wxEVT_TEXT, &XAtoms::OnRecordFieldChanged, this, id);

    record_list_ = wxDynamicCast(FindWindow(ID_LIST), wxListBox);
    caption_ = wxDynamicCast(FindWindow(ID_CAPTION), wxStaticText);
    number_ = wxDynamicCast(FindWindow(ID_NUMBER), wxStaticText);
    // Filled while fields_ready_ is still false, so that events raised during the set-up do not
    // count as edits.
    FillRecordList();
    fields_ready_ = true;
    shown_ = true;

    const bool ok = RunModal() == wxID_OK;
    fields_ready_ = false;
    // The edits are already in the table, so OK needs no further step, while any other ending puts
    // back atoms and cell together.
    if (!ok) {
        snapshot_.Restore(input_atoms);
        cell_.Restore();
    }
    return ok;
}

void XAtoms::CreateControls()
{
    auto* rows = new wxBoxSizer(wxVERTICAL);
    const int centred = wxALL | wxALIGN_CENTER_VERTICAL;

    // 1: the count of atoms, then Help, Cancel and OK.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Created empty with a fixed width, because FillRecordList sets the text only after the layout
    // has been measured.
    top->Add(new wxStaticText(this, ID_CAPTION, "", wxDefaultPosition, wxSize(kCaptionWidth, -1)), 0, centred, 2);
    AddPlaceholderRadioBox(this, top);
    top->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(top, 0, wxALL, 2);

    // 2: the list of atoms under its column header, two commands beside it.
    wxSizer* list_row =
        CreateLabelledListBox(this, ID_LIST_HEADER, ID_LIST, FromBytes(kInputAtomListHeader), kListHeight);
    auto* beside = new wxBoxSizer(wxVERTICAL);
    beside->Add(new wxButton(this, ID_COORDINATION, "Coordination..."), 0, wxALL, 2);
    beside->Add(20, 20);
    beside->Add(new wxButton(this, ID_READ_FILE, "Read File..."), 0, wxALL, 2);
    // The two buttons are added to the sizer that holds the list, which places them to the right
    // of it.
    list_row->Add(beside, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    rows->Add(list_row, 0);

    // 3: New, Delete and Delete Range with its limits.
    auto* deletion = new wxBoxSizer(wxHORIZONTAL);
    AddButton(this, deletion, ID_NEW, "New");
    AddButton(this, deletion, ID_DELETE, "Delete");
    deletion->Add(new wxButton(this, ID_DELETE_RANGE, "Delete Range"), 0, centred, 2);
    deletion->Add(Field(this, ID_RANGE_FROM, kShortField), 0, centred, 2);
    deletion->Add(Plain(this, "to"), 0, centred, 2);
    deletion->Add(Field(this, ID_RANGE_TO, kShortField), 0, centred, 2);
    // Beside a button and under the list: no label of their own to go by.
    SetFieldName(FindWindow(ID_RANGE_FROM), "Delete Range from");
    SetFieldName(FindWindow(ID_RANGE_TO), "Delete Range to");
    rows->Add(deletion, 0, wxALL, 2);

    // 4: the Z-matrix builder.
    auto* zmatrix = new wxBoxSizer(wxHORIZONTAL);
    zmatrix->Add(20, 20);
    zmatrix->Add(new wxButton(this, ID_ZMATRIX, "Z-Matrix"), 0, centred, 2);
    zmatrix->Add(Plain(this, "  Construct a molecule from bonds and angles", ID_ZMATRIX_TEXT), 0, centred, 2);
    rows->Add(zmatrix, 0, wxALL, 2);

    // 5: the rotation of all atoms.
    auto* rotation = new wxBoxSizer(wxHORIZONTAL);
    rotation->Add(Plain(this, "Rotate all input atoms on "), 0, centred, 2);
    wxArrayString axes;
    // The position in this list is what axis_ holds: 0 for x, 1 for y and 2 for z. OnRotateAtoms
    // passes that number on unchanged.
    for (const char* axis : {"x", "y", "z"})
        axes.push_back(axis);
    rotation->Add(new wxChoice(this, ID_AXIS, wxDefaultPosition, wxSize(kAxisWidth, -1), axes), 0, centred, 2);
    rotation->Add(Plain(this, "by angle (degrees):"), 0, centred, 2);
    rotation->Add(Field(this, ID_ANGLE, kShortField), 0, centred, 2);
    rotation->Add(20, 20);
    rotation->Add(new wxButton(this, ID_ROTATE, "Rotate"), 0, centred, 2);
    rows->Add(rotation, 0, wxALL, 2);

    // 6: the caption of the fields between two lines.
    auto* caption = new wxBoxSizer(wxHORIZONTAL);
    caption->Add(new wxStaticLine(this, ID_LINE, wxDefaultPosition, wxSize(kLineWidth, -1)), 0, centred, 2);
    caption->Add(Plain(this, "Edit selected atom"), 0, centred, 2);
    caption->Add(new wxStaticLine(this, ID_LINE, wxDefaultPosition, wxSize(kLineWidth, -1)), 0, centred, 2);
    rows->Add(caption, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);

    // 7: the fields of the selected atom under their captions.
    auto* grid = new wxFlexGridSizer(6);
    // Six captions for a grid of six columns; the controls that follow must come in the same order
    // to stand under them.
    for (const char* text : {"No.", "Label", "Type", "x", "y", "z"})
        grid->Add(Plain(this, text), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    grid->Add(new wxStaticText(this, ID_NUMBER, "", wxDefaultPosition, wxSize(kNumberWidth, -1)), 0, centred, 2);
    grid->Add(Field(this, ID_LABEL, kShortField), 0, wxALL, 2);
    grid->Add(Field(this, ID_TYPE, kShortField), 0, wxALL, 2);
    for (int id : {ID_X, ID_Y, ID_Z})
        grid->Add(Field(this, id, kCoordinateField), 0, wxALL, 2);
    rows->Add(grid, 0, wxALL, 2);

    auto* dialog = new wxBoxSizer(wxVERTICAL);
    dialog->Add(rows, 0, wxALL, 2);
    SetSizerAndFit(dialog);
    dialog->SetSizeHints(this);
}

// ---- records and the list ---------------------------------------------------------

void XAtoms::ShowSelectedRecord()
{
    // With no atoms the fields show the values of a new one. Otherwise selected_ must already be a
    // valid row, which ShowChangedTable and AddAtom see to before they ask for the record.
    const InputAtom atom = input_atom_count > 0 ? input_atoms[selected_] : NewInputAtom();
    label_ = atom.label;
    type_ = atom.type;
    x_ = atom.x;
    y_ = atom.y;
    z_ = atom.z;
}

void XAtoms::StoreSelectedRecord()
{
    // An empty table or an outdated selection stores nothing, so values shown for an atom that
    // does not exist cannot reach the table.
    if (selected_ < 0 || selected_ >= input_atom_count)
        return;
    InputAtom& atom = input_atoms[selected_];
    // The label is trimmed to what may be kept here too, so the stored form does not depend on the
    // way label_ was filled.
    atom.label = KeptAtomLabel(label_);
    atom.type = type_;
    atom.x = x_;
    atom.y = y_;
    atom.z = z_;
}

// Does not move selected_, which may then point past the last atom until FillRecordList or
// ShowChangedTable brings it back.
void XAtoms::RemoveSelectedRecord()
{
    if (selected_ >= 0 && selected_ < input_atom_count)
        input_atoms.RemoveAt(selected_);
}

void XAtoms::FillRecordList()
{
    const int count = input_atom_count;
    // A selection beyond the end goes to the last atom: with 5 atoms, 7 becomes 4. With none, the
    // inner minimum is -1 and the outer maximum makes it 0, so selected_ is never negative.
    selected_ = std::max(0, std::min(selected_, count - 1));
    SetBusyState(1);
    std::vector<std::string> rows;
    // A negative count would turn into an enormous size when converted to an unsigned type, hence
    // the lower bound of 0.
    rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        rows.push_back(FormatInputAtomRow(i, input_atoms[i]));
    // An empty list gets -1, no selection, although selected_ itself stays 0.
    FillRows(record_list_, rows, count > 0 ? selected_ : -1);
    if (count > 0)
        KeepListItemVisible(record_list_, selected_);
    SetBusyState(0);
    if (caption_)
        caption_->SetLabel(FromBytes(FormatString("Input atoms - %d total", count)));
    if (number_)
        number_->SetLabel(FromBytes(FormatString("%3d", selected_ + 1)));
}

// Rewrites just the row of the stored atom, which avoids rebuilding the whole list after each
// edit. It reads the table at selected_ without a test, so that row must exist.
void XAtoms::RecordStored() { SetRow(record_list_, selected_, FormatInputAtomRow(selected_, input_atoms[selected_])); }

bool XAtoms::AddAtom()
{
    if (!AppendNewInputAtom())
        return false;
    // The new atom is the last row. The selection moves only after a successful append, so a
    // failure leaves the current atom selected.
    selected_ = input_atom_count - 1;
    ShowSelected();
    return true;
}

void XAtoms::ShowChangedTable()
{
    // The table may have become shorter, so the selection is brought into range before
    // ShowSelected reads a row with it. After rows are removed the selection keeps its position,
    // or becomes the last atom if that position is gone.
    selected_ = std::max(0, std::min(selected_, input_atom_count - 1));
    ShowSelected();
    ShowRecords();
}

// ---- commands ------------------------------------------------------------------------

void XAtoms::OnNew(wxCommandEvent&)
{
    if (!LeaveRecord())
        return;
    // Created only after the old record has been settled, and alive to the end of the handler, so
    // it spans the append, the redraw and the change of focus.
    Rewriting rewriting(*this);
    if (!AddAtom())
        return;
    MarkNewRecord();
    ShowRecords();
    FocusAndSelect(FindWindow(ID_LABEL));
}

void XAtoms::OnDelete(wxCommandEvent&)
{
    // With no list there is no selected row. The row is handed to the discard test and then to the
    // deletion, which may still end without removing anything; in that case the view is left
    // alone.
    int row = record_list_ ? record_list_->GetSelection() : wxNOT_FOUND;
    if (!CanDiscardRecord(row))
        return;
    Rewriting rewriting(*this);
    if (!DeleteTableRow(input_atoms, row))
        return;
    ShowChangedTable();
}

void XAtoms::OnDeleteRange(wxCommandEvent&)
{
    // The limits are read from their fields only now, after the record is settled. If either step
    // refuses, no question is asked and no atom is deleted.
    if (!LeaveRecord() || !ReadSettings({ID_RANGE_FROM, ID_RANGE_TO}))
        return;
    Rewriting rewriting(*this);
    if (DeleteTableRange(input_atoms, range_from_, range_to_, "atoms") == RangeDeletion::NotAsked)
        return;
    ShowChangedTable();
}

void XAtoms::OnRotateAtoms(wxCommandEvent&)
{
    if (!LeaveRecord())
        return;
    // The axis and angle are fetched through a callback, so RotateInputAtomsAsked decides when the
    // fields are read. A value that cannot be read makes the callback return false and leaves both
    // arguments unset.
    const bool turned = RotateInputAtomsAsked([this](int& axis, double& degrees) {
        if (!ReadSettings({ID_AXIS, ID_ANGLE}))
            return false;
        axis = axis_;
        degrees = angle_;
        return true;
    });
    if (!turned)
        return;
    Rewriting rewriting(*this);
    ShowChangedTable();
}

void XAtoms::OnCoordination(wxCommandEvent&)
{
    const int row = record_list_ ? record_list_->GetSelection() : wxNOT_FOUND;
    // The row is tested first, so the record is not checked when there is no atom to list.
    if (row == wxNOT_FOUND || row >= input_atom_count || !CanLeaveRecord())
        return;
    Ccoord dialog;
    // Accepting the coordination settings accepts the atoms too.
    if (dialog.Run(row + 1, this))
        EndModal(wxID_OK);
}

void XAtoms::OnReadFile(wxCommandEvent&)
{
    if (!LeaveRecord())
        return;
    {
        // The inner block destroys the file dialog before the view is rebuilt. Its result is not
        // looked at: the table is shown again either way, which costs little if nothing was read.
        Catfile dialog;
        dialog.Run(this);
    }
    Rewriting rewriting(*this);
    ShowChangedTable();
}

void XAtoms::OnZMatrix(wxCommandEvent&)
{
    if (!LeaveRecord())
        return;
    {
        Czzmatrix dialog;
        // False means the builder did not end with OK, so the early return skips the redraw. On
        // success its atoms are already in the table, and only the view has to follow.
        if (!dialog.Run(this))
            return;
    }
    Rewriting rewriting(*this);
    ShowChangedTable();
}

// ---- the Z-matrix builder of the editor ---------------------------------------------------

void Czzmatrix::PutAtoms(bool replace, const char* question)
{
    // The builder ends here, and its listing window with it: typing there
    // is asked about first.
    if (!SettleTextWindows(this))
        return;
    // Asked only when there are atoms that the new ones would replace or join; an empty table is
    // filled without a question.
    if (input_atom_count > 0 && AskQuestion(question, "", wxOK | wxCANCEL) != wxOK)
        return;
    // Each step needs the result of the one before: the grid is read, the coordinates are computed
    // from it, and then the atoms are put into the table. The first failure stops the chain and
    // leaves the builder open for correction.
    if (!TransferFromGrid() || !ConvertToCartesian() || !PutZmatrixAtoms(replace))
        return;
    EndModal(wxID_OK);
}

void Czzmatrix::ReplaceAtoms() { PutAtoms(true, "Replace the current input atoms with the new atoms?"); }

void Czzmatrix::AddAtoms() { PutAtoms(false, "Add the generated atoms to the input atom list?"); }

// Separates a cancelled dialog from one that never came up, which the plain false of Run cannot
// express.
InputAtomsEnd RunInputAtomsEditor(wxWindow* parent)
{
    XAtoms dialog;
    if (dialog.Run(parent))
        return InputAtomsEnd::Confirmed;
    return dialog.Shown() ? InputAtomsEnd::Cancelled : InputAtomsEnd::NotShown;
}
