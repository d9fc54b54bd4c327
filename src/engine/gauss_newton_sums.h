// The sums of a Gauss-Newton refinement of the force constants against
// observed wavenumbers, added for every mode with an observed wavenumber.
//
// At a fixed mode shape the energy of one quantum is linear in the force
// constants: E = sum over k of f(k) D(k), with D(k) the energy terms of
// constant k in the mode (fcon_mode_derivatives, halved here). The observed
// quantum, scaled by the energy ratio of the mode, is the target t; the
// fixed constants' share is taken off it, and the refined constants are
// fitted to it without a constant term, so the normal equations need only
// the count n of modes (lsq_energy_observation_count) and, per refinement
// index g = 1..refined_fcon_count, Sxy(g) = sum of D t (lsq_normal_rhs) and
// the lower triangle of Sxx (lsq_normal_matrix, row stride
// refined_fcon_count). The displacements carry the displacement factor sc
// twice in D: t is scaled to match. The refinement driver turns the sums
// into normal equations.
#pragma once

// Adds the current mode (wavenumber matched to observed, mode_quantum_energy
// and mode_potential_energy of the mode) to the sums. Reads the refinement
// indices of the force-constant descriptors. During the cycles (print_results
// clear) a mode whose energy from the coordinate changes differs from its
// quantum by 5 % or more is named in the listing with its ratio.
void AddGaussNewtonSums(double observed);
