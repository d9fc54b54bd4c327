// The dialog "Coordination of Atoms": the limits of the coordination
// listing, for the selected input atom or for all of them. OK writes the
// listing "BONDS.QND" and shows it in the coordination window, "Atom
// Coordination (File: Bonds.qnd)", which the next OK reloads while it is
// open.
#pragma once

#include "base/validialog_gui.h"

class TextFrame;

// Where the coordination listing is shown: the main window keeps the
// window (its parent, the pointer and the open flag that the window sets
// while it exists) and fills this in while it exists. Without a main window
// the listing window belongs to the top window of the dialog's parent.
struct CoordinationWindowSlot {
    wxWindow* parent = nullptr;
    TextFrame** window = nullptr;
    bool* open = nullptr;
};
extern CoordinationWindowSlot coordination_window_slot;

class Ccoord : public Validialog {
public:
    enum {
        ID_WHICH_ATOMS = 8206,
        ID_ATOM_TEXT = 9023,
        ID_LABEL = 9021,
        ID_CENTRAL_LIGAND = 8136,
        ID_LIGAND_LIGAND = 8149,
        ID_ANGLE_DISTANCE = 8201,
        ID_DO_ANGLES = 8912,
        ID_USE_RADII = 8913,
        ID_RADII_FACTOR = 8914,
    };

    // atom: the 1-based number of the selected input atom. True when the
    // user pressed OK and the listing was made and shown; on Cancel the
    // settings and the listing file stay as they were.
    bool Run(int atom, wxWindow* parent);

private:
    void CreateControls();

    int central_atom_ = 0;
    int which_atoms_ = 0;   // 0 all, 1 the selected atom
    bool do_angles_ = false;
    bool use_radii_ = false;
    double central_ligand_limit_ = 0.0;
    double ligand_ligand_limit_ = 0.0;
    double angle_distance_limit_ = 0.0;
    double radii_factor_ = 0.0;
};
