/*
 * Runs two modal dialogs about the orientation of the model. Calign copies the stored indices and
 * mode into members, binds its controls to them, and after an accepted OK writes them back and
 * calls AlignView. Its handlers fetch the typed values with TransferDataFromWindow before they
 * act, and the captions follow align_mode. Ccurorient only displays the lines that OrientationLine
 * gives and changes nothing.
 */
#include "view/alignment_dialog.h"

#include "base/report.h"
#include "base/utilities_gui.h"
#include "view/view_alignment.h"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// Shared by the captions of Ccurorient, which are not looked up again after they are made.
constexpr int kLabelId = 9021;

} // namespace

// ---- Align Face or Vector ------------------------------------------------------------

bool Calign::Run(wxWindow* parent)
{
    replot_requested_ = true;
    // align_indices holds two triples: 0 to 2 are the primary face or vector, 3 to 5 the alignment
    // direction that goes with it.
    for (int k = 0; k < 3; ++k) {
        p_[k] = align_indices[k];
        q_[k] = align_indices[3 + k];
    }
    align_on_ = align_mode;
    // Each run starts with the given triple, whatever was chosen in an earlier run of the same
    // object.
    use_default_alignment_ = 0;
    if (!Create(parent, "Align Face or Vector", "HIDD_ROTATE_ALIGN"))
        return false;

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(new wxCheckBox(this, ID_REPLOT, "Replot"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    first->Add(20, 20);
    AddButton(this, first, kHelpButtonId, "Help");
    AddButton(this, first, wxID_CANCEL, "Cancel");
    AddButton(this, first, wxID_OK, "OK");
    top->Add(first, 0, wxALL, 4);

    // The longer text of each pair first, so that the controls are wide
    // enough for both.
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    // The order fixes the meaning of align_on_ and align_mode: 0 is Face and 1 is Vector, as
    // UpdateLabels assumes.
    const wxString choices[] = {"Face", "Vector"};
    second->Add(new wxRadioBox(this, ID_ALIGN_ON, "Align on:", wxDefaultPosition, wxDefaultSize, 2, choices, 1,
                               wxRA_SPECIFY_COLS),
                0, wxALL, 4);
    auto* primary = new wxBoxSizer(wxVERTICAL);
    primary->Add(new wxStaticText(this, ID_PRIMARY_LABEL, "Indices of vector (uvw)", wxDefaultPosition,
                                  wxSize(160, -1)),
                 0, wxALL, 4);
    auto* primary_fields = new wxBoxSizer(wxHORIZONTAL);
    for (int id : {ID_P1, ID_P2, ID_P3})
        AddLabelledField(this, primary_fields, id, wxString(), 54);
    primary->Add(primary_fields);
    second->Add(primary, 0, wxALL, 4);
    top->Add(second);

    auto* third = new wxBoxSizer(wxHORIZONTAL);
    auto* choice = new wxBoxSizer(wxVERTICAL);
    choice->Add(new wxRadioButton(this, ID_GIVEN, "Use default alignment vector", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP),
                0, wxALL, 4);
    choice->Add(new wxRadioButton(this, ID_DEFAULT, "Use default alignment vector"), 0, wxALL, 4);
    third->Add(choice, 0, wxALL, 4);
    auto* alignment = new wxBoxSizer(wxVERTICAL);
    alignment->Add(new wxStaticText(this, ID_ALIGNMENT_LABEL, "Given alignment vector (uvw)"), 0, wxALL, 4);
    auto* alignment_fields = new wxBoxSizer(wxHORIZONTAL);
    for (int id : {ID_Q1, ID_Q2, ID_Q3})
        AddLabelledField(this, alignment_fields, id, wxString(), 42);
    alignment->Add(alignment_fields);
    third->Add(alignment, 0, wxALL, 4);
    top->Add(third);
    // For example, face (1 1 0) and vector [1 -1 2] go together, since 1 - 1 + 0 = 0.
    top->Add(new wxStaticText(this, ID_RULE, "For valid face and vector, hu + kv +lw = 0"), 0, wxALL, 8);
    // The fit is made while the longer placeholder texts are in place; UpdateLabels puts in the
    // real captions afterwards.
    SetSizerAndFit(top);

    BindCheckBox(ID_REPLOT, &replot_requested_);
    BindRadioBox(ID_ALIGN_ON, &align_on_);
    BindInt(ID_P1, &p_[0]);
    BindInt(ID_P2, &p_[1]);
    BindInt(ID_P3, &p_[2]);
    BindInt(ID_Q1, &q_[0]);
    BindInt(ID_Q2, &q_[1]);
    BindInt(ID_Q3, &q_[2]);
    // The two radio buttons are not bound to a member. Their state is kept in
    // use_default_alignment_, so the button shown as set must agree with its starting value of 0.
    if (auto* given = wxDynamicCast(FindWindow(ID_GIVEN), wxRadioButton))
        given->SetValue(true);
    UpdateLabels();
    Bind(wxEVT_RADIOBUTTON, &Calign::OnAlignmentChoice, this);
    Bind(wxEVT_RADIOBOX, &Calign::OnFaceOrVector, this);
    Bind(wxEVT_BUTTON, &Calign::OnOk, this, wxID_OK);
    if (RunModal() != wxID_OK)
        return false;

    for (int k = 0; k < 3; ++k)
        align_indices[k] = p_[k];
    // The default triple is derived from the primary one and replaces whatever was typed into the
    // second set of fields, so this has to come before q_ is stored.
    if (use_default_alignment_ == 1)
        DefaultAlignmentTriple(p_, q_);
    for (int k = 0; k < 3; ++k)
        align_indices[3 + k] = q_[k];
    align_mode = align_on_;
    // AlignView is handed only the mode, so both triples are stored in align_indices before the
    // call.
    AlignView(align_mode);
    return replot_requested_;
}

void Calign::OnOk(wxCommandEvent& event)
{
    if (!Validate())
        return;
    TransferDataFromWindow();
    // The third argument tells the check that the typed q_ will be replaced by the default triple.
    const std::string refusal = AlignmentRefusal(p_, q_, use_default_alignment_ == 1);
    if (!refusal.empty()) {
        AskQuestion(refusal, "Error", wxOK | wxCENTRE);
        return;   // open again with the values as typed
    }
    // Skipping passes the event on to the standard OK handling, which ends the dialog. The returns
    // above do not skip, and so keep it open.
    event.Skip();
}

void Calign::UpdateLabels()
{
    // The two triples always have opposite kinds: with a face as primary the alignment is a
    // vector, and with a vector it is a face. A nonzero align_mode selects the vector captions.
    const bool face = align_mode == 0;
    SetControlLabel(ID_PRIMARY_LABEL, face ? "Indices of face (hkl)" : "Indices of vector (uvw)");
    SetControlLabel(ID_GIVEN, face ? "Use given alignment vector" : "Use given alignment face");
    SetControlLabel(ID_DEFAULT, face ? "Use default alignment vector" : "Use default alignment face");
    SetControlLabel(ID_ALIGNMENT_LABEL, face ? "Given alignment vector (uvw)" : "Given alignment face (hkl)");
}

void Calign::OnAlignmentChoice(wxCommandEvent& event)
{
    TransferDataFromWindow();
    // Relies on ID_GIVEN and ID_DEFAULT being consecutive: 8089 gives 0 and 8090 gives 1. Other
    // radio buttons, and a click on the current choice, are ignored.
    const int k = event.GetId() - ID_GIVEN;
    if (k < 0 || k > 1 || k == use_default_alignment_)
        return;
    // The member still names the old button here, so it may change only after that button has been
    // cleared.
    if (auto* old = wxDynamicCast(FindWindow(ID_GIVEN + use_default_alignment_), wxRadioButton))
        old->SetValue(false);
    if (auto* chosen = wxDynamicCast(FindWindow(ID_GIVEN + k), wxRadioButton))
        chosen->SetValue(true);
    use_default_alignment_ = k;
}

void Calign::OnFaceOrVector(wxCommandEvent&)
{
    TransferDataFromWindow();
    // UpdateLabels reads align_mode and not align_on_, so the new choice must be stored there
    // first. The typed numbers stay in their fields and are merely read as the other kind.
    align_mode = align_on_;
    UpdateLabels();
    Refresh();
}

// ---- Current Orientation -------------------------------------------------------------

bool Ccurorient::Run(wxWindow* parent)
{
    if (!Create(parent, "Current Orientation", "HIDD_ROTATE_ORIENT"))
        return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    // At least 160 wide, and as wide as its text.
    auto* heading = new wxStaticText(this, kLabelId, "Components in Structure Axes");
    heading->SetMinSize(wxSize(std::max(160, heading->GetBestSize().x), -1));
    header->Add(heading, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    AddPlaceholderRadioBox(this, header);
    AddButton(this, header, kHelpButtonId, "Help");
    AddButton(this, header, wxID_OK, "OK");
    top->Add(header, 0, wxALL, 4);

    const struct {
        const char* title;
        int vector_id;
        int face_id;
        int first_line;
    } groups[] = {{"View direction ( x observer )", ID_VIEW_VECTOR, ID_VIEW_FACE, 0},
                  {"Vertical ( z observer )", ID_VERTICAL_VECTOR, ID_VERTICAL_FACE, 2}};
    // Each group takes two consecutive lines of OrientationLine, vector then face: 0 and 1 for the
    // view direction, 2 and 3 for the vertical.
    for (const auto& g : groups) {
        auto* group = new wxBoxSizer(wxVERTICAL);
        group->Add(new wxStaticText(this, kLabelId, g.title), 0, wxALL, 4);
        const struct {
            const char* label;
            int id;
            int line;
        } rows[] = {{"Vector", g.vector_id, g.first_line}, {"Face", g.face_id, g.first_line + 1}};
        for (const auto& r : rows) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxStaticText(this, kLabelId, r.label, wxDefaultPosition, wxSize(70, -1)), 0,
                     wxLEFT | wxALIGN_CENTER_VERTICAL, 16);
            // The text is fetched once, while the dialog is built, and is not updated while it is
            // open.
            auto* value = new wxStaticText(this, r.id, FromBytes(OrientationLine(r.line)), wxDefaultPosition,
                                           wxSize(170, -1));
            value->SetFont(list_font);
            row->Add(value, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
            group->Add(row);
        }
        top->Add(group, 0, wxALL, 4);
    }
    SetSizerAndFit(top);
    return RunModal() == wxID_OK;
}
