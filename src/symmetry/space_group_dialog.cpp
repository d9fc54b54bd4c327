/*
 * Lets the user name a space group by Hermann-Mauguin symbol, Hall symbol or number, typed in or
 * picked from the lines of a table, and builds the group from the one kind selected. Fields and
 * shared symmetry state stay apart while the dialog is open: the state's texts are copied into
 * members, picking a row changes only those members, and the state's symbols are written when the
 * user resets the list or presses OK. Both of these store the chosen symbol, run the builder on it
 * and put the earlier state back if the build is refused. After a successful reset the fields are
 * filled again from the state and the table row is looked up by number.
 */
#include "symmetry/space_group_dialog.h"

#include "base/busy_state.h"
#include "base/utilities_gui.h"
#include "base/validators_gui.h"
#include "symmetry/hall_dat.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/symmetry_options.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// One less than the width of the state array, which leaves room for the terminating null.
constexpr int kSymbolFieldLength = kSpaceGroupSymbolWidth - 1;      // 39
constexpr int kNumberFieldLength = kSpaceGroupNumberTextWidth - 1;  // 31
// The trimmed symbol handed to the builder, with room for ":R".
constexpr std::size_t kWorkSymbolWidth = 64;

// The configured list font may not be set up, so the normal font stands in for it.
wxFont ListFontOrNormal() { return list_font.IsOk() ? list_font : *wxNORMAL_FONT; }

} // namespace

// The order matters: the members are filled before they are bound to the controls, and the list
// box exists before ReadHallList fills it. Cancel returns before Apply, so symbols that were only
// typed or selected never reach the state.
bool Csymsp::Run(wxWindow* parent)
{
    // The first row is the fallback when the number of the current group is not found in the
    // table.
    symmetry_list_line = 0;
    InitFields();
    if (!Create(parent, "Space-Group Symmetry", "HIDD_INPUT1_SYMSPACE"))
        return false;
    CreateControls();
    BindText(ID_SPACE_HM, &hm_text_);
    BindText(ID_SPACE_HALL, &hall_text_);
    BindText(ID_SPACE_NUMBER, &number_text_);
    BindRadioBox(ID_SPACE_VOLUME, &volume_choice_);
    list_ = wxDynamicCast(FindWindow(ID_SPACE_LIST), wxListBox);
    // The kind doubles as an offset from the first button's id, so the three ids must follow one
    // another in the order H-M, Hall, number.
    if (auto* kind = wxDynamicCast(FindWindow(ID_SPACE_HM_KIND + symbol_kind_), wxRadioButton))
        kind->SetValue(true);
    Bind(wxEVT_BUTTON, &Csymsp::OnChangeOption, this, ID_SPACE_CHANGE_OPTION);
    Bind(wxEVT_BUTTON, &Csymsp::OnSelect, this, ID_SPACE_SELECT);
    Bind(wxEVT_BUTTON, &Csymsp::OnResetList, this, ID_SPACE_RESET_LIST);
    Bind(wxEVT_RADIOBUTTON, &Csymsp::OnSymbolKind, this, ID_SPACE_HM_KIND, ID_SPACE_NUMBER_KIND);
    Bind(wxEVT_LISTBOX_DCLICK, &Csymsp::OnSelect, this, ID_SPACE_LIST);
    // The result is ignored: without the table the dialog still opens and a symbol can be typed.
    ReadHallList();
    // The user types the symbol of the kind chosen.
    const int typed_first[] = {ID_SPACE_HM, ID_SPACE_HALL, ID_SPACE_NUMBER};
    SetFirstField(FindWindow(typed_first[symbol_kind_]));
    if (RunModal() != wxID_OK)
        return false;
    Apply();
    return true;
}

// A stored kind outside 0 to 2 becomes 0, since it is used as an id offset and an array index. The
// radio box counts the other way round from the state: convention 1 is choice 0 (Vol I),
// convention 0 is choice 1 (Vol A). Apply turns it back.
void Csymsp::InitFields()
{
    InitTexts();
    symbol_kind_ = space_group_symbol_kind >= 0 && space_group_symbol_kind <= 2 ? space_group_symbol_kind : 0;
    volume_choice_ = 1 - volume_i_convention;
}

void Csymsp::InitTexts()
{
    hm_text_ = StateText(space_group_hm, sizeof space_group_hm);
    hall_text_ = StateText(space_group_hall, sizeof space_group_hall);
    number_text_ = StateText(space_group_number_text, sizeof space_group_number_text);
}

