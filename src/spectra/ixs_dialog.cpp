/*
 * Edits the IXS settings and the supercell's added-cell counts in a modal dialog that works on
 * copies. Run copies the globals into members, builds the controls, ties each member to its field
 * by id and shows the dialog; typed values reach the globals only through Store. OK passes through
 * Validate and is stored by Run after the dialog has ended, Calculate skips the checks and is
 * stored by its handler before the end, and Cancel drops the copies. A new setting needs a member,
 * a control, a binding and a line in both copying blocks.
 */
#include "spectra/ixs_dialog.h"

#include "base/report.h"
#include "base/validators_gui.h"
#include "run/run_settings.h"
#include "spectra/read_observed_dialog.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectral_text.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The bindings, the button events and TypedValue find a control by its id, so each field needs one
// of its own; the plain labels share ID_LABEL because nothing looks them up.
enum {
    ID_LABEL = 8710,
    ID_CALCULATE = 8581,
    ID_FILES = 8589,
    ID_Q_SOURCE = 8206,
    ID_ZONE_H = 8803,
    ID_ZONE_K = 8804,
    ID_ZONE_L = 8805,
    ID_TWO_THETA = 8806,
    ID_INDEX_H = 8807,
    ID_INDEX_K = 8808,
    ID_INDEX_L = 8809,
    ID_BASE = 8810,
    ID_WIDTH_AT_0 = 8811,
    ID_WIDTH_AT_1000 = 8136,
    ID_TFAC = 8812,
    ID_WAVELENGTH = 8813,
    ID_TEMPERATURE = 8814,
    ID_LINE_SHAPE = 8207,
    ID_GAUSSIAN_FRACTION = 8920,
    ID_CELLS_TEXT = 9021,
    ID_ADDED_A_LABEL = 8127,
    ID_ADDED_B_LABEL = 8128,
    ID_ADDED_C_LABEL = 8129,
    ID_ADDED_A = 8637,
    ID_ADDED_B = 8638,
    ID_ADDED_C = 8639,
    ID_READ_OBSERVED = 8816,
    ID_FIRST_MULTIPLE = 8918,
    ID_LAST_MULTIPLE = 8919,
};

// The end code of the Calculate button.
constexpr int kCalculateEnd = 5;
constexpr double kNoLimit = 1e10;
constexpr int kNoIntLimit = 65535;
constexpr int kFieldWidth = 60;

// The parent window owns the label and deletes it; the sizer only places it. The same holds for
// the two helpers below.
void AddLabel(wxWindow* parent, wxSizer* sizer, const wxString& text, int id = ID_LABEL, int border = 5)
{
    sizer->Add(new wxStaticText(parent, id, text), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
}

void AddField(wxWindow* parent, wxSizer* sizer, int id, int width = kFieldWidth, int border = 5)
{
    sizer->Add(new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1)), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, border);
}

