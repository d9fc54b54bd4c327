/*
 * Shows a modal dialog that settles how and where the next observed spectrum is read, and then
 * starts the read. Run copies ObservedReadSettings into members, builds and binds the controls,
 * and on OK writes the members back before ReadObservedSpectrum asks for a file. The target
 * configuration travels in the global current_isotope_config, a 0-based index, while the dialog
 * counts configurations from 1. Turning the spin control or pressing Delete moves that global at
 * once, and ShowSources fills the source lines from it.
 */
#include "spectra/read_observed_dialog.h"

#include "base/file_chooser.h"
#include "base/file_names.h"
#include "base/report.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "base/validators_gui.h"
#include "model/observed_spectra.h"
#include "run/calc_settings.h"
#include "spectra/interpolate_dialog.h"
#include "spectra/observed_reader.h"
#include "spectra/settings/spectra_params.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

constexpr int kBorder = 2;
constexpr int kGap = 20;
// GTK's spin buttons need room for their - and + buttons beside the
// number: their own width rather than 40.
constexpr int kSpinWidth = -1;
constexpr int kChoiceWidth = 100;
constexpr int kButtonWidth = 60;
constexpr int kFieldWidth = 60;

wxStaticText* Label(wxWindow* parent, const char* text) { return new wxStaticText(parent, Creadobs::ID_LABEL, text); }

// The number of items is passed as the number of columns, which puts them all in one row: three
// items give three columns.
wxRadioBox* RowRadioBox(wxWindow* parent, int id, const char* label, const wxArrayString& items)
{
    return new wxRadioBox(parent, id, label, wxDefaultPosition, wxDefaultSize, items, static_cast<int>(items.size()),
                          wxRA_SPECIFY_COLS);
}

wxArrayString Items(std::initializer_list<const char*> texts)
{
    wxArrayString items;
    for (const char* t : texts)
        items.Add(t);
    return items;
}

} // namespace

bool Creadobs::Run(wxWindow* parent)
{
    if (!Create(parent, "Read Observed Spectra Data", "READOBS"))
        return false;
    // The members are a working copy. Apart from the kind, which OnDelete stores at once, a
    // cancelled dialog leaves ObservedReadSettings as it was.
    const ObservedReadOptions& o = ObservedReadSettings;
    kind_ = o.kind;
    column_ = o.column;
    units_ = o.units;
    resonance_down_ = o.ir_resonance_down;
    baseline_ = o.baseline;
    baseline_value_ = o.baseline_value;
    configuration_ = 1;
    CreateControls();
    Bind(wxEVT_SPINCTRL, &Creadobs::OnIsotopeConfiguration, this, ID_CONFIGURATION);
    Bind(wxEVT_BUTTON, &Creadobs::OnDelete, this, ID_DELETE);
    BindSpinCtrl(ID_CONFIGURATION, &configuration_);
    BindChoice(ID_KIND, &kind_);
    BindSpinCtrl(ID_COLUMN, &column_);
    BindRadioBox(ID_UNITS, &units_);
    BindRadioBox(ID_RESONANCE, &resonance_down_);
    BindRadioBox(ID_BASELINE, &baseline_);
    BindDouble(ID_BASELINE_VALUE, &baseline_value_, false, -1e10, 1e10);
    // Has to follow CreateControls, which makes the three source lines that get their text here.
    ShowSources();
    if (RunModal() != wxID_OK)
        return false;

    // Column, units, resonance and baseline are not arguments of ReadObservedSpectrum, so they are
    // stored before it is called.
    ObservedReadOptions& settings = ObservedReadSettings;
    settings.kind = kind_;
    settings.column = column_;
    settings.units = units_;
    settings.ir_resonance_down = resonance_down_;
    settings.baseline = baseline_;
    settings.baseline_value = baseline_value_;
    // The read is aimed by switching the global index and putting it back afterwards. With index 1
    // current and the spin control left at 1, chosen is 1, the read runs with index 0, and index 1
    // is then restored.
    const int remembered = current_isotope_config;
    const int chosen = std::clamp(configuration_, 1, kSpectrumConfigs);
    current_isotope_config = chosen - 1;
    ReadObservedSpectrum(kind_, 0);
    // The count only grows here: chosen 3 with a count of 2 makes it 3, chosen 1 leaves it at 2.
    if (isotope_config_count < chosen)
        isotope_config_count = chosen;
    current_isotope_config = remembered;
    return true;
}

