// Bases of the program's dialogs (Validialog) and of the Control window
// (Valipanel): bindings of controls to variables with validation, and for
// dialogs creation from a resource key that also names the help page, the
// modal run with OK as the default button, the Help button, and the sized
// labels and list boxes of the list dialogs.
//
// A dialog is written as a run function:
//
//   bool Cexample::Run(wxWindow* parent)
//   {
//       count_ = example_count;                        // settings -> members
//       if (!Create(parent, "Example", "HIDD_EXAMPLE"))
//           return false;
//       auto* top = new wxBoxSizer(wxVERTICAL);
//       auto* row = new wxBoxSizer(wxHORIZONTAL);
//       AddLabelledField(this, row, 8001, "Count:");
//       top->Add(row);
//       top->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALIGN_RIGHT);
//       SetSizerAndFit(top);
//       BindInt(8001, &count_, true, 1, 100);          // controls <-> members
//       if (RunModal() != wxID_OK)
//           return false;
//       example_count = count_;                        // members -> settings
//       return true;
//   }
//
// Values go to the controls when the modal run starts, and the dialog grows
// until each control has the room its content needs (GTK's controls are
// larger than the layouts' pixel sizes); OK validates every
// bound control (those inside static boxes too) and reads them back, and
// the dialog stays open while one refuses; Cancel transfers nothing. Esc is
// Cancel, but in a grid's cell being edited it ends that edit only (the
// cell keeps its value). Bound variables must outlive the window: make them
// members of the dialog.
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class wxButton;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxValidator;

// Standard control ids: OK is wxID_OK (5100) and Cancel wxID_CANCEL (5101).
constexpr int kHelpButtonId = 18435;

// The binders shared by the dialog and the panel base. Each looks the
// control up by id among the window's descendants and does nothing when
// there is none; binding an id again replaces the earlier validator.
template <class Window>
class ValidatedBindings : public Window {
public:
    using Window::Window;

    // Text field <-> string, no character filter (the panel admits only
    // 7-bit ASCII). A std::string holds the text as the files keep it, a
    // byte a character: a text with a character that has none is refused
    // (StorableFieldText).
    void BindText(int id, wxString* value);
    void BindText(int id, std::string* value);
    // Text field <-> a file name: the field shows the system's name of the
    // path's bytes, and what is typed is kept as the system names it.
    void BindPath(int id, std::string* value);
    // Text field <-> number, refused when not a number or, with
    // check_range, outside [minimum, maximum].
    void BindDouble(int id, double* value, bool check_range = false, double minimum = 0, double maximum = 0);
    void BindFloat(int id, float* value, bool check_range = false, float minimum = 0, float maximum = 0);
    void BindInt(int id, int* value, bool check_range = false, int minimum = 0, int maximum = 0);
    // Radio box or choice <-> index of the selected item; the item is
    // selected at once (the panel's choice binder leaves the choice alone).
    void BindRadioBox(int id, int* value);
    void BindChoice(int id, int* value);
    // Check box <-> bool, spin control <-> int; set at once.
    void BindCheckBox(int id, bool* value);
    void BindSpinCtrl(int id, int* value);

    // Sets the label (or text) of the control with that id, if there is one.
    void SetControlLabel(int id, const wxString& text);

protected:
    bool ascii_text_only_ = false;
    bool select_choice_when_bound_ = true;
};

extern template class ValidatedBindings<wxDialog>;
extern template class ValidatedBindings<wxPanel>;

class Validialog : public ValidatedBindings<wxDialog> {
public:
    Validialog() = default;

    // Creates the window at (30, 30) and takes the help page from the
    // resource key ("STR_X" and "HIDD_X" give "hidd_x.htm"); false when the
    // toolkit refuses the window.
    bool Create(wxWindow* parent, const wxString& title, const std::string& resource_key);
    // Test hook: the next Create fails as if the toolkit refused the window
    // (false switches the hook off again).
    static void InjectCreateFailure(bool fail = true) { create_failure_injected_ = fail; }

