// The dialog "Cartesian Atomic Forces from File": whether a calculation
// takes its Cartesian force matrix from a file (and locates bonds beside
// it), which file, the factor applied to it, and the refinement of that
// factor against the observed wavenumbers.
#pragma once

#include "base/validialog_gui.h"

#include <functional>
#include <string>

class Ccartforce : public Validialog {
public:
    // calculate is the main window's Calculate command, which the Scale
    // button runs with the scale-factor refinement switched on. True on OK:
    // the file, the choice and the factor are stored, and a choice other
    // than "Do not use Cartesian forces" makes the calculation plain
    // (calc_type 0). A file chosen with Browse is stored at once, even when
    // the dialog is then cancelled.
    bool Run(wxWindow* parent, std::function<void()> calculate = {});

    void OnBrowse(wxCommandEvent& event);
    void OnGetScaleFactor(wxCommandEvent& event);

    enum {
        ID_CHOICE = 8174,
        ID_FILE = 8925,
        ID_BROWSE = 8137,
        ID_FACTOR = 8136,
        ID_SCALE = 8142,
    };

private:
    void CreateControls();

    std::function<void()> calculate_;
    std::string file_;
    int mode_ = 0;
    double factor_ = 1.0;
};

// Runs Ccartforce (the Cartesian forces commands of the main window).
void RunCartesianForceDialog(wxWindow* parent, std::function<void()> calculate);
