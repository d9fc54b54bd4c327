/*
 * Runs a modal dialog that edits the global table of atom types in place, one selected record at a
 * time. The fields work on edit copies: ShowSelectedRecord loads them from the row at selected_,
 * and StoreSelectedRecord writes them back to it. A command that changes the rows settles the
 * record being edited before it touches the table, and then redraws from the new rows. Since edits
 * go straight into the table, Cancel depends on the copies of the table, the isotope
 * configurations and the modified flag that Run takes before anything is changed.
 */
#include "editors/structure/atom_types_dialog.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "base/validators_gui.h"
#include "calc/isotope_dialog.h"
#include "editors/structure/atom_types_edit.h"
#include "model/elements.h"
#include "platform/colour_chooser.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <vector>

namespace {

// Ids of captions and lines that no handler looks up. Several controls share the first two, so
// FindWindow cannot be used to reach one particular control through them.
enum {
    ID_PLACEHOLDER_TEXT = 8710,
    ID_LINE = 8745,
    ID_COLOUR_LABEL = 9033,
    ID_SHADE_LABEL = 9036,
};
// Shades run from 0 to 15. The position in the choice control is itself the value stored in the
// type, so entries cannot be reordered or left out without changing what stored numbers mean.
constexpr int kShadeCount = 16;
// Wide enough for a mass such as 238.029 and a colour of 255 in the
// toolkit's text fields.
constexpr int kFieldWidth = 60;
constexpr int kNumberFieldWidth = 80;
constexpr int kColourFieldWidth = 50;
constexpr int kListHeight = 100;
// Used with both signs for mass, charge and radius, so negative values are within the limits, as a
// charge needs.
constexpr double kNumberLimit = 1e10;
constexpr int kIntLimit = 65535;

// A button of the given width (-1: fitted to its label) and the control
// height.
wxButton* NewButton(wxWindow* parent, int id, const wxString& label, int width)
{
    return new wxButton(parent, id, label, wxDefaultPosition, wxSize(width, control_height));
}

// Converts byte for byte, so one byte of the header stays one character and its columns keep their
// places over the list rows.
wxString Text(const char* text) { return wxString::From8BitData(text); }

} // namespace

