#include "base/validialog_gui.h"

#include "base/app_globals.h"
#include "base/control_layout_gui.h"
#include "base/file_names.h"
#include "base/help_client.h"
#include "base/report.h"
#include "base/text_frame.h"
#include "base/utilities_gui.h"
#include "base/validators.h"
#include "base/validators_gui.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/scrolbar.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>
#include <wx/weakref.h>

namespace {

// The toolkit's text validator, bound to a wxString or to a std::string
// (held as 8-bit text, or a path's bytes), whose refusals go through the
// reporter.
class TextFieldValidator : public wxTextValidator {
public:
    TextFieldValidator(long style, wxString* value) : wxTextValidator(style, value), wx_value_(value) {}
    TextFieldValidator(long style, std::string* value, bool path = false)
        : wxTextValidator(style, nullptr), std_value_(value), path_(path)
    {
        m_stringValue = &buffer_;
    }
    TextFieldValidator(const TextFieldValidator& other)
        : wxTextValidator(other), wx_value_(other.wx_value_), std_value_(other.std_value_), path_(other.path_),
          buffer_(other.buffer_)
    {
        m_stringValue = std_value_ ? &buffer_ : wx_value_;
    }
    wxObject* Clone() const override { return new TextFieldValidator(*this); }

    bool Validate(wxWindow*) override
    {
        auto* field = wxDynamicCast(GetWindow(), wxTextCtrl);
        if (!field || !field->IsEnabled())
            return true;
        wxString problem = IsValid(field->GetValue());
        if (problem.empty())
            // A text kept as bytes holds none but characters that have one.
            return !std_value_ || path_ || StorableFieldText(field);
        field->SetFocus();
        // The toolkit's message quotes the text, which may hold any
        // character: UTF-8, as the message boxes read it.
        AskQuestion(problem.utf8_string(), "Validation conflict", wxOK | wxICON_EXCLAMATION);
        return false;
    }
    bool TransferToWindow() override
    {
        if (std_value_)
            buffer_ = path_ ? FromPath(*std_value_) : wxString::From8BitData(std_value_->data(), std_value_->size());
        return wxTextValidator::TransferToWindow();
    }
    bool TransferFromWindow() override
    {
        if (!wxTextValidator::TransferFromWindow())
            return false;
        if (std_value_ && path_) {
            *std_value_ = ToPath(buffer_);
        } else if (std_value_) {
            // A text that has no bytes is Validate's to refuse; read on the
            // way (a command of the dialog), it leaves the variable as it
            // was, and the fields after it are read all the same.
            TypedTextBytes(buffer_, *std_value_);
        }
        return true;
    }

private:
    wxString* wx_value_ = nullptr;
    std::string* std_value_ = nullptr;
    bool path_ = false;
    wxString buffer_;
};

// The list font, or the toolkit's normal font before start-up made it.
wxFont ListFont() { return list_font.IsOk() ? list_font : *wxNORMAL_FONT; }

// Centring across a box sizer's direction (the only centring it allows).
int CentreAcross(wxSizer* sizer)
{
    auto* box = wxDynamicCast(sizer, wxBoxSizer);
    return box && box->GetOrientation() == wxVERTICAL ? wxALIGN_CENTER_HORIZONTAL : wxALIGN_CENTER_VERTICAL;
}

// Selects item `index`, or the first item when the control has no such
// item (a value read from a file may lie outside the choices).
template <class Control>
void SelectItem(Control* control, int index)
{
    if (index >= 0 && static_cast<unsigned>(index) < control->GetCount())
        control->SetSelection(index);
    else if (control->GetCount() > 0)
        control->SetSelection(0);
}

// The toolkit's validator of an int shown as the selection of a radio box
// or choice, except that a value outside the items shows the first item
// (the toolkit would assert and, for a choice, read back -1).
class SelectionValidator : public wxGenericValidator {
public:
    explicit SelectionValidator(int* value) : wxGenericValidator(value), value_(value) {}
    SelectionValidator(const SelectionValidator& other) : wxGenericValidator(other), value_(other.value_) {}
    wxObject* Clone() const override { return new SelectionValidator(*this); }

