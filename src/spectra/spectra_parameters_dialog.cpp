/*
 * Edits the plot settings and the force-constant lists of the PED curves in a modal dialog. Run
 * copies the globals into members and binds the controls to them; OnOk checks every field and
 * list, and only then writes the copies back and ends the dialog. The font takes another path:
 * OnFont changes it in SpectraPlotParams directly, and OnOk carries it over the copy. Three more
 * buttons open further dialogs on top of this one.
 */
#include "spectra/spectra_parameters_dialog.h"

#include "base/report.h"
#include "base/utilities_gui.h"
#include "base/validators.h"
#include "spectra/ixs_dialog.h"
#include "spectra/nrvs_parameters_dialog.h"
#include "spectra/ped_fcon_lists.h"
#include "spectra/read_observed_dialog.h"
#include "spectra/spectra_plot.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

// One row for each curve, in the order red, green, blue. The IDs are not consecutive, so they need
// a table, unlike the list fields, which are reached as ID_PED_LIST_1 + b.
const int Cspecvars::kColourIds[kPedCurves][3] = {
    {8136, 8149, 8150}, {8151, 8917, 8918}, {8919, 8920, 8921}, {8916, 8300, 8301}};

namespace {

constexpr int kBorder = 5;
constexpr int kFieldWidth = 70;
constexpr int kListWidth = 190;
constexpr int kColourWidth = 50;

// The parent is separate from the sizer because controls inside a static box are made as children
// of that box, not of the dialog. The default flag suits horizontal and grid sizers; a vertical
// sizer needs other flags.
void AddLabel(wxWindow* parent, wxSizer* sizer, const wxString& text, int flags = wxALIGN_CENTER_VERTICAL)
{
    sizer->Add(new wxStaticText(parent, Cspecvars::ID_LABEL, text), 0, flags | wxALL, kBorder);
}

void AddField(wxWindow* parent, wxSizer* sizer, int id, int width = kFieldWidth)
{
    sizer->Add(new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1)), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
}

wxButton* AddPushButton(wxWindow* parent, wxSizer* sizer, int id, const wxString& label,
                        int alignment = wxALIGN_CENTER_VERTICAL)
{
    auto* button = new wxButton(parent, id, label);
    sizer->Add(button, 0, alignment | wxALL, kBorder);
    return button;
}

}  // namespace

