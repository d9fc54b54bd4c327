// "Inelastic X-ray Scattering Parameters" (CIXS): the IXS settings (Q by
// zone and 2-theta or by indices, wavelength, temperature, base frequency,
// line widths and shape), the first and last multiples of the zone of the
// IXS series, and the added-cell counts of the supercell; its Calculate
// button asks for the IXS run.
#pragma once

#include "base/validialog_gui.h"

class CIXS : public Validialog {
public:
    // Dialog end codes.
    static constexpr int kCancelled = 0, kAccepted = 1, kCalculate = 2;

    // Shows the dialog over parent. Cancel: 0, nothing stored. OK: the
    // fields are checked and stored, 1. Calculate: the fields are stored
    // without the range checks of the Voigt fraction and the multiples, 2.
    // On OK and Calculate a width at 1000 cm-1 of 1 or less becomes the
    // width at 0 cm-1 (IxsWidthAt1000).
    int Run(wxWindow* parent);

    // The fields' own checks, then the multiples of the series with the
    // zone and wavelength typed (IxsMultiplesProblem), the field named.
    bool Validate() override;

private:
    void CreateControls();
    void Store();
    void OnCalculate(wxCommandEvent& event);
    void OnFiles(wxCommandEvent& event);
    void OnReadObserved(wxCommandEvent& event);

    int use_indices_ = 0;
    int zone_h_ = 0, zone_k_ = 0, zone_l_ = 0;
    double two_theta_ = 0.0;
    double index_h_ = 0.0, index_k_ = 0.0, index_l_ = 0.0;
    double base_ = 0.0, width_at_0_ = 0.0, width_at_1000_ = 0.0;
    double tfac_ = 0.0, wavelength_ = 0.0, temperature_ = 0.0;
    int line_shape_ = 0;
    double gaussian_fraction_ = 0.0;
    int first_multiple_ = 0, last_multiple_ = 0;
    int added_a_ = 0, added_b_ = 0, added_c_ = 0;
};

// The dialog over parent, for the commands that offer it (the main
// window's IXS command, the IXS Parameters button of the spectra plotting
// parameters): CIXS::Run.
int RunIxsParametersDialog(wxWindow* parent);
