// The Urey-Bradley editors apart from their windows: the two kinds of
// record that the record editors step through (polyhedra and ligand-ligand
// bonds), the rows of the data dialog's two lists with their force-constant
// numbers, the rows selected in them, and the derivation of the
// ligand-ligand bonds from the angle specifications.
#pragma once

#include "editors/forces/record_stepper_kind.h"
#include "model/force_specs.h"

#include <string>
#include <vector>

// The 0-based rows of the data dialog's lists, kept from one run to the
// next: set by Revise and Delete, stepped by the record editors.
extern int ub_polyhedron_selection;
extern int ub_bond_selection;

// Control ids of the record editors' fields.
enum UreyBradleyField {
    kUbType1Id = 8527,
    kUbType2Id = 8528,
    kUbMinimumId = 8962,
    kUbMaximumId = 8963,
    kUbForceId = 8964,
    kUbSecondaryForceId = 8965,
    kUbForceRefinedId = 8966,
    kUbSecondaryRefinedId = 8967,
    kUbDistanceModeId = 8761,
    kUbD0Id = 8762,
    kUbExponentId = 8763,
    kUbCentreTypeId = 8968,
    kUbCoordinationId = 8969,
    kUbKappaId = 8970,
    kUbFirstLigandId = 8971,   // ligand types 1 to 8: 8971 to 8978
    kUbKappaRefinedId = 8979,
    kUbMaxDistanceId = 8284,
};

// Ligand types a polyhedron editor and the list show (of kMaxUbLigandTypes).
constexpr int kUbEditedLigandTypes = 8;

const StepperKind<UbBond>& UbBondStepperKind();
const StepperKind<UbPolyhedron>& UbPolyhedronStepperKind();

// The rows of the data dialog's lists, numbered as the force-constant
// vector numbers the terms for the tables as they stand and the stored f'
// model. A polyhedron shows the kappa number it would carry also while no
// ligand-ligand bond exists (the vector then has none).
std::vector<std::string> UbPolyhedronRows();
std::vector<std::string> UbBondRows();

// Replaces every ligand-ligand bond by one bond per atom-type triple of the
// angle specifications whose centre is the central type of a polyhedron,
// polyhedron by polyhedron: the two legs' types, a maximum distance by the
// law of cosines from the legs' and the angle's upper limits, f 0.1,
// f' -0.1, both held fixed, no distance factor (exponent 6, d0 1.0). When
// the table cannot grow: "New allocation for U-B bonds failed", and the
// bonds made so far stay.
void DeriveUreyBradleyBonds();
