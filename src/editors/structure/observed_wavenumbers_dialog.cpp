/*
 * Edits the observed wavenumbers of one species and one isotope configuration in a grid. Values go
 * from the stored lists through the work copy edit_ to the grid (Load, then FillGrid) and back
 * again (ReadGrid, then Store). Commands that move, insert or delete rows or set all flags call
 * ReadGrid before they change edit_, because the FillGrid that follows would otherwise wipe out
 * what was just typed. A step to another species or configuration stores first and is given up if
 * the user cancels. The file commands use the stored lists of current_isotope_config.
 */
#include "editors/structure/observed_wavenumbers_dialog.h"

#include "base/app_globals.h"
#include "base/file_chooser.h"
#include "base/report.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "base/validators.h"
#include "editors/structure/observed_file.h"
#include "run/calc_settings.h"
#include "symmetry/species.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Several static texts share kLabel, which works because nothing here looks them up; a control
// that is bound or found by its id needs one of its own.
enum {
    kTitle = 9023,
    kGrid = 8986,
    kPageDown = 9015,
    kPageUp = 9016,
    kLabel = 8710,
    kConfiguration = 8927,
    kLastSpecies = 8152,
    kNextSpecies = 8153,
    kUp = 8242,
    kDown = 8987,
    kBefore = 8988,
    kAfter = 8989,
    kDelete = 8165,
    kDeleteAll = 8139,
    kAll = 8192,
    kNone = 8990,
    kContaining = 8220,
    kBrowse = 8137,
    kFileLabel = 9021,
    kFileName = 8403,
    kRead = 8325,
    kWriteFile = 8713,
};
constexpr int kObservedColumn = 1;
constexpr int kLstsqColumn = 2;

const char* const kFileTitleRead = "Read an Observed Frequency File";
const char* const kFileTitleWrite = "Write an Observed Frequency File";
const char* const kFileExtension = "frq";
const char* const kFileDescription = "Obs. Freq. Files";

int CurrentConfig() { return current_isotope_config; }

// These words are also the state of the flag in the grid: ReadGrid and ToggleFlag compare the cell
// with "No", so a change of wording must be made there too.
const char* FlagText(int flag) { return flag != 0 ? "Yes" : "No"; }

}  // namespace

