// The dialogs of a pick in the atoms window: "Generated Atom Data" (Cgenat)
// shows one generated atom, its coordinates and motion, and the distance,
// angle, torsion and bond-plane angle it forms with the atoms picked before
// it, and moves it into the pick history; for a structure without lattice
// translations its Manual buttons hand the last picks to the redundancy
// checks and pick queries. "Atoms at Cursor" (Catcurs) lists the atoms
// under one point, front to back, and opens the data of the one chosen.
#pragma once

#include "base/validialog_gui.h"
#include "view/atom_picking.h"

class wxCommandEvent;
class wxListBox;
class wxWindow;

class Cgenat : public Validialog {
public:
    enum {
        ID_MANUAL_BOND = 9001,
        ID_MANUAL_ANGLE = 9002,
        ID_MANUAL_TAU = 9003,
        ID_MANUAL_PSI = 9004,
        ID_NUMBER = 9023,
        ID_ATOM_LINE = 9024,
        ID_PRIMARY_LINE = 9025,
        ID_DISTANCE_LINE = 9027,
        ID_ANGLE_LINE = 9028,
        ID_TAU_LINE = 9029,
        ID_PSI_LINE = 9030,
    };
    // Fields of the coordinates and motion grids: x, y, z each.
    static constexpr int kCurrentIds[3] = {9046, 9047, 9048};
    static constexpr int kOriginalIds[3] = {9065, 9066, 9067};
    static constexpr int kFractionalIds[3] = {9034, 9035, 9036};
    static constexpr int kMotionCurrentIds[3] = {9057, 9058, 9059};
    static constexpr int kMotionOriginalIds[3] = {9053, 9054, 9055};

    // atom: 0-based genat index. True when closed with OK; false at once
    // (history untouched) when the window cannot be made.
    bool Run(int atom, wxWindow* parent);

    int atom = -1;
    bool manual_buttons = false;
    // The report shown, with the values and the oldest atom of the
    // quadruplets that the Manual buttons hand on.
    PickedAtomReport report;

    void OnManualBond(wxCommandEvent& event);
    void OnManualAngle(wxCommandEvent& event);
    void OnManualTau(wxCommandEvent& event);
    void OnManualPsi(wxCommandEvent& event);

private:
    void CreateControls();
    void FillData();
    // The tau and psi atoms (1-based), oldest pick first.
    void Quadruplet(int atoms[4]) const;
};

class Catcurs : public Validialog {
public:
    enum { ID_LIST = 8140, ID_VIEW_REVISE = 8230 };

    // atoms: count 0-based genat indexes, front to back; not copied.
    bool Run(int count, const int* atoms, wxWindow* parent);

    int count = 0;
    const int* atoms = nullptr;
    wxListBox* list = nullptr;
    int selection = -1;

    void OnViewRevise(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);

private:
    void CreateControls();
    void FillList();
};
