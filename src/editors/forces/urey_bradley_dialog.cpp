/*
 * Edits the Urey-Bradley settings, polyhedra and ligand-ligand bonds through one data dialog and
 * two record editors that it opens on top of itself. List actions write straight into the global
 * tables and then refill both lists, so the dialog shows the live data. Run makes this reversible:
 * it takes snapshots of both tables before the modal loop and puts them back unless OK was
 * pressed. List selections count from 0 and are kept in globals, while the record editors take
 * record numbers that count from 1.
 */
#include "editors/forces/urey_bradley_dialog.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/table_snapshot.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "editors/forces/urey_bradley_records.h"
#include "model/force_specs.h"
#include "model/tables.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Captions share this id unless they are given another, so a caption cannot be singled out by
// FindWindow.
constexpr int kLabelId = 8710;
constexpr int kSectionLabelId = 9021;
// Characters of a polyhedron row (number, kappa number, centre,
// coordination number, eight ligand types).
constexpr int kPolyhedronRowLength = 56;

wxStaticText* Label(wxWindow* parent, const wxString& text, int id = kLabelId)
{
    return new wxStaticText(parent, id, text);
}

wxTextCtrl* Field(wxWindow* parent, int id, int width)
{
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
}

wxSizer* OkCancelHelpRow(wxWindow* parent) { return CreateButtonRow(parent, {kHelpButtonId, wxID_CANCEL, wxID_OK}); }

wxCheckBox* RefinedBox(wxWindow* parent, int id) { return new wxCheckBox(parent, id, "Least-squares"); }

} // namespace

// ---------------------------------------------------------------------------
// Record editors
// ---------------------------------------------------------------------------

Cubco::Cubco() : RecordStepperDialog(std::make_unique<StepperRecordsOf<UbBond>>(UbBondStepperKind())) {}