bool Cfobs2::Run(int species_index, wxWindow* parent)
{
    // The configuration is set before Load, and the spin control starts at 1 to match: the control
    // counts from 1, the global from 0.
    current_isotope_config = 0;
    if (species_per_pass == 0) {
        ShowWarning("No species determined yet - try again after calculation");
        return false;
    }
    if (!Create(parent, "Observed Wavenumbers", "HIDD_FOBS"))
        return false;
    edit_.Load(species_index);
    file_name_ = frq_file_path;
    read_scope_ = 0;
    isotope_config_ = 1;

    const wxSize button(default_control_size.width, control_height);
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, kTitle, ""), 0, wxEXPAND | wxALL, 5);
    // wxWANTS_CHARS lets the grid receive Enter and Tab, which the dialog would otherwise use for
    // itself.
    grid_ = new wxGrid(this, kGrid, wxDefaultPosition, wxSize(280, 380), wxWANTS_CHARS);
    // The 20 rows are only a start; FillGrid replaces them with as many as the species has.
    grid_->CreateGrid(20, 3, wxGrid::wxGridSelectCells);
    grid_->SetRowLabelSize(40);
    grid_->SetColLabelSize(24);
    grid_->SetColSize(0, 80);
    grid_->SetColSize(1, 80);
    grid_->SetColSize(2, 40);
    grid_->SetColLabelValue(0, "Calculated");
    grid_->SetColLabelValue(1, "Observed");
    grid_->SetColLabelValue(2, "Lstsq");
    left->Add(grid_, 1, wxEXPAND | wxALL, 5);
    auto* paging = new wxBoxSizer(wxHORIZONTAL);
    paging->Add(new wxButton(this, kPageDown, "Page Down", wxDefaultPosition, wxSize(80, control_height)));
    paging->AddSpacer(30);
    paging->Add(new wxButton(this, kPageUp, "Page Up", wxDefaultPosition, wxSize(80, control_height)));
    left->Add(paging, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(left, 1, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(CreateButtonRow(this, {wxID_CANCEL, kHelpButtonId, wxID_OK}), 0, wxALIGN_CENTER | wxALL, 3);
    auto* config = new wxBoxSizer(wxHORIZONTAL);
    config->Add(new wxStaticText(this, kLabel, "Isotope Configuration: "), 0, wxALIGN_CENTER_VERTICAL);
    // The toolkit's own width: a narrower spin control hides its arrows.
    config->Add(new wxSpinCtrl(this, kConfiguration, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 3,
                               1),
                0, wxALIGN_CENTER_VERTICAL);
    right->Add(config, 0, wxALL, 5);
    auto* species = new wxBoxSizer(wxHORIZONTAL);
    species->Add(new wxButton(this, kLastSpecies, "Last Species"));
    species->AddSpacer(20);
    species->Add(new wxButton(this, kNextSpecies, "Next Species"));
    right->Add(species, 0, wxALL, 5);

    auto* act = new wxStaticBoxSizer(wxHORIZONTAL, this, "Act on selected row");
    // Controls inside a static box sizer take the box as their parent, not the dialog.
    wxWindow* box = act->GetStaticBox();
    auto* commands = new wxFlexGridSizer(3, 4, 4);
    commands->Add(new wxStaticText(box, kLabel, "Move current selection  "), 0, wxALIGN_CENTER_VERTICAL);
    commands->Add(new wxButton(box, kUp, "Up", wxDefaultPosition, button));
    commands->Add(new wxButton(box, kDown, "Down", wxDefaultPosition, button));
    commands->Add(new wxStaticText(box, kLabel, "Insert new row"), 0, wxALIGN_CENTER_VERTICAL);
    commands->Add(new wxButton(box, kBefore, "Before", wxDefaultPosition, button));
    commands->Add(new wxButton(box, kAfter, "After", wxDefaultPosition, button));
    commands->Add(new wxStaticText(box, kLabel, "Delete selection"), 0, wxALIGN_CENTER_VERTICAL);
    commands->Add(new wxButton(box, kDelete, "Delete", wxDefaultPosition, button));
    act->Add(commands, 0, wxALL, 3);
    right->Add(act, 0, wxALL, 5);
    right->Add(new wxButton(this, kDeleteAll, "Delete All", wxDefaultPosition, wxSize(100, control_height)), 0,
               wxALL, 5);
    auto* lsq = new wxBoxSizer(wxHORIZONTAL);
    lsq->Add(new wxStaticText(this, kLabel, "Least-squares      "), 0, wxALIGN_CENTER_VERTICAL);
    lsq->Add(new wxButton(this, kAll, "All", wxDefaultPosition, button));
    lsq->AddSpacer(20);
    lsq->Add(new wxButton(this, kNone, "None", wxDefaultPosition, button));
    right->Add(lsq, 0, wxALL, 5);

    auto* read = new wxStaticBoxSizer(wxVERTICAL, this, "Read file");
    wxWindow* read_box = read->GetStaticBox();
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    const wxString scopes[] = {"All species", "This species only"};
    first->Add(new wxRadioBox(read_box, kContaining, "Containing", wxDefaultPosition, wxDefaultSize, 2, scopes, 1,
                              wxRA_SPECIFY_COLS));
    first->AddSpacer(10);
    first->Add(new wxButton(read_box, kBrowse, "Browse", wxDefaultPosition, wxSize(75, control_height)), 0,
               wxALIGN_CENTER_VERTICAL);
    read->Add(first, 0, wxALL, 3);
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(new wxStaticText(read_box, kFileLabel, "File:"), 0, wxALIGN_CENTER_VERTICAL);
    second->Add(new wxTextCtrl(read_box, kFileName, "", wxDefaultPosition, wxSize(143, -1)), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    second->AddSpacer(6);
    second->Add(new wxButton(read_box, kRead, "Read", wxDefaultPosition, wxSize(44, control_height)), 0,
                wxALIGN_CENTER_VERTICAL);
    read->Add(second, 0, wxALL, 3);
    right->Add(read, 0, wxALL, 5);
    right->Add(new wxButton(this, kWriteFile, "Write File", wxDefaultPosition, wxSize(75, control_height)), 0,
               wxALL, 5);
    top->Add(right);
    SetSizerAndFit(top);

    // The controls must exist by now, since these bindings name them by id. The bound members were
    // given their starting values at the top of Run.
    BindPath(kFileName, &file_name_);
    BindRadioBox(kContaining, &read_scope_);
    BindSpinCtrl(kConfiguration, &isotope_config_);
    Bind(wxEVT_BUTTON, &Cfobs2::LastSpecies, this, kLastSpecies);
    Bind(wxEVT_BUTTON, &Cfobs2::NextSpecies, this, kNextSpecies);
    Bind(wxEVT_SPINCTRL, &Cfobs2::OnIsotopeConfiguration, this, kConfiguration);
    Bind(wxEVT_BUTTON, &Cfobs2::MoveUp, this, kUp);
    Bind(wxEVT_BUTTON, &Cfobs2::MoveDown, this, kDown);
    Bind(wxEVT_BUTTON, &Cfobs2::InsertBefore, this, kBefore);
    Bind(wxEVT_BUTTON, &Cfobs2::InsertAfter, this, kAfter);
    Bind(wxEVT_BUTTON, &Cfobs2::DeleteSelection, this, kDelete);
    Bind(wxEVT_BUTTON, &Cfobs2::DeleteAll, this, kDeleteAll);
    Bind(wxEVT_BUTTON, &Cfobs2::SelectAllLsq, this, kAll);
    Bind(wxEVT_BUTTON, &Cfobs2::DeselectAllLsq, this, kNone);
    Bind(wxEVT_BUTTON, &Cfobs2::PageDown, this, kPageDown);
    Bind(wxEVT_BUTTON, &Cfobs2::PageUp, this, kPageUp);
    Bind(wxEVT_BUTTON, &Cfobs2::OnBrowse, this, kBrowse);
    Bind(wxEVT_BUTTON, &Cfobs2::OnRead, this, kRead);
    Bind(wxEVT_BUTTON, &Cfobs2::WriteFrqFile, this, kWriteFile);
    grid_->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &Cfobs2::OnCellClick, this);
    grid_->Bind(wxEVT_KEY_DOWN, &Cfobs2::OnGridKey, this);
    FillGrid();
    // The user comes to type observed wavenumbers: the first one. Before a
    // calculation the table has no rows, and still takes the keys, so that
    // wavenumbers typed never become a file name, nor does Enter end the
    // dialog with one.
    if (grid_->GetNumberRows() > 0)
        grid_->SetGridCursor(0, kObservedColumn);
    SetFirstField(grid_->GetGridWindow());

    // OK stores the species shown before the dialog closes, so that Cancel
    // of its question can keep the dialog and the typing.
    Bind(wxEVT_BUTTON, &Cfobs2::OnOk, this, wxID_OK);
    return RunModal() == wxID_OK;
}

// The event is not skipped, so the toolkit's own OK handling does not close the dialog; it ends
// only through EndModal, after the grid has been read and stored. Each early return leaves it
// open.
void Cfobs2::OnOk(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow())
        return;
    ReadGrid();
    if (edit_.Store() == ObservedSpeciesEdit::Stored::Cancelled)
        return;
    EndModal(wxID_OK);
}

