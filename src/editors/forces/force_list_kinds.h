// The kinds of the force-constant list editors by atom type, each a
// declaration on the list-editor machinery (spec_list_kind.h): the bond
// specifications (bond_specs) and the angle specifications (angle_specs).
#pragma once

#include "editors/forces/spec_list_kind.h"

// Control ids of the kinds' own fields (the shared ones are in the look).
enum ForceListControl {
    kForceFieldId = 8749,
    kShowBoxId = 8748,
    kBadgerBoxId = 8947,
    kAngleTypeId = 8937,
    kAngleUnitsId = 8897,
};

const SpecListKind<BondSpec>& BondListKind();
const SpecListKind<AngleSpec>& AngleListKind();

// The clamps of a stored bond specification: exponent into 1..12, d0 into
// 0.5..5.0.
void ClampBadgerFactors(BondSpec& spec);
void ClampBadgerFactors(ManualBondSpec& spec);
// The same clamps of a stored Urey-Bradley ligand-ligand bond.
void ClampBadgerFactors(UbBond& bond);

// The list columns of the Show word ("Y" when shown, hidden 0) and of an
// angle's type ("in plane", "perpend.", any other value "both").
const char* ShowMark(int hidden);
const char* AngleTypeText(int type);
