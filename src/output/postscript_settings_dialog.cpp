/*
 * Edits the PostScript device settings in two modal dialogs that work on copies. Each Run copies
 * values of PostScriptSettings into members, builds the controls, binds them to the members by id
 * and shows the window; after OK the members are stored back. The lengths of the first dialog are
 * scaled to the user's unit on the way in and back on the way out. The transfer dialog opens from
 * a button of the first and stores its table on its own OK, so a later Cancel in the first does
 * not undo it.
 */
#include "output/postscript_settings_dialog.h"

#include "base/file_names.h"
#include "base/report.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cctype>

namespace {

constexpr int kBorder = 4;
constexpr int kFieldWidth = 70;
constexpr int kPortWidth = 120;

// Two choices in one column: first is selection 0 and second is selection 1. The parent window
// owns the box and deletes it.
wxRadioBox* ColumnRadioBox(wxWindow* parent, int id, const char* label, const char* first, const char* second)
{
    const wxString items[] = {first, second};
    return new wxRadioBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 2, items, 1, wxRA_SPECIFY_COLS);
}

wxTextCtrl* Field(wxWindow* parent, int id, int width = kFieldWidth)
{
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
}

// The factor of the preference length unit; a stored factor that no unit
// can have shows the values in inches.
double LengthFactor() { return length_unit_factor > 0.0 ? length_unit_factor : 1.0; }