void Cfobs2::FillGrid()
{
    SetupSpeciesList();
    SetControlLabel(kTitle, FromBytes(edit_.Title()));
    // All old rows go first because species differ in their number of rows.
    if (grid_->GetNumberRows() > 0)
        grid_->DeleteRows(0, grid_->GetNumberRows());
    const int rows = edit_.Rows();
    grid_->AppendRows(rows);
    // The toolkit's float editor commits a text it cannot read as an empty
    // cell, which reads as 0: the cell takes the text as typed, and reading
    // the grid refuses what is no number. The float renderer still shows it.
    auto* observed = new wxGridCellAttr;
    observed->SetRenderer(new wxGridCellFloatRenderer(8, 1));
    observed->SetEditor(new wxGridCellTextEditor);
    // The grid takes ownership of the attribute, and the attribute of its renderer and editor, so
    // each fill makes new ones and nothing is deleted here.
    grid_->SetColAttr(kObservedColumn, observed);
    // Kept in step with the rows, so that ReadGrid can tell a typed text from one written here.
    shown_.assign(static_cast<size_t>(rows), std::string());
    for (int r = 0; r < rows; ++r) {
        const ObservedWavenumber& w = edit_.Row(r);
        grid_->SetReadOnly(r, 0);
        grid_->SetReadOnly(r, kLstsqColumn);
        grid_->SetCellValue(r, 0, FromBytes(FormatString("%8.1f", w.calculated)));
        shown_[static_cast<size_t>(r)] = FormatString("%8.1f", w.observed);
        grid_->SetCellValue(r, kObservedColumn, FromBytes(shown_[static_cast<size_t>(r)]));
        grid_->SetCellValue(r, kLstsqColumn, FlagText(w.refine));
    }
}

