// The solver driver of a plain calculation (and the frame that a
// Gauss-Newton refinement runs in): result headers, the symmetry analysis,
// the work arrays, then one solution of every species and isotope
// configuration with the full output.
#pragma once

// Steps of the driver that other parts of the program install (each may be
// left unset).
struct PlainCalculationSteps {
    // Listings after the last solution: ranked contributions, frequencies.
    void (*list_ranked_contributions)() = nullptr;
    void (*list_frequencies)() = nullptr;
    // The refinement cycles of calc_type 1, run after the common set-up
    // instead of the single solution.
    bool (*gauss_newton_refinement)() = nullptr;
};
extern PlainCalculationSteps plain_calculation_steps;

// The driver's calculate_and_refine stage. True when the run reached its
// end; false on Esc or a failure (already reported).
bool CalculateAndRefine();

// Allocates the eigenvalues of the largest species block (at least 1) and,
// unless no mode is written, the modes-file record offsets; the blocks and
// eigenvectors grow as the species need them.
// False when memory is exhausted.
bool AllocateSolverWork(int largest_block);
