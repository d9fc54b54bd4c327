/*
 * Shows the data of picked atoms in two modal dialogs. Cgenat reports one atom: its Run creates
 * the controls with placeholder texts, FillData then has ReportPickedAtom fill the report and
 * copies its lines into the labels, and the manual buttons pass the reported values on to query
 * dialogs. Catcurs lists several atoms and opens a Cgenat for the selected row on top of itself.
 * The atoms of a manual coordinate come from the shared pick history, so FillData has to run
 * before a button can be pressed.
 */
#include "view/window/generated_atom_dialog.h"

#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "editors/manual/pick_queries.h"
#include "editors/manual/pick_query_dialog.h"
#include "symmetry/state.h"
#include "view/atom_plot_params.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// Shared by the labels whose text stays as created. FindWindow returns the first match for an id,
// so a label that FillData fills needs one of its own.
constexpr int kFixedLabelId = 9021;

wxStaticText* Label(wxWindow* parent, int id, const wxString& text, int width = -1)
{
    return new wxStaticText(parent, id, text, wxDefaultPosition, wxSize(width, -1));
}

} // namespace

// ---- Generated Atom Data ------------------------------------------------------------

void Cgenat::CreateControls()
{
    // The X texts are there for their width: SetSizerAndFit at the end sizes the dialog before
    // FillData puts real numbers in, so a shorter placeholder could leave too little room for
    // them.
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(Label(this, ID_NUMBER, "Generated atom number 9999", 260), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    AddButton(this, first, kHelpButtonId, "Help");
    AddButton(this, first, wxID_OK, "OK");
    top->Add(first, 0, wxALL, 2);
    wxStaticText* atom_line = Label(this, ID_ATOM_LINE, "", 300);
    if (list_font.IsOk())
        atom_line->SetFont(list_font);
    top->Add(atom_line, 0, wxALL, 5);
    top->Add(Label(this, ID_PRIMARY_LINE, "", 300), 0, wxALL, 5);

    // Coordinates and motion side by side.
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    auto* coordinates = new wxStaticBoxSizer(wxVERTICAL, this, "Coordinates");
    wxWindow* cbox = coordinates->GetStaticBox();
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(Label(cbox, kFixedLabelId, "Cartesian (A)"), 0, wxALL, 2);
    heading->Add(30, 10);
    heading->Add(Label(cbox, kFixedLabelId, "Fr. Structure"), 0, wxALL, 2);
    coordinates->Add(heading);
    auto* grid = new wxFlexGridSizer(4, 2, 6);
    // The fourth column holds the fractional values, titled by the line above; its blank heading
    // keeps the cells of the next rows in step.
    for (const char* h : {"     ", "Current", "Original", ""})
        grid->Add(Label(cbox, kFixedLabelId, h));
    const char* const axes[3] = {"x:", "y:", "z:"};
    for (int i = 0; i < 3; ++i) {
        grid->Add(Label(cbox, kFixedLabelId, axes[i]));
        grid->Add(Label(cbox, kCurrentIds[i], "XXXX.XXXXXxx"));
        grid->Add(Label(cbox, kOriginalIds[i], "XXXX.XXXXXxx"));
        grid->Add(Label(cbox, kFractionalIds[i], "a: XXXX.XXXXXxx"));
    }
    coordinates->Add(grid, 0, wxALL, 4);
    boxes->Add(coordinates, 0, wxALL, 4);

    auto* motion = new wxStaticBoxSizer(wxVERTICAL, this, "Motion vectors");
    wxWindow* mbox = motion->GetStaticBox();
    motion->Add(Label(mbox, kFixedLabelId, "Cartesian (A)"), 0, wxALL, 2);
    auto* mgrid = new wxFlexGridSizer(3, 2, 6);
    for (const char* h : {"     ", "Current", "Original"})
        mgrid->Add(Label(mbox, kFixedLabelId, h));
    for (int i = 0; i < 3; ++i) {
        mgrid->Add(Label(mbox, kFixedLabelId, axes[i]));
        mgrid->Add(Label(mbox, kMotionCurrentIds[i], "XXXX.XXXXXxx"));
        mgrid->Add(Label(mbox, kMotionOriginalIds[i], "XXXX.XXXXXxx"));
    }
    motion->Add(mgrid, 0, wxALL, 4);
    boxes->Add(motion, 0, wxALL, 4);
    top->Add(boxes);

    // The three arrays run in parallel: entry i gives the label, button and name of one
    // coordinate.
    const int lines[4] = {ID_DISTANCE_LINE, ID_ANGLE_LINE, ID_TAU_LINE, ID_PSI_LINE};
    const int buttons[4] = {ID_MANUAL_BOND, ID_MANUAL_ANGLE, ID_MANUAL_TAU, ID_MANUAL_PSI};
    const char* const names[4] = {"Manual Bond", "Manual Angle", "Manual Tau", "Manual Psi"};
    for (int i = 0; i < 4; ++i) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(Label(this, lines[i], "", 400), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
        // Without manual_buttons the rows hold their label alone, and FillData finds no button to
        // show or hide.
        if (manual_buttons)
            row->Add(new wxButton(this, buttons[i], names[i], wxDefaultPosition, wxSize(100, control_height)), 0,
                     wxALL | wxALIGN_CENTER_VERTICAL, 2);
        top->Add(row);
    }
    SetSizerAndFit(top);
}

void Cgenat::FillData()
{
    ReportPickedAtom(atom, report);
    const PickedAtomReport& r = report;
    SetControlLabel(ID_NUMBER, FromBytes(r.number_line));
    SetControlLabel(ID_ATOM_LINE, FromBytes(r.atom_line));
    SetControlLabel(ID_PRIMARY_LINE, FromBytes(r.primary_line));
    for (int i = 0; i < 3; ++i) {
        SetControlLabel(kCurrentIds[i], FromBytes(r.current[i]));
        SetControlLabel(kOriginalIds[i], FromBytes(r.original[i]));
        SetControlLabel(kFractionalIds[i], FromBytes(r.fractional[i]));
        SetControlLabel(kMotionCurrentIds[i], FromBytes(r.motion_current[i]));
        SetControlLabel(kMotionOriginalIds[i], FromBytes(r.motion_original[i]));
    }
    SetControlLabel(ID_DISTANCE_LINE, FromBytes(r.distance_line));
    SetControlLabel(ID_ANGLE_LINE, FromBytes(r.angle_line));
    SetControlLabel(ID_TAU_LINE, FromBytes(r.tau_line));
    SetControlLabel(ID_PSI_LINE, FromBytes(r.psi_line));
    // A button is shown when its value exists: with a distance but no angle, Manual Bond stays and
    // Manual Angle is hidden.
    const std::pair<int, bool> shown[4] = {{ID_MANUAL_BOND, r.has_distance},
                                           {ID_MANUAL_ANGLE, r.has_angle},
                                           {ID_MANUAL_TAU, r.has_tau},
                                           {ID_MANUAL_PSI, r.has_psi}};
    for (const auto& [id, show] : shown)
        if (wxWindow* button = FindWindow(id))
            button->Show(show);
}

bool Cgenat::Run(int atom_index, wxWindow* parent)
{
    // All three flags must be nonzero; 1, 1, 0 gives no manual buttons. Set before CreateControls,
    // which reads it.
    manual_buttons = no_translation_a != 0 && no_translation_b != 0 && no_translation_c != 0;
    atom = atom_index;
    if (!Create(parent, "Generated Atom Data", "HIDD_GENAT"))
        return false;
    CreateControls();
    Bind(wxEVT_BUTTON, &Cgenat::OnManualBond, this, ID_MANUAL_BOND);
    Bind(wxEVT_BUTTON, &Cgenat::OnManualAngle, this, ID_MANUAL_ANGLE);
    Bind(wxEVT_BUTTON, &Cgenat::OnManualTau, this, ID_MANUAL_TAU);
    Bind(wxEVT_BUTTON, &Cgenat::OnManualPsi, this, ID_MANUAL_PSI);
    FillData();
    return RunModal() == wxID_OK;
}

// The handlers run after FillData moved the history: last_picked_atom is
// the atom shown, second_last_picked_atom the pick before it.
void Cgenat::OnManualBond(wxCommandEvent&)
{
    // The pick history counts atoms from 0, the checks and queries from 1: a last pick of 4 after
    // one of 2 gives shown = 5 and previous = 3.
    const int shown = last_picked_atom + 1, previous = second_last_picked_atom + 1;
    if (!CheckManualBondRedundancy(shown, previous))
        return;
    CBonds_byat_query query;
    query.Run(this, shown, previous, report.distance);
}

void Cgenat::OnManualAngle(wxCommandEvent&)
{
    // The middle one of the last three picks is the centre. Picks 2, 0, 1 in that order give third
    // = 3, centre = 1, shown = 2; the check takes the centre first, the query second.
    const int shown = last_picked_atom + 1, centre = second_last_picked_atom + 1,
              third = third_last_picked_atom + 1;
    if (!CheckManualAngleRedundancy(centre, shown, third))
        return;
    CAngle_byat_query query;
    query.Run(this, shown, centre, third, report.angle);
}

void Cgenat::Quadruplet(int atoms[4]) const
{
    // From the oldest pick to the atom shown.
    atoms[0] = report.fourth_last_atom + 1;
    // These three come from the globals, the oldest from the report. Picks 6, 2, 0, 3 in that
    // order give 7, 3, 1, 4.
    atoms[1] = third_last_picked_atom + 1;
    atoms[2] = second_last_picked_atom + 1;
    atoms[3] = last_picked_atom + 1;
}

void Cgenat::OnManualTau(wxCommandEvent&)
{
    // The check comes first; when it returns false no query opens and nothing else is done.
    int a[4];
    Quadruplet(a);
    if (!CheckManualTauRedundancy(a[0], a[1], a[2], a[3]))
        return;
    CTau_byat_query query;
    query.Run(this, a[0], a[1], a[2], a[3], report.tau);
}

void Cgenat::OnManualPsi(wxCommandEvent&)
{
    int a[4];
    Quadruplet(a);
    if (!CheckManualPsiRedundancy(a[0], a[1], a[2], a[3]))
        return;
    CPsi_byat_query query;
    query.Run(this, a[0], a[1], a[2], a[3], report.psi);
}

// ---- Atoms at Cursor ----------------------------------------------------------------

void Catcurs::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(Label(this, kFixedLabelId, "Atoms - front to back", 140), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    AddPlaceholderRadioBox(this, first);
    AddButton(this, first, kHelpButtonId, "Help");
    AddButton(this, first, wxID_CANCEL, "Cancel");
    AddButton(this, first, wxID_OK, "OK");
    top->Add(first, 0, wxALL, 2);
    top->Add(CreateLabelledListBox(this, 9023, ID_LIST, "  No. Label  Input  Type", 100));
    auto* last = new wxBoxSizer(wxHORIZONTAL);
    last->Add(new wxButton(this, ID_VIEW_REVISE, "View/Revise...", wxDefaultPosition,
                           wxSize(default_field_size.width, default_field_size.height)),
              0, wxALL, 4);
    AddPlaceholderRadioBox(this, last);
    top->Add(last);
    SetSizerAndFit(top);
}

void Catcurs::FillList()
{
    if (list_font.IsOk())
        list->SetFont(list_font);
    list->Clear();
    // Row i shows atoms[i]; OnViewRevise uses the selected row as an index into atoms, so the list
    // must stay in this order.
    for (int i = 0; i < count; ++i)
        list->Append(FromBytes(AtomsAtCursorRow(atoms[i])));
    // Row 0 of an empty list would be an invalid index for wxListBox.
    if (count > 0)
        list->SetSelection(0);
}

bool Catcurs::Run(int atom_count, const int* atom_list, wxWindow* parent)
{
    // The array is not copied: the caller must keep atom_list alive until Run returns.
    count = atom_count;
    atoms = atom_list;
    if (!Create(parent, "Atoms at Cursor", "HIDD_ATCURS"))
        return false;
    CreateControls();
    // Null when no wxListBox has that id; FillList and OnViewRevise use list without a check.
    list = wxDynamicCast(FindWindow(ID_LIST), wxListBox);
    if (!list)
        return false;
    Bind(wxEVT_BUTTON, &Catcurs::OnViewRevise, this, ID_VIEW_REVISE);
    Bind(wxEVT_LISTBOX_DCLICK, &Catcurs::OnDoubleClick, this, ID_LIST);
    FillList();
    return RunModal() == wxID_OK;
}

void Catcurs::OnViewRevise(wxCommandEvent&)
{
    // GetSelection gives wxNOT_FOUND, -1, when no row is selected, which the range test turns
    // away.
    selection = list->GetSelection();
    if (selection < 0 || selection >= count)
        return;
    // Its result is ignored: the list stays open behind it, and another row can be viewed
    // afterwards.
    Cgenat data;
    data.Run(atoms[selection], this);
}

void Catcurs::OnDoubleClick(wxCommandEvent& event) { OnViewRevise(event); }