void Cfobs2::ReadGrid()
{
    // Text in a cell editor that is still open is not yet in the cell; without this the last value
    // typed would be missed.
    if (grid_->IsCellEditControlEnabled())
        grid_->SaveEditControlValue();
    for (int r = 0; r < edit_.Rows() && r < grid_->GetNumberRows(); ++r) {
        const std::string text = NumberFieldText(grid_->GetCellValue(r, kObservedColumn));
        double value = edit_.Row(r).observed;
        // Only a changed text is converted, as the cell shows tenths: a stored 1650.24 is shown as
        // 1650.2 and stays 1650.24 if the user leaves it alone. After a refused text, value still
        // holds the number from edit_.
        if (r >= static_cast<int>(shown_.size()) || text != shown_[static_cast<size_t>(r)]) {
            std::string number = text;
            TrimBlanks(number, true, true);
            // A cleared cell is 0; anything else reads as a number field
            // reads its text (no "nan", "inf", hexadecimal or trailing
            // letters), or is refused naming the cell, and the row keeps
            // its value.
            double typed = 0.0;
            if (number.empty())
                value = 0.0;
            else if (ReadDoubleField(number, typed))
                value = typed;
            else
                ShowError("Conversion error: " + text + " (row " + std::to_string(r + 1) + ", Observed)");
        }
        // The flag comes from the cell even if the number was refused, since ToggleFlag changes
        // nothing but the cell.
        const int flag = grid_->GetCellValue(r, kLstsqColumn) == "No" ? 0 : 1;
        edit_.SetRow(r, value, flag);
    }
}

// Store must come before Load, which puts another species into edit_. On Cancel neither edit_ nor
// the grid is refilled, so the user goes on where they were.
void Cfobs2::StoreAndLoad(int species_index)
{
    ReadGrid();
    if (edit_.Store() == ObservedSpeciesEdit::Stored::Cancelled)
        return;
    edit_.Load(species_index);
    FillGrid();
    Refresh();
}

void Cfobs2::LastSpecies(wxCommandEvent&)
{
    // At the first species the index stays 0, and the same species is stored and shown again.
    StoreAndLoad(std::max(edit_.SpeciesIndex() - 1, 0));
}

void Cfobs2::NextSpecies(wxCommandEvent&)
{
    // With 5 species, index 4 gives min(5, 4) and stays 4. The outer max keeps the index at 0 when
    // species_count is 0 and the inner result is -1.
    StoreAndLoad(std::max(std::min(edit_.SpeciesIndex() + 1, species_count - 1), 0));
}

