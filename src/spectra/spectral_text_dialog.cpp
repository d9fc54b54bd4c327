/*
 * Lets the user choose a spectral table and its frequency range, then writes the table to a text
 * file picked in a file chooser. The dialog edits copies of the shared SpectralTextSettings and
 * IxsParameters: LoadFields fills the copies, the bindings carry them to and from the controls,
 * and StoreFields writes them back. Frequencies are stored in cm-1 and converted only for display,
 * so the unit in force must be known at each load and store. The two writing functions at the end
 * read only the shared settings, so the fields must be stored before they are called.
 */
#include "spectra/spectral_text_dialog.h"

#include "base/app_globals.h"
#include "base/file_chooser.h"
#include "base/report.h"
#include "base/utilities.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectral_text.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

namespace {

enum {
    ID_KIND = 8776,
    ID_MODE = 8207,
    ID_UNITS = 8206,
    ID_SOURCE = 8174,
    ID_INTERVAL = 8136,
    ID_LOW_LIMIT = 8150,
    ID_HIGH_LIMIT = 8151,
    ID_NORMALIZED = 8220,
    ID_IXS_SERIES = 8343,
};

// The file's proposed name: the model's, with the extension .txt.
std::string ProposedName()
{
    std::string name = current_file_name;
    return FileNamePart(ReplaceFileExtension(name, ".txt"));
}

} // namespace

bool Cnrvsprint::Run(wxWindow* parent)
{
    if (!Create(parent, "Text File with Spectral Data", "NRVSPRINT"))
        return false;
    CreateControls();
    LoadFields();
    BindChoice(ID_KIND, &kind_);
    BindRadioBox(ID_MODE, &bars_);
    BindRadioBox(ID_UNITS, &units_);
    BindRadioBox(ID_SOURCE, &use_observed_);
    BindDouble(ID_INTERVAL, &interval_);
    BindDouble(ID_LOW_LIMIT, &low_limit_);
    BindDouble(ID_HIGH_LIMIT, &high_limit_);
    Bind(wxEVT_RADIOBOX, &Cnrvsprint::OnUnits, this, ID_UNITS);
    Bind(wxEVT_BUTTON, &Cnrvsprint::OnWriteIxsSeries, this, ID_IXS_SERIES);
    // Cancel drops only what is still in the fields. Settings already stored by a unit switch or
    // by the IXS series button stay changed.
    if (RunModal() != wxID_OK)
        return false;
    if (!StoreFields())
        return false;
    // The result true means that the entries were accepted. It is returned even when the table is
    // refused or the file chooser is cancelled.
    WriteSpectralTextFile(SpectralTextSettings.kind);
    return true;
}

void Cnrvsprint::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_IXS_SERIES, "IXS Series...", wxDefaultPosition,
                              wxSize(-1, default_control_size.height)),
                 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    buttons->AddStretchSpacer();
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (int id : {kHelpButtonId, static_cast<int>(wxID_CANCEL), static_cast<int>(wxID_OK)}) {
        const char* label = id == wxID_OK ? "OK" : id == wxID_CANCEL ? "Cancel" : "Help";
        buttons->Add(new wxButton(this, id, label, wxDefaultPosition, wxSize(60, control_height)), 0,
                     wxALL | wxALIGN_CENTER_VERTICAL, 5);
    }
    top->Add(buttons, 0, wxEXPAND);

    // The position of an item is stored as the table kind, so the order must match
    // SpectralTextKind, from Infrared at 0 to PED at 3.
    const wxString kinds[] = {"Infrared", "Raman", "NRVS", "PED"};
    top->Add(new wxChoice(this, ID_KIND, wxDefaultPosition, wxSize(100, -1), 4, kinds), 0, wxALL, 0);

    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    const wxString mode_items[] = {"Curve", "Bars"};
    modes->Add(new wxRadioBox(this, ID_MODE, "Mode", wxDefaultPosition, wxDefaultSize, 2, mode_items, 1,
                              wxRA_SPECIFY_ROWS),
               0, wxALL, 5);
    modes->Add(20, 20);
    // The second item is unit 1, the value that the conversions here and in the tables test for
    // meV.
    const wxString unit_items[] = {"cm-1", "meV"};
    modes->Add(new wxRadioBox(this, ID_UNITS, "Units", wxDefaultPosition, wxDefaultSize, 2, unit_items, 1,
                              wxRA_SPECIFY_ROWS),
               0, wxALL, 5);
    top->Add(modes);

    auto* source = new wxBoxSizer(wxHORIZONTAL);
    const wxString sources[] = {"Use given frequency interval", "Use observed frequencies"};
    source->Add(new wxRadioBox(this, ID_SOURCE, "", wxDefaultPosition, wxDefaultSize, 2, sources, 1,
                               wxRA_SPECIFY_COLS),
                0, wxALL, 0);
    AddLabelledField(this, source, ID_INTERVAL, "Interval:", 70);
    top->Add(source);

    auto* limits = new wxBoxSizer(wxHORIZONTAL);
    AddLabelledField(this, limits, ID_LOW_LIMIT, "Low limit:", 70);
    limits->Add(10, 20);
    AddLabelledField(this, limits, ID_HIGH_LIMIT, "High limit:", 70);
    top->Add(limits);

    SetSizerAndFit(top);
}

