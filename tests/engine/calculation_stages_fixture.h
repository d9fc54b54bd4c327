// The program's calculation path for the engine tests that run a whole
// calculation: the stages, and a fixture that also frees every per-mode
// result.
#pragma once

#include "calc/plain_calculation.h"
#include "engine/coordinate_changes.h"
#include "engine/energy_distribution.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "support/calc_fixture.h"
#include "symmetry/species.h"

// The stages of a run: the given location of the internal coordinates, then
// the program's solver with every per-mode result.
inline void InstallCalculationStages(bool (*locate)())
{
    calculation_test_stages.locate_internal_coordinates = locate;
    calculation_test_stages.calculate_and_refine = CalculateAndRefine;
    plain_calculation_steps = PlainCalculationSteps();
    mode_watch = ModeWatch();
}

// A model read or built by the test, calculated the way the program does it.
class WholeCalculationTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        InstallCalculationStages(LocateInternalCoordinates);
        for (int s = 0; s <= kMaxSpecies; ++s) species_table[s] = SpeciesRecord();
    }
    void TearDown() override
    {
        mode_watch = ModeWatch();
        FreeRankedContributions();
        CalcTest::TearDown();
    }
};
