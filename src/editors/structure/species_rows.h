// What the rows of the species dialog show of a species, apart from the
// dialog itself.
#pragma once

#include "symmetry/species.h"

#include <string>

// The modes column: the mode count, followed by the degeneracy in brackets
// when it is above 1 ("9 (3)", "4"). A species listed with a degeneracy
// other than its table's counts its modes in pairs: 8 modes show "4 (2)".
std::string SpeciesModesText(const SpeciesRecord& species);

// The header of the species dialog: "Point/factor group: " with the
// Schoenflies and Hermann-Mauguin symbols of the current point group.
std::string PointGroupHeader();
