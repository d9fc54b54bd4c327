// How well a stepping refinement has determined its force constants: the
// error of each (how far it moves down and up before the objective rises by
// lsq_error_relative_change), and the correlation of each pair (how the
// refit of one follows five values of the other). Both write to the
// listing only and leave every force constant at the value they found it
// with. They run after the search, with the descriptors holding the
// least-squares words again (0 = selected).
#pragma once

// final_deviation: the objective at convergence. False after a halt (the
// scratch file is closed) or a solver failure.
bool EstimateErrors(double final_deviation);

// step and criterion: those of the search. False after a halt at its own
// poll (the scratch file is closed); a refit that fails ends the estimate
// early with true.
bool EstimateCorrelations(double step, double criterion);
