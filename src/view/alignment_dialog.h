// The dialogs of the atoms window's Rotate menu that relate the picture to
// the crystal: "Align Face or Vector" turns the model so that a face or a
// lattice vector points at the viewer with a perpendicular direction up,
// "Current Orientation" shows the view direction and the vertical in
// crystal terms.
#pragma once

#include "base/validialog_gui.h"

class wxCommandEvent;

class Calign : public Validialog {
public:
    enum {
        ID_ALIGN_ON = 8206,
        ID_PRIMARY_LABEL = 9024,
        ID_P1 = 8248,
        ID_P2 = 8249,
        ID_P3 = 8250,
        ID_GIVEN = 8089,
        ID_DEFAULT = 8090,
        ID_ALIGNMENT_LABEL = 9027,
        ID_Q1 = 8245,
        ID_Q2 = 8246,
        ID_Q3 = 8247,
        ID_RULE = 8710,
        ID_REPLOT = 8184,
    };
    // OK (once the indices are acceptable) turns the model and stores the
    // indices; true when Replot was ticked. Cancel turns nothing.
    bool Run(wxWindow* parent);

    void OnAlignmentChoice(wxCommandEvent& event);
    void OnFaceOrVector(wxCommandEvent& event);
    // The labels of the face or the vector mode (align_mode).
    void UpdateLabels();

private:
    void OnOk(wxCommandEvent& event);

    bool replot_requested_ = true;
    int p_[3] = {0, 0, 0};
    int q_[3] = {0, 0, 0};
    int align_on_ = 0;
    int use_default_alignment_ = 0;
};

class Ccurorient : public Validialog {
public:
    enum { ID_VIEW_VECTOR = 9024, ID_VIEW_FACE = 9025, ID_VERTICAL_VECTOR = 9026, ID_VERTICAL_FACE = 9027 };
    // True when it ended with OK.
    bool Run(wxWindow* parent);
};