void AddButtonOfWidth(wxWindow* parent, wxSizer* sizer, int id, const wxString& label)
{
    sizer->Add(new wxButton(parent, id, label, wxDefaultPosition, wxSize(kFieldWidth, -1)), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

// The number in the field with that id as OK reads it, after the field's
// own check; kept when there is no such field.
template <class T>
T TypedValue(wxWindow* window, int id, T kept)
{
    wxWindow* field = window->FindWindow(id);
    // T comes from the type of kept, so an int member finds only an int validator and a double
    // member only a double one. A field with another validator, or none, gives kept back without a
    // message.
    auto* validator = field ? dynamic_cast<NumberFieldValidator<T>*>(field->GetValidator()) : nullptr;
    return validator ? validator->LastValue() : kept;
}

}  // namespace

int RunIxsParametersDialog(wxWindow* parent)
{
    // The dialog can live on the stack because Run returns only after it has closed.
    CIXS dialog;
    return dialog.Run(parent);
}

int CIXS::Run(wxWindow* parent)
{
    if (!Create(parent, "Inelastic X-ray Scattering Parameters", "IXSPARAMS"))
        return kCancelled;
    const IxsSettings& x = IxsParameters;
    use_indices_ = x.use_indices;
    zone_h_ = x.zone_h;
    zone_k_ = x.zone_k;
    zone_l_ = x.zone_l;
    two_theta_ = x.two_theta;
    index_h_ = x.index_h;
    index_k_ = x.index_k;
    index_l_ = x.index_l;
    base_ = x.base;
    width_at_0_ = x.width_at_0;
    width_at_1000_ = x.width_at_1000;
    tfac_ = x.tfac;
    wavelength_ = x.wavelength;
    temperature_ = x.temperature;
    line_shape_ = x.line_shape;
    gaussian_fraction_ = x.gaussian_fraction;
    first_multiple_ = x.first_multiple;
    last_multiple_ = x.last_multiple;
    added_a_ = supercell_added_a;
    added_b_ = supercell_added_b;
    added_c_ = supercell_added_c;

    // The controls come first because the bindings below name theirs by id.
    CreateControls();
    BindRadioBox(ID_Q_SOURCE, &use_indices_);
    BindInt(ID_ZONE_H, &zone_h_, false, -kNoIntLimit, kNoIntLimit);
    BindInt(ID_ZONE_K, &zone_k_, false, -kNoIntLimit, kNoIntLimit);
    BindInt(ID_ZONE_L, &zone_l_, false, -kNoIntLimit, kNoIntLimit);
    // These ten real fields share one wide range, so the table only pairs each id with its member.
    // The range itself lets 0 and negative numbers through; the wavelength is looked at again in
    // Validate.
    const struct {
        int id;
        double* member;
    } doubles[] = {
        {ID_TWO_THETA, &two_theta_}, {ID_INDEX_H, &index_h_},       {ID_INDEX_K, &index_k_},
        {ID_INDEX_L, &index_l_},     {ID_BASE, &base_},             {ID_WIDTH_AT_0, &width_at_0_},
        {ID_WIDTH_AT_1000, &width_at_1000_}, {ID_TFAC, &tfac_},     {ID_WAVELENGTH, &wavelength_},
        {ID_TEMPERATURE, &temperature_},
    };
    for (const auto& d : doubles)
        BindDouble(d.id, d.member, false, -kNoLimit, kNoLimit);
    BindRadioBox(ID_LINE_SHAPE, &line_shape_);
    // The fraction weights the Gaussian and the rest of 1 goes to the Lorentzian, 0.3 giving 0.3
    // and 0.7, so this field has real limits.
    BindDouble(ID_GAUSSIAN_FRACTION, &gaussian_fraction_, true, 0.0, 1.0);
    // Checked with the zone and wavelength as the series checks them (Validate).
    BindInt(ID_FIRST_MULTIPLE, &first_multiple_, false, -kNoIntLimit, kNoIntLimit);
    BindInt(ID_LAST_MULTIPLE, &last_multiple_, false, -kNoIntLimit, kNoIntLimit);
    BindInt(ID_ADDED_A, &added_a_, false, -kNoIntLimit, kNoIntLimit);
    BindInt(ID_ADDED_B, &added_b_, false, -kNoIntLimit, kNoIntLimit);
    BindInt(ID_ADDED_C, &added_c_, false, -kNoIntLimit, kNoIntLimit);
    Bind(wxEVT_BUTTON, &CIXS::OnCalculate, this, ID_CALCULATE);
    Bind(wxEVT_BUTTON, &CIXS::OnFiles, this, ID_FILES);
    Bind(wxEVT_BUTTON, &CIXS::OnReadObserved, this, ID_READ_OBSERVED);

    const int end = RunModal();
    if (end == kCalculateEnd)
        return kCalculate;   // stored by OnCalculate
    if (end != wxID_OK)
        return kCancelled;
    // wxWidgets ends a dialog with wxID_OK only after Validate and TransferDataFromWindow have
    // succeeded, so the members hold checked values here.
    Store();
    return kAccepted;
}

void CIXS::Store()
{
    IxsSettings& x = IxsParameters;
    x.use_indices = use_indices_;
    x.zone_h = zone_h_;
    x.zone_k = zone_k_;
    x.zone_l = zone_l_;
    x.two_theta = two_theta_;
    x.index_h = index_h_;
    x.index_k = index_k_;
    x.index_l = index_l_;
    x.base = base_;
    x.width_at_0 = width_at_0_;
    x.width_at_1000 = width_at_1000_;
    x.tfac = tfac_;
    x.wavelength = wavelength_;
    x.temperature = temperature_;
    x.line_shape = line_shape_;
    x.gaussian_fraction = gaussian_fraction_;
    x.first_multiple = first_multiple_;
    x.last_multiple = last_multiple_;
    supercell_added_a = added_a_;
    supercell_added_b = added_b_;
    supercell_added_c = added_c_;
    // Without a width of its own at 1000 cm-1 the line keeps its width.
    x.width_at_1000 = IxsWidthAt1000(x);
}

void CIXS::OnCalculate(wxCommandEvent&)
{
    // The fields are taken as they stand, without the checks of OK.
    TransferDataFromWindow();
    // Run does not store for this end code, so the members must reach the globals before the
    // dialog ends.
    Store();
    EndModal(kCalculateEnd);
}

// OK calls this before the fields are transferred, when the members can still hold older values;
// the zone, wavelength and multiples are therefore taken from the validators. The base check goes
// first because TypedValue relies on each field having been checked.
bool CIXS::Validate()
{
    if (!Validialog::Validate())
        return false;
    const std::string problem = IxsMultiplesProblem(
        TypedValue(this, ID_FIRST_MULTIPLE, first_multiple_), TypedValue(this, ID_LAST_MULTIPLE, last_multiple_),
        TypedValue(this, ID_ZONE_H, zone_h_), TypedValue(this, ID_ZONE_K, zone_k_),
        TypedValue(this, ID_ZONE_L, zone_l_), TypedValue(this, ID_WAVELENGTH, wavelength_));
    if (problem.empty())
        return true;
    ShowError(problem);
    // The wording of the message picks the field: a text that starts with "First" puts the focus
    // on the first multiple, any other on the last. Rewording those messages can move the focus.
    if (wxWindow* field = FindWindow(problem.rfind("First", 0) == 0 ? ID_FIRST_MULTIPLE : ID_LAST_MULTIPLE))
        field->SetFocus();
    return false;
}

void CIXS::OnFiles(wxCommandEvent&) {}

void CIXS::OnReadObserved(wxCommandEvent&)
{
    RunReadObservedDialog(this);
}

// Stacks the rows from top to bottom; the order of creation is also the order in which Tab visits
// the controls. The fields start empty and get their members through the bindings made afterwards.
void CIXS::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    // 1. Buttons, right-aligned.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    AddButtonOfWidth(this, buttons, ID_CALCULATE, "Calculate");
    AddButtonOfWidth(this, buttons, ID_FILES, "Files");
    buttons->Add(10, 20);
    AddButtonOfWidth(this, buttons, kHelpButtonId, "Help");
    // Cancel and OK carry stock ids, so wxWidgets closes the dialog itself and no handler is bound
    // for them.
    AddButtonOfWidth(this, buttons, wxID_CANCEL, "Cancel");
    AddButtonOfWidth(this, buttons, wxID_OK, "OK");
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    // 2. Q by zone and 2-theta, or by indices.
    auto* q_row = new wxBoxSizer(wxHORIZONTAL);
    // The position of a choice is its number, 0 for zone and 2-theta and 1 for indices, so the
    // order must agree with use_indices.
    const wxString sources[] = {"Zone, 2Th", "Indices"};
    q_row->Add(new wxRadioBox(this, ID_Q_SOURCE, "", wxDefaultPosition, wxDefaultSize, 2, sources, 1,
                              wxRA_SPECIFY_COLS),
               0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    auto* q_lines = new wxBoxSizer(wxVERTICAL);
    auto* zone_line = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(this, zone_line, "Zone:");
    for (int id : {ID_ZONE_H, ID_ZONE_K, ID_ZONE_L})
        AddField(this, zone_line, id);
    AddLabel(this, zone_line, "2-theta");
    AddField(this, zone_line, ID_TWO_THETA);
    q_lines->Add(zone_line, 0, wxALL, 0);
    auto* index_line = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(this, index_line, "Indices:");
    for (int id : {ID_INDEX_H, ID_INDEX_K, ID_INDEX_L})
        AddField(this, index_line, id);
    q_lines->Add(index_line, 0, wxALL, 0);
    q_row->Add(q_lines, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    top->Add(q_row, 0, wxALL, 5);

    // 3. Base frequency and widths.
    auto* width_row = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(this, width_row, "Base:");
    AddField(this, width_row, ID_BASE);
    width_row->Add(10, 20);
    AddLabel(this, width_row, "Width (0 cm-1):");
    AddField(this, width_row, ID_WIDTH_AT_0);
    AddLabel(this, width_row, "Width (1000 cm-1):");
    AddField(this, width_row, ID_WIDTH_AT_1000);
    top->Add(width_row, 0, wxALL, 5);

    // 4. Displacement factor, wavelength and temperature.
    auto* beam_row = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(this, beam_row, "TFac:");
    AddField(this, beam_row, ID_TFAC);
    beam_row->Add(10, 20);
    AddLabel(this, beam_row, "Wavelength:");
    AddField(this, beam_row, ID_WAVELENGTH, 80);   // room for its seven decimals
    beam_row->Add(10, 20);
    AddLabel(this, beam_row, "Temp:");
    AddField(this, beam_row, ID_TEMPERATURE);
    top->Add(beam_row, 0, wxALL, 5);

    // 5. Line shape.
    auto* shape_row = new wxBoxSizer(wxHORIZONTAL);
    // The order follows LineShape in spectra/line_shapes.h: Gaussian 0, Lorentzian 1, Voigt 2.
    const wxString shapes[] = {"Gaussian", "Lorentzian", "Voigt"};
    shape_row->Add(new wxRadioBox(this, ID_LINE_SHAPE, "Line shape", wxDefaultPosition, wxDefaultSize, 3, shapes, 1,
                                  wxRA_SPECIFY_ROWS),
                   0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    AddLabel(this, shape_row, "Gaussian in Voigt (0-1);   ", ID_LABEL, 0);
    AddField(this, shape_row, ID_GAUSSIAN_FRACTION, 40, 0);
    top->Add(shape_row, 0, wxALL, 5);

    // 6. The added cells of the supercell. The note takes the room its two
    // lines need in the toolkit's font.
    top->Add(new wxStaticText(this, ID_CELLS_TEXT,
                              "Enter the number of unit cells added in each primitive-axis direction.  \n"
                              "Enter all zeroes for a gamma-point calculation."),
             0, wxALL, 5);
    // Two columns, so the label and the field added in each turn of the loop make one row.
    auto* cells = new wxFlexGridSizer(2);
    const std::pair<int, int> axes[] = {{ID_ADDED_A_LABEL, ID_ADDED_A}, {ID_ADDED_B_LABEL, ID_ADDED_B},
                                        {ID_ADDED_C_LABEL, ID_ADDED_C}};
    const char* axis_labels[] = {"a-axis:", "b-axis:", "c-axis:"};
    for (int i = 0; i < 3; ++i) {
        AddLabel(this, cells, axis_labels[i], axes[i].first, 2);
        AddField(this, cells, axes[i].second, 90, 2);
    }
    top->Add(cells, 0, wxALL, 5);

    // 7. Observed spectra, and the multiples of the zone that the IXS
    // series runs over.
    auto* observed_row = new wxBoxSizer(wxHORIZONTAL);
    observed_row->Add(20, 20);
    observed_row->Add(new wxButton(this, ID_READ_OBSERVED, "Read Observed"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    observed_row->Add(20, 20);
    AddLabel(this, observed_row, "First multiple:");
    AddField(this, observed_row, ID_FIRST_MULTIPLE, 40);
    AddLabel(this, observed_row, "Last multiple:");
    AddField(this, observed_row, ID_LAST_MULTIPLE, 40);
    top->Add(observed_row, 0, wxALL, 5);

    // Hands the sizer to the dialog and sizes the dialog to its contents, so it must follow the
    // last row.
    SetSizerAndFit(top);
}
