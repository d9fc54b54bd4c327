// The program's calculation path for the engine tests that run a whole
// calculation: the stages, and a fixture that also produces and then frees
// every per-mode result.
#pragma once

#include "support/calc_fixture.h"
#include "calc/plain_calculation.h"
#include "engine/coordinate_changes.h"
#include "engine/energy_distribution.h"
#include "engine/intensities.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "symmetry/species.h"

// The stages of a run: the given location of the internal coordinates, then
// the solver; with per_mode_results also the intensities, coordinate changes
// and energy distribution of every mode.
inline void InstallCalculationStages(bool (*locate)(), bool per_mode_results)
{
    calculation_stages.locate_internal_coordinates = locate;
    calculation_stages.calculate_and_refine = CalculateAndRefine;
    plain_calculation_steps = PlainCalculationSteps();
    mode_steps = ModeSteps();
    if (!per_mode_results) return;
    InstallIntensitySteps();
    InstallCoordinateChangeSteps();
    InstallEnergyDistributionSteps();
}

// A model read or built by the test, calculated the way the program does it.
class WholeCalculationTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        InstallCalculationStages(LocateInternalCoordinates, true);
        for (int s = 0; s <= kMaxSpecies; ++s) species_table[s] = SpeciesRecord();
    }
    void TearDown() override
    {
        mode_steps = ModeSteps();
        FreeRankedContributions();
        CalcTest::TearDown();
    }
};
