/*
 * Edits a copy of the NRVS settings in a modal window and stores the whole set when the user ends
 * it with OK. LoadFields takes the members from the shared settings, CreateControls builds the
 * window, the bindings in Run tie members to controls by id, and Run copies the members back.
 * Reading and deleting observed curves act on the shared data at once, so Cancel does not bring
 * the earlier data back. After either one, the members are loaded and shown again. The fixed
 * factor and the average row's scale are two fields for one number, which MirrorScale keeps equal
 * during typing, with setup_done_ as the guard against its own updates.
 */
#include "spectra/nrvs_parameters_dialog.h"

#include "base/file_names.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/observed_spectra.h"
#include "output/output_settings.h"
#include "run/calc_settings.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/observed_reader.h"
#include "spectra/read_observed_dialog.h"
#include "spectra/settings/spectra_params.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

namespace {

constexpr int kNrvs = 2;   // the observed-spectrum kind
constexpr int kBorder = 5;
constexpr int kCentred = wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL;
constexpr int kLeft = wxALIGN_CENTER_VERTICAL | wxALIGN_LEFT;
// Indexed by curve number: 0 is the average, 1 to 3 are the axes. The rows of the orientation grid
// and the last index of the observed arrays follow the same order.
const char* const kAxisNames[4] = {"Averaged", "x", "y", "z"};

// The labels share one id, which is harmless because their text is not changed after creation.
wxStaticText* Label(wxWindow* parent, const wxString& text) { return new wxStaticText(parent, Cnrvs::ID_LABEL, text); }

// Starts empty; the text comes from the member bound to the id. A height of -1 leaves the default
// height of the platform.
wxTextCtrl* Field(wxWindow* parent, int id, int width)
{
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
}

// A "Data from" cell: a fixed width, a long file name shortened in the middle.
wxStaticText* SourceCell(wxWindow* parent, int id)
{
    return new wxStaticText(parent, id, "No data", wxDefaultPosition, wxSize(150, -1),
                            wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
}

// Fixed width without autoresizing, so that a new count does not change the cell's size. The
// starting text has the same four characters that "%4d" gives for 0.
wxStaticText* CountCell(wxWindow* parent, int id)
{
    return new wxStaticText(parent, id, "   0", wxDefaultPosition, wxSize(30, -1), wxST_NO_AUTORESIZE);
}

void AddButtonTo(wxWindow* parent, wxSizer* sizer, int id, const wxString& label, const wxSize& size = wxDefaultSize)
{
    sizer->Add(new wxButton(parent, id, label, wxDefaultPosition, size), 0, kCentred | wxALL, kBorder);
}

// The point count decides, not the file name, so a name still stored for an empty curve is not
// shown as a source.
std::string SourceText(int config, int curve)
{
    return observed_ordinate_counts[config][kNrvs][curve] > 0 ? observed_file_names[config][kNrvs][curve]
                                                              : std::string("No data");
}

}  // namespace

// Returns false both when the window cannot be created and when it ends with anything but OK; in
// neither case are the members copied back.
bool Cnrvs::Run(wxWindow* parent)
{
    LoadFields();
    // Lowered before any control exists, so text events raised while the window is being set up
    // are ignored by MirrorScale.
    setup_done_ = false;
    if (!Create(parent, "NRVS Parameters", "NRVS"))
        return false;
    CreateControls(true);

    BindInt(ID_ACTIVE_ATOM_TYPE, &active_atom_type_);
    BindRadioBox(ID_NORMALIZATION, &normalization_);
    BindDouble(ID_FIXED_FACTOR, &fixed_factor_);
    BindRadioBox(ID_LINE_SHAPE, &line_shape_);
    BindDouble(ID_WIDTH, &width_);
    // The bounds 0.0 and 1.0 match the range given in the field's label.
    BindDouble(ID_GAUSSIAN_FRACTION, &gaussian_fraction_, true, 0.0, 1.0);
    BindCheckBox(ID_USE_DASHES, &dashes_);
    BindDouble(ID_DASH_LENGTH, &dash_length_);
    BindDouble(ID_DASH_RATIO, &dash_ratio_);
    BindCheckBox(ID_BARS_ONLY, &bars_only_);
    BindDouble(ID_BAR_SCALE, &bar_scale_);
    BindChoice(ID_ORIENTATION_SHOWN, &orientation_shown_);
    BindRadioBox(ID_UNITS, &units_);
    BindInt(ID_COLUMN, &column_);
    // Row 0 has no angle fields: CreateControls puts two lines in their place, so angles are bound
    // from row 1 on. theta_[0] and phi_[0] therefore go back to the store as they were loaded.
    for (int i = 0; i < 4; ++i) {
        BindCheckBox(ID_REFINE + i, &refine_[i]);
        BindDouble(ScaleId(i), &scale_[i]);
        if (i > 0) {
            BindDouble(ThetaId(i), &theta_[i]);
            BindDouble(PhiId(i), &phi_[i]);
        }
    }
    // Each Bind covers a run of consecutive ids, and the handler recovers the row by subtracting
    // the first id. The ids of a group must stay consecutive.
    Bind(wxEVT_BUTTON, &Cnrvs::OnReadAverage, this, ID_READ_AVERAGE, ID_READ_AVERAGE + 2);
    Bind(wxEVT_BUTTON, &Cnrvs::OnReadOriented, this, ID_READ_ORIENTED, ID_READ_ORIENTED + 3);
    // One range serves both delete groups, because the oriented ids 8169-8172 follow directly on
    // the average ids 8166-8168. Moving either group would break the range and the arithmetic in
    // OnDeleteData.
    Bind(wxEVT_BUTTON, &Cnrvs::OnDeleteData, this, ID_DELETE_AVERAGE, ID_DELETE_ORIENTED + 3);
    Bind(wxEVT_TEXT, &Cnrvs::OnScaleTextChanged, this, ID_AVERAGE_SCALE);
    Bind(wxEVT_TEXT, &Cnrvs::OnFixedFactorChanged, this, ID_FIXED_FACTOR);
    RefreshObservedGrid();
    setup_done_ = true;

    if (RunModal() != wxID_OK)
        return false;

    // From here on the user has accepted: the members go to the shared settings, some of which are
    // plain globals outside NrvsParameters.
    NrvsParameters.line_shape = line_shape_;
    ObservedReadSettings.column = column_;
    NrvsParameters.width = width_;
    nrvs_normalization_factor = fixed_factor_;
    NrvsParameters.gaussian_fraction = gaussian_fraction_;
    NrvsParameters.active_atom_type = active_atom_type_;
    NrvsParameters.bars_only = bars_only_ ? 1 : 0;
    NrvsParameters.bar_scale = bar_scale_;
    NrvsParameters.normalization = normalization_;
    dash_length = dash_length_;
    dash_ratio = dash_ratio_;
    NrvsParameters.use_dashes = dashes_ ? 1 : 0;
    nrvs_curve = orientation_shown_;
    // Only the rows of the main configuration, index 0, are written, since the angle, scale and
    // refine fields belong to it.
    for (int i = 0; i < 4; ++i) {
        NrvsOrientation& row = nrvs_orientations[0][i];
        row.theta = theta_[i];
        row.phi = phi_[i];
        row.fixed_scale = scale_[i];
        row.refine = refine_[i] ? 1 : 0;
    }
    // The average row's Scale field has the last word.
    nrvs_normalization_factor = scale_[0];
    ObservedReadSettings.units = units_;
    // Comes after the angles, scales and normalization factor are stored, so that the
    // recomputation can work from the new values.
    UpdateOrientationFactors();
    return true;
}

// Also called after a read or delete, when it replaces the members with the stored values. Besides
// reading it writes: the average rows of configurations 2 and 3 receive the current normalization
// factor as their scale, even if the dialog is then cancelled.
void Cnrvs::LoadFields()
{
    active_atom_type_ = NrvsParameters.active_atom_type;
    normalization_ = NrvsParameters.normalization;
    fixed_factor_ = nrvs_normalization_factor;
    line_shape_ = NrvsParameters.line_shape;
    width_ = NrvsParameters.width;
    gaussian_fraction_ = NrvsParameters.gaussian_fraction;
    dashes_ = NrvsParameters.use_dashes != 0;
    dash_length_ = dash_length;
    dash_ratio_ = dash_ratio;
    bars_only_ = NrvsParameters.bars_only != 0;
    bar_scale_ = NrvsParameters.bar_scale;
    orientation_shown_ = nrvs_curve;
    units_ = ObservedReadSettings.units;
    column_ = ObservedReadSettings.column;
    nrvs_orientations[1][0].fixed_scale = nrvs_normalization_factor;
    nrvs_orientations[2][0].fixed_scale = nrvs_normalization_factor;
    for (int i = 0; i < 4; ++i) {
        const NrvsOrientation& row = nrvs_orientations[0][i];
        theta_[i] = row.theta;
        phi_[i] = row.phi;
        scale_[i] = row.fixed_scale;
        refine_[i] = row.refine != 0;
    }
    // Overrides the value the loop took from row 0, so scale_[0] and fixed_factor_ start out
    // equal.
    scale_[0] = nrvs_normalization_factor;
}

// Rewrites the source and count labels from the stored data. The main configuration's average
// appears twice, in the first row of each grid, so both grids are refreshed whichever button was
// used. The loop limits must agree with the 3 and 4 rows built in CreateControls.
void Cnrvs::RefreshObservedGrid()
{
    for (int c = 0; c < kSpectrumConfigs; ++c) {
        SetControlLabel(ID_AVERAGE_SOURCE + c, FromPath(SourceText(c, 0)));
        SetControlLabel(ID_AVERAGE_COUNT + c, FormatString("%4d", observed_ordinate_counts[c][kNrvs][0]));
    }
    for (int o = 0; o < kSpectrumCurves; ++o) {
        SetControlLabel(ID_ORIENTATION_SOURCE + o, FromPath(SourceText(0, o)));
        SetControlLabel(ID_ORIENTATION_COUNT + o, FormatString("%4d", observed_ordinate_counts[0][kNrvs][o]));
    }
}

// Shows the members with the guard lowered, so that text events from the refilled fields do not
// start MirrorScale.
void Cnrvs::ReshowFields()
{
    setup_done_ = false;
    TransferDataToWindow();
    setup_done_ = true;
}

void Cnrvs::CreateControls(bool fit)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(Label(this, "Active atom type number:  "), 0, kCentred | wxALL, kBorder);
    row1->Add(Field(this, ID_ACTIVE_ATOM_TYPE, 50), 0, kCentred | wxALL, kBorder);
    // A spacer with proportion 1 takes up the spare width and pushes the three buttons to the
    // right edge; this works because the row is added with wxEXPAND.
    row1->Add(120, 20, 1);
    const wxSize button(60, -1);
    AddButtonTo(this, row1, kHelpButtonId, "Help", button);
    AddButtonTo(this, row1, wxID_CANCEL, "Cancel", button);
    AddButtonTo(this, row1, wxID_OK, "OK", button);
    top->Add(row1, 0, wxEXPAND);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    // wxRadioBox numbers its choices from 0 in this order, so reordering the labels would change
    // what a stored number selects. The field added next sits beside the last choice and holds its
    // factor.
    const wxString normalizations[] = {"Max to full", "Integ. inten.", "Fixed factor  -"};
    row2->Add(new wxRadioBox(this, ID_NORMALIZATION, "Normalization", wxDefaultPosition, wxDefaultSize, 3,
                             normalizations, 1, wxRA_SPECIFY_ROWS),
              0, wxALIGN_CENTER_VERTICAL);
    row2->Add(Field(this, ID_FIXED_FACTOR, 60), 0, wxALIGN_BOTTOM | wxALL, kBorder);
    top->Add(row2, 0, wxALL, kBorder);

    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    const wxString shapes[] = {"Gaussian", "Lorentzian", "Voigt"};
    row3->Add(new wxRadioBox(this, ID_LINE_SHAPE, "Line shape", wxDefaultPosition, wxDefaultSize, 3, shapes, 1,
                             wxRA_SPECIFY_ROWS),
              0, kCentred | wxALL, kBorder);
    auto* widths = new wxFlexGridSizer(2, 0, 0);
    widths->Add(Label(this, "Width (hwhh in cm-1):  "), 0, kLeft | wxALL, kBorder);
    widths->Add(Field(this, ID_WIDTH, 40), 0, kCentred);
    widths->Add(Label(this, "Gaussian in Voigt (0-1);   "), 0, kLeft);
    widths->Add(Field(this, ID_GAUSSIAN_FRACTION, 40), 0, kCentred);
    row3->Add(widths, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row3);

