/*
 * Shows the species table as 14 fixed rows and moves data between them and the species records.
 * Run copies the skip flags, inverted, into calc_, builds and binds the controls, lets FillRows
 * replace the placeholder texts, and writes the flags back after OK. The controls are found by id
 * through kRowIds, so they must exist before anything is bound or filled. selected_ carries the
 * choice of the radio buttons to the Observed button.
 */
#include "editors/structure/species_dialog.h"

#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "editors/structure/observed_editor_gui.h"
#include "editors/structure/species_rows.h"
#include "symmetry/species.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// Several headings share one id: four use ID_HEADING and two ID_HEADING_SPECIES, so neither can
// pick out a single heading.
enum {
    ID_HEADER = 9073,
    ID_OBSERVED = 8709,
    ID_HEADING = 9021,
    ID_HEADING_SPECIES = 8710,
};

// The controls of one species row. The check boxes are not numbered in row
// order.
struct RowIds {
    int check, name, modes, ir, raman, radio;
};
constexpr RowIds kRowIds[Cspecies::kRows] = {
    {8696, 9024, 9036, 9048, 9060, 8089}, {8699, 9025, 9037, 9049, 9061, 8090},
    {8700, 9026, 9038, 9050, 9062, 8091}, {8701, 9027, 9039, 9051, 9063, 8092},
    {8702, 9028, 9040, 9052, 9064, 8093}, {8703, 9029, 9041, 9053, 9065, 8094},
    {8704, 9030, 9042, 9054, 9066, 8095}, {8705, 9031, 9043, 9055, 9067, 8096},
    {8706, 9032, 9044, 9056, 9068, 8097}, {8695, 9033, 9045, 9057, 9069, 8098},
    {8697, 9034, 9046, 9058, 9070, 8099}, {8698, 9035, 9047, 9059, 9071, 8100},
    {8707, 9074, 9075, 9076, 9077, 8101}, {8708, 9078, 9079, 9080, 9081, 8102},
};
// Id of the radio button of row 0. OnSelectSpecies gets the row by subtracting it, so the radio
// column of kRowIds must stay consecutive and in row order: 8093 gives row 4.
constexpr int kFirstRadio = 8089;
constexpr int kHeaderWidth = 140;

// Texts that make the Raman column wide enough for the longest component
// lists before the rows are filled.
const char* const kRamanPlaceholders[3] = {
    "xx-yy, xy, zz, yz", "xx, yy, zz, xy, xy, zy            ", "2zz-xx-yy, xx-yy"};

// Species k (1-based) of the species table.
SpeciesRecord& Species(int row) { return species_table[row + 1]; }

}  // namespace

void RunSpeciesDialog(wxWindow* parent)
{
    Cspecies dialog;
    dialog.Run(parent);
}

// Rows are 0-based here, while the records start at 1, so row 0 shows species 1. The records 1 to
// kRows are read and written whatever species_count is.
bool Cspecies::Run(wxWindow* parent)
{
    if (!Create(parent, "Species Data", "HIDD_SPECIES"))
        return false;
    // The record says what to skip and the box what to calculate: skip 0 gives a ticked box, any
    // other value an empty one.
    for (int row = 0; row < kRows; ++row)
        calc_[row] = Species(row).skip == 0;
    selected_ = 0;
    CreateControls();
    for (int row = 0; row < kRows; ++row)
        BindCheckBox(kRowIds[row].check, &calc_[row]);
    if (auto* radio = wxDynamicCast(FindWindow(kRowIds[selected_].radio), wxRadioButton))
        radio->SetValue(true);
    FillRows();
    Bind(wxEVT_BUTTON, &Cspecies::OnObserved, this, ID_OBSERVED);
    // Bound without an id, so one handler serves the radio buttons of all rows and has to sort out
    // ids that are not its own.
    Bind(wxEVT_RADIOBUTTON, &Cspecies::OnSelectSpecies, this);

    // Cancel leaves here before the loop below, so ticks changed in the dialog reach calc_ at most
    // and never the records.
    if (RunModal() != wxID_OK)
        return false;
    // Hidden rows too: their boxes were set from the same records.
    for (int row = 0; row < kRows; ++row)
        Species(row).skip = calc_[row] ? 0 : 1;
    return true;
}

