/*
 * Shows the atoms picked in the atoms window and stores them in the manual groups of their kind.
 * The four Run methods only pack their atoms into an array in listed order; RunQuery does the
 * work. It lays the controls out with sample texts, puts the real texts in and runs the dialog
 * modally. After OK the choice goes to the globals the queries share, then the tuple is stored,
 * the editor runs and the force-constant vector is rebuilt, in that order.
 */
#include "editors/manual/pick_query_dialog.h"

#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "model/force_constant_vector.h"
#include "run/run_settings.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>

std::function<void(ManualKind kind, wxWindow* parent)> manual_editor_runner;

namespace {

constexpr int kBlankLabelId = 9024;
constexpr int kFirstAtomLineId = 9025;

// Ids of the value and the count lines of a kind (0: none).
int ValueLineId(ManualKind kind)
{
    // A bond query has no value line, as its distance stands in the second atom line; callers skip
    // the line on 0.
    switch (kind) {
    case ManualKind::Bond: return 0;
    case ManualKind::Angle: return 9028;
    default: return 9030;
    }
}
int CountLineId(ManualKind kind) { return kind == ManualKind::Bond ? 9027 : 9029; }

} // namespace

void ManualPickQuery::CreateControls(ManualKind kind, const PickQueryTexts& texts)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(new wxStaticText(this, kBlankLabelId, "IDC_STATIC1", wxDefaultPosition, wxSize(160, -1)), 0,
               wxALL | wxALIGN_CENTER_VERTICAL, 5);
    AddButton(this, first, kHelpButtonId, "Help");
    AddButton(this, first, wxID_CANCEL, "Cancel");
    AddButton(this, first, wxID_OK, "OK");
    top->Add(first, 0, wxALL, 2);

    // The lines are sized by sample texts of their form.
    auto* lines = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < texts.atom_line_count; ++i) {
        const char* sample = i == 0 ? "You selected atom 99  -  Na_123"
                             : kind == ManualKind::Bond ? "and atom 88  -  Mg_234   -  distance:  123.456"
                                                        : "and atom 88  -  Mg_234";
        lines->Add(new wxStaticText(this, kFirstAtomLineId + i, sample), 0, wxALL, 3);
    }
    if (const int id = ValueLineId(kind))
        lines->Add(new wxStaticText(this, id, "Angle value:  123.456 degrees"), 0, wxALL, 3);
    top->Add(lines, 0, wxALL, 5);
    top->Add(new wxStaticLine(this, 8745, wxDefaultPosition, wxSize(240, -1)), 0, wxALL | wxEXPAND, 5);

    auto* count = new wxBoxSizer(wxHORIZONTAL);
    count->Add(new wxStaticText(this, CountLineId(kind), "99 manual bond groups already defined - add to number:xxx",
                                wxDefaultPosition, kind == ManualKind::Bond ? wxDefaultSize : wxSize(400, -1)),
               0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // GTK's spin buttons need room for their - and + buttons beside the
    // number: their own width rather than 40.
    count->Add(new wxSpinCtrl(this, kGroupId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                              999, 0),
               0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(count, 0, wxALL, 2);

    // The order matters: position 0 adds and position 1 makes a new group, the values
    // new_group_choice takes.
    wxString choices[2] = {FromBytes(texts.add_choice), FromBytes(texts.new_choice)};
    top->Add(new wxRadioBox(this, kChoiceId, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, choices, 1,
                            wxRA_SPECIFY_COLS),
             0, wxALL, 5);
    SetSizerAndFit(top);
}

char ManualPickQuery::RunQuery(wxWindow* parent, ManualKind kind, const int* atoms, double value)
{
    const PickQueryTexts texts = QueryTexts(kind, atoms, value);
    if (!Create(parent, FromBytes(texts.title), texts.key))
        return 0;
    CreateControls(kind, texts);
    // The remembered group, clamped to this kind's groups (kept on Cancel).
    group_number = ClampQueryGroup(kind);
    new_group_choice = manual_query_new_group;
    // With no groups the range is 1 to 1, with three it is 1 to 3, the same limits ClampQueryGroup
    // keeps.
    const int groups = ManualGroupCount(kind);
    if (auto* spin = wxDynamicCast(FindWindow(kGroupId), wxSpinCtrl))
        spin->SetRange(1, groups > 1 ? groups : 1);
    BindRadioBox(kChoiceId, &new_group_choice);
    BindSpinCtrl(kGroupId, &group_number);

    SetControlLabel(kBlankLabelId, wxString(' ', 19));
    for (int i = 0; i < texts.atom_line_count; ++i)
        SetControlLabel(kFirstAtomLineId + i, FromBytes(texts.atom_lines[i]));
    if (const int id = ValueLineId(kind))
        SetControlLabel(id, FromBytes(texts.value_line));
    SetControlLabel(CountLineId(kind), FromBytes(texts.count_line));

    if (RunModal() != wxID_OK)
        return 0;
    // Remembered before the store is tried, so the next query starts from this choice even when
    // storing fails.
    manual_query_new_group = new_group_choice;
    manual_query_group = group_number;

    // Kinds with fewer than four atoms leave the rest at 0. Angle atoms listed as 5, 2, 7 are
    // stored as 2, 5, 7.
    int tuple[4] = {0, 0, 0, 0};
    StoredTuple(kind, atoms, tuple);
    if (!StorePickedTuple(kind, new_group_choice == 1, group_number, tuple))
        return 0;
    if (manual_editor_runner)
        manual_editor_runner(kind, this);
    // The rebuild follows the editor so that changes made there count too. It runs also when the
    // editor was cancelled, since the tuple is stored by then.
    BuildForceConstantVector();
    data_modified = true;
    supercell_force_file_valid = 0;
    return 1;
}

char CBonds_byat_query::Run(wxWindow* parent, int a1, int a2, double distance)
{
    const int atoms[2] = {a1, a2};
    return RunQuery(parent, ManualKind::Bond, atoms, distance);
}

char CAngle_byat_query::Run(wxWindow* parent, int a1, int a2, int a3, double angle)
{
    const int atoms[3] = {a1, a2, a3};
    return RunQuery(parent, ManualKind::Angle, atoms, angle);
}

char CTau_byat_query::Run(wxWindow* parent, int a1, int a2, int a3, int a4, double tau)
{
    // Four atoms fill the whole tuple that RunQuery stores.
    const int atoms[4] = {a1, a2, a3, a4};
    return RunQuery(parent, ManualKind::Tau, atoms, tau);
}

char CPsi_byat_query::Run(wxWindow* parent, int a1, int a2, int a3, int a4, double psi)
{
    const int atoms[4] = {a1, a2, a3, a4};
    return RunQuery(parent, ManualKind::Psi, atoms, psi);
}
