// The kinds of the manual force-constant editors, each a declaration on the
// list-editor machinery (editors/forces/spec_list_kind.h): groups of bonds,
// angles, tau torsions and psi bond-plane angles whose entries name
// generated atoms by their 1-based numbers (manual_bond_specs,
// manual_angle_specs, manual_tau_specs, manual_psi_specs).
#pragma once

#include "editors/forces/spec_list_kind.h"

#include <memory>

enum class ManualKind { Bond, Angle, Tau, Psi };

const SpecListKind<ManualBondSpec>& ManualBondListKind();
const SpecListKind<ManualAngleSpec>& ManualAngleListKind();
const SpecListKind<ManualTauSpec>& ManualTauListKind();
const SpecListKind<ManualPsiSpec>& ManualPsiListKind();

// The groups of a kind as its editor works them: new groups with the
// kind's defaults, new entries (a full block grows by six), the stores, the
// rows, and the kind's messages when memory runs out. The pick queries add
// the picked atoms through it before they open the editor.
std::unique_ptr<SpecListTable> MakeManualTable(ManualKind kind);
