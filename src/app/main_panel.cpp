/*
 * Builds the Control window from the global calculation settings and brings the user's changes
 * back to them. The globals are copied into the panel's members, the members are bound to the
 * controls, and StoreSettings copies the members back to the globals. Which controls exist depends
 * on calc_type and nrvs_enabled at the time of building, so the handlers for these two end in
 * RebuildWindows, which replaces the whole panel and closes or reopens the plot windows. A new
 * value must be in its global before that, because the new panel loads itself from there.
 */
#include "app/main_panel.h"

#include "app/calculate_command.h"
#include "app/main_frame.h"
#include "base/app_globals.h"
#include "base/file_names.h"
#include "base/report.h"
#include "engine/species_blocks.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/validate.h>

namespace {

// Used with both signs as the range of every number field, so the accepted range is -1e10 to 1e10.
// No field has a narrower range of its own, not even the frequency limits.
constexpr double kNoLimit = 1e10;

// Also the size of most buttons that open a parameter window; the number fields take only its
// height. Both size functions read the globals at each call, so a changed default shows when the
// panel is next built.
wxSize FieldSize() { return wxSize(default_field_size.width, default_field_size.height); }
wxSize ButtonSize() { return wxSize(default_control_size.width, default_control_size.height); }

// All these labels share one id, so FindWindow cannot pick out a particular one. A label whose
// text changes later needs an id of its own, as the Cartesian one has.
wxStaticText* Label(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, ID_PANEL_PLAIN_LABEL, text);
}

// Starts empty: the number appears only when BindMembers has bound the field's id to a member and
// TransferDataToWindow has run.
wxTextCtrl* Field(wxWindow* parent, int id)
{
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(60, default_field_size.height));
}

// A label and its field in row, the label vertically centred and the
// field centred, border 5 each.
void AddLabelledField(wxWindow* parent, wxSizer* row, const wxString& label, int id)
{
    // The parent has to be the window in which the row is laid out. For a row inside a static box
    // that is the box itself, not the panel.
    row->Add(Label(parent, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(Field(parent, id), 0, wxALIGN_CENTER | wxALL, 5);
}

}  // namespace

// The order of the steps matters. LoadSettings comes first because it may change calc_type, which
// CreateControls reads; BindMembers looks for controls by id, so they must exist; and
// TransferDataToWindow can fill only what has been bound.
MainPanel::MainPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name)
    : Valipanel(parent, id, pos, size, style, name)
{
    // The least-squares mode decides which group is built.
    LoadSettings();
    CreateControls(this, true);
    BindMembers();
    ShowCartesianLabel();
    TransferDataToWindow();
    // The handlers are bound after the controls have been filled, so the first transfer cannot set
    // them off. wxWidgets tries the handler bound last first, so OnControlChanged runs before the
    // two handlers with an id and passes the event on to them with Skip.
    Bind(wxEVT_RADIOBOX, &MainPanel::OnLeastSquaresMode, this, ID_PANEL_LSQ_MODE);
    Bind(wxEVT_CHECKBOX, &MainPanel::OnNrvsCheck, this, ID_PANEL_NRVS_CHECK);
    Bind(wxEVT_CHOICE, &MainPanel::OnControlChanged, this);
    Bind(wxEVT_CHECKBOX, &MainPanel::OnControlChanged, this);
    Bind(wxEVT_RADIOBOX, &MainPanel::OnControlChanged, this);
    Bind(wxEVT_TEXT, &MainPanel::OnControlChanged, this);
}

// Updates only the member of the control that sent the event and leaves the global alone.
// ChangeSwitch relies on this: it finds out whether a switch has changed by comparing the member
// with the global.
void MainPanel::OnControlChanged(wxCommandEvent& event)
{
    // The member follows its control at once: the main window shows the
    // members again when it is activated, and a list's popup takes the
    // activation while the user picks from it.
    if (auto* control = wxDynamicCast(event.GetEventObject(), wxWindow))
        if (wxValidator* validator = control->GetValidator())
            validator->TransferFromWindow();
    // Without Skip the event would end here: the mode and NRVS handlers would not run, and the IXS
    // check box, which has no handler of its own in the panel, would not reach the main window.
    event.Skip();
}

