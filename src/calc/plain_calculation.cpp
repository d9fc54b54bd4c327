// The plain calculation: one solution with the full output.
#include "calc/plain_calculation.h"

#include "base/report.h"
#include "calc/cartesian_force_file.h"
#include "calc/gauss_newton.h"
#include "calc/refinement_listings.h"
#include "calc/symmetry_pass.h"
#include "engine/internal_coordinates.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_analysis.h"
#include "engine/symmetry_coordinates.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/result_files.h"
#include "run/results.h"
#include "run/run_settings.h"

#include <cstdio>
#include <new>
#include <vector>

bool AllocateSolverWork(int largest_block)
{
    // Zero or a negative size becomes 1; cast directly, a negative int would wrap to a huge
    // size_t.
    const std::size_t n = static_cast<std::size_t>(largest_block < 1 ? 1 : largest_block);
    try {
        // The blocks and the eigenvectors grow to what each species needs
        // (a structure without symmetry forms no blocks at all).
        f_block.clear();
        g_block.clear();
        species_frequencies.assign(n, 0.0);
        // Cleared before the test below, so a run that writes no modes does not keep the offsets
        // of an earlier run.
        mode_record_positions.clear();
        if (!symmetry_only && !frequencies_only)
            mode_record_positions.assign(static_cast<std::size_t>(cartesian_coordinate_count), 0);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        // A vector throws this instead of bad_alloc when the size asked for exceeds max_size, as a
        // negative coordinate count does once cast to size_t.
        return false;
    }
    return true;
}

bool WriteSolverHeaders()
{
    if (!CheckIsotopeMasses()) return false;
    std::vector<LocatedBondRow> bonds;
    bonds.reserve(static_cast<std::size_t>(located_bond_count > 0 ? located_bond_count : 0));
    // k is 1-based and totco 0-based. The second bound keeps the loop inside the located
    // coordinates when fewer of them than bonds are counted.
    for (int k = 1; k <= located_bond_count && k <= located_coordinate_count; ++k) {
        const InternalCoordinate& q = totco[k - 1];
        bonds.push_back(LocatedBondRow{q.fcon, {q.atom_slots[0], q.atom_slots[1], q.atom_slots[2]}});
    }
    WriteResultHeaders(bonds, atom_centroid);
    return true;
}

bool AllocateSolverWorkOrReport()
{
    if (AllocateSolverWork(max_species_coordinate_count)) return true;
    CloseSymmetryScratchFile();
    ShowMessage("Not enough memory for the calculation arrays", "Error");
    return false;
}

bool TellEmptyRun(const char* text)
{
    ShowMessage(text, "Error");
    if (listing_file) std::fprintf(listing_file, "\n ** %s\n", text);
    // The constant result lets a caller report and leave in one statement, as CalculateAndRefine
    // does.
    return false;
}

bool CalculateAndRefine()
{
    print_results = 1;
    // The mass check and the headers come before the symmetry pass, so a bad isotope mass ends the
    // run before any analysis is done. A symmetry-only run skips both.
    if (!symmetry_only && !WriteSolverHeaders()) return false;
    current_mode = 0;
    if (!RunSymmetryAnalysisPass()) return false;
    // With a conversion mode set, even a symmetry-only run goes on to the force file and the
    // solution.
    if (symmetry_only && !conversion_mode) return true;

    if (!AllocateSolverWorkOrReport()) return false;
    lsq_converged = 0;
    if ((cartesian_force_mode || conversion_mode > 0) && !ReadCartesianForceFile()) {
        CloseSymmetryScratchFile();
        return false;
    }
    // The refinement takes over with the work arrays allocated and lsq_converged reset; a
    // conversion is solved once whatever calc_type says.
    if (calc_type != 0 && !conversion_mode) return GaussNewtonRefinement();

    if (CheckCalculationHalt()) {
        CloseSymmetryScratchFile();
        return false;
    }
    if (!SolveSpecies(false)) return false;
    // Species whose blocks hold no coordinate (a group that fits no atom)
    // give no mode at all. A conversion or a supercell export writes no
    // modes of its own.
    if (!conversion_mode && !supercell_export_mode && mode_counts[0] < 1)
        return TellEmptyRun("The calculation gave no vibrational modes - check the symmetry and the atoms");
    // ListRankedContributions closes the symmetry scratch file and frees the ranked table, so it
    // has to follow the solution, and nothing after it may rely on either.
    ListRankedContributions();
    ListFrequencies();
    return true;
}
