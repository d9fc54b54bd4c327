// The readers of the quantum-chemistry program GAUSSIAN: the formatted
// checkpoint file (.fchk, format 23) and the output listing (.log, format
// 24). Both import a molecule (Cartesian coordinates in A, type number =
// atomic number, label = element symbol) and write the Cartesian force
// constants of a frequency run, in mdyn/A, as the .car file beside the
// imported file, which the calculation then uses (cartesian_force_mode 2).
#pragma once

#include "import/import_model.h"

// Reads import_file as a formatted checkpoint file. False (the model left
// as it was) when the atomic numbers or the coordinates are missing, when
// the force constants end early or when the .car file cannot be written.
bool ImportGaussianFchkFile();

// Reads import_file as an output listing: the atoms of the last "Input
// orientation:" block, the title of the last "Stoichiometry" line and the
// force constants after "Harmonic frequencies". False when the .car file
// cannot be written.
bool ImportGaussianLogFile();

// The header of a structure that a computational code gives: P1 (Hall
// "P 1", point group 1), no cell yet.
ImportHeader ComputedStructureHeader();