// Creates all 14 rows with sample texts, before the number of species matters. FillRow later puts
// in the real texts or hides the row.
void Cspecies::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticText(this, ID_HEADER, "Static", wxDefaultPosition, wxSize(kHeaderWidth, -1)), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 2);
    head->Add(20, 10);
    AddPlaceholderRadioBox(this, head);
    head->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(head, 0, wxALIGN_RIGHT | wxALL, 2);

    top->Add(new wxButton(this, ID_OBSERVED, "Observed", wxDefaultPosition,
                          wxSize(default_field_size.width, default_field_size.height)),
             0, wxALIGN_RIGHT | wxALL, 4);

    // The six columns match the six headings and the six controls added per row. A cell more or
    // less in one row would shift all the rows after it.
    auto* grid = new wxFlexGridSizer(6, 2, 8);
    const struct {
        int id;
        const char* label;
    } headings[] = {{ID_HEADING, "Calc"},       {ID_HEADING_SPECIES, "Species  "}, {ID_HEADING, "Modes  "},
                    {ID_HEADING, "IR Comp.  "}, {ID_HEADING, "Raman Comp."},       {ID_HEADING_SPECIES, ""}};
    for (const auto& h : headings)
        grid->Add(new wxStaticText(this, h.id, h.label), 0, wxALIGN_CENTER_VERTICAL);
    for (int row = 0; row < kRows; ++row) {
        const RowIds& ids = kRowIds[row];
        grid->Add(new wxCheckBox(this, ids.check, ""), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, ids.name, "A1g"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, ids.modes, "99 (3)"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, ids.ir, "x, y, z"), 0, wxALIGN_CENTER_VERTICAL);
        auto* raman = new wxStaticText(this, ids.raman, row < 3 ? kRamanPlaceholders[row] : "xx");
        // The placeholder's width stays when the real text is shorter.
        if (row < 3)
            raman->SetMinSize(raman->GetBestSize());
        grid->Add(raman, 0, wxALIGN_CENTER_VERTICAL);
        // Only row 0 carries wxRB_GROUP, which opens the group that the buttons of the later rows
        // join.
        grid->Add(new wxRadioButton(this, ids.radio, "", wxDefaultPosition, wxDefaultSize, row == 0 ? wxRB_GROUP : 0),
                  0, wxALIGN_CENTER_VERTICAL);
    }
    top->Add(grid, 0, wxALL, 6);

    SetSizer(top);
}

// SetupSpeciesList comes first because the rows then read species_count and the records. The size
// is worked out last, when the texts are final and the surplus rows hidden.
void Cspecies::FillRows()
{
    SetupSpeciesList();
    if (wxWindow* header = FindWindow(ID_HEADER)) {
        header->SetLabel(FromBytes(PointGroupHeader()));
        // At least its first width, wider for long symbols.
        header->SetMinSize(wxSize(std::max(kHeaderWidth, header->GetBestSize().x), -1));
    }
    for (int row = 0; row < kRows; ++row)
        FillRow(row);
    // Hidden controls take no room in the sizer, so the dialog closes up around the rows that are
    // left.
    GetSizer()->SetSizeHints(this);
    Fit();
}

void Cspecies::FillRow(int row)
{
    const RowIds& ids = kRowIds[row];
    // With a species_count of 5, rows 0 to 4 are filled and rows 5 to 13 hidden. The controls are
    // hidden, not destroyed, so their check box bindings stay valid.
    if (row >= species_count) {
        for (int id : {ids.name, ids.modes, ids.ir, ids.raman, ids.check, ids.radio})
            if (wxWindow* control = FindWindow(id))
                control->Hide();
        return;
    }
    const SpeciesRecord& species = Species(row);
    std::string ir;
    std::string raman;
    // This call takes the 1-based species number, unlike Species(), which adds the 1 itself.
    GetSpeciesActivity(ir, raman, row + 1);
    SetControlLabel(ids.name, FromBytes(species.name));
    SetControlLabel(ids.modes, FromBytes(SpeciesModesText(species)));
    SetControlLabel(ids.ir, FromBytes(ir));
    SetControlLabel(ids.raman, FromBytes(raman));
}

void Cspecies::OnObserved(wxCommandEvent&)
{
    // The boxes are read but stored only by OK.
    TransferDataFromWindow();
    RunCfobs2(selected_, this);
}

// Keeps exactly one row selected by setting the buttons itself. Going from row 2 to row 5, id 8094
// gives 8094 - 8089 = 5, button 2 is cleared and button 5 set.
void Cspecies::OnSelectSpecies(wxCommandEvent& event)
{
    const int row = event.GetId() - kFirstRadio;
    if (row < 0 || row >= kRows)
        return;
    // This must run while selected_ still names the old row; the assignment at the end overwrites
    // it. SetValue sends no radio event, so the handler is not entered again.
    if (row != selected_)
        if (auto* previous = wxDynamicCast(FindWindow(kRowIds[selected_].radio), wxRadioButton))
            previous->SetValue(false);
    if (auto* clicked = wxDynamicCast(FindWindow(event.GetId()), wxRadioButton))
        clicked->SetValue(true);
    selected_ = row;
}
