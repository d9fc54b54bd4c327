/*
 * Edits a table of specifications, each with its own list of tuples, in one modal dialog whose
 * layout is built from the table's SpecListLook. The dialog changes the table itself as the user
 * works, and a copy taken at the start puts it back unless the run ends with OK. The controls are
 * bound to values_ and tuple_values_, and Load/Store carry these to and from the table at
 * selected_ and selected_entry_. A command first settles the record being left, then changes the
 * table, moves the selection, loads the fields and at last refills the lists, so the two indices
 * must suit the table before anything is loaded.
 */
#include "editors/forces/spec_list_dialog.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "base/validators_gui.h"
#include "editors/forces/diagram_bitmaps_gui.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

constexpr int kBorder = 5;
constexpr int kCaptionLineWidth = 70;
constexpr int kNumberLabelWidth = 40;
// An empty grid cell of this size stands before each check box and takes a column of its own,
// which CreateFieldGrid has to count.
constexpr int kCheckSpacer = 20;

wxString Text(const std::string& text) { return FromBytes(text); }

// The control of a field: a text field, a check box (with its caption as
// its text when it stands on its own) or a choice.
wxWindow* CreateFieldControl(wxWindow* parent, const FieldLook& look, bool own_caption)
{
    // A width of 0 or less becomes -1, which leaves the width to the toolkit.
    const wxSize size(look.width > 0 ? look.width : -1, -1);
    switch (look.type) {
    case FieldType::Check:
        // In the grid the caption stands in the row above, so the box gets an empty label there;
        // otherwise the caption would show twice.
        return new wxCheckBox(parent, look.id, own_caption ? Text(look.caption) : wxString());
    case FieldType::Choice: {
        wxArrayString items;
        for (const std::string& item : look.items)
            items.push_back(Text(item));
        return new wxChoice(parent, look.id, wxDefaultPosition, size, items);
    }
    // Both number types leave the switch and share the text control below; BindFields makes the
    // difference between them when it binds a double or an int.
    case FieldType::Real:
    case FieldType::Integer: break;
    }
    return new wxTextCtrl(parent, look.id, "", wxDefaultPosition, size);
}

// Pads to at least three characters: 7 gives two blanks and "7", while 1000 keeps its four digits.
wxString Number(int n) { return Text(FormatString("%3d", n)); }

// The first of fields that takes typed text, in window (the force constant
// of a specification, the first atom type of a tuple).
wxWindow* FirstTextField(wxWindow* window, const std::vector<FieldLook>& fields)
{
    // The order of the look decides which field this is; check boxes and choices are passed over.
    // The result is null when the look has no typed field.
    for (const FieldLook& look : fields)
        if (look.type == FieldType::Real || look.type == FieldType::Integer)
            return window->FindWindow(look.id);
    return nullptr;
}

} // namespace

// The parameter is moved from, so the body reads table_. Both vectors get their final size here:
// BindFields hands out the addresses of their elements, and a later resize could leave the
// controls bound to freed memory.
SpecListDialog::SpecListDialog(std::unique_ptr<SpecListTable> table) : table_(std::move(table))
{
    values_.resize(table_->Look().fields.size());
    tuple_values_.resize(table_->Look().tuple_fields.size());
}

