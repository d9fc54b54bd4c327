// The dialog "Parameters for Mean Square Amplitude Determination": the
// temperature, the reach of the distance table, the lowest wavenumber that
// counts and the input atom the mean-square listing is centred on.
#pragma once

#include "base/validialog_gui.h"

class Cmeansquare : public Validialog {
public:
    // True after OK with the four values stored in MeanSquareParams.
    bool Run(wxWindow* parent);

    enum { ID_TEMPERATURE = 8136, ID_MAX_DISTANCE = 8149, ID_MIN_FREQUENCY = 8150, ID_ATOM = 8151 };

private:
    void CreateControls();

    double temperature_ = 0.0;
    double max_distance_ = 0.0;
    double min_frequency_ = 0.0;
    int atom_ = 0;
};

// Runs Cmeansquare; true after OK.
bool RunMeanSquareDialog(wxWindow* parent);
