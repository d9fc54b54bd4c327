// Interaction pairs: which located coordinates share an interaction force
// constant. Automatic interaction specifications (InteractionSpec) name the
// pairs by the force-constant numbers of the two coordinates, the atom
// types of the atoms they share and a topology kind; manual ones
// (ManualInteractionSpec) by coordinate number. Both phases append
// InteractionPair records to kint and list them.
#pragma once

// The number (1-based) of the first InteractionSpec that has a tuple
// matching the pair of located coordinates c1, c2 (1-based), 0 when none
// does or when they share no atom. Only bonds and angles take part. Two
// bonds sharing both atoms match with an error line in the listing.
int FindInteractionSpec(int c1, int c2);

// The automatic phase: every pair j < i of located coordinates (i not a
// Urey-Bradley X-X distance) that a specification governs, in ascending i
// and, within i, ascending j. Only coordinates that share an atom are tried.
// False when kint could not grow (after its message).
bool LocateAutomaticInteractions();

// The manual phase: the pairs of every ManualInteractionSpec in stored
// order; a number outside 1..located_coordinate_count is listed as an error
// and left out. False when kint could not grow (after its message).
bool LocateManualInteractions();