    bool TransferToWindow() override
    {
        if (auto* box = wxDynamicCast(GetWindow(), wxRadioBox))
            return Select(box);
        if (auto* choice = wxDynamicCast(GetWindow(), wxChoice))
            return Select(choice);
        return wxGenericValidator::TransferToWindow();
    }

private:
    template <class Control>
    bool Select(Control* control)
    {
        SelectItem(control, *value_);
        return true;
    }

    int* value_;
};

} // namespace

// ---------------------------------------------------------------------------
// Binders
// ---------------------------------------------------------------------------

template <class Window>
void ValidatedBindings<Window>::BindText(int id, wxString* value)
{
    if (wxWindow* w = this->FindWindow(id))
        w->SetValidator(TextFieldValidator(ascii_text_only_ ? wxFILTER_ASCII : wxFILTER_NONE, value));
}

template <class Window>
void ValidatedBindings<Window>::BindText(int id, std::string* value)
{
    if (wxWindow* w = this->FindWindow(id))
        w->SetValidator(TextFieldValidator(ascii_text_only_ ? wxFILTER_ASCII : wxFILTER_NONE, value));
}

template <class Window>
void ValidatedBindings<Window>::BindPath(int id, std::string* value)
{
    if (wxWindow* w = this->FindWindow(id))
        w->SetValidator(TextFieldValidator(wxFILTER_NONE, value, true));
}

template <class Window>
void ValidatedBindings<Window>::BindDouble(int id, double* value, bool check_range, double minimum, double maximum)
{
    if (wxWindow* w = this->FindWindow(id))
        w->SetValidator(wxDblValidator(value, check_range, minimum, maximum));
}

template <class Window>
void ValidatedBindings<Window>::BindFloat(int id, float* value, bool check_range, float minimum, float maximum)
{
    if (wxWindow* w = this->FindWindow(id))
        w->SetValidator(wxFltValidator(value, check_range, minimum, maximum));
}

template <class Window>
void ValidatedBindings<Window>::BindInt(int id, int* value, bool check_range, int minimum, int maximum)
{
    if (wxWindow* w = this->FindWindow(id))
        w->SetValidator(wxIntValidator(value, check_range, minimum, maximum));
}

template <class Window>
void ValidatedBindings<Window>::BindRadioBox(int id, int* value)
{
    wxWindow* w = this->FindWindow(id);
    if (!w)
        return;
    w->SetValidator(SelectionValidator(value));
    if (auto* box = wxDynamicCast(w, wxRadioBox))
        SelectItem(box, *value);
}

template <class Window>
void ValidatedBindings<Window>::BindChoice(int id, int* value)
{
    wxWindow* w = this->FindWindow(id);
    if (!w)
        return;
    w->SetValidator(SelectionValidator(value));
    if (select_choice_when_bound_)
        if (auto* choice = wxDynamicCast(w, wxChoice))
            SelectItem(choice, *value);
}

template <class Window>
void ValidatedBindings<Window>::BindCheckBox(int id, bool* value)
{
    wxWindow* w = this->FindWindow(id);
    if (!w)
        return;
    w->SetValidator(wxGenericValidator(value));
    if (auto* box = wxDynamicCast(w, wxCheckBox))
        box->SetValue(*value);
}

template <class Window>
void ValidatedBindings<Window>::BindSpinCtrl(int id, int* value)
{
    wxWindow* w = this->FindWindow(id);
    if (!w)
        return;
    w->SetValidator(wxGenericValidator(value));
    if (auto* spin = wxDynamicCast(w, wxSpinCtrl))
        spin->SetValue(*value);
}

template <class Window>
void ValidatedBindings<Window>::SetControlLabel(int id, const wxString& text)
{
    if (wxWindow* w = this->FindWindow(id))
        w->SetLabel(text);
}

template class ValidatedBindings<wxDialog>;
template class ValidatedBindings<wxPanel>;

// ---------------------------------------------------------------------------
// Validialog
// ---------------------------------------------------------------------------

