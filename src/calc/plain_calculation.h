// The solver driver of a plain calculation (and the frame that a
// Gauss-Newton refinement runs in): result headers, the symmetry analysis,
// the work arrays, then one solution of every species and isotope
// configuration with the full output.
#pragma once

// The driver's calculate_and_refine stage: a Gauss-Newton refinement
// (calc_type 1, gauss_newton.h) runs its cycles after the common set-up in
// place of the single solution. True when the run reached its end; false on
// Esc or a failure (already reported).
bool CalculateAndRefine();

// Allocates the eigenvalues of the largest species block (at least 1) and,
// unless no mode is written, the modes-file record offsets; the blocks and
// eigenvectors grow as the species need them.
// False when memory is exhausted.
bool AllocateSolverWork(int largest_block);

// The start of every solver driver that solves: the isotope masses checked
// (false, told, when one is not positive), then the result headers with the
// located bonds.
bool WriteSolverHeaders();

// AllocateSolverWork for the largest species block of the symmetry
// analysis; when memory is short the scratch file is closed, the user told,
// and the result false.
bool AllocateSolverWorkOrReport();

// A run that ends with nothing to show says why, in a message and in its
// listing, rather than leaving a listing without modes. Always false, the
// result of the run.
bool TellEmptyRun(const char* text);
