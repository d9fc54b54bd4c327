// "Text File with Spectral Data" (Cnrvsprint): the kind, mode, units and
// frequency grid of a spectral text file, stored in SpectralTextSettings;
// OK writes the table, "IXS Series..." the IXS series, both through a file
// chooser (spectra/spectral_text.h makes the tables).
#pragma once

#include "base/validialog_gui.h"

class Cnrvsprint : public Validialog {
public:
    Cnrvsprint() = default;
    // Shows the dialog over parent; OK stores the settings and writes the
    // table of the chosen kind. False for any other end, or when the dialog
    // cannot be made.
    bool Run(wxWindow* parent);

private:
    void CreateControls();
    void LoadFields();
    // Takes the controls; false (nothing stored) when a field is refused.
    bool StoreFields();
    void OnUnits(wxCommandEvent& event);
    void OnWriteIxsSeries(wxCommandEvent& event);

    int kind_ = 0, units_ = 0, bars_ = 0, use_observed_ = 1;
    double interval_ = 1.0, low_limit_ = 0.0, high_limit_ = 500.0;
    int normalized_ = 0;
    int first_multiple_ = 0, last_multiple_ = 0, zone_h_ = 0, zone_k_ = 0, zone_l_ = 0;
};

// The table of kind (0 infrared, 1 Raman, 2 NRVS, 3 PED) into a file the
// user chooses; refusals are told and write nothing; an empty answer ends
// the command.
void WriteSpectralTextFile(int kind);
// The IXS series into a file the user chooses.
void WriteIxsSeriesFile();
