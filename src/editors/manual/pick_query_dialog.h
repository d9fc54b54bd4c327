// The pick queries: small dialogs that show the atoms picked in the atoms
// window with the value they form, and add them to the manual groups of a
// kind, as a new group or as an entry of the group chosen; then the manual
// editor of the kind opens for further editing. The redundancy checks
// (pick_queries.h) come before them.
#pragma once

#include "base/validialog_gui.h"
#include "editors/manual/pick_queries.h"

#include <functional>

class wxWindow;

// Opens the manual editor of a kind modally with parent (the editor backs
// its table up first, so Cancel keeps what the query stored). The program's
// shell fills it in; while it is empty the query ends after storing.
extern std::function<void(ManualKind kind, wxWindow* parent)> manual_editor_runner;

// One query of any kind. Run returns 1 after the atoms were stored and the
// editor ran; 0 when the window could not be made, on Cancel, or when
// nothing could be stored.
class ManualPickQuery : public Validialog {
public:
    // atoms: as the query lists them (2 for bonds, 3 for angles, 4 else);
    // value: distance in Angstrom or angle in degrees.
    char RunQuery(wxWindow* parent, ManualKind kind, const int* atoms, double value);

    // Bound to the radio box 8206 (1 make new, 0 add to) and the spin
    // control 9000.
    int new_group_choice = 1;
    int group_number = 0;

    static constexpr int kChoiceId = 8206;
    static constexpr int kGroupId = 9000;

private:
    void CreateControls(ManualKind kind, const PickQueryTexts& texts);
};

class CBonds_byat_query : public ManualPickQuery {
public:
    char Run(wxWindow* parent, int a1, int a2, double distance);
};

// a2 is the centre; the triple is stored as (a2, a1, a3).
class CAngle_byat_query : public ManualPickQuery {
public:
    char Run(wxWindow* parent, int a1, int a2, int a3, double angle);
};

class CTau_byat_query : public ManualPickQuery {
public:
    char Run(wxWindow* parent, int a1, int a2, int a3, int a4, double tau);
};

class CPsi_byat_query : public ManualPickQuery {
public:
    char Run(wxWindow* parent, int a1, int a2, int a3, int a4, double psi);
};