void Cfobs2::OnIsotopeConfiguration(wxSpinEvent&)
{
    // The transfer brings the new spin value into isotope_config_, but current_isotope_config must
    // keep the old one until Store is done: Store is given no configuration, and the edits in the
    // grid belong to the old one.
    TransferDataFromWindow();
    ReadGrid();
    if (edit_.Store() == ObservedSpeciesEdit::Stored::Cancelled) {
        // The configuration shown stays, and the control says so.
        isotope_config_ = current_isotope_config + 1;
        if (auto* spin = wxDynamicCast(FindWindow(kConfiguration), wxSpinCtrl))
            spin->SetValue(isotope_config_);
        return;
    }
    // The control's 1 to 3 becomes 0 to 2, so 2 gives 1; the limits keep the index within the
    // configurations whatever the member holds.
    current_isotope_config = std::max(std::min(isotope_config_, kIsotopeConfigurations), 1) - 1;
    edit_.Load(edit_.SpeciesIndex());
    FillGrid();
    grid_->ForceRefresh();
}

int Cfobs2::GetSelectedRow()
{
    // Only whole rows count, as selected by their labels; a cursor in a cell is not enough.
    // Callers must stop on -1, for which the message has already been shown.
    const wxArrayInt rows = grid_->GetSelectedRows();
    if (rows.empty()) {
        ShowError("No row selected - click on a number at the left");
        return -1;
    }
    return rows[0];
}

void Cfobs2::ShowRow(int row)
{
    // The refill drops the old rows and their selection, so the row is selected again; the user
    // can then press Up or Down repeatedly to carry one value along. A row out of range leaves
    // nothing selected.
    FillGrid();
    if (row >= 0 && row < grid_->GetNumberRows()) {
        grid_->SelectRow(row);
        grid_->MakeCellVisible(row, 0);
    }
    grid_->ForceRefresh();
}

void Cfobs2::MoveUp(wxCommandEvent&)
{
    const int row = GetSelectedRow();
    // The first row has nowhere to go, so the grid is neither read nor refilled.
    if (row < 0 || row == 0)
        return;
    ReadGrid();
    ShowRow(edit_.MoveUp(row));
}

void Cfobs2::MoveDown(wxCommandEvent&)
{
    const int row = GetSelectedRow();
    // With 5 rows, row 4 is the last and stays.
    if (row < 0 || row >= edit_.Rows() - 1)
        return;
    ReadGrid();
    ShowRow(edit_.MoveDown(row));
}

void Cfobs2::InsertRow(bool after)
{
    const int row = GetSelectedRow();
    if (row < 0)
        return;
    const char* question = after ? "Insert new observed after number %d? Last observed may be deleted."
                                 : "Insert new observed before (at) number %d? Last observed may be deleted.";
    // The user sees rows counted from 1, so row 2 is asked about as number 3. Cancel returns
    // before the grid is read.
    if (AskQuestion(FormatString(question, row + 1), "", wxOK | wxCANCEL) != wxOK)
        return;
    ReadGrid();
    ShowRow(edit_.Insert(row, after));
}

void Cfobs2::InsertBefore(wxCommandEvent&) { InsertRow(false); }

void Cfobs2::InsertAfter(wxCommandEvent&) { InsertRow(true); }

void Cfobs2::DeleteSelection(wxCommandEvent&)
{
    // The row number is taken before the refill, which loses the selection. Unlike a move or an
    // insertion, a deletion selects no row afterwards.
    const int row = GetSelectedRow();
    if (row < 0)
        return;
    if (AskQuestion(FormatString("Do you want to delete observed frequency number %d?", row + 1), "",
                    wxOK | wxCANCEL) != wxOK)
        return;
    ReadGrid();
    edit_.Delete(row);
    FillGrid();
    grid_->ForceRefresh();
}

void Cfobs2::DeleteAll(wxCommandEvent&)
{
    if (AskQuestion("Do you really want to delete ALL observed frequencies for this species?", "",
                    wxOK | wxCANCEL) != wxOK)
        return;
    // Only the work copy is emptied here; the stored lists follow at the next Store.
    ReadGrid();
    edit_.DeleteAll();
    FillGrid();
    grid_->ForceRefresh();
}

