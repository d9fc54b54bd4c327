// The Control window: the client area of the main window. It shows the data
// file's path (8907), the buttons Calculate, Open, Close, Save, Save As and
// Help, the output options, the switches of the result windows, the
// Cartesian-forces state, the least-squares mode and, for a least-squares
// mode, the parameters of the refinement. Its controls mirror the
// calculation settings through members: LoadSettings copies the settings
// in, each change of a control goes to its member at once, StoreSettings
// copies the controls out into the settings.
//
// Which controls exist depends on the settings at construction (the "NRVS
// Parameters" button and the fourth least-squares choice only with NRVS on,
// the parameter group only for a least-squares mode); a change of these
// rebuilds the panel (RebuildWindows).
#pragma once

#include "base/validialog_gui.h"

class MainFrame;

// Control ids of the Control window beside those of main_frame.h.
enum {
    ID_PANEL_LSQ_END_CRITERION = 8895,
    ID_PANEL_LSQ_STEP_FACTOR = 8894,
    ID_PANEL_LSQ_INCREMENT = 8882,
    ID_PANEL_NRVS_LOW = 8995,
    ID_PANEL_NRVS_HIGH = 8996,
    ID_PANEL_LSQ_DO_ERRORS = 8431,
    ID_PANEL_LSQ_DO_CORRELATIONS = 9017,
    ID_PANEL_LSQ_USE_FREQUENCIES = 8998,
    ID_PANEL_LSQ_CORRELATION_STEP = 8247,
    ID_PANEL_LSQ_FREQ_DEVIATION = 8211,
    ID_PANEL_LSQ_CHANGE_LIMIT = 9019,
    ID_PANEL_LSQ_NRVS_DEVIATION = 9020,
    ID_PANEL_LSQ_ERROR_CHANGE = 9018,
    ID_PANEL_LSQ_TARGET = 8233,
    ID_PANEL_LSQ_MODE = 8881,
    ID_PANEL_NRVS_CHECK = 8999,
    ID_PANEL_ATOMS_PLOT = 8904,
    ID_PANEL_SPECTRA_PLOT_CHECK = 8902,
    ID_PANEL_MODES_TEXT = 8906,
    ID_PANEL_SPECTRUM_FILE = 8901,
    ID_PANEL_SYMMETRY_ONLY = 8903,
    ID_PANEL_FREQUENCIES_ONLY = 8898,
    ID_PANEL_OUTPUT_DESTINATION = 8896,
    ID_PANEL_LSQ_ORDER = 8883,
    ID_PANEL_CARTESIAN_LABEL = 8908,
    ID_PANEL_PLAIN_LABEL = 8710,
};

class MainPanel : public Valipanel {
public:
    MainPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);

    // Builds the controls and sizers; with fit the panel is fitted to them.
    void CreateControls(wxWindow* parent, bool fit);
    // Settings into members (a panel built with NRVS off and least-squares
    // mode 3 sets calc_type 0).
    void LoadSettings();
    // Controls into members, members into settings; a change of the NRVS
    // switch closes the spectra window.
    void StoreSettings();
    // Shows the settings a refinement may change (step factor, end
    // criterion, increment, NRVS target).
    void ShowRefinedSettings();
    // Shows the Cartesian-forces label of cartesian_force_mode.
    void ShowCartesianLabel();

    // The members, each mirroring one setting.
    double lsq_end_criterion_ = 0;
    double lsq_step_factor_ = 0;
    double lsq_increment_ = 0;
    double nrvs_low_frequency_ = 0;
    double nrvs_high_frequency_ = 0;
    bool lsq_do_errors_ = false;
    bool lsq_do_correlations_ = false;
    bool lsq_use_frequencies_ = false;
    double lsq_correlation_step_factor_ = 0;
    double lsq_freq_deviation_factor_ = 0;
    double lsq_change_limit_ = 0;
    double lsq_nrvs_deviation_factor_ = 0;
    double lsq_error_relative_change_ = 0;
    int lsq_refine_target_ = 0;
    int calc_type_ = 0;
    bool nrvs_enabled_ = false;
    bool ixs_enabled_ = false;
    bool atoms_plot_enabled_ = false;
    bool spectra_plot_enabled_ = false;
    bool write_modes_text_ = false;
    bool write_spectrum_plot_ = false;
    bool symmetry_only_ = false;
    bool frequencies_only_ = false;
    int show_output_window_ = 0;
    int lsq_negative_increment_ = 0;

private:
    void BindMembers();
    void OnControlChanged(wxCommandEvent& event);
    void OnLeastSquaresMode(wxCommandEvent& event);
    void OnNrvsCheck(wxCommandEvent& event);
};

// Throws the Control window away and builds a new one from the settings,
// then makes the atoms and spectra windows again (with_results and
// results_valid: for the switched-on ones; otherwise none).
void RebuildWindows(MainFrame& frame, bool with_results);

// The least-squares mode changed (radio box 8881): the settings are stored
// and, when the mode is another one, the panel is rebuilt with its group.
void ChangeLeastSquaresMode(MainFrame& frame);
// The NRVS (8999) and IXS (8899) switches: when the switch differs from its
// setting, the setting follows, the results no longer count and the panel
// is rebuilt.
void ChangeNrvsSwitch(MainFrame& frame);
void ChangeIxsSwitch(MainFrame& frame);