// Controls are created empty and no pointers to them are kept, so the ids are the way to reach
// them afterwards. An id that is changed here must also change wherever the record's values are
// exchanged with the fields.
void Cubco::CreateControls(bool fit)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(OkCancelHelpRow(this), 0, wxALIGN_RIGHT | wxALL, 5);
    top->Add(CreateTitleLine(290), 0, wxEXPAND | wxALL, 5);

    // The grid has four columns and fills from left to right. The spacer in add_force_row counts
    // as a cell, so without it the second row would start in the last column of the first.
    auto* forces = new wxFlexGridSizer(4, 2, 2);
    const auto add_force_row = [&](const char* label, int field, int box) {
        forces->Add(Label(this, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        forces->Add(Field(this, field, 70), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        forces->Add(20, 10);
        forces->Add(RefinedBox(this, box), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    };
    add_force_row("Force constant f (md-A):", kUbForceId, kUbForceRefinedId);
    add_force_row("Secondary force f' :", kUbSecondaryForceId, kUbSecondaryRefinedId);
    top->Add(forces, 0, wxALL, 5);

    auto* limits_row = new wxBoxSizer(wxHORIZONTAL);
    auto* limits = new wxBoxSizer(wxVERTICAL);
    auto* headings = new wxBoxSizer(wxHORIZONTAL);
    headings->Add(Label(this, "    Atom types     "), 0, wxALL, 2);
    headings->Add(Label(this, "Distance limits"), 0, wxALL, 2);
    limits->Add(headings);
    auto* grid = new wxFlexGridSizer(4, 2, 2);
    for (const char* heading : {"  1", "2", "Minimum", "Maximum"})
        grid->Add(Label(this, heading), 0, wxALL, 2);
    grid->Add(Field(this, kUbType1Id, 30), 0, wxALL, 2);
    grid->Add(Field(this, kUbType2Id, 30), 0, wxALL, 2);
    grid->Add(Field(this, kUbMinimumId, 70), 0, wxALL, 2);
    grid->Add(Field(this, kUbMaximumId, 70), 0, wxALL, 2);
    limits->Add(grid);
    limits_row->Add(limits, 0, wxALL, 2);
    limits_row->Add(10, 20);
    limits_row->Add(CreateStepButtons(wxVERTICAL), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    top->Add(limits_row, 0, wxALL, 5);

    // By the formula in the caption, f = 0.2, d0 = 3.0, d = 2.5 and n = 2 give f' = 0.2 * 1.2 ^ 2
    // = 0.288. The d0 field stands next to the modes because the last of them ends in a fixed
    // value to be typed there.
    auto* factor = new wxStaticBoxSizer(wxVERTICAL, this, "d-factor (for selected pair:   f' = f (d0/d) ^ n");
    wxWindow* box = factor->GetStaticBox();
    auto* mode_row = new wxBoxSizer(wxHORIZONTAL);
    const wxString modes[] = {"Do not use", "d0 = average", "d0 = fixed: "};
    mode_row->Add(new wxRadioBox(box, kUbDistanceModeId, "Mode", wxDefaultPosition, wxDefaultSize, 3, modes, 1,
                                 wxRA_SPECIFY_ROWS),
                  0, wxALIGN_BOTTOM | wxALL, 2);
    mode_row->Add(Field(box, kUbD0Id, 80), 0, wxALIGN_BOTTOM | wxALL, 4);
    factor->Add(mode_row);
    auto* exponent_row = new wxBoxSizer(wxHORIZONTAL);
    exponent_row->Add(Label(box, "Exponent n:   "), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    exponent_row->Add(Field(box, kUbExponentId, 50), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    factor->Add(exponent_row);
    top->Add(factor, 0, wxEXPAND | wxALL, 5);

    // SetSizerAndFit also sizes the window to its contents and makes that its minimum size;
    // SetSizer leaves the present size alone.
    if (fit)
        SetSizerAndFit(top);
    else
        SetSizer(top);
}

Cubpoly::Cubpoly()
    : RecordStepperDialog(std::make_unique<StepperRecordsOf<UbPolyhedron>>(UbPolyhedronStepperKind()))
{
}

void Cubpoly::CreateControls(bool fit)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(OkCancelHelpRow(this), 0, wxALIGN_RIGHT | wxALL, 5);
    top->Add(CreateTitleLine(350), 0, wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddLabelledField(this, row, kUbCoordinationId, "Coordination number:", 53);
    row->Add(20, 10);
    row->Add(RefinedBox(this, kUbKappaRefinedId), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row);

    // row can be reused because top owns the previous sizer once it has been added.
    row = new wxBoxSizer(wxHORIZONTAL);
    AddLabelledField(this, row, kUbKappaId, "Kappa:", 54);
    row->Add(20, 10);
    AddLabelledField(this, row, kUbMaxDistanceId, "Maximum distance:", 60);
    top->Add(row);

    row = new wxBoxSizer(wxHORIZONTAL);
    AddLabelledField(this, row, kUbCentreTypeId, "Central atom type no.", 53);
    top->Add(row);

    row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(Label(this, "Ligand atom types:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Ligand field i has the id kUbFirstLigandId + i, so the kUbEditedLigandTypes ids from the
    // first one on must stay free of other controls.
    for (int i = 0; i < kUbEditedLigandTypes; ++i)
        row->Add(Field(this, kUbFirstLigandId + i, 30), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    top->Add(row);

    top->Add(CreateStepButtons(wxHORIZONTAL), 0, wxALL, 5);

    if (fit)
        SetSizerAndFit(top);
    else
        SetSizer(top);
}

// ---------------------------------------------------------------------------
// The data dialog
// ---------------------------------------------------------------------------

namespace {

// The list actions, alike for both tables.

// A record appended for the editor, which fills it (or takes it back on
// Cancel); nothing when the table cannot grow.
template <class Editor, class Record>
void AddRecord(GrowableTable<Record>& table, const char* table_name, wxWindow* parent)
{
    // Growing is tried only when the table is full; if it fails, the count is unchanged and no
    // editor opens.
    if (table.full() && !GrowArray(table, 0, table_name))
        return;
    // The count goes up before the editor runs, because the editor is given the new record by its
    // number. With 4 records the count becomes 5 and the editor is run on record 5, the element at
    // index 4. The second argument is 1 for an added record and 0 for a revised one.
    ++table.count;
    Editor editor;
    editor.Run(table.count, 1, parent);
}

// The list's row into selection; false when no row is selected.
bool TakeRow(wxListBox* list, int& selection)
{
    // A null list counts as having no selection. wxNOT_FOUND is -1, so the test below fails for
    // it, and selection has been overwritten by then.
    selection = list ? list->GetSelection() : wxNOT_FOUND;
    return selection >= 0;
}

// The result tells whether a row was selected, not how the editor ended, so the caller refills the
// lists after a cancelled edit too.
template <class Editor>
bool ReviseRow(wxListBox* list, int& selection, wxWindow* parent)
{
    if (!TakeRow(list, selection))
        return false;
    Editor editor;
    editor.Run(selection + 1, 0, parent);
    return true;
}

// True means that a row was selected, even if the question was answered with No. The question must
// hold one %d, which gets the number counted from 1. selection is left as it is after a removal:
// with 3 rows, deleting row 2 leaves it at 2, and FillList then resets it to 0 because 2 rows
// remain.
template <class Record>
bool DeleteRow(wxListBox* list, int& selection, GrowableTable<Record>& table, const char* question)
{
    if (!TakeRow(list, selection))
        return false;
    if (selection < table.count && AskQuestion(FormatString(question, selection + 1), "", wxYES_NO) == wxYES)
        table.RemoveAt(selection);
    return true;
}

// A list's rows with the kept row selected (row 0 when it is gone).
void FillList(wxListBox* list, const std::vector<std::string>& rows, int& selection)
{
    // The size is cast to int so that the comparison is signed; against an unsigned size a
    // selection of -1 would count as huge. With no rows at all selection becomes 0.
    if (selection >= static_cast<int>(rows.size()))
        selection = 0;
    RecordListDialog::FillRows(list, rows, selection);
}

wxButton* ListButton(wxWindow* parent, int id, const char* label)
{
    return new wxButton(parent, id, label, wxDefaultPosition, wxSize(70, control_height));
}

wxSizer* ListButtons(wxWindow* parent, int revise, int add, int remove)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(ListButton(parent, revise, "Revise..."), 0, wxALL, 2);
    row->Add(ListButton(parent, add, "Add..."), 0, wxALL, 2);
    row->Add(ListButton(parent, remove, "Delete"), 0, wxALL, 2);
    return row;
}

} // namespace

bool Cub::Run(wxWindow* parent)
{
    if (!Create(parent, "Urey-Bradley Data", "HIDD_UB"))
        return false;
    // The members are loaded before their addresses go to the Bind calls, and the controls must
    // exist before FindWindow can find the lists.
    fprime_model_ = ub_fprime_model;
    print_derived_ = ub_print_derived != 0;
    CreateControls(true);
    BindRadioBox(ID_FPRIME_MODEL, &fprime_model_);
    BindCheckBox(ID_PRINT_DERIVED, &print_derived_);
    polyhedron_list_ = wxDynamicCast(FindWindow(ID_POLYHEDRON_LIST), wxListBox);
    bond_list_ = wxDynamicCast(FindWindow(ID_BOND_LIST), wxListBox);
    Bind(wxEVT_BUTTON, &Cub::OnAddPolyhedron, this, ID_ADD_POLYHEDRON);
    Bind(wxEVT_BUTTON, &Cub::OnAddBond, this, ID_ADD_BOND);
    Bind(wxEVT_BUTTON, &Cub::OnRevisePolyhedron, this, ID_REVISE_POLYHEDRON);
    Bind(wxEVT_BUTTON, &Cub::OnReviseBond, this, ID_REVISE_BOND);
    Bind(wxEVT_BUTTON, &Cub::OnDeletePolyhedron, this, ID_DELETE_POLYHEDRON);
    Bind(wxEVT_BUTTON, &Cub::OnDeleteBond, this, ID_DELETE_BOND);
    Bind(wxEVT_BUTTON, &Cub::OnDeriveBonds, this, ID_DERIVE);
    // A double click on a row runs the same handler as the Revise button of that list.
    Bind(wxEVT_LISTBOX_DCLICK, &Cub::OnRevisePolyhedron, this, ID_POLYHEDRON_LIST);
    Bind(wxEVT_LISTBOX_DCLICK, &Cub::OnReviseBond, this, ID_BOND_LIST);
    Bind(wxEVT_RADIOBOX, &Cub::OnFprimeModel, this, ID_FPRIME_MODEL);
    // The lists show f' and the force-constant numbers of the nature chosen
    // in the dialog; Cancel (or the close box) gives the model its own back,
    // and its tables as they were before any list action.
    const int saved_model = ub_fprime_model;
    // The snapshots have to be taken before the modal loop, as the handlers change the tables
    // while it runs. ub_print_derived needs no saved copy, because the dialog writes it only after
    // OK. The kept list selections are not put back on Cancel.
    TableSnapshot<UbPolyhedron> polyhedra;
    TableSnapshot<UbBond> bonds;
    polyhedra.Take(ub_polyhedra);
    bonds.Take(ub_bonds);
    FillLists();
    if (RunModal() != wxID_OK) {
        ub_fprime_model = saved_model;
        polyhedra.Restore(ub_polyhedra);
        bonds.Restore(ub_bonds);
        return false;
    }
    ub_fprime_model = fprime_model_;
    ub_print_derived = print_derived_ ? 1 : 0;
    return true;
}

void Cub::CreateControls(bool fit)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* settings = new wxBoxSizer(wxHORIZONTAL);
    const wxString natures[] = {"(1) f' derived from kappa", "(2) Use given f'", "(3) f' = -0.1 f"};
    // The extra third leaves room for the radio button and the border. Multiplying first matters
    // in integer arithmetic: a width of 150 gives 200, whereas 4 / 3 on its own would be 1 and add
    // nothing.
    const int nature_width = MeasureTextWidth(this, natures[0]) * 4 / 3;
    settings->Add(new wxRadioBox(this, ID_FPRIME_MODEL, "Nature of f'  ", wxDefaultPosition, wxSize(nature_width, -1),
                                 3, natures, 1, wxRA_SPECIFY_COLS),
                  0, wxALL, 2);
    settings->Add(30, 20);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(OkCancelHelpRow(this), 0, wxALL, 2);
    column->Add(20, 10);
    column->Add(new wxCheckBox(this, ID_PRINT_DERIVED, "Print out derived valence coordinates"), 0, wxALL, 2);
    settings->Add(column);
    top->Add(settings, 0, wxALIGN_RIGHT | wxALL, 5);

    top->Add(Label(this, "Polyhedron Specifications", kSectionLabelId), 0, wxALL, 2);
    top->Add(CreateLabelledListBox(this, ID_POLYHEDRON_HEADER, ID_POLYHEDRON_LIST,
                                   "  No. Fcon  Cent.  C.N.    Ligand types", 80),
             0, wxALL, 5);
    // The header is shorter than the rows: the list is made wide enough for
    // all eight ligand types.
    if (wxWindow* list = FindWindow(ID_POLYHEDRON_LIST)) {
        // The sample text is 63 characters long: 56 zeros for the row and 7 characters of margin.
        // The minimum width is only ever raised, and this must happen before the sizer is fitted
        // below, which reads it.
        const int row_width = MeasureTextWidth(this, "x " + wxString('0', kPolyhedronRowLength) + "    x");
        if (row_width > list->GetMinSize().GetWidth())
            list->SetMinSize(wxSize(row_width, list->GetMinSize().GetHeight()));
    }
    top->Add(ListButtons(this, ID_REVISE_POLYHEDRON, ID_ADD_POLYHEDRON, ID_DELETE_POLYHEDRON), 0, wxALL, 5);
    top->Add(new wxBoxSizer(wxHORIZONTAL), 0, wxALL, 5);

    auto* bonds_row = new wxBoxSizer(wxHORIZONTAL);
    bonds_row->Add(Label(this, "Ligand-ligand bonds", kSectionLabelId), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    bonds_row->Add(30, 20);
    bonds_row->Add(new wxButton(this, ID_DERIVE, "Derive from angles", wxDefaultPosition,
                                wxSize(default_field_size.width, default_field_size.height)),
                   0, wxALL, 2);
    top->Add(bonds_row, 0, wxALL, 5);
    top->Add(CreateLabelledListBox(this, ID_BOND_HEADER, ID_BOND_LIST,
                                   " No. Fcons(f,f')  Types(2)    Min.   Max.    Forces(f,f')", 100),
             0, wxALL, 5);
    top->Add(ListButtons(this, ID_REVISE_BOND, ID_ADD_BOND, ID_DELETE_BOND), 0, wxALL, 5);

    if (fit)
        SetSizerAndFit(top);
    else
        SetSizer(top);
}

void Cub::FillLists()
{
    FillList(polyhedron_list_, UbPolyhedronRows(), ub_polyhedron_selection);
    FillList(bond_list_, UbBondRows(), ub_bond_selection);
}

void Cub::RefreshLists()
{
    FillLists();
    Refresh();
}

void Cub::OnFprimeModel(wxCommandEvent& event)
{
    // The selection counts from 0, so the choice labelled (1) is stored as 0 and (3) as 2. The
    // global is set at once, before OK, because the rows are made from it; Run restores it on
    // Cancel.
    fprime_model_ = event.GetSelection();
    ub_fprime_model = fprime_model_;
    RefreshLists();
}

void Cub::OnAddPolyhedron(wxCommandEvent&)
{
    // The lists are refilled whatever the outcome, since AddRecord does not report whether a
    // record was added, cancelled or refused.
    AddRecord<Cubpoly>(ub_polyhedra, "U-B polyhedra", this);
    RefreshLists();
}

void Cub::OnAddBond(wxCommandEvent&)
{
    AddRecord<Cubco>(ub_bonds, "U-B bonds", this);
    RefreshLists();
}

void Cub::OnRevisePolyhedron(wxCommandEvent&)
{
    if (ReviseRow<Cubpoly>(polyhedron_list_, ub_polyhedron_selection, this))
        RefreshLists();
}

void Cub::OnReviseBond(wxCommandEvent&)
{
    if (ReviseRow<Cubco>(bond_list_, ub_bond_selection, this))
        RefreshLists();
}

void Cub::OnDeletePolyhedron(wxCommandEvent&)
{
    if (DeleteRow(polyhedron_list_, ub_polyhedron_selection, ub_polyhedra, "Delete Urey-Bradley polyhedron number %d ?"))
        RefreshLists();
}

void Cub::OnDeleteBond(wxCommandEvent&)
{
    if (DeleteRow(bond_list_, ub_bond_selection, ub_bonds, "Delete Urey-Bradley ligand-ligand bond number %d ?"))
        RefreshLists();
}

void Cub::OnDeriveBonds(wxCommandEvent&)
{
    if (AskQuestion("Derive ligand-ligand bonds from angles? This will destroy all current entries", "",
                    wxOK | wxCANCEL) != wxOK)
        return;
    // Reached only after OK to the question, as the current bonds are lost. Cancelling the data
    // dialog afterwards still brings them back from the snapshot that Run took.
    DeriveUreyBradleyBonds();
    RefreshLists();
}

void RunUreyBradleyEditor(wxWindow* parent)
{
    // The result of Run is not needed here: by the time it returns, the globals hold either the
    // accepted or the restored data.
    Cub dialog;
    dialog.Run(parent);
}