void Cfobs2::SetAllFlags(const char* question, int flag)
{
    if (AskQuestion(question, "", wxOK | wxCANCEL) != wxOK)
        return;
    // Wavenumbers just typed reach edit_ before the flags are set, so the command works on the
    // values the user sees.
    ReadGrid();
    edit_.SetAllFlags(flag);
    FillGrid();
    grid_->ForceRefresh();
}

void Cfobs2::SelectAllLsq(wxCommandEvent&)
{
    SetAllFlags("Select all non-zero frequencies in this species for least-squares?", 1);
}

void Cfobs2::DeselectAllLsq(wxCommandEvent&)
{
    SetAllFlags("De-select all frequencies in this species for least-squares?", 0);
}

void Cfobs2::PageDown(wxCommandEvent&) { grid_->MovePageDown(); }

void Cfobs2::PageUp(wxCommandEvent&) { grid_->MovePageUp(); }

void Cfobs2::ToggleFlag(int row)
{
    // The row can be -1 when the grid has no cursor, as with an empty table.
    if (row < 0 || row >= edit_.Rows())
        return;
    // The flag of the grid is the one shown; the work copy follows it.
    const int flag = grid_->GetCellValue(row, kLstsqColumn) == "No" ? 1 : 0;
    grid_->SetCellValue(row, kLstsqColumn, FlagText(flag));
    ReportBell();
}

void Cfobs2::OnCellClick(wxGridEvent& event)
{
    if (event.GetCol() == kLstsqColumn)
        ToggleFlag(event.GetRow());
    // Skipping lets the grid handle the click as well, so the cursor still moves to the cell.
    event.Skip();
}

void Cfobs2::OnGridKey(wxKeyEvent& event)
{
    // Space with a modifier is left to the grid, which has its own uses for it. A plain Space that
    // toggled the flag is not passed on.
    if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers() &&
        grid_->GetGridCursorCol() == kLstsqColumn) {
        ToggleFlag(grid_->GetGridCursorRow());
        return;
    }
    event.Skip();
}

void Cfobs2::ReadFrqFile()
{
    // The reader counts species from 1 and takes 0 for all of them: with index 2 shown, "This
    // species only" asks for 3.
    const int only = read_scope_ == 1 ? edit_.SpeciesIndex() + 1 : 0;
    if (!ReadObservedWavenumberFile(frq_file_path, CurrentConfig(), only))
        return;
    // The work copy is loaded again from the lists just read; after a failed read the return above
    // leaves the grid and its typing alone.
    edit_.Load(edit_.SpeciesIndex());
    FillGrid();
    Refresh();
}

void Cfobs2::OnRead(wxCommandEvent&)
{
    // This fetches both the typed path and the choice of scope, which ReadFrqFile needs.
    TransferDataFromWindow();
    frq_file_path = file_name_;
    ReadFrqFile();
}

void Cfobs2::OnBrowse(wxCommandEvent&)
{
    // The scope chosen in the window must reach read_scope_ first: ReadFrqFile uses it, and the
    // transfer to the window at the end would otherwise set the radio box back to the older
    // choice.
    TransferDataFromWindow();
    std::string path;
    if (!ChooseFile(kChooseRead, kFileTitleRead, kFileExtension, kFileDescription, path) || path.empty())
        return;
    frq_file_path = path;
    file_name_ = path;
    ReadFrqFile();
    TransferDataToWindow();
}

void Cfobs2::WriteFrqFile(wxCommandEvent&)
{
    std::string path;
    if (!ChooseFile(kChooseWrite, kFileTitleWrite, kFileExtension, kFileDescription, path) || path.empty())
        return;
    // The path is remembered before the write, so it stays the current one even if the write
    // fails.
    frq_file_path = path;
    WriteObservedWavenumberFile(path, CurrentConfig());
}

void RunObservedWavenumbers(wxWindow* parent)
{
    Cfobs2 dialog;
    dialog.Run(0, parent);
}
