/*
 * Lets the user edit the operator texts directly in the model, while the symbol, centric flag,
 * lattice and axis wait in members until they are stored. Run takes a guard of the symmetry state,
 * fills the members, opens the window and stores the result. The handlers share
 * symmetry_list_line, which is both the line the list marks and the line the edit field writes to,
 * so it must be right before the field is refilled. Handlers that rebuild the display first read
 * the controls into the members, so that typed values survive. Only a cancelled run, or a window
 * that cannot be created, is rolled back.
 */
#include "symmetry/custom_symmetry_dialog.h"

#include "base/report.h"
#include "base/utilities_gui.h"
#include "symmetry/operators.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/state.h"
#include "symmetry/symmetry_options.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>

namespace {

// The position is lattice_centring - 1 and also the entry of the lattice choice in CreateControls,
// so all three orders must agree.
const char kLatticeLetters[] = "PABCFIR";

// The radio box lists the axes a, b, c; the model numbers them 0 b, 1 a, 2 c.
int AxisChoiceOfModel(int axis) { return axis == 0 ? 1 : axis == 1 ? 0 : 2; }
// The swap is its own inverse: choice 0 (a) gives 1, choice 1 (b) gives 0 and c stays 2.
int ModelAxisOfChoice(int choice) { return choice == 0 ? 1 : choice == 1 ? 0 : 2; }

// Centring code and letter of lattice index 0-6 (P A B C F I R).
void SetLattice(int index)
{
    // No selection, or an index made from a centring code above 7, leaves the lattice of the model
    // as it is.
    if (index < 0 || index > 6)
        return;
    lattice_centring = index + 1;
    lattice_letter[0] = kLatticeLetters[index];
    lattice_letter[1] = '\0';
}

wxButton* LabelWideButton(wxWindow* parent, int id, const wxString& label)
{
    return new wxButton(parent, id, label, wxDefaultPosition, wxSize(-1, 20), wxBU_EXACTFIT);
}

} // namespace

std::string Csymcu::OperatorLine(int index)
{
    if (index < 0 || index >= kMaxSymops)
        return {};
    return StateText(symop_text[index].text, kSymopTextWidth);
}

void Csymcu::TakeModel()
{
    symbol_ = StateText(space_group_hm, sizeof space_group_hm);
    acentric_choice_ = acentric_group ? 1 : 0;
    unique_axis_choice_ = AxisChoiceOfModel(monoclinic_unique_axis);
    // Needs a centring of at least 1, which Run makes sure of before the call: code 5 (F) becomes
    // entry 4.
    lattice_index_ = lattice_centring - 1;
    point_group_ = point_group_number;
}

bool Csymcu::Run(wxWindow* parent)
{
    // The lines are edited in place and Get Symbol derives: Cancel, Esc and
    // the close box put the model back as it was at the opening.
    const SymmetryStateGuard kept;
    // Done after the guard is taken, so Cancel also undoes this default.
    if (lattice_centring < 1)
        SetLattice(0);
    TakeModel();
    edit_text_ = OperatorLine(0);
    // While this is false, text events sent as the controls are built and filled do not reach the
    // operator lines.
    ready_ = false;
    if (!Create(parent, "Symmetry - Custom", "HIDD_INPUT1_SYMCUSTOM")) {
        kept.Restore();
        return false;
    }
    CreateControls(this, true);
    BindText(ID_CUSTOM_SYMBOL, &symbol_);
    BindRadioBox(ID_CUSTOM_CENTRIC, &acentric_choice_);
    BindRadioBox(ID_CUSTOM_UNIQUE_AXIS, &unique_axis_choice_);
    BindChoice(ID_CUSTOM_LATTICE, &lattice_index_);
    BindText(ID_CUSTOM_EDIT, &edit_text_);
    list_ = wxDynamicCast(FindWindow(ID_CUSTOM_LIST), wxListBox);
    Bind(wxEVT_BUTTON, &Csymcu::OnAddLine, this, ID_CUSTOM_ADD);
    Bind(wxEVT_BUTTON, &Csymcu::OnChangeOption, this, ID_CUSTOM_CHANGE_OPTION);
    Bind(wxEVT_BUTTON, &Csymcu::OnDeleteLine, this, ID_CUSTOM_DELETE);
    Bind(wxEVT_BUTTON, &Csymcu::OnGetSymbol, this, ID_CUSTOM_GET_SYMBOL);
    Bind(wxEVT_TEXT, &Csymcu::OnEditLine, this, ID_CUSTOM_EDIT);
    Bind(wxEVT_LISTBOX, &Csymcu::OnSelectLine, this, ID_CUSTOM_LIST);
    ready_ = true;
    symmetry_list_line = 0;
    FillOperatorList();
    // The user comes to write the operations: the one selected.
    SetFirstField(FindWindow(ID_CUSTOM_EDIT));
    // Cancel, Esc and the close box all come as the Cancel button; the
    // change of option goes on with the lines as they stand.
    cancelled_ = false;
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        cancelled_ = true;
        // Passed on so that the dialog's own Cancel handling still closes it.
        event.Skip();
    }, wxID_CANCEL);
    if (RunModal() != wxID_OK) {
        if (cancelled_)
            kept.Restore();
        return false;
    }

    CopyStateText(space_group_hm, sizeof space_group_hm, symbol_);
    acentric_group = acentric_choice_;
    SetLattice(lattice_index_);
    jsymop = shown_symmetry_option = 4;
    monoclinic_unique_axis = ModelAxisOfChoice(unique_axis_choice_);
    // No control shows this value; it goes back as TakeModel last read it.
    point_group_number = point_group_;
    // A list that holds an inversion is whole whatever the radio box says:
    // its group, centre and flags are derived, and nothing is added to it.
    if (OperatorListWhole())
        DeriveSpaceGroupFromOperators();
    // Comes last because parsing reads the centric flag, the lattice and the texts, and the
    // derivation above may have changed each of them.
    ParseSymmetryOperators();
    return true;
}