    // Runs modally with the OK button (if any) as the default button, Enter
    // pressing it; returns the id that ended the run (wxID_OK, wxID_CANCEL).
    // Once the values are in the fields the focus goes to the field named
    // by SetFirstField, else to the one the dialog focused before the run,
    // else to the first text field made, else to OK; a text there is
    // selected, so that what the user types replaces it.
    int RunModal();
    // Names the field the user types first (none when null): the one the
    // user comes to the dialog for, which need not be the first one made.
    void SetFirstField(wxWindow* field) { first_field_ = field; }

    // Shows the dialog's help page (the Help button, id 18435).
    void OnHelp(wxCommandEvent& event);
    // Before the dialog first shows: the values go to the controls, and the
    // dialog grows until every control has the room its content needs (its
    // controls scroll where the screen is too small for them).
    bool Show(bool show = true) override;
    // As the dialog shows: the focus goes where RunModal says.
    void OnInitDialog(wxInitDialogEvent& event);

    // A static text sized to "x " + text + "    x" in the list font.
    wxStaticText* CreateSizedLabel(wxWindow* parent, int id, const wxString& text);
    // A label above a single-selection list box of the label's width and
    // the given height, in a horizontal sizer (the list dialogs' columns).
    wxSizer* CreateLabelledListBox(wxWindow* parent, int label_id, int list_id, const wxString& label,
                                   int list_height);

    // The fields among `fields` (every bound control of the dialog when it is
    // empty) checked and read as OK checks and reads them, limits included:
    // false, after the message about the first field that OK would refuse
    // and with the focus in it, when one is refused. What leaves a record or
    // page (another row, New, Next) asks it first, so that no text
    // typed is dropped in silence and no record keeps what OK would refuse.
    bool FieldsRead(const std::vector<wxWindow*>& fields = {});

    const std::string& HelpPage() const { return help_page_; }
    int LabelWidth() const { return label_width_; }
    const wxString& LabelText() const { return label_text_; }

protected:
    // Text windows the dialog owns (a listing it shows) go with it: OK,
    // Cancel, Esc and the close box ask about their typing first, and
    // Cancel there keeps the dialog open.
    bool TryBefore(wxEvent& event) override;

private:
    // Puts the focus where RunModal says, as the dialog shows.
    void PlaceFirstFocus();
    // A control took the focus: where the dialog's controls scroll (a
    // screen too small for them), it is scrolled into sight whole.
    void OnChildFocus(wxChildFocusEvent& event);

    static inline bool create_failure_injected_ = false;
    wxWindow* first_field_ = nullptr;
    wxWindow* focus_placed_ = nullptr;
    std::string help_page_;
    int label_width_ = 0;
    wxString label_text_;
};

class Valipanel : public ValidatedBindings<wxPanel> {
public:
    Valipanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
              const wxString& name = wxPanelNameStr);
};

// Calls act on the validator of every control among fields, in their order,
// or, when fields is empty, of every control below window (inside static
// boxes too, not in other top-level windows), each on its own: one field
// that does not read does not keep the others from their turn (the
// toolkit's transfer stops at the first).
void ForEachFieldValidator(wxWindow* window, const std::vector<wxWindow*>& fields,
                           const std::function<void(wxValidator&)>& act);

// Gives field the focus and, when it takes text, selects its text, as the
// user's typing then replaces it (the program's fields hold one value each).
void FocusAndSelect(wxWindow* field);

// Layout helpers for building dialogs.

// A push button of default_control_size (60 by 20) added to sizer with a
// border of 2 on all sides, centred.
wxButton* AddButton(wxWindow* parent, wxSizer* sizer, int id, const wxString& label);
// A row of the standard buttons in the order given: wxID_OK "OK",
// wxID_CANCEL "Cancel", kHelpButtonId "Help".
wxSizer* CreateButtonRow(wxWindow* parent, std::initializer_list<int> ids);
// A label (left out when empty) and a text field of the given width, added
// to sizer, each vertically centred with a border of 5.
wxTextCtrl* AddLabelledField(wxWindow* parent, wxSizer* sizer, int id, const wxString& label, int width = 60);
