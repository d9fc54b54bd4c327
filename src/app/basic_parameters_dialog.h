// The dialog "Basic Operating Parameters": units of angle force constants,
// what the displacement output shows, the point size of dialog lists, three
// numeric defaults, the end-of-calculation sound and the order of modes in
// the final list.
#pragma once

#include "base/validialog_gui.h"

#include <string>

class Cbasic : public Validialog {
public:
    // True when the dialog ended with OK and the settings were stored.
    bool Run(wxWindow* parent);
    void CreateControls();
    void OnBrowseSound(wxCommandEvent& event);

    // The members mirror the settings while the dialog runs.
    int angle_force_units_ = 0;
    int displacement_display_ = 0;
    int list_font_point_size_ = 0;
    double displacement_scale_ = 0;
    double initial_rotation_angle_ = 0;
    double default_max_bond_length_ = 0;
    bool sound_enabled_ = false;
    std::string sound_file_;
    int mode_sort_order_ = 0;
    int energy_per_cell_ = 0;
    bool basic_hidden_option1_ = false;
    bool basic_hidden_option2_ = false;
};
