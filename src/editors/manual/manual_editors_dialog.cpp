/*
 * Joins each manual kind's table to a list dialog and runs the one asked for; the angle editor
 * alone uses the base with force-constant units.
 */
#include "editors/manual/manual_editors_dialog.h"

XBonds_byat::XBonds_byat() : SpecListDialog(MakeManualTable(ManualKind::Bond)) {}

XAngles_byat::XAngles_byat() : AngleUnitsListDialog(MakeManualTable(ManualKind::Angle)) {}

XTau_byat::XTau_byat() : SpecListDialog(MakeManualTable(ManualKind::Tau)) {}

XPsi_byat::XPsi_byat() : SpecListDialog(MakeManualTable(ManualKind::Psi)) {}

namespace {

template <class Editor>
bool RunAt(wxWindow* parent, int group, int entry)
{
    // The dialog lives for one run only, and its selection has to be set before Run starts it.
    Editor editor;
    editor.OpenAt(group, entry);
    return editor.Run(parent);
}

} // namespace

bool RunManualEditor(ManualKind kind, wxWindow* parent, int group, int entry)
{
    switch (kind) {
    case ManualKind::Bond: return RunAt<XBonds_byat>(parent, group, entry);
    case ManualKind::Angle: return RunAt<XAngles_byat>(parent, group, entry);
    case ManualKind::Tau: return RunAt<XTau_byat>(parent, group, entry);
    case ManualKind::Psi: return RunAt<XPsi_byat>(parent, group, entry);
    }
    // Reached only by a value outside the four enumerators.
    return false;
}
