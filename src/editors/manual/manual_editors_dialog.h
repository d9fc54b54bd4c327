// The manual force-constant editors, each the list dialog of the editors by
// atom type (editors/forces/spec_list_dialog.h) on its kind
// (manual_kinds.h): "Manual Bond Specifications", "Manual Angle
// Specifications" (with the units of the angle force constants), "Manual
// Tau (Dihedral) Angle Specifications" and "Manual Psi Angle
// Specifications".
#pragma once

#include "editors/forces/force_list_editors_dialog.h"
#include "editors/manual/manual_kinds.h"

class XBonds_byat : public SpecListDialog {
public:
    XBonds_byat();
};

class XAngles_byat : public AngleUnitsListDialog {
public:
    XAngles_byat();
};

class XTau_byat : public SpecListDialog {
public:
    XTau_byat();
};

class XPsi_byat : public SpecListDialog {
public:
    XPsi_byat();
};

// Runs the editor of kind on its table as it stands, opened with group
// `group` and its entry `entry` selected (0-based; a number outside the
// table selects the first); with an empty table the editor starts one new
// group. True after OK; Cancel puts the table back as it was when the
// editor opened. The caller rebuilds the force-constant vector and marks
// the model afterwards.
bool RunManualEditor(ManualKind kind, wxWindow* parent, int group = 0, int entry = 0);
