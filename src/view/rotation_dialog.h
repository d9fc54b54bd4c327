// The dialogs of the atoms window's Rotate menu that turn the picture by
// given amounts: "Rotate on Cartesian Axis" and "Rotate on Structure
// Vector" compose turns into work_rotation, one per press of Rotate, and
// Done applies them to the model at once; "Continuous Rotation" sets the
// axis, step and interval of the continuous rotation.
#pragma once

#include "base/validialog_gui.h"

class wxCommandEvent;

// Ids shared by the three dialogs.
enum {
    kRotationAxisBox = 8206,
    kRotateButton = 8244,
    kRotationCountLabel = 9024,
    kReplotBox = 8184,
};

class Ccartrot : public Validialog {
public:
    enum { ID_ANGLE = 8136 };
    // Done applies the turns; true when Replot was ticked. Cancel applies
    // nothing, and the turns composed are dropped.
    bool Run(wxWindow* parent);
    void OnRotate(wxCommandEvent& event);

private:
    bool replot_requested_ = true;
    double angle_ = 0.0;
    int axis_ = 0;
    int rotation_count_ = 0;
};

class Cvecrot : public Validialog {
public:
    enum { ID_U = 8245, ID_V = 8246, ID_W = 8247, ID_ANGLE = 8228 };
    // As Ccartrot::Run, about the lattice vector [u v w].
    bool Run(wxWindow* parent);
    void OnRotate(wxCommandEvent& event);

private:
    bool replot_requested_ = true;
    double angle_ = 0.0;
    int uvw_[3] = {0, 0, 0};
    int rotation_count_ = 0;
};

class Cautorot : public Validialog {
public:
    enum { ID_INTERVAL = 8801, ID_STEP = 8802 };
    // OK stores axis, step and interval and returns true.
    bool Run(wxWindow* parent);

private:
    int interval_ = 0;
    double step_ = 0.0;
    int axis_ = 0;
};

// Sets label kRotationCountLabel of dialog to the count of turns composed.
void ShowRotationCount(Validialog& dialog, int count);
