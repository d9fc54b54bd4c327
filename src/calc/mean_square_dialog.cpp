/*
 * Lets the user edit the four mean-square parameters in a modal dialog and leaves the shared
 * settings alone until OK. Run copies MeanSquareParams into members, builds the controls, binds
 * each member to its field by id and, after OK, copies the members back. Cancel or a failed Create
 * returns false with the settings unchanged. The dialog lives on the stack of RunMeanSquareDialog,
 * so the bound members outlast the modal loop.
 */
#include "calc/mean_square_dialog.h"

#include "run/calc_settings.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <limits>

namespace {

constexpr int ID_TEXT = 8710;
constexpr int kAtomBound = 65535;
constexpr int kBorder = 4;

}  // namespace

bool RunMeanSquareDialog(wxWindow* parent)
{
    Cmeansquare dialog;
    return dialog.Run(parent);
}

bool Cmeansquare::Run(wxWindow* parent)
{
    if (!Create(parent, "Parameters for Mean Square Amplitude Determination", "STR_MEANSQUARE"))
        return false;
    temperature_ = MeanSquareParams.temperature;
    max_distance_ = MeanSquareParams.max_distance;
    min_frequency_ = MeanSquareParams.min_frequency;
    atom_ = MeanSquareParams.atom;
    CreateControls();
    // Below 0 K the thermal occupation has no meaning (and its root none).
    BindDouble(ID_TEMPERATURE, &temperature_, true, 0.0, std::numeric_limits<double>::max());
    BindDouble(ID_MAX_DISTANCE, &max_distance_);
    BindDouble(ID_MIN_FREQUENCY, &min_frequency_);
    // The range is symmetric, so zero and negative numbers pass here; a number that names no input
    // atom is only reported later, by FindAmplitudeReference.
    BindInt(ID_ATOM, &atom_, true, -kAtomBound, kAtomBound);
    if (RunModal() != wxID_OK)
        return false;
    MeanSquareParams.temperature = temperature_;
    MeanSquareParams.max_distance = max_distance_;
    MeanSquareParams.min_frequency = min_frequency_;
    MeanSquareParams.atom = atom_;
    return true;
}

void Cmeansquare::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_RIGHT | wxALL, kBorder);
    const struct {
        int id;
        const char* label;
    } rows[2][2] = {
        {{ID_TEMPERATURE, "Temperature (K):"}, {ID_MAX_DISTANCE, "Max. distance (A):  "}},
        {{ID_MIN_FREQUENCY, "Min. frequency (cm-1):  "}, {ID_ATOM, "Input atom number: "}},
    };
    auto* grid = new wxFlexGridSizer(4);
    for (const auto& row : rows)
        for (const auto& field : row) {
            // The captions all share ID_TEXT because nothing here looks one up; only the fields
            // need ids of their own, for the Bind calls in Run.
            grid->Add(new wxStaticText(this, ID_TEXT, field.label), 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
            AddLabelledField(this, grid, field.id, "", 70);
        }
    top->Add(grid, 0, wxALL, kBorder);
    SetSizerAndFit(top);
}