// Edits the live table until the modal loop ends. The three copies must be taken first: the
// AddType below already changes the table, and a later copy would make Cancel keep that extra row.
bool XTypes::Run(wxWindow* parent)
{
    snapshot_.Take(atom_types);
    isotopes_ = IsotopeConfigurations::Now();
    modified_ = data_modified;
    // Has to be read before AddType, which raises the count from 0 to 1. An empty table gets one
    // type so that the fields have a record to show; if that fails nothing was appended, and there
    // is nothing to put back.
    const bool opened_empty = atom_type_count == 0;
    if (opened_empty && !AddType())
        return false;
    range_low_ = range_high_ = 0;
    fields_ready_ = false;
    // Only the table is put back here, because it may hold the row appended above. The isotopes
    // and the modified flag can change only once the dialog is running.
    if (!Create(parent, "Atom Types", "HIDD_VFTYPES")) {
        snapshot_.Restore(atom_types);
        return false;
    }
    selected_ = 0;
    ShowOpeningRecord(opened_empty);
    // The controls must exist before the bindings and the FindWindow calls below, which find them
    // by id.
    CreateControls();

    BindInt(ID_TYPE_NUMBER, &type_number_, false, -kIntLimit, kIntLimit);
    BindDouble(ID_MASS, &mass_, false, -kNumberLimit, kNumberLimit);
    BindDouble(ID_CHARGE, &charge_, false, -kNumberLimit, kNumberLimit);
    BindDouble(ID_RADIUS, &radius_, false, -kNumberLimit, kNumberLimit);
    BindInt(ID_RED, &red_, true, 0, 255);
    BindInt(ID_GREEN, &green_, true, 0, 255);
    BindInt(ID_BLUE, &blue_, true, 0, 255);
    BindCheckBox(ID_USE_CHARGE, &use_charge_);
    BindChoice(ID_SHADE, &shade_);
    BindInt(ID_RANGE_LOW, &range_low_, false, -kIntLimit, kIntLimit);
    BindInt(ID_RANGE_HIGH, &range_high_, false, -kIntLimit, kIntLimit);
    // The limits of Delete Range are read by the command itself.
    std::vector<wxWindow*> record_fields;
    // These are the fields that make up one record. A new field of a type has to be added here, to
    // the event bindings below, and to both ShowSelectedRecord and StoreSelectedRecord.
    for (int id : {ID_TYPE_NUMBER, ID_MASS, ID_CHARGE, ID_USE_CHARGE, ID_RADIUS, ID_RED, ID_GREEN, ID_BLUE, ID_SHADE})
        record_fields.push_back(FindWindow(id));
    SetRecordFields(std::move(record_fields));
    // The user comes for the types: the type of the one shown.
    SetFirstField(FindWindow(ID_TYPE_NUMBER));

    Bind(wxEVT_BUTTON, &XTypes::OnNew, this, ID_NEW);
    Bind(wxEVT_BUTTON, &XTypes::OnDelete, this, ID_DELETE);
    Bind(wxEVT_BUTTON, &XTypes::OnDeleteRange, this, ID_DELETE_RANGE);
    Bind(wxEVT_BUTTON, &XTypes::OnClear, this, ID_CLEAR);
    Bind(wxEVT_BUTTON, &XTypes::OnDefaults, this, ID_DEFAULTS);
    Bind(wxEVT_BUTTON, &XTypes::OnSelectColour, this, ID_SELECT_COLOUR);
    Bind(wxEVT_BUTTON, &XTypes::OnIsotopes, this, ID_ISOTOPES);
    Bind(wxEVT_LISTBOX, &XTypes::OnRecordSelected, this, ID_TYPE_LIST);
    // A double click does the same as a single one: it selects the row for editing.
    Bind(wxEVT_LISTBOX_DCLICK, &XTypes::OnRecordSelected, this, ID_TYPE_LIST);
    for (int id : {ID_TYPE_NUMBER, ID_MASS, ID_CHARGE, ID_RADIUS})
        Bind(wxEVT_TEXT, &XTypes::OnRecordFieldChanged, this, id);
    Bind(wxEVT_CHOICE, &XTypes::OnRecordFieldChanged, this, ID_SHADE);
    Bind(wxEVT_CHECKBOX, &XTypes::OnRecordFieldChanged, this, ID_USE_CHARGE);
    // The colour fields have a handler of their own, because the swatch must follow the typing as
    // well as the record.
    for (int id : {ID_RED, ID_GREEN, ID_BLUE})
        Bind(wxEVT_TEXT, &XTypes::OnColourText, this, id);

    // Each cast gives null when the control is not found or has another class. The code that uses
    // these pointers tests for that or passes them on as they are.
    record_list_ = wxDynamicCast(FindWindow(ID_TYPE_LIST), wxListBox);
    number_label_ = wxDynamicCast(FindWindow(ID_NUMBER), wxStaticText);
    in_use_label_ = wxDynamicCast(FindWindow(ID_IN_USE), wxStaticText);
    // The first fill happens while fields_ready_ is false, so text events raised by it are not
    // taken for typing by the user. The flag goes up only once list, labels and swatch agree with
    // the record.
    FillRecordList();
    ShowSwatch();
    fields_ready_ = true;

    const bool ok = RunModal() == wxID_OK;
    fields_ready_ = false;
    // After OK there is nothing to write, since the table already holds the edits. Any other
    // ending undoes three things: the rows, the isotope configurations, and data_modified, which
    // OnIsotopes may have set.
    if (!ok) {
        snapshot_.Restore(atom_types);
        isotopes_.Put();
        data_modified = modified_;
    }
    // Drops the copy of the table, which would otherwise stay in memory as long as the dialog
    // object.
    snapshot_ = TableSnapshot<AtomType>();
    return ok;
}