    auto* row4 = new wxBoxSizer(wxHORIZONTAL);
    row4->Add(new wxCheckBox(this, ID_USE_DASHES, "Use dashes in b/w"), 0, kCentred | wxALL, kBorder);
    row4->Add(10, 20);
    row4->Add(Label(this, "Dash length (in.):"), 0, kCentred | wxALL, kBorder);
    row4->Add(Field(this, ID_DASH_LENGTH, 80), 0, kCentred | wxALL, kBorder);
    row4->Add(Label(this, "   Dash ratio:"), 0, kCentred | wxALL, kBorder);
    row4->Add(Field(this, ID_DASH_RATIO, 80), 0, kCentred | wxALL, kBorder);
    top->Add(row4);

    auto* row5 = new wxBoxSizer(wxHORIZONTAL);
    row5->Add(new wxCheckBox(this, ID_BARS_ONLY, "Show bars only (no curve)"), 0, kCentred | wxALL, kBorder);
    row5->Add(20, 20);
    row5->Add(Label(this, "Scale for bars:"), 0, kCentred | wxALL, kBorder);
    row5->Add(Field(this, ID_BAR_SCALE, 80), 0, kCentred | wxALL, kBorder);
    top->Add(row5);

    auto* row6 = new wxBoxSizer(wxHORIZONTAL);
    row6->Add(Label(this, "Orientation to show in Spectra Window:  "), 0, kCentred | wxALL, kBorder);
    // With "None" at position 0, these positions are one above the curve numbers used elsewhere: x
    // is 2 here but 1 in kAxisNames and in the observed arrays.
    const wxString orientations[] = {"None", "Average", "x", "y", "z"};
    row6->Add(new wxChoice(this, ID_ORIENTATION_SHOWN, wxDefaultPosition, wxSize(90, -1), 5, orientations), 0,
              kCentred);
    row6->Add(40, 20);
    const wxString units[] = {"meV", "cm-1"};
    row6->Add(new wxRadioBox(this, ID_UNITS, "Units for input data", wxDefaultPosition, wxDefaultSize, 2, units, 1,
                             wxRA_SPECIFY_ROWS),
              0, kCentred | wxALL, kBorder);
    top->Add(row6);

