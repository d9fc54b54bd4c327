// The Gauss-Newton refinement of the selected force constants against the
// observed wavenumbers (calc_type 1).
//
// Each cycle solves the main isotope configuration once; the solver adds
// every mode with an observed wavenumber to the sums of gauss_newton_sums.h.
// The sums give normal equations without a constant term (the energy of a
// mode at a fixed shape is force constant times derivative, summed, and
// nothing else), whose solution s moves each refined constant f to
// f + 2 x lsq_step_factor x (s - f): the target is linear in the
// wavenumber, the energy in its square, so the solution is half the step in
// the eigenvalue. With a step factor of 1 each cycle is a Gauss-Newton step
// on the squared deviations of the wavenumbers, and the cycles end at their
// least-squares minimum. The cycles end when the
// average squared deviation falls by no more than lsq_end_criterion; a
// cycle that made it worse is taken back. Normal equations that cannot
// determine the constants (too few observations, a constant without effect,
// a zero determinant) end the refinement with the values of the last good
// cycle and say so. A final pass lists the results.
#pragma once

// Runs the cycles after the common set-up of the plain driver (result
// headers, symmetry analysis, work arrays). True when the final pass was
// listed; false on Esc or a solver failure, with every force constant and
// every specification as before the run.
bool GaussNewtonRefinement();