// Returns true for OK alone. Before the dialog opens, the copy must be taken, the table must have
// a specification to show, and the selection must be set before the controls are filled.
bool SpecListDialog::Run(wxWindow* parent)
{
    // On every way out: the handlers kept out and the copy dropped.
    struct EndOfRun {
        SpecListDialog& dialog;
        // Runs after the return value is settled, so the copy is still there when RestoreCopy
        // needs it further down.
        ~EndOfRun()
        {
            dialog.fields_ready_ = false;
            dialog.table_->DropCopy();
        }
    } end_of_run{*this};

    const SpecListLook& look = table_->Look();
    fields_ready_ = false;
    BeginRun();
    // Taken before the first specification is added to an empty table. In the other order the copy
    // would hold that specification, and Cancel would leave it behind.
    table_->TakeCopy();
    const bool opened_empty = table_->Count() == 0;
    if (opened_empty && !table_->AddSpec())
        return false;
    if (!Create(parent, Text(look.title), look.help_key)) {
        // Takes back the specification that may have been added just above for an empty table.
        table_->RestoreCopy();
        return false;
    }
    selected_ = open_spec_;
    selected_entry_ = open_tuple_;
    ShowOpeningRecord(opened_empty);
    CreateControls();
    BindFields();
    BindExtras();

    Bind(wxEVT_BUTTON, &SpecListDialog::OnNewSpec, this, ID_NEW);
    Bind(wxEVT_BUTTON, &SpecListDialog::OnDeleteSpec, this, ID_DELETE);
    Bind(wxEVT_BUTTON, &SpecListDialog::OnNewTuple, this, ID_NEW_TUPLE);
    Bind(wxEVT_BUTTON, &SpecListDialog::OnDeleteTuple, this, ID_DELETE_TUPLE);
    if (look.move_buttons) {
        Bind(wxEVT_BUTTON, &SpecListDialog::OnMoveUp, this, ID_MOVE_UP);
        Bind(wxEVT_BUTTON, &SpecListDialog::OnMoveDown, this, ID_MOVE_DOWN);
    }
    Bind(wxEVT_LISTBOX, &SpecListDialog::OnRecordSelected, this, ID_LIST);
    Bind(wxEVT_LISTBOX_DCLICK, &SpecListDialog::OnRecordSelected, this, ID_LIST);
    Bind(wxEVT_LISTBOX, &SpecListDialog::OnEntrySelected, this, ID_TUPLE_LIST);
    Bind(wxEVT_LISTBOX_DCLICK, &SpecListDialog::OnEntrySelected, this, ID_TUPLE_LIST);

    // The lookups need the controls made by CreateControls. wxDynamicCast gives null for a missing
    // window or one of another class, which is why the pointers are tested before their labels are
    // set.
    record_list_ = wxDynamicCast(FindWindow(ID_LIST), wxListBox);
    entry_list_ = wxDynamicCast(FindWindow(ID_TUPLE_LIST), wxListBox);
    header_ = wxDynamicCast(FindWindow(ID_HEADER), wxStaticText);
    number_ = wxDynamicCast(FindWindow(ID_NUMBER), wxStaticText);
    // Stays null for a look without the Fcon column, and ShowLabels then leaves that number out.
    fcon_ = look.shows_fcon ? wxDynamicCast(FindWindow(ID_FCON), wxStaticText) : nullptr;
    tuple_number_ = wxDynamicCast(FindWindow(look.tuple_number_id), wxStaticText);
    tuple_box_ = wxDynamicCast(FindWindow(ID_TUPLE_BOX), wxStaticBox);
    // The lists are filled through the pointers set above, and fields_ready_ follows afterwards,
    // so that this first filling does not pass for typing by the user.
    FillRecordList();
    fields_ready_ = true;
    SetFirstField(FirstTextField(this, look.fields));

    const bool ok = RunModal() == wxID_OK;
    // Cleared before the table is committed or put back, so the handlers are already kept out
    // while that happens.
    fields_ready_ = false;
    if (ok)
        Commit();
    else
        table_->RestoreCopy();
    return ok;
}

// Selects the added specification as the last row: with 4 in the table after the addition,
// selected_ becomes 3, and its tuples start at entry 0. The fields are loaded here, but the list
// rows are left to the caller, which has to call ShowRecords. On failure the selection stays as it
// was.
bool SpecListDialog::AddSpec()
{
    if (!table_->AddSpec())
        return false;
    selected_ = table_->Count() - 1;
    selected_entry_ = 0;
    ShowSelected();
    return true;
}

// ---- layout -------------------------------------------------------------------