    // Row 7: the averages of the three isotope configurations, and the column.
    auto* row7 = new wxBoxSizer(wxHORIZONTAL);
    auto* averages = new wxStaticBoxSizer(wxVERTICAL, this, "Observed spatial average spectra ( for isotopes if present )");
    wxWindow* box = averages->GetStaticBox();
    // Five columns, filled from left to right: the headings and each pass of the loop must add
    // exactly five cells, or the later rows shift.
    auto* grid7 = new wxFlexGridSizer(5, 0, 0);
    grid7->Add(Label(box, "Iso config"), 0, kCentred);
    grid7->Add(Label(box, "Data from"), 0, kLeft | wxALL, kBorder);
    grid7->Add(Label(box, "No."), 0, kCentred | wxALL, kBorder);
    grid7->Add(Label(box, "Read file"), 0, kCentred | wxALL, kBorder);
    grid7->Add(Label(box, "Delete Data"), 0, kCentred | wxALL, kBorder);
    const char* const configs[3] = {"1-main", "2", "3"};
    for (int c = 0; c < 3; ++c) {
        grid7->Add(Label(box, configs[c]), 0, kCentred | wxALL, kBorder);
        grid7->Add(SourceCell(box, ID_AVERAGE_SOURCE + c), 0, kLeft | wxALL, kBorder);
        grid7->Add(CountCell(box, ID_AVERAGE_COUNT + c), 0, kCentred | wxALL, kBorder);
        AddButtonTo(box, grid7, ID_READ_AVERAGE + c, FormatString("Read %d", c + 1));
        AddButtonTo(box, grid7, ID_DELETE_AVERAGE + c, FormatString("Delete %d", c + 1));
    }
    averages->Add(grid7);
    row7->Add(averages, 0, wxALL, kBorder);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* column_row = new wxBoxSizer(wxHORIZONTAL);
    column_row->Add(Label(this, "Read from column number: "), 0, kCentred | wxALL, kBorder);
    column_row->Add(Field(this, ID_COLUMN, 40), 0, kCentred | wxALL, kBorder);
    column->Add(column_row);
    column->Add(Label(this, "Column number applies to \nRead buttons below as well.\nFrequency is assumed to be\nin column 1."),
                0, wxALL, kBorder);
    row7->Add(column, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(row7, 0, wxEXPAND);

    // Group 8: the orientations of the main configuration.
    auto* oriented = new wxStaticBoxSizer(wxVERTICAL, this, "Observed spectra for orientations, main isotope configuration");
    box = oriented->GetStaticBox();
    // Nine columns: the orientation, four settings, source, count and two buttons. The average row
    // keeps to nine by adding two lines where the others have Theta and Phi.
    auto* grid8 = new wxFlexGridSizer(9, 0, 0);
    grid8->Add(Label(box, "Orient."), 0, kLeft);
    const char* const headings[] = {"Theta", "Phi", "LstSq", "Scale"};
    for (const char* heading : headings)
        grid8->Add(Label(box, heading), 0, kCentred | wxALL, kBorder);
    grid8->Add(Label(box, "Data from"), 0, kLeft | wxALL, kBorder);
    grid8->Add(Label(box, "No."), 0, kCentred | wxALL, kBorder);
    grid8->Add(Label(box, "Read File"), 0, kCentred | wxALL, kBorder);
    grid8->Add(Label(box, "Delete data"), 0, kCentred | wxALL, kBorder);
    const char* const rows[4] = {"Avg.", "x", "y", "z"};
    const char* const read_labels[4] = {"Read Avg.", "Read x", "Read y", "Read z"};
    const char* const delete_labels[4] = {"Delete Avg.", "Delete x", "Delete y", "Delete z"};
    for (int o = 0; o < 4; ++o) {
        grid8->Add(Label(box, rows[o]), 0, kCentred | wxALL, kBorder);
        if (o == 0) {
            for (int k = 0; k < 2; ++k)
                grid8->Add(new wxStaticLine(box, ID_LINE, wxDefaultPosition, wxSize(20, -1)), 0, kCentred | wxALL,
                           kBorder);
        } else {
            grid8->Add(Field(box, ThetaId(o), 50), 0, kCentred | wxALL, kBorder);
            grid8->Add(Field(box, PhiId(o), 50), 0, kCentred | wxALL, kBorder);
        }
        grid8->Add(new wxCheckBox(box, ID_REFINE + o, ""), 0, kCentred | wxALL, kBorder);
        grid8->Add(Field(box, ScaleId(o), 50), 0, kCentred | wxALL, kBorder);
        grid8->Add(SourceCell(box, ID_ORIENTATION_SOURCE + o), 0, kLeft | wxALL, kBorder);
        grid8->Add(CountCell(box, ID_ORIENTATION_COUNT + o), 0, kCentred | wxALL, kBorder);
        AddButtonTo(box, grid8, ID_READ_ORIENTED + o, read_labels[o]);
        AddButtonTo(box, grid8, ID_DELETE_ORIENTED + o, delete_labels[o]);
    }
    oriented->Add(grid8);
    top->Add(oriented, 0, wxEXPAND | wxALL, kBorder);

    // SetSizerAndFit sizes the window to its contents, and that size then becomes the smallest the
    // user can give it.
    if (fit) {
        SetSizerAndFit(top);
        SetMinSize(GetSize());
    } else {
        SetSizer(top);
    }
}

// Reads a spatial average into the configuration of the pressed button: id 8327 gives config 1,
// which the question calls "isotope configuration 2".
void Cnrvs::OnReadAverage(wxCommandEvent& event)
{
    const int config = event.GetId() - ID_READ_AVERAGE;
    TransferDataFromWindow();
    // Stored before the read so that the values now in the window apply to it, and so that
    // LoadFields afterwards brings back the same column and units.
    ObservedReadSettings.column = column_;
    ObservedReadSettings.units = units_;
    nrvs_data_flag = 0;
    // ReadObservedSpectrum has no configuration argument, so the choice is made through this
    // global. Every way out below must put the old value back, including both refusals.
    const int remembered = current_isotope_config;
    current_isotope_config = config;
    const std::string whom = config == 0 ? std::string("the main configuration")
                                         : FormatString("isotope configuration %d", config + 1);
    if (AskQuestion("You have chosen to read average NRVS data for " + whom +
                        FormatString(", from column %d of the file - click OK to proceed", column_),
                    "", wxOK | wxCANCEL) != wxOK) {
        current_isotope_config = remembered;
        return;
    }
    if (observed_ordinate_counts[config][kNrvs][0] > 0 &&
        AskQuestion("Data for this configuration are already present - do you want to write over?", "",
                    wxOK | wxCANCEL) != wxOK) {
        current_isotope_config = remembered;
        return;
    }
    ReadObservedSpectrum(kNrvs, 0);
    current_isotope_config = remembered;
    LoadFields();
    RefreshObservedGrid();
    ReshowFields();
    Refresh();
}

// Reads one curve of the main configuration: id 8330 gives orientation 1, the x axis. The curve is
// chosen through observed_read_orientation, set before the questions, and the second argument of
// ReadObservedSpectrum is 1 here against 0 for averages.
void Cnrvs::OnReadOriented(wxCommandEvent& event)
{
    const int orientation = event.GetId() - ID_READ_ORIENTED;
    observed_read_orientation = orientation;
    TransferDataFromWindow();
    ObservedReadSettings.units = units_;
    ObservedReadSettings.column = column_;
    nrvs_data_flag = 0;
    const std::string what =
        orientation == 0 ? std::string("averaged orientation") : FormatString("%s - axis", kAxisNames[orientation]);
    if (AskQuestion("You have chosen to read oriented NRVS data for the " + what +
                        FormatString(", from column %d of the file - click OK to proceed", column_),
                    "", wxOK | wxCANCEL) != wxOK)
        return;
    // Orientation 0 looks at the same count as the first average button, so a main average read
    // there also brings up this question.
    if (observed_ordinate_counts[0][kNrvs][orientation] > 0 &&
        AskQuestion("Data for this configuration are already present - do you want to write over?", "",
                    wxOK | wxCANCEL) != wxOK)
        return;
    ReadObservedSpectrum(kNrvs, 1);
    LoadFields();
    RefreshObservedGrid();
    ReshowFields();
    Refresh();
}

void Cnrvs::OnDeleteData(wxCommandEvent& event)
{
    // Values 0-2 are the averages of the three configurations and 3-6 the curves of the main one.
    // Id 8167 gives k = 1, so configuration 1, curve 0; id 8170 gives k = 4, so configuration 0,
    // curve 1 (x). Both k = 0 and k = 3 mean the main average.
    const int k = event.GetId() - ID_DELETE_AVERAGE;
    const int config = k < 3 ? k : 0;
    const int curve = k < 3 ? 0 : k - 3;
    if (observed_ordinate_counts[config][kNrvs][curve] <= 0) {
        ShowWarning("There are no data for this configuration");
        return;
    }
    std::string question;
    if (k < 3)
        question = "You have chosen to DELETE average NRVS data for " +
                   (config == 0 ? std::string("the main configuration")
                                : FormatString("isotope configuration %d - click OK to proceed", config + 1));
    else
        question = std::string("You have chosen to DELETE NRVS data for ") + "the main isotope configuration" +
                   FormatString(",  %s orientation - click OK to proceed", kAxisNames[curve]);
    if (AskQuestion(question, "Warning", wxOK | wxCANCEL) != wxOK)
        return;
    // A second confirmation, since nothing here can restore the curve once it is freed.
    if (AskQuestion("Are you ABSOLUTELY SURE you want to DELETE?", "Warning", wxOK | wxCANCEL) != wxOK)
        return;
    FreeObservedNrvsCurve(config, curve);
    LoadFields();
    RefreshObservedGrid();
    ReshowFields();
    Refresh();
}

void Cnrvs::OnScaleTextChanged(wxCommandEvent&) { MirrorScale(true, ID_AVERAGE_SCALE); }

void Cnrvs::OnFixedFactorChanged(wxCommandEvent&) { MirrorScale(false, ID_FIXED_FACTOR); }

// Does nothing while the guard is down, which keeps the refill below from calling it again through
// the other field's text event.
void Cnrvs::MirrorScale(bool from_scale, int changed_id)
{
    if (!setup_done_)
        return;
    // Takes in every field, not just the changed one, because the later transfer rewrites them all
    // and would otherwise undo edits made since the last one.
    TransferDataFromWindow();
    if (from_scale)
        fixed_factor_ = scale_[0];
    else
        scale_[0] = fixed_factor_;
    // The field being typed in keeps its text and caret: re-showing "2." as
    // "2" would eat the decimal point of "2.5" while it is typed.
    auto* field = wxDynamicCast(FindWindow(changed_id), wxTextCtrl);
    // Text and caret are saved before the transfer overwrites them. A failed cast leaves field
    // null, and the restoring step is then skipped.
    const wxString typed = field ? field->GetValue() : wxString();
    const long caret = field ? field->GetInsertionPoint() : 0;
    setup_done_ = false;
    TransferDataToWindow();
    if (field) {
        // ChangeValue, unlike SetValue, sends no text event. The caret is set afterwards because
        // replacing the text moves it.
        field->ChangeValue(typed);
        field->SetInsertionPoint(caret);
    }
    setup_done_ = true;
    Refresh();
}

void RunNrvsParametersDialog(wxWindow* parent)
{
    if (!nrvs_enabled) {
        ShowWarning("To change NRVS parameters, check the NRVS box in the Control Window");
        return;
    }
    Cnrvs dialog;
    // The result is not needed: Run has already stored the settings if the user chose OK.
    dialog.Run(parent);
}