void Csymcu::CreateControls(wxWindow* parent, bool fit)
{
    const wxFont font = list_font.IsOk() ? list_font : *wxNORMAL_FONT;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxStaticText(parent, wxID_ANY, "Symbol:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // One less than the width, which leaves room for the terminating zero.
    AddLabelledField(parent, row1, ID_CUSTOM_SYMBOL, "", 63)->SetMaxLength(kSpaceGroupSymbolWidth - 1);
    row1->Add(LabelWideButton(parent, ID_CUSTOM_GET_SYMBOL, "Get Symbol"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    row1->Add(30, 20);
    for (int id : {kHelpButtonId, static_cast<int>(wxID_CANCEL), static_cast<int>(wxID_OK)})
        row1->Add(LabelWideButton(parent, id, id == wxID_OK ? "OK" : id == wxID_CANCEL ? "Cancel" : "Help"), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 2);
    top->Add(row1, 0, wxALIGN_RIGHT);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(100, 20);
    row2->Add(50, 20);
    row2->Add(50, 20);
    row2->Add(LabelWideButton(parent, ID_CUSTOM_CHANGE_OPTION, "Change Symmetry Option..."), 0, wxALL, 2);
    top->Add(row2);

    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    // The order fixes the stored value: entry 1 means acentric_group = 1.
    const wxString centric[] = {"Centric", "Acentric"};
    row3->Add(new wxRadioBox(parent, ID_CUSTOM_CENTRIC, "Inversion center", wxDefaultPosition, wxDefaultSize, 2,
                             centric, 1, wxRA_SPECIFY_ROWS),
              0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row3->Add(20, 20);
    row3->Add(new wxStaticText(parent, wxID_ANY, "Bravais lattice:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    const wxString lattices[] = {"P", "A", "B", "C", "F", "I", "R"};
    row3->Add(new wxChoice(parent, ID_CUSTOM_LATTICE, wxDefaultPosition, wxSize(50, -1), 7, lattices), 0,
              wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(row3);

    auto* row4 = new wxBoxSizer(wxHORIZONTAL);
    row4->Add(new wxStaticText(parent, wxID_ANY, "Monoclinic - unique axis:"), 0, wxALL | wxALIGN_CENTER_VERTICAL,
              5);
    const wxString axes[] = {"a", "b", "c"};
    row4->Add(new wxRadioBox(parent, ID_CUSTOM_UNIQUE_AXIS, "Unique axis", wxDefaultPosition, wxDefaultSize, 3,
                             axes, 1, wxRA_SPECIFY_ROWS),
              0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(row4);

    auto* heading = new wxStaticText(parent, wxID_ANY, "  Operations");
    heading->SetFont(font);
    top->Add(heading, 0, wxLEFT | wxTOP, 5);

    auto* row6 = new wxBoxSizer(wxHORIZONTAL);
    auto* list = new wxListBox(parent, ID_CUSTOM_LIST, wxDefaultPosition, wxSize(240, 100), 0, nullptr, wxLB_SINGLE);
    list->SetFont(font);
    row6->Add(list, 0, wxALL, 5);
    auto* edit = new wxBoxSizer(wxVERTICAL);
    edit->Add(new wxStaticText(parent, wxID_ANY, "Edit selected operation"), 0, wxALL, 5);
    edit->Add(new wxTextCtrl(parent, ID_CUSTOM_EDIT, "", wxDefaultPosition, wxSize(173, -1)), 0, wxALL, 5);
    row6->Add(edit);
    top->Add(row6);
    if (auto* field = wxDynamicCast(parent->FindWindow(ID_CUSTOM_EDIT), wxTextCtrl))
        field->SetMaxLength(kSymopTextWidth - 1);

    auto* row7 = new wxBoxSizer(wxHORIZONTAL);
    row7->Add(LabelWideButton(parent, ID_CUSTOM_DELETE, "Delete Line..."), 0, wxALL, 2);
    row7->Add(20, 20);
    row7->Add(LabelWideButton(parent, ID_CUSTOM_ADD, "Add Line..."), 0, wxALL, 2);
    top->Add(row7, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    if (fit)
        parent->SetSizerAndFit(top);
    else
        parent->SetSizer(top);
}

bool Csymcu::FillOperatorList()
{
    if (!ready_ || !list_)
        return false;
    wxArrayString items;
    for (int i = 0; i < symop_text_count && i < kMaxSymops; ++i) {
        // Holds 47 characters: after a three-digit number and two blanks, 42 are left for the
        // text. Only the display is cut; the model keeps the full line.
        char entry[48];
        std::snprintf(entry, sizeof entry, "%3d  %s", i + 1, OperatorLine(i).c_str());
        items.Add(FromBytes(entry));
    }
    list_->Set(items);
    if (symmetry_list_line >= static_cast<int>(items.size()) || symmetry_list_line < 0)
        symmetry_list_line = 0;
    // Set drops the selection, so it is made again. SetSelection sends no event, so OnSelectLine
    // is not entered from here.
    if (!items.empty())
        list_->SetSelection(symmetry_list_line);
    return true;
}

void Csymcu::ShowOperatorList()
{
    // The list first: it moves a selection past its end to line 1.
    FillOperatorList();
    edit_text_ = OperatorLine(symmetry_list_line);
    // The edit field's change event writes the same text back into the line.
    TransferDataToWindow();
}

void Csymcu::OnSelectLine(wxCommandEvent&)
{
    const int selected = list_ ? list_->GetSelection() : wxNOT_FOUND;
    if (selected == wxNOT_FOUND)
        return;
    // What was typed or set since the last change of a line is kept; a
    // text the file has no bytes for keeps the line where it is.
    if (!FieldsRead()) {
        list_->SetSelection(symmetry_list_line);
        return;
    }
    // The index moves before the field is refilled, because the field's change event writes
    // edit_text_ into this line. In the other order the new text would overwrite the line just
    // left.
    symmetry_list_line = selected;
    edit_text_ = OperatorLine(selected);
    TransferDataToWindow();
}

void Csymcu::OnEditLine(wxCommandEvent&)
{
    if (!ready_)
        return;
    TransferDataFromWindow();
    // Runs on each change of the field, so a half-typed operator is in the model too; it is parsed
    // only on OK or by a derivation.
    if (symmetry_list_line >= 0 && symmetry_list_line < kMaxSymops)
        CopyStateText(symop_text[symmetry_list_line].text, kSymopTextWidth, edit_text_);
    FillOperatorList();
    if (list_)
        list_->Refresh();
}

void Csymcu::OnAddLine(wxCommandEvent&)
{
    if (symop_text_count >= kMaxCustomLines) {
        ShowMessage("No more than 48 symmetry operators may be entered - remove any lattice centerings", "Error");
        return;
    }
    if (!FieldsRead())
        return;
    ++symop_text_count;
    symmetry_list_line = symop_text_count - 1;
    // The slot may still hold the text of a line deleted earlier, so it is emptied.
    symop_text[symmetry_list_line].text[0] = '\0';
    ShowOperatorList();
    Refresh();
}

void Csymcu::OnDeleteLine(wxCommandEvent&)
{
    const int selected = list_ ? list_->GetSelection() : wxNOT_FOUND;
    if (selected == wxNOT_FOUND || !FieldsRead())
        return;
    symmetry_list_line = selected;
    char question[64];
    std::snprintf(question, sizeof question, "Delete symmetry line number %d ?", selected + 1);
    if (AskQuestion(question, "", wxYES_NO) != wxYES)
        return;
    for (int i = selected; i + 1 < symop_text_count && i + 1 < kMaxSymops; ++i)
        symop_text[i] = symop_text[i + 1];
    if (symop_text_count > 0)
        --symop_text_count;
    ShowOperatorList();
    Refresh();
}

void Csymcu::OnGetSymbol(wxCommandEvent&)
{
    if (!FieldsRead())
        return;
    // The derivation reads the centric flag and the lattice from the model, so the choices are
    // stored before it. TakeModel then shows what it left there, also when it failed.
    acentric_group = acentric_choice_;
    SetLattice(lattice_index_);
    DeriveSpaceGroupFromOperators();
    TakeModel();
    // The lines may have been rewritten, and fewer.
    ShowOperatorList();
    Refresh();
}

void Csymcu::OnChangeOption(wxCommandEvent&)
{
    shown_symmetry_option = 0;
    DeriveSpaceGroupFromOperators();
    // Ends the modal loop without a Cancel button event, so cancelled_ stays false: Run returns
    // false but keeps the edited lines.
    EndModal(wxID_CANCEL);
}