// Tabs and line breaks count as blanks too. The cast is needed because isspace is undefined for a
// negative char, which a byte above 127 can be.
bool HoldsBlank(const std::string& text)
{
    for (char c : text)
        if (std::isspace(static_cast<unsigned char>(c)))
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Cpsset
// ---------------------------------------------------------------------------

bool Cpsset::Run(wxWindow* parent)
{
    const PostScriptOutputSettings& ps = PostScriptSettings;
    const double factor = LengthFactor();
    port_ = ps.port;
    dots_per_unit_ = ps.dots_per_inch * factor;
    // Lengths are stored in inches and shown times the factor: with 2.54, a stored page width of
    // 8.5 shows as 21.59.
    margin_across_ = ps.margin_across * factor;
    margin_down_ = ps.margin_down * factor;
    page_width_ = ps.page_width * factor;
    page_height_ = ps.page_height * factor;
    custom_transfer_ = ps.custom_transfer;
    preview_mono_ = ps.preview_mono;

    if (!Create(parent, "PostScript Settings", "STR_OUTPUT_PSSET"))
        return false;
    CreateControls();
    BindDouble(ID_DPI, &dots_per_unit_);
    BindPath(ID_PORT, &port_);
    BindRadioBox(ID_TRANSFER, &custom_transfer_);
    BindDouble(ID_SIZE_ACROSS, &page_width_);
    BindDouble(ID_SIZE_DOWN, &page_height_);
    BindDouble(ID_MARGIN_ACROSS, &margin_across_);
    BindDouble(ID_MARGIN_DOWN, &margin_down_);
    BindRadioBox(ID_PREVIEW_COLOUR, &preview_mono_);
    // A stored index other than 0 or 1 takes the second name, so it cannot reach beyond the two
    // units.
    const int unit = length_unit_index >= 0 && length_unit_index < 2 ? length_unit_index : 1;
    SetControlLabel(ID_DPI_LABEL, FromBytes(FormatString("Dots per %s", length_unit_names[unit].c_str())));
    Bind(wxEVT_BUTTON, &Cpsset::OnCustomFunction, this, ID_CUSTOM_FUNCTION);
    // The label has changed since CreateControls fitted the window, so the sizes are worked out
    // again.
    Layout();
    Fit();
    if (RunModal() != wxID_OK)
        return false;

    PostScriptOutputSettings& settings = PostScriptSettings;
    // Validate trims a copy of its own, so the bound text is trimmed again before it is stored.
    TrimBlanks(port_, true, true);
    settings.port = port_;
    settings.dots_per_inch = dots_per_unit_ / factor;
    // The factor was read before the window opened, so this undoes the very scaling that was
    // shown: 21.59 / 2.54 gives 8.5 again.
    settings.page_width = page_width_ / factor;
    settings.page_height = page_height_ / factor;
    settings.margin_across = margin_across_ / factor;
    settings.margin_down = margin_down_ / factor;
    settings.custom_transfer = custom_transfer_;
    settings.preview_mono = preview_mono_;
    return true;
}

// The base class checks first, and the port is looked at when those checks pass. Its text comes
// straight from the control rather than from port_.
bool Cpsset::Validate()
{
    if (!Validialog::Validate())
        return false;
    auto* field = wxDynamicCast(FindWindow(ID_PORT), wxTextCtrl);
    if (!field)
        return true;
    std::string port = ToPath(field->GetValue());
    TrimBlanks(port, true, true);
    // Outer blanks are gone by now, so this finds inner ones: " LPT1 " is accepted, "LPT 1" and an
    // empty field are refused.
    if (port.empty() || HoldsBlank(port)) {
        ShowMessage("'" + port + "' is not a printer port: the port is one word without blanks", "Error");
        field->SetFocus();
        return false;
    }
    return true;
}

void Cpsset::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    // Run overwrites this text with the name of the unit in use.
    fields->Add(new wxStaticText(this, ID_DPI_LABEL, "Dots per inch:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    fields->Add(Field(this, ID_DPI), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    fields->AddSpacer(3 * kBorder);
    fields->Add(new wxStaticText(this, ID_PORT_LABEL, "Port:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    fields->Add(Field(this, ID_PORT, kPortWidth), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(fields, 0, wxALL, kBorder);

    auto* choices = new wxBoxSizer(wxHORIZONTAL);
    choices->Add(ColumnRadioBox(this, ID_TRANSFER, "Transfer function", "Linear", "Custom"), 0, wxALL, kBorder);
    choices->Add(new wxButton(this, ID_CUSTOM_FUNCTION, "Set Custom Function..."), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    choices->AddSpacer(3 * kBorder);
    choices->Add(ColumnRadioBox(this, ID_PREVIEW_COLOUR, "Preview color", "Screen", "b/w (1-bit)"), 0, wxALL,
                 kBorder);
    top->Add(choices, 0, wxALL, kBorder);

    auto* page = new wxStaticBoxSizer(wxVERTICAL, this, "Page ( in. )  ");
    // Controls laid out by a wxStaticBoxSizer belong to its static box, so the fields below take
    // box as their parent and not the dialog.
    wxWindow* box = page->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, kBorder, 2 * kBorder);
    grid->Add(new wxStaticText(box, wxID_ANY, "Size:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Field(box, ID_SIZE_ACROSS));
    grid->Add(Field(box, ID_SIZE_DOWN));
    grid->Add(new wxStaticText(box, wxID_ANY, "Margin:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Field(box, ID_MARGIN_ACROSS));
    grid->Add(Field(box, ID_MARGIN_DOWN));
    // Fills the first cell of the caption row; without it "Across" would stand under the row
    // titles instead of under its fields.
    grid->Add(new wxStaticText(box, wxID_ANY, "  "));
    grid->Add(new wxStaticText(box, wxID_ANY, "Across"), 0, wxALIGN_CENTER_HORIZONTAL);
    grid->Add(new wxStaticText(box, wxID_ANY, "Down"), 0, wxALIGN_CENTER_HORIZONTAL);
    page->Add(grid, 0, wxALL, kBorder);
    top->Add(page, 0, wxALL, 2 * kBorder);

    top->Add(new wxStaticText(this, wxID_ANY, "Note: units (in/cm) for this dialog are set in the"), 0,
             wxLEFT | wxRIGHT, 2 * kBorder);
    top->Add(new wxStaticText(this, wxID_ANY, "Settings/Preferences dialog not the PostScript dialog"), 0,
             wxLEFT | wxRIGHT, 2 * kBorder);
    top->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALIGN_RIGHT | wxALL, 2 * kBorder);
    SetSizerAndFit(top);
}

void Cpsset::OnCustomFunction(wxCommandEvent&)
{
    // The result of Run is not needed: an accepted table is already in PostScriptSettings, and
    // this dialog holds no copy of it that could overwrite it.
    Ctransfer transfer;
    transfer.Run(this);
}

// ---------------------------------------------------------------------------
// Ctransfer
// ---------------------------------------------------------------------------

const int Ctransfer::kFieldIds[kPostScriptTransferPoints] = {18540, 18542, 18541, 18543, 18544, 18545,
                                                             18546, 18547, 18548, 18549, 18550};

bool Ctransfer::Run(wxWindow* parent)
{
    // The fields edit values_, so the stored table stays as it is until OK copies the entries.
    for (int k = 0; k < kPostScriptTransferPoints; ++k)
        values_[k] = PostScriptSettings.transfer[k];
    if (!Create(parent, "PostScript Transfer Function", "STR_TRANSFER"))
        return false;
    CreateControls();
    // The id must come from kFieldIds and cannot be counted up from the first: entry 1 has 18542
    // and entry 2 has 18541.
    for (int k = 0; k < kPostScriptTransferPoints; ++k)
        BindDouble(kFieldIds[k], &values_[k], true, 0.0, 1.0);
    if (RunModal() != wxID_OK)
        return false;
    for (int k = 0; k < kPostScriptTransferPoints; ++k)
        PostScriptSettings.transfer[k] = values_[k];
    return true;
}

void Ctransfer::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Nominal white value - transmitted value"), 0, wxALL, 2 * kBorder);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // Rows 0.0 to 0.5, then 0.6 to 1.0.
    const int ranges[2][2] = {{0, 6}, {6, kPostScriptTransferPoints}};
    // Creating the controls in order of k also sets the Tab order: down the first column, then
    // down the second.
    for (const auto& range : ranges) {
        auto* grid = new wxFlexGridSizer(2, kBorder, 2 * kBorder);
        for (int k = range[0]; k < range[1]; ++k) {
            // The grid fills row by row, so the label and the field of an entry must be added one
            // right after the other. Entry 7 gets the label 0.7.
            grid->Add(new wxStaticText(this, wxID_ANY, FormatString("%.1f", k / 10.0)), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(Field(this, kFieldIds[k]));
        }
        columns->Add(grid, 0, wxALL, 2 * kBorder);
    }
    top->Add(columns);
    top->Add(CreateButtonRow(this, {wxID_OK, wxID_CANCEL, kHelpButtonId}), 0, wxALIGN_RIGHT | wxALL, 2 * kBorder);
    SetSizerAndFit(top);
}