void SpecListDialog::CreateControls()
{
    const SpecListLook& look = table_->Look();
    auto* column = new wxBoxSizer(wxVERTICAL);

    // The header with the count, then Help, Cancel and OK.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, ID_HEADER, "ID_TEXT1", wxDefaultPosition, wxSize(look.header_width, -1)), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    AddPlaceholderRadioBox(this, top);
    top->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(top, 0, wxALL, 2);

    // The list under its column header, its buttons at the right.
    wxSizer* list_row = CreateLabelledListBox(this, ID_LIST_HEADER, ID_LIST, Text(look.list_header), look.list_height);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const wxSize button_size(look.spec_button_width > 0 ? look.spec_button_width : default_control_size.width,
                             control_height);
    // The order here is the order of the buttons from top to bottom. Each id must match one that
    // Run binds, and the Move buttons depend on the same move_buttons flag there.
    std::vector<std::pair<int, const char*>> commands = {{ID_NEW, "New"}, {ID_DELETE, "Delete"}};
    if (look.move_buttons) {
        commands.push_back({ID_MOVE_UP, "Move Up"});
        commands.push_back({ID_MOVE_DOWN, "Move Down"});
    }
    for (const auto& [id, label] : commands)
        buttons->Add(new wxButton(this, id, label, wxDefaultPosition, button_size), 0, wxALL, 2);
    list_row->Add(buttons, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    column->Add(list_row, 0);

    // The caption of the fields between two lines, then the fields.
    auto* caption = new wxBoxSizer(wxHORIZONTAL);
    caption->Add(new wxStaticLine(this, ID_LINE, wxDefaultPosition, wxSize(kCaptionLineWidth, -1)), 0,
                 wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    caption->Add(new wxStaticText(this, ID_CAPTION, Text(look.caption)), 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    caption->Add(new wxStaticLine(this, ID_LINE, wxDefaultPosition, wxSize(kCaptionLineWidth, -1)), 0,
                 wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    column->Add(caption, 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(CreateFieldGrid(), 0, wxALL, kBorder);

    auto* dialog = new wxBoxSizer(wxVERTICAL);
    // CreateTupleBox runs before Arrange is entered, so the box exists before Arrange makes the
    // fields that go below.
    dialog->Add(Arrange(column, CreateTupleBox()), 0, wxALL, 2);
    SetSizerAndFit(dialog);
    dialog->SetSizeHints(this);
}

// Builds two rows, captions and then controls. The grid sizer fills its cells strictly in the
// order of the Add calls, so both passes must add the same number of cells in the same order, or
// the controls slide away from under their captions.
wxSizer* SpecListDialog::CreateFieldGrid()
{
    const SpecListLook& look = table_->Look();
    std::vector<const FieldLook*> fields;
    // Fields marked below are left to CreateBelowFields; counting them here would leave gaps in
    // the grid.
    for (const FieldLook& f : look.fields)
        if (!f.below)
            fields.push_back(&f);
    // One column for the number, one for Fcon if shown, one for each field and a second for each
    // check box. With Fcon, two real fields and one check box that makes 1 + 1 + 2 + 2 = 6.
    int columns = 1 + (look.shows_fcon ? 1 : 0);
    for (const FieldLook* f : fields)
        columns += f->type == FieldType::Check ? 2 : 1;
    auto* grid = new wxFlexGridSizer(columns, 0, 0);
    auto caption = [this, grid](const std::string& text) {
        grid->Add(new wxStaticText(this, ID_CAPTION, Text(text)), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
    };
    caption("No.");
    if (look.shows_fcon)
        caption("Fcon");
    for (const FieldLook* f : fields) {
        if (f->type == FieldType::Check)
            grid->Add(kCheckSpacer, kCheckSpacer);
        caption(f->caption);
    }
    const int centred = wxALL | wxALIGN_CENTER;
    grid->Add(new wxStaticText(this, ID_NUMBER, "ID_TEXT3", wxDefaultPosition, wxSize(kNumberLabelWidth, -1)), 0,
              centred, kBorder);
    if (look.shows_fcon)
        grid->Add(new wxStaticText(this, ID_FCON, "ID_TEXT3", wxDefaultPosition, wxSize(kNumberLabelWidth, -1)), 0,
                  centred, kBorder);
    for (const FieldLook* f : fields) {
        // Matches the spacer of the caption row, so the check box lands under its caption.
        if (f->type == FieldType::Check)
            grid->Add(kCheckSpacer, kCheckSpacer);
        grid->Add(CreateFieldControl(this, *f, false), 0, centred, kBorder);
    }
    return grid;
}

// The controls are children of the static box, not of the dialog. FindWindow on the dialog still
// reaches them, since it searches nested children too.
wxSizer* SpecListDialog::CreateTupleBox()
{
    const SpecListLook& look = table_->Look();
    auto* box = new wxStaticBox(this, ID_TUPLE_BOX, Text(FormatString(look.box_format.c_str(), 0)));
    auto* sizer = new wxStaticBoxSizer(box, wxHORIZONTAL);
    // The label is rewritten with the real tuple count later, so room is kept for a four-digit
    // count instead of the 0 it starts with.
    KeepLabelWhole(sizer, Text(FormatString(look.box_format.c_str(), 9999)));
    sizer->Add(CreateLabelledListBox(box, look.tuple_header_id, ID_TUPLE_LIST, Text(look.tuple_header),
                                     look.tuple_list_height),
               0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(10, 20);

    auto* fields = new wxBoxSizer(wxVERTICAL);
    // One column for the number and one for each tuple field, filled as a caption row and a
    // control row: four tuple fields give five columns.
    auto* grid = new wxFlexGridSizer(1 + static_cast<int>(look.tuple_fields.size()), 0, 0);
    grid->Add(new wxStaticText(box, ID_CAPTION, "No."), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
    for (const TupleField& f : look.tuple_fields)
        grid->Add(new wxStaticText(box, ID_CAPTION, Text(f.caption)), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);
    grid->Add(new wxStaticText(box, look.tuple_number_id, "99", wxDefaultPosition, wxSize(look.tuple_number_width, -1)),
              0, wxALL | wxALIGN_CENTER, kBorder);
    for (const TupleField& f : look.tuple_fields)
        grid->Add(new wxTextCtrl(box, f.id, "", wxDefaultPosition, wxSize(f.width, -1)), 0, wxALL, kBorder);
    fields->Add(grid, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    AddButton(box, buttons, ID_NEW_TUPLE, "New");
    AddButton(box, buttons, ID_DELETE_TUPLE, "Delete");
    fields->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->Add(fields, 0, wxALIGN_CENTER_VERTICAL);

    // A negative picture index means that the look has no diagram.
    if (look.picture >= 0)
        sizer->Add(new wxStaticBitmap(box, ID_PICTURE, GetDiagramBitmap(look.picture)), 0,
                   wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    if (!look.picture_lines.empty()) {
        auto* lines = new wxBoxSizer(wxVERTICAL);
        for (const std::string& line : look.picture_lines)
            lines->Add(new wxStaticText(box, ID_CAPTION, Text(line)), 0, wxLEFT | wxRIGHT, kBorder);
        sizer->Add(lines, 0, wxALIGN_CENTER_VERTICAL);
    }
    return sizer;
}

void SpecListDialog::KeepLabelWhole(wxStaticBoxSizer* sizer, const wxString& label)
{
    // The toolkit sizes a box by its content only: a narrow content would
    // cut its label.
    constexpr int kLabelMargin = 30;
    // Sets a least width alone; the -1 leaves the height to the content.
    sizer->SetMinSize(wxSize(sizer->GetStaticBox()->GetTextExtent(label).x + kLabelMargin, -1));
}

// The sizer is made when the first such field turns up, so the result is null if there is none,
// and Arrange tests for that.
wxSizer* SpecListDialog::CreateBelowFields()
{
    wxSizer* below = nullptr;
    for (const FieldLook& f : table_->Look().fields) {
        if (!f.below)
            continue;
        if (!below)
            below = new wxBoxSizer(wxVERTICAL);
        below->Add(10, 10);
        below->Add(CreateFieldControl(this, f, true), 0, wxALL, kBorder);
    }
    return below;
}

// Puts the tuple box under the column and returns the sizer that CreateControls places in the
// dialog. The fields below are created after the box, so the Tab key reaches them after it.
wxSizer* SpecListDialog::Arrange(wxSizer* column, wxSizer* tuple_box)
{
    column->Add(tuple_box, 0, wxALL, kBorder);
    if (wxSizer* below = CreateBelowFields())
        column->Add(below, 0);
    return column;
}

// Ties each control to its element of values_ or tuple_values_ by position, so index i must mean
// the same field here as in the table's Load and Store. Each control also gets a change handler
// for its own id.
void SpecListDialog::BindFields()
{
    const SpecListLook& look = table_->Look();
    std::vector<wxWindow*> fields;
    for (std::size_t i = 0; i < look.fields.size(); ++i) {
        const FieldLook& f = look.fields[i];
        EditValue& value = values_[i];
        switch (f.type) {
        case FieldType::Real:
            BindDouble(f.id, &value.real);
            Bind(wxEVT_TEXT, &SpecListDialog::OnRecordFieldChanged, this, f.id);
            break;
        case FieldType::Integer:
            BindInt(f.id, &value.integer);
            Bind(wxEVT_TEXT, &SpecListDialog::OnRecordFieldChanged, this, f.id);
            break;
        case FieldType::Check:
            BindCheckBox(f.id, &value.ticked);
            Bind(wxEVT_CHECKBOX, &SpecListDialog::OnRecordFieldChanged, this, f.id);
            break;
        case FieldType::Choice:
            BindChoice(f.id, &value.integer);
            Bind(wxEVT_CHOICE, &SpecListDialog::OnRecordFieldChanged, this, f.id);
            break;
        }
        fields.push_back(FindWindow(f.id));
    }
    std::vector<wxWindow*> tuple_fields;
    for (std::size_t j = 0; j < look.tuple_fields.size(); ++j) {
        const int id = look.tuple_fields[j].id;
        BindInt(id, &tuple_values_[j]);
        // SetValidator puts a clone of this validator in place of any the field already has, so it
        // comes after BindInt. Both work on the same element of tuple_values_.
        if (look.tuple_fields[j].counts_from_one)
            if (wxWindow* field = FindWindow(id))
                field->SetValidator(CountingNumberValidator(&tuple_values_[j]));
        Bind(wxEVT_TEXT, &SpecListDialog::OnEntryFieldChanged, this, id);
        // A tuple field goes into both lists, as it belongs to the record as well as to the entry.
        fields.push_back(FindWindow(id));
        tuple_fields.push_back(FindWindow(id));
    }
    SetRecordFields(std::move(fields), std::move(tuple_fields));
}

// ---- records and lists ------------------------------------------------------------

void SpecListDialog::ShowSelectedRecord() { table_->Load(table_->Count() > 0 ? selected_ : -1, values_); }

void SpecListDialog::StoreSelectedRecord()
{
    // In an empty table selected_ is still 0, a row that does not exist, so nothing may be stored.
    if (table_->Count() > 0)
        table_->Store(values_, selected_);
}

void SpecListDialog::RemoveSelectedRecord() { table_->RemoveSpec(selected_); }

void SpecListDialog::ShowSelectedEntry() { table_->LoadTuple(selected_, selected_entry_, tuple_values_); }

void SpecListDialog::StoreSelectedEntry() { table_->StoreTuple(tuple_values_, selected_, selected_entry_); }

void SpecListDialog::RemoveSelectedEntry() { table_->RemoveTuple(selected_, selected_entry_); }

// Rebuilds both lists and the labels from the table. The order matters: the tuple list depends on
// the corrected selected_, and the labels show the corrected selected_entry_ as well.
void SpecListDialog::FillRecordList()
{
    const int count = table_->Count();
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(table_->Row(i));
    // Brings the selection back into the table: with 3 rows, 5 becomes 2. With none, the inner
    // minimum is -1 and the outer maximum makes it 0, so the index is not negative; the list is
    // given -1 instead, for no row.
    selected_ = std::max(0, std::min(selected_, count - 1));
    FillRows(record_list_, rows, count > 0 ? selected_ : -1);
    if (count > 0)
        KeepListItemVisible(record_list_, selected_);
    FillTupleList();
    ShowLabels();
    FillExtras();
}

void SpecListDialog::FillTupleList()
{
    // Without a specification the table is not asked for a tuple count, as selected_ names no row
    // then.
    const int count = table_->Count() > 0 ? table_->TupleCount(selected_) : 0;
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        rows.push_back(table_->TupleRow(selected_, k));
    // The entry index may come from a specification with more tuples: entry 4 becomes 1 when the
    // one now selected has two.
    selected_entry_ = std::max(0, std::min(selected_entry_, count - 1));
    FillRows(entry_list_, rows, count > 0 ? selected_entry_ : -1);
    if (count > 0 && table_->Look().keep_tuple_visible)
        KeepListItemVisible(entry_list_, selected_entry_);
}

void SpecListDialog::ShowLabels()
{
    const SpecListLook& look = table_->Look();
    const int count = table_->Count();
    // With no specification there is nothing to type into: what the fields
    // would take goes nowhere.
    for (const FieldLook& f : look.fields)
        if (wxWindow* w = FindWindow(f.id))
            w->Enable(count > 0);
    for (const TupleField& f : look.tuple_fields)
        if (wxWindow* w = FindWindow(f.id))
            w->Enable(count > 0);
    if (header_)
        header_->SetLabel(Text(FormatString(look.header_format.c_str(), count)));
    if (number_)
        number_->SetLabel(Number(selected_ + 1));
    if (fcon_)
        fcon_->SetLabel(Number(table_->FconNumber(selected_)));
    // Replaces the 0 the box was created with by the count of the selected specification.
    if (tuple_box_)
        tuple_box_->SetLabel(
            Text(FormatString(look.box_format.c_str(), count > 0 ? table_->TupleCount(selected_) : 0)));
    if (tuple_number_)
        tuple_number_->SetLabel(Number(selected_entry_ + 1));
}

// Takes the row's text from the table, so it shows the new values once they have been stored
// there.
void SpecListDialog::RecordStored() { SetRow(record_list_, selected_, table_->Row(selected_)); }

void SpecListDialog::EntryStored()
{
    // The first tuple shows in the specification's row too.
    SetRow(record_list_, selected_, table_->Row(selected_));
    SetRow(entry_list_, selected_entry_, table_->TupleRow(selected_, selected_entry_));
}

// ---- handlers -------------------------------------------------------------------------

void SpecListDialog::OnNewSpec(wxCommandEvent&)
{
    // The record on screen is settled while selected_ still names it; AddSpec moves the selection
    // on.
    if (!LeaveRecord())
        return;
    // Lives until the handler returns, so the change to the table, the loading of the fields and
    // the refilling of the lists all fall within it.
    Rewriting rewriting(*this);
    if (!AddSpec())
        return;
    // Comes after AddSpec has shown the record, the same order as in MoveSelected.
    MarkNewRecord();
    ShowRecords();
    FocusAndSelect(FirstTextField(this, table_->Look().fields));
}

void SpecListDialog::OnDeleteSpec(wxCommandEvent&)
{
    int row = record_list_ ? record_list_->GetSelection() : -1;
    // With no row highlighted, the specification shown in the fields is the one meant.
    if (row < 0)
        row = selected_;
    if (!CanDiscardRecord(row))
        return;
    Rewriting rewriting(*this);
    // An empty table is passed on as -1, since row would be a valid-looking 0.
    if (!table_->DeleteSpec(table_->Count() > 0 ? row : -1))
        return;
    const int count = table_->Count();
    // The row number stays, so the specification that followed moves into view. Deleting row 4 of
    // 5 leaves count 4 and selects 3, the new last row; an emptied table gives 0.
    selected_ = count == 0 ? 0 : std::min(row, count - 1);
    // The fields still hold the values of the deleted specification and must be loaded anew before
    // anything stores them into the row that took its place.
    ShowSelected();
    ShowRecords();
}

void SpecListDialog::OnNewTuple(wxCommandEvent&)
{
    if (table_->Count() == 0)
        return;
    // The tuple being edited is left first, then the whole record is checked; a record that fails
    // the check gets no further tuple.
    LeaveEntry();
    if (!CanLeaveRecord())
        return;
    Rewriting rewriting(*this);
    if (!table_->AddTuple(selected_))
        return;
    // A further tuple changes the specification even if the user types nothing into a field.
    RecordTouched();
    // The added tuple is taken to be the last: with 3 tuples after the addition the entry is 2.
    // Loading it fills tuple_values_ and leaves values_ as it stands.
    selected_entry_ = table_->TupleCount(selected_) - 1;
    ShowSelectedEntry();
    MarkNewEntry();
    ShowRecords();
    if (!table_->Look().tuple_fields.empty())
        FocusAndSelect(FindWindow(table_->Look().tuple_fields.front().id));
}

void SpecListDialog::OnDeleteTuple(wxCommandEvent&)
{
    // Unlike OnDeleteSpec, there is no falling back on the current entry: without a highlighted
    // row, -1 is what gets passed on.
    const int row = entry_list_ ? entry_list_->GetSelection() : -1;
    if (!CanDiscardEntry(row))
        return;
    Rewriting rewriting(*this);
    if (!table_->DeleteTuple(table_->Count() > 0 ? selected_ : -1, row))
        return;
    RecordTouched();
    // Stays on the same row, or steps back when the last one went: deleting row 2 of 3 selects 1.
    selected_entry_ = std::min(row, table_->TupleCount(selected_) - 1);
    ShowSelected();
    ShowRecords();
}

void SpecListDialog::OnMoveUp(wxCommandEvent&) { MoveSelected(-1); }

void SpecListDialog::OnMoveDown(wxCommandEvent&) { MoveSelected(1); }

// Moves the selected specification by step rows, -1 for up and 1 for down, and keeps it selected.
void SpecListDialog::MoveSelected(int step)
{
    LeaveEntry();
    // A new record moves as it came, and stays new.
    const bool still_new = UntouchedNewRecord();
    if (!still_new && !CanLeaveRecord())
        return;
    Rewriting rewriting(*this);
    // Both are stored while selected_ still names the old position. After the move the same index
    // would belong to the neighbour, which would then be overwritten.
    StoreEditedRecord();
    StoreSelectedEntry();
    // A refused move leaves the selection alone, but what was stored above stays in the table.
    if (!table_->MoveSpec(selected_, step))
        return;
    selected_ += step;
    ShowSelected();
    // The mark is set again once the record has been shown at its new place, so leaving it
    // untouched still counts as leaving a new record.
    if (still_new)
        MarkNewRecord();
    ShowRecords();
}
