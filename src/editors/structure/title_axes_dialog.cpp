/*
 * Edits the title, cell and translation flags of the model through member copies, so that Cancel
 * leaves those globals as they were. Run loads the members, builds and binds the controls, and
 * repeats the modal run for as long as Remove ends it. Validate judges the typed cell as a whole
 * before OK can close the dialog. After OK, Run stores the values and then has the settings that
 * depend on the cell worked out anew. Leaving the fixed-orientation mode is the exception: it
 * takes effect at once.
 */
#include "editors/structure/title_axes_dialog.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities_gui.h"
#include "base/validators.h"
#include "base/validators_gui.h"
#include "model/model_settings.h"
#include "symmetry/cell_check.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

enum {
    ID_TITLE = 8121,
    ID_A = 8130,
    ID_B = 8131,
    ID_C = 8132,
    ID_ALPHA = 8133,
    ID_BETA = 8134,
    ID_GAMMA = 8135,
    ID_TRANSLATION_A = 8691,
    ID_TRANSLATION_B = 8692,
    ID_TRANSLATION_C = 8693,
    ID_REMOVE = 8343,
};

// The end of a modal run after Remove: the dialog shows again.
constexpr int kShowAgain = 99;

}  // namespace

void RunTitleAxesDialog(wxWindow* parent)
{
    Ctitleaxes dialog;
    dialog.Run(parent);
}

bool Ctitleaxes::Run(wxWindow* parent)
{
    if (!Create(parent, "Title/Axes", "HIDD_TITLEAXES"))
        return false;
    a_ = cell_a;
    b_ = cell_b;
    c_ = cell_c;
    // The model keeps angles in radians and the dialog shows degrees: about 1.5708 is shown as 90.
    // The edges need no conversion.
    alpha_ = cell_alpha / deg_to_rad;
    beta_ = cell_beta / deg_to_rad;
    gamma_ = cell_gamma / deg_to_rad;
    title_ = model_title;
    // The model's flags say "no translation" while the boxes say "translation", so the value is
    // inverted here and again when it is stored.
    translation_a_ = !no_translation_a;
    translation_b_ = !no_translation_b;
    translation_c_ = !no_translation_c;

    CreateControls();
    // Its label announces the length too: messages name it by its word.
    SetFieldName(FindWindow(ID_TITLE), "Title");
    BindText(ID_TITLE, &title_);
    // These limits apply to each field alone. Whether the six values together make a cell is
    // decided in Validate.
    BindDouble(ID_A, &a_, true, 0.1, 1000.0);
    BindDouble(ID_B, &b_, true, 0.1, 1000.0);
    BindDouble(ID_C, &c_, true, 0.1, 1000.0);
    BindDouble(ID_ALPHA, &alpha_, true, 0.1, 180.0);
    BindDouble(ID_BETA, &beta_, true, 0.1, 180.0);
    BindDouble(ID_GAMMA, &gamma_, true, 0.1, 180.0);
    BindCheckBox(ID_TRANSLATION_A, &translation_a_);
    BindCheckBox(ID_TRANSLATION_B, &translation_b_);
    BindCheckBox(ID_TRANSLATION_C, &translation_c_);
    Bind(wxEVT_BUTTON, &Ctitleaxes::OnRemoveFixedOrientation, this, ID_REMOVE);
    Bind(wxEVT_TEXT, &Ctitleaxes::OnTitleChanged, this, ID_TITLE);

    // The controls are built once and serve every round of this loop, and the members are not
    // reloaded from the model between rounds.
    int end = RunModal();
    while (end == kShowAgain)
        end = RunModal();
    // Cancel after Remove also returns false, yet the fixed-orientation mode stays off, because
    // the handler has already cleared it.
    if (end != wxID_OK)
        return false;

    cell_a = a_;
    cell_b = b_;
    cell_c = c_;
    cell_alpha = alpha_ * deg_to_rad;
    cell_beta = beta_ * deg_to_rad;
    cell_gamma = gamma_ * deg_to_rad;
    // The field is multi-line, so the title may hold line ends; the model takes it as one line.
    model_title = OneLineTitle(title_);
    no_translation_a = translation_a_ ? 0 : 1;
    no_translation_b = translation_b_ ? 0 : 1;
    no_translation_c = translation_c_ ? 0 : 1;
    // These calls follow the assignments because they have to work from the new cell, not the old
    // one.
    DetermineCrystalSystem();
    SuggestSettingRotation();
    return true;
}