// Creates the controls without their values and lays them out from top to bottom. It reads the
// globals calc_type and nrvs_enabled, not the members, and works once per panel: a change of
// either value needs a new panel. With fit false the parent keeps its size.
void MainPanel::CreateControls(wxWindow* parent, bool fit)
{
    const bool nrvs = nrvs_enabled != 0;
    auto* top = new wxBoxSizer(wxVERTICAL);

    // 1. The data file's path.
    top->Add(new wxStaticText(parent, ID_PANEL_FILE_NAME, "file name", wxDefaultPosition, wxSize(400, -1)), 0,
             wxEXPAND | wxALL, 5);

    // 2. The document buttons.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(parent, ID_PANEL_CALCULATE, "Calculate", wxDefaultPosition,
                              wxSize(90, control_height + 10)),
                 0, wxALIGN_CENTER | wxALL, 5);
    buttons->Add(20, 20);
    // The ids from Open to Save As belong to the main window. The panel binds no button events, so
    // a click travels up the parents to the handler there.
    const std::pair<int, const char*> document_buttons[] = {{ID_PANEL_OPEN, "Open"},
                                                             {ID_PANEL_CLOSE, "Close"},
                                                             {ID_PANEL_SAVE, "Save"},
                                                             {ID_PANEL_SAVE_AS, "Save As"},
                                                             {kHelpButtonId, "Help"}};
    for (const auto& [button_id, text] : document_buttons)
        buttons->Add(new wxButton(parent, button_id, text, wxDefaultPosition, ButtonSize()), 0, wxALIGN_CENTER | wxALL,
                     5);
    top->Add(buttons, 0, wxALL, 5);

    // 3. Output options and run kinds.
    auto* outputs = new wxBoxSizer(wxHORIZONTAL);
    // Controls in a static box are children of the box and not of the panel, as wxWidgets advises
    // for a wxStaticBoxSizer.
    auto* output_box = new wxStaticBoxSizer(wxHORIZONTAL, parent, "Data output file");
    wxWindow* output_parent = output_box->GetStaticBox();
    // The position is the stored value: "File only" is 0 and "Window" is 1 in show_output_window.
    // Reordering the texts would change the meaning of the setting.
    const wxString destinations[] = {"File only", "Window"};
    output_box->Add(new wxRadioBox(output_parent, ID_PANEL_OUTPUT_DESTINATION, "Destination", wxDefaultPosition,
                                   wxDefaultSize, 2, destinations, 1, wxRA_SPECIFY_COLS),
                    0, wxALL, 5);
    output_box->Add(new wxButton(output_parent, ID_PANEL_LISTINGS, "Listings...", wxDefaultPosition, FieldSize()), 0,
                    wxALL, 5);
    outputs->Add(output_box, 0, wxALIGN_CENTER | wxALL, 5);
    auto* files = new wxBoxSizer(wxVERTICAL);
    files->Add(new wxCheckBox(parent, ID_PANEL_MODES_TEXT, "Motion file (.mot)"), 0, wxALL,
               5);
    files->Add(new wxCheckBox(parent, ID_PANEL_SPECTRUM_FILE, "Spectrum file (.spc)"), 0,
               wxALL, 5);
    outputs->Add(files, 0, wxALIGN_CENTER | wxALL, 10);
    auto* kinds = new wxBoxSizer(wxVERTICAL);
    kinds->Add(new wxCheckBox(parent, ID_PANEL_FREQUENCIES_ONLY, "Frequencies only"), 0,
               wxALL, 5);
    kinds->Add(new wxCheckBox(parent, ID_PANEL_SYMMETRY_ONLY, "Symmetry only"), 0, wxALL, 5);
    outputs->Add(kinds, 0, wxALIGN_CENTER | wxALL, 5);
    auto* nrvs_column = new wxBoxSizer(wxVERTICAL);
    nrvs_column->Add(new wxCheckBox(parent, ID_PANEL_NRVS_CHECK, "NRVS spectrum"), 0, wxALL,
                     5);
    // Tied to the switch's value at building time, so ticking the check box above brings the
    // button in only through the rebuild in ChangeNrvsSwitch.
    if (nrvs)
        nrvs_column->Add(
            new wxButton(parent, ID_PANEL_NRVS_PARAMETERS, "NRVS Parameters", wxDefaultPosition, FieldSize()), 0, 0);
    nrvs_column->Add(new wxCheckBox(parent, ID_PANEL_IXS_CHECK, "IXS spectrum"), 0, wxALL, 5);
    outputs->Add(nrvs_column, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(outputs, 0, 0, 0);

    // 4. Result windows, Cartesian forces, mean squares and isotopes.
    auto* windows = new wxBoxSizer(wxHORIZONTAL);
    // Two columns filled row by row, so each check box must be followed directly by its own
    // button.
    auto* plots = new wxFlexGridSizer(2);
    plots->Add(new wxCheckBox(parent, ID_PANEL_SPECTRA_PLOT_CHECK, "Spectra plot"), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 5);
    plots->Add(new wxButton(parent, ID_PANEL_SPECTRA_PLOT, "Parameters...", wxDefaultPosition, FieldSize()), 0,
               wxALIGN_CENTER | wxALL, 5);
    plots->Add(new wxCheckBox(parent, ID_PANEL_ATOMS_PLOT, "Atoms plot:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    plots->Add(new wxButton(parent, ID_PANEL_ATOM_PLOT, "Parameters...", wxDefaultPosition, FieldSize()), 0,
               wxALIGN_CENTER | wxALL, 5);
    windows->Add(plots, 0, wxALIGN_CENTER | wxALL, 5);
    windows->Add(10, 20);
    auto* cartesian_box = new wxStaticBoxSizer(wxVERTICAL, parent, "Cartesian forces");
    wxWindow* cartesian_parent = cartesian_box->GetStaticBox();
    // The text for mode 0 only holds the place; the constructor calls ShowCartesianLabel
    // afterwards to put in the text of the current mode.
    cartesian_box->Add(new wxStaticText(cartesian_parent, ID_PANEL_CARTESIAN_LABEL, CartesianForceLabel(0)), 0,
                       wxALL, 5);
    // Clear of the box's frame, as the label above it.
    cartesian_box->Add(new wxButton(cartesian_parent, ID_PANEL_CARTESIAN, "Settings", wxDefaultPosition, FieldSize()),
                       0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    windows->Add(cartesian_box, 0, wxALIGN_CENTER | wxALL, 5);
    windows->Add(10, 20);
    auto* extras = new wxBoxSizer(wxVERTICAL);
    extras->Add(new wxButton(parent, ID_PANEL_MEAN_SQUARES, "Mean-Squares", wxDefaultPosition, FieldSize()), 0, 0);
    extras->Add(new wxButton(parent, ID_PANEL_ISOTOPES, "Isotopes...", wxDefaultPosition, FieldSize()), 0, wxALL, 5);
    windows->Add(extras, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(windows, 0, 0, 0);

    // 5. The least-squares mode.
    auto* mode_row = new wxBoxSizer(wxHORIZONTAL);
    // The position is the value of calc_type, 0 to 3. With NRVS off only the first three texts are
    // used, so 3 would have no button; LoadSettings turns that value into 0 before the box is
    // built.
    const wxString modes[] = {"None", "Analytical", "Step-by-step", "NRVS Intensity"};
    mode_row->Add(new wxRadioBox(parent, ID_PANEL_LSQ_MODE, "Least squares", wxDefaultPosition, wxDefaultSize,
                                 nrvs ? 4 : 3, modes, 1, wxRA_SPECIFY_ROWS),
                  0, 0);
    mode_row->Add(20, 15);
    mode_row->Add(new wxButton(parent, ID_PANEL_FORCE_LIST, "Force List...", wxDefaultPosition, FieldSize()), 0,
                  wxALIGN_CENTER_VERTICAL);
    top->Add(mode_row, 0, wxALL, 5);

    // 6. The parameters of the least-squares mode.
    if (calc_type == 1) {
        // Mode 0 gets no group at all, mode 1 this one, and modes 2 and 3 share the next. Fields
        // of the other modes do not exist in the window, and their members keep the values that
        // were loaded.
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, parent, "Parameters for analytical least-squares on frequencies");
        wxWindow* inside = box->GetStaticBox();
        AddLabelledField(inside, box, "End criterion:", ID_PANEL_LSQ_END_CRITERION);
        AddLabelledField(inside, box, "Reduction factor:", ID_PANEL_LSQ_STEP_FACTOR);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(box, 0, 0);
        top->Add(row, 0, 0, 0);
    } else if (calc_type == 2 || calc_type == 3) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, parent,
                                         calc_type == 2
                                             ? "Parameters for step-by-step least-squares on frequencies"
                                             : "Parameters for step-by-step least-squares on NRVS intensities");
        wxWindow* inside = box->GetStaticBox();
        auto* steps = new wxBoxSizer(wxHORIZONTAL);
        steps->Add(Label(inside, "Fcon increment: "), 0, wxALIGN_CENTER_VERTICAL);
        steps->Add(Field(inside, ID_PANEL_LSQ_INCREMENT), 0, wxALIGN_CENTER | wxALL, 5);
        steps->Add(10, 20);
        AddLabelledField(inside, steps, "Max change: ", ID_PANEL_LSQ_CHANGE_LIMIT);
        steps->Add(10, 20);
        // The position is stored in lsq_negative_increment: "Up-down" is 0, "Down-up" is 1.
        const wxString orders[] = {"Up-down", "Down-up"};
        steps->Add(new wxRadioBox(inside, ID_PANEL_LSQ_ORDER, "Order", wxDefaultPosition, wxDefaultSize, 2, orders, 1,
                                  wxRA_SPECIFY_ROWS),
                   0, 0);
        box->Add(steps, 0, wxALL, 5);
        // Mode 3 adds three rows to the group of mode 2: the frequency range, the weight of the
        // NRVS deviations with the choice of what to refine, and the optional use of frequencies.
        if (calc_type == 3) {
            auto* limits = new wxBoxSizer(wxHORIZONTAL);
            AddLabelledField(inside, limits, "Low frequency limit (cm-1):  ", ID_PANEL_NRVS_LOW);
            limits->Add(20, 20);
            AddLabelledField(inside, limits, "High frequency limit (cm-1):  ", ID_PANEL_NRVS_HIGH);
            box->Add(limits, 0, wxALL, 5);
            auto* target = new wxBoxSizer(wxHORIZONTAL);
            AddLabelledField(inside, target, "Factor for NRVS deviations:  ", ID_PANEL_LSQ_NRVS_DEVIATION);
            target->Add(40, 20);
            target->Add(Label(inside, "Refine: "), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
            // The position is stored in lsq_refine_target: "Isotopes" is 0, "Orientations" is 1.
            const wxString targets[] = {"Isotopes", "Orientations"};
            target->Add(new wxChoice(inside, ID_PANEL_LSQ_TARGET, wxDefaultPosition,
                                     wxSize(90, -1), 2, targets),
                        0, wxALIGN_CENTER | wxALL, 5);
            box->Add(target, 0, wxALL, 5);
            auto* frequencies = new wxBoxSizer(wxHORIZONTAL);
            frequencies->Add(new wxCheckBox(inside, ID_PANEL_LSQ_USE_FREQUENCIES, "Use frequencies also"), 0,
                             wxALIGN_CENTER_VERTICAL | wxALL, 5);
            AddLabelledField(inside, frequencies, "Factor for frequency deviations:", ID_PANEL_LSQ_FREQ_DEVIATION);
            box->Add(frequencies, 0, 0);
        }
        top->Add(box, 0, wxALL, 5);
    }

    parent->SetSizer(top);
    parent->SetAutoLayout(true);
    // Fit gives the parent the size its controls need, and SetSizeHints makes that size its
    // minimum.
    if (fit) {
        top->Fit(parent);
        top->SetSizeHints(parent);
    }
}

// Binds each control's id to the address of a member, so that the two transfer calls can move all
// values at once. The lists cover every mode, and so also name ids that the current panel lacks:
// with calc_type 1, for instance, there is no ID_PANEL_LSQ_INCREMENT field. A new control needs an
// entry here as well as its lines in LoadSettings and StoreSettings.
void MainPanel::BindMembers()
{
    const struct {
        int id;
        double* member;
    } doubles[] = {
        {ID_PANEL_LSQ_END_CRITERION, &lsq_end_criterion_},   {ID_PANEL_LSQ_STEP_FACTOR, &lsq_step_factor_},
        {ID_PANEL_LSQ_INCREMENT, &lsq_increment_},           {ID_PANEL_NRVS_LOW, &nrvs_low_frequency_},
        {ID_PANEL_NRVS_HIGH, &nrvs_high_frequency_},         {ID_PANEL_LSQ_CORRELATION_STEP, &lsq_correlation_step_factor_},
        {ID_PANEL_LSQ_FREQ_DEVIATION, &lsq_freq_deviation_factor_}, {ID_PANEL_LSQ_CHANGE_LIMIT, &lsq_change_limit_},
        {ID_PANEL_LSQ_NRVS_DEVIATION, &lsq_nrvs_deviation_factor_}, {ID_PANEL_LSQ_ERROR_CHANGE, &lsq_error_relative_change_},
    };
    for (const auto& d : doubles)
        BindDouble(d.id, d.member, false, -kNoLimit, kNoLimit);
    const struct {
        int id;
        bool* member;
    } flags[] = {
        {ID_PANEL_LSQ_DO_ERRORS, &lsq_do_errors_},
        {ID_PANEL_LSQ_DO_CORRELATIONS, &lsq_do_correlations_},
        {ID_PANEL_LSQ_USE_FREQUENCIES, &lsq_use_frequencies_},
        {ID_PANEL_NRVS_CHECK, &nrvs_enabled_},
        {ID_PANEL_IXS_CHECK, &ixs_enabled_},
        {ID_PANEL_ATOMS_PLOT, &atoms_plot_enabled_},
        {ID_PANEL_SPECTRA_PLOT_CHECK, &spectra_plot_enabled_},
        {ID_PANEL_MODES_TEXT, &write_modes_text_},
        {ID_PANEL_SPECTRUM_FILE, &write_spectrum_plot_},
        {ID_PANEL_SYMMETRY_ONLY, &symmetry_only_},
        {ID_PANEL_FREQUENCIES_ONLY, &frequencies_only_},
    };
    for (const auto& f : flags)
        BindCheckBox(f.id, f.member);
    // Radio boxes and the choice are bound by position, counted from 0, which is why the order of
    // their texts is fixed.
    BindRadioBox(ID_PANEL_OUTPUT_DESTINATION, &show_output_window_);
    BindRadioBox(ID_PANEL_LSQ_MODE, &calc_type_);
    BindRadioBox(ID_PANEL_LSQ_ORDER, &lsq_negative_increment_);
    BindChoice(ID_PANEL_LSQ_TARGET, &lsq_refine_target_);
}

// Copies the globals into the members and does not touch the controls; TransferDataToWindow must
// follow to show the values. Integer flags become bool here, so any nonzero flag loads as true and
// is stored again as 1.
void MainPanel::LoadSettings()
{
    // Changes the global itself and not just the member, because CreateControls picks the
    // parameter group from the global.
    if (!nrvs_enabled && calc_type == 3)
        calc_type = 0;
    lsq_end_criterion_ = lsq_end_criterion;
    lsq_step_factor_ = lsq_step_factor;
    lsq_increment_ = lsq_increment;
    nrvs_low_frequency_ = nrvs_low_frequency;
    nrvs_high_frequency_ = nrvs_high_frequency;
    lsq_do_errors_ = lsq_do_errors != 0;
    lsq_do_correlations_ = lsq_do_correlations != 0;
    lsq_use_frequencies_ = lsq_use_frequencies != 0;
    lsq_correlation_step_factor_ = lsq_correlation_step_factor;
    lsq_freq_deviation_factor_ = lsq_freq_deviation_factor;
    lsq_change_limit_ = lsq_change_limit;
    lsq_nrvs_deviation_factor_ = lsq_nrvs_deviation_factor;
    lsq_error_relative_change_ = lsq_error_relative_change;
    lsq_refine_target_ = lsq_refine_target;
    calc_type_ = calc_type;
    nrvs_enabled_ = nrvs_enabled != 0;
    ixs_enabled_ = ixs_enabled != 0;
    atoms_plot_enabled_ = atoms_plot_enabled != 0;
    spectra_plot_enabled_ = spectra_plot_enabled != 0;
    write_modes_text_ = write_modes_text != 0;
    write_spectrum_plot_ = write_spectrum_plot != 0;
    symmetry_only_ = symmetry_only != 0;
    frequencies_only_ = frequencies_only != 0;
    show_output_window_ = show_output_window;
    lsq_negative_increment_ = lsq_negative_increment;
}

// Reads the controls into the members and then writes the members to the globals. It does not
// rebuild anything or clear results_valid; callers that need this compare the values before and
// after, as ChangeLeastSquaresMode does.
void MainPanel::StoreSettings()
{
    TransferDataFromWindow();
    // Kept before the global is overwritten, as the test below needs the old value.
    const int nrvs_before = nrvs_enabled;
    nrvs_enabled = nrvs_enabled_ ? 1 : 0;
    // The same rule as in LoadSettings, applied to the member before it is stored: with NRVS off,
    // mode 3 becomes 0.
    if (!nrvs_enabled_ && calc_type_ == 3)
        calc_type_ = 0;
    // The spectra window is closed when the NRVS switch changes. The pointer is cleared at once,
    // since the rest of the program takes null to mean that there is no such window.
    if (nrvs_enabled != nrvs_before && spec_frame) {
        spec_frame->Destroy();
        spec_frame = nullptr;
    }
    calc_type = calc_type_;
    write_modes_text = write_modes_text_ ? 1 : 0;
    atoms_plot_enabled = atoms_plot_enabled_ ? 1 : 0;
    write_spectrum_plot = write_spectrum_plot_ ? 1 : 0;
    symmetry_only = symmetry_only_ ? 1 : 0;
    spectra_plot_enabled = spectra_plot_enabled_ ? 1 : 0;
    frequencies_only = frequencies_only_ ? 1 : 0;
    show_output_window = show_output_window_;
    lsq_end_criterion = lsq_end_criterion_;
    lsq_step_factor = lsq_step_factor_;
    lsq_increment = lsq_increment_;
    lsq_negative_increment = lsq_negative_increment_;
    ixs_enabled = ixs_enabled_ ? 1 : 0;
    nrvs_low_frequency = nrvs_low_frequency_;
    nrvs_high_frequency = nrvs_high_frequency_;
    lsq_freq_deviation_factor = lsq_freq_deviation_factor_;
    lsq_use_frequencies = lsq_use_frequencies_ ? 1 : 0;
    lsq_change_limit = lsq_change_limit_;
    lsq_nrvs_deviation_factor = lsq_nrvs_deviation_factor_;
    lsq_refine_target = lsq_refine_target_;
}

// Takes four least-squares values from the globals into the members, so that a later StoreSettings
// does not put the older ones back. The transfer then rewrites every bound control, not just these
// four; edits in the others survive because OnControlChanged has already put them in their
// members.
void MainPanel::ShowRefinedSettings()
{
    lsq_step_factor_ = lsq_step_factor;
    lsq_end_criterion_ = lsq_end_criterion;
    lsq_increment_ = lsq_increment;
    lsq_refine_target_ = lsq_refine_target;
    TransferDataToWindow();
}

// The label is not bound to a member, so the transfer calls do not refresh it. This has to be
// called again after cartesian_force_mode changes.
void MainPanel::ShowCartesianLabel() { SetControlLabel(ID_PANEL_CARTESIAN_LABEL, CartesianForceLabel(cartesian_force_mode)); }

namespace {

// The main window of the panel: its parent, or on a screen too small for
// the Control window the window whose scrolled part holds the panel.
MainFrame* FrameOf(wxWindow* panel) { return dynamic_cast<MainFrame*>(wxGetTopLevelParent(panel)); }

}  // namespace

void MainPanel::OnLeastSquaresMode(wxCommandEvent&)
{
    // A changed mode replaces the Control window during this call, so no member of this panel may
    // be used after it. The same holds for OnNrvsCheck.
    if (MainFrame* frame = FrameOf(this))
        ChangeLeastSquaresMode(*frame);
}

void MainPanel::OnNrvsCheck(wxCommandEvent&)
{
    if (MainFrame* frame = FrameOf(this))
        ChangeNrvsSwitch(*frame);
}

// Replaces the panel and then closes both plot windows, opening each again only if its switch is
// on, with_results is true and results_valid is set. Callers must have written the changed
// settings to the globals first.
void RebuildWindows(MainFrame& frame, bool with_results)
{
    ReportBell();
    frame.ReplaceControlPanel(600);
    // A new panel starts with the text "file name", so the path has to be set again.
    if (wxWindow* label = frame.FindWindow(ID_PANEL_FILE_NAME))
        label->SetLabel(FromPath(current_file_path));
    if (atoms_frame) {
        atoms_frame->Destroy();
        atoms_frame = nullptr;
    }
    if (atoms_plot_enabled && with_results && results_valid)
        OpenAtomsWindow(frame);
    if (spec_frame) {
        spec_frame->Destroy();
        spec_frame = nullptr;
    }
    if (spectra_plot_enabled && with_results && results_valid) {
        OpenSpectraWindow(frame);
        // Brings the main window back to the front after the spectra window has opened.
        frame.Raise();
    }
    // Makes the frame lay itself out again around the new panel.
    frame.SendSizeEvent();
}

void ChangeLeastSquaresMode(MainFrame& frame)
{
    if (!frame.control_panel)
        return;
    // StoreSettings overwrites calc_type, so the old mode is kept for the comparison. Going from
    // "None" to "Step-by-step" gives 0 and 2 and rebuilds the panel with the step group; choosing
    // the current mode again only stores the settings. The results stay valid, so the plot windows
    // can open again.
    const int before = calc_type;
    frame.control_panel->StoreSettings();
    if (calc_type != before)
        RebuildWindows(frame, true);
}

namespace {

// Common to the NRVS and IXS switches: member names the panel's flag and setting is the matching
// global, changed through the reference.
void ChangeSwitch(MainFrame& frame, bool MainPanel::*member, int& setting)
{
    if (!frame.control_panel)
        return;
    frame.control_panel->TransferDataFromWindow();
    const bool on = frame.control_panel->*member;
    // The global still holds the old state here. If it already agrees with the check box, the
    // results are kept and nothing is rebuilt.
    if (on == (setting != 0))
        return;
    // Both values must be set before the rebuild. The new panel reads the switch from its global,
    // and with results_valid at 0 RebuildWindows closes the plot windows and opens neither,
    // although it is called with true.
    setting = on ? 1 : 0;
    results_valid = 0;
    RebuildWindows(frame, true);
}

}  // namespace

// Switching NRVS off while calc_type is 3 also ends that mode: the new panel's LoadSettings finds
// nrvs_enabled at 0 and sets calc_type to 0, and the radio box is built with three buttons.
void ChangeNrvsSwitch(MainFrame& frame) { ChangeSwitch(frame, &MainPanel::nrvs_enabled_, nrvs_enabled); }

void ChangeIxsSwitch(MainFrame& frame) { ChangeSwitch(frame, &MainPanel::ixs_enabled_, ixs_enabled); }
