// "NRVS Parameters": the NRVS line shape, normalisation, display settings
// and orientations of the main isotope configuration, and the reading and
// deleting of observed NRVS spectra (the spatial average of each isotope
// configuration and the oriented curves of the main one).
#pragma once

#include "base/validialog_gui.h"

class wxCommandEvent;

class Cnrvs : public Validialog {
public:
    enum {
        ID_LABEL = 8710,
        ID_LINE = 8745,
        ID_ACTIVE_ATOM_TYPE = 8136,
        ID_NORMALIZATION = 8207,
        ID_FIXED_FACTOR = 8921,
        ID_LINE_SHAPE = 8206,
        ID_WIDTH = 8151,
        ID_GAUSSIAN_FRACTION = 8920,
        ID_USE_DASHES = 8210,
        ID_DASH_LENGTH = 8917,
        ID_DASH_RATIO = 8918,
        ID_BARS_ONLY = 8800,
        ID_BAR_SCALE = 8211,
        ID_ORIENTATION_SHOWN = 8232,
        ID_UNITS = 8220,
        ID_COLUMN = 8310,
        ID_AVERAGE_SOURCE = 9044,    // 9044-9046, configurations 1-3
        ID_AVERAGE_COUNT = 9053,     // 9053-9055
        ID_READ_AVERAGE = 8326,      // 8326-8328
        ID_DELETE_AVERAGE = 8166,    // 8166-8168
        ID_REFINE = 8792,            // 8792-8795, average, x, y, z
        ID_AVERAGE_SCALE = 8300,
        ID_ORIENTATION_SOURCE = 9023,   // 9023-9026
        ID_ORIENTATION_COUNT = 9056,    // 9056-9059
        ID_READ_ORIENTED = 8329,        // 8329-8332
        ID_DELETE_ORIENTED = 8169,      // 8169-8172
    };
    // Theta, phi and scale fields of the rows x, y and z.
    static int ThetaId(int row) { return 8301 + 3 * (row - 1); }
    static int PhiId(int row) { return 8302 + 3 * (row - 1); }
    static int ScaleId(int row) { return row == 0 ? ID_AVERAGE_SCALE : 8303 + 3 * (row - 1); }

    // True when the dialog ended with OK (the settings stored and the
    // orientation factors recomputed).
    bool Run(wxWindow* parent);

private:
    void CreateControls(bool fit);
    void LoadFields();
    void RefreshObservedGrid();
    void ReshowFields();
    void OnReadAverage(wxCommandEvent& event);
    void OnReadOriented(wxCommandEvent& event);
    void OnDeleteData(wxCommandEvent& event);
    void OnScaleTextChanged(wxCommandEvent& event);
    void OnFixedFactorChanged(wxCommandEvent& event);
    // Both text handlers: take the fields, copy the changed value into its
    // mirror, show the fields again.
    void MirrorScale(bool from_scale, int changed_id);

    int active_atom_type_ = 0;
    int normalization_ = 0;
    double fixed_factor_ = 0.0;
    int line_shape_ = 0;
    double width_ = 0.0;
    double gaussian_fraction_ = 0.0;
    bool dashes_ = false;
    double dash_length_ = 0.0;
    double dash_ratio_ = 0.0;
    bool bars_only_ = false;
    double bar_scale_ = 0.0;
    int orientation_shown_ = 0;
    int units_ = 0;
    int column_ = 0;
    double theta_[4] = {};
    double phi_[4] = {};
    double scale_[4] = {};
    bool refine_[4] = {};
    bool setup_done_ = false;   // the setup guard
};

// Opens Cnrvs over parent when NRVS is on; otherwise "To change NRVS
// parameters, check the NRVS box in the Control Window".
void RunNrvsParametersDialog(wxWindow* parent);