namespace {

// Enter in a text field of several lines of dialog presses its default
// button, as in a field of one line: the program's texts are one line each,
// wrapped only to show them whole.
void PressDefaultOnEnterInTextBlock(wxDialog* dialog, wxKeyEvent& event)
{
    auto* field = wxDynamicCast(wxWindow::FindFocus(), wxTextCtrl);
    auto* button = wxDynamicCast(dialog->GetDefaultItem(), wxButton);
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.GetModifiers() == wxMOD_NONE && field &&
        field->IsMultiLine() && !field->HasFlag(wxTE_PROCESS_ENTER) && wxGetTopLevelParent(field) == dialog &&
        button && button->IsEnabled()) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        return;
    }
    event.Skip();
}

// Whether focus is in the editor a grid opened in one of its cells.
bool InOpenCellEditor(wxWindow* focus)
{
    for (wxWindow* w = focus; w && !w->IsTopLevel(); w = w->GetParent()) {
        auto* grid = wxDynamicCast(w, wxGrid);
        if (!grid)
            continue;
        if (!grid->IsCellEditControlShown())
            return false;
        wxGridCellEditor* editor = grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
        wxWindow* control = editor ? editor->GetControl() : nullptr;
        if (editor)
            editor->DecRef();
        return control && (control == focus || control->IsDescendant(focus));
    }
    return false;
}

// The keys the dialog sees before the focused control. Esc in a cell
// being edited ends that edit only, the cell keeping its value: the key
// goes to the editor as if the dialog had not seen it (the grid's own
// habit), and the dialog takes the next Esc. (The toolkit lets no key
// handled here on to the control.)
void OnDialogKey(wxDialog* dialog, wxKeyEvent& event)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (event.GetKeyCode() == WXK_ESCAPE && InOpenCellEditor(focus)) {
        wxKeyEvent key(event);
        key.SetEventType(wxEVT_KEY_DOWN);
        focus->GetEventHandler()->ProcessEvent(key);
        return;
    }
    PressDefaultOnEnterInTextBlock(dialog, event);
}

// The first field of window that takes typed text, in the order of the
// controls (inside static boxes and scrolled panels too); null for none.
wxWindow* FirstField(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled())
            continue;
        if (auto* entry = dynamic_cast<wxTextEntry*>(child); entry && entry->IsEditable())
            return child;
        if (wxWindow* field = FirstField(child))
            return field;
    }
    return nullptr;
}

} // namespace

bool Validialog::Create(wxWindow* parent, const wxString& title, const std::string& resource_key)
{
    if (create_failure_injected_) {
        create_failure_injected_ = false;
        return false;
    }
    if (!wxDialog::Create(parent, wxID_ANY, title, wxPoint(30, 30), wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                          "dialog"))
        return false;
    // Controls placed in static boxes are grandchildren of the dialog.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    help_page_ = HelpPageFromKey(resource_key);
    if (arrow_cursor.IsOk())
        SetCursor(arrow_cursor);
    Bind(wxEVT_BUTTON, &Validialog::OnHelp, this, kHelpButtonId);
    Bind(wxEVT_INIT_DIALOG, &Validialog::OnInitDialog, this);
    Bind(wxEVT_CHILD_FOCUS, &Validialog::OnChildFocus, this);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) { OnDialogKey(this, event); });
    return true;
}

bool Validialog::Show(bool show)
{
    // Before the toolkit first shows the dialog, not at the init-dialog
    // event, which it sends once the window is shown: shown at the toolkit's
    // own fitting size, which is held to the screen, the controls of a
    // dialog too large for a small screen were laid out squeezed below their
    // smallest sizes (GTK warns of each) before they moved into the scrolled
    // part.
    if (show && !IsShown()) {
        // What the toolkit does at the init-dialog event, then the sizes: a
        // field is as wide as the text it opens with, every control as its
        // content needs.
        TransferDataToWindow();
        UpdateWindowUI(wxUPDATE_UI_RECURSE);
        FitControlsToContent(this);
    }
    return ValidatedBindings<wxDialog>::Show(show);
}

