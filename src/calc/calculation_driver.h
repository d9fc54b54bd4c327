// The calculation driver: the one entry point of every calculation, and the
// release routines of the calculation's data.
#pragma once

#include "run/calc_progress.h"   // the progress step

#include <string>

// Runs one calculation of the loaded model. listing_path receives the path
// of the listing (the data file's path with ".qnd"). Returns true when the
// run went through to its end; false when it was refused (another run is in
// progress), stopped by the user, or failed (the user has been told). Only a
// run that returns true with modes marks its results valid (results_valid);
// a run refused once started (calculation_refused) leaves the last run's
// results, flag and open modes file as they were; a run that stops or fails
// otherwise frees its arrays and closes its modes file.
bool RunCalculation(std::string& listing_path);

// Closes the modes file and frees every per-calculation array (the run
// state, the located coordinates, the symmetry block, the ranked
// contributions); a second call does nothing more.
void FreeCalculationResults();

// True while a calculation runs. The progress step lets the toolkit handle
// events in the middle of a run: commands that start a run or change the
// model must check this (the Calculate command disables the other windows
// for the time of the run).
bool IsCalculationRunning();

// For work that stands in for a run while the toolkit keeps handling events
// (an outside program the user waits for): IsCalculationRunning() is true
// for the scope's lifetime, so that no command starts a run or changes the
// model meanwhile.
class CalculationBusyScope {
public:
    CalculationBusyScope();
    ~CalculationBusyScope();
    CalculationBusyScope(const CalculationBusyScope&) = delete;
    CalculationBusyScope& operator=(const CalculationBusyScope&) = delete;

private:
    bool was_running_;
};

// A test seam: a test may run a stage of its own in place of one of the
// run's stages after the atoms (a counting stage, a location by hand, the
// symmetry frame without the solver: RunSymmetryFrame). The program leaves
// every entry empty, and the run calls the function named beside it. Each
// stage returns false when the run is to stop (Esc confirmed or a failure
// already reported).
struct CalculationTestStages {
    bool (*locate_internal_coordinates)() = nullptr;   // LocateInternalCoordinates
    bool (*calculate_and_refine)() = nullptr;          // CalculateAndRefine
    bool (*refine_force_constants)() = nullptr;        // RefineForceConstants
    bool (*refine_cartesian_scale)() = nullptr;        // RefineCartesianScale
};
extern CalculationTestStages calculation_test_stages;

// Set by the run.
extern int trigonal_hexagonal_group;

// Checks of the Calculate command before a run: least squares on a
// Cartesian force matrix, and least squares without observations. Shows the
// reason and returns false when the run must not start.
bool CheckCalculationPreconditions();

