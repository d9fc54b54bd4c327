// The stepping refinement of the selected force constants (calc_type 2
// against the observed wavenumbers, 3 against observed NRVS spectra, with
// the wavenumbers added when lsq_use_frequencies is set): one force
// constant at a time moves in steps of a fixed increment for as long as the
// objective falls, cycle after cycle, until a cycle lowers it by no more
// than the end criterion. Every trial value is a complete solution. After
// the search the error and correlation estimates may follow
// (refinement_estimates.h). RefineForceConstants (calc/refinement.h) is the
// driver.
#pragma once

#include <vector>

// 1 for force constant k (1-based) that the search gave up on: its
// objective did not fall within the change limit. lsq_frozen_flags_saved is
// the copy the estimates read (their own refits may give up on more).
extern std::vector<int> lsq_frozen_flags;
extern std::vector<int> lsq_frozen_flags_saved;

// One complete solution (SolveSpecies, with the NRVS fit for type 3) and its
// objective: type 2 the average squared deviation of the matched observed
// wavenumbers; type 3 the NRVS term, plus lsq_freq_deviation_factor times
// the frequency term when lsq_use_frequencies is set. Without a matched
// observation the frequency term is 0. False when the solver failed or the
// user halted the run.
bool SolveObjective(double& objective);

// The working step: lsq_increment, at most 0 giving 0.001 and above 0.5
// giving 0.1.
double WorkingIncrement();

// Runs cycles of the search until it converges and leaves the objective of
// the end in final_deviation. step is signed (negative: downwards first).
// With print the cycle lines and the new values go to the listing, and the
// final pass writes the per-species listing and the result files. False on
// a halt (the scratch file closed), on a solver failure, and after the
// user confirmed the Cancel button (after the final pass).
bool RefineCycle(bool print, double step, double criterion, double& final_deviation);
