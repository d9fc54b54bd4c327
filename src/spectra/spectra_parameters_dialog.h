// "Spectra Plotting Parameters": the range, widths, maxima, infrared mode,
// axis unit, font and switches of the spectra plot, the atomic motion
// scale, and the force-constant lists and colours of the four PED curves;
// from it the NRVS parameters, the observed spectra and the IXS
// parameters open.
#pragma once

#include "base/validialog_gui.h"
#include "spectra/settings/spectra_params.h"

#include <string>

class wxCommandEvent;

class Cspecvars : public Validialog {
public:
    enum {
        ID_IR_MIN_TRANSMISSION = 8784,
        ID_DISPLACEMENT_SCALE = 8787,
        ID_HORIZONTAL_SCALE = 8781,
        ID_DRAWING_LINE_WIDTH = 8791,
        ID_RAMAN_FACTOR_A = 8779,
        ID_RAMAN_FACTOR_B = 8780,
        ID_IR_MAX_INTENSITY = 8785,
        ID_RAMAN_MAX_INTENSITY = 8786,
        ID_IR_MODE = 8206,
        ID_HORIZONTAL_UNITS = 8207,
        ID_PRINT_TITLE = 8773,
        ID_FONT = 8592,
        ID_FONT_LABEL = 9045,
        ID_PRINT_SPECIES = 8790,
        ID_IR_LINE_WIDTH = 8788,
        ID_RAMAN_LINE_WIDTH = 8789,
        ID_MIN_WAVENUMBER = 8783,
        ID_MAX_WAVENUMBER = 8782,
        ID_NRVS_PARAMETERS = 8983,
        ID_READ_OBSERVED = 8984,
        ID_IXS_PARAMETERS = 8900,
        ID_PED_LINE_WIDTH = 9005,
        ID_PED_MODE = 8233,
        ID_PED_LIST_1 = 9006,   // 9006-9009
        ID_LABEL = 8710,
    };
    // Red, green and blue fields of PED curves 1-4.
    static const int kColourIds[kPedCurves][3];

    // 1 when the dialog ended with OK (everything stored), else 0.
    int Run(wxWindow* parent);

private:
    void CreateControls();
    void OnOk(wxCommandEvent& event);
    void OnFont(wxCommandEvent& event);
    void OnNrvsParameters(wxCommandEvent& event);
    void OnIxsParameters(wxCommandEvent& event);
    void OnReadObserved(wxCommandEvent& event);

    SpectraPlotSettings values_;
    double displacement_scale_ = 0.0;
    bool print_title_ = false;
    bool print_species_ = false;
    std::string lists_[kPedCurves];
    std::string shown_lists_[kPedCurves];   // as the dialog opened with them
    std::string error_;
};

// Runs Cspecvars over parent (none: no parent); 1 on OK.
int RunSpectraParametersDialog(wxWindow* parent);
