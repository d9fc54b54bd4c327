// The program's calculation path for the engine tests that run a whole
// calculation: the stages, and a fixture that also frees every per-mode
// result.
#pragma once

#include "engine/coordinate_changes.h"
#include "engine/energy_distribution.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "support/calc_fixture.h"
#include "symmetry/species.h"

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