// Builds the window from seven rows of controls. In wxWidgets the keyboard order follows the order
// of creation, so moving a block here also moves its place in the Tab sequence.
void XTypes::CreateControls()
{
    auto* rows = new wxBoxSizer(wxVERTICAL);

    // 1: the table commands and the dialog's buttons.
    auto* commands = new wxBoxSizer(wxHORIZONTAL);
    AddPlaceholderRadioBox(this, commands);
    commands->Add(NewButton(this, ID_CLEAR, "Clear", -1), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    commands->Add(NewButton(this, ID_DEFAULTS, "Defaults", -1), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    commands->Add(40, 10);
    commands->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(commands, 0, wxALL, 2);

    // 2: the list of types under its column header.
    rows->Add(CreateLabelledListBox(this, ID_LIST_HEADER, ID_TYPE_LIST, Text(kAtomTypeListHeader), kListHeight), 0,
              wxALL, 0);

    // 3: New, Delete and Delete Range with its limits.
    auto* deletion = new wxBoxSizer(wxHORIZONTAL);
    AddButton(this, deletion, ID_NEW, "New");
    AddButton(this, deletion, ID_DELETE, "Delete");
    deletion->Add(NewButton(this, ID_DELETE_RANGE, "Delete Range", -1), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    deletion->Add(new wxTextCtrl(this, ID_RANGE_LOW, "", wxDefaultPosition, wxSize(kFieldWidth, -1)), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 2);
    deletion->Add(new wxStaticText(this, ID_PLACEHOLDER_TEXT, "to"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    deletion->Add(new wxTextCtrl(this, ID_RANGE_HIGH, "", wxDefaultPosition, wxSize(kFieldWidth, -1)), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // Beside a button and under the list: no label of their own to go by.
    SetFieldName(FindWindow(ID_RANGE_LOW), "Delete Range from");
    SetFieldName(FindWindow(ID_RANGE_HIGH), "Delete Range to");
    rows->Add(deletion, 0, wxALL, 2);

    // 4: the caption of the fields between two lines.
    auto* caption = new wxBoxSizer(wxHORIZONTAL);
    caption->Add(new wxStaticLine(this, ID_LINE, wxDefaultPosition, wxSize(100, -1)), 0,
                 wxALL | wxALIGN_CENTER_VERTICAL, 2);
    caption->Add(new wxStaticText(this, ID_PLACEHOLDER_TEXT, "Edit selected type"), 0,
                 wxALL | wxALIGN_CENTER_VERTICAL, 2);
    caption->Add(new wxStaticLine(this, ID_LINE, wxDefaultPosition, wxSize(100, -1)), 0,
                 wxALL | wxALIGN_CENTER_VERTICAL, 2);
    rows->Add(caption, 0, wxALL, 2);

    // 5: the fields of the selected type under their captions.
    auto* grid = new wxFlexGridSizer(7);
    // Seven captions fill the first line of the seven-column grid, and the seven controls created
    // next fill the second. Both must keep the same order and number, or captions end up over the
    // wrong fields.
    for (const char* label : {"No.", "Type", "Mass", "Charge", "Use charge", "Radius", "In Use"})
        grid->Add(new wxStaticText(this, ID_PLACEHOLDER_TEXT, label), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    // The text given here is replaced by FillRecordList before the dialog is shown. The fixed
    // width keeps the column steady as the number grows.
    grid->Add(new wxStaticText(this, ID_NUMBER, "ID_TEXT3", wxDefaultPosition, wxSize(40, -1)), 0,
              wxALL | wxALIGN_CENTER_VERTICAL, 2);
    grid->Add(new wxTextCtrl(this, ID_TYPE_NUMBER, "", wxDefaultPosition, wxSize(kFieldWidth, -1)), 0, wxALL, 2);
    for (int id : {ID_MASS, ID_CHARGE})
        grid->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(kNumberFieldWidth, -1)), 0, wxALL, 2);
    grid->Add(new wxCheckBox(this, ID_USE_CHARGE, ""), 0, wxALL | wxALIGN_CENTER, 2);
    grid->Add(new wxTextCtrl(this, ID_RADIUS, "", wxDefaultPosition, wxSize(kNumberFieldWidth, -1)), 0, wxALL, 2);
    grid->Add(new wxStaticText(this, ID_IN_USE, ""), 0, wxALL | wxALIGN_CENTER, 2);
    rows->Add(grid, 0, wxALL, 2);

    // 6: the colour with its swatch and the chooser.
    auto* colour = new wxBoxSizer(wxHORIZONTAL);
    colour->Add(new wxStaticText(this, ID_COLOUR_LABEL, "Color (RGB, 0-255):"), 0,
                wxALL | wxALIGN_CENTER_VERTICAL, 2);
    for (int id : {ID_RED, ID_GREEN, ID_BLUE})
        colour->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(kColourFieldWidth, -1)), 0,
                    wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // A bare panel serves as the swatch: ShowSwatch sets its background colour, so it needs no
    // paint handler.
    colour->Add(new wxPanel(this, ID_SWATCH, wxDefaultPosition, wxSize(40, control_height), wxBORDER_SIMPLE), 0,
                wxALL | wxALIGN_CENTER_VERTICAL, 2);
    colour->Add(NewButton(this, ID_SELECT_COLOUR, "Select  Color...", -1), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    rows->Add(colour, 0, wxALL, 2);

    // 7: the grey shade and the isotope dialog.
    auto* shade = new wxBoxSizer(wxHORIZONTAL);
    shade->Add(new wxStaticText(this, ID_SHADE_LABEL, "Black-and-white pattern:"), 0,
               wxALL | wxALIGN_CENTER_VERTICAL, 2);
    wxArrayString shades;
    // Only the two ends get a word beside the number: entry 0 reads "0 white", entry 15 reads "15
    // black", and entry 7 is simply "7".
    for (int i = 0; i < kShadeCount; ++i)
        shades.push_back(i == 0 ? wxString("0 white")
                                : i == kShadeCount - 1 ? wxString::Format("%d black", i) : wxString::Format("%d", i));
    shade->Add(new wxChoice(this, ID_SHADE, wxDefaultPosition, wxSize(90, -1), shades), 0,
               wxALL | wxALIGN_CENTER_VERTICAL, 2);
    shade->Add(20, 20);
    shade->Add(NewButton(this, ID_ISOTOPES, "Isotopes...", -1), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    rows->Add(shade, 0, wxALL, 2);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(rows, 0, wxALL, 2);
    SetSizerAndFit(top);
    top->SetSizeHints(this);
}

void XTypes::ShowSelectedRecord()
{
    // With no types there is no row to read, so the fields get fixed values. They stay in the edit
    // copies, because StoreSelectedRecord refuses to write while the table is empty.
    if (atom_type_count <= 0) {
        type_number_ = 0;
        mass_ = charge_ = radius_ = 1.0;
        shade_ = 15;
        red_ = green_ = blue_ = 255;
        use_charge_ = true;
        return;
    }
    // Past the empty case selected_ is used as it stands, so a caller has to set it to an existing
    // row first, as AddType and OnDelete do.
    const AtomType& type = atom_types[selected_];
    type_number_ = type.type_number;
    mass_ = type.mass;
    charge_ = type.charge;
    radius_ = type.radius;
    red_ = type.red;
    green_ = type.green;
    blue_ = type.blue;
    shade_ = type.shade;
    use_charge_ = type.use_charge != 0;
}

void XTypes::StoreSelectedRecord()
{
    // Guards against a selection that no longer names a row, for instance after Clear, when
    // selected_ is 0 and the count is 0 as well.
    if (selected_ < 0 || selected_ >= atom_type_count)
        return;
    AtomType& type = atom_types[selected_];
    type.type_number = type_number_;
    type.mass = mass_;
    type.charge = charge_;
    type.radius = radius_;
    type.red = red_;
    type.green = green_;
    type.blue = blue_;
    type.shade = shade_;
    type.use_charge = use_charge_ ? 1 : 0;
}

// Takes the row out but leaves selected_ alone, so it can end up one past the last row. With three
// types and selected_ at 2, the count becomes 2, and FillRecordList then goes back to row 0.
void XTypes::RemoveSelectedRecord()
{
    if (selected_ >= 0 && selected_ < atom_type_count)
        atom_types.RemoveAt(selected_);
}

void XTypes::FillRecordList()
{
    std::vector<std::string> rows;
    rows.reserve(static_cast<size_t>(atom_type_count));
    for (int i = 0; i < atom_type_count; ++i)
        rows.push_back(FormatAtomTypeRow(i, atom_types[i]));
    // Must come before the list and the labels are written, since both use selected_. An empty
    // table also ends up with 0 here, which is why the "in use" label below tests the count before
    // it reads a row.
    if (selected_ < 0 || selected_ >= atom_type_count)
        selected_ = 0;
    FillRows(record_list_, rows, selected_);
    if (number_label_) {
        char number[16];
        // People see numbers from 1 while rows count from 0: row 0 is shown as "  1", padded to
        // three places like the list.
        std::snprintf(number, sizeof number, "%3d", selected_ + 1);
        number_label_->SetLabel(number);
    }
    if (in_use_label_)
        in_use_label_->SetLabel(atom_type_count > 0 ? (atom_types[selected_].in_use ? "yes" : "no") : "");
}

// Appends first and moves the selection only on success, so a table that cannot grow leaves the
// current record selected. Run calls this before the window exists, OnNew while it is open.
bool XTypes::AddType()
{
    if (!AppendNewAtomType())
        return false;
    selected_ = atom_type_count - 1;
    ShowSelected();
    return true;
}

void XTypes::ShowSwatch()
{
    // The mask keeps each component within one byte, so a value beyond 255 wraps round: 300 would
    // be painted as 44.
    SetChildBackgroundColour(this, red_ & 0xFF, green_ & 0xFF, blue_ & 0xFF, ID_SWATCH);
    if (wxWindow* swatch = FindWindow(ID_SWATCH)) {
        swatch->Refresh();
        // Before the dialog shows, the swatch has no window to draw in yet.
        if (swatch->IsShownOnScreen())
            swatch->Update();
    }
}

void XTypes::OnNew(wxCommandEvent&)
{
    // The record being edited is settled first, because AddType moves selected_ and loads the edit
    // copies with the new type, overwriting what was typed.
    if (!LeaveRecord() || !AddType())
        return;
    MarkNewRecord();
    ShowRecords();
    ShowSwatch();
    FocusAndSelect(FindWindow(ID_TYPE_NUMBER));
}

void XTypes::OnDelete(wxCommandEvent&)
{
    // Without a list, or with no row selected, the row is -1. The record is about to go, so the
    // test here is whether it can be discarded, not whether its fields can be stored.
    int row = record_list_ ? record_list_->GetSelection() : -1;
    if (!CanDiscardRecord(row) || !DeleteAtomType(row))
        return;
    // The selection goes to the last remaining type: after a deletion from five types the count is
    // 4 and row 3 is selected. An empty table gets 0.
    selected_ = atom_type_count > 0 ? atom_type_count - 1 : 0;
    ShowSelected();
    ShowRecords();
    ShowSwatch();
}

void XTypes::OnDeleteRange(wxCommandEvent&)
{
    // The two limits are no part of the record, so their text reaches range_low_ and range_high_
    // only through this call. They are numbers as the list shows them, counted from 1 and
    // inclusive.
    if (!LeaveRecord() || !ReadSettings({ID_RANGE_LOW, ID_RANGE_HIGH}))
        return;
    if (DeleteAtomTypeRange(range_low_, range_high_) == RangeDeletion::NotAsked)
        return;
    ShowSelected();
    ShowRecords();
    ShowSwatch();
}

void XTypes::OnClear(wxCommandEvent&)
{
    // Settled before the question, so that answering no leaves the edited record stored and not
    // half typed.
    if (!LeaveRecord())
        return;
    if (AskQuestion("Do you want to remove all the current atom types?", "", wxYES_NO) == wxYES)
        atom_type_count = 0;
    // The fields keep what they show.
    FillRecordList();
    Refresh();
}

void XTypes::OnDefaults(wxCommandEvent&)
{
    if (!LeaveRecord())
        return;
    if (AskQuestion("Do you want to remove all the current atom types and revert to standard atomic numbers, "
                    "weights and charges?",
                    "", wxYES_NO) == wxYES) {
        // Setting the count to 0 empties the table before the elements are read, so the standard
        // types do not come on top of the old ones.
        atom_type_count = 0;
        FillRecordList();
        ReadElementsFile();
    }
    // This runs for either answer: after a no the table is unchanged, but the selection still
    // returns to the first type.
    selected_ = 0;
    ShowSelected();
    ShowRecords();
    ShowSwatch();
}

void XTypes::OnSelectColour(wxCommandEvent&)
{
    // The fields are written again with the colour chosen.
    if (!CanLeaveRecord())
        return;
    // Brings typed values into the edit copies, so the chooser opens on the colour the fields show
    // now and WriteFields below does not put older values back into the other fields.
    ReadFields();
    const std::optional<std::uint32_t> chosen = ChooseColour(PackRgb(red_ & 0xFF, green_ & 0xFF, blue_ & 0xFF));
    if (!chosen)
        return;
    // Components 0, 1 and 2 are red, green and blue, the same order in which PackRgb took them. A
    // cancelled chooser has already returned above and changes nothing.
    red_ = GetRgbComponent(*chosen, 0);
    green_ = GetRgbComponent(*chosen, 1);
    blue_ = GetRgbComponent(*chosen, 2);
    WriteFields();
    ShowSwatch();
    Refresh();
    // Writing the fields changes only what is shown, so the chosen colour is stored in the record
    // explicitly.
    if (fields_ready_)
        StoreFields();
}

void XTypes::OnIsotopes(wxCommandEvent&)
{
    Cisotope dialog;
    // An accepted change marks the data as modified at once. If this dialog is cancelled later,
    // Run puts back both the configurations and the earlier state of the flag.
    if (dialog.Run(this))
        data_modified = true;
}

void XTypes::OnColourText(wxCommandEvent& event)
{
    // The record handler goes first because the swatch is painted from the edit copies and not
    // from the text in the fields.
    OnRecordFieldChanged(event);
    if (fields_ready_)
        ShowSwatch();
}

void RunAtomTypesEditor(wxWindow* parent)
{
    // The result can be ignored: by the time Run returns, the table holds either the accepted
    // edits or the restored rows.
    XTypes dialog;
    dialog.Run(parent);
}