// Child windows belong to the dialog and nested sizers to their outer sizer, so wxWidgets frees
// them and nothing is deleted here. The position of an item in a choice or radio box is the number
// that gets stored, so reordering the texts changes the meaning of the settings.
void Creadobs::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(Label(this, "Isotope Configuration: "), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    first->Add(new wxSpinCtrl(this, ID_CONFIGURATION, "1", wxDefaultPosition, wxSize(kSpinWidth, -1),
                              wxSP_ARROW_KEYS, 1, kSpectrumConfigs, 1),
               0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    first->AddStretchSpacer();
    const std::pair<int, const char*> buttons[] = {{kHelpButtonId, "Help"}, {wxID_CANCEL, "Cancel"}, {wxID_OK, "OK"}};
    for (const auto& [id, label] : buttons)
        first->Add(new wxButton(this, id, label, wxDefaultPosition, wxSize(kButtonWidth, -1)), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(first, 0, wxEXPAND | wxALL, kBorder);

    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(Label(this, "Read data for:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // The position is the kind: 0 infrared, 1 Raman, 2 NRVS. ShowSources indexes
    // observed_file_names in the same order.
    second->Add(new wxChoice(this, ID_KIND, wxDefaultPosition, wxSize(kChoiceWidth, -1),
                             Items({"Infrared", "Raman", "NRVS"})),
                0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    second->Add(kGap, kGap);
    second->Add(Label(this, "Data in column:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // The range is 2 to 6, so column 1 cannot be picked as the data column.
    second->Add(new wxSpinCtrl(this, ID_COLUMN, "2", wxDefaultPosition, wxSize(kSpinWidth, -1), wxSP_ARROW_KEYS, 2,
                               6, 2),
                0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    top->Add(second, 0, wxALL, kBorder);

    top->Add(new wxButton(this, ID_DELETE, "Delete", wxDefaultPosition, wxSize(kButtonWidth, -1)), 0, wxALL,
             kBorder * 2);

    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    // Here 0 is meV and 1 is cm-1, the reverse of horizontal_units in SpectraPlotSettings, so the
    // two numbers are not interchangeable.
    radios->Add(RowRadioBox(this, ID_UNITS, "Units", Items({"meV", "cm-1"})), 0, wxALL, kBorder);
    radios->Add(kGap, kGap);
    // Down is item 1, so the index serves directly as the ir_resonance_down flag.
    radios->Add(RowRadioBox(this, ID_RESONANCE, "Infrared resonance", Items({"Up", "Down"})), 0, wxALL, kBorder);
    top->Add(radios, 0, wxALL, kBorder);

    auto* baseline = new wxBoxSizer(wxHORIZONTAL);
    baseline->Add(RowRadioBox(this, ID_BASELINE, "Subtract baseline", Items({"None", "Minimum", "Value:"})), 0,
                  wxALIGN_BOTTOM | wxALL, kBorder);
    auto* baseline_value = new wxTextCtrl(this, ID_BASELINE_VALUE, "", wxDefaultPosition, wxSize(kFieldWidth, -1));
    // Its label is the radio item "Value:" of "Subtract baseline", not the
    // label that stands nearest on the left.
    SetFieldName(baseline_value, "Baseline value");
    baseline->Add(baseline_value, 0, wxALIGN_BOTTOM | wxALL, kBorder * 2);
    top->Add(baseline, 0, wxALL, kBorder);

    top->Add(Label(this, "Sources of current data:"), 0, wxLEFT | wxRIGHT | wxTOP, kBorder * 2);
    // The first text is a placeholder that reserves room for a file name. ShowSources replaces all
    // three before the dialog runs.
    const std::pair<int, const char*> sources[] = {
        {ID_INFRARED_SOURCE, "Infrared - mydisk.myfolder.myfile.xxx"}, {ID_RAMAN_SOURCE, "Raman"},
        {ID_NRVS_SOURCE, "NRVS"}};
    for (const auto& [id, text] : sources) {
        auto* line = new wxStaticText(this, id, text);
        top->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, kBorder * 2);
    }
    top->AddSpacer(kBorder * 2);
    SetSizerAndFit(top);
    // The lines keep the width of the longest text they were made with.
    for (int id : {ID_INFRARED_SOURCE, ID_RAMAN_SOURCE, ID_NRVS_SOURCE})
        if (wxWindow* line = FindWindow(id))
            line->SetMinSize(wxSize(FindWindow(ID_INFRARED_SOURCE)->GetSize().x, -1));
}

void Creadobs::ShowSources()
{
    // The global is clamped because it indexes observed_file_names directly.
    const int c = std::clamp(current_isotope_config, 0, kSpectrumConfigs - 1);
    const std::pair<int, const char*> lines[] = {
        {ID_INFRARED_SOURCE, "   Infrared:  %-s"}, {ID_RAMAN_SOURCE, "   Raman:  %-s"}, {ID_NRVS_SOURCE, "   NRVS:  %-s"}};
    // kind indexes both the table above and the file names, so the table has to stay in the order
    // infrared, Raman, NRVS.
    for (int kind = 0; kind < 3; ++kind)
        SetControlLabel(lines[kind].first,
                        FromShownBytes(FormatString(lines[kind].second, observed_file_names[c][kind][0].c_str())));
}

void Creadobs::OnIsotopeConfiguration(wxSpinEvent&)
{
    // Brings the new number into configuration_, from which the index below is taken: 3 in the
    // control gives index 2.
    TransferDataFromWindow();
    current_isotope_config = std::clamp(configuration_, 1, kSpectrumConfigs) - 1;
    ShowSources();
    Refresh();
}

void Creadobs::OnDelete(wxCommandEvent&)
{
    TransferDataFromWindow();
    const int number = std::clamp(configuration_, 1, kSpectrumConfigs);
    current_isotope_config = number - 1;
    // The kind is remembered before the questions, so it stays stored even when the deletion is
    // declined.
    ObservedReadSettings.kind = kind_;
    const int kind = std::clamp(kind_, 0, 2);
    // Both questions must be answered with OK. The user sees the 1-based number, while
    // DeleteObservedCurve gets the 0-based index.
    if (AskQuestion(FormatString("Delete observed %s data for isotope configuration %d?",
                                 ObservedFileKindOf(kind).name, number),
                    "", wxOK | wxCANCEL) != wxOK)
        return;
    if (AskQuestion("Delete observed - are you sure?", "", wxOK | wxCANCEL) != wxOK)
        return;
    DeleteObservedCurve(number - 1, kind);
    ShowSources();
    Refresh();
}

void ReadObservedSpectrum(int kind, int oriented)
{
    // Run passes its kind unclamped; one out of range ends here, before a file chooser opens.
    if (kind < kObservedInfrared || kind > kObservedNrvs)
        return;
    const int curve = BeginObservedRead(oriented != 0);
    const ObservedFileKind& k = ObservedFileKindOf(kind);
    std::string path;
    if (!ChooseFile(kChooseRead, k.title, k.extension, k.description, path))
        return;
    // AskInterpolation is handed over as a function, for the reader to call when an NRVS grid
    // differs from the stored one.
    ReadObservedSpectrumFile(kind, curve, path, AskInterpolation);
}

void RunReadObservedDialog(wxWindow* parent)
{
    // The dialog object lasts for this call only; what the next opening shows again comes from
    // ObservedReadSettings.
    Creadobs dialog;
    dialog.Run(parent);
}