void Csymsp::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* symbols = new wxBoxSizer(wxVERTICAL);
    const struct {
        int kind_id;
        const char* label;
        int field_id;
        int length;
    } kinds[] = {
        {ID_SPACE_HM_KIND, "H-M Symbol:", ID_SPACE_HM, kSymbolFieldLength},
        {ID_SPACE_HALL_KIND, "Hall Symbol:", ID_SPACE_HALL, kSymbolFieldLength},
        {ID_SPACE_NUMBER_KIND, "Number:", ID_SPACE_NUMBER, kNumberFieldLength},
    };
    for (const auto& k : kinds) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        // Only the first button carries wxRB_GROUP; the two made after it join its group, though
        // each sits in its own row.
        auto* kind = new wxRadioButton(this, k.kind_id, k.label, wxDefaultPosition, wxDefaultSize,
                                       k.kind_id == ID_SPACE_HM_KIND ? wxRB_GROUP : 0);
        // At least 100 pixels, and room for the label beside the button.
        kind->SetMinSize(wxSize(std::max(100, kind->GetBestSize().x), -1));
        line->Add(kind, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        wxTextCtrl* field = AddLabelledField(this, line, k.field_id, "", 90);
        field->SetMaxLength(k.length);
        // Its label is its radio button's: messages name it by that.
        std::string name = k.label;
        // Drops the colon, so "H-M Symbol:" becomes the field name "H-M Symbol".
        name.pop_back();
        SetFieldName(field, name);
        symbols->Add(line);
    }
    row->Add(symbols, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxButton(this, ID_SPACE_RESET_LIST, "Reset list", wxDefaultPosition, wxSize(-1, 20)), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(20, 20);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    AddButton(this, buttons, wxID_OK, "OK");
    AddButton(this, buttons, wxID_CANCEL, "Cancel");
    AddButton(this, buttons, kHelpButtonId, "Help");
    buttons->Add(new wxButton(this, ID_SPACE_CHANGE_OPTION, "Change Option", wxDefaultPosition, wxSize(-1, 20)),
                 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    row->Add(buttons, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(row);

    auto* list_row =
        CreateLabelledListBox(this, ID_SPACE_LIST_HEADING, ID_SPACE_LIST, " Number   Hermann-Mauguin     Hall     ", 100);
    list_row->Add(new wxButton(this, ID_SPACE_SELECT, "Select", wxDefaultPosition, wxSize(60, 20)), 0,
                  wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(list_row);

    auto* volume_row = new wxBoxSizer(wxHORIZONTAL);
    const wxString volumes[] = {"Vol I (mono - c assumed)", "Vol A (mono - b assumed)"};
    volume_row->Add(new wxRadioBox(this, ID_SPACE_VOLUME, "International Tables Volume", wxDefaultPosition,
                                   wxDefaultSize, 2, volumes, 1, wxRA_SPECIFY_ROWS),
                    0, wxALL, 5);
    volume_row->Add(20, 20);
    top->Add(volume_row);
    SetSizerAndFit(top);
}

// Needs number_text_ up to date, as the row to select is found by it. Returns false when there is
// no list box or the table can't be read; lines obtained before a failure are still shown, but
// none is selected.
bool Csymsp::ReadHallList()
{
    // Heading and rows share one font, which keeps the column titles over their columns.
    const wxFont font = ListFontOrNormal();
    if (auto* heading = FindWindow(ID_SPACE_LIST_HEADING)) {
        heading->SetFont(font);
        heading->SetLabel(" Number   Hermann-Mauguin     Hall");
    }
    if (!list_)
        return false;
    list_->SetFont(font);
    const bool read = ReadHallDat(lines_);
    wxArrayString items;
    for (const std::string& line : lines_)
        items.Add(FromBytes(line));
    list_->Set(items);
    if (!read)
        return false;
    const int found = FindHallDatLine(lines_, number_text_);
    if (found >= 0)
        symmetry_list_line = found;
    // When the number isn't found, the earlier row stays selected unless the list is now too short
    // for it.
    if (symmetry_list_line < 0 || symmetry_list_line >= static_cast<int>(lines_.size()))
        symmetry_list_line = 0;
    if (!lines_.empty())
        list_->SetSelection(symmetry_list_line);
    return true;
}

// Writes the three text fields alone, so a volume choice not yet confirmed stays as the user set
// it. ChangeValue sends no text event.
void Csymsp::ShowTexts()
{
    const struct {
        int id;
        const std::string* text;
    } fields[] = {{ID_SPACE_HM, &hm_text_}, {ID_SPACE_HALL, &hall_text_}, {ID_SPACE_NUMBER, &number_text_}};
    for (const auto& f : fields)
        if (auto* field = wxDynamicCast(FindWindow(f.id), wxTextCtrl))
            field->ChangeValue(FromBytes(*f.text));
}

// Stores only the symbol of the selected kind; the other two state texts stay until the builder
// runs. With kind 2, " 14 " is stored and returned as "14".
std::string Csymsp::StoreChosenSymbol()
{
    std::string text = symbol_kind_ == 1 ? hall_text_ : symbol_kind_ == 2 ? number_text_ : hm_text_;
    TrimBlanks(text, true, true);
    if (symbol_kind_ == 1)
        CopyStateText(space_group_hall, sizeof space_group_hall, text);
    else if (symbol_kind_ == 2)
        CopyStateText(space_group_number_text, sizeof space_group_number_text, text);
    else
        CopyStateText(space_group_hm, sizeof space_group_hm, text);
    // The returned text is cut to what the state array can hold, at most 39 characters for a
    // symbol and 31 for a number, so it also fits the 64-byte work buffer.
    const std::size_t width = symbol_kind_ == 2 ? sizeof space_group_number_text : sizeof space_group_hm;
    return text.substr(0, width - 1);
}

void Csymsp::Apply()
{
    // A refused build leaves the group in use whole: its symbols, kind and
    // convention too, not the text that was tried.
    const SymmetryStateGuard kept;
    space_group_symbol_kind = symbol_kind_;
    volume_i_convention = 1 - volume_choice_;
    char work_symbol[kWorkSymbolWidth];
    CopyStateText(work_symbol, sizeof work_symbol, StoreChosenSymbol());
    SetBusyState(1);
    const int failed = BuildSpaceGroup(work_symbol, symbol_kind_, volume_i_convention, sizeof work_symbol);
    // Cleared before the result is tested, so a refused build doesn't leave the program busy.
    SetBusyState(0);
    if (failed) {
        kept.Restore();
        return;
    }
    // The operator texts now belong to the new group, so matrices parsed from the earlier ones no
    // longer count.
    symops_parsed = 0;
    jsymop = 1;
    shown_symmetry_option = 1;
    SetPointGroupSymbols();
}

void Csymsp::OnChangeOption(wxCommandEvent&)
{
    shown_symmetry_option = 0;
    EndModal(wxID_CANCEL);
}

// Rows are added in the order of lines_, so the row index is also the line index. The selected
// kind is left alone: OK builds from the column that matches it, not from the whole row.
void Csymsp::OnSelect(wxCommandEvent&)
{
    const int selected = list_ ? list_->GetSelection() : wxNOT_FOUND;
    if (selected == wxNOT_FOUND || selected >= static_cast<int>(lines_.size()))
        return;
    symmetry_list_line = selected;
    const HallDatFields fields = SplitHallDatLine(lines_[selected]);
    number_text_ = fields.number;
    hm_text_ = fields.hm;
    hall_text_ = fields.hall;
    ShowTexts();
}

void Csymsp::OnResetList(wxCommandEvent&)
{
    // A symbol the file has no bytes for is refused at its field.
    if (!FieldsRead())
        return;
    const SymmetryStateGuard kept;
    space_group_symbol_kind = symbol_kind_;
    char work_symbol[kWorkSymbolWidth];
    CopyStateText(work_symbol, sizeof work_symbol, StoreChosenSymbol());
    // The table convention of the radio box counts only from OK on. A
    // refused build (its messages shown) leaves the group in use, and the
    // fields as typed, to be mended.
    if (BuildSpaceGroup(work_symbol, symbol_kind_, volume_i_convention, sizeof work_symbol) != 0) {
        kept.Restore();
        return;
    }
    // The members must be reloaded before the list is read again, because the row is searched by
    // the number the build left in the state.
    InitTexts();
    ShowTexts();
    ReadHallList();
    Refresh();
}

void Csymsp::OnSymbolKind(wxCommandEvent& event)
{
    const int kind = event.GetId() - ID_SPACE_HM_KIND;
    if (kind < 0 || kind > 2 || kind == symbol_kind_)
        return;
    if (auto* button = wxDynamicCast(FindWindow(event.GetId()), wxRadioButton))
        button->SetValue(true);
    symbol_kind_ = kind;
}