int Cspecvars::Run(wxWindow* parent)
{
    if (!Create(parent, "Spectra Plotting Parameters", "HIDD_SPECVARS"))
        return 0;
    // Working copy for the bound controls, so that Cancel leaves the plot settings alone. OnOk
    // writes the whole structure back, so a field that something else stores while the dialog is
    // open is overwritten unless it is carried over as the font is.
    values_ = SpectraPlotParams;
    displacement_scale_ = displacement_scale;
    // The settings keep these switches as int, while the check boxes are bound to bool; OnOk turns
    // them back into 0 or 1.
    print_title_ = SpectraPlotParams.print_title != 0;
    print_species_ = SpectraPlotParams.print_species != 0;
    // lists_ is bound to the fields, while shown_lists_ keeps the opening text, against which OnOk
    // decides whether a list was edited.
    for (int b = 0; b < kPedCurves; ++b)
        shown_lists_[b] = lists_[b] = FormatPedFconList(b);
    CreateControls();

    const std::pair<int, double*> doubles[] = {
        {ID_IR_MIN_TRANSMISSION, &values_.ir_min_transmission},
        {ID_DISPLACEMENT_SCALE, &displacement_scale_},
        {ID_HORIZONTAL_SCALE, &values_.horizontal_scale},
        {ID_DRAWING_LINE_WIDTH, &values_.drawing_line_width},
        {ID_RAMAN_FACTOR_A, &values_.raman_factor_a},
        {ID_RAMAN_FACTOR_B, &values_.raman_factor_b},
        {ID_IR_MAX_INTENSITY, &values_.ir_max_intensity},
        {ID_RAMAN_MAX_INTENSITY, &values_.raman_max_intensity},
        {ID_IR_LINE_WIDTH, &values_.ir_line_width},
        {ID_RAMAN_LINE_WIDTH, &values_.raman_line_width},
        {ID_MIN_WAVENUMBER, &values_.min_wavenumber},
        {ID_MAX_WAVENUMBER, &values_.max_wavenumber},
    };
    for (const auto& [id, value] : doubles)
        BindDouble(id, value);
    BindRadioBox(ID_IR_MODE, &values_.ir_resonance_up);
    BindRadioBox(ID_HORIZONTAL_UNITS, &values_.horizontal_units);
    BindCheckBox(ID_PRINT_TITLE, &print_title_);
    BindCheckBox(ID_PRINT_SPECIES, &print_species_);
    BindInt(ID_PED_LINE_WIDTH, &values_.ped_line_width);
    BindChoice(ID_PED_MODE, &values_.ped_mode);
    // The list IDs run on from ID_PED_LIST_1, so curve b has ID 9006 + b. Each colour part is
    // bound with the limits 0 and 255.
    for (int b = 0; b < kPedCurves; ++b) {
        BindText(ID_PED_LIST_1 + b, &lists_[b]);
        for (int c = 0; c < 3; ++c)
            BindInt(kColourIds[b][c], &values_.ped_colours[b][c], true, 0, 255);
    }
    // Taken from SpectraPlotParams rather than values_, as the Font button changes the stored
    // font.
    ShowFontLabel(this, FromBytes(SpectraPlotParams.font.face), SpectraPlotParams.font.point_size, ID_FONT_LABEL);

    // OnOk handles the button without skipping the event, so the standard OK handling does not run
    // and the dialog closes only through EndModal there.
    Bind(wxEVT_BUTTON, &Cspecvars::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &Cspecvars::OnFont, this, ID_FONT);
    Bind(wxEVT_BUTTON, &Cspecvars::OnNrvsParameters, this, ID_NRVS_PARAMETERS);
    Bind(wxEVT_BUTTON, &Cspecvars::OnIxsParameters, this, ID_IXS_PARAMETERS);
    Bind(wxEVT_BUTTON, &Cspecvars::OnReadObserved, this, ID_READ_OBSERVED);
    return RunModal() == wxID_OK ? 1 : 0;
}