// Fills only the members; TransferDataToWindow must follow to change what an open dialog shows.
void Cnrvsprint::LoadFields()
{
    const SpectralTextOptions& s = SpectralTextSettings;
    // A kind that no choice item names opens on Infrared.
    kind_ = s.kind >= 0 && s.kind <= 3 ? s.kind : 0;
    units_ = s.units;
    bars_ = s.bars;
    use_observed_ = s.use_observed;
    normalized_ = s.normalized;
    const double k = s.units == 1 ? 1.0 / cm_per_mev : 1.0;
    interval_ = s.interval * k;
    low_limit_ = s.low_limit * k;
    // A high limit of 0 stays 0 in either unit, so its meaning as the default upper limit survives
    // conversion.
    high_limit_ = s.high_limit * k;
    const IxsSettings& x = IxsParameters;
    first_multiple_ = x.first_multiple;
    last_multiple_ = x.last_multiple;
    zone_h_ = x.zone_h;
    zone_k_ = x.zone_k;
    zone_l_ = x.zone_l;
}

bool Cnrvsprint::StoreFields()
{
    // A refused field ends the store here, before any shared setting has been touched.
    if (!TransferDataFromWindow())
        return false;
    SpectralTextOptions& s = SpectralTextSettings;
    s.kind = kind_;
    s.bars = bars_;
    s.normalized = normalized_;
    s.use_observed = use_observed_;
    IxsSettings& x = IxsParameters;
    x.first_multiple = first_multiple_;
    x.last_multiple = last_multiple_;
    x.zone_h = zone_h_;
    x.zone_k = zone_k_;
    x.zone_l = zone_l_;
    if (s.kind != kSpectralNrvs && s.use_observed && !HasObservedCurveFor(s.kind)) {
        ShowWarning("Observed not found - will use interval");
        // Setting and member are cleared together, so a later transfer to the window shows the
        // grid choice. The interval then counts, and SpectralTableAllowed refuses one that is not
        // above 0.
        s.use_observed = use_observed_ = 0;
    }
    // The frequencies are kept in cm-1 whatever the unit shown.
    const double k = s.units == 1 ? cm_per_mev : 1.0;
    s.interval = interval_ * k;
    s.low_limit = low_limit_ * k;
    s.high_limit = high_limit_ * k;
    return true;
}

// StoreFields must run while the settings still hold the old unit, because the typed numbers are
// in that unit. With 10 typed as a low limit in meV, 10 * cm_per_mev is stored, and LoadFields
// then shows that number as cm-1. Changing the unit first would store 10 as if it were cm-1.
void Cnrvsprint::OnUnits(wxCommandEvent&)
{
    const int shown = SpectralTextSettings.units;
    if (!StoreFields()) {
        // A refused field keeps the unit the fields are shown in.
        units_ = shown;
        TransferDataToWindow();
        return;
    }
    SpectralTextSettings.units = units_;
    LoadFields();
    TransferDataToWindow();
    Refresh();
}

void Cnrvsprint::OnWriteIxsSeries(wxCommandEvent&)
{
    if (!StoreFields())
        return;
    // Shows the switch to the interval if StoreFields has just made it.
    TransferDataToWindow();
    WriteIxsSeriesFile();
}

void WriteSpectralTextFile(int kind)
{
    if (!SpectralTableAllowed(kind))
        return;
    std::string path;
    if (!ChooseFile(kChooseWrite, "Save a text file with spectral data", "txt", "NRVS text files", path,
                    ProposedName()))
        return;
    // The table is computed only once a path is chosen, so cancelling costs no calculation.
    WriteSpectralText(path, FormatSpectralTable(kind));
}

void WriteIxsSeriesFile()
{
    // The correction comes first because the series loops from the first to the last multiple as
    // stored. A range of 3 to 3 becomes 3 to 4, and 0 to 0 becomes 1 to 2.
    CorrectIxsMultiples();
    if (!SpectralTableAllowed(kSpectralIxsSeries))
        return;
    // The series is made before a file is asked for: one that cannot be
    // made is refused with its message, and nothing is written.
    std::string table;
    if (!FormatIxsSeriesTable(table))
        return;
    std::string path;
    if (!ChooseFile(kChooseWrite, "Save a text file with IXS data", "txt", "IXS text files", path, ProposedName()))
        return;
    WriteSpectralText(path, table);
}