// Checks in three steps and stops at the first failure: the bound fields, the characters of the
// title, then the cell. The globals are not touched, so a refusal leaves the model as it was.
bool Ctitleaxes::Validate()
{
    if (!Validialog::Validate())
        return false;
    // A page break in the title reads as a blank; any other control
    // character would be dropped from it, or keep it from the data file.
    if (auto* title = wxDynamicCast(FindWindow(ID_TITLE), wxTextCtrl)) {
        // The text binding has refused a title no file holds.
        std::string bytes;
        // Text that cannot be converted to bytes yields an empty problem here and passes on, as
        // the binding's own check deals with that case.
        const std::string title_problem =
            TypedTextBytes(title->GetValue(), bytes) ? TitleProblem(bytes) : std::string();
        if (!title_problem.empty()) {
            ShowError("The " + title_problem + ": type the title without it");
            return false;
        }
    }
    // The typed values, read as OK will read them; the members keep the
    // values the dialog opened with until the cell is accepted.
    const int ids[6] = {ID_A, ID_B, ID_C, ID_ALPHA, ID_BETA, ID_GAMMA};
    // Starts from the members, so a field that is not found still contributes a defined value. The
    // order matches ids, and the call below relies on it: three edges, then three angles.
    double typed[6] = {a_, b_, c_, alpha_, beta_, gamma_};
    for (int k = 0; k < 6; ++k) {
        auto* field = wxDynamicCast(FindWindow(ids[k]), wxTextCtrl);
        if (field)
            ReadDoubleText(NumberFieldText(field->GetValue()), typed[k]);
    }
    // Only the angles are converted, so 90 typed goes in as about 1.5708. An empty answer means
    // the cell is accepted.
    const std::string problem = CellProblem(
        {typed[0], typed[1], typed[2], typed[3] * deg_to_rad, typed[4] * deg_to_rad, typed[5] * deg_to_rad});
    if (problem.empty())
        return true;
    ShowError(problem);
    return false;
}

void Ctitleaxes::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticText(this, wxID_ANY, "Title (80 chrs):", wxDefaultPosition, wxSize(120, -1)), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 2);
    AddPlaceholderRadioBox(this, head);
    head->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(head, 0, wxALL, 2);

    top->Add(new wxTextCtrl(this, ID_TITLE, "", wxDefaultPosition, wxSize(360, 46), wxTE_MULTILINE), 0, wxALL, 4);

    auto* cell = new wxFlexGridSizer(6);
    const struct {
        int id;
        const char* label;
    } fields[] = {
        {ID_A, "a:"}, {ID_B, "b:"}, {ID_C, "c:"}, {ID_ALPHA, "alpha:"}, {ID_BETA, "beta:"}, {ID_GAMMA, "gamma:"},
    };
    for (const auto& f : fields)
        AddLabelledField(this, cell, f.id, f.label, 80);
    top->Add(cell, 0, wxALL, 2);

    // The check boxes are children of the static box, not of the dialog. FindWindow searches
    // nested children too, so they are still found by id.
    auto* translations = new wxStaticBoxSizer(wxHORIZONTAL, this, "Lattice translations   ");
    wxWindow* box = translations->GetStaticBox();
    translations->Add(new wxCheckBox(box, ID_TRANSLATION_A, "a-axis"), 0, wxALL, 4);
    translations->Add(new wxCheckBox(box, ID_TRANSLATION_B, "b-axis"), 0, wxALL, 4);
    translations->Add(new wxCheckBox(box, ID_TRANSLATION_C, "c-axis"), 0, wxALL, 4);
    top->Add(translations, 0, wxALL, 4);

    // Decided once, when the dialog is built. The row therefore remains visible after Remove has
    // cleared the mode.
    if (siesta_fixed_orientation) {
        auto* fixed = new wxBoxSizer(wxHORIZONTAL);
        fixed->Add(new wxStaticText(this, wxID_ANY, "Now in fixed orientation (SIESTA) mode:  "), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 2);
        AddButton(this, fixed, ID_REMOVE, "Remove");
        top->Add(fixed, 0, wxALL, 4);
    }

    SetSizerAndFit(top);
}

void Ctitleaxes::OnRemoveFixedOrientation(wxCommandEvent&)
{
    // Reached when Remove is pressed a second time in the same dialog, since its button outlives
    // the mode.
    if (!siesta_fixed_orientation) {
        ShowMessage("Fixed orientation mode has already been removed", "Message");
        return;
    }
    if (AskQuestion("Remove fixed orientation (SIESTA) mode? \nCartesian force constants may no longer apply", "",
                    wxOK | wxCANCEL) != wxOK)
        return;
    // Written straight to the global without waiting for OK. Ending the modal run with kShowAgain
    // then sends Run round its loop.
    siesta_fixed_orientation = 0;
    EndModal(kShowAgain);
}

// Holds the title to its limit at every change, typed or pasted. The cut is made at the end, so
// inserting into the middle of a full title pushes out its last characters.
void Ctitleaxes::OnTitleChanged(wxCommandEvent& event)
{
    // Comes before the early returns, so other handlers receive the event in every case.
    event.Skip();
    // The data file keeps one line of kModelTitleLength characters: the
    // field takes no more (a line end counts as the blank it becomes).
    auto* field = wxDynamicCast(event.GetEventObject(), wxTextCtrl);
    if (!field)
        return;
    const wxString text = field->GetValue();
    if (text.length() <= kModelTitleLength)
        return;
    // ChangeValue sends no text event; SetValue would call this handler again from within itself.
    field->ChangeValue(text.Left(kModelTitleLength));
    field->SetInsertionPointEnd();
    ReportBell();
}