void Cspecvars::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    // The numbers in pairs of label and field, the buttons to the right.
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    // Four columns hold two pairs of label and field, so the eight entries below fill four rows
    // and neighbours in the table share one: factor A stands beside B, the infrared maximum beside
    // the Raman one. An entry added in the middle shifts all pairs after it.
    auto* grid = new wxFlexGridSizer(4, 0, 0);
    const std::pair<int, const char*> fields[] = {
        {ID_IR_MIN_TRANSMISSION, "Minimum transmission, infrared: "},
        {ID_DISPLACEMENT_SCALE, "Atomic motion scaling factor: "},
        {ID_HORIZONTAL_SCALE, "Horiz. scale factor (100/cm/in.): "},
        {ID_DRAWING_LINE_WIDTH, "Drawing line width (in.): "},
        {ID_RAMAN_FACTOR_A, "Raman intensity factors - A (spher.): "},
        {ID_RAMAN_FACTOR_B, "B (anisotropy): "},
        {ID_IR_MAX_INTENSITY, "Maximum intensities - Infrared: "},
        {ID_RAMAN_MAX_INTENSITY, "Raman: "},
    };
    for (const auto& [id, label] : fields) {
        AddLabel(this, grid, label, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        AddField(this, grid, id);
    }
    head->Add(grid, 0, wxALL, kBorder);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // These buttons stand in a vertical sizer, where only horizontal alignment has a meaning,
    // hence the flag in place of the default.
    AddPushButton(this, buttons, kHelpButtonId, "Help", wxALIGN_CENTER_HORIZONTAL);
    AddPushButton(this, buttons, wxID_CANCEL, "Cancel", wxALIGN_CENTER_HORIZONTAL);
    AddPushButton(this, buttons, wxID_OK, "OK", wxALIGN_CENTER_HORIZONTAL);
    head->AddStretchSpacer();
    head->Add(buttons, 0, wxALL, kBorder);
    top->Add(head, 0, wxEXPAND);

    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    // The index is stored as ir_resonance_up, so down has to stay item 0 and up item 1.
    const wxString ir_modes[] = {"Resonance down", "Resonance up"};
    modes->Add(new wxRadioBox(this, ID_IR_MODE, "Infrared mode", wxDefaultPosition, wxDefaultSize, 2, ir_modes, 1,
                              wxRA_SPECIFY_ROWS),
               0, wxALL, kBorder);
    // 0 is cm-1 and 1 is meV, as horizontal_units expects; the units box of the Read Observed
    // dialog has the opposite order.
    const wxString units[] = {"cm-1", "meV"};
    modes->Add(new wxRadioBox(this, ID_HORIZONTAL_UNITS, "Horizontal scale", wxDefaultPosition, wxDefaultSize, 2,
                              units, 1, wxRA_SPECIFY_ROWS),
               0, wxALL, kBorder);
    top->Add(modes);

    auto* text = new wxBoxSizer(wxHORIZONTAL);
    text->Add(new wxCheckBox(this, ID_PRINT_TITLE, "Print title"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    AddPushButton(this, text, ID_FONT, "Font");
    // The long sample text reserves width for a font name when the sizers are fitted; Run replaces
    // it through ShowFontLabel.
    text->Add(new wxStaticText(this, ID_FONT_LABEL, "Times new roman xxxxxxxxxxxxxxxxx - 21 pt"), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    text->Add(new wxCheckBox(this, ID_PRINT_SPECIES, "Print species, component"), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(text);

    auto* widths_row = new wxBoxSizer(wxHORIZONTAL);
    auto* widths = new wxStaticBoxSizer(wxHORIZONTAL, this, "Line widths");
    AddLabel(widths->GetStaticBox(), widths, "Infrared:");
    AddField(widths->GetStaticBox(), widths, ID_IR_LINE_WIDTH, 50);
    AddLabel(widths->GetStaticBox(), widths, "Raman:");
    AddField(widths->GetStaticBox(), widths, ID_RAMAN_LINE_WIDTH, 50);
    widths_row->Add(widths, 0, wxALL, kBorder);
    AddLabel(this, widths_row, "Limit wavenumbers - Minimum:");
    AddField(this, widths_row, ID_MIN_WAVENUMBER, 60);
    AddLabel(this, widths_row, "Maximum:");
    AddField(this, widths_row, ID_MAX_WAVENUMBER, 60);
    top->Add(widths_row);

    auto* more = new wxBoxSizer(wxHORIZONTAL);
    AddPushButton(this, more, ID_NRVS_PARAMETERS, "NRVS Parameters");
    AddPushButton(this, more, ID_READ_OBSERVED, "Read Observed");
    AddPushButton(this, more, ID_IXS_PARAMETERS, "IXS Parameters");
    top->Add(more);

    auto* ped = new wxStaticBoxSizer(wxVERTICAL, this, "PED Curves");
    wxWindow* box = ped->GetStaticBox();
    auto* ped_head = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(box, ped_head, "Line width:  ");
    AddField(box, ped_head, ID_PED_LINE_WIDTH, 50);
    AddLabel(box, ped_head, "Mode:  ");
    // The order gives the values of ped_mode: 0 raw, 1 infrared, 2 Raman, 3 NRVS.
    const wxString ped_modes[] = {"Raw fractions", "Infrared", "Raman", "NRVS"};
    ped_head->Add(new wxChoice(box, ID_PED_MODE, wxDefaultPosition, wxDefaultSize, 4, ped_modes), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    ped->Add(ped_head);
    // The flag 0 replaces the default vertical centring, which does not apply in the vertical
    // sizer of the box.
    AddLabel(box, ped, "                          FCONs                                Color - RGB, 0-255", 0);
    // Five columns make one row for each curve: label, list field and three colour fields. The
    // loop has to add exactly five items each time, or the later rows slip out of line.
    auto* curves = new wxFlexGridSizer(5, 0, 0);
    for (int b = 0; b < kPedCurves; ++b) {
        AddLabel(box, curves, FormatString("Curve %d: ", b + 1));
        AddField(box, curves, ID_PED_LIST_1 + b, kListWidth);
        for (int c = 0; c < 3; ++c)
            AddField(box, curves, kColourIds[b][c], kColourWidth);
    }
    ped->Add(curves);
    top->Add(ped, 0, wxEXPAND | wxALL, kBorder);

    SetSizerAndFit(top);
}

void Cspecvars::OnOk(wxCommandEvent&)
{
    // Every field and every list is checked before anything is stored, so
    // that a refused OK followed by Cancel changes nothing.
    if (!Validate())
        return;
    // Parsed numbers wait here until all lists have passed. If lists 1 and 3 were edited and 3 is
    // refused, list 1 is not stored either and the dialog stays open.
    std::vector<int> numbers[kPedCurves];
    bool edited[kPedCurves] = {};
    for (int b = 0; b < kPedCurves; ++b) {
        // The text is read from the control itself, because lists_ still holds the old text until
        // TransferDataFromWindow runs further down.
        auto* field = wxDynamicCast(FindWindow(ID_PED_LIST_1 + b), wxTextCtrl);
        // A character without a byte is kept (as UTF-8) to be refused and
        // quoted, never emptied into a cleared list.
        const std::string text = field ? NumberFieldText(field->GetValue()) : std::string();
        // A list left as it was shown keeps its numbers, also those beyond
        // this model's force constants (a list made for another model, or
        // the start-up lists): only what the user types is checked.
        edited[b] = text != shown_lists_[b];
        if (edited[b] && !ParsePedFconList(text, b, numbers[b], error_)) {
            ShowMessage(error_, "Error");
            if (field)
                field->SetFocus();
            return;
        }
    }
    // Fills values_, the switches and the scale from the controls. It is the last step that can
    // refuse, and the globals are written only after it.
    if (!TransferDataFromWindow())
        return;
    const PlotFont font = SpectraPlotParams.font;   // chosen with Font, stored already
    SpectraPlotParams = values_;
    SpectraPlotParams.font = font;
    SpectraPlotParams.print_title = print_title_ ? 1 : 0;
    SpectraPlotParams.print_species = print_species_ ? 1 : 0;
    displacement_scale = displacement_scale_;
    // Unedited lists are skipped, since their numbers were never parsed and storing the empty
    // vector would lose them.
    for (int b = 0; b < kPedCurves; ++b)
        if (edited[b])
            StorePedFconList(b, numbers[b]);
    EndModal(wxID_OK);
}

void Cspecvars::OnFont(wxCommandEvent&)
{
    // Works on the stored font, not on values_, so a font chosen here remains even if the dialog
    // is then cancelled.
    ChoosePlotFont(SpectraPlotParams.font, this);
    ShowFontLabel(this, FromBytes(SpectraPlotParams.font.face), SpectraPlotParams.font.point_size, ID_FONT_LABEL);
    Refresh();
}

void Cspecvars::OnNrvsParameters(wxCommandEvent&)
{
    RunNrvsParametersDialog(this);
}

void Cspecvars::OnIxsParameters(wxCommandEvent&)
{
    RunIxsParametersDialog(this);
}

void Cspecvars::OnReadObserved(wxCommandEvent&)
{
    // The inner dialog stores its settings and reads its file by itself, so cancelling this dialog
    // afterwards does not undo that.
    RunReadObservedDialog(this);
}

int RunSpectraParametersDialog(wxWindow* parent)
{
    Cspecvars dialog;
    return dialog.Run(parent);
}

void ShowSpectraParametersDialog()
{
    // Opens without a parent window. The result can be dropped because OnOk has already stored
    // everything.
    RunSpectraParametersDialog(nullptr);
}