void Validialog::OnInitDialog(wxInitDialogEvent&)
{
    // After the fill (a field focused before it would show its new text
    // unselected, the caret at its start) and after the controls may have
    // moved into a scrolled panel.
    PlaceFirstFocus();
}

namespace {

// The scroll position, in steps of step pixels, nearest to start that
// shows the span [low, high] (pixels, relative to the shown part of length
// room) whole; start itself where it shows already, or where it is longer
// than the room (a jump to one end of a long list would only confuse).
int StepShowing(int start, int step, int low, int high, int room)
{
    if (step <= 0 || (low >= 0 && high < room) || high - low + 1 > room)
        return start;
    if (low < 0)
        return start - (-low + step - 1) / step;
    return start + (high - room + step) / step;
}

} // namespace

void Validialog::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    // On a screen too small for the dialog its controls scroll; the
    // toolkit's own scrolling to a focused control stops at the panel that
    // holds them, so the field the user types in would stay cut off.
    wxWindow* field = event.GetWindow();
    wxScrolledWindow* scroller = ContentScroller(this);
    if (!scroller || !field || field != FindFocus() || !scroller->IsDescendant(field))
        return;
    const wxRect shown(wxPoint(0, 0), scroller->GetClientSize());
    const wxRect r(scroller->ScreenToClient(field->GetScreenPosition()), field->GetSize());
    if (shown.Contains(r))
        return;
    int step_x = 0;
    int step_y = 0;
    scroller->GetScrollPixelsPerUnit(&step_x, &step_y);
    int start_x = 0;
    int start_y = 0;
    scroller->GetViewStart(&start_x, &start_y);
    scroller->Scroll(StepShowing(start_x, step_x, r.GetLeft(), r.GetRight(), shown.width),
                     StepShowing(start_y, step_y, r.GetTop(), r.GetBottom(), shown.height));
}

void Validialog::PlaceFirstFocus()
{
    auto usable = [this](wxWindow* w) {
        return w && wxGetTopLevelParent(w) == this && w->IsShownOnScreen() && w->IsEnabled();
    };
    wxWindow* focus = first_field_;
    if (!usable(focus))
        focus = focus_placed_;
    if (!usable(focus))
        focus = FirstField(this);
    // Else OK, so that Enter is OK (the toolkit would give the focus to the
    // first control made, often Help).
    if (!usable(focus))
        focus = FindWindow(wxID_OK);
    if (usable(focus))
        FocusAndSelect(focus);
}

int Validialog::RunModal()
{
    if (auto* ok = wxDynamicCast(FindWindow(wxID_OK), wxButton))
        ok->SetDefault();
    // A dialog that placed the focus before the run keeps it.
    focus_placed_ = FindFocus();
    if (focus_placed_ && wxGetTopLevelParent(focus_placed_) != this)
        focus_placed_ = nullptr;
    const int end = ShowModal();
    focus_placed_ = nullptr;
    return end;
}

void Validialog::OnHelp(wxCommandEvent&) { ShowHelpPage(help_page_); }

bool Validialog::TryBefore(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_BUTTON) {
        const int id = event.GetId();
        const bool ends = id == wxID_OK || id == wxID_CANCEL || id == GetAffirmativeId() ||
                          (GetEscapeId() != wxID_ANY && id == GetEscapeId());
        if (ends && !SettleTextWindows(this))
            return true;
    }
    return ValidatedBindings<wxDialog>::TryBefore(event);
}

wxStaticText* Validialog::CreateSizedLabel(wxWindow* parent, int id, const wxString& text)
{
    label_text_ = text;
    wxFont font = ListFont();
    int width = 0;
    int height = 0;
    GetTextExtent("x " + text + "    x", &width, &height, nullptr, nullptr, &font);
    label_width_ = width;
    auto* label = new wxStaticText(parent, id, text, wxDefaultPosition, wxSize(label_width_, -1), 0, "staticText");
    label->SetFont(font);
    label->SetLabel(text);
    return label;
}

