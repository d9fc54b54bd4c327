// "Read Observed Spectra Data": the configuration, kind, column, units,
// infrared resonance and baseline of the next read of an observed
// spectrum, the files the current data came from, and the deletion of
// data; and ReadObservedSpectrum, the read itself with its file chooser.
#pragma once

#include "base/validialog_gui.h"

class wxCommandEvent;
class wxSpinEvent;

class Creadobs : public Validialog {
public:
    enum {
        ID_LABEL = 8710,
        ID_KIND = 8122,
        ID_BASELINE_VALUE = 8136,
        ID_DELETE = 8164,
        ID_UNITS = 8206,
        ID_RESONANCE = 8207,
        ID_BASELINE = 8220,
        ID_COLUMN = 8926,
        ID_CONFIGURATION = 8927,
        ID_INFRARED_SOURCE = 9024,
        ID_RAMAN_SOURCE = 9025,
        ID_NRVS_SOURCE = 9026,
    };

    // Opens at configuration 1 with the reading settings; OK stores them
    // and reads a file of the chosen kind into the chosen configuration
    // (raising isotope_config_count to it), then makes the configuration
    // current at that moment current again. True on OK, whether or not a
    // file was read.
    bool Run(wxWindow* parent);

private:
    void CreateControls();
    // The source lines of the current configuration.
    void ShowSources();
    void OnIsotopeConfiguration(wxSpinEvent& event);
    void OnDelete(wxCommandEvent& event);

    int kind_ = 0;
    int column_ = 2;
    int units_ = 0;
    int resonance_down_ = 0;
    int baseline_ = 0;
    double baseline_value_ = 0.0;
    int configuration_ = 1;   // 1-based
};

// Asks for a file of kind (0 infrared, 1 Raman, 2 NRVS) and reads it into
// the current isotope configuration: into the average curve, or with
// oriented into the curve observed_read_orientation (the main
// configuration first made current for the average). An NRVS grid that
// differs from the stored one is merged after "Values Must Be
// Interpolated".
void ReadObservedSpectrum(int kind, int oriented);

// Runs Creadobs (the Read Observed Spectra command and the "Read Observed"
// buttons).
void RunReadObservedDialog(wxWindow* parent);
