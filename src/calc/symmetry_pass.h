// The symmetry analysis of a run, shared by the solver drivers: once per
// run, before the first solution, the symmetry coordinates of every
// calculated species go to the scratch file "QLTSCR" in the run's private folder,
// from which the species loop reads them back.
#pragma once

#include <cstdio>

// Halt poll, progress text "Now doing symmetry analysis", the listing
// heading, then the analysis into a new scratch file (left open for the
// solver; in a symmetry-only run closed again). False when the run stops
// (Esc confirmed, or the scratch file could not be created).
bool RunSymmetryAnalysisPass();

// A run without the solver: the result headers (not in symmetry-only runs)
// and the symmetry analysis. Tests put it in place of CalculateAndRefine
// (calculation_test_stages).
bool RunSymmetryFrame();
