// The kinds of the torsion, bond-plane and interaction list editors, each a
// declaration on the list-editor machinery (spec_list_kind.h): tau angles
// (tau_specs), psi angles (psi_specs), automatic interactions
// (interaction_specs, entries of the two primary force constants and the
// shared atom types) and manual interactions (manual_interaction_specs,
// pairs of located coordinates held in the record).
#pragma once

#include "editors/forces/spec_list_kind.h"

#include <string>
#include <vector>

// Control ids of these kinds' own fields and lists.
enum TauPsiInteractionControl {
    kOneOnlyBoxId = 8947,
    kInteractionTypeId = 8937,
    kReferenceHeaderId = 8954,
    kReferenceListId = 8955,
};

const SpecListKind<TauSpec>& TauListKind();
const SpecListKind<PsiSpec>& PsiListKind();
const SpecListKind<InteractionSpec>& AutomaticInteractionListKind();
const SpecListKind<ManualInteractionSpec>& ManualInteractionListKind();

// The reference list of the automatic-interaction editor: "Bonds", a row
// per bond specification by atom type, "Angles", a row per angle
// specification, each numbered as the force-constant vector numbers it
// (the numbers the user types into Prim1 and Prim2), with the types of its
// first tuple and its Force.
std::vector<std::string> InteractionReferenceRows();