wxSizer* Validialog::CreateLabelledListBox(wxWindow* parent, int label_id, int list_id, const wxString& label,
                                           int list_height)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxStaticText* text = CreateSizedLabel(parent, label_id, label);
    wxString items[] = {wxString()};
    // No lower than its vertical scroll bar's least length with a horizontal
    // bar and the frame below it: lower, GTK squeezes the bar to nothing.
    {
        auto* bar = new wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        const wxSize least = bar->GetBestSize();
        delete bar;
        list_height = std::max(list_height, least.y + 2 * least.x);
    }
    auto* list = new wxListBox(parent, list_id, wxDefaultPosition, wxSize(label_width_, list_height), 1, items,
                               wxLB_SINGLE | wxLB_NEEDED_SB, wxDefaultValidator, "listBox");
    list->SetFont(ListFont());
    column->Add(text, 0, wxALL, 4);
    column->Add(list, 0, wxALL, 4);
    row->Add(column, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    return row;
}

bool Validialog::FieldsRead(const std::vector<wxWindow*>& fields)
{
    // Each field checked as OK checks it, limits included (its own check
    // gives the message and the focus), then read.
    bool refused = false;
    wxWindow* refused_field = nullptr;
    ForEachFieldValidator(this, fields, [this, &refused, &refused_field](wxValidator& v) {
        if (!refused && (!v.Validate(this) || !v.TransferFromWindow())) {
            refused = true;
            refused_field = v.GetWindow();
        }
    });
    // The control the user took to leave the field (a list's row, a button)
    // takes the focus as the toolkit finishes its click, after the refusal:
    // the focus goes back to the refused field once the click is done.
    if (refused_field) {
        refused_field->SetFocus();
        wxWeakRef<wxWindow> field(refused_field);
        CallAfter([field] {
            if (field && field->IsShownOnScreen())
                field->SetFocus();
        });
    }
    return !refused;
}

namespace {

void ForEachValidatorBelow(wxWindow* window, const std::function<void(wxValidator&)>& act)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (wxValidator* validator = child->GetValidator())
            act(*validator);
        ForEachValidatorBelow(child, act);
    }
}

} // namespace

void ForEachFieldValidator(wxWindow* window, const std::vector<wxWindow*>& fields,
                           const std::function<void(wxValidator&)>& act)
{
    if (fields.empty()) {
        if (window)
            ForEachValidatorBelow(window, act);
        return;
    }
    for (wxWindow* field : fields)
        if (wxValidator* validator = field ? field->GetValidator() : nullptr)
            act(*validator);
}

// ---------------------------------------------------------------------------
// Valipanel
// ---------------------------------------------------------------------------

Valipanel::Valipanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name)
    : ValidatedBindings<wxPanel>(parent, id, pos, size, style, name)
{
    ascii_text_only_ = true;
    select_choice_when_bound_ = false;
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
}

// ---------------------------------------------------------------------------
// Layout helpers
// ---------------------------------------------------------------------------

void FocusAndSelect(wxWindow* field)
{
    if (!field)
        return;
    field->SetFocus();
    if (auto* entry = dynamic_cast<wxTextEntry*>(field); entry && entry->IsEditable())
        entry->SelectAll();
}

wxButton* AddButton(wxWindow* parent, wxSizer* sizer, int id, const wxString& label)
{
    auto* button = new wxButton(parent, id, label, wxDefaultPosition,
                                wxSize(default_control_size.width, default_control_size.height));
    sizer->Add(button, 0, wxALL | CentreAcross(sizer), 2);
    return button;
}

wxSizer* CreateButtonRow(wxWindow* parent, std::initializer_list<int> ids)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (int id : ids) {
        const char* label = id == wxID_OK ? "OK" : id == wxID_CANCEL ? "Cancel" : id == kHelpButtonId ? "Help" : "";
        AddButton(parent, row, id, label);
    }
    return row;
}

wxTextCtrl* AddLabelledField(wxWindow* parent, wxSizer* sizer, int id, const wxString& label, int width)
{
    if (!label.empty())
        sizer->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALL | CentreAcross(sizer), 5);
    auto* field = new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
    sizer->Add(field, 0, wxALL | CentreAcross(sizer), 5);
    return field;
}
